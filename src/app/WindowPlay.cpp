#include "app/WindowPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/CatalogueSongLoader.h"
#include "app/ChartCommands.h"
#include "app/GameWindow.h"
#include "app/HeadlessPlay.h"
#include "audio/SoundManager.h"
#include "chart/ChartVerdict.h"
#include "chart/GameLayerConfig.h"
#include "chart/TovikConfig.h"
#include "core/Enums.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "ui/UIPopUpManager.h"
#include "data/QFGameConfig.h"
#include "level/Box.h"
#include "level/BoxSpawnerController.h"
#include "level/LevelSongClock.h"
#include "level/LevelStats.h"
#include "level/LevelTally.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "platform/engine/Camera.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelLook.h"
#include "scenes/LevelPalette.h"
#include "scenes/LevelSceneBuilder.h"
#include "scoring/MainItemEffect.h"
#include "scoring/UIGameplay.h"
#include "themes/ThemeEffects.h"
#include "themes/VfxLightRoadManager.h"

namespace Quillfen::App {

using Corvala::LevelSceneBuilder;
using Corvala::MainGameState;
using Platform::SceneLoader;

namespace {

constexpr int kLevel = static_cast<int>(SceneID::MainGame);
constexpr int kResult = static_cast<int>(SceneID::GameResult);
constexpr int kHome = static_cast<int>(SceneID::MenuHome);

// A catalogue song's chart and music, with the music on the device.
bool LoadSongForWindow(std::int32_t id, std::string& name, std::string& error) {
    const SongDataModel* song = LoadCatalogueSong(id, error);
    if (song == nullptr) return false;
    name = song->Name;
    GameManager::Instance().CurrentSong = *song;
    return true;
}

bool LoadChart(const WindowPlay::Options& options, std::string& error) {
    Corvala::ChartVerdict::Result verdict;
    if (!Corvala::ChartVerdict::Judge(options.chartText, verdict, error)) return false;
    SoundManager& sound = SoundManager::Instance();
    sound.SongDataString = options.chartText;
    if (options.musicFile.empty()) {
        const auto& last = verdict.song.eventList.back();
        sound.SoundLength = std::max(last.StartTime, last.EndTime) + 2.0f;
    } else {
        std::string reason;
        if (!sound.LoadMusicFile(options.musicFile, &reason)) {
            error = "cannot play the music " + options.musicFile + ": " + reason;
            return false;
        }
        Corvala::ChartVerdict::Options withMusic;
        withMusic.musicSeconds = sound.SoundLength;
        Corvala::ChartVerdict::Judge(options.chartText, withMusic, verdict, error);
    }
    PrintChartWarnings(verdict.warnings);
    return true;
}

// One level in the open window, until it ends (and the counters are dismissed) or the window closes.
struct Level {
    Level(const WindowPlay::Options& o, GameWindow& w, WindowPlay::Result& r, std::string name)
        : options(o), window(w), result(r), songName(std::move(name)) {}

    const WindowPlay::Options& options;
    GameWindow& window;
    WindowPlay::Result& result;
    std::string songName;
    LevelSceneBuilder::Parts parts;
    Corvala::LevelLook* look = nullptr;
    std::optional<double> frameTarget;  // the song clock this frame's step was chosen for
    long frame = 0;
    float frameMs = 0;
    bool ended = false;
    bool nextSong = false;
    double elapsed = 0;
    double endedAt = 0;
    bool momentSeen = false;
    bool leftByBack = false;  // the back button left the level
    long sceneChanges = 0;
    long partsFor = -1;
    static constexpr int kSelfFinger = 90;
    std::optional<Platform::Vector2> glassFinger;  // the finger of a halt capture

    void BeforeStep(float) {
        if (options.beforeFrame) options.beforeFrame(frame);
        const Platform::Vector2 centre{static_cast<float>(Platform::Screen::Width()) / 2,
                                       static_cast<float>(Platform::Screen::Height()) / 2};
        if (SteersIntoGlass()) {
            SteerIntoGlass(centre);
        } else if (options.autoplay || !options.screenshotPath.empty()) {
            // An unattended run (autoplay, a capture) starts the level with one tap of its own.
            if (frame == 2) Platform::InputFeeder::TouchBegan(kSelfFinger, centre);
            if (frame == 3) Platform::InputFeeder::TouchEnded(kSelfFinger, centre);
        }
        ++frame;
    }

    // A picture of a halt with nobody at the window: a finger of the run's own steers the gun
    // into the first glass box.
    bool SteersIntoGlass() const {
        return !options.autoplay && options.screenshotMoment == WindowPlay::Options::Moment::Halt;
    }

