/*
 * Parses JSON text into a flat table of nodes and serves read-only views of it. Parse copies the
 * text, and the parser walks that copy once by recursive descent, appending a node for each value.
 * Containers refer to their children through index ranges in a second table, and strings are views
 * into the text copy or into a store of decoded strings. A failed parse leaves an error with its
 * position and no nodes. Views hold a document pointer and a node index, so lookups read the
 * tables directly and need the document to stay where it is.
 */
#include "platform/json/JsonDocument.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Quillfen::Platform {

std::string JsonError::Describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// Recursive-descent parser writing straight into the document's node table.
class JsonParser {
public:
    // The text must be the document's own copy, because plain strings and member names are kept as
    // views into it.
    JsonParser(JsonDocument& doc, std::string_view text) : m_doc(doc), m_text(text) {}

    // Accepts exactly one value with optional white space around it, so "1 2" fails at the 2. The
    // root value gets node 0, which Root relies on.
    bool Run() {
        SkipSpace();
        if (m_pos >= m_text.size()) return Fail("empty text, expected a JSON value");
        if (!ParseValue(0)) return false;
        SkipSpace();
        if (m_pos != m_text.size()) return Fail("unexpected text after the JSON value");
        return true;
    }

private:
    // Bounds the recursion of ParseValue, so deeply nested input gives an error rather than
    // exhausting the call stack. The root is at depth 0, so 513 containers inside each other still
    // parse and a value inside the innermost one fails.
    static constexpr int kMaxDepth = 512;

