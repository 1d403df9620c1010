/*
 * Checks what follows when the gun meets or misses a box: points, combo, fever, sound, lost hearts
 * and the way a level ends. Some tests call ComboExecute directly to check the scoring rule, while
 * others place a box on the road and let the frames bring it to the gun. Tap starts a level with
 * the gun firing, whereas StartPlay leaves its volume off so that boxes pass. Results are read
 * mostly from static state such as LevelStats and MainGameController, which can still be read
 * after the level scene has gone.
 */
#include "audio/SoundIngameController.h"
#include "audio/SoundIngameEmitter.h"
#include "audio/SoundManager.h"
#include "chart/GameLayerConfig.h"
#include "chart/TovikConfig.h"
#include "level/LevelHarness.h"
#include "level/LevelStats.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "level/PlayerTriger.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/SceneLoader.h"
#include "scoring/FerverTimeInUi.h"
#include "scoring/MainItemEffect.h"
#include "scoring/UIGameplay.h"
#include "scoring/UIPopUpContinue.h"
#include "ui/UIPopUpManager.h"
#include "themes/VfxLightRoadManager.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;
using Combo = ChangeThemeConfig::TypeOfCombo;
using State = MainGameState::GameState;

namespace {

class HitTest : public LevelHarness {
protected:
    // The first note comes at 30 seconds, so the chart's own boxes stay out of the way of the ones
    // a test places.
    void OpenQuiet() { Open({Note(1, 30.0f), Note(1, 40.0f)}); }
    // A box of the road on a layer, placed ahead of the gun at x.
    Box* PlaceBox(int layer, float x, float ahead = 3) {
        // The node comes from a pool and may have been used before, which is why the box is reset
        // before its note is filled in.
        Quillfen::Platform::Node* node =
            Quillfen::Platform::ObjectPool::Instance().Spawn(TovikConfig::BoxName, {});
        // As a child of the road the box is carried toward the gun. The position is set last, in
        // world space, so the road's current offset does not matter.
        node->SetParent(parts.road, false);
        node->SetLayer(layer);
        Box* box = node->GetComponent<Box>();
        box->ResetBoxParamerterToOrigin();
        box->NoteData.NoteID = 1;
        // An index beyond the two notes of the quiet chart, so switching off this note leaves the
        // chart's boxes alone.
        box->IndexNote = 99;
        // Has to follow SetLayer, so that the layer asked for is the one remembered as the origin.
        box->SetOriginLayer();
        node->SetPosition({x, parts.player->GetPosition().y, parts.player->GetPosition().z + ahead});
        return box;
    }
    // The tests take the level as left once the scene with build index 3 is active.
    bool Left() const { return Quillfen::Platform::SceneLoader::ActiveBuildIndex() == 3; }
};

struct ComboCase {
    float distance;
    bool perfect;
    int shownKind;  // -1: no show
};

class ComboRuleTest : public HitTest, public ::testing::WithParamInterface<ComboCase> {};

}  // namespace

TEST_P(ComboRuleTest, ThresholdsOfPerfectAndCool) {
    OpenQuiet();
    PlayerTriger* gun = parts.playerTriger;
    // A combo above zero makes both outcomes visible: a perfect hit raises it to 5, another one
    // resets it to 0.
    gun->m_comboCounting = 4;
    gun->ComboExecute(GetParam().distance);
    EXPECT_EQ(MainGameController::Score, GetParam().perfect ? 10 : 8);
    EXPECT_EQ(gun->m_comboCounting, GetParam().perfect ? 5 : 0);
    EXPECT_EQ(parts.ferverTimeInUi->m_percentFerverBar, GetParam().perfect ? 5 : 2);
    EXPECT_EQ(parts.mainItemEffect->LastComboShow(), GetParam().shownKind);
}

// The sign of the distance does not matter and both limits are inclusive: 0.8 is still perfect and
// 1.5 still cool. At 1.6 nothing is shown, yet the hit earns the same 8 points and 2 fever points
// as a cool one.
INSTANTIATE_TEST_SUITE_P(Distances, ComboRuleTest,
                         ::testing::Values(ComboCase{0.8f, true, static_cast<int>(Combo::Perfect)},
                                           ComboCase{-0.8f, true, static_cast<int>(Combo::Perfect)},
                                           ComboCase{0.81f, false, static_cast<int>(Combo::Cool)},
                                           ComboCase{1.5f, false, static_cast<int>(Combo::Cool)},
                                           ComboCase{-1.6f, false, -1}));

