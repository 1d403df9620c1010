#pragma once

#include <string>

#include "chart/TypeOfData.h"

namespace Quillfen::App {

// Whether a chart that reads well can also be played as a level. Its DurationNote sets the road
// speed (210 times it): at 0 or below no box ever comes to the gun, and a run would report a
// finished level in which nothing was played.
bool IsPlayableChart(const Corvala::TypeOfData::SongDataModel& song, std::string& error);

}  // namespace Quillfen::App
