#pragma once

// Shared set-up for the fuzz targets: each target is one file, <Name>Fuzz.cpp, defining
// LLVMFuzzerTestOneInput; its seeds live in corpus/<Name>/ (see docs/architecture.md).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace QuillfenFuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Once per process: no log output (millions of warnings would be the whole cost of a run),
// packaged resources from the source tree, and a private data folder removed at exit.
inline void Prepare() {
    static const bool ready = [] {
        Quillfen::Platform::Log::SetSink([](Quillfen::Platform::Log::Level, std::string_view) {});
        setenv("QUILLFEN_RESOURCES", QF_SOURCE_DIR "/resources", 0);
        setenv("QUILLFEN_OFFLINE", "1", 1);
        static std::string folder;
        const std::filesystem::path shm = "/dev/shm";
        std::error_code ec;
        folder = ((std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path()) /
                  "quillfen-fuzz-XXXXXX")
                     .string();
        if (mkdtemp(folder.data()) != nullptr) {
            setenv("QUILLFEN_DATA_DIR", folder.c_str(), 1);
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            });
        }
        return true;
    }();
    (void)ready;
}

}  // namespace QuillfenFuzz