TEST_F(HitTest, FeverDoublesPointsAndAddsNoFeverPoints) {
    OpenQuiet();
    // Fever is switched on directly, without filling the bar.
    VfxLightRoadManager::ComboState = VfxLightRoadManager::FerVerTimeStatus::Enable;
    parts.playerTriger->ComboExecute(0);
    parts.playerTriger->ComboExecute(1.0f);
    // The perfect hit gives 10 * 2 and the one at distance 1.0 gives 8 * 2.
    EXPECT_EQ(MainGameController::Score, 20 + 16);
    EXPECT_EQ(parts.ferverTimeInUi->m_percentFerverBar, 0);
}

TEST_F(HitTest, TheHitThatFindsTheBarFullStartsFeverAndScoresNothing) {
    OpenQuiet();
    StartPlay();
    PlayerTriger* gun = parts.playerTriger;
    // Seventy perfect hits at 5 fever points each make the 350 of a full bar.
    for (int i = 0; i < 70; ++i) gun->ComboExecute(0);
    ASSERT_EQ(parts.ferverTimeInUi->m_percentFerverBar, 350);
    // The counted-up value trails the points and needs frames to catch up; the hit that starts
    // fever has to come after it has reached 350.
    ASSERT_TRUE(StepUntil([&] { return parts.ferverTimeInUi->CountUpFerverTime() >= 350; }, 60 * 30));
    const int score = MainGameController::Score;
    gun->ComboExecute(0);
    EXPECT_EQ(MainGameController::Score, score);
    // The hit that starts fever leaves the combo at 70 as well as the score.
    EXPECT_EQ(gun->m_comboCounting, 70);
    EXPECT_EQ(LevelStats::feverStarts, 1);
    EXPECT_EQ(VfxLightRoadManager::ComboState, VfxLightRoadManager::FerVerTimeStatus::Enable);
    EXPECT_FLOAT_EQ(parts.ferverTimeInUi->CountDouwnFerverTime(), 10);
    // Fever ends with the scenery's timer, after its ten seconds of play.
    Step(60 * 10 + 2);
    EXPECT_EQ(VfxLightRoadManager::ComboState, VfxLightRoadManager::FerVerTimeStatus::Disable);
}

TEST_F(HitTest, AnOrdinaryHitHidesTheBoxAndSwitchesOffItsNote) {
    OpenQuiet();
    Tap();
    Box* box = PlaceBox(GameLayerConfig::Layer_Main_Box, 0.3f);
    ASSERT_TRUE(StepUntil([&] { return MainGameController::NoteConsumed == 1; }, 60));
    EXPECT_FALSE(box->IsDisplayed());
    EXPECT_FALSE(box->IsColliderOn());
    EXPECT_EQ(box->GetNode().GetLayer(), GameLayerConfig::Layer_Main_Player);
    EXPECT_EQ(LevelStats::perfect, 1);
    // Gives the hit box another 60 frames to travel past the gun, where it must not be counted as
    // a miss.
    Step(60);
    EXPECT_EQ(LevelStats::misses, 0);
}

TEST_F(HitTest, AHitStartsItsGunSoundInTheMixer) {
    OpenQuiet();
    Quillfen::SoundManager& sound = Quillfen::SoundManager::Instance();
    ASSERT_NE(sound.IngameController(), nullptr) << "the level carries its sound-effect emitters";
    const std::string path = Quillfen::SoundManager::ParseSoundTypeToPath(Quillfen::SoundType::SOUND_GUN_1);
    const auto& emitters = sound.IngameController()->Emitters(path);
    ASSERT_FALSE(emitters.empty());
    // Silent emitters beforehand mean that one found playing later was started by the hit.
    for (const auto* emitter : emitters) ASSERT_FALSE(emitter->IsPlaying());
    Tap();
    // Read after Tap, so that channels started by the tap itself are not credited to the hit.
    const int before = sound.AudioEngine()->ActiveChannels();
    PlaceBox(GameLayerConfig::Layer_Main_Box, 0.3f);
    ASSERT_TRUE(StepUntil([&] { return MainGameController::NoteConsumed == 1; }, 60));
    int playing = 0;
    for (const auto* emitter : emitters) playing += emitter->IsPlaying();
    EXPECT_EQ(playing, 1);
    EXPECT_GT(sound.AudioEngine()->ActiveChannels(), before) << "a voice of the mixer plays it";
}

