// The recycling list: a fixed handful of cell nodes whatever the list's length, each showing the
// row it is placed at, scrolled by drags (with a glide and springy ends), the wheel and the keys.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/Input.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/IRecyclingListDataSource.h"
#include "platform/ui/RecyclingListCell.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

using namespace Quillfen::Platform;
using Place = UiFactory::Place;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The cell keeps its own note of the row it was given, so the tests can compare what the data
// source filled in with the index the list holds for it.
struct Row : RecyclingListCell {
    int shown = -1;  // the row the data source last gave this cell
    int submits = 0;
    void Submit() override { ++submits; }
};

// Tests change `count` and then call `ReloadData` for the list to take up the new length.
struct Rows : IRecyclingListDataSource {
    int count = 5000;
    float size = 100;
    int made = 0;
    int GetNumberOfCells(RecyclingListView&) override { return count; }
    float GetCellViewSize(RecyclingListView&, int) override { return size; }
    RecyclingListCell* GetCellView(RecyclingListView& list, int index) override {
        // The lambda builds a node only when the list has none to reuse, so `made` counts nodes
        // built and not rows shown. The cast holds because this is the only builder used under the
        // name "Row", and it always adds a Row.
        auto* row = static_cast<Row*>(list.GetCellView("Row", [this](Node& content) {
            ++made;
            Node* node = UiFactory::CreateBox(*content.GetScene(), "Row", &content, Place::TopBand(0, 100));
            return node->AddComponent<Row>();
        }));
        // This is set for new and reused cells alike; without it a reused cell would go on showing
        // its former row.
        row->shown = index;
        return row;
    }
};

// A 1000 x 1000 screen and canvas, a list window 400 units tall in the middle: four rows of 100
// in sight.
class RecyclingListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1000, 1000);
        Scene& scene = *SceneLoader::ActiveScene();
        scene.CreateNode("EventSystem")->AddComponent<EventSystem>();
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        Node* window = UiFactory::CreateBox(scene, "List", canvas, Place::Centre({0, 0}, {600, 400}));
        list = window->AddComponent<RecyclingListView>();
        // The content is made with no height of its own, since the length of the list follows from
        // the row count and row size.
        list->content = UiFactory::CreateRect(scene, "Content", window, Place::TopBand(0, 0));
        list->SetDataSource(&rows);
        list->scrollerScrolled = [this](RecyclingListView&, float position) {
            // The position given here is normalised, 0 at the top and 1 at the end, unlike
            // `GetScrollPosition`, which is in canvas units.
            ++notices;
            lastNotice = position;
        };
        list->ReloadData(0);
        Step(1);
    }
    // The list works with `rows` and with a callback that holds this fixture, so the scene goes
    // first, while both still exist.
    void TearDown() override { SceneLoader::Shutdown(); }
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) Runtime::Step(kFrame);
    }
    // Every shown cell sits at the top offset of the row it shows.
    void ExpectCellsMatchRows() const {
        for (const auto& [index, cell] : list->ActiveCells()) {
            const auto* row = static_cast<const Row*>(cell);
            EXPECT_EQ(row->shown, index);
            EXPECT_EQ(cell->DataIndex(), index);
            // The y axis points up and rows hang from the content's top, so a row starting 300
            // units down sits at y = -300.
            EXPECT_FLOAT_EQ(cell->GetNode().GetComponent<RectTransform>()->GetAnchoredPosition().y,
                            -list->CellStart(index));
        }
    }
    // Moves the finger by `step` units a frame, so `step` also sets the speed of the flick. Its
    // sign must match the direction from `fromY` to `toY`, or the loop sends no moves, and it must
    // not be 0. `Drag(400, 600, 20)` sends ten moves; the finger goes up and the list scrolls down
    // towards later rows.
    void Drag(float fromY, float toY, float step) {
        InputFeeder::TouchBegan(1, {500, fromY});
        Step(1);
        for (float y = fromY; (step > 0 ? y < toY : y > toY);) {
            y += step;
            InputFeeder::TouchMoved(1, {500, y});
            Step(1);
        }
        InputFeeder::TouchEnded(1, {500, toY});
        Step(1);
    }
    // Key down and key up fall in separate frames, so each call is one full key press.
    static void Press(KeyCode key) {
        InputFeeder::KeyDown(key);
        Step(1);
        InputFeeder::KeyUp(key);
        Step(1);
    }

    Rows rows;
    RecyclingListView* list = nullptr;
    int notices = 0;
    float lastNotice = -1;
};

}  // namespace

