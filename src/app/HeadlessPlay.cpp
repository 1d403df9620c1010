/*
 * Plays one level without a window, as fast as the machine can step it, and turns the outcome into
 * a report, JSON or text. Run judges the chart, prepares the music, sets up the game's shared
 * managers, loads the level scene, taps once and steps a fixed frame time until the scene changes
 * or the time is up. Results come out of static counters of the level classes, which Run resets
 * before loading and Collect copies afterwards. LevelLeft reads the same counters for a level that
 * something else has played.
 */
#include "app/HeadlessPlay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "audio/SoundManager.h"
#include "chart/ChartVerdict.h"
#include "chart/JsonReader.h"
#include "chart/TovikConfig.h"
#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/QFGameConfig.h"
#include "level/BoxSpawner.h"
#include "level/BoxSpawnerController.h"
#include "level/LevelStats.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/json/JsonWriter.h"
#include "scenes/LevelSceneBuilder.h"
#include "scoring/ChangeGameSpeed.h"
#include "scoring/UIGameplay.h"

namespace Quillfen::App {

using Corvala::MainGameState;
using Platform::SceneLoader;

namespace {

// With no default case, a compiler that checks enum switches can point out a state added later. A
// value outside the enum falls through to "None". The returned strings are literals, so they stay
// valid.
const char* StateName(MainGameState::GameState state) {
    switch (state) {
        case MainGameState::GameState::None:
            return "None";
        case MainGameState::GameState::ReadyStart:
            return "ReadyStart";
        case MainGameState::GameState::Playing:
            return "Playing";
        case MainGameState::GameState::IsChangeSoundSpeed:
            return "IsChangeSoundSpeed";
        case MainGameState::GameState::IsAutoPlay:
            return "IsAutoPlay";
        case MainGameState::GameState::GameOver:
            return "GameOver";
        case MainGameState::GameState::GameEnded:
            return "GameEnded";
    }
    return "None";
}

// The song's music, or silence of the chart's length.
bool PrepareSong(const HeadlessPlay::Options& options, const Corvala::TypeOfData::SongDataModel& song,
                 std::string& error) {
    SoundManager& sound = SoundManager::Instance();
    sound.SongDataString = options.chartText;
    // The chart text above is set in every case; this only skips the music, which the caller has
    // already loaded.
    if (options.musicLoaded) return true;
    if (!options.musicFile.empty()) {
        std::string reason;
        if (!sound.LoadMusicFile(options.musicFile, &reason)) {
            error = "cannot play the music " + options.musicFile + ": " + reason;
            return false;
        }
        return true;
    }
    // Only the last event is looked at, so it must be the one that ends the song. A last note from
    // 58.0 to 60.5 gives 62.5 s; max covers an event whose end time is not after its start.
    const auto& last = song.eventList.back();
    sound.SoundLength = std::max(last.StartTime, last.EndTime) + 2.0f;
    return true;
}

// Copies statics, so it must run before another level resets them. The tally is also told whether
// the level reached GameEnded.
void Collect(HeadlessPlay::Report& r) {
    using Corvala::LevelStats;
    using Corvala::MainGameController;
    r.Score = MainGameController::Score;
    r.Star = MainGameController::Star;
    r.CoinCollected = MainGameController::CoinCollected;
    r.NoteConsumed = MainGameController::NoteConsumed;
    r.SongNoteCount = MainGameController::SongNoteCount;
    r.perfect = LevelStats::perfect;
    r.cool = LevelStats::cool;
    r.misses = LevelStats::misses;
    r.wrongShots = LevelStats::wrongShots;
    r.maxCombo = LevelStats::maxCombo;
    r.feverStarts = LevelStats::feverStarts;
    r.keysCollected = LevelStats::keysCollected;
    r.tally = Corvala::LevelTally::Count(MainGameState::MainGamePlayState == MainGameState::GameState::GameEnded);
}

}  // namespace

// Fills in only what the level's statics know; passes, frames, times and top speed keep the
// defaults of Report.
HeadlessPlay::Report HeadlessPlay::LevelLeft() {
    Report report;
    report.result = StateName(MainGameState::MainGamePlayState);
    report.endReason = Corvala::UIGameplay::LastEndReason;
    Collect(report);
    return report;
}

// True means the level was run, not that it was won; false means the chart was refused or the
// music could not be loaded, with the reason in error. Frames and simSeconds are added to whatever
// the report holds, and the time limit is checked against that sum, so pass in a fresh report.
bool HeadlessPlay::Run(const Options& options, Report& report, std::string& error) {
    Corvala::ChartVerdict::Result verdict;
    if (!Corvala::ChartVerdict::Judge(options.chartText, verdict, error)) return false;

    // Set before PrepareSong, so that music is loaded with the virtual mode already chosen.
    SoundManager::EngineSettings.RunMode = Platform::AudioSystem::Mode::Virtual;
    if (!PrepareSong(options, verdict.song, error)) return false;
    if (!options.musicFile.empty()) {
        // Now that the music's length is known, the warnings that depend on it.
        Corvala::ChartVerdict::Options withMusic;
        withMusic.musicSeconds = SoundManager::Instance().SoundLength;
        // The first verdict was made without a music length. This one replaces it, so the warnings
        // and the event list used below come from here.
        Corvala::ChartVerdict::Judge(options.chartText, withMusic, verdict, error);
    }
    report.warnings = verdict.warnings;
    // Comes before the scene is loaded, so random draws made while the level is built are
    // repeatable too.
    if (options.seed) Platform::Random::Seed(*options.seed);

    GameManager& game = GameManager::Instance();
    game.CurrentSong.ID = options.songId;
    if (options.stars) {
        // In memory only: a test run must not rewrite the player's saved best results.
        ProfileManager& profile = ProfileManager::Instance();
        // Any older entry of the song goes first, leaving a single one with the requested stars
        // and a score of 0.
        std::erase_if(profile.UserData.ListHighScore, [&](const auto& s) { return s.ID == options.songId; });
        profile.UserData.ListHighScore.push_back({options.songId, 0, *options.stars});
    }
    if (options.totalStars) {
        // Stars of no real song (ID -1), in memory only, so that they count toward the total.
        ProfileManager& profile = ProfileManager::Instance();
        // Removing the earlier entry keeps repeated runs from adding up: 40 stars and then 25
        // leave 25, not 65.
        std::erase_if(profile.UserData.ListHighScore, [](const auto& s) { return s.ID == -1; });
        profile.UserData.ListHighScore.push_back({-1, 0, *options.totalStars});
    }
    if (options.spawnLog != nullptr) {
        // One default record for each chart event, made up front: 300 events give 300 records. The
        // caller owns the vector and must keep it alive until Run returns.
        options.spawnLog->assign(verdict.song.eventList.size(), Corvala::NoteSpawnRecord{});
        Corvala::BoxSpawner::SpawnLog = options.spawnLog;
    }
    QFGameConfig& config = QFGameConfig::Instance();
    if (options.autoplay) {
        config.IsDebugMode = true;
        config.DebugConfig.IsAutoPlay = true;
    }

    const int level = static_cast<int>(SceneID::MainGame);
    SceneLoader::RegisterBuilder(level, "MainGame", Corvala::LevelSceneBuilder::Build);
    // The run ends where the result screen would open.
    SceneLoader::RegisterBuilder(static_cast<int>(SceneID::GameResult), "GameResult",
                                 [](Platform::Scene&) {});
    Corvala::LevelStats::Reset();
    Corvala::UIGameplay::LastEndReason.clear();

    int passes = 0;
    // Counts the song's restarts. The hook refers to a local variable, so it must be off the list
    // before Run returns.
    Corvala::ChangeGameSpeed::ResetSong.push_back([&passes] { ++passes; });
    const auto wallStart = std::chrono::steady_clock::now();
    SceneLoader::LoadScene(level);
    // Game time moves by the same amount each frame, whatever the wall clock says: 600 frames of
    // 1/60 s make about 10 s of play.
    auto step = [&] {
        Platform::Runtime::Step(options.frameTime);
        ++report.frames;
        report.simSeconds += options.frameTime;
    };
    step();
    if (options.preparedChart != nullptr) {
        const auto parts = Corvala::LevelSceneBuilder::Find(*SceneLoader::ActiveScene());
        // Copied by value, so the caller can still read the prepared chart once the level scene is
        // gone.
        if (parts.jsonReader != nullptr && parts.jsonReader->Data)
            *options.preparedChart = *parts.jsonReader->Data;
    }
    // A headless run is never the hand tutorial: nothing would lift the finger.
    Corvala::TovikConfig::IsTutorialForTheFirstTime = false;
    const Platform::Vector2 centre{static_cast<float>(Platform::Screen::Width()) / 2,
                                   static_cast<float>(Platform::Screen::Height()) / 2};
    // The step between press and release lets the engine see the finger down for one frame. The
    // release is taken in by the first step of the loop below.
    Platform::InputFeeder::TouchBegan(0, centre);
    step();
    Platform::InputFeeder::TouchEnded(0, centre);

    MainGameState::GameState leftIn = MainGameState::MainGamePlayState;
    report.maxGameSpeed = Corvala::BoxSpawnerController::GamePlaySpeed;
    // The two steps above already count toward the limit: with a frame time of 0.5 s and
    // maxSeconds 2, the loop adds two more and the run ends after four frames.
    while (SceneLoader::ActiveBuildIndex() == level && report.simSeconds < options.maxSeconds) {
        leftIn = MainGameState::MainGamePlayState;
        step();
        report.maxGameSpeed = std::max(report.maxGameSpeed, Corvala::BoxSpawnerController::GamePlaySpeed);
    }
    // After a scene change the result is the state the level was left in, read after the step that
    // left it. When the time runs out instead, it stays the state seen before the last step.
    if (SceneLoader::ActiveBuildIndex() != level) leftIn = MainGameState::MainGamePlayState;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    Corvala::ChangeGameSpeed::ResetSong.pop_back();
    // SpawnLog points into the caller's memory, so it is cleared before control goes back.
    Corvala::BoxSpawner::SpawnLog = nullptr;

    report.result = StateName(leftIn);
    // The first pass needs no restart, so two restarts make three passes.
    report.passes = passes + 1;
    report.endReason = Corvala::UIGameplay::LastEndReason;
    Collect(report);
    return true;
}

std::string HeadlessPlay::ToJson(const Report& r) {
    Platform::JsonWriter w;
    w.BeginObject();
    w.Key("result");
    w.String(r.result);
    // Held as 64-bit values so that one loop can write them all; the keys appear in the output in
    // the order of this table.
    const std::pair<const char*, std::int64_t> ints[] = {{"Score", r.Score},
                                                         {"Star", r.Star},
                                                         {"CoinCollected", r.CoinCollected},
                                                         {"NoteConsumed", r.NoteConsumed},
                                                         {"SongNoteCount", r.SongNoteCount},
                                                         {"perfect", r.perfect},
                                                         {"cool", r.cool},
                                                         {"misses", r.misses},
                                                         {"wrongShots", r.wrongShots},
                                                         {"maxCombo", r.maxCombo},
                                                         {"feverStarts", r.feverStarts},
                                                         {"keysCollected", r.keysCollected},
                                                         {"passes", r.passes}};
    for (const auto& [key, value] : ints) {
        w.Key(key);
        w.Int(value);
    }
    // A table of its own, because these counts go into the nested "notes" object.
    const std::pair<const char*, std::int32_t> tally[] = {
        {"hit", r.tally.Hits()},         {"missed", r.tally.missed},       {"gatesPassed", r.tally.gates},
        {"closingNote", r.tally.closing}, {"notReached", r.tally.notReached}, {"feverStartHits", r.tally.feverStart}};
    w.Key("notes");
    w.BeginObject();
    for (const auto& [key, value] : tally) {
        w.Key(key);
        w.Int(value);
    }
    w.EndObject();
    w.Key("maxGameSpeed");
    w.Float(r.maxGameSpeed);
    w.Key("frames");
    w.Int(r.frames);
    w.Key("simSeconds");
    w.Double(r.simSeconds);
    w.Key("wallSeconds");
    w.Double(r.wallSeconds);
    w.Key("endReason");
    w.String(r.endReason);
    w.EndObject();
    return w.Take();
}

// Reads as a sum, for example 100 = 90 hit (70 perfect, 18 cool, 2 fever start) + 4 missed + 3
// colour gates + 1 closing note + 2 not reached. Nine numbers of at most 11 characters and the
// fixed text fit well within the buffer.
std::string HeadlessPlay::TallyLine(const Corvala::LevelTally::Counts& t) {
    char buffer[320];
    std::snprintf(buffer, sizeof buffer,
                  "notes: %d = %d hit (%d perfect, %d cool, %d fever start) + %d missed + %d colour gates + %d "
                  "closing note + %d not reached",
                  t.notes, t.Hits(), t.perfect, t.cool, t.feverStart, t.missed, t.gates, t.closing, t.notReached);
    return buffer;
}

// The end reason appears in brackets only when there is one, as in "result: GameOver (reason)".
// The strings built inside the call live until snprintf has returned, so their c_str() pointers
// hold. Text beyond 1023 characters would be cut off.
std::string HeadlessPlay::ToText(const Report& r) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer,
                  "result: %s%s%s\nscore: %d\nstars: %d\ncoins picked up: %d\n%s\n"
                  "glass boxes shot: %d\nbest combo: %d\nfever starts: %d\n"
                  "keys: %d\npasses: %d, top speed %.2f\n%lld frames, %.2f s of play in %.3f s\n",
                  r.result.c_str(), r.endReason.empty() ? "" : " (",
                  r.endReason.empty() ? "" : (r.endReason + ")").c_str(), r.Score, r.Star, r.CoinCollected,
                  TallyLine(r.tally).c_str(), r.wrongShots, r.maxCombo, r.feverStarts, r.keysCollected, r.passes,
                  r.maxGameSpeed, static_cast<long long>(r.frames), r.simSeconds, r.wallSeconds);
    return buffer;
}

}  // namespace Quillfen::App
