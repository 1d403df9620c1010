#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/audio/AudioDsp.h"
#include "platform/audio/CaptureBuffer.h"
#include "platform/audio/FftSpectrum.h"

namespace Quillfen::Platform {

// Spectrum analyser unit for a channel group (add it at index 0 to see what the group plays).
// The audio thread only copies frames; the FFT (kissfft) runs on the main thread in GetSpectrum.
class FftAnalyser : public AudioDsp {
public:
    // Values are the window-type parameter numbers used by scene settings.
    enum class WindowType {
        Rect = 0,
        Triangle = 1,
        Hamming = 2,
        Hanning = 3,
        Blackman = 4,
        BlackmanHarris = 5
    };
    static constexpr int kMinWindow = 128;
    static constexpr int kMaxWindow = 16384;

    FftAnalyser();
    ~FftAnalyser() override;

    // A power of two in [kMinWindow, kMaxWindow]; false (and unchanged) otherwise. 2048 by default.
    bool SetWindowSize(int samples);
    int GetWindowSize() const { return m_windowSize.load(std::memory_order_relaxed); }
    void SetWindowType(WindowType type) { m_windowType = type; }
    // Integer form of the parameter; false for an unknown value.
    bool SetWindowType(int type);
    WindowType GetWindowType() const { return m_windowType; }

    // Main thread: the spectrum of the latest window the group played.
    const FftSpectrum& GetSpectrum();

    // The window coefficients for a type and size (for inspection and tests).
    static std::vector<float> Window(WindowType type, int size);

    void Process(float* stereo, int frames, int sampleRate) override;
    void Idle() override;

private:
    void Prepare(int size);

    std::atomic<int> m_windowSize{2048};
    std::atomic<int> m_sampleRate{0};
    WindowType m_windowType = WindowType::Hamming;
    CaptureBuffer m_capture{kMaxWindow};
    bool m_idlePublished = false;  // audio thread
    // Main thread.
    FftSpectrum m_spectrum;
    int m_preparedSize = 0;
    WindowType m_preparedType = WindowType::Rect;
    std::vector<float> m_window;
    float m_windowSum = 1.0f;
    void* m_fft = nullptr;
    std::vector<float> m_input;
    std::vector<float> m_output;  // complex pairs
};

}  // namespace Quillfen::Platform
