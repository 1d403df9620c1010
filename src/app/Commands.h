#pragma once

namespace CLI {
class App;
}

namespace Quillfen::App {

struct CommandContext;

// Registers every sub-command; each one stores its exit code in exitCode.
void AddCommands(CLI::App& app, CommandContext& context, int& exitCode);
// What `quillfen` does without a sub-command.
int RunDefault(const CommandContext& context);
// The resources folder and debug switch of the shared options.
void ApplyResourceAndDebugOptions(const CommandContext& context);

}  // namespace Quillfen::App
