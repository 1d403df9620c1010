#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioError.h"

namespace Quillfen::Platform {

// One open Ogg Vorbis stream, from a file or from bytes in memory, read as float frames.
// Opening checks everything the engine relies on (a seekable stream, a sane rate and channel
// count, the same format in every chained link, a known exact length), so a damaged or hostile
// file fails here with a message instead of misbehaving later. Opening also walks every Ogg page and
// refuses any layout but plain consecutive links (see CheckPageLayout): damaged or interleaved pages
// are what drive the library's seeking into a crash. Not thread-safe: one thread at a time.
class VorbisDecoder {
public:
    struct Info {
        int SampleRate = 0;
        int Channels = 0;
        uint64_t LengthSamples = 0;  // frames per channel, exact
    };

    VorbisDecoder();
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    AudioError OpenFile(const std::filesystem::path& path);
    // The decoder keeps a reference to bytes; they must not change while it is open.
    AudioError OpenMemory(std::shared_ptr<const std::string> bytes);
    void Close();
    bool IsOpen() const;

    const Info& GetInfo() const { return m_info; }

    // Decodes up to maxFrames frames as interleaved stereo (mono is copied to both sides; only the
    // first two channels of a wider stream are kept). Returns the frames written; 0 at the end.
    // Damaged packets are skipped; a stream that cannot continue ends early.
    int ReadStereo(float* out, int maxFrames);
    // Decodes up to maxFrames frames, all channels, without converting; returns frames decoded and
    // points channelData at the decoder's own buffers (valid until the next call).
    int ReadPlanar(float*** channelData, int maxFrames);
    // Sample-exact seek to a frame index; false when the stream refuses.
    bool Seek(uint64_t frame);
    // A read met damaged packets or a seek failed since the stream was opened.
    bool Damaged() const;

private:
    struct Impl;
    AudioError Validate();
    std::unique_ptr<Impl> m_impl;
    Info m_info;
};

}  // namespace Quillfen::Platform
