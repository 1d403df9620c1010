/*
 * Turns a parsed `import-audio` command line into a stored song. The command's callback hands its
 * options to the import, which works in two stages around one prepared record: the first fills it
 * from the audio file, the second stores it and gives back the song. Both report to the same
 * progress bar on stderr, whose line has to be ended before other text is printed, and a failure
 * in either sets the exit code.
 */
#include "app/SongImportCommands.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/CommandContext.h"
#include "chart/ChartParser.h"
#include "songimport/SongFileImport.h"

namespace Quillfen::App {
namespace {

// One line of stderr redrawn in place: what is being done and how far it is.
class ProgressBar {
public:
    explicit ProgressBar(bool shown) : m_shown(shown) {}
    void Show(const char* stage, double share) {
        if (!m_shown) return;
        const int filled = static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * kWidth));
        // Stages are compared by address, not by text. A change within one cell is not redrawn:
        // shares of 0.50 and 0.51 both fill 15 of the 30 cells.
        if (filled == m_filled && stage == m_stage) return;
        m_filled = filled;
        m_stage = stage;
        // The precisions cut both strings to length: a share of 0.5 prints 15 hashes, 15 spaces
        // and 50%. Padding the stage to 12 characters wipes what a longer name left behind.
        std::fprintf(stderr, "\r[%.*s%.*s] %3d%% %-12s", filled, kFull, kWidth - filled, kEmpty,
                     static_cast<int>(std::lround(share * 100)), stage);
        std::fflush(stderr);
    }
    void Done() {
        // -1 means no line is open, so a second call adds no newline and a later Show draws
        // afresh.
        if (m_shown && m_filled >= 0) std::fputc('\n', stderr);
        m_filled = -1;
    }

private:
    // Both strings below need at least this many characters: a printf precision shortens a string
    // but cannot lengthen it.
    static constexpr int kWidth = 30;
    static constexpr const char* kFull = "##############################";
    static constexpr const char* kEmpty = "                              ";
    bool m_shown;
    int m_filled = -1;
    const char* m_stage = nullptr;
};

}  // namespace

int RunSongImportAudio(const SongImportAudioOptions& options) {
    const auto difficulty = SongImport::AudioChartMaker::ParseDifficulty(options.difficulty);
    if (!difficulty) {
        std::fprintf(stderr, "error: --difficulty: expected easy, normal or hard\n");
        return 2;
    }
    const std::string shown = Corvala::ChartParser::Printable(options.file);
    ProgressBar bar(!options.quiet);
    auto refuse = [&](const std::string& reason, int code) {
        bar.Done();
        std::fprintf(stderr, "error: %s: %s\n", shown.c_str(), reason.c_str());
        return code;
    };

    using SongImport::SongFileImport;
    const auto progress = [&](SongFileImport::Stage stage, double share) { bar.Show(SongFileImport::StageName(stage), share); };
    SongImport::AudioChartMaker::Options make;
    make.difficulty = *difficulty;
    // Without a name, music/My Song.mp3 becomes "My Song".
    make.name = options.name.empty() ? std::filesystem::path(options.file).stem().string() : options.name;
    make.gun = SongFileImport::GunLimits();
    SongFileImport::Prepared prepared;
    SongFileImport::Failure failure;
    if (!SongFileImport::Prepare(options.file, make, prepared, failure, progress))
        return refuse(failure.reason, failure.code);
    const std::optional<SongDataModel> song = SongFileImport::Store(prepared, failure, progress);
    if (!song) {
        bar.Done();
        std::fprintf(stderr, "error: %s\n", failure.reason.c_str());
        return failure.code;
    }
    bar.Done();
    // Printed only once the song is stored, so a failed import ends with its error alone.
    for (const auto& line : prepared.made.imported.report) std::fprintf(stderr, "%s\n", line.c_str());
    std::printf("imported: song ID %d, %s (%s); play it with: quillfen play --song %d\n", song->ID,
                Corvala::ChartParser::Printable(song->Name).c_str(), SongFileImport::Summary(prepared).c_str(), song->ID);
    return 0;
}

void AddSongImportCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    CLI::App* song = app.get_subcommand("song");
    auto* import = song->add_subcommand("import-audio", "Chart any song from its audio and add it to your songs");
    // The callback runs at parse time, after this function has returned, so its copy of the
    // pointer keeps the options alive. The context and exit code are held by reference and must
    // outlive the parse.
    auto options = std::make_shared<SongImportAudioOptions>();
    import->add_option("FILE", options->file, "Music file (Ogg Vorbis, MP3, FLAC or WAV)")->required();
    import->add_option("--difficulty", options->difficulty, "easy, normal or hard (default normal)")
        ->check(CLI::IsMember({"easy", "normal", "hard"}));
    import->add_option("--name", options->name, "The song's name (default: the file's name)");
    import->add_flag("--quiet", options->quiet, "No progress bar");
    import->callback([&context, &exitCode, options]() {
        ApplyCommonOptions(context);
        exitCode = RunSongImportAudio(*options);
    });
}

}  // namespace Quillfen::App
