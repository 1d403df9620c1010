#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Channel.h"
#include "platform/audio/EventInstance.h"

namespace Quillfen::Platform {

class AudioSystem;
class ChannelGroup;
class Sound;

// The game's sound effects: events addressed by path ("event:/SFX/Short1"), each one a short
// sound decoded whole. The bank is described by the text resource "Audio/SoundBank":
//   {"Events":[{"Path":"event:/SFX/Short1","Sound":"Audio/SFX/Short1.ogg"}, ...]}
// where "Sound" names a raw-bytes resource. Effects play in the channel group "SFX".
class SoundBank {
public:
    static constexpr const char* kResource = "Audio/SoundBank";
    // Returns the text or bytes of a packaged resource, or nullopt when it is missing.
    using Reader = std::function<std::optional<std::string>(const std::string& resourcePath)>;

    explicit SoundBank(AudioSystem& system);

    // Loads from packaged resources laid out in a folder: the text resource "A/B" is the file
    // root/A/B.json and the bytes resource "A/B.ogg" is root/A/B.ogg.bytes.
    bool Load(const std::filesystem::path& root, std::string* error = nullptr);
    // Loads through the resource readers. An event whose sound is missing or undecodable is
    // skipped and reported in *error; the result is false only when the description itself
    // cannot be read. Replaces whatever was loaded before.
    bool Load(const Reader& readText, const Reader& readBytes, std::string* error = nullptr);

    bool HasEvent(const std::string& path) const;
    std::vector<std::string> EventPaths() const;
    std::shared_ptr<Sound> GetSound(const std::string& path) const;
    ChannelGroup* Group() const { return m_group; }

    // Fire and forget; the channel is returned for inspection (invalid for an unknown path).
    Channel PlayOneShot(const std::string& path);
    // An instance that can be started again and again; invalid for an unknown path.
    EventInstance CreateInstance(const std::string& path);

    AudioSystem& System() const { return m_system; }

private:
    AudioSystem& m_system;
    ChannelGroup* m_group = nullptr;
    std::map<std::string, std::shared_ptr<Sound>> m_events;
};

}  // namespace Quillfen::Platform
