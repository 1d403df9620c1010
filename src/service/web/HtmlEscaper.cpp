/*
 * Copies text into HTML output and replaces what a page cannot carry. Append does the work: ASCII
 * bytes go through its switch, and a byte from 0x80 up is handed to SequenceLength, whose answer
 * decides whether a whole sequence is copied or one byte replaced. Escape wraps Append for callers
 * that want a new string. No state is kept between calls.
 */
#include "service/web/HtmlEscaper.h"

#include <cstdint>

namespace Quillfen::Service {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at i, or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    std::uint32_t min = 0;
    // C0 and C1 could begin only overlong forms, and F5 and up only values past U+10FFFF, so none
    // of them counts as a lead byte; nor does a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    // The shift leaves the lead's payload bits, 0x0F for length 3, so E2 82 AC gives 2, then 0x82,
    // then 0x20AC.
    std::uint32_t code = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
    if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

void HtmlEscaper::Append(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<std::uint8_t>(c);
        if (u < 0x80) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&#39;"; break;
                case '\t':
                case '\n': out.push_back(c); break;
                default:
                    // A carriage return is replaced here too; of the control characters, just tab
                    // and newline are kept.
                    if (u < 0x20 || u == 0x7F)
                        out += kReplacement;
                    else
                        out.push_back(c);
            }
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) {
            out += kReplacement;
            // One byte is skipped, not the supposed sequence, so E2 82 41 gives two replacements
            // and the A is kept.
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
}

std::string HtmlEscaper::Escape(std::string_view text) {
    std::string out;
    Append(out, text);
    return out;
}

}  // namespace Quillfen::Service
