#pragma once

namespace CLI {
class App;
}

namespace Quillfen::App {

struct CommandContext;

// `quillfen play`: plays a chart or a packaged song as a level and reports the result.
void AddPlayCommands(CLI::App& app, CommandContext& context, int& exitCode);
// A catalogue song played headless, printing the report; the exit code.
int PlayHeadlessSong(int songId, bool autoplay);

}  // namespace Quillfen::App
