#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "chart/ChartParser.h"
#include "core/Enums.h"
#include "platform/audio/MusicFileDecoder.h"
#include "songimport/AudioChartMaker.h"

namespace Quillfen::SongImport {
namespace {

namespace fs = std::filesystem;

struct Figure {
    std::size_t generated = 0;
    std::size_t near = 0;
    double worstNear = 0;  // the largest distance among the notes that met one
    double Share() const { return generated == 0 ? 0 : static_cast<double>(near) / static_cast<double>(generated); }
};

// The share of the notes made from the audio alone that lie within 50 ms of a note of the
// song's hand-made chart.
Figure Compare(const std::string& song, AudioChartMaker::Difficulty difficulty) {
    const fs::path music = fs::path(QF_SOURCE_DIR) / "resources" / "Music";
    Platform::MusicFileDecoder::Pcm pcm;
    const auto decoded = Platform::MusicFileDecoder::Decode(music / (song + ".ogg.bytes"), pcm);
    EXPECT_FALSE(decoded) << decoded.Message;
    std::string text, error;
    {
        FILE* f = std::fopen((music / (song + ".json")).c_str(), "rb");
        EXPECT_NE(f, nullptr);
        if (f == nullptr) return {};
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    Corvala::TypeOfData::SongDataModel handMade;
    EXPECT_TRUE(Corvala::ChartParser::Parse(text, handMade, error)) << error;
    std::vector<double> marks;
    for (const auto& n : handMade.eventList) marks.push_back(n.StartTime);
    std::sort(marks.begin(), marks.end());

    AudioChartMaker::Options options;
    options.difficulty = difficulty;
    AudioChartMaker::Result made;
    EXPECT_TRUE(AudioChartMaker::Make(pcm.interleaved, pcm.channels, pcm.sampleRate, options, made, error)) << error;
    Figure figure;
    const auto& notes = made.imported.song.eventList;
    for (std::size_t i = 0; i + 1 < notes.size(); ++i) {  // the last note only closes the song
        if (notes[i].NoteID == static_cast<std::int32_t>(SoundType::SOUND_GUN_Change)) continue;
        ++figure.generated;
        const auto it = std::lower_bound(marks.begin(), marks.end(), notes[i].StartTime - 0.05);
        if (it != marks.end() && std::abs(*it - notes[i].StartTime) <= 0.05) {
            ++figure.near;
            figure.worstNear = std::max(figure.worstNear, std::abs(*it - notes[i].StartTime));
        }
    }
    return figure;
}

class PackagedSongs : public testing::TestWithParam<const char*> {};

TEST_P(PackagedSongs, NotesFromTheAudioMeetTheHandMadeChart) {
    for (auto d : {AudioChartMaker::Difficulty::Easy, AudioChartMaker::Difficulty::Normal}) {
        const Figure f = Compare(GetParam(), d);
        std::printf("%s %s: %zu of %zu notes within 50 ms of the hand-made chart (%.1f %%)\n", GetParam(),
                    AudioChartMaker::Name(d), f.near, f.generated, 100 * f.Share());
        EXPECT_GT(f.generated, 20u);
        // The hand-made charts pick some of the song's hits (kicks on the half bar, the melody)
        // and leave its hats and chords: measured 23 to 71 %, guarded well below.
        EXPECT_GE(f.Share(), 0.2) << AudioChartMaker::Name(d);
        // Where a note meets one of the chart, it is on the same hit (the tape song wobbles a little).
        EXPECT_LT(f.worstNear, 0.045);
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, PackagedSongs,
                         testing::Values("broken_circuit", "circuit_runner", "floor_lights", "neon_drive",
                                         "pixel_quest", "rainy_tape", "star_cartridge", "sunset_arcade"));

}  // namespace
}  // namespace Quillfen::SongImport
