// The chart reader, and on every chart it accepts the level's preparation passes, as
// `quillfen chart layout` runs them.
#include "FuzzSupport.h"
#include "chart/BoxSpawnerLayout.h"
#include "chart/ChartParser.h"
#include "chart/GenerateAndSortNoteType.h"
#include "chart/MainGameConfig.h"
#include "chart/TovikConfig.h"
#include "platform/engine/Random.h"
#include "scenes/LevelSceneBuilder.h"

using namespace Quillfen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuillfenFuzz::Prepare();
    Corvala::TypeOfData::SongDataModel song;
    std::string error;
    if (!Corvala::ChartParser::Parse(QuillfenFuzz::Text(data, size), song, error)) return 0;
    // The seed and the star count come from the input too, so that every rule branch is reachable.
    const uint64_t seed = size > 0 ? data[size - 1] : 0;
    Corvala::MainGameConfig limits;
    limits.SetTemplateData(Corvala::LevelSceneBuilder::LimitDistanceTemplate());
    limits.ParseTotalStarToTemplateMode(static_cast<std::int32_t>(seed % 4));
    Platform::Random::Seed(seed);
    Corvala::BoxSpawnerLayout layout;
    layout.SetLayoutChart(&song.eventList);
    layout.SetLayoutRoadSpeed(Corvala::TovikConfig::RoadSpeed * song.DurationNote);
    Corvala::GenerateAndSortNoteType::RandomNoteTypeAndProp(song.eventList);
    layout.CheckListDataEventViolate();
    return 0;
}