    // Holds a finger from the level's start (so the first level's tutorial never halts on a lift)
    // and drags it, a little each frame, toward the nearest glass box ahead of the gun.
    void SteerIntoGlass(Platform::Vector2 centre) {
        if (frame == 2) {
            glassFinger = centre;
            Platform::InputFeeder::TouchBegan(kSelfFinger, *glassFinger);
            return;
        }
        const Platform::Camera* camera = Platform::Camera::Main();
        if (!glassFinger || camera == nullptr || parts.player == nullptr ||
            SceneLoader::ActiveBuildIndex() != kLevel)
            return;
        const float playerZ = parts.player->GetPosition().z;
        const Platform::Node* glass = nullptr;
        for (const Platform::Node* object : parts.road != nullptr ? parts.road->GetChildren()
                                                                  : std::vector<Platform::Node*>{}) {
            const auto* box = object->GetComponent<Corvala::Box>();
            if (!object->ActiveInHierarchy() || box == nullptr || !box->IsColliderOn() ||
                object->GetLayer() != Corvala::GameLayerConfig::Layer_Prop || object->GetPosition().z < playerZ)
                continue;
            if (glass == nullptr || object->GetPosition().z < glass->GetPosition().z) glass = object;
        }
        if (glass == nullptr) return;
        // World units per screen pixel where the gun reads the finger.
        const float y = glassFinger->y;
        const float unitsPerPixel = (camera->ScreenToWorldPoint({centre.x + 100, y, 3}).x -
                                     camera->ScreenToWorldPoint({centre.x, y, 3}).x) /
                                    100;
        const float dx = glass->GetPosition().x - parts.player->GetPosition().x;
        if (!(unitsPerPixel > 0) || std::fabs(dx) < 0.02f) return;
        // The gun moves several times as far as the finger: a quarter of the way does not overshoot.
        const float step = std::clamp(dx / unitsPerPixel * 0.25f, -12.0f, 12.0f);
        glassFinger->x = std::clamp(glassFinger->x + step, 1.0f, static_cast<float>(Platform::Screen::Width()) - 1);
        Platform::InputFeeder::TouchMoved(kSelfFinger, *glassFinger);
    }

    // The level's clock says whether the music is still a song clock to measure against; the
    // level's parts are gone with its scene once the result screen has opened.
    bool MusicPlaying() const {
        return SceneLoader::ActiveBuildIndex() == kLevel && Corvala::LevelSongClock::CurrentOffset().has_value();
    }

    float FrameTime(float dt) {
        // A fixed step is a capture at its own pace: nothing to follow.
        if (options.fixedFrameTime > 0) return dt;
        const float step = Corvala::LevelSongClock::FrameTime(dt);
        frameTarget = Corvala::LevelSongClock::LastTarget();
        return step;
    }

    bool MomentCame() const {
        switch (options.screenshotMoment) {
            case WindowPlay::Options::Moment::Halt:
                return MainGameState::MainGamePlayState == MainGameState::GameState::GameOver &&
                       parts.mainItemEffect != nullptr && parts.mainItemEffect->IsGlassShown();
            case WindowPlay::Options::Moment::Fever:
                return Corvala::VfxLightRoadManager::ComboState ==
                       Corvala::VfxLightRoadManager::FerVerTimeStatus::Enable;
            case WindowPlay::Options::Moment::Step:
                return look != nullptr && look->Theme() != nullptr && look->Theme()->ColourSteps() > 0;
            case WindowPlay::Options::Moment::Time:
                break;
        }
        return false;
    }

    void AfterStep(float dt) {
        frameMs = dt * 1000;
        // The road this frame shows against the music at the moment it was stepped for.
        if (frameTarget && options.frameStats && MusicPlaying())
            window.Stats().Record(WindowPlay::kSongOffset,
                                  std::fabs(parts.spawnerController->m_timeCurrentRoad - *frameTarget) * 1000.0);
        frameTarget.reset();
        elapsed += dt;
        if (!momentSeen && !options.screenshotPath.empty() && MomentCame()) {
            momentSeen = true;
            window.RequestScreenshot(options.screenshotPath, elapsed + options.momentDelay);
        }
        // A restart builds the level anew: its parts are found again.
        if (sceneChanges != partsFor) {
            parts = {};
            look = nullptr;
        }
        if (parts.gameController == nullptr && SceneLoader::ActiveBuildIndex() == kLevel) {
            partsFor = sceneChanges;
            parts = LevelSceneBuilder::Find(*SceneLoader::ActiveScene());
            if (Platform::Node* node = SceneLoader::ActiveScene()->FindNode("LevelLook"))
                look = node->GetComponent<Corvala::LevelLook>();
        }
        if (options.frameStats && look != nullptr && SceneLoader::ActiveBuildIndex() == kLevel)
            window.Stats().Record(WindowPlay::kRoadObjects, look->RoadObjects());
        if (options.maxSeconds > 0 && elapsed >= options.maxSeconds) window.Stop();
        if (ended && options.autoplay && elapsed - endedAt >= WindowPlay::AutoplayCountersSeconds)
            window.Stop();
        if (ended) return;
        // A halted level stays on screen until the level leaves it for the result screen; a death
        // leaves with its reason.
        if (SceneLoader::ActiveBuildIndex() == kLevel) return;
        if (!Corvala::UIGameplay::LastEndReason.empty())
            End("GameOver");
        else
            End(leftByBack || SceneLoader::ActiveBuildIndex() == kHome ? "Left" : "GameEnded");
    }

