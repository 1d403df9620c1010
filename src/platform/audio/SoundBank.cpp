/*
 * Reads a JSON list of events, decodes each named resource into a Sample sound and keeps it in a
 * map under the event path. The folder overload of Load only builds two readers and passes them to
 * the other overload, which does the work. Playing and creating instances look the sound up in
 * that map and use the channel group chosen during Load.
 */
#include "platform/audio/SoundBank.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "platform/audio/AudioSystem.h"

namespace Quillfen::Platform {
namespace {

// Sound effects are small; a bigger file is not one of ours.
constexpr uintmax_t kMaxResourceBytes = 64u << 20;

// A resource path names a file inside the resources folder: relative, no "..", no root.
bool SafeResourcePath(const std::string& path) {
    // An embedded NUL would end the name early once it reaches the system's file calls, so the
    // file opened would differ from the path checked.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole components are compared: "a/../b" is refused, while "a..b" is an ordinary name.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    // On failure file_size sets ec and returns the largest uintmax_t, so either test turns the
    // file away.
    if (std::filesystem::file_size(path, ec) > kMaxResourceBytes || ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Collects messages in one string separated by "; ", so one load can report several skipped
// events.
void Note(std::string* error, const std::string& message) {
    if (error == nullptr) return;
    if (!error->empty()) *error += "; ";
    *error += message;
}

}  // namespace

SoundBank::SoundBank(AudioSystem& system) : m_system(system) {}

bool SoundBank::Load(const std::filesystem::path& root, std::string* error) {
    auto text = [root](const std::string& p) -> std::optional<std::string> {
        if (!SafeResourcePath(p)) return std::nullopt;
        // The .json file wins when both exist; .txt is tried only if it cannot be read.
        if (auto t = ReadFile(root / (p + ".json"))) return t;
        return ReadFile(root / (p + ".txt"));
    };
    auto bytes = [root](const std::string& p) -> std::optional<std::string> {
        if (!SafeResourcePath(p)) return std::nullopt;
        return ReadFile(root / (p + ".bytes"));
    };
    return Load(text, bytes, error);
}

bool SoundBank::Load(const Reader& readText, const Reader& readBytes, std::string* error) {
    if (error != nullptr) error->clear();
    // Cleared before anything is read, so a load that returns false leaves the bank without
    // events.
    m_events.clear();
    std::optional<std::string> text = readText(kResource);
    if (!text) {
        Note(error, std::string("missing resource ") + kResource);
        return false;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, tested below.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("Events") || !doc["Events"].is_array()) {
        Note(error, std::string(kResource) + " is not a sound bank description");
        return false;
    }
    // A reload keeps the current group unless it was released. Otherwise an existing "SFX" group
    // is looked for first, so a second one is not created beside it.
    if (m_group == nullptr || m_group->IsReleased()) {
        m_group = m_system.FindChannelGroup("SFX");
        if (m_group == nullptr) m_group = m_system.CreateChannelGroup("SFX");
    }
    for (const auto& e : doc["Events"]) {
        if (!e.is_object() || !e.contains("Path") || !e["Path"].is_string() || !e.contains("Sound") ||
            !e["Sound"].is_string()) {
            Note(error, "an event without a Path and a Sound was skipped");
            continue;
        }
        const std::string path = e["Path"].get<std::string>();
        const std::string resource = e["Sound"].get<std::string>();
        // Checked here as well because readers supplied by the caller need not check paths
        // themselves.
        std::optional<std::string> data = SafeResourcePath(resource) ? readBytes(resource) : std::nullopt;
        if (!data) {
            Note(error, path + ": cannot read " + resource);
            continue;
        }
        AudioError decodeError;
        auto sound = Sound::FromMemory(std::move(*data), Sound::Mode::Sample, &decodeError);
        if (!sound) {
            Note(error, path + ": " + resource + ": " + decodeError.Message);
            continue;
        }
        // When a path is listed twice, the later sound that decodes replaces the earlier one.
        m_events[path] = std::move(sound);
    }
    return true;
}

bool SoundBank::HasEvent(const std::string& path) const {
    return m_events.count(path) != 0;
}

std::vector<std::string> SoundBank::EventPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, sound] : m_events) paths.push_back(path);
    return paths;
}

std::shared_ptr<Sound> SoundBank::GetSound(const std::string& path) const {
    auto it = m_events.find(path);
    return it == m_events.end() ? nullptr : it->second;
}

Channel SoundBank::PlayOneShot(const std::string& path) {
    // Events exist only once Load has got past choosing m_group, so before that the lookup fails
    // and the group is not used.
    auto sound = GetSound(path);
    if (!sound) return {};
    return m_system.PlaySound(std::move(sound), m_group, false);
}

EventInstance SoundBank::CreateInstance(const std::string& path) {
    auto sound = GetSound(path);
    if (!sound) return {};
    return EventInstance(&m_system, m_group, path, std::move(sound));
}

}  // namespace Quillfen::Platform
