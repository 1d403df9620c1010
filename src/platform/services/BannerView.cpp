/*
 * Passes size, position, hiding and the height query to AdService under the base class's m_unit,
 * so the view keeps no layout of its own.
 */
#include "platform/services/BannerView.h"

#include "platform/services/AdService.h"

namespace Quillfen::Platform {

BannerView::BannerView(std::string unitId, AdSize size, BannerPosition position)
    : AdObject(AdFormat::Banner, std::move(unitId)) {
    AdService::SetBannerLayout(m_unit, size, position);
}

void BannerView::Hide() {
    AdService::Hide(m_unit);
}

int BannerView::GetHeightInPixels() const {
    return AdService::BannerHeightPixels(m_unit);
}

}  // namespace Quillfen::Platform