    void End(const char* state) {
        ended = true;
        endedAt = elapsed;
        result.endState = state;
        result.endReason = Corvala::UIGameplay::LastEndReason;
        result.Score = Corvala::MainGameController::Score;
        result.Star = Corvala::MainGameController::Star;
        result.CoinCollected = Corvala::MainGameController::CoinCollected;
        result.NoteConsumed = Corvala::MainGameController::NoteConsumed;
        result.SongNoteCount = Corvala::MainGameController::SongNoteCount;
        result.tallyLine = HeadlessPlay::TallyLine(Corvala::LevelTally::Count(
            Corvala::MainGameState::MainGamePlayState == Corvala::MainGameState::GameState::GameEnded));
        result.wrongShots = Corvala::LevelStats::wrongShots;
        result.maxCombo = Corvala::LevelStats::maxCombo;
        if (options.stopAtEnd) window.Stop();
    }

    void Key(Platform::KeyAction action, bool down) {
        if (!down) return;
        if (action == Platform::KeyAction::Back && !ended) {
            GameManager& game = GameManager::Instance();
            // Only the level's own back action leaves it, in debug mode; outside it the back button
            // pauses, and over a popup it closes the popup.
            const UIPopUpManager* popups = UIPopUpManager::Instance();
            const bool popupShowing = popups != nullptr && popups->NewestShowingPopUp() != nullptr;
            leftByBack = leftByBack || (game.ButtonBackActionCount() > 0 && QFGameConfig::Instance().IsDebugMode &&
                                        !popupShowing);
            game.ExcuteButtonBackAction();
        }
        const bool tap = action == Platform::KeyAction::Tap || action == Platform::KeyAction::Enter;
        if (tap && ended && options.nextSongOnEnter) {
            nextSong = true;
            window.Stop();
        }
    }

