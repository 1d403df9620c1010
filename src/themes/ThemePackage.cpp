/*
 * Loads a theme package by checking its path, parsing its description and then reading the header
 * of each picture it names. The first failure ends the load with a reason and no result, so a
 * caller gets a complete package or nothing.
 */
#include "themes/ThemePackage.h"

#include <cstdint>
#include <cstring>

#include "platform/engine/Resources.h"

namespace Quillfen::Corvala {

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int MaxSide = 4096;

// The first byte weighs most, whatever the machine's own byte order: 00 00 02 00 gives 512.
std::uint32_t BigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

// The 33 bytes are 8 of signature, 4 of length, 4 of type, 13 of header data and 4 of checksum,
// which puts the width at 16 and the height at 20. The outputs are written only on success.
bool ThemePackage::PngSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    // Signature, then the IHDR chunk: length, type, width, height.
    if (size < 33 || std::memcmp(data, Signature, sizeof Signature) != 0) return false;
    if (std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t w = BigEndian(data + 16), h = BigEndian(data + 20);
    // Checked while still unsigned, so the casts to int below cannot overflow.
    if (w == 0 || h == 0 || w > MaxSide || h > MaxSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::optional<ThemePackage::Loaded> ThemePackage::Load(std::string_view folder, std::string_view name,
                                                       std::string& reason) {
    Loaded loaded;
    loaded.path = std::string(folder) + "/" + std::string(name);
    // A name with a slash would reach into another package or beyond the folder.
    if (name.empty() || name.find('/') != std::string_view::npos || !Platform::Resources::IsSafePath(loaded.path)) {
        // The reasons set here start with a verb, so they read as the end of a sentence about the
        // package.
        reason = "is not a package name";
        return std::nullopt;
    }
    const auto text = Platform::Resources::LoadText(loaded.path + "/Theme");
    if (!text) {
        reason = "has no description (missing folder or Theme.json)";
        return std::nullopt;
    }
    auto description = ThemeDescription::Parse(*text, reason);
    if (!description) return std::nullopt;
    for (const std::string& picture : description->Pictures()) {
        const std::string resource = loaded.path + "/" + picture + ".png";
        const auto bytes = Platform::Resources::LoadBytes(resource);
        if (!bytes) {
            reason = "misses the picture \"" + picture + ".png\"";
            return std::nullopt;
        }
        int width = 0, height = 0;
        if (!PngSize(bytes->data(), bytes->size(), width, height)) {
            reason = "has a damaged picture \"" + picture + ".png\"";
            return std::nullopt;
        }
        // Four bytes per pixel: a 512 by 256 picture adds 524288.
        loaded.pictureBytes += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
    loaded.description = std::move(*description);
    return loaded;
}

}  // namespace Quillfen::Corvala
