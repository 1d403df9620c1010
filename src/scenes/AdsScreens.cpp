#include "scenes/AdsScreens.h"

#include "ads/AdsManager.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen {

void AdsScreens::Wire() {
    AdsManager::Register();
    AdsManager::ShowNoAdsNotice = [] {
        if (UIPopUpManager* popups = UIPopUpManager::Instance())
            popups->CreateNotificationPopUp(ScriptLocalization::FAILED(), ScriptLocalization::NO_ADS_AVAILABLE(), nullptr);
    };
}

}  // namespace Quillfen
