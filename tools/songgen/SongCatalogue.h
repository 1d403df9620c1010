#pragma once

#include <string>
#include <vector>

#include "SongPlan.h"

namespace Quillfen::SongGen {

// The demo songs, in catalogue order.
class SongCatalogue {
public:
    static std::vector<SongPlan> Songs();
    static std::string StyleName(Style style);
};

}  // namespace Quillfen::SongGen
