#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Quillfen::Platform {

class AudioStream;

// Keeps every registered stream decoded ahead. Runs on its own thread with a device, or is
// pumped from the frame loop (PumpAll) with the virtual clock, where everything is synchronous.
class StreamingThread {
public:
    ~StreamingThread();

    void Start();
    void Stop();
    bool Running() const { return m_thread.joinable(); }

    void Add(AudioStream* stream);
    // Returns once the thread no longer touches the stream.
    void Remove(AudioStream* stream);
    // Asks the thread to look at the streams now (after a start or a seek). Never blocks.
    void Wake();
    // Fills every stream on the calling thread.
    void PumpAll();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<AudioStream*> m_streams;
    bool m_stop = false;
    std::atomic<bool> m_woken{false};
    std::thread m_thread;
};

}  // namespace Quillfen::Platform
