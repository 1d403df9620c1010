/*
 * Makes room for the banner and keeps its visibility in step with the screen. ResizeBoard sizes
 * the filler, pulls in one edge of the board, shows the banner and sets m_showsBanner. That flag
 * lets Update hide and show the banner as popups come and go, and tells OnDisable that there is a
 * banner to hide.
 */
#include "ui/UIBannerAutoResize.h"

#include "ads/AdsManager.h"
#include "data/GameManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "ui/ExcuteRecTranform.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen {

void UIBannerAutoResize::Start() {
    if (m_isAutoResize) ResizeBoard(GameManager::Instance().RemoteConfigData().BannerPosition);
}

void UIBannerAutoResize::Update() {
    if (!m_showsBanner) return;
    const UIPopUpManager* popups = UIPopUpManager::Instance();
    const bool covered = popups != nullptr && popups->NewestShowingPopUp() != nullptr;
    // Only a change goes further, so the ads manager is not called every frame.
    if (covered == m_coveredByPopUp) return;
    m_coveredByPopUp = covered;
    if (covered)
        AdsManager::Instance().HideBanner();
    else
        AdsManager::Instance().ShowBanner();
}

void UIBannerAutoResize::OnDisable() {
    // HasInstance is asked first so that teardown does not reach for an ads manager that is not
    // there.
    if (m_showsBanner && AdsManager::HasInstance()) AdsManager::Instance().HideBanner();
    m_showsBanner = false;
    m_coveredByPopUp = false;
}

float UIBannerAutoResize::BannerHeightInCanvas(std::int32_t bannerPixels, const Platform::Canvas* canvas) {
    float scale = 1;
    if (canvas != nullptr) {
        if (const auto* scaler = canvas->GetNode().GetComponent<Platform::CanvasScaler>()) {
            scale = scaler->ComputeScaleFactor(
                {static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height())});
        }
    }
    // 150 pixels at scale 1.5 make 100 canvas units. Without a canvas or scaler the scale stays 1,
    // and a scale of 0 or less is not divided by.
    return scale > 0 ? static_cast<float>(bannerPixels) / scale : static_cast<float>(bannerPixels);
}

void UIBannerAutoResize::ResizeBoard(std::int32_t bannerPosition) {
    if (bannerPosition == 0) return;
    AdsManager& ads = AdsManager::Instance();
    const float h = BannerHeightInCanvas(ads.GetBannerHeight(), m_mainCanvas);
    if (bannerPosition == 2) {
        if (m_topAd != nullptr) m_topAd->SetSizeDelta({m_topAd->GetSizeDelta().x, h});
        // The upper offset is negative because it points down from the anchor: a height of 100
        // sets it to -100, while the bottom case uses +100.
        if (m_boardResizer != nullptr)
            ExcuteRecTranform::KeepChildrenPlaces(
                *m_boardResizer, [&] { m_boardResizer->SetOffsetMax({m_boardResizer->GetOffsetMax().x, -h}); });
    } else {
        if (m_bottomAd != nullptr) m_bottomAd->SetSizeDelta({m_bottomAd->GetSizeDelta().x, h});
        if (m_boardResizer != nullptr)
            ExcuteRecTranform::KeepChildrenPlaces(
                *m_boardResizer, [&] { m_boardResizer->SetOffsetMin({m_boardResizer->GetOffsetMin().x, h}); });
    }
    // The room is kept for the banner: show it there.
    ads.ShowBanner();
    // Position 0 returns before this, so Update and OnDisable then leave the banner alone.
    m_showsBanner = true;
}

}  // namespace Quillfen
