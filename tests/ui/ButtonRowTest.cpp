// A row of buttons keeps the shown ones side by side in its middle, whichever are hidden.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "scenes/ButtonRow.h"

using namespace Quillfen::Platform;
using Quillfen::Corvala::ButtonRow;
using Place = UiFactory::Place;

namespace {

struct Case {
    const char* what;
    std::vector<bool> shown;  // of buttons 300, 310 and 300 wide, as the result screen's
    float rowWidth;
    std::vector<float> lefts;  // the shown buttons' left edges, from the row's centre
};

TEST(ButtonRowTest, ShownButtonsSitSideBySideInTheMiddle) {
    const Case cases[] = {
        // 910 of buttons in 940: the gaps shrink to 15 to fit.
        {"all three in a narrow row", {true, true, true}, 940, {-470, -155, 170}},
        {"all three in a wide row", {true, true, true}, 2000, {-495, -155, 195}},
        // The next song hidden: the other two as a pair, not one at the edge.
        {"the third hidden", {true, true, false}, 940, {-325, 15}},
        {"one alone", {false, true, false}, 940, {-155}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(2200, 1000);
        Scene& scene = *SceneLoader::ActiveScene();
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        Node* row = UiFactory::CreateBox(scene, "Buttons", canvas, Place::Centre({0, 0}, {c.rowWidth, 150}));
        auto* layout = row->AddComponent<ButtonRow>();
        const float widths[] = {300, 310, 300};
        // Placed as the builder places them: left, middle and right of the row.
        const Place places[] = {{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {300, 140}},
                                Place::Centre({0, 0}, {310, 140}),
                                {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {300, 140}}};
        std::vector<RectTransform*> buttons;
        for (int i = 0; i < 3; ++i) {
            Node* b = UiFactory::CreateBox(scene, "Button", row, places[i]);
            b->SetActive(c.shown[static_cast<std::size_t>(i)]);
            buttons.push_back(b->GetComponent<RectTransform>());
        }
        layout->Arrange();
        const float centre = (row->GetComponent<RectTransform>()->GetWorldMin().x +
                              row->GetComponent<RectTransform>()->GetWorldMax().x) / 2;
        std::vector<float> lefts;
        for (int i = 0; i < 3; ++i) {
            if (!c.shown[static_cast<std::size_t>(i)]) continue;
            RectTransform* rect = buttons[static_cast<std::size_t>(i)];
            lefts.push_back(rect->GetWorldMin().x - centre);
            EXPECT_FLOAT_EQ(rect->GetWorldMax().x - rect->GetWorldMin().x, widths[i]) << c.what;
        }
        ASSERT_EQ(lefts.size(), c.lefts.size()) << c.what;
        for (std::size_t i = 0; i < lefts.size(); ++i) EXPECT_NEAR(lefts[i], c.lefts[i], 0.01) << c.what << " #" << i;
        SceneLoader::Shutdown();
    }
}

}  // namespace
