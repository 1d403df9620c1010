#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "chart/ClearabilityVerifier.h"
#include "data/SongDataModel.h"
#include "platform/audio/MusicFileDecoder.h"
#include "songimport/AudioChartMaker.h"

namespace Quillfen::SongImport {

// A music file made into one of the player's songs: decoded, charted from its audio, its music
// kept as Ogg Vorbis, then verified and stored in the data folder's local catalogue. The player's
// file is only read. Prepare is the long part and touches no shared state, so the window runs it
// on a worker thread; Store (the layout walk of the verification, the catalogue) runs on the main
// thread. Nothing is stored unless the whole song is.
class SongFileImport {
public:
    enum class Stage { Decoding, Analysing, Charting, Encoding, Storing, Done };
    static const char* StageName(Stage stage);

    struct Prepared {
        AudioChartMaker::Options options;
        AudioChartMaker::Result made;
        std::string ogg;
        Platform::MusicFileDecoder::Format format = Platform::MusicFileDecoder::Format::Unknown;
    };
    struct Failure {
        std::string reason;
        int code = 2;  // 1: a file cannot be read or written; 2: the music is refused
    };
    // The stage and the share of the whole work done (0..1).
    using Progress = std::function<void(Stage, double)>;

    static bool Prepare(const std::filesystem::path& file, const AudioChartMaker::Options& options,
                        Prepared& out, Failure& failure, const Progress& progress = {});
    static std::optional<SongDataModel> Store(Prepared& prepared, Failure& failure,
                                              const Progress& progress = {});

    // The gun as the level moves it: its range and base speed factor from the remote settings.
    static Corvala::ClearabilityVerifier::Limits GunLimits(float roadSpeed = 0);
    // What was made, for the player: "123 notes, normal, 120.0 BPM, from MP3".
    static std::string Summary(const Prepared& prepared);
};

}  // namespace Quillfen::SongImport
