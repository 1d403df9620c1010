#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/GameManager.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "scenes/ThemeSceneBuilder.h"
#include "themes/ThemeEffects.h"
#include "ThemedLevel.h"

using namespace QuillfenTest;
using namespace Quillfen;
using namespace Quillfen::Corvala;

namespace {

// What a drawn piece of scenery shows in one frame.
struct Look {
    bool shown = false;
    Platform::Color color;
};

bool Same(const Look& a, const Look& b, float tolerance) {
    if (a.shown != b.shown) return false;
    if (!a.shown) return true;
    return std::fabs(a.color.r - b.color.r) <= tolerance && std::fabs(a.color.g - b.color.g) <= tolerance &&
           std::fabs(a.color.b - b.color.b) <= tolerance && std::fabs(a.color.a - b.color.a) <= tolerance;
}

void Collect(Platform::Node& node, std::map<const void*, Look>& looks, std::map<const void*, std::string>& names) {
    const bool active = node.ActiveInHierarchy();
    auto note = [&](const void* key, bool enabled, Platform::Color color) {
        looks[key] = {active && enabled, color};
        names[key] = node.GetName();
    };
    if (auto* sprite = node.GetComponent<Platform::SpriteRenderer>()) note(sprite, sprite->IsEnabled(), sprite->color);
    if (auto* mesh = node.GetComponent<Platform::MeshRenderer>()) note(mesh, mesh->IsEnabled(), mesh->color);
    if (auto* image = node.GetComponent<Platform::Image>()) note(image, image->IsEnabled(), image->color);
    for (Platform::Node* child : node.GetChildren()) Collect(*child, looks, names);
}

class SteadyFramesTest : public ThemedLevel, public ::testing::WithParamInterface<std::string> {};

}  // namespace

// Frame to frame, scenery only moves and fades: nothing shows for a single frame and goes back
// (or hides for one and comes back), through plain play, colour steps and a fever.
TEST_P(SteadyFramesTest, NoSceneryBlinksFromOneFrameToTheNext) {
    GameManager::Instance().RemoteConfigData().ThemeCountChangeColor = 4;
    // Notes reach the gun only after the run: nothing is missed, the road and scenery move on.
    OpenThemed(EvenNotes(2, 13.0f, 0.5f), GetParam(), 14.0f);
    ASSERT_NE(theme, nullptr);
    StartPlay();
    std::vector<std::map<const void*, Look>> frames;
    std::map<const void*, std::string> names;
    const Platform::Scene* level = Platform::SceneLoader::ActiveScene();
    for (int frame = 0; frame < 60 * 12; ++frame) {
        if (frame == 60 * 5) theme->StartLightEffect();
        if (frame == 60 * 9) theme->StopLightEffect();
        Step();
        ASSERT_EQ(Platform::SceneLoader::ActiveScene(), level) << "the level is still on at frame " << frame;
        frames.emplace_back();
        Collect(theme->GetNode(), frames.back(), names);
    }
    EXPECT_GE(theme->ColourSteps(), 2) << "the run crosses colour steps";
    int blinks = 0;
    for (std::size_t k = 1; k + 1 < frames.size(); ++k) {
        for (const auto& [key, now] : frames[k]) {
            const auto before = frames[k - 1].find(key), after = frames[k + 1].find(key);
            if (before == frames[k - 1].end() || after == frames[k + 1].end()) continue;
            // A blink: a plain change for one frame, then back to what it was.
            if (!Same(before->second, now, 0.08f) && Same(before->second, after->second, 0.02f)) {
                if (++blinks <= 5) ADD_FAILURE() << names[key] << " blinks at frame " << k;
            }
        }
    }
    EXPECT_EQ(blinks, 0);
}

INSTANTIATE_TEST_SUITE_P(Packages, SteadyFramesTest, ::testing::ValuesIn(ThemeSceneBuilder::ThemesName()));
