// Checks the committed sound effects and demo songs: every sound the game asks for exists and
// decodes, and every song's chart suits its music and the level.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Road units per second for each unit of DurationNote: a chart with 0.1 runs at 21 units a second.
// No game header is included here, so this constant and the three below must be kept in step with
// the game by hand.
constexpr double kRoadSpeedPerDurationNote = 210.0;
// At 21 units a second, 15 units are about 0.71 s between two notes.
constexpr double kLimitDistanceBetweenTwoBox = 15.0;
constexpr int kHeldNote = 4;
constexpr int kColourSwitch = 5;

// The environment variable lets the tests run against another resource folder; without it the
// source tree is used.
fs::path Resources() {
    const char* dir = std::getenv("QUILLFEN_RESOURCES");
    return dir != nullptr ? fs::path(dir) : fs::path(QF_SOURCE_DIR) / "resources";
}

// Does not throw on a bad file: a missing one gives null and broken JSON gives a discarded value.
// Neither is an object or an array, so callers must check the type before they read from it.
json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return json();
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

// The song list the generator writes for the catalogue, in catalogue order.
json SongList() {
    return ReadJson(fs::path(QF_SOURCE_DIR) / "tools" / "songgen" / "songs.json");
}

// Runs while the tests are being registered, where an assertion could not report anything. An
// unreadable list therefore gives no names, and the SongList test is the one that fails for it.
std::vector<std::string> SongNames() {
    std::vector<std::string> names;
    json list = SongList();
    if (!list.is_array()) return names;
    for (const json& song : list)
        if (song.contains("name") && song["name"].is_string()) names.push_back(song["name"]);
    return names;
}

// The sample count is per channel, so the length is samples divided by rate, whatever the number
// of channels.
struct DecodedSound {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    long long samples = 0;
    float peak = 0.0f;
    double Seconds() const {
        return rate > 0 ? static_cast<double>(samples) / static_cast<double>(rate) : 0.0;
    }
};

// Decodes the whole file: a damaged stream fails here, not in the game.
DecodedSound Decode(const fs::path& path) {
    DecodedSound sound;
    OggVorbis_File vf;
    // A failed open leaves nothing to clear, so the default result with ok false can be returned
    // at once.
    if (ov_fopen(path.c_str(), &vf) != 0) return sound;
    vorbis_info* info = ov_info(&vf, -1);
    sound.rate = info->rate;
    sound.channels = info->channels;
    sound.samples = ov_pcm_total(&vf, -1);
    long long decoded = 0;
    float** pcm = nullptr;
    int section = 0;
    long frames = 0;
    // ov_read_float returns 0 at the end of the stream and a negative value on an error. Both end
    // the loop, and the last value of frames tells them apart afterwards.
    while ((frames = ov_read_float(&vf, &pcm, 4096, &section)) > 0) {
        for (int c = 0; c < sound.channels; ++c)
            for (long i = 0; i < frames; ++i) sound.peak = std::max(sound.peak, std::fabs(pcm[c][i]));
        decoded += frames;
    }
    ov_clear(&vf);
    // The stream must end without an error and yield as many samples as the file promised, so a
    // truncated or damaged file does not pass.
    sound.ok = frames == 0 && decoded == sound.samples && sound.samples > 0;
    return sound;
}

struct ChartNote {
    int id = 0;
    double start = 0.0;
    double end = 0.0;
};

// Lengths of the dense runs as the level finds them: consecutive notes whose distance on the
// road is at most the minimum box distance; the first note's road position counts as 0.
std::vector<int> DenseRuns(const std::vector<ChartNote>& notes, double roadSpeed) {
    // With starts 1.0, 2.0, 2.5 and 3.0 at 21 units a second, the second note lies 42 units from 0
    // and ends the first run. The next gaps are 10.5 units each, so the result is one run of 3. An
    // empty list gives no runs.
    std::vector<int> runs;
    int run = 1;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        double previousZ = i == 1 ? 0.0 : notes[i - 1].start * roadSpeed;
        if (notes[i].start * roadSpeed - previousZ <= kLimitDistanceBetweenTwoBox) {
            ++run;
            continue;
        }
        // Runs of one or two notes are dropped; three is the shortest that counts as dense.
        if (run >= 3) runs.push_back(run);
        run = 1;
    }
    // The last run has no wide gap after it, so it has to be closed here.
    if (run >= 3) runs.push_back(run);
    return runs;
}

struct Chart {
    bool ok = false;
    double durationNote = 0.0;
    std::vector<ChartNote> notes;
};

