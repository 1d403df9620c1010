#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/SpscQueue.h"
#include "platform/audio/VorbisDecoder.h"

namespace Quillfen::Platform {

class Sound;

// Decoded frames on their way from the streaming thread to the mixer. Every block belongs to
// one "epoch": a start or seek of the channel. The mixer drops blocks of older epochs, so a
// seek never plays stale audio and never needs a lock.
struct StreamBlock {
    static constexpr int kFrames = 1024;
    uint32_t Epoch = 0;
    int Frames = 0;
    bool End = false;  // no frames follow in this epoch (a sound that does not loop)
    float Data[kFrames * 2];
};

// The decode-ahead half of a streaming channel: one decoder and a ring of decoded blocks.
// The main thread posts requests (where to decode from, looping or not), the streaming thread
// calls Pump(), the mixer consumes Blocks(). Only Pump() touches the decoder.
class AudioStream {
public:
    // About 1.4 s of audio at 48 kHz: plenty of slack for a late streaming thread.
    static constexpr size_t kBlockCount = 64;
    // Epochs wrap at 24 bits; frame indices use the other 40 bits of the request word.
    static constexpr uint32_t kEpochMask = 0xFFFFFF;

    // nullptr when the sound cannot be opened again (the file vanished, for instance).
    static std::unique_ptr<AudioStream> Open(std::shared_ptr<const Sound> sound);

    // Main thread: decode from frame on, tagging blocks with epoch.
    void Request(uint64_t frame, uint32_t epoch);
    void SetLoop(bool loop) { m_loop.store(loop, std::memory_order_release); }

    // Streaming thread: decodes up to maxBlocks blocks, fewer when the ring is full or the epoch
    // has ended. True when it produced anything.
    bool Pump(size_t maxBlocks = kBlockCount);

    // Mixer side.
    SpscQueue<StreamBlock>& Blocks() { return m_blocks; }

    static constexpr size_t BufferBytes() { return kBlockCount * sizeof(StreamBlock); }

private:
    explicit AudioStream(std::shared_ptr<const Sound> sound);
    void FillBlock(StreamBlock& block);

    std::shared_ptr<const Sound> m_sound;
    VorbisDecoder m_decoder;
    SpscQueue<StreamBlock> m_blocks{kBlockCount};
    std::atomic<uint64_t> m_request{0};
    std::atomic<bool> m_loop{false};
    // Streaming-thread state.
    bool m_started = false;
    uint32_t m_epoch = 0;
    uint64_t m_cursor = 0;
    bool m_ended = false;
    bool m_damaged = false;  // the decoder gave up; silence until the next seek
};

}  // namespace Quillfen::Platform
