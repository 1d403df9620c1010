// The sealed profile container: opening any bytes under the game's key and under a fixed one.
#include "FuzzSupport.h"
#include "platform/storage/SaveCipher.h"
#include "platform/storage/SaveKey.h"

using namespace Quillfen::Platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuillfenFuzz::Prepare();
    static const SaveKey fixed(SaveKey::Bytes{});
    const std::string_view bytes = QuillfenFuzz::Text(data, size);
    (void)SaveCipher::Open(bytes, fixed);
    if (const SaveKey* key = SaveKey::Default()) (void)SaveCipher::Open(bytes, *key);
    return 0;
}
