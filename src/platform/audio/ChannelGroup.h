#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Quillfen::Platform {

class AudioDsp;
class AudioSystem;

// A named bus: channels played in it are summed, passed through its units (index 0 first) and
// scaled by its volume. Created and owned by AudioSystem; valid until released or the system
// goes away.
class ChannelGroup {
public:
    static constexpr int kMaxDsps = 4;

    const std::string& Name() const { return m_name; }
    bool IsReleased() const { return m_released; }

    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }

    // Inserts a unit at index (clamped to the chain); false when the chain is full or the unit
    // is already in it. The group shares ownership until the unit is removed.
    bool AddDsp(int index, std::shared_ptr<AudioDsp> dsp);
    bool RemoveDsp(const AudioDsp* dsp);
    int NumDsps() const { return static_cast<int>(m_dsps.size()); }
    std::shared_ptr<AudioDsp> GetDsp(int index) const;

    // Stops every channel playing in this group.
    void Stop();

private:
    friend class AudioSystem;
    ChannelGroup(AudioSystem* system, int index, std::string name)
        : m_system(system), m_index(index), m_name(std::move(name)) {}
    void SendDsps();

    AudioSystem* m_system;
    int m_index;
    std::string m_name;
    float m_volume = 1.0f;
    bool m_released = false;
    std::vector<std::shared_ptr<AudioDsp>> m_dsps;
};

}  // namespace Quillfen::Platform
