#include "app/SongImportCommands.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/ChartCommands.h"
#include "app/CommandContext.h"
#include "chart/ChartParser.h"
#include "platform/audio/MusicFileDecoder.h"
#include "songimport/AudioChartMaker.h"

namespace Quillfen::App {
namespace {

// One line of stderr redrawn in place: what is being done and how far it is.
class ProgressBar {
public:
    explicit ProgressBar(bool shown) : m_shown(shown) {}
    void Show(const char* stage, double share) {
        if (!m_shown) return;
        const int filled = static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * kWidth));
        if (filled == m_filled && stage == m_stage) return;
        m_filled = filled;
        m_stage = stage;
        std::fprintf(stderr, "\r[%.*s%.*s] %3d%% %-12s", filled, kFull, kWidth - filled, kEmpty,
                     static_cast<int>(std::lround(share * 100)), stage);
        std::fflush(stderr);
    }
    void Done() {
        if (m_shown && m_filled >= 0) std::fputc('\n', stderr);
        m_filled = -1;
    }

private:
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

    bar.Show("decoding", 0);
    Platform::MusicFileDecoder::Pcm pcm;
    if (Platform::AudioError error = Platform::MusicFileDecoder::Decode(options.file, pcm))
        return refuse(error.Message, error.Type == Platform::AudioError::Kind::CannotRead ? 1 : 2);

    SongImport::AudioChartMaker::Options make;
    make.difficulty = *difficulty;
    make.name = options.name.empty() ? std::filesystem::path(options.file).stem().string() : options.name;
    make.gun = GunLimits(0);
    SongImport::AudioChartMaker::Result made;
    std::string error;
    if (!SongImport::AudioChartMaker::Make(pcm.interleaved, pcm.channels, pcm.sampleRate, make, made, error,
                                           [&](double p) { bar.Show(p < 0.7 ? "analysing" : "charting", 0.2 + 0.6 * p); }))
        return refuse(error, 2);
    pcm = {};  // the analysis is done with it: the encoder decodes again as it goes

    bar.Show("encoding", 0.8);
    std::string ogg;
    Platform::MusicFileDecoder::Format format{};
    if (Platform::AudioError refused = Platform::MusicFileDecoder::ToOggVorbis(options.file, ogg, format))
        return refuse(refused.Message, refused.Type == Platform::AudioError::Kind::CannotRead ? 1 : 2);

    bar.Show("storing", 0.95);
    std::optional<SongDataModel> song;
    if (const int stored = StoreLocalSong(made.imported.song.SongName, "", made.imported.text, ogg, song)) {
        bar.Done();
        return stored;
    }
    bar.Show("done", 1);
    bar.Done();
    for (const auto& line : made.imported.report) std::fprintf(stderr, "%s\n", line.c_str());
    char tempo[32] = "no steady beat";
    if (made.grid) std::snprintf(tempo, sizeof tempo, "%.1f BPM", made.grid->Bpm());
    std::printf("imported: song ID %d, %s (%zu notes, %s, %s, from %s); play it with: quillfen play --song %d\n",
                song->ID, Corvala::ChartParser::Printable(song->Name).c_str(), made.imported.song.eventList.size(),
                SongImport::AudioChartMaker::Name(*difficulty), tempo, Platform::MusicFileDecoder::Name(format),
                song->ID);
    return 0;
}

void AddSongImportCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    CLI::App* song = app.get_subcommand("song");
    auto* import = song->add_subcommand("import-audio", "Chart any song from its audio and add it to your songs");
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