// Each early return leaves ok false, but notes read before a bad entry stay in the list. Callers
// that need the whole chart must check ok first.
Chart ReadChart(const fs::path& path) {
    Chart chart;
    json j = ReadJson(path);
    if (!j.is_object() || !j.contains("eventList") || !j["eventList"].is_array()) return chart;
    if (!j.contains("SongName") || !j["SongName"].is_string()) return chart;
    if (!j.contains("DurationNote") || !j["DurationNote"].is_number()) return chart;
    chart.durationNote = j["DurationNote"];
    for (const json& e : j["eventList"]) {
        // All eight keys must be present even where the value is not used here; only the id, the
        // two times and the hand-edited flag are also checked for their type.
        for (const char* key : {"NoteID", "StartTime", "EndTime", "NoteType", "StartAndEndRange", "NumOfProp",
                                "NoteTypeIndex", "IsHandEdited"})
            if (!e.contains(key)) return chart;
        // An id written as 1.0 is refused as well; without this check, get<int> would quietly cut
        // a fraction off.
        if (!e["NoteID"].is_number_integer() || !e["StartTime"].is_number() || !e["EndTime"].is_number() ||
            !e["IsHandEdited"].is_boolean())
            return chart;
        chart.notes.push_back(
            {e["NoteID"].get<int>(), e["StartTime"].get<double>(), e["EndTime"].get<double>()});
    }
    // A chart without notes is not ok, so after a check of ok the callers may use front() and
    // back().
    chart.ok = !chart.notes.empty();
    return chart;
}

// Times such as 1.234 have no exact binary form, so the product is compared with the nearest whole
// number within a small tolerance.
bool OnMillisecondGrid(double seconds) {
    return std::fabs(seconds * 1000.0 - std::round(seconds * 1000.0)) < 1e-6;
}

}  // namespace

TEST(SoundBank, EveryEventOfTheGameHasAShortCleanSound) {
    json bank = ReadJson(Resources() / "Audio" / "SoundBank.json");
    ASSERT_TRUE(bank.is_object() && bank.contains("Events") && bank["Events"].is_array());
    std::set<std::string> paths;
    for (const json& event : bank["Events"]) {
        ASSERT_TRUE(event.contains("Path") && event["Path"].is_string());
        ASSERT_TRUE(event.contains("Sound") && event["Sound"].is_string());
        std::string path = event["Path"];
        std::string sound = event["Sound"];
        SCOPED_TRACE(path);
        // insert reports false when the path is already in the set, which is how a duplicate is
        // found.
        EXPECT_TRUE(paths.insert(path).second) << "listed twice";
        // A raw-bytes resource "X.ogg" is the file "X.ogg.bytes".
        DecodedSound decoded = Decode(Resources() / (sound + ".bytes"));
        ASSERT_TRUE(decoded.ok) << sound;
        EXPECT_GT(decoded.Seconds(), 0.05);
        EXPECT_LT(decoded.Seconds(), 2.0);
        // A peak above 0.5 shows that the sound is loud enough, and one below 1.0 that it stays
        // under full scale.
        EXPECT_GT(decoded.peak, 0.5f) << "not normalised";
        EXPECT_LT(decoded.peak, 1.0f) << "clips";
    }
    // The loop above checks what the bank lists; this one checks that these paths are among them.
    // The bank may hold more.
    for (const char* path :
         {"event:/SFX/Short1", "event:/SFX/Short2", "event:/SFX/GunCannon", "event:/SFX/GunMachine",
          "event:/SFX/ChangeGun", "event:/SFX/GunReload", "event:/SFX/GunHitCoin", "event:/SFX/SoundFireWork",
          "event:/Master/button_sound", "event:/SFX/miss_shot", "event:/Master/star_taked"})
        EXPECT_EQ(paths.count(path), 1u) << path;
}

TEST(SongList, CoversTempiAndStylesAndMatchesTheMusicFolder) {
    json list = SongList();
    ASSERT_TRUE(list.is_array());
    EXPECT_GE(list.size(), 8u);
    std::set<std::string> styles;
    // Both start values lie outside any real tempo, so the first song replaces them.
    double slowest = 1e9;
    double fastest = 0.0;
    std::set<std::string> listed;
    for (const json& song : list) {
        for (const char* key : {"name", "title", "artist", "bpm", "style", "length", "notes"})
            ASSERT_TRUE(song.contains(key)) << key;
        std::string name = song["name"];
        // The name is used unchanged as a file name and as the gtest parameter name, which allows
        // no spaces or dashes.
        EXPECT_TRUE(!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        })) << name;
        listed.insert(name);
        styles.insert(song["style"].get<std::string>());
        slowest = std::min(slowest, song["bpm"].get<double>());
        fastest = std::max(fastest, song["bpm"].get<double>());
    }
    EXPECT_GE(styles.size(), 3u);
    EXPECT_LE(slowest, 95.0);
    EXPECT_GE(fastest, 165.0);

    // Every chart has its music and every song of the folder is in the list.
    std::set<std::string> charts;
    std::set<std::string> music;
    for (const auto& entry : fs::directory_iterator(Resources() / "Music")) {
        std::string file = entry.path().filename().string();
        // 10 is the length of ".ogg.bytes" and 5 that of ".json", so both sets hold bare song
        // names and can be compared directly.
        if (file.ends_with(".ogg.bytes")) music.insert(file.substr(0, file.size() - 10));
        if (file.ends_with(".json")) charts.insert(file.substr(0, file.size() - 5));
    }
    // Equal sets work in both directions: a chart without music fails, and so does music without a
    // chart.
    EXPECT_EQ(charts, music);
    EXPECT_EQ(charts, listed);
}

