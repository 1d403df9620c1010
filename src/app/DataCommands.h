#pragma once

#include <chrono>
#include <functional>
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

// Runs frames until done() or the deadline; false when the deadline came first.
bool RunFramesUntil(const std::function<bool()>& done, std::chrono::seconds limit);

}  // namespace Quillfen::App
