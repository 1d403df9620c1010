#include "chart/MainGameConfig.h"

#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "platform/json/JsonRecord.h"

namespace Quillfen::Corvala {

void MainGameConfig::Init() {
    FetchDataToLimitDistance();
    ParseTotalStarToTemplateMode(ProfileManager::Instance().GetTotalStar());
}

void MainGameConfig::FetchDataToLimitDistance() {
    if (m_isInit || !m_templateData) return;
    const std::string& text = GameManager::Instance().RemoteConfigData().MG_LimitDistance;
    if (text.empty()) return;
    m_isInit = true;
    // A remote table that does not parse leaves the template in force.
    LimitDistanceDataModel remote;
    if (Platform::JsonRecord::FromText(text, remote)) m_templateData = std::move(remote);
}

void MainGameConfig::ParseTotalStarToTemplateMode(std::int32_t totalStar) {
    FetchDataToLimitDistance();
    float limit = m_defaultLimitDistance;
    if (m_templateData) {
        // The last matching row in list order wins, whatever the order of the rows.
        for (const auto& row : m_templateData->ListData) {
            if (totalStar >= row.Star) limit = row.LimitDistance;
        }
    }
    TovikConfig::LimitDistanceBetweenTwoBox = limit;
}

}  // namespace Quillfen::Corvala
