#pragma once

#include <vector>

namespace Quillfen::Platform {

// Magnitudes of the spectrum of real frames of one size (kissfft), for analyses that run over a
// whole file rather than on what a channel group plays.
class RealFft {
public:
    // size: an even number of samples.
    explicit RealFft(int size);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    int Size() const { return m_size; }
    // frame: Size() samples; magnitudes: Size() / 2 + 1 bins, resized as needed.
    void Magnitudes(const float* frame, std::vector<float>& magnitudes);

private:
    int m_size;
    void* m_config = nullptr;
    std::vector<float> m_output;  // complex pairs
};

}  // namespace Quillfen::Platform
