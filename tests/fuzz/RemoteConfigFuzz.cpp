// The remote configuration record and the texts nested in it (storage addresses, languages),
// read as the game applies them.
#include "FuzzSupport.h"
#include "data/ListStringData.h"
#include "data/LocalizeSupport.h"
#include "data/RemoteConfigDataModel.h"
#include "platform/json/JsonRecord.h"

using namespace Quillfen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuillfenFuzz::Prepare();
    RemoteConfigDataModel record;
    if (!Platform::JsonRecord::FromText(QuillfenFuzz::Text(data, size), record)) return 0;
    ListStringData urls;
    (void)Platform::JsonRecord::FromText(record.URLStorages, urls);
    LocalizeSupport languages;
    (void)Platform::JsonRecord::FromText(record.LocalizeSupport, languages);
    return 0;
}
