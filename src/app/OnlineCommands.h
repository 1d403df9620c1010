#pragma once

namespace CLI {
class App;
}

namespace Quillfen::App {

struct CommandContext;

// `quillfen account create|login|logout|show`, `quillfen leaderboard SONG_ID [--json]` and
// `quillfen online [URL] [--clear]`.
void AddOnlineCommands(CLI::App& app, CommandContext& context, int& exitCode);

}  // namespace Quillfen::App
