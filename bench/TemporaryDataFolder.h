#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/DataFolder.h"

namespace QuillfenBench {

// Points the data folder at a fresh temporary folder, made on first use and removed when the
// program ends, so benchmark runs leave no save files behind.
inline void UseTemporaryDataFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "quillfen-bench-data-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) std::abort();
            path = pattern;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    Quillfen::Platform::DataFolder::Override(folder.path);
}

}  // namespace QuillfenBench