class SongContent : public ::testing::TestWithParam<std::string> {
protected:
    fs::path Music(const std::string& extension) const {
        return Resources() / "Music" / (GetParam() + extension);
    }
};

TEST_P(SongContent, ChartIsPlayableAndMatchesItsMusic) {
    Chart chart = ReadChart(Music(".json"));
    // This has to stop the test, because front() and back() below are undefined on an empty list.
    ASSERT_TRUE(chart.ok) << "chart missing, not JSON or without notes";
    ASSERT_GT(chart.durationNote, 0.0);
    const std::vector<ChartNote>& notes = chart.notes;

    EXPECT_GE(notes.front().start, 1.0) << "the first box needs a moment to arrive";
    int held = 0;
    int switches = 0;
    // End of the latest held note; taps leave it alone. After a hold from 4.0 to 5.5 s, a note at
    // 5.2 fails and one at 5.5 passes.
    double busyUntil = 0.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const ChartNote& n = notes[i];
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_TRUE(OnMillisecondGrid(n.start) && OnMillisecondGrid(n.end));
        EXPECT_GE(n.id, 1);
        EXPECT_LE(n.id, 5);
        if (i > 0) {
            EXPECT_GT(n.start, notes[i - 1].start) << "not ascending";
        }
        EXPECT_GE(n.start, busyUntil) << "a box inside a held note";
        if (n.id == kHeldNote) {
            ++held;
            EXPECT_GT(n.end, n.start);
            busyUntil = n.end;
        }
        if (n.id == kColourSwitch) ++switches;
    }
    EXPECT_GT(held, 0);
    EXPECT_GT(switches, 0);
    // At least one run of three or more close notes is needed, measured at this chart's own road
    // speed.
    EXPECT_FALSE(DenseRuns(notes, kRoadSpeedPerDurationNote * chart.durationNote).empty());

    std::error_code ec;
    // With the error code, a missing file is reported by the assertion below instead of being
    // thrown as an exception.
    auto bytes = fs::file_size(Music(".ogg.bytes"), ec);
    ASSERT_FALSE(ec) << "music missing";
    EXPECT_LT(bytes, 2500u * 1000u);
    DecodedSound music = Decode(Music(".ogg.bytes"));
    ASSERT_TRUE(music.ok);
    EXPECT_EQ(music.rate, 44100);
    EXPECT_EQ(music.channels, 2);
    EXPECT_LT(music.peak, 1.0f) << "clips";
    EXPECT_GE(music.Seconds(), 60.0);
    EXPECT_LE(music.Seconds(), 150.0);

    // The last note marks the end of the song: its end is the end of the music.
    const ChartNote& last = notes.back();
    EXPECT_LE(last.end, music.Seconds());
    // For 90 s of music the last note must end after 89.95 s and no later than 90 s.
    EXPECT_GT(last.end, music.Seconds() - 0.05);
    // This holds for a tap too: as the last note it needs a real EndTime, where other taps may
    // leave it at 0.
    EXPECT_LT(last.start, last.end);

    // The average over the whole song: 90 s of music allow 90 to 270 notes.
    double perSecond = static_cast<double>(notes.size()) / music.Seconds();
    EXPECT_GE(perSecond, 1.0);
    EXPECT_LE(perSecond, 3.0);
}

TEST_P(SongContent, ListEntryAgreesWithTheChart) {
    Chart chart = ReadChart(Music(".json"));
    ASSERT_TRUE(chart.ok);
    json list = SongList();
    auto entry =
        std::find_if(list.begin(), list.end(), [&](const json& s) { return s["name"] == GetParam(); });
    // Stops here if the song is not listed, since the end iterator must not be dereferenced below.
    ASSERT_NE(entry, list.end());
    EXPECT_EQ((*entry)["notes"].get<std::size_t>(), chart.notes.size());
    // The listed length is the end of the last note, not the length of the music file, and it may
    // differ by a millisecond.
    EXPECT_NEAR((*entry)["length"].get<double>(), chart.notes.back().end, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Songs, SongContent, ::testing::ValuesIn(SongNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(SongList, OneSongHasDenseRunsOfFiveOrMore) {
    int longest = 0;
    for (const std::string& name : SongNames()) {
        Chart chart = ReadChart(Resources() / "Music" / (name + ".json"));
        // A chart that could not be read has no notes and adds no run, so it cannot raise the
        // maximum. One song with a long enough run is enough to pass.
        for (int run : DenseRuns(chart.notes, kRoadSpeedPerDurationNote * chart.durationNote))
            longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 5);
}
