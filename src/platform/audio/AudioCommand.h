#pragma once

#include <cstdint>

#include "platform/audio/Voice.h"

namespace Quillfen::Platform {

class AudioDsp;

// A change the main thread asks of the mixer; plain data so it crosses the lock-free queue.
struct AudioCommand {
    static constexpr int kMaxDsps = 4;

    enum class Kind : uint8_t {
        StartVoice,
        StopVoice,
        Seek,
        SetPaused,
        SetPitch,
        SetVolume,
        SetLoop,
        SetGroupVolume,
        SetGroupDsps,
        SetMasterVolume,
    };
    Kind Type = Kind::StopVoice;
    uint64_t Sequence = 0;
    int Slot = 0;  // voice or group
    Voice::Params Start;
    uint64_t Frame = 0;
    uint32_t Epoch = 0;
    bool Flag = false;
    double Value = 0.0;
    AudioDsp* Dsps[kMaxDsps] = {};
};

}  // namespace Quillfen::Platform
