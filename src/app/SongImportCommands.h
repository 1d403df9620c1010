#pragma once

#include <string>

namespace CLI {
class App;
}

namespace Quillfen::App {

struct CommandContext;

// `quillfen song import-audio FILE [--difficulty easy|normal|hard] [--name N]`: any song (Ogg
// Vorbis, MP3, FLAC, WAV) charted from its audio and stored, with its music as Ogg Vorbis, in the
// data folder's local catalogue. A progress bar on stderr; the last line on stdout is
// `imported: song ID N, ...`. 0 when done, 1 when the file cannot be read or a file cannot be
// written, 2 for music that is refused (not decodable, too short or too long, nothing to chart).
// Nothing is stored unless the whole song is.
struct SongImportAudioOptions {
    std::string file;
    std::string difficulty = "normal";
    std::string name;
    bool quiet = false;  // no progress bar
};
int RunSongImportAudio(const SongImportAudioOptions& options);

// Adds `import-audio` to the `song` command (which must exist).
void AddSongImportCommands(CLI::App& app, CommandContext& context, int& exitCode);

}  // namespace Quillfen::App
