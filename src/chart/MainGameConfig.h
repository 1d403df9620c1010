#pragma once

#include <cstdint>
#include <optional>

#include "chart/LimitDistanceDataModel.h"
#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

// Sets the level's minimum distance between boxes from the player's total stars, using the
// scene's template table, replaced once by the remote table when one is configured.
class MainGameConfig : public Platform::Component {
public:
    void Init();
    void FetchDataToLimitDistance();
    void ParseTotalStarToTemplateMode(std::int32_t totalStar);

    // Scene set-up.
    void SetDefaultLimitDistance(float value) { m_defaultLimitDistance = value; }
    void SetTemplateData(std::optional<LimitDistanceDataModel> table) { m_templateData = std::move(table); }
    const std::optional<LimitDistanceDataModel>& TemplateData() const { return m_templateData; }
    bool IsInit() const { return m_isInit; }

private:
    float m_defaultLimitDistance = 15;
    std::optional<LimitDistanceDataModel> m_templateData;
    bool m_isInit = false;
};

}  // namespace Quillfen::Corvala
