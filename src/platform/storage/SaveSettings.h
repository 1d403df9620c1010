#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

// The save facility's packaged settings (resource "SaveSettings"): the password and salt from
// which the save key is derived, and the derivation's iteration count. The password is game
// data, never a constant of the code.
//
//   {"Password": "...", "Salt": "...", "Iterations": 60000}
class SaveSettings {
public:
    // Where the settings text comes from; by default the packaged text resource "SaveSettings".
    using TextSource = std::function<std::optional<std::string>()>;

    std::string Password;
    std::string Salt;
    std::uint32_t Iterations = 0;

    // Parses and checks a settings text; unknown members are ignored. error gets the reason
    // (never the password).
    static std::optional<SaveSettings> Parse(std::string_view json, std::string* error = nullptr);
    // Reads and parses the packaged settings through the current text source.
    static std::optional<SaveSettings> LoadPackaged(std::string* error = nullptr);

    // Replaces the source (tests); an empty source goes back to the packaged resource.
    static void SetTextSource(TextSource source);

    static constexpr std::uint32_t MinIterations = 10000;
    static constexpr std::uint32_t MaxIterations = 10000000;
};

}  // namespace Quillfen::Platform