    bool Fail(const std::string& message) {
        if (m_failed) return false;
        m_failed = true;
        int line = 1, column = 1;
        std::size_t end = std::min(m_pos, m_text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) {
                ++column;  // count characters, not UTF-8 continuation bytes
            }
        }
        m_doc.m_error = JsonError{message, line, column};
        return false;
    }

    void SkipSpace() {
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
            ++m_pos;
        }
    }

    // Returns an index and not a reference, since a later push_back may move the whole table.
    std::uint32_t NewNode(JsonType type) {
        m_doc.m_nodes.push_back(JsonDocument::Node{});
        m_doc.m_nodes.back().type = type;
        return static_cast<std::uint32_t>(m_doc.m_nodes.size() - 1);
    }

    // Text after the word is not looked at here: "nullx" passes, and the caller then fails on the
    // x.
    bool Literal(std::string_view word) {
        if (m_text.compare(m_pos, word.size(), word) != 0) return Fail("invalid value");
        m_pos += word.size();
        return true;
    }

    // Each successful call appends the value's own node before those of its children. ParseArray
    // and ParseObject depend on this when they note the next free index as the child's index
    // before calling.
    bool ParseValue(int depth) {
        if (depth > kMaxDepth) return Fail("nesting deeper than " + std::to_string(kMaxDepth));
        if (m_pos >= m_text.size()) return Fail("unexpected end of text, expected a value");
        char c = m_text[m_pos];
        switch (c) {
            case '{': return ParseObject(depth);
            case '[': return ParseArray(depth);
            case '"': {
                std::uint32_t n = NewNode(JsonType::String);
                std::string_view s;
                if (!ParseString(s)) return false;
                m_doc.m_nodes[n].text = s;
                return true;
            }
            case 't':
                if (!Literal("true")) return false;
                m_doc.m_nodes[NewNode(JsonType::Bool)].boolean = true;
                return true;
            case 'f':
                if (!Literal("false")) return false;
                // The node's boolean already defaults to false.
                NewNode(JsonType::Bool);
                return true;
            case 'n':
                if (!Literal("null")) return false;
                NewNode(JsonType::Null);
                return true;
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber();
                return Fail(std::string("unexpected character '") + c + "'");
        }
    }

    // Checks the JSON grammar by hand before converting, since from_chars is looser and would take
    // forms such as leading zeros. For "-0.5e+3" the scan covers all seven characters and the
    // value is -500. On a grammar error m_pos moves to the offending character, so the reported
    // column points there.
    bool ParseNumber() {
        std::size_t start = m_pos;
        auto digit = [&](std::size_t i) { return i < m_text.size() && m_text[i] >= '0' && m_text[i] <= '9'; };
        std::size_t i = m_pos;
        if (m_text[i] == '-') ++i;
        if (!digit(i)) {
            m_pos = i;
            return Fail("invalid number");
        }
        // A leading zero stands alone. In "01" the number ends after the 0, and the caller then
        // rejects the 1.
        if (m_text[i] == '0') {
            ++i;
        } else {
            while (digit(i)) ++i;
        }
        if (i < m_text.size() && m_text[i] == '.') {
            ++i;
            if (!digit(i)) {
                m_pos = i;
                return Fail("invalid number: digits expected after '.'");
            }
            while (digit(i)) ++i;
        }
        if (i < m_text.size() && (m_text[i] == 'e' || m_text[i] == 'E')) {
            ++i;
            if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) ++i;
            if (!digit(i)) {
                m_pos = i;
                return Fail("invalid number: digits expected in the exponent");
            }
            while (digit(i)) ++i;
        }
        double value = 0;
        auto [ptr, ec] = std::from_chars(m_text.data() + start, m_text.data() + i, value);
        // from_chars leaves value untouched when out of range, so strtod decides the result. It
        // needs a terminated string, hence the copy.
        if (ec == std::errc::result_out_of_range) {
            // Overflow becomes infinity (readers refuse it as not finite), underflow becomes 0.
            value = std::strtod(std::string(m_text.substr(start, i - start)).c_str(), nullptr);
        } else if (ec != std::errc() || ptr != m_text.data() + i) {
            m_pos = start;
            return Fail("invalid number");
        }
        m_pos = i;
        m_doc.m_nodes[NewNode(JsonType::Number)].number = value;
        return true;
    }

    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads four hex digits, as in "00e9" giving 0xE9. m_pos moves only on success, so an error
    // points at the first digit.
    bool ReadHex4(unsigned& out) {
        if (m_pos + 4 > m_text.size()) return Fail("incomplete \\u escape");
        out = 0;
        for (int k = 0; k < 4; ++k) {
            int h = HexValue(m_text[m_pos + k]);
            if (h < 0) return Fail("invalid \\u escape");
            out = out * 16 + static_cast<unsigned>(h);
        }
        m_pos += 4;
        return true;
    }

    // Encodes a code point in one to four bytes, with the lead byte giving the length and each
    // later byte carrying six bits. U+00E9 becomes 0xC3 0xA9. Surrogates must be replaced before
    // the call, as nothing here filters them.
    static void AppendUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // m_pos at the opening quote. Plain strings stay views into the text; escaped ones are decoded.
    bool ParseString(std::string_view& out) {
        ++m_pos;
        std::size_t start = m_pos;
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (c == '"') {
                out = m_text.substr(start, m_pos - start);
                ++m_pos;
                return true;
            }
            // The first backslash ends the fast path, and the rest of the string is decoded into a
            // copy.
            if (c == '\\') break;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in string");
            ++m_pos;
        }
        if (m_pos >= m_text.size()) return Fail("unterminated string");
        // Starts with the part already scanned, which held no escapes.
        std::string decoded(m_text.substr(start, m_pos - start));
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                // The view is taken from the stored element, after the move. A deque keeps its
                // elements in place when it grows at the end, so earlier views stay valid.
                m_doc.m_unescaped->push_back(std::move(decoded));
                out = m_doc.m_unescaped->back();
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in string");
            if (c != '\\') {
                decoded += c;
                ++m_pos;
                continue;
            }
            ++m_pos;
            if (m_pos >= m_text.size()) break;
            char e = m_text[m_pos++];
            switch (e) {
                case '"': decoded += '"'; break;
                case '\\': decoded += '\\'; break;
                case '/': decoded += '/'; break;
                case 'b': decoded += '\b'; break;
                case 'f': decoded += '\f'; break;
                case 'n': decoded += '\n'; break;
                case 'r': decoded += '\r'; break;
                case 't': decoded += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!ReadHex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF && m_pos + 1 < m_text.size() && m_text[m_pos] == '\\' &&
                        m_text[m_pos + 1] == 'u') {
                        m_pos += 2;
                        unsigned low = 0;
                        if (!ReadHex4(low)) return false;
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            // The second escape is no low surrogate, so the high one becomes the
                            // replacement character and the second is kept as a character of its
                            // own.
                            AppendUtf8(decoded, 0xFFFD);
                            cp = low;
                        }
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // lone surrogate
                    AppendUtf8(decoded, cp);
                    break;
                }
                // Steps back onto the character after the backslash, so the error column points at
                // it.
                default: --m_pos; return Fail(std::string("invalid escape '\\") + e + "'");
            }
        }
        return Fail("unterminated string");
    }

    // Moves the child indices above stackStart from m_stack to the end of m_children as one
    // contiguous run. Inner containers close first: for [1,[2,3]] the nodes are 0 to 4, the inner
    // array stores 3,4 at offset 0 and the outer one stores 1,2 at offset 2. Cutting the stack
    // back leaves the parent's pending children as they were.
    void CloseContainer(std::uint32_t node, std::size_t stackStart) {
        auto& children = m_doc.m_children;
        auto& node_ = m_doc.m_nodes[node];
        node_.first = static_cast<std::uint32_t>(children.size());
        node_.count = static_cast<std::uint32_t>(m_stack.size() - stackStart);
        children.insert(children.end(), m_stack.begin() + static_cast<std::ptrdiff_t>(stackStart), m_stack.end());
        m_stack.resize(stackStart);
    }

    bool ParseArray(int depth) {
        std::uint32_t node = NewNode(JsonType::Array);
        std::size_t stackStart = m_stack.size();
        ++m_pos;
        SkipSpace();
        // An empty array is recognised only here, before the loop. After a comma a value is
        // required, so "[1,]" fails at the bracket.
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            CloseContainer(node, stackStart);
            return true;
        }
        while (true) {
            SkipSpace();
            // The child's node does not exist yet, but it will be the next one appended.
            m_stack.push_back(static_cast<std::uint32_t>(m_doc.m_nodes.size()));
            if (!ParseValue(depth + 1)) return false;
            SkipSpace();
            if (m_pos >= m_text.size()) return Fail("unexpected end of text in array, expected ',' or ']'");
            char c = m_text[m_pos];
            if (c == ',') {
                ++m_pos;
                continue;
            }
            if (c == ']') {
                ++m_pos;
                CloseContainer(node, stackStart);
                return true;
            }
            return Fail("expected ',' or ']' in array");
        }
    }

    // Works like ParseArray, with a name and a colon before each value. Repeated names are all
    // kept as separate children, and Find picks among them.
    bool ParseObject(int depth) {
        std::uint32_t node = NewNode(JsonType::Object);
        std::size_t stackStart = m_stack.size();
        ++m_pos;
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            CloseContainer(node, stackStart);
            return true;
        }
        while (true) {
            SkipSpace();
            if (m_pos >= m_text.size()) return Fail("unexpected end of text in object, expected a member name");
            if (m_text[m_pos] != '"') return Fail("expected a member name in double quotes");
            std::string_view key;
            if (!ParseString(key)) return false;
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':') return Fail("expected ':' after member name");
            ++m_pos;
            SkipSpace();
            std::uint32_t child = static_cast<std::uint32_t>(m_doc.m_nodes.size());
            m_stack.push_back(child);
            if (!ParseValue(depth + 1)) return false;
            // The key can be set only now that the child's node exists. It goes through the index
            // because parsing the value may have moved the table.
            m_doc.m_nodes[child].key = key;
            SkipSpace();
            if (m_pos >= m_text.size()) return Fail("unexpected end of text in object, expected ',' or '}'");
            char c = m_text[m_pos];
            if (c == ',') {
                ++m_pos;
                continue;
            }
            if (c == '}') {
                ++m_pos;
                CloseContainer(node, stackStart);
                return true;
            }
            return Fail("expected ',' or '}' in object");
        }
    }

    JsonDocument& m_doc;
    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_failed = false;
    // Children of all containers still open, outermost first. Each container remembers where its
    // own part starts.
    std::vector<std::uint32_t> m_stack;
};

