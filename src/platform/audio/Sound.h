#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/audio/VorbisDecoder.h"

namespace Quillfen::Platform {

// A sound created from an Ogg Vorbis file or byte buffer. Its format and exact length are known as
// soon as it exists. A Stream sound keeps only its compressed source and is decoded while it
// plays (music); a Sample sound is decoded whole at creation (short effects). Immutable once
// created, so channels on any thread may share it.
class Sound {
public:
    enum class Mode { Stream, Sample };

    // A Sample longer than this is refused: long sounds must stream.
    static constexpr uint64_t kMaxSampleSeconds = 30;

    // nullptr and *error filled when the source cannot be read or decoded.
    static std::shared_ptr<Sound> FromFile(const std::filesystem::path& path, Mode mode, AudioError* error);
    static std::shared_ptr<Sound> FromMemory(std::string bytes, Mode mode, AudioError* error);

    Mode GetMode() const { return m_mode; }
    int SampleRate() const { return m_info.SampleRate; }
    int Channels() const { return m_info.Channels; }
    uint64_t LengthSamples() const { return m_info.LengthSamples; }
    // Whole milliseconds, rounded down.
    uint32_t LengthMs() const;

    // Opens a fresh decoder on the sound's source (a streaming channel owns one each).
    AudioError OpenDecoder(VorbisDecoder& decoder) const;
    // Decoded interleaved stereo frames of a Sample sound; empty for a Stream sound.
    const std::vector<float>& Pcm() const { return m_pcm; }
    // Bytes this sound holds in memory (compressed source and decoded frames).
    size_t MemoryBytes() const;

private:
    static std::shared_ptr<Sound> Create(std::shared_ptr<Sound> sound, Mode mode, AudioError* error);
    AudioError DecodeWhole();

    Mode m_mode = Mode::Stream;
    VorbisDecoder::Info m_info;
    std::filesystem::path m_path;
    std::shared_ptr<const std::string> m_bytes;
    std::vector<float> m_pcm;
};

}  // namespace Quillfen::Platform
