/*
 * Checks how numbers become digit sprites, from splitting a value into digits to the score and
 * combo displays in an open level. Both displays draw from the same sprite table, indexed by the
 * digit. The score display also counts its layouts, which lets a test tell a mere sprite change
 * from a new arrangement.
 */
#include <gtest/gtest.h>

#include "level/LevelHarness.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "scoring/MainItemEffect.h"
#include "scoring/NumberDigits.h"
#include "scoring/ScoreToSprite.h"
#include "scoring/SpriteToText.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;

// Zero still has one digit, and zeros inside or at the end of a number are kept: 90210 gives 9, 0,
// 2, 1, 0.
TEST(NumberDigitsTest, DigitsFromTheMostSignificant) {
    struct Case {
        long long value;
        std::vector<int> digits;
    };
    for (const Case& c :
         {Case{0, {0}}, Case{7, {7}}, Case{1000, {1, 0, 0, 0}}, Case{90210, {9, 0, 2, 1, 0}}}) {
        const NumberDigits d(c.value);
        std::vector<int> got;
        for (int i = 0; i < d.Count(); ++i) got.push_back(d[i]);
        EXPECT_EQ(got, c.digits) << c.value;
    }
}

namespace {
class ScoreDisplayTest : public LevelHarness {};

// Counts enabled images only, since a display can hold more digit images than the number needs.
int Shown(const std::vector<Quillfen::Platform::Image*>& images) {
    int n = 0;
    for (auto* image : images) n += image->IsEnabled() ? 1 : 0;
    return n;
}
}  // namespace

TEST_F(ScoreDisplayTest, TheScoreIsLaidOutAgainOnlyWhenItsDigitCountChanges) {
    Open(EvenNotes(4, 10.0f, 1.0f));
    auto* score =
        Quillfen::Platform::SceneLoader::ActiveScene()->FindNode("Score")->GetComponent<ScoreToSprite>();
    score->DisplayScore(0);
    EXPECT_EQ(Shown(score->Digits()), 1);
    EXPECT_EQ(score->Digits()[0]->spriteName, ScoreToSprite::DigitSprites[0]);
    EXPECT_EQ(score->LayoutCount(), 1);
    score->DisplayScore(1000);
    EXPECT_EQ(Shown(score->Digits()), 4);
    EXPECT_EQ(score->LayoutCount(), 2);
    score->DisplayScore(2345);
    // 1000 and 2345 both have four digits, so only the sprites change and the count stays at 2.
    EXPECT_EQ(score->LayoutCount(), 2);
    EXPECT_EQ(score->Digits()[3]->spriteName, ScoreToSprite::DigitSprites[5]);
    // Centred: the first and last of four digits sit symmetrically.
    EXPECT_FLOAT_EQ(score->Digits()[0]->GetNode().GetLocalPosition().x,
                    -score->Digits()[3]->GetNode().GetLocalPosition().x);
}

// For 12 two digits show, and the second one takes the sprite for 2.
TEST_F(ScoreDisplayTest, APerfectRedrawsTheComboCount) {
    Open(EvenNotes(4, 10.0f, 1.0f));
    auto* combo =
        Quillfen::Platform::SceneLoader::ActiveScene()->FindNode("ComboCount")->GetComponent<SpriteToText>();
    parts.mainItemEffect->ShowCountOfComboEffect(12);
    EXPECT_EQ(Shown(combo->Digits()), 2);
    EXPECT_EQ(combo->Digits()[1]->spriteName, ScoreToSprite::DigitSprites[2]);
}
