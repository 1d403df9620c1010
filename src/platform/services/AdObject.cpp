/*
 * Ties an AdService unit to an object's lifetime: the constructor creates it and each method hands
 * it to the service.
 */
#include "platform/services/AdObject.h"

#include "platform/services/AdService.h"

namespace Quillfen::Platform {

AdObject::AdObject(AdFormat format, std::string unitId) : m_unit(AdService::CreateUnit(format, std::move(unitId))) {}

AdObject::~AdObject() {
    // An earlier Destroy leaves m_unit set, so this may run twice, to the same end.
    Destroy();
}

void AdObject::SetListener(AdListener listener) {
    AdService::SetListener(m_unit, std::move(listener));
}

void AdObject::LoadAd(const AdRequest& request) {
    AdService::Load(m_unit, request);
}

bool AdObject::IsLoaded() const {
    return AdService::IsLoaded(m_unit);
}

void AdObject::Show() {
    AdService::Show(m_unit);
}

void AdObject::Destroy() {
    AdService::Destroy(m_unit);
}

}  // namespace Quillfen::Platform