TEST_F(HitTest, APropShotHaltsTheLevelAndEndsItAfterTheGlassFade) {
    OpenQuiet();
    Tap();
    Box* prop = PlaceBox(GameLayerConfig::Layer_Prop, 0);
    ASSERT_TRUE(StepUntil([&] { return MainGameState::MainGamePlayState == State::GameOver; }, 60));
    EXPECT_FALSE(prop->IsDisplayed());
    EXPECT_EQ(LevelStats::wrongShots, 1);
    // The level waits for the glass to fade before it ends.
    const float fade = parts.mainItemEffect->TimeFadeOutGlass;
    // Stops about one frame short of the fade's end, where the offer must not be up yet. The cast
    // drops a fraction of a frame, and the wait of up to 3 frames below absorbs it.
    Step(static_cast<int>(fade / Frame) - 1);
    auto offerShows = [] {
        auto* popups = Quillfen::UIPopUpManager::Instance();
        // The cast gives null for any other popup, so just the continue offer counts.
        return popups != nullptr && dynamic_cast<UIPopUpContinue*>(popups->NewestShowingPopUp()) != nullptr;
    };
    EXPECT_FALSE(offerShows());
    // Then the continue offer; nobody takes it, and the level ends when it runs out.
    ASSERT_TRUE(StepUntil(offerShows, 3));
    EXPECT_FALSE(Left());
    ASSERT_TRUE(StepUntil([&] { return Left(); }, 60 * 6));
    EXPECT_EQ(UIGameplay::LastEndReason, "wrong_shot");
}

TEST_F(HitTest, TheRewoundRoadDoesNotDragAPassedPropThroughTheGun) {
    OpenQuiet();
    Tap();
    // A prop the gun has just passed beside, now straight behind it.
    PlaceBox(GameLayerConfig::Layer_Prop, 0, -1.5f);
    // One frame runs with the prop behind the gun, so the road's jump starts from that position.
    Step();
    auto& bus = Quillfen::EventDispatcher::Instance();
    bus.PostEvent(std::string_view("GamePause"));
    // Posted after the pause; this pair of events is what the test uses to rewind the road.
    bus.PostEvent(std::string_view("SetStateContinue"));
    Step(5);
    EXPECT_EQ(LevelStats::wrongShots, 0) << "the road jumped back; the prop did not travel through the gun";
    EXPECT_EQ(MainGameState::MainGamePlayState, State::GameOver);
}

TEST_F(HitTest, ThreeMissesEndTheLevelForLackOfLife) {
    Open({Note(1, 1.0f), Note(1, 2.0f), Note(1, 3.0f), Note(1, 4.0f), Note(1, 9.0f)});
    StartPlay();  // the gun's volume stays off: every box passes
    ASSERT_TRUE(StepUntil([&] { return Left(); }, 60 * 10));
    // Exactly three, although five notes were charted: the level stops counting once the hearts
    // are gone.
    EXPECT_EQ(LevelStats::misses, 3);
    EXPECT_EQ(MainGameState::MainGamePlayState, State::GameOver);
    EXPECT_EQ(UIGameplay::LastEndReason, "empty_life");
}

TEST_F(HitTest, AHeldNoteCostsAHeartOnlyWhenNeverFiredInto) {
    for (bool fire : {false, true}) {
        // The statistics are static, so the miss from the first pass would otherwise show up in
        // the second.
        LevelStats::Reset();
        Open({Note(1, 20.0f), Note(1, 40.0f)});
        if (fire) {
            Tap();
        } else {
            StartPlay();
        }
        Box* held = PlaceBox(GameLayerConfig::Layer_Main_Box, 0);
        held->NoteData.NoteID = 4;
        held->NoteData.StartTime = 0;
        held->NoteData.EndTime = 0.5f;
        // Comes after the times are set, because the stretch is worked out from them: 0.5 seconds
        // at 21 is 10.5 units.
        held->SetImage(21);
        // SetImage moves a held note to another layer, so the origin remembered by PlaceBox is out
        // of date and has to be taken again.
        held->SetOriginLayer();
        // The box starts 3 units ahead and is about 11 long, so at 21 units per second 120 frames
        // take it well past the gun.
        Step(60 * 2);
        EXPECT_EQ(LevelStats::misses, fire ? 0 : 1) << fire;
        EXPECT_EQ(MainGameController::NoteConsumed, fire ? 1 : 0) << fire;
    }
}
