/*
 * Keeps a circular history of stereo frames and hands copies of its newest stretch to a reader
 * through three slots. The writer calls Write, then Publish, which fills the back slot and swaps
 * it with the middle one; Read swaps in the middle slot only when it is marked fresh. Each side
 * touches only the slot its own index names, and the atomic exchange passes ownership.
 */
#include "platform/audio/CaptureBuffer.h"

#include <algorithm>

namespace Quillfen::Platform {

CaptureBuffer::CaptureBuffer(int maxFrames)
    : m_maxFrames(maxFrames), m_history(2 * static_cast<size_t>(maxFrames), 0.0f) {
    for (Slot& s : m_slots) s.Data.assign(2 * static_cast<size_t>(maxFrames), 0.0f);
}

void CaptureBuffer::Write(const float* stereo, int frames) {
    // Only the newest maxFrames frames can ever be published.
    if (frames > m_maxFrames) {
        stereo += 2 * static_cast<size_t>(frames - m_maxFrames);
        frames = m_maxFrames;
    }
    while (frames > 0) {
        int n = std::min(frames, m_maxFrames - m_head);
        std::copy_n(stereo, 2 * n, m_history.begin() + 2 * m_head);
        m_head = (m_head + n) % m_maxFrames;
        m_filled = std::min(m_maxFrames, m_filled + n);
        stereo += 2 * n;
        frames -= n;
    }
}

void CaptureBuffer::Publish(int frames) {
    frames = std::clamp(frames, 0, m_filled);
    Slot& slot = m_slots[m_back];
    // Adding m_maxFrames keeps the dividend from going negative: with a capacity of 8, m_head 2
    // and 5 frames, start is 5 and the copy wraps after frame 7.
    const int start = (m_head - frames + m_maxFrames) % m_maxFrames;
    for (int i = 0; i < frames; ++i) {
        const int src = (start + i) % m_maxFrames;
        slot.Data[2 * static_cast<size_t>(i)] = m_history[2 * static_cast<size_t>(src)];
        slot.Data[2 * static_cast<size_t>(i) + 1] = m_history[2 * static_cast<size_t>(src) + 1];
    }
    slot.Frames = frames;
    // The release half makes the copied frames visible to the reader. The slot that comes back,
    // read or not, is the next one to overwrite.
    m_back = m_middle.exchange(m_back | kFresh, std::memory_order_acq_rel) & ~kFresh;
}

bool CaptureBuffer::Read(const float** stereo, int* frames) {
    if (m_middle.load(std::memory_order_acquire) & kFresh) {
        m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & ~kFresh;
        m_published = true;
    }
    if (!m_published) return false;
    *stereo = m_slots[m_front].Data.data();
    *frames = m_slots[m_front].Frames;
    return true;
}

}  // namespace Quillfen::Platform
