/*
 * Walks a parsed JSON value recursively and replays it into a writer, either one the caller is
 * already filling or one that ToText makes for a single value.
 */
#include "service/JsonCopy.h"

namespace Quillfen::Service {

void JsonCopy::Write(Platform::JsonWriter& w, Platform::JsonView v) {
    std::int64_t whole = 0;
    switch (v.Type()) {
        case Platform::JsonType::Null: w.Null(); break;
        case Platform::JsonType::Bool: w.Bool(v.AsBool()); break;
        case Platform::JsonType::Number:
            // The integer read comes first because a double holds whole numbers exactly only up to
            // 2^53: 9007199254740993 would come out of AsDouble as 9007199254740992.
            if (v.GetInt64(whole))
                w.Int(whole);
            else
                w.Double(v.AsDouble());
            break;
        case Platform::JsonType::String: w.String(v.AsString()); break;
        case Platform::JsonType::Array:
            w.BeginArray();
            for (std::size_t i = 0; i < v.Size(); ++i) Write(w, v.At(i));
            w.EndArray();
            break;
        case Platform::JsonType::Object:
            w.BeginObject();
            for (std::size_t i = 0; i < v.Size(); ++i) {
                w.Key(v.KeyAt(i));
                Write(w, v.At(i));
            }
            w.EndObject();
            break;
    }
}

std::string JsonCopy::ToText(Platform::JsonView v) {
    Platform::JsonWriter w;
    Write(w, v);
    return w.Take();
}

}  // namespace Quillfen::Service
