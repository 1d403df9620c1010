#include <gtest/gtest.h>

#include <vector>

#include "audio/SoundManager.h"
#include "data/GameManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "support/LevelFixture.h"
#include "themes/ThemeDisplay.h"
#include "themes/ThemeEffects.h"

using namespace QuillfenTest;
using namespace Quillfen;
using namespace Quillfen::Corvala;

namespace {

// A display that notes what the theme told it.
class NotingDisplay : public ThemeDisplay {
public:
    std::vector<int> firstColours, changes, hits;
    int fevers = 0, stops = 0;
    void InitFirstColor(int index) override { firstColours.push_back(index); }
    void StartChangeColor(int index) override { changes.push_back(index); }
    void OnPlayerHitBox(int index) override { hits.push_back(index); }
    void ExcuteFerverTime(float) override { ++fevers; }
    void StopFerverTime() override { ++stops; }
};

class ThemeEffectsTest : public SceneFixture {
protected:
    ThemeEffects* Theme(int variants, float songLength) {
        SoundManager::Instance().SoundLength = songLength;
        Platform::Scene& scene = LoadTestScene(2, [](Platform::Scene&) {});
        Platform::Node* node = scene.CreateNode("Theme");
        auto* theme = node->AddComponent<ThemeEffects>();
        display = node->AddComponent<NotingDisplay>();
        theme->EffectLight.push_back(display);
        for (int i = 0; i < variants; ++i) theme->m_arraySpriteBlur.push_back("flash_" + std::to_string(i));
        return theme;
    }
    // Road times of a whole song pass at 1/60 s; the road times at which a step was taken.
    static std::vector<float> Pass(ThemeEffects& theme, float from, float to, float length) {
        std::vector<float> at;
        for (float t = from; t < to; t += 1.0f / 60)
            if (theme.ColourStep(t, length)) at.push_back(t);
        return at;
    }
    NotingDisplay* display = nullptr;
};

}  // namespace

TEST_F(ThemeEffectsTest, StepsAreSpreadEvenlyOverTheSongAndAgainAfterAnEndlessPass) {
    GameManager::Instance().RemoteConfigData().ThemeCountChangeColor = 5;
    ThemeEffects* theme = Theme(3, 60);
    theme->InitTheme();
    EXPECT_FLOAT_EQ(theme->m_stepOfThemeEffect, 10);
    const int start = theme->m_valueCurrentTheme;
    const std::vector<float> first = Pass(*theme, 0, 62, 60);
    ASSERT_EQ(first.size(), 5u) << "six segments of equal road time, the last step at 5/6";
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(first[i], 10.0f * static_cast<float>(i + 1), 1.0f / 60);
    EXPECT_EQ(theme->m_valueCurrentTheme, start + 5);
    // Every display moved to the variant of the counter each time.
    ASSERT_EQ(display->changes.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(display->changes[static_cast<std::size_t>(i)], (start + i + 1) % 3);

    // The next endless pass starts below 0 again; the song reset sets the step count back, the
    // counter keeps growing.
    theme->ResetThemeIndex();
    const std::vector<float> second = Pass(*theme, -1, 62, 60);
    EXPECT_EQ(second.size(), 5u);
    EXPECT_EQ(theme->m_valueCurrentTheme, start + 10);
    EXPECT_EQ(theme->ColourSteps(), 10);
}

TEST_F(ThemeEffectsTest, AtMostOneStepAFrameAndNoneWithoutSteps) {
    GameManager::Instance().RemoteConfigData().ThemeCountChangeColor = 5;
    ThemeEffects* theme = Theme(3, 60);
    theme->InitTheme();
    // A frame that lands late in the song takes one step, not all it missed.
    EXPECT_TRUE(theme->ColourStep(45, 60));
    EXPECT_EQ(theme->m_indexStep, 1);
    // The only step of a count of 0 would fall at the very end, where the road is past the song.
    GameManager::Instance().RemoteConfigData().ThemeCountChangeColor = 0;
    ThemeEffects* none = Theme(3, 60);
    none->InitTheme();
    EXPECT_FLOAT_EQ(none->m_stepOfThemeEffect, 60);
    EXPECT_TRUE(Pass(*none, 0, 70, 60).empty());
}

TEST_F(ThemeEffectsTest, TheVariantIsTheCounterModuloTheVariants) {
    ThemeEffects* theme = Theme(2, 60);
    theme->InitTheme();
    ASSERT_EQ(display->firstColours.size(), 1u);
    EXPECT_EQ(display->firstColours[0], theme->m_valueCurrentTheme % 2);
    // A start counter of 2 with two variants begins in variant 0.
    EXPECT_EQ(theme->ParseIndexThemeToCountOfList(2), 0);
    EXPECT_EQ(theme->ParseIndexThemeToCountOfList(1), 1);
    EXPECT_EQ(theme->ParseIndexThemeToCountOfList(7), 1);
}

TEST_F(ThemeEffectsTest, TheHitFlashRisesAndFallsInItsTime) {
    ThemeEffects* theme = Theme(3, 60);
    theme->PackagePath = "Theme/Test";
    Platform::Node* flash = theme->GetNode().GetScene()->CreateNode("Flash");
    theme->m_imageBlur = flash->AddComponent<Platform::Image>();
    theme->InitTheme();
    theme->m_valueCurrentTheme = 4;
    theme->SetBlurBorder();
    EXPECT_EQ(theme->m_imageBlur->spriteName, "Theme/Test/flash_1");
    EXPECT_FLOAT_EQ(theme->m_imageBlur->color.a, 0);
    const float frame = 1.0f / 60;
    float peak = 0;
    float peakAt = 0;
    for (int i = 1; i <= 18; ++i) {
        Platform::Runtime::Step(frame);
        if (theme->m_imageBlur->color.a > peak) {
            peak = theme->m_imageBlur->color.a;
            peakAt = static_cast<float>(i) * frame;
        }
    }
    EXPECT_NEAR(peak, 1, 0.02f);
    EXPECT_NEAR(peakAt, theme->m_timeBlur, frame);
    EXPECT_FLOAT_EQ(theme->m_imageBlur->color.a, 0) << "down again after twice the rise";
    EXPECT_FLOAT_EQ(theme->m_colorBorder.a, 0);
    ASSERT_EQ(display->hits.size(), 1u);
    EXPECT_EQ(display->hits[0], theme->m_indexChangeTheme);
}

TEST_F(ThemeEffectsTest, FeverStartsEveryDisplayInOrderAndStopsThem) {
    ThemeEffects* theme = Theme(3, 60);
    theme->StartLightEffect();
    theme->StopLightEffect();
    EXPECT_EQ(display->fevers, 1);
    EXPECT_EQ(display->stops, 1);
}
