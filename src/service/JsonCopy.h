#pragma once

#include <string>

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"

namespace Quillfen::Service {

// Writes a parsed value out again as compact JSON (whole numbers stay whole).
class JsonCopy {
public:
    static void Write(Platform::JsonWriter& w, Platform::JsonView v);
    static std::string ToText(Platform::JsonView v);
};

}  // namespace Quillfen::Service
