#pragma once

#include "themes/ThemeDisplay.h"

namespace Quillfen::Corvala {

// The rocks beside the road: the group rides on the moving road.
class RockGroupManager : public ThemeDisplay {
public:
    void SetParrentIsRoad(Platform::Node* road) override;
};

}  // namespace Quillfen::Corvala
