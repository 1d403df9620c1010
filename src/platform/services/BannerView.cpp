#include "platform/services/BannerView.h"

#include "platform/services/AdService.h"

namespace Quillfen::Platform {

BannerView::BannerView(std::string unitId, AdSize size, BannerPosition position)
    : m_unit(AdService::CreateUnit(AdFormat::Banner, std::move(unitId))) {
    AdService::SetBannerLayout(m_unit, size, position);
}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::SetListener(AdListener listener) {
    AdService::SetListener(m_unit, std::move(listener));
}

void BannerView::LoadAd(const AdRequest& request) {
    AdService::Load(m_unit, request);
}

bool BannerView::IsLoaded() const {
    return AdService::IsLoaded(m_unit);
}

void BannerView::Show() {
    AdService::Show(m_unit);
}

void BannerView::Hide() {
    AdService::Hide(m_unit);
}

void BannerView::Destroy() {
    AdService::Destroy(m_unit);
}

int BannerView::GetHeightInPixels() const {
    return AdService::BannerHeightPixels(m_unit);
}

}  // namespace Quillfen::Platform
