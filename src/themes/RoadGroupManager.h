#pragma once

#include <vector>

#include "themes/ThemeDisplay.h"

namespace Quillfen::Corvala {

class FadeColorInObject;

// The road surface, one per colour variant: the old one fades out over the new one.
class RoadGroupManager : public ThemeDisplay {
public:
    FadeColorInObject* m_currentRoad = nullptr;
    std::vector<FadeColorInObject*> m_arrayRoads;

    void InitFirstColor(int index) override;
    void StartChangeColor(int index) override;
};

}  // namespace Quillfen::Corvala
