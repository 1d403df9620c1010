/*
 * Checks which sound effects are heard, and when, through three routes of the sound manager: menu
 * sounds, event instances addressed by path, and gun sounds played by a level's pool of emitters.
 * Most tests count the engine's active channels before and after a call, since a change in that
 * number shows whether something started or stopped. Pool tests also use the emitter index that
 * Play returns, with -1 for no sound. Gun sounds need OpenLevel first, and the pool lasts as long
 * as the level scene.
 */
#include <gtest/gtest.h>

#include "AudioTestSongs.h"
#include "audio/SoundIngameController.h"
#include "audio/SoundIngameEmitter.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/storage/PreferenceStore.h"

using namespace Quillfen;
using Platform::PreferenceStore;

namespace {

constexpr const char* SHORT1 = "event:/SFX/Short1";
constexpr const char* MACHINE = "event:/SFX/GunMachine";
constexpr const char* FIREWORK = "event:/SFX/SoundFireWork";

class SoundEffectsTest : public QuillfenTest::SoundFixture {
protected:
    // Counts whatever is sounding, so tests compare it with a value taken just before and not with
    // a fixed number.
    int Channels() { return Sound().AudioEngine()->ActiveChannels(); }

    // A level scene with the emitter pool, handed to the sound manager as the level does.
    SoundIngameController* OpenLevel(std::vector<SoundIngameData> list) {
        SoundIngameController* pool = nullptr;
        // The callback fills a local variable by reference, so it has to run before LoadTestScene
        // returns. The scene owns the component, and the returned pointer is good only while that
        // scene is open.
        LoadTestScene(static_cast<int>(SceneID::MainGame), [&](Platform::Scene& scene) {
            pool = scene.CreateNode("SoundIngame")->AddComponent<SoundIngameController>(std::move(list));
        });
        Sound().SetupMainGameSound(pool);
        return pool;
    }
    void StartSong() {
        QuillfenTest::WriteDataFile("Music/fx.ogg", QuillfenTest::SongOgg(4.0));
        QuillfenTest::WriteDataFile("Music/fx.json", QuillfenTest::ChartJson());
        Sound().LoadSong(Song(1, "fx", false));
        Sound().PlaySong(0.0f);
    }
};

}  // namespace

TEST(SoundTypePathTest, EveryTypePlaysItsPathAndOutOfRangePlaysTheFirst) {
    // Types 1 to 8 have a path of their own. 0, -1 and 9 lie outside that range and fall back to
    // the first path.
    const std::pair<int, const char*> cases[] = {
        {-1, "event:/SFX/Short1"},       {0, "event:/SFX/Short1"},    {1, "event:/SFX/Short1"},
        {2, "event:/SFX/Short2"},        {3, "event:/SFX/GunCannon"}, {4, "event:/SFX/GunMachine"},
        {5, "event:/SFX/ChangeGun"},     {6, "event:/SFX/GunReload"}, {7, "event:/SFX/GunHitCoin"},
        {8, "event:/SFX/SoundFireWork"}, {9, "event:/SFX/Short1"},
    };
    for (const auto& [type, path] : cases)
        EXPECT_EQ(SoundManager::ParseSoundTypeToPath(static_cast<SoundType>(type)), path) << type;
}

TEST_F(SoundEffectsTest, SoundSettingGatesOnlyMenuEffects) {
    StartSong();
    OpenLevel({{SHORT1, 1, false}});
    // The call flips the setting and returns the new state, so false means that sound is now off.
    EXPECT_FALSE(Sound().ChangeSoundSetting());
    // The default of -1 tells a setting that was never stored from a stored 0.
    EXPECT_EQ(PreferenceStore::GetInt(QFPlayerPrefsDefine::SOUND_STATUS, -1), 0);
    const int base = Channels();
    Sound().PlayButtonSound();
    Sound().PlaySound(SoundManager::COIN);
    Sound().PlaySound(SoundManager::STAR_TAKE, false);
    Sound().PlaySoundInstance(FIREWORK, false);
    EXPECT_EQ(Channels(), base) << "menu sounds are silent";
    Sound().PlaySound(SoundManager::MISS_SHOT, true);
    EXPECT_EQ(Channels(), base + 1) << "a forced sound is heard";
    Sound().PlaySoundInstance(FIREWORK, true);
    EXPECT_EQ(Channels(), base + 2);
    EXPECT_EQ(Sound().Play(SoundType::SOUND_GUN_1), 0) << "gun sounds play";
    EXPECT_TRUE(Sound().IngameController()->Emitters(SHORT1)[0]->IsPlaying());
    EXPECT_EQ(Channels(), base + 3);
    Run(0.5);
    EXPECT_NEAR(Sound().GetCurrentSongTime(), 0.5f, 0.002f) << "the music plays";

    EXPECT_TRUE(Sound().ChangeSoundSetting());
    EXPECT_EQ(PreferenceStore::GetInt(QFPlayerPrefsDefine::SOUND_STATUS, -1), 1);
    // Counted afresh, because effects started before the half-second run may have ended by now.
    const int on = Channels();
    Sound().PlayButtonSound();
    EXPECT_EQ(Channels(), on + 1);
}

// The setting is read from the preference store when the manager starts.
class SoundSettingAtStartTest : public QuillfenTest::SoundFixture, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // Has to happen before the base SetUp, which starts the manager that reads the value. A
        // parameter of -1 leaves the preference unset.
        if (GetParam() >= 0) PreferenceStore::SetInt(QFPlayerPrefsDefine::SOUND_STATUS, GetParam());
        SoundFixture::SetUp();
    }
};

