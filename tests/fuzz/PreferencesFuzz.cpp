// The preferences file as the store reads it at start-up, then one write and one read back.
#include <fstream>

#include "FuzzSupport.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"

using namespace Quillfen::Platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuillfenFuzz::Prepare();
    const std::filesystem::path folder = DataFolder::Path();
    {
        std::ofstream out(folder / "preferences.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PreferenceStore::Reload();
    (void)PreferenceStore::GetInt("coins");
    (void)PreferenceStore::GetFloat("volume");
    (void)PreferenceStore::GetString("name");
    if (PreferenceStore::HasKey("coins")) {
        // A store loaded from the file must save and read back what it holds.
        const std::string name = PreferenceStore::GetString("name");
        PreferenceStore::SetInt("fuzz", 1);
        PreferenceStore::Reload();
        if (PreferenceStore::GetInt("fuzz") != 1 || PreferenceStore::GetString("name") != name) __builtin_trap();
    }
    // The damaged copy kept aside would pile up over millions of runs.
    std::error_code ec;
    std::filesystem::remove(folder / "preferences.json.bad", ec);
    return 0;
}
