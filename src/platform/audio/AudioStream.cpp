/*
 * Decodes a sound ahead of the mixer into a ring of blocks. Request leaves a start frame and an
 * epoch in one atomic word; Pump seeks the decoder when the epoch differs from its own, then fills
 * blocks until it reaches its limit, the ring is full, the sound ends or another request arrives.
 */
#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/Sound.h"

namespace Quillfen::Platform {
namespace {

constexpr int kFrameBits = 40;
constexpr uint64_t kFrameMask = (uint64_t{1} << kFrameBits) - 1;

}  // namespace

AudioStream::AudioStream(std::shared_ptr<const Sound> sound) : m_sound(std::move(sound)) {}

std::unique_ptr<AudioStream> AudioStream::Open(std::shared_ptr<const Sound> sound) {
    std::unique_ptr<AudioStream> stream(new AudioStream(std::move(sound)));
    if (stream->m_sound->OpenDecoder(stream->m_decoder)) return nullptr;
    return stream;
}

void AudioStream::Request(uint64_t frame, uint32_t epoch) {
    // One word keeps the pair together, so Pump cannot combine a new epoch with an old frame.
    // Epoch 3 at frame 48000 is stored as 3 * 2^40 + 48000.
    uint64_t word = (uint64_t{epoch & kEpochMask} << kFrameBits) | (frame & kFrameMask);
    m_request.store(word, std::memory_order_release);
}

bool AudioStream::Pump(size_t maxBlocks) {
    uint64_t request = m_request.load(std::memory_order_acquire);
    auto epoch = static_cast<uint32_t>(request >> kFrameBits);
    // A first request with epoch 0 equals the initial m_epoch, so m_started is what makes it seek.
    if (!m_started || epoch != m_epoch) {
        m_started = true;
        m_epoch = epoch;
        m_cursor = std::min<uint64_t>(request & kFrameMask, m_sound->LengthSamples());
        m_ended = false;
        // A stream that cannot seek still plays its length, as silence.
        m_damaged = !m_decoder.Seek(m_cursor);
    }
    size_t produced = 0;
    // Looking at the request again before each block stops work for a position that has been left;
    // the next Pump then starts at the new one.
    while (produced < maxBlocks && !m_ended && m_request.load(std::memory_order_acquire) == request) {
        StreamBlock* block = m_blocks.WriteSlot();
        if (block == nullptr) break;
        FillBlock(*block);
        m_ended = block->End;
        m_blocks.Commit();
        ++produced;
    }
    return produced > 0;
}

void AudioStream::FillBlock(StreamBlock& block) {
    const uint64_t length = m_sound->LengthSamples();
    block.Epoch = m_epoch;
    block.End = false;
    int n = 0;
    while (n < StreamBlock::kFrames) {
        // With 1500 frames and no loop, the first block takes 1024 and the second 476 with End
        // set; with a loop, the second goes on with 548 frames from the start. A sound of exactly
        // 1024 frames ends with an extra block of no frames that carries End.
        if (m_cursor >= length) {
            if (!m_loop.load(std::memory_order_acquire)) {
                block.End = true;
                break;
            }
            m_cursor = 0;
            m_damaged = !m_decoder.Seek(0);
        }
        int want = static_cast<int>(std::min<uint64_t>(StreamBlock::kFrames - n, length - m_cursor));
        int got = m_damaged ? 0 : m_decoder.ReadStereo(block.Data + 2 * n, want);
        if (got <= 0) {
            m_damaged = true;
            // A damaged tail plays as silence so that the length and positions stay exact.
            std::memset(block.Data + 2 * n, 0, sizeof(float) * 2 * static_cast<size_t>(want));
            got = want;
        }
        n += got;
        m_cursor += static_cast<uint64_t>(got);
    }
    block.Frames = n;
}

}  // namespace Quillfen::Platform
