/*
 * Wires a tab button by hand, gives it a label and then a selected look, and clicks it once to see
 * that its action runs.
 */
#include <gtest/gtest.h>

#include "PopUpTestScreen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIButtonDisplay.h"

using namespace Quillfen;
using namespace Quillfen::Platform;

namespace {

TEST(UIButtonDisplayTest, ATabButtonChangesItsLookAndCallsItsActions) {
    PopUpTest::Screen screen;
    Node* node = SceneLoader::ActiveScene()->CreateNode("TabButton");
    Button* button = PopUpTest::Screen::AddCloseButton(*node);
    auto* tab = node->AddComponent<UIButtonDisplay>();
    tab->m_button = button;
    tab->m_txtContent = button->GetNode().AddComponent<Text>();
    int pressed = 0;
    tab->AddActionButton([&] { ++pressed; });
    // An empty action is accepted: the click below still succeeds and counts one press.
    tab->AddActionButton(nullptr);
    tab->Setup("Hot");
    tab->Setup("TabSelected", Color{1, 0.8f, 0, 1});
    // The second Setup names a sprite and a colour, so the label from the first must survive.
    EXPECT_EQ(tab->m_txtContent->text, "Hot");
    EXPECT_EQ(button->GetNode().GetComponent<Image>()->spriteName, "TabSelected");
    EXPECT_EQ(tab->m_txtContent->color.g, 0.8f);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(pressed, 1);
    SceneLoader::Shutdown();
}

}  // namespace
