#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "themes/ThemeDescription.h"

namespace Quillfen::Corvala {

// A theme package in the resource store: "<folder>/<name>/Theme" (its description) and the
// pictures it names beside it ("<folder>/<name>/<picture>.png"). Loading checks that every
// picture is there and is a PNG, so a damaged package is refused whole before anything of it is
// built.
class ThemePackage {
public:
    struct Loaded {
        ThemeDescription description;
        std::string path;  // "<folder>/<name>", the prefix of its pictures' resource names
        std::size_t pictureBytes = 0;  // the pictures' pixels once decoded (RGBA)
    };

    static std::optional<Loaded> Load(std::string_view folder, std::string_view name, std::string& reason);
    // The size of a PNG picture from its header; false when the bytes are no PNG.
    static bool PngSize(const std::uint8_t* data, std::size_t size, int& width, int& height);
};

}  // namespace Quillfen::Corvala