// The text and the decoded strings live behind pointers so that their addresses survive moving the
// document, which would otherwise break views into a short string held inline.
JsonDocument JsonDocument::Parse(std::string_view text) {
    JsonDocument doc;
    doc.m_text = std::make_unique<std::string>(text);
    doc.m_unescaped = std::make_unique<std::deque<std::string>>();
    // A guess of one node per eight bytes to save reallocations: 800 bytes reserve 104 nodes. The
    // table still grows if that is too few.
    doc.m_nodes.reserve(text.size() / 8 + 4);
    JsonParser parser(doc, *doc.m_text);
    doc.m_ok = parser.Run();
    // Drops the half-built tree, while m_error keeps the reason.
    if (!doc.m_ok) {
        doc.m_nodes.clear();
        doc.m_children.clear();
    }
    return doc;
}

// The view points at this document object itself, so take it again after moving the document. A
// failed parse gives an invalid view.
JsonView JsonDocument::Root() const {
    if (!m_ok || m_nodes.empty()) return {};
    return JsonView(this, 0);
}

// An invalid view reports Null too, which is why IsNull also checks IsValid.
JsonType JsonView::Type() const { return IsValid() ? m_doc->m_nodes[m_node].type : JsonType::Null; }

// The As getters do not convert: a value of another type, or an invalid view, gives false, 0 or an
// empty string.
bool JsonView::AsBool() const { return IsBool() && m_doc->m_nodes[m_node].boolean; }

