// The scene-free walk the verifier reasons about must place every box and prop where a headless
// level of the same seed spawns them.
#include <gtest/gtest.h>

#include <fstream>

#include "chart/ChartVerdict.h"
#include "chart/LevelLayoutWalk.h"
#include "chart/TovikConfig.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/json/JsonDocument.h"
#include "support/ChartFixtures.h"

using namespace QuillfenTest;
using Quillfen::Corvala::LevelLayoutWalk;

namespace {

// A file that cannot be opened gives an empty string, not an error, because the iterator of a
// failed stream is at its end at once.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct WalkCase {
    const char* song;
    std::uint64_t seed;
};

class LevelLayoutWalkTest : public ::testing::TestWithParam<WalkCase> {};

}  // namespace

// Takes the reference positions from a played run of the chart command, then judges the same song
// here, walks its notes with the same seed and compares the two lists index by index.
TEST_P(LevelLayoutWalkTest, PlacesBoxesAndPropsWhereTheLevelSpawnsThem) {
    const std::string file = (Quillfen::Platform::Resources::Root() / "Music" / GetParam().song).string();
    const auto played = RunQuillfen("chart layout " + file + " --play --seed " + std::to_string(GetParam().seed));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    auto doc = Quillfen::Platform::JsonDocument::Parse(played.out);
    ASSERT_TRUE(doc.Ok());
    const auto spawned = doc.Root().Find("notes");

    Quillfen::Corvala::ChartVerdict::Result verdict;
    std::string error;
    ASSERT_TRUE(Quillfen::Corvala::ChartVerdict::Judge(
        Slurp(file), verdict, error)) << error;
    // Seeding directly before the walk makes it start at the first draw of this seed, whatever the
    // process drew earlier.
    Quillfen::Platform::Random::Seed(GetParam().seed);
    auto& notes = verdict.song.eventList;
    const auto placed =
        LevelLayoutWalk::Run(notes, Quillfen::Corvala::TovikConfig::RoadSpeed * verdict.song.DurationNote);
    // Fatal on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(placed.size(), spawned.Size());
    std::size_t boxes = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto note = spawned.At(i);
        const bool wasSpawned = note.Find("spawned").AsBool();
        EXPECT_EQ(placed[i].kind != LevelLayoutWalk::Placed::Kind::NotSpawned, wasSpawned) << "note " << i;
        // Gates are compared by whether they spawned, not by position or props, and they do not
        // count as boxes.
        if (!wasSpawned || placed[i].kind == LevelLayoutWalk::Placed::Kind::Gate) continue;
        ++boxes;
        // The x of a moving box is not compared, but its props still are.
        if (!placed[i].moving) {
            EXPECT_NEAR(placed[i].x, note.Find("x").AsDouble(), 1e-4) << "note " << i;
        }
        const auto props = note.Find("props");
        ASSERT_EQ(placed[i].props.size(), props.Size()) << "note " << i;
        for (std::size_t p = 0; p < props.Size(); ++p)
            EXPECT_NEAR(placed[i].props[p], props.At(p).Find("x").AsDouble(), 1e-4) << "note " << i;
    }
    // Keeps the test from passing on a walk that placed next to nothing.
    EXPECT_GT(boxes, 50u);
}

INSTANTIATE_TEST_SUITE_P(Songs, LevelLayoutWalkTest,
                         ::testing::Values(WalkCase{"pixel_quest.json", 1}, WalkCase{"pixel_quest.json", 7},
                                           WalkCase{"neon_drive.json", 2}, WalkCase{"broken_circuit.json", 3},
                                           WalkCase{"rainy_tape.json", 4}),
                         [](const auto& info) {
                             // Song and seed together keep the names unique, as one song runs with
                             // two seeds: seed 7 gives pixel_quest7. Cutting at the dot matters
                             // because gtest does not accept one in a name.
                             std::string name = info.param.song;
                             return name.substr(0, name.find('.')) + std::to_string(info.param.seed);
                         });
