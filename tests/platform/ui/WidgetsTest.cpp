/*
 * Each widget rule is checked by direct calls on nodes in the active scene, with no frames stepped
 * and no input fed. The images and groups are asked for the value they arrive at, and the button
 * is clicked through `Click`, whose result and recorded handler calls must agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using namespace Quillfen::Platform;

namespace {

Node* NewNode(Node* parent = nullptr) {
    return SceneLoader::ActiveScene()->CreateNode("ui", parent);
}

TEST(ImageTest, TheFillAmountStaysBetween0And1) {
    auto* image = NewNode()->AddComponent<Image>();
    for (auto [in, out] : {std::pair{0.4f, 0.4f}, {-1.0f, 0.0f}, {3.0f, 1.0f}}) {
        image->SetFillAmount(in);
        EXPECT_EQ(image->GetFillAmount(), out);
    }
    // NaN compares false with both bounds, so an ordinary range check would let it through; the
    // image must end up full instead.
    image->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image->GetFillAmount(), 1);
}

TEST(CanvasGroupTest, AlphasMultiplyUpToAGroupThatIgnoresItsParents) {
    Node* popup = NewNode();
    Node* panel = NewNode(popup);
    Node* label = NewNode(panel);
    popup->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* inner = panel->AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    // The label has no group of its own and takes both above it: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(*label), 0.25f);
    inner->ignoreParentGroups = true;
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(*label), 0.5f);
    inner->SetEnabled(false);
    // The number stays the same but its source may not. The check rules out 0.25, a disabled group
    // still counting its alpha, and 1, one still cutting off the popup.
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(*label), 0.5f);
}

TEST(ButtonTest, ClicksRunTheHandlersInOrderOnlyWhileInteractable) {
    Node* popup = NewNode();
    auto* group = popup->AddComponent<CanvasGroup>();
    auto* button = NewNode(popup)->AddComponent<Button>();
    std::vector<int> calls;
    button->AddListener([&] { calls.push_back(1); });
    int second = button->AddListener([&] {
        // The first handler's id is 1. The second click asks again to remove an id that is already
        // gone, which must do no harm.
        calls.push_back(2);
        button->RemoveListener(1);  // takes effect from the next click
    });
    // An empty handler is not added, and the id 0 says so.
    EXPECT_EQ(button->AddListener(nullptr), 0);
    EXPECT_TRUE(button->Click());
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));

    button->RemoveListener(second);
    button->AddListener([&] { calls.push_back(3); });
    calls.clear();
    // Three conditions are each broken alone with the others met: the parent's group, the button's
    // own flag, and the parent being active. Only the last click may add a 3.
    group->interactable = false;
    EXPECT_FALSE(button->Click());
    group->interactable = true;
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    popup->SetActive(false);
    EXPECT_FALSE(button->Click());
    popup->SetActive(true);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

}  // namespace