TEST_F(RecyclingListViewTest, OnlyTheRowsInSightAndOneEachSideAreNodes) {
    EXPECT_FLOAT_EQ(list->ContentHeight(), 5000 * 100.0f);
    // Rows 0 to 3 in sight, row 4 below; nothing above row 0.
    EXPECT_EQ(list->ActiveCells().size(), 5u);
    ExpectCellsMatchRows();
    // At most five rows are in sight (four whole ones or two halves and three whole), plus one
    // each side.
    for (float at = 0; at <= list->ScrollSize(); at += 37.5f) {
        // Steps of 37.5 against rows of 100 stop at eight different places within a row before the
        // pattern repeats, so whole and partly hidden rows both occur. No frame is stepped, so the
        // cells must be right as soon as the position is set.
        list->SetScrollPosition(at);
        ASSERT_LE(list->CellNodeCount(), 7u) << "at " << at;
    }
    EXPECT_EQ(rows.made, 7) << "cells are reused, not made anew";
    ExpectCellsMatchRows();
    // The last stop is 499575, 25 units short of the end, where row 4999 is already in sight.
    EXPECT_EQ(list->ActiveCells().rbegin()->first, 4999);
    std::size_t content = list->content->GetNode().GetChildren().size();
    EXPECT_EQ(content, list->CellNodeCount()) << "no stray nodes under the content";
}

TEST_F(RecyclingListViewTest, ARowHalfInSightHasItsCell) {
    // The window covers 150 to 550. Row 0 and row 6 are the spare ones on each side.
    list->SetScrollPosition(150);  // rows 1 (half) to 5 (half) in sight
    std::set<int> shown;
    for (const auto& [index, cell] : list->ActiveCells()) shown.insert(index);
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    ExpectCellsMatchRows();
}

TEST_F(RecyclingListViewTest, ReloadAtANormalisedPosition) {
    struct Case {
        float position;
        float offset;
        int firstShown;
    };
    // The furthest offset leaves the last 400 units in the window: 500000 - 400 = 499600.
    const float end = 5000 * 100.0f - 400;
    for (const Case c : {Case{0, 0, 0}, Case{1, end, 4995}, Case{0.5f, 0.5f * end, 2497},
                         Case{-3, 0, 0}, Case{7, end, 4995}}) {
        list->ReloadData(c.position);
        EXPECT_FLOAT_EQ(list->GetScrollPosition(), c.offset) << c.position;
        // The first cell is one row above the window. Halfway is offset 249800, where row 2498 is
        // the first in sight, so 2497 leads. At the top there is no row above, so it is 0.
        EXPECT_EQ(list->ActiveCells().begin()->first, c.firstShown) << c.position;
        EXPECT_FLOAT_EQ(lastNotice, std::clamp(c.position, 0.0f, 1.0f));
        ExpectCellsMatchRows();
    }
}

TEST_F(RecyclingListViewTest, AShorterListAfterReloadDropsTheRowsItNoLongerHas) {
    list->ReloadData(1);
    rows.count = 2;
    list->ReloadData(1);
    // Two rows fill 200 of the window's 400 units, so there is nothing to scroll and even position
    // 1 means offset 0.
    EXPECT_EQ(list->ScrollSize(), 0);
    EXPECT_EQ(list->ActiveCells().size(), 2u);
    ExpectCellsMatchRows();
    for (Node* child : list->content->GetNode().GetChildren()) {
        // A node not in use may stay under the content, switched off and still holding an old row
        // number, so only active ones are checked.
        if (child->ActiveSelf()) {
            EXPECT_LT(child->GetComponent<Row>()->shown, 2);
        }
    }
    rows.count = 0;
    list->ReloadData(0);
    EXPECT_TRUE(list->ActiveCells().empty());
}

TEST_F(RecyclingListViewTest, ADragFollowsTheFingerAndGlidesOn) {
    Drag(400, 600, 20);
    const float released = list->GetScrollPosition();
    // The finger travels 200 units; the bound leaves a little slack below that.
    EXPECT_GE(released, 190.0f);
    Step(30);
    EXPECT_GT(list->GetScrollPosition(), released + 50) << "a flick glides on";
    // Ten seconds of frames give the glide time to die out fully.
    Step(600);
    EXPECT_FALSE(list->IsMoving());
    ExpectCellsMatchRows();
    EXPECT_GT(notices, 10);
}

