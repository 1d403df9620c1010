/*
 * Accepts a chart only if its DurationNote is above 0, otherwise giving the reason.
 */
#include "app/PlayableChart.h"

namespace Quillfen::App {

bool IsPlayableChart(const Corvala::TypeOfData::SongDataModel& song, std::string& error) {
    if (song.DurationNote > 0) return true;
    error = "the chart's DurationNote must be above 0 (it sets the road speed)";
    return false;
}

}  // namespace Quillfen::App
