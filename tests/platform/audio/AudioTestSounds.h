#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"

namespace Quillfen::Test {

// Interleaved frames of a sine of the given amplitude (the same on every channel).
std::vector<float> SineFrames(int sampleRate, int channels, uint64_t frames, double hz,
                              float amplitude = 0.5f);
// An Ogg Vorbis file of a sine, in memory.
std::string SineOgg(int sampleRate, int channels, uint64_t frames, double hz = 440.0, float amplitude = 0.5f);
// Writes bytes to a fresh file in the test's data folder and returns its path.
std::filesystem::path WriteTempFile(const std::string& name, const std::string& bytes);

// A virtual-clock audio system at 48 kHz for a test.
class VirtualAudio {
public:
    VirtualAudio();
    Platform::AudioSystem& System() { return m_system; }
    // Runs the frame loop for seconds of frames of 1/60 s.
    void Run(double seconds);

private:
    Platform::AudioSystem m_system;
};

}  // namespace Quillfen::Test
