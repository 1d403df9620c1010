#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Quillfen::Service {

// The settings files of a deployment.
class ServiceFiles {
public:
    static std::optional<std::string> ReadText(const std::filesystem::path& file);
    // The secret file's bytes without trailing line breaks or spaces; none with a reason when it
    // cannot be read or is shorter than 32 bytes.
    static std::optional<std::string> ReadSecret(const std::filesystem::path& file, std::string& error);
    // Makes a secret of 32 random bytes (as 64 hex digits) in a new file only its owner reads;
    // keeps an existing one. The game's own in-process service keeps its secret this way.
    static std::optional<std::string> ReadOrCreateSecret(const std::filesystem::path& file, std::string& error);
    // "ADDR:PORT" (a port of 0 takes any free port).
    static bool ParseListen(const std::string& text, std::string& host, int& port, std::string& error);
};

}  // namespace Quillfen::Service
