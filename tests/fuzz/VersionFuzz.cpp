// The game data version record.
#include "FuzzSupport.h"
#include "data/GameConfigVersion.h"
#include "platform/json/JsonRecord.h"

using namespace Quillfen;

// Reads the input as a version record and ignores the outcome, since refusing bad text is a normal
// answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuillfenFuzz::Prepare();
    GameConfigVersion record;
    (void)Platform::JsonRecord::FromText(QuillfenFuzz::Text(data, size), record);
    return 0;
}
