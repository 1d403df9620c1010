#pragma once

#include <string>

namespace CLI {
class App;
}

namespace Quillfen::App {

struct CommandContext;

// `quillfen script FILE [--headless]`: plays a UI script against the whole game from its first
// scene, printing one JSON line per event. Exit 0 when every step passed, 3 when a step failed,
// 2 when the script cannot be read.
void AddScriptCommand(CLI::App& app, CommandContext& context, int& exitCode);

int RunScript(const CommandContext& context, const std::string& file, bool headless);

}  // namespace Quillfen::App