TEST_P(SoundSettingAtStartTest, IsOnUnlessStoredAsZero) {
    // Only a stored 0 turns sound off; an unset preference (-1) and a stored 1 both give on.
    EXPECT_EQ(Sound().IsSoundOn(), GetParam() != 0);
}

INSTANTIATE_TEST_SUITE_P(Stored, SoundSettingAtStartTest, testing::Values(-1, 0, 1));

TEST_F(SoundEffectsTest, FullPoolWithoutGrowthReturnsMinusOne) {
    // An entry gives a path, the number of emitters made up front and whether more may be added.
    // Two for SHORT1 and one for MACHINE make the three child nodes.
    SoundIngameController* pool = OpenLevel({{SHORT1, 2, false}, {MACHINE, 1, true}, {"", 3, true}});
    EXPECT_EQ(pool->GetNode().GetChildren().size(), 3u) << "an entry without a path gets no emitters";
    for (Platform::Node* child : pool->GetNode().GetChildren()) EXPECT_EQ(child->GetName(), "Sfx");

    EXPECT_EQ(Sound().Play(SoundType::SOUND_GUN_1), 0);
    EXPECT_EQ(Sound().Play(SoundType::NONE), 1) << "type 0 plays the first path";
    const int busy = Channels();
    // Both SHORT1 emitters are busy with index 0 and 1, and this entry may not grow.
    EXPECT_EQ(Sound().Play(SoundType::SOUND_GUN_1), -1);
    EXPECT_EQ(Channels(), busy) << "nothing more is heard";
    EXPECT_EQ(Sound().Play(SoundType::SOUND_GUN_Cannon), -1) << "no list for the path";
    Run(1.0);  // the short shots have played out
    // An emitter that has finished is free again, so the search starts over at index 0.
    EXPECT_EQ(Sound().Play(SoundType::SOUND_GUN_1), 0);

    EXPECT_EQ(Sound().Play(SoundType::SOUND_GUN_Machine), 0);
    EXPECT_EQ(Sound().Play(SoundType::SOUND_GUN_Machine), 1) << "a path that may grow gets another emitter";
    EXPECT_EQ(pool->Emitters(MACHINE).size(), 2u);
    // Growing adds one node to the three that were made up front.
    EXPECT_EQ(pool->GetNode().GetChildren().size(), 4u);
}

TEST_F(SoundEffectsTest, StopAllSoundPausesTheSongAndStopsOnlyTheMachineGun) {
    StartSong();
    SoundIngameController* pool = OpenLevel({{SHORT1, 1, false}, {MACHINE, 2, false}});
    Sound().Play(SoundType::SOUND_GUN_Machine);
    Sound().Play(SoundType::SOUND_GUN_Machine);
    Sound().Play(SoundType::SOUND_GUN_1);
    // Long enough for the sounds to be under way, yet shorter than the short shot, which must
    // still be playing after StopAllSound.
    Run(0.1);
    Sound().StopAllSound();
    EXPECT_FALSE(Player().IsPlaying);
    for (SoundIngameEmitter* emitter : pool->Emitters(MACHINE)) EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_TRUE(pool->Emitters(SHORT1)[0]->IsPlaying());
    EXPECT_FALSE(Sound().Stop(SoundType::SOUND_GUN_Cannon, 0, true)) << "no list for the path";
    EXPECT_TRUE(Sound().Stop(SoundType::SOUND_GUN_1, 0, true));
    EXPECT_FALSE(pool->Emitters(SHORT1)[0]->IsPlaying());
}

TEST_F(SoundEffectsTest, ClosingTheLevelDropsItsPool) {
    OpenLevel({{SHORT1, 1, true}});
    ASSERT_EQ(Sound().Play(SoundType::SOUND_GUN_1), 0);
    Platform::SceneLoader::LoadScene(static_cast<int>(SceneID::GameResult));
    // Gives the scene change a frame to take effect before the pool is looked for.
    Frames(1);
    EXPECT_EQ(Sound().IngameController(), nullptr);
    // Without a pool the calls report failure through their return values, so late shots after a
    // level are harmless.
    EXPECT_EQ(Sound().Play(SoundType::SOUND_GUN_1), -1);
    EXPECT_FALSE(Sound().Stop(SoundType::SOUND_GUN_1, 0, true));
}

TEST_F(SoundEffectsTest, EventInstanceRestartsAndStops) {
    Sound().PlaySoundInstance(FIREWORK);
    const int playing = Channels();
    Run(0.5);
    Sound().PlaySoundInstance(FIREWORK);
    EXPECT_EQ(Channels(), playing) << "started again, not a second copy";
    // Without a restart the sound would have ended at 1.6 s, and this point is 0.5 + 1.3 = 1.8 s
    // after the first start.
    Run(1.3);  // 1.6 s long: still playing only because it restarted
    EXPECT_EQ(Channels(), playing);
    Sound().StopSound(FIREWORK);
    Frames(1);
    EXPECT_EQ(Channels(), playing - 1);
    Sound().StopSound(FIREWORK);  // nothing left to stop
    Sound().PlaySoundInstance(FIREWORK);
    EXPECT_EQ(Channels(), playing);
    // An unknown path starts nothing, even when the sound is forced.
    Sound().PlaySoundInstance("event:/SFX/NoSuchEvent", true);
    EXPECT_EQ(Channels(), playing);
}