    // False when the window was closed or the screenshot was taken: nothing more to play.
    bool Play() {
        if (options.seed) Platform::Random::Seed(*options.seed);
        QFGameConfig& config = QFGameConfig::Instance();
        if (options.autoplay) {
            config.IsDebugMode = true;
            config.DebugConfig.IsAutoPlay = true;
        }
        Corvala::UIGameplay::LastEndReason.clear();
        SceneLoader::LoadScene(kLevel);
        GameWindow::Callbacks callbacks;
        callbacks.frameTime = [this](float dt) { return FrameTime(dt); };
        callbacks.beforeStep = [this](float dt) { BeforeStep(dt); };
        callbacks.afterStep = [this](float dt) {
            // No hand tutorial when nobody is there to lift the finger.
            if (options.autoplay) Corvala::TovikConfig::IsTutorialForTheFirstTime = false;
            AfterStep(dt);
        };
        callbacks.key = [this](Platform::KeyAction action, bool down) { Key(action, down); };
        const int changes = SceneLoader::AddSceneChangedHandler([this](Platform::Scene&) { ++sceneChanges; });
        const GameWindow::RunResult run = window.Run(callbacks);
        SceneLoader::RemoveSceneChangedHandler(changes);
        result.screenshotTaken = result.screenshotTaken || run.screenshotTaken;
        if (!run.error.empty()) result.message = run.error;
        if (!ended)
            End(MainGameState::MainGamePlayState == MainGameState::GameState::GameOver ? "GameOver"
                                                                                       : "Playing");
        return nextSong;
    }
};

}  // namespace

std::vector<std::int32_t> WindowPlay::PackagedSongs() {
    GameManager& game = GameManager::Instance();
    game.LoadListSongServers();
    std::vector<std::int32_t> ids;
    for (const SongDataModel& song : game.ListSong.GetAllSong())
        if (song.IsLocal) ids.push_back(song.ID);
    return ids;
}

WindowPlay::Result WindowPlay::Run(const Options& options) {
    Result result;
    GameWindow window;
    GameWindow::Options wo;
    wo.window.offscreen = options.offscreen;
    if (options.windowWidth > 0 && options.windowHeight > 0) {
        wo.sizeGiven = true;
        wo.window.width = options.windowWidth;
        wo.window.height = options.windowHeight;
    }
    // A picture of a moment is asked for when the moment comes.
    if (options.screenshotMoment == Options::Moment::Time) wo.screenshotPath = options.screenshotPath;
    wo.screenshotAt = options.screenshotAt;
    wo.stopAfterScreenshot = !options.screenshotPath.empty();
    wo.frameStats = options.frameStats;
    wo.fixedFrameTime = options.fixedFrameTime;
    wo.maxFrames = options.maxFrames;
    const auto opened = window.Open(wo);
    if (opened.status != Platform::Window::OpenStatus::Opened) {
        result.status =
            opened.status == Platform::Window::OpenStatus::NoDisplay ? Status::NoDisplay : Status::Failed;
        result.message = opened.message;
        return result;
    }
    window.clearColor = Corvala::LevelPalette::Sky;
    window.GetSceneRenderer().SetFog({true, Corvala::LevelPalette::Sky, 45, 120});
    window.Stats().Define(kSongOffset, {50, 99});
    window.Stats().Define(kRoadObjects, {50});
    SceneLoader::RegisterBuilder(kLevel, "MainGame", Corvala::GameScenes::BuildLevelWithLooks);
    // The counters stand in for the result screen.
    SceneLoader::RegisterBuilder(kResult, "GameResult", [](Platform::Scene&) {});
    // So does the end of a level left for home from the pause.
    SceneLoader::RegisterBuilder(kHome, "MenuHome", [](Platform::Scene&) {});

    const std::vector<std::int32_t> packaged = PackagedSongs();
    std::optional<std::int32_t> song = options.songId;
    bool more = true;
    while (more) {
        std::string name, error;
        const bool loaded = song ? LoadSongForWindow(*song, name, error) : LoadChart(options, error);
        if (!loaded) {
            result.status = Status::Failed;
            result.message = error;
            break;
        }
        Level level(options, window, result, name);
        result = {};
        result.status = Status::Played;
        result.songId = song;
        more = level.Play();
        if (!more || !song || packaged.empty()) break;
        // The next packaged song after this one, round the list.
        auto at = std::find(packaged.begin(), packaged.end(), *song);
        song = at == packaged.end() || at + 1 == packaged.end() ? packaged.front() : *(at + 1);
    }
    if (options.frameStats) result.statsLines = window.Stats().Lines();
    SoundManager::Instance().StopAllSound();
    SceneLoader::Shutdown();
    return result;
}

bool WindowPlay::ParseMoment(const std::string& text, Options& options) {
    if (text == "halt" || text == "fever" || text == "step") {
        options.screenshotMoment = text == "halt"    ? Options::Moment::Halt
                                   : text == "fever" ? Options::Moment::Fever
                                                     : Options::Moment::Step;
        return true;
    }
    try {
        std::size_t used = 0;
        const double seconds = std::stod(text, &used);
        if (used != text.size() || !(seconds >= 0) || !std::isfinite(seconds)) return false;
        options.screenshotMoment = Options::Moment::Time;
        options.screenshotAt = seconds;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int WindowPlay::Command(const Options& options) {
    const Result result = Run(options);
    if (result.status == Status::NoDisplay) {
        std::fprintf(stderr, "error: %s; use --headless\n", result.message.c_str());
        return 2;
    }
    if (result.status == Status::Failed) {
        std::fprintf(stderr, "error: %s\n", result.message.c_str());
        return 2;
    }
    std::printf("result: %s%s%s\nscore: %d\nstars: %d\ncoins picked up: %d\n%s\nglass boxes shot: %d\n"
                "best combo: %d\n",
                result.endState.c_str(), result.endReason.empty() ? "" : " ", result.endReason.c_str(),
                result.Score, result.Star, result.CoinCollected, result.tallyLine.c_str(), result.wrongShots,
                result.maxCombo);
    for (const std::string& line : result.statsLines) std::printf("%s\n", line.c_str());
    if (!options.screenshotPath.empty() && !result.screenshotTaken) {
        std::fprintf(stderr, "error: no screenshot written%s%s\n", result.message.empty() ? "" : ": ",
                     result.message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace Quillfen::App
