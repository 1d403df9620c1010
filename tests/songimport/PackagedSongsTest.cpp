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

struct SongCase {
    const char* song;
    double easy;    // share reached, a few points below the measured figure
    double normal;
};

// The hand-made charts are a thinned pick of the song's lead melody, snares and bar kicks, so no
// chart of the audio alone can meet them note for note: even the composition's own melody notes
// are in them only two times out of three to nine out of ten. Normal follows the tune and thins it
// much as they do (phrases closed by a held note and a breath, room left for each colour switch),
// though more sparsely (0.56 to 1.11 notes a second against their 1.16 to 2.04); easy
// keeps the clearest three in four of normal's notes. The bounds guard what is reached.
class PackagedSongs : public testing::TestWithParam<SongCase> {};

TEST_P(PackagedSongs, NotesFromTheAudioMeetTheHandMadeChart) {
    const SongCase c = GetParam();
    std::size_t easyNotes = 0;
    for (auto [d, floor] : {std::pair{AudioChartMaker::Difficulty::Easy, c.easy},
                            std::pair{AudioChartMaker::Difficulty::Normal, c.normal}}) {
        const Figure f = Compare(c.song, d);
        std::printf("%s %s: %zu of %zu notes within 50 ms of the hand-made chart (%.1f %%)\n", c.song,
                    AudioChartMaker::Name(d), f.near, f.generated, 100 * f.Share());
        EXPECT_GT(f.generated, 20u);
        EXPECT_GE(f.Share(), floor) << AudioChartMaker::Name(d);
        // Where a note meets one of the chart, it is on the same hit (the tape song wobbles a little).
        EXPECT_LT(f.worstNear, 0.045);
        if (d == AudioChartMaker::Difficulty::Easy) easyNotes = f.generated;
        else EXPECT_GE(f.generated * 4, easyNotes * 5) << "normal is not clearly denser than easy";
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, PackagedSongs,
                         testing::Values(SongCase{"broken_circuit", 0.89, 0.88}, SongCase{"circuit_runner", 0.83, 0.83},
                                         SongCase{"floor_lights", 0.87, 0.84}, SongCase{"neon_drive", 0.80, 0.77},
                                         SongCase{"pixel_quest", 0.85, 0.86}, SongCase{"rainy_tape", 0.82, 0.78},
                                         SongCase{"star_cartridge", 0.84, 0.78}, SongCase{"sunset_arcade", 0.90, 0.83}),
                         [](const auto& info) { return std::string(info.param.song); });

}  // namespace
}  // namespace Quillfen::SongImport
