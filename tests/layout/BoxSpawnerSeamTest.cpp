// The level's spawner takes over placement by overriding the layout's two hooks.
#include <gtest/gtest.h>

#include "layout/LayoutHarness.h"
#include "level/BoxSpawner.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "support/LevelFixture.h"

using namespace QuillfenTest;
using Quillfen::Corvala::BoxSpawner;

namespace {

// Counts the calls to the two placement hooks instead of building nodes. The test first runs the
// rule check over a chart, then walks the notes one by one, so the counts show which pass places
// things and how often.
class PlacingSpawner : public BoxSpawner {
public:
    int props = 0;
    int movements = 0;
    void CreateDifferentBox(float /*posBox*/, std::int32_t /*noteColorType*/) override { ++props; }

protected:
    void StartCurrentBoxMovement(float /*xOfLastBox*/) override { ++movements; }
};

class BoxSpawnerSeamTest : public SceneFixture {};

}  // namespace

TEST_F(BoxSpawnerSeamTest, SpawnerPlacesWhatTheRulesAskFor) {
    PlacingSpawner* spawner = nullptr;
    LoadTestScene(2, [&](Quillfen::Platform::Scene& scene) {
        spawner = scene.CreateNode("BoxSpawner")->AddComponent<PlacingSpawner>();
    });
    NoteList notes{Note(1, 0.5f), HandEdited(1, 2.0f, 4), HandEdited(1, 4.0f, 3),
                   HandEdited(1, 6.0f, 0, 0, 0, 1), Note(1, 8.0f)};
    // The spawner is given the list's address, so the notes must outlive its use here.
    spawner->SetLayoutChart(&notes);
    spawner->SetLayoutRoadSpeed(21);
    spawner->CheckListDataEventViolate();
    EXPECT_EQ(spawner->props, 0) << "the preview places nothing";
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(notes.size()); ++i) {
        // CreateProp takes no arguments: the note's index and x position are handed over in static
        // members, so both are set before the call.
        BoxSpawner::m_boxCouting = i;
        Rules::m_xOfCurentBox = spawner->GetXPositionCurrentBox(notes[static_cast<std::size_t>(i)].NoteType);
        spawner->CreateProp();
    }
    // Two props of the three-lane note, one free prop; one moving box.
    EXPECT_EQ(spawner->props, 3);
    EXPECT_EQ(spawner->movements, 1);
    // Empty lists show that the overrides replaced the layout's own recording rather than adding
    // to it.
    EXPECT_TRUE(spawner->RecordedProps().empty());
    EXPECT_TRUE(spawner->RecordedMovements().empty());
}
