/*
 * Turns the service's configuration answer into typed values and converts them when they are read.
 * FromAnswer() keeps each boolean, number or text in its own type; the typed getters look a key up
 * with Find() and convert from the stored type to the one asked for. Conversion never fails
 * loudly: what cannot be converted reads as empty, false or 0. Nothing here changes the values
 * after parsing.
 */
#include "platform/services/RemoteValues.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"

namespace Quillfen::Platform {
namespace {

// std::to_string() would print a double with six fixed decimals, 0.5 as "0.500000"; the JSON
// writer's number form is used instead.
std::string NumberText(double number) {
    JsonWriter w;
    w.Double(number);
    return w.Take();
}

// The whole text must be a number: "60" gives 60, while "60s", " 60" and "+60" give none, as
// from_chars skips neither spaces nor a plus sign. It does accept "inf" and "nan", which the
// isfinite test turns away.
std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<RemoteValues> RemoteValues::FromAnswer(std::string_view body) {
    const JsonDocument doc = JsonDocument::Parse(body);
    if (!doc.Ok() || !doc.Root().IsObject()) return std::nullopt;
    const JsonView values = doc.Root().Find("values");
    const JsonView version = doc.Root().Find("version");
    if (!values.IsObject()) return std::nullopt;
    RemoteValues result;
    // The version is optional; without it the values are still accepted and Version() stays empty.
    if (version.IsString()) result.m_version = std::string(version.AsString());
    for (std::size_t i = 0; i < values.Size(); ++i) {
        const JsonView v = values.At(i);
        Value value;
        switch (v.Type()) {
            case JsonType::Bool:
                value.type = Value::Type::Bool;
                value.boolean = v.AsBool();
                break;
            case JsonType::Number:
                value.type = Value::Type::Number;
                value.number = v.AsDouble();
                // Both forms are kept. A double is exact for whole numbers only up to 2^53, so
                // 9007199254740993 would read as ...992 without the integer.
                value.whole = v.GetInt64(value.integer);
                break;
            case JsonType::String:
                value.type = Value::Type::Text;
                value.text = std::string(v.AsString());
                break;
            default:
                // Containers and null carry no typed value.
                continue;
        }
        // Reached only for the three kept types, because the continue above skips the whole entry.
        // A key met twice keeps its later value.
        result.m_values[std::string(values.KeyAt(i))] = std::move(value);
    }
    return result;
}

// The pointer goes into m_values and is valid only as long as this object keeps that entry.
const RemoteValues::Value* RemoteValues::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

// A key that the service sent with null, an array or an object was not stored, so it counts as
// absent.
bool RemoteValues::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

std::string RemoteValues::StringValue(std::string_view key) const {
    const Value* v = Find(key);
    if (v == nullptr) return {};
    switch (v->type) {
        case Value::Type::Text: return v->text;
        case Value::Type::Bool: return v->boolean ? "true" : "false";
        // A whole number prints without a fraction, 60 as "60".
        case Value::Type::Number: return v->whole ? std::to_string(v->integer) : NumberText(v->number);
        case Value::Type::Null: break;
    }
    return {};
}

bool RemoteValues::BooleanValue(std::string_view key) const {
    const Value* v = Find(key);
    if (v == nullptr) return false;
    switch (v->type) {
        case Value::Type::Bool: return v->boolean;
        case Value::Type::Number: return v->number != 0;
        // The match is exact and case-sensitive: "True" and the text "2" read as false, although
        // the number 2 reads as true.
        case Value::Type::Text: return v->text == "true" || v->text == "1" || v->text == "yes" || v->text == "on";
        case Value::Type::Null: break;
    }
    return false;
}

std::int64_t RemoteValues::LongValue(std::string_view key) const {
    const Value* v = Find(key);
    if (v == nullptr) return 0;
    double number = 0;
    switch (v->type) {
        case Value::Type::Bool: return v->boolean ? 1 : 0;
        case Value::Type::Number:
            if (v->whole) return v->integer;
            number = v->number;
            break;
        case Value::Type::Text: {
            std::int64_t whole = 0;
            // Integers are tried first to keep all 64 bits. "60.9" stops at the dot, so it is
            // parsed again as a double and cut to 60; "1e3" likewise gives 1000.
            // "9223372036854775808" overflows here, becomes a double and then fails the range
            // test, giving 0.
            const auto [end, ec] = std::from_chars(v->text.data(), v->text.data() + v->text.size(), whole);
            if (ec == std::errc() && end == v->text.data() + v->text.size()) return whole;
            number = ParseNumber(v->text).value_or(0);
            break;
        }
        case Value::Type::Null: return 0;
    }
    // A fraction is cut toward zero; a number outside the range reads as 0.
    if (!(std::fabs(number) < 9.2e18)) return 0;
    // The cast would be undefined outside the 64-bit range, which ends near 9.223e18; the limit of
    // 9.2e18 keeps a margin, and the negated test also stops NaN.
    return static_cast<std::int64_t>(number);
}

double RemoteValues::DoubleValue(std::string_view key) const {
    const Value* v = Find(key);
    if (v == nullptr) return 0;
    switch (v->type) {
        case Value::Type::Bool: return v->boolean ? 1 : 0;
        case Value::Type::Number: return v->number;
        case Value::Type::Text: return ParseNumber(v->text).value_or(0);
        case Value::Type::Null: break;
    }
    return 0;
}

}  // namespace Quillfen::Platform
