/*
 * Turns a byte string into printable ASCII in one pass; a newline becomes \x0a.
 */
#include "platform/engine/PlainText.h"

namespace Quillfen::Platform {

std::string PlainText::Escaped(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and index kHex out of bounds.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

}  // namespace Quillfen::Platform
