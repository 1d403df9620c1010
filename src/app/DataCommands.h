#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace Quillfen::App {

struct CommandContext;

// `quillfen data status|sync`, `quillfen song fetch ID` and `quillfen profile show`.
void AddDataCommands(CLI::App& app, CommandContext& context, int& exitCode);

// Splits "URL[,URL...]" into addresses; false (with the reason on stderr) unless every one is
// an http or https address.
bool ParseStorageList(const std::string& text, std::vector<std::string>& urls);

}  // namespace Quillfen::App
