// The preferences file as the store reads it at start-up, and the values read from it.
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
    (void)PreferenceStore::HasKey("fuzz");
    // The damaged copy kept aside would pile up over millions of runs.
    std::error_code ec;
    std::filesystem::remove(folder / "preferences.json.bad", ec);
    return 0;
}