TEST_F(RecyclingListViewTest, TheEndsGiveUnderTheFingerAndSpringBack) {
    // Pulling the top down moves the list half as far as the finger, then it comes back.
    InputFeeder::TouchBegan(1, {500, 600});
    Step(1);
    for (float y = 580; y >= 400; y -= 20) {
        InputFeeder::TouchMoved(1, {500, y});
        Step(1);
    }
    // The finger pulls 200 units, so half of that is about -100. A value of -200 would mean the
    // list had followed it in full.
    EXPECT_LT(list->GetScrollPosition(), -60.0f);
    EXPECT_GT(list->GetScrollPosition(), -200.0f);
    InputFeeder::TouchEnded(1, {500, 400});
    Step(60);
    // The comparison is exact: the spring has to land on the end, not just come near it.
    EXPECT_EQ(list->GetScrollPosition(), 0);
    // The same at the bottom.
    list->ReloadData(1);
    Drag(400, 600, 25);
    // Dragging on from the last row must carry the list past its end while the finger is down.
    EXPECT_GT(list->GetScrollPosition(), list->ScrollSize());
    Step(120);
    EXPECT_EQ(list->GetScrollPosition(), list->ScrollSize());
    ExpectCellsMatchRows();
}

TEST_F(RecyclingListViewTest, TheWheelScrollsWithinTheEnds) {
    InputFeeder::MouseWheel(-2, {500, 500});
    Step(1);
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), 2 * RecyclingListView::WheelStep);
    InputFeeder::MouseWheel(5, {500, 500});
    Step(1);
    // Five steps back from two would pass the top; the wheel stops there at once, with no springy
    // overshoot.
    EXPECT_EQ(list->GetScrollPosition(), 0);
    // A negative wheel would scroll down from 0 if the list took it, so an unchanged 0 shows that
    // it was left alone.
    InputFeeder::MouseWheel(-2, {50, 50});  // outside the window
    Step(1);
    EXPECT_EQ(list->GetScrollPosition(), 0);
}

TEST_F(RecyclingListViewTest, KeysMoveTheFocusAndEnterSubmitsIt) {
    Press(KeyCode::DownArrow);  // the first row in sight takes the focus
    EXPECT_EQ(list->FocusedIndex(), 0);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(list->FocusedIndex(), 1);
    EXPECT_TRUE(list->GetCellAtDataIndex(1)->IsFocused());
    EXPECT_FALSE(list->GetCellAtDataIndex(0)->IsFocused());
    Press(KeyCode::PageDown);
    // A page is the four rows that fit in the window, so the focus goes from 1 to 5.
    EXPECT_EQ(list->FocusedIndex(), 5);
    // Row 5 ends at 600, and the list scrolls just far enough to show all of it: 600 - 400 = 200.
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), 200) << "the focused row is brought into sight";
    Press(KeyCode::UpArrow);
    EXPECT_EQ(list->FocusedIndex(), 4);
    Press(KeyCode::End);
    EXPECT_EQ(list->FocusedIndex(), 4999);
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), list->ScrollSize());
    Press(KeyCode::Return);
    // The focused cell gets exactly one submit from one press, although its node may have shown
    // other rows before.
    EXPECT_EQ(static_cast<Row*>(list->GetCellAtDataIndex(4999))->submits, 1);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(list->FocusedIndex(), 4999) << "the focus stops at the end";
    Press(KeyCode::Home);
    EXPECT_EQ(list->FocusedIndex(), 0);
    EXPECT_EQ(list->GetScrollPosition(), 0);
    Press(KeyCode::PageUp);
    EXPECT_EQ(list->FocusedIndex(), 0);
    // A recycled cell does not keep the focus mark of its old row.
    for (const auto& [index, cell] : list->ActiveCells()) EXPECT_EQ(cell->IsFocused(), index == 0);
}

TEST_F(RecyclingListViewTest, KeysDoNothingWhenTheListDoesNotTakeThem) {
    list->keyboardEnabled = false;
    Press(KeyCode::End);
    // No row has the focus at the start, which is reported as -1, and the End key must leave it
    // so.
    EXPECT_EQ(list->FocusedIndex(), -1);
    EXPECT_EQ(list->GetScrollPosition(), 0);
}
