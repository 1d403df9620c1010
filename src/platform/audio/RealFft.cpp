/*
 * Runs kissfft's forward real transform over one frame and reduces each complex bin to its
 * unscaled length, with m_output as scratch space that every call overwrites.
 */
#include "platform/audio/RealFft.h"

#include <kiss_fftr.h>

#include <cmath>

namespace Quillfen::Platform {

RealFft::RealFft(int size) : m_size(size) {
    m_config = kiss_fftr_alloc(size, 0, nullptr, nullptr);
    // Size 1024 gives 513 bins, hence 1026 floats.
    m_output.resize(static_cast<std::size_t>(size / 2 + 1) * 2);
}

RealFft::~RealFft() {
    if (m_config != nullptr) kiss_fftr_free(m_config);
}

void RealFft::Magnitudes(const float* frame, std::vector<float>& magnitudes) {
    const std::size_t bins = static_cast<std::size_t>(m_size / 2 + 1);
    magnitudes.resize(bins);
    auto* out = reinterpret_cast<kiss_fft_cpx*>(m_output.data());
    kiss_fftr(static_cast<kiss_fftr_cfg>(m_config), frame, out);
    for (std::size_t i = 0; i < bins; ++i) magnitudes[i] = std::hypot(out[i].r, out[i].i);
}

}  // namespace Quillfen::Platform
