// `play --frame-stats` in the (offscreen) window, in real time with music: the road against the
// song clock, measured while there is a song clock.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/WindowPlay.h"
#include "platform/audio/OggVorbisEncoder.h"
#include "platform/storage/DataFolder.h"
#include "support/ChartFixtures.h"
#include "support/LevelFixture.h"

using Quillfen::App::WindowPlay;
using namespace QuillfenTest;

namespace {

class SongEndFrameStatsTest : public SceneFixture {};

}  // namespace

// The closing coins go on after the music has ended, when its clock stops or starts over; that
// used to be measured as an offset of the whole song.
TEST_F(SongEndFrameStatsTest, TheSongsEndIsNoOffset) {
    const int rate = 22050;
    std::vector<float> pcm(static_cast<std::size_t>(rate) * 4 * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = 0.2f * static_cast<float>(std::sin(2 * M_PI * 220 * static_cast<double>(i / 2) / rate));
    const std::string ogg = Quillfen::Platform::OggVorbisEncoder::Encode(pcm, 2, rate);
    ASSERT_FALSE(ogg.empty());
    const auto music = Quillfen::Platform::DataFolder::Path() / "four-seconds.ogg";
    std::ofstream(music, std::ios::binary).write(ogg.data(), static_cast<std::streamsize>(ogg.size()));

    WindowPlay::Options options;
    options.chartText = ChartText({Note(1, 1.0f), Note(1, 2.0f), Note(1, 3.0f)});
    options.musicFile = music.string();
    options.offscreen = true;
    options.autoplay = true;
    options.frameStats = true;
    options.stopAtEnd = true;
    options.maxSeconds = 30;
    const WindowPlay::Result result = WindowPlay::Run(options);
    ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
    EXPECT_EQ(result.endState, "GameEnded");
    std::string offsetLine;
    for (const auto& line : result.statsLines)
        if (line.rfind(WindowPlay::kSongOffset, 0) == 0) offsetLine = line;
    ASSERT_FALSE(offsetLine.empty());
    // "song clock offset ms: p50 A p99 B max C"
    std::istringstream in(offsetLine.substr(offsetLine.find(':') + 1));
    std::string p50, p99, max;
    double a = 0, b = 0, c = 0;
    in >> p50 >> a >> p99 >> b >> max >> c;
    // Measuring the song's end as an offset gave seconds (the rest of the song); a busy machine
    // stalls a real-time run by tens or hundreds of milliseconds, which this must not call a fault.
    EXPECT_LT(b, 1000) << offsetLine;
    EXPECT_LT(c, 3000) << offsetLine;
}
