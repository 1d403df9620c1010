#pragma once

namespace CLI {
class App;
}

#include <string>

namespace Quillfen::App {

struct CommandContext;

// `quillfen audio info FILE`: format and exact length of an Ogg Vorbis file.
// Exit code 0, 1 when the file cannot be read, 2 when it cannot be decoded.
void AddAudioCommands(CLI::App& app, CommandContext& context, int& exitCode);
int RunAudioInfo(const std::string& file);

}  // namespace Quillfen::App
