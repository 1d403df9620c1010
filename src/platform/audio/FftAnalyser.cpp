/*
 * Measures the spectrum of the latest audio a group played. Process copies frames into the capture
 * buffer on the audio thread; GetSpectrum takes the published window on the main thread,
 * multiplies it by cached coefficients and transforms each channel. The two sides share only the
 * atomic window size and sample rate and the lock-free CaptureBuffer. The transform plan and the
 * coefficients are rebuilt only when the size or type they depend on changes.
 */
#include "platform/audio/FftAnalyser.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quillfen::Platform {

FftAnalyser::FftAnalyser() = default;

FftAnalyser::~FftAnalyser() {
    if (m_fft != nullptr) kiss_fftr_free(m_fft);
}

bool FftAnalyser::SetWindowSize(int samples) {
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 2048 & 2047
    // passes, while 3000 & 2999 leaves 2992 and is refused.
    if (samples < kMinWindow || samples > kMaxWindow || (samples & (samples - 1)) != 0) return false;
    m_windowSize.store(samples, std::memory_order_relaxed);
    return true;
}

bool FftAnalyser::SetWindowType(int type) {
    if (type < 0 || type > static_cast<int>(WindowType::BlackmanHarris)) return false;
    m_windowType = static_cast<WindowType>(type);
    return true;
}

std::vector<float> FftAnalyser::Window(WindowType type, int size) {
    std::vector<float> w(static_cast<size_t>(size), 1.0f);
    // Dividing by size - 1 makes the window symmetric, with its last coefficient equal to its
    // first. The size must therefore be at least 2.
    const double m = size - 1;
    for (int n = 0; n < size; ++n) {
        const double x = 2.0 * std::numbers::pi * n / m;
        double v = 1.0;
        switch (type) {
            case WindowType::Rect:
                v = 1.0;
                break;
            case WindowType::Triangle:
                v = 1.0 - std::abs((n - m / 2.0) / (m / 2.0));
                break;
            case WindowType::Hamming:
                v = 0.54 - 0.46 * std::cos(x);
                break;
            case WindowType::Hanning:
                v = 0.5 - 0.5 * std::cos(x);
                break;
            case WindowType::Blackman:
                v = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
                break;
            case WindowType::BlackmanHarris:
                v = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
                break;
        }
        w[static_cast<size_t>(n)] = static_cast<float>(v);
    }
    return w;
}

void FftAnalyser::Process(float* stereo, int frames, int sampleRate) {
    m_sampleRate.store(sampleRate, std::memory_order_relaxed);
    m_capture.Write(stereo, frames);
    m_capture.Publish(m_windowSize.load(std::memory_order_relaxed));
    // Re-arms Idle, so that the next silent stretch publishes its empty window once.
    m_idlePublished = false;
}

void FftAnalyser::Idle() {
    if (m_idlePublished) return;
    m_capture.Publish(0);
    m_idlePublished = true;
}

void FftAnalyser::Prepare(int size) {
    // m_preparedSize starts at 0, which no accepted window size equals, so the first call builds
    // everything.
    if (size == m_preparedSize && m_windowType == m_preparedType) return;
    if (size != m_preparedSize) {
        if (m_fft != nullptr) kiss_fftr_free(m_fft);
        m_fft = kiss_fftr_alloc(size, 0, nullptr, nullptr);
        m_input.assign(static_cast<size_t>(size), 0.0f);
        // A real transform yields size / 2 + 1 complex values of two floats each: a size of 2048
        // needs 1025 pairs, or 2050 floats.
        m_output.assign(static_cast<size_t>(size + 2), 0.0f);
    }
    m_window = Window(m_windowType, size);
    m_windowSum = 0.0f;
    for (float v : m_window) m_windowSum += v;
    m_preparedSize = size;
    m_preparedType = m_windowType;
}

const FftSpectrum& FftAnalyser::GetSpectrum() {
    const int size = GetWindowSize();
    const int bins = size / 2;
    m_spectrum.Length = bins;
    m_spectrum.SampleRate = m_sampleRate.load(std::memory_order_relaxed);
    const float* frames = nullptr;
    int count = 0;
    // A count of 0 is the empty window that Idle publishes; it clears the spectrum just as if
    // nothing had been published yet.
    if (!m_capture.Read(&frames, &count) || count == 0) {
        m_spectrum.NumChannels = 0;
        m_spectrum.Spectrum.clear();
        return m_spectrum;
    }
    Prepare(size);
    m_spectrum.NumChannels = 2;
    m_spectrum.Spectrum.resize(2);
    // A short window (the group just started) is the newest frames, zero-padded in front.
    count = std::min(count, size);
    // With 500 frames in a window of 2048, inputs 0 to 1547 are zero and frame 0 lands at 1548.
    const int offset = size - count;
    auto* out = reinterpret_cast<kiss_fft_cpx*>(m_output.data());
    for (int ch = 0; ch < 2; ++ch) {
        for (int n = 0; n < size; ++n) {
            const float s =
                n < offset ? 0.0f : frames[2 * static_cast<size_t>(n - offset) + static_cast<size_t>(ch)];
            m_input[static_cast<size_t>(n)] = s * m_window[static_cast<size_t>(n)];
        }
        kiss_fftr(static_cast<kiss_fftr_cfg>(m_fft), m_input.data(), out);
        auto& magnitudes = m_spectrum.Spectrum[static_cast<size_t>(ch)];
        magnitudes.resize(static_cast<size_t>(bins));
        for (int k = 0; k < bins; ++k) {
            // A real sine splits evenly between a bin and its mirrored negative frequency, so bins
            // above 0 are doubled; bin 0 has no mirror. Dividing by the window's sum undoes its
            // gain: a full-scale sine centred on a bin measures m_windowSum / 2, which scales to
            // 1.
            const float scale = (k == 0 ? 1.0f : 2.0f) / m_windowSum;
            magnitudes[static_cast<size_t>(k)] = std::hypot(out[k].r, out[k].i) * scale;
        }
    }
    return m_spectrum;
}

}  // namespace Quillfen::Platform
