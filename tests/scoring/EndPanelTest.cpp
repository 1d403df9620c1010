// The result screen's counters after real levels: what became of every note of the chart adds up
// to the chart, whether the level was cleared, halted by a glass box or lost for lack of hearts.
#include <gtest/gtest.h>

#include "chart/GameLayerConfig.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/Box.h"
#include "level/LevelHarness.h"
#include "level/LevelStats.h"
#include "platform/engine/Node.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Text.h"
#include "scenes/ResultSceneBuilder.h"
#include "scoring/GameResultController.h"
#include "scoring/UIGameplay.h"

using namespace QuillfenTest;
using namespace Quillfen;
using namespace Quillfen::Corvala;
using Platform::SceneLoader;

namespace {

enum class Drive { Autoplay, IntoGlass, Idle };

struct PanelCase {
    // Used as the suffix of the generated test name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    Drive drive;
    const char* reason;  // the end reason, empty for a cleared level
};

class EndPanelTest : public LevelHarness, public ::testing::WithParamInterface<PanelCase> {
protected:
    void SetUp() override {
        LevelHarness::SetUp();
        GameManager::Instance().Initialize();
        ProfileManager::Instance().Initialize();
        GameManager::Instance().CurrentSong = GameManager::Instance().ListSong.GetAllSong().front();
    }
    // 3 is the build index under which the test registers the result scene, so the two numbers
    // have to change together.
    static bool Left() { return SceneLoader::ActiveBuildIndex() == 3; }
    // Twenty boxes and three colour gates.
    static NoteList Chart() {
        NoteList notes;
        // Indexes 4, 12 and 20 become the gates. The last note, index 22 at 21.3 s, is a box, and
        // a cleared level counts it as the closing note.
        for (int i = 0; i < 23; ++i) notes.push_back(Note(i % 8 == 4 ? 5 : 1, 1.5f + 0.9f * static_cast<float>(i)));
        return notes;
    }
    // The gun moves onto the nearest glass box ahead of it.
    void SteerIntoGlass() {
        Platform::Node* player = parts.player;
        const float z = player->GetPosition().z;
        const Box* nearest = nullptr;
        // Boxes level with the gun or behind it are skipped, otherwise it would stay on one it has
        // already passed. With the gun at z 10 and glass at 9, 14 and 12, the box at 12 is chosen.
        // Only x is changed, so the forward movement is left alone.
        for (const Box* prop : BoxesOnLayer(GameLayerConfig::Layer_Prop)) {
            const float ahead = prop->GetNode().GetPosition().z - z;
            if (ahead > 0 && (nearest == nullptr || ahead < nearest->GetNode().GetPosition().z - z)) nearest = prop;
        }
        if (nearest != nullptr) player->SetPosition({nearest->GetNode().GetPosition().x, player->GetPosition().y, z});
    }
    static std::int32_t Shown(const Platform::Text* text) {
        // The -1 turns a counter without a Text into a failed comparison instead of a null access.
        // Text that does not start with a number makes std::stoi throw.
        return text != nullptr ? std::stoi(text->text) : -1;
    }
};

}  // namespace

