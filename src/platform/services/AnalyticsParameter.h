#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace Quillfen::Platform {

// One named parameter of an analytics event: a text or a 64-bit integer, sent as the JSON type
// it is, so a count arrives at the collector as a number and can be summed there.
struct AnalyticsParameter {
    std::string Name;
    std::variant<std::string, std::int64_t> Value;

    AnalyticsParameter() = default;
    AnalyticsParameter(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
    AnalyticsParameter(std::string name, const char* value) : Name(std::move(name)), Value(std::string(value)) {}
    AnalyticsParameter(std::string name, std::int64_t value) : Name(std::move(name)), Value(value) {}
    AnalyticsParameter(std::string name, std::int32_t value)
        : Name(std::move(name)), Value(static_cast<std::int64_t>(value)) {}

    bool IsInteger() const { return std::holds_alternative<std::int64_t>(Value); }
    // The text value, or empty for an integer.
    const std::string& Text() const {
        static const std::string empty;
        const auto* text = std::get_if<std::string>(&Value);
        return text != nullptr ? *text : empty;
    }
    // The integer value, or 0 for a text.
    std::int64_t Integer() const {
        const auto* number = std::get_if<std::int64_t>(&Value);
        return number != nullptr ? *number : 0;
    }
    // The value as the collector would show it in a table: integers in decimal.
    std::string Display() const { return IsInteger() ? std::to_string(Integer()) : Text(); }

    bool operator==(const AnalyticsParameter&) const = default;
};

}  // namespace Quillfen::Platform
