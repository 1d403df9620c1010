/*
 * Clamps the fill amount and ignores NaN, which std::clamp would let through.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::Platform {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) return;
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace Quillfen::Platform
