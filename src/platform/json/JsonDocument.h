#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quillfen::Platform {

class JsonDocument;

// Where and why a text failed to parse. Line and column count from 1.
struct JsonError {
    std::string message;
    int line = 0;
    int column = 0;
    // "line L, column C: message"
    std::string Describe() const;
};

enum class JsonType : std::uint8_t { Null, Bool, Number, String, Array, Object };

// A read-only view of one value inside a JsonDocument; cheap to copy, valid while the document lives.
// A view of a missing value (Find of an absent member, index out of range) is "invalid".
class JsonView {
public:
    JsonView() = default;

    bool IsValid() const { return m_doc != nullptr; }
    JsonType Type() const;
    bool IsNull() const { return IsValid() && Type() == JsonType::Null; }
    bool IsBool() const { return IsValid() && Type() == JsonType::Bool; }
    bool IsNumber() const { return IsValid() && Type() == JsonType::Number; }
    bool IsString() const { return IsValid() && Type() == JsonType::String; }
    bool IsArray() const { return IsValid() && Type() == JsonType::Array; }
    bool IsObject() const { return IsValid() && Type() == JsonType::Object; }

    bool AsBool() const;
    double AsDouble() const;
    std::string_view AsString() const;
    // True (and out set) when the value is a number with no fractional part within the type's range.
    bool GetInt64(std::int64_t& out) const;

    // Arrays and objects: number of elements or members.
    std::size_t Size() const;
    // Array element or object member value by position.
    JsonView At(std::size_t index) const;
    // Object member name by position.
    std::string_view KeyAt(std::size_t index) const;
    // Object member by exact name; the last one wins when a name repeats.
    JsonView Find(std::string_view key) const;

private:
    friend class JsonDocument;
    JsonView(const JsonDocument* doc, std::uint32_t node) : m_doc(doc), m_node(node) {}
    const JsonDocument* m_doc = nullptr;
    std::uint32_t m_node = 0;
};

// A parsed JSON text. Hand-written for speed (charts hold tens of thousands of notes) and for
// precise error positions; numbers follow RFC 8259, strings are UTF-8 with escapes decoded.
class JsonDocument {
public:
    static JsonDocument Parse(std::string_view text);

    bool Ok() const { return m_ok; }
    const JsonError& Error() const { return m_error; }
    JsonView Root() const;

private:
    friend class JsonView;
    friend class JsonParser;
    struct Node {
        JsonType type = JsonType::Null;
        bool boolean = false;
        std::uint32_t first = 0;  // arrays, objects: offset of the first child in m_children
        std::uint32_t count = 0;  // arrays, objects: number of children
        double number = 0;
        std::string_view key;     // member name when the node is an object member
        std::string_view text;    // string value
    };
    std::vector<Node> m_nodes;
    std::unique_ptr<std::string> m_text;          // owned copy of the source text
    std::unique_ptr<std::deque<std::string>> m_unescaped;  // strings that had escapes
    std::vector<std::uint32_t> m_children;        // node indices of each container's children, contiguous
    bool m_ok = false;
    JsonError m_error;
};

}  // namespace Quillfen::Platform
