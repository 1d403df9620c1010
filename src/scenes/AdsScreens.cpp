#include "scenes/AdsScreens.h"

#include "ads/AdsManager.h"
#include "startup/UILoadingScreen.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen {

void AdsScreens::Wire() {
    // The wait for a rewarded ad: the keep-loading overlay without a cancel button, closed
    // without running its actions.
    AdsManager::LoadingOverlay.show = [] { UILoadingScreen::Instance().OnLoadingScreen(true); };
    AdsManager::LoadingOverlay.hide = [] {
        if (UILoadingScreen::HasInstance()) UILoadingScreen::Instance().OffLoadingScreen(false, false);
    };
    AdsManager::Register();
    AdsManager::ShowNoAdsNotice = [] {
        if (UIPopUpManager* popups = UIPopUpManager::Instance())
            popups->CreateNotificationPopUp(ScriptLocalization::FAILED(), ScriptLocalization::NO_ADS_AVAILABLE(), nullptr);
    };
}

}  // namespace Quillfen
