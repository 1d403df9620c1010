// The profile record as the profile manager reads it, written back and read again.
#include "FuzzSupport.h"
#include "data/UserDataModel.h"
#include "platform/json/JsonRecord.h"

using namespace Quillfen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuillfenFuzz::Prepare();
    UserDataModel record;
    if (!Platform::JsonRecord::FromText(QuillfenFuzz::Text(data, size), record)) return 0;
    const std::string written = Platform::JsonRecord::ToText(record);
    UserDataModel again;
    if (!Platform::JsonRecord::FromText(written, again)) __builtin_trap();  // our own output must read back
    return 0;
}
