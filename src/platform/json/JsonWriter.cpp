/*
 * Appends JSON text to one string as the calls come in. A single flag remembers whether the next
 * value or key needs a comma before it, so no stack of open containers is kept. Balancing Begin
 * and End calls and putting a Key before each member value is up to the caller.
 */
#include "platform/json/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace Quillfen::Platform {

// Called before each key, value or opening bracket. Writing {"a":1,"b":2} adds a comma only before
// "b", because Key and the Begin calls clear the flag again.
void JsonWriter::Separate() {
    if (m_needComma) m_out += ',';
    m_needComma = true;
}

void JsonWriter::BeginObject() {
    Separate();
    m_out += '{';
    m_needComma = false;
}

void JsonWriter::EndObject() {
    m_out += '}';
    // The closed container is itself a finished value in its parent.
    m_needComma = true;
}

void JsonWriter::BeginArray() {
    Separate();
    m_out += '[';
    m_needComma = false;
}

void JsonWriter::EndArray() {
    m_out += ']';
    m_needComma = true;
}

void JsonWriter::Key(std::string_view name) {
    Separate();
    AppendEscaped(m_out, name);
    m_out += ':';
    m_needComma = false;
}

void JsonWriter::Null() {
    Separate();
    m_out += "null";
}

void JsonWriter::Bool(bool value) {
    Separate();
    m_out += value ? "true" : "false";
}

void JsonWriter::Int(std::int64_t value) {
    Separate();
    char buf[32];
    // Without a precision, to_chars is exact, ignores the locale and writes no terminator, hence
    // the append up to r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    m_out.append(buf, r.ptr);
}

void JsonWriter::Float(float value) {
    Separate();
    if (!std::isfinite(value)) {
        m_out += "null";  // JSON has no infinities
        return;
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    m_out.append(buf, r.ptr);
}

void JsonWriter::Double(double value) {
    Separate();
    if (!std::isfinite(value)) {
        m_out += "null";
        return;
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    m_out.append(buf, r.ptr);
}

void JsonWriter::String(std::string_view value) {
    Separate();
    AppendEscaped(m_out, value);
}

void JsonWriter::Raw(std::string_view json) {
    Separate();
    m_out += json;
}

void JsonWriter::AppendEscaped(std::string& out, std::string_view value) {
    static const char* kHex = "0123456789abcdef";
    out += '"';
    for (char c : value) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace Quillfen::Platform
