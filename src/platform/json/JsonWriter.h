#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

// Streams compact JSON text. Floats are written in their shortest form that reads back
// to the same value (0.7f is written "0.7").
class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view value);
    // Inserts already serialised JSON as one value.
    void Raw(std::string_view json);

    const std::string& Text() const { return m_out; }
    std::string Take() { return std::move(m_out); }

    static void AppendEscaped(std::string& out, std::string_view value);

private:
    void Separate();
    std::string m_out;
    bool m_needComma = false;
};

}  // namespace Quillfen::Platform
