#pragma once

#include <atomic>
#include <vector>

namespace Quillfen::Platform {

// Hands the latest stretch of a group's output from the audio thread to the main thread
// without locks: the audio thread keeps a running history and publishes the last frames through
// a triple buffer; the reader always gets a whole, consistent window.
class CaptureBuffer {
public:
    explicit CaptureBuffer(int maxFrames);

    // Audio thread.
    void Write(const float* stereo, int frames);
    // Publishes the latest `frames` frames (at most maxFrames); 0 publishes "nothing playing".
    void Publish(int frames);

    // Main thread: the latest published window (interleaved stereo) and its frame count.
    // False until something has been published.
    bool Read(const float** stereo, int* frames);

private:
    static constexpr int kFresh = 4;
    struct Slot {
        std::vector<float> Data;
        int Frames = 0;
    };

    int m_maxFrames;
    std::vector<float> m_history;  // circular, interleaved stereo
    int m_head = 0;                // next frame written
    int m_filled = 0;
    Slot m_slots[3];
    int m_back = 0;                // writer's slot
    std::atomic<int> m_middle{1};  // shared slot, plus kFresh when unread
    int m_front = 2;               // reader's slot
    bool m_published = false;      // reader has taken at least one slot
};

}  // namespace Quillfen::Platform