double JsonView::AsDouble() const { return IsNumber() ? m_doc->m_nodes[m_node].number : 0.0; }

std::string_view JsonView::AsString() const { return IsString() ? m_doc->m_nodes[m_node].text : std::string_view(); }

// Leaves out untouched on failure. "1e3" and "5.0" count as integers, 5.5 does not.
bool JsonView::GetInt64(std::int64_t& out) const {
    if (!IsNumber()) return false;
    double v = m_doc->m_nodes[m_node].number;
    if (!std::isfinite(v) || std::floor(v) != v) return false;
    // The bounds are plus and minus 2 to the power of 53, the range in which a double holds every
    // integer. This is narrower than the type and also keeps the cast defined.
    if (v < -9007199254740992.0 || v > 9007199254740992.0) return false;
    out = static_cast<std::int64_t>(v);
    return true;
}

std::size_t JsonView::Size() const {
    if (!IsArray() && !IsObject()) return 0;
    return m_doc->m_nodes[m_node].count;
}

// Size is 0 for scalars and invalid views, so the range check covers them as well.
JsonView JsonView::At(std::size_t index) const {
    if (index >= Size()) return {};
    return JsonView(m_doc, m_doc->m_children[m_doc->m_nodes[m_node].first + index]);
}

// The name is stored on the child's node, not on the object's. An empty result may therefore also
// be a member whose name is empty.
std::string_view JsonView::KeyAt(std::size_t index) const {
    if (!IsObject() || index >= Size()) return {};
    return m_doc->m_nodes[m_doc->m_children[m_doc->m_nodes[m_node].first + index]].key;
}

JsonView JsonView::Find(std::string_view key) const {
    if (!IsObject()) return {};
    const auto& n = m_doc->m_nodes[m_node];
    // Walks backwards so that the last of several equal names is found first. The cost grows with
    // the number of members.
    for (std::size_t i = n.count; i > 0; --i) {
        std::uint32_t child = m_doc->m_children[n.first + i - 1];
        if (m_doc->m_nodes[child].key == key) return JsonView(m_doc, child);
    }
    return {};
}

}  // namespace Quillfen::Platform
