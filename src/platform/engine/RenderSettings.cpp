/*
 * Keeps the enabled instances in the order they were enabled, so Active is the last entry, and
 * disabling that one brings the one before it back into effect.
 */
#include "platform/engine/RenderSettings.h"

#include <algorithm>
#include <vector>

namespace Quillfen::Platform {
namespace {

std::vector<const RenderSettings*>& Enabled() {
    static std::vector<const RenderSettings*> enabled;
    return enabled;
}

}  // namespace

const RenderSettings* RenderSettings::Active() {
    return Enabled().empty() ? nullptr : Enabled().back();
}

void RenderSettings::OnEnable() {
    Enabled().push_back(this);
}

void RenderSettings::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace Quillfen::Platform
