#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

// The remote configuration as fetched: values by key and the version the service gave them.
// Typed reads convert the way a configuration service does: a number reads as text in its
// decimal form, a text "60" reads as the number 60, "true"/"1" as true. A key that is absent, or
// that does not convert, reads as the empty text, false or 0; Has() tells the two apart.
class RemoteValues {
public:
    // Parses the service's answer {"version":"...","values":{...}}; none when it is not that.
    static std::optional<RemoteValues> FromAnswer(std::string_view body);

    bool Has(std::string_view key) const;
    std::string StringValue(std::string_view key) const;
    bool BooleanValue(std::string_view key) const;
    std::int64_t LongValue(std::string_view key) const;
    double DoubleValue(std::string_view key) const;

    const std::string& Version() const { return m_version; }
    std::size_t Count() const { return m_values.size(); }

private:
    struct Value {
        enum class Type { Null, Bool, Number, Text } type = Type::Null;
        bool boolean = false;
        double number = 0;
        bool whole = false;
        std::int64_t integer = 0;
        std::string text;
    };
    const Value* Find(std::string_view key) const;

    std::string m_version;
    std::map<std::string, Value, std::less<>> m_values;
};

}  // namespace Quillfen::Platform
