#pragma once

namespace Quillfen::Platform {

// A unit in a channel group's chain. Process runs on the audio thread: it must not allocate,
// lock, or block. Idle() is called instead when nothing plays through the group.
class AudioDsp {
public:
    virtual ~AudioDsp() = default;
    // In-place on interleaved stereo frames at the device rate.
    virtual void Process(float* stereo, int frames, int sampleRate) = 0;
    virtual void Idle() {}
};

}  // namespace Quillfen::Platform
