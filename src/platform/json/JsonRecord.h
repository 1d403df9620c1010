#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"

namespace Quillfen::Platform {

// Maps JSON objects to plain records and back. A record lists its fields, in declaration order,
// in a static member template:
//
//     template <class Self, class Visitor>
//     static void Fields(Self& self, Visitor& v) { v("NoteID", self.NoteID); v("StartTime", self.StartTime); }
//
// Reading: member names match exactly; unknown members are ignored; a missing member, or one of
// the wrong type, keeps the record's default. Enumerations are integers. Writing follows the
// declaration order.
namespace JsonRecordDetail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

}  // namespace JsonRecordDetail

class JsonRecord {
public:
    // Applies a JSON value to a field; returns false (field unchanged) when the type does not fit.
    template <class T>
    static bool ReadValue(JsonView v, T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.IsBool()) return false;
            out = v.AsBool();
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            if (!ReadValue(v, raw)) return false;
            out = static_cast<T>(raw);
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            std::int64_t raw = 0;
            if (!v.GetInt64(raw)) return false;
            if (raw < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (raw > 0 && static_cast<std::uint64_t>(raw) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return false;
            out = static_cast<T>(raw);
            return true;
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!v.IsNumber()) return false;
            out = static_cast<T>(v.AsDouble());
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!v.IsString()) return false;
            out = std::string(v.AsString());
            return true;
        } else if constexpr (JsonRecordDetail::IsVector<T>::value) {
            if (!v.IsArray()) return false;
            T result;
            result.reserve(v.Size());
            for (std::size_t i = 0; i < v.Size(); ++i) {
                typename T::value_type element{};
                // An element of the wrong type is left out rather than failing the list.
                if (ReadValue(v.At(i), element)) result.push_back(std::move(element));
            }
            out = std::move(result);
            return true;
        } else if constexpr (JsonRecordDetail::IsStringMap<T>::value) {
            if (!v.IsObject()) return false;
            T result;
            for (std::size_t i = 0; i < v.Size(); ++i) {
                typename T::mapped_type element{};
                if (ReadValue(v.At(i), element)) result[std::string(v.KeyAt(i))] = std::move(element);
            }
            out = std::move(result);
            return true;
        } else {
            return Read(v, out);
        }
    }

    // Applies the members of a JSON object to a record; false (record unchanged) when v is no object.
    template <class T>
    static bool Read(JsonView v, T& record) {
        if (!v.IsObject()) return false;
        Reader reader{v};
        T::Fields(record, reader);
        return true;
    }

    // Parses text and applies it to the record. False with the reason when the text is not JSON
    // or not an object; the record is then unchanged.
    template <class T>
    static bool FromText(std::string_view text, T& record, JsonError* error = nullptr) {
        JsonDocument doc = JsonDocument::Parse(text);
        if (!doc.Ok()) {
            if (error != nullptr) *error = doc.Error();
            return false;
        }
        if (!doc.Root().IsObject()) {
            if (error != nullptr) *error = JsonError{"expected a JSON object", 1, 1};
            return false;
        }
        return Read(doc.Root(), record);
    }

    template <class T>
    static void WriteValue(JsonWriter& w, const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            w.Bool(value);
        } else if constexpr (std::is_enum_v<T>) {
            w.Int(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_integral_v<T>) {
            w.Int(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_same_v<T, float>) {
            w.Float(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            w.Double(static_cast<double>(value));
        } else if constexpr (std::is_same_v<T, std::string>) {
            w.String(value);
        } else if constexpr (JsonRecordDetail::IsVector<T>::value) {
            w.BeginArray();
            for (const auto& e : value) WriteValue(w, e);
            w.EndArray();
        } else if constexpr (JsonRecordDetail::IsStringMap<T>::value) {
            w.BeginObject();
            for (const auto& [k, e] : value) {
                w.Key(k);
                WriteValue(w, e);
            }
            w.EndObject();
        } else {
            w.BeginObject();
            Writer writer{w};
            T::Fields(value, writer);
            w.EndObject();
        }
    }

    template <class T>
    static std::string ToText(const T& record) {
        JsonWriter w;
        WriteValue(w, record);
        return w.Take();
    }

private:
    struct Reader {
        JsonView object;
        template <class F>
        void operator()(std::string_view name, F& field) {
            JsonView member = object.Find(name);
            if (member.IsValid()) ReadValue(member, field);
        }
    };
    struct Writer {
        JsonWriter& w;
        template <class F>
        void operator()(std::string_view name, const F& field) {
            w.Key(name);
            WriteValue(w, field);
        }
    };
};

}  // namespace Quillfen::Platform