TEST_P(EndPanelTest, TheCountsAddUpToTheChartsNotes) {
    const PanelCase& c = GetParam();
    const NoteList notes = Chart();
    if (c.drive == Drive::Autoplay) Autoplay();
    Open(notes);
    // The builder has to be in place before play starts, since the end of the level loads this
    // scene by its index.
    SceneLoader::RegisterBuilder(3, "GameResult", ResultSceneBuilder::Build);
    if (c.drive == Drive::Idle) {
        StartPlay();  // the gun's volume stays off: every box passes it
    } else {
        Tap();
    }
    for (int frame = 0; frame < 60 * 60 && !Left(); ++frame) {
        // Steering is repeated before each step because the nearest glass box changes as the gun
        // moves forward.
        if (c.drive == Drive::IntoGlass) SteerIntoGlass();
        Step();
    }
    ASSERT_TRUE(Left());
    // Gives the result screen 60 frames to start and fill its panel before anything is read from
    // it.
    Step(60);
    EXPECT_EQ(UIGameplay::LastEndReason, c.reason);
    auto* result = SceneLoader::ActiveScene()->FindNode("ResultCanvas")->GetComponent<GameResultController>();
    const LevelTally::Counts& t = result->Tally();

    EXPECT_EQ(t.notes, static_cast<std::int32_t>(notes.size()));
    // Each note has exactly one fate, so the groups must sum to 23. For the cleared level that is
    // 19 hits, 3 gates and 1 closing note.
    EXPECT_EQ(t.Hits() + t.missed + t.gates + t.closing + t.notReached, t.notes);
    EXPECT_EQ(t.Hits(), LevelStats::perfect + LevelStats::cool + LevelStats::feverStarts) << "no note counted twice";
    EXPECT_EQ(t.missed, LevelStats::misses);
    switch (c.drive) {
        case Drive::Autoplay:
            EXPECT_EQ(t.gates, 3);
            EXPECT_EQ(t.closing, 1) << "the last note is where the closing coins lie";
            EXPECT_EQ(t.notReached, 0);
            EXPECT_EQ(t.missed, 0);
            EXPECT_EQ(t.Hits(), t.notes - 3 - 1);
            EXPECT_TRUE(result->IsNewBest());
            break;
        case Drive::IntoGlass:
            EXPECT_EQ(LevelStats::wrongShots, 1);
            EXPECT_EQ(t.closing, 0);
            EXPECT_GT(t.notReached, 0);
            break;
        case Drive::Idle:
            // The first gate is index 4, so the three boxes before it that are missed first
            // already use up the hearts.
            EXPECT_EQ(t.missed, 3);
            EXPECT_EQ(t.Hits(), 0);
            EXPECT_GT(t.notReached, 0);
            EXPECT_FALSE(result->IsNewBest()) << "a score of 0 is no best";
            break;
    }

    // The panel shows those numbers.
    const Platform::Node* canvas = SceneLoader::ActiveScene()->FindNode("ResultCanvas");
    const Platform::Node* counters = canvas->FindChild("ScoreCard")->FindChild("Counters");
    ASSERT_NE(counters, nullptr);
    // Values are collected in child order, so the expected list below also fixes the order of the
    // counters on the panel. Its last two numbers come from LevelStats, not from the tally.
    std::vector<std::int32_t> values;
    for (const Platform::Node* child : counters->GetChildren())
        if (child->GetName() == "CounterValue") values.push_back(Shown(child->GetComponent<Platform::Text>()));
    const std::vector<std::int32_t> expected{t.notes,      t.Hits(),  t.missed, t.gates, t.closing, t.notReached,
                                             LevelStats::wrongShots, LevelStats::maxCombo};
    EXPECT_EQ(values, expected);
    const Platform::Node* best = canvas->FindChild("ScoreCard")->FindChild("ScoreColumn")->FindChild("NewBest");
    ASSERT_NE(best, nullptr);
    // The node exists in both cases; whether it is active is what tells the player of a new best.
    EXPECT_EQ(best->ActiveSelf(), result->IsNewBest());
}

INSTANTIATE_TEST_SUITE_P(Ends, EndPanelTest,
                         ::testing::Values(PanelCase{"Clear", Drive::Autoplay, ""},
                                           PanelCase{"HaltByGlass", Drive::IntoGlass, "wrong_shot"},
                                           PanelCase{"ThreeMisses", Drive::Idle, "empty_life"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelTallyTest, ANotePlayedAgainAfterARewindCountsOnceByItsLastOutcome) {
    LevelTally::Reset(4);
    LevelTally::Record(0, LevelTally::Outcome::Missed);
    LevelTally::Record(0, LevelTally::Outcome::Perfect);  // rewound and hit this time
    LevelTally::Record(1, LevelTally::Outcome::GatePassed);
    LevelTally::Record(7, LevelTally::Outcome::Cool);   // not a note of the chart
    LevelTally::Record(-1, LevelTally::Outcome::Cool);
    // Four notes: one perfect, one gate and two without an outcome. The records for 7 and -1 fall
    // outside 0 to 3 and change nothing.
    const LevelTally::Counts halted = LevelTally::Count(false);
    EXPECT_EQ(halted.perfect, 1);
    EXPECT_EQ(halted.missed, 0);
    EXPECT_EQ(halted.cool, 0);
    EXPECT_EQ(halted.gates, 1);
    EXPECT_EQ(halted.closing, 0);
    EXPECT_EQ(halted.notReached, 2);
    // In a cleared level the last note, if it has no outcome, moves from not reached to closing,
    // so the two open notes split into one and one.
    const LevelTally::Counts cleared = LevelTally::Count(true);
    EXPECT_EQ(cleared.closing, 1);
    EXPECT_EQ(cleared.notReached, 1);
    // A chart without notes has no last note, so even a cleared level reports no closing one.
    LevelTally::Reset(0);
    EXPECT_EQ(LevelTally::Count(true).closing, 0);
}
