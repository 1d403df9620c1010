/*
 * Checks the gun's colour, its loop effect and its pulses in an opened level. The loop is driven
 * by hand: each frame is a Step followed by GunEffectLoop, and pulses are counted from the number
 * already made at level start.
 */
#include <gtest/gtest.h>

#include <set>

#include "level/LevelHarness.h"
#include "platform/engine/Random.h"
#include "scoring/GunBarrelController.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;

namespace {
class GunBarrelTest : public LevelHarness {};
}  // namespace

TEST_F(GunBarrelTest, ALevelStartsWithAnyOfTheThreeColours) {
    std::set<int> colours;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // The seed has to be set before Open, which draws the colour; fixed seeds make the twelve
        // draws repeatable.
        Quillfen::Platform::Random::Seed(seed);
        Open(EvenNotes(3, 10.0f, 1.0f));
        colours.insert(parts.gun->m_currentColor);
    }
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2}));
}

TEST_F(GunBarrelTest, HoldingALongBoxPulsesFifteenTimesASecond) {
    Open(EvenNotes(3, 10.0f, 1.0f));
    GunBarrelController* gun = parts.gun;
    const int atStart = gun->Pulses();
    gun->StartEffectGunShootLoop();
    Step();
    gun->GunEffectLoop();
    EXPECT_EQ(gun->Pulses(), atStart + 1) << "the first frame pulses";
    for (int frame = 2; frame <= 60; ++frame) {
        Step();
        gun->GunEffectLoop();
    }
    // Sixty frames are 1.0 s, just short of 15 x 0.0667 = 1.0005 s, so the sixteenth pulse waits
    // for frame 61.
    EXPECT_EQ(gun->Pulses(), atStart + 15);
    Step();
    gun->GunEffectLoop();
    EXPECT_EQ(gun->Pulses(), atStart + 16) << "once the clock passes 15 x 0.0667 s";
}

TEST_F(GunBarrelTest, AColourSwitchHidesTheRunningLoopEffect) {
    Open(EvenNotes(3, 10.0f, 1.0f));
    GunBarrelController* gun = parts.gun;
    gun->StartEffectGunShootLoop();
    ASSERT_TRUE(gun->IsShootLoopShown());
    // The remainder wraps colour 2 back to 0.
    gun->m_currentColor = (gun->m_currentColor + 1) % 3;
    gun->SwitchGuns();
    EXPECT_FALSE(gun->IsShootLoopShown());
    EXPECT_EQ(gun->BarrelPicture(), gun->m_currentColor);
}

TEST_F(GunBarrelTest, APulseEndsAtTheLevelStartScale) {
    Open(EvenNotes(3, 10.0f, 1.0f));
    auto* barrel = Quillfen::Platform::SceneLoader::ActiveScene()->FindNode("GunBarrel");
    // The scale the scene gives the barrel (the level-start pulse may still be running now).
    const Quillfen::Platform::Vector3 before{0.05f, 0.05f, 0.05f};
    parts.gun->OnBarrelHitBox();
    // Three frames in, the pulse is still under way.
    Step(3);
    EXPECT_NE(barrel->GetLocalScale(), before);
    Step(30);
    EXPECT_EQ(barrel->GetLocalScale(), before);
}
