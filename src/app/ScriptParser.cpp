/*
 * Turns the text of a script into a list of steps, one line at a time. Parse cuts the text into
 * lines and passes over blank ones and comments, Split breaks a line into words, and Read checks
 * the words against the form of their verb and fills in the step. The first problem ends the
 * parsing and drops the steps read so far, so a caller gets either a whole script or an error with
 * its line number.
 */
#include "app/ScriptParser.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/engine/Input.h"

namespace Quillfen::App {
namespace {

// The keys that move lists ("return" submits a list's focused row).
std::optional<Platform::KeyCode> ListKeyCode(const std::string& name) {
    using K = Platform::KeyCode;
    if (name == "up") return K::UpArrow;
    if (name == "down") return K::DownArrow;
    if (name == "pageup") return K::PageUp;
    if (name == "pagedown") return K::PageDown;
    if (name == "home") return K::Home;
    if (name == "end") return K::End;
    if (name == "return") return K::Return;
    return std::nullopt;
}

using Kind = ScriptStep::Kind;

bool IsSpace(char c) {
    // The carriage return counts as space, so files with Windows line ends read the same; '\n'
    // cannot occur, since Parse has cut the lines there.
    return c == ' ' || c == '\t' || c == '\r';
}

bool ParseNumber(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // The whole word must be used up, so "1.5s" fails. from_chars also reads "inf" and "nan",
    // which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0;
}

bool ParseInt(std::string_view word, int& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // Negative numbers pass here; the caller checks the range.
    return ec == std::errc() && ptr == end;
}

// Reads the words of one step into `step`; the reason when they do not make one.
std::optional<std::string> Read(const std::vector<std::string>& w, ScriptStep& step) {
    // There is a first word for certain: Parse hands over only lines with something besides space
    // in them, and Split makes at least one word of such a line.
    const std::string& verb = w[0];
    const std::size_t n = w.size();
    if (verb == "wait") {
        if (n < 3 || n > 4 || (w[1] != "scene" && w[1] != "popup"))
            return "expected \"wait scene NAME [SECONDS]\" or \"wait popup NAME [SECONDS]\"";
        step.kind = w[1] == "scene" ? Kind::WaitScene : Kind::WaitPopup;
        step.name = w[2];
        step.seconds = ScriptParser::kDefaultWait;
        // ParseNumber lets 0 through, so a time limit of 0 has to be refused separately.
        if (n == 4 && (!ParseNumber(w[3], step.seconds) || step.seconds <= 0))
            return "the time limit must be a number of seconds above 0, not \"" + w[3] + "\"";
        return std::nullopt;
    }
    if (verb == "tap") {
        if (n != 2) return "expected \"tap NAME\" or \"tap NAME#N\"";
        step.kind = Kind::Tap;
        step.name = w[1];
        // The last '#' separates the number, so "Row#2#3" means the third button named "Row#2".
        // Without a '#', the index keeps the default of ScriptStep.
        if (const std::size_t hash = w[1].rfind('#'); hash != std::string::npos) {
            step.name = w[1].substr(0, hash);
            const std::string_view number = std::string_view(w[1]).substr(hash + 1);
            if (number == "last")
                step.index = ScriptStep::LastIndex;
            else if (!ParseInt(number, step.index) || step.index < 1)
                return "the button number after '#' must be 1 or more (or \"last\"), in \"" + w[1] + "\"";
        }
        // Catches "#2", where nothing stands before the number.
        if (step.name.empty()) return "a button name is missing in \"" + w[1] + "\"";
        return std::nullopt;
    }
    if (verb == "key") {
        if (n != 2) return "expected \"key NAME\"";
        step.kind = Kind::Key;
        using K = ScriptStep::KeyName;
        const std::string& k = w[1];
        if (k == "back" || k == "escape")
            step.key = K::Back;
        else if (k == "tap" || k == "space" || k == "enter")
            step.key = K::Tap;
        else if (const auto code = ListKeyCode(k)) {
            step.key = K::ListKey;
            // Kept as a plain int in the step; ScriptRunner casts it back to a KeyCode.
            step.listKey = static_cast<int>(*code);
        } else
            return "unknown key \"" + k + "\" (back, tap, up, down, pageup, pagedown, home, end or return)";
        return std::nullopt;
    }
    if (verb == "drag") {
        float v[5];
        if (n != 6) return "expected \"drag X1 Y1 X2 Y2 SECONDS\"";
        for (int i = 0; i < 5; ++i) {
            // Word 0 is the verb, so value i comes from word i + 1. Zero is allowed for the
            // seconds too, and makes the drag jump to its end.
            if (!ParseNumber(w[i + 1], v[i])) return "\"" + w[i + 1] + "\" is not a number of 0 or more";
        }
        step.kind = Kind::Drag;
        step.from = {v[0], v[1]};
        step.to = {v[2], v[3]};
        step.seconds = v[4];
        return std::nullopt;
    }
    if (verb == "autoplay") {
        if (n != 2 || (w[1] != "on" && w[1] != "off")) return "expected \"autoplay on\" or \"autoplay off\"";
        step.kind = Kind::Autoplay;
        step.on = w[1] == "on";
        return std::nullopt;
    }
    if (verb == "screenshot") {
        if (n != 2 || w[1].empty()) return "expected \"screenshot FILE\"";
        step.kind = Kind::Screenshot;
        step.name = w[1];
        return std::nullopt;
    }
    if (verb == "expect") {
        // A text with spaces must be quoted to arrive as one word; unquoted, it makes more than 3
        // words and is refused.
        if (n != 3 || w[1] != "text") return "expected 'expect text \"...\"'";
        step.kind = Kind::ExpectText;
        step.name = w[2];
        return std::nullopt;
    }
    if (verb == "sleep") {
        if (n != 2 || !ParseNumber(w[1], step.seconds)) return "expected \"sleep SECONDS\"";
        step.kind = Kind::Sleep;
        return std::nullopt;
    }
    if (verb == "open") {
        if (n != 2 || w[1].empty()) return "expected \"open POPUP_PATH\" (\"Prefabs/UI_PopUp_Setting\")";
        step.kind = Kind::Open;
        step.name = w[1];
        return std::nullopt;
    }
    if (verb == "type") {
        if (n != 2) return "expected 'type \"TEXT\"'";
        step.kind = Kind::Type;
        step.name = w[1];
        return std::nullopt;
    }
    if (verb == "click") {
        if (n != 2 || (w[1] != "banner" && w[1] != "ad")) return "expected \"click banner\" or \"click ad\"";
        step.kind = Kind::ClickAd;
        step.name = w[1];
        return std::nullopt;
    }
    return "unknown step \"" + verb + "\"";
}

}  // namespace

bool ScriptParser::Split(std::string_view line, std::vector<std::string>& words) {
    // Parse uses the same vector for every line, so the words of the line before must go first.
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsSpace(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a text only at the start of a word: a"b keeps its quote as an ordinary
        // character.
        if (line[i] == '"') {
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                // A backslash escapes only a quote or another backslash. In "C:\dir" it stays as
                // it is, so such paths need no doubling.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word += line[++i];
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i];
                }
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && !IsSpace(line[i])) word += line[i++];
        }
        // Also reached by "", which gives an empty word; the verbs that need a name check for that
        // themselves.
        words.push_back(std::move(word));
    }
    return true;
}

ScriptParser::Result ScriptParser::Parse(std::string_view text) {
    Result result;
    std::vector<std::string> words;
    int number = 0;
    std::size_t start = 0;
    // With "<=", a text that ends in a line break gives one more, empty line, which is skipped
    // like any blank one.
    while (start <= text.size()) {
        // The last line may have no line break; find then returns npos, and min brings it down to
        // the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        // Moved on before any skip, so blank lines and comments still advance the loop and count
        // in the line numbers.
        start = end + 1;
        ++number;
        std::size_t first = 0;
        while (first < line.size() && IsSpace(line[first])) ++first;
        // '#' starts a comment only as the first character of a line; further on it belongs to the
        // words.
        if (first == line.size() || line[first] == '#') continue;
        std::optional<std::string> problem;
        ScriptStep step;
        if (!Split(line, words))
            problem = "a quote is not closed";
        else
            problem = Read(words, step);
        if (problem) {
            result.steps.clear();
            result.error = Error{number, "line " + std::to_string(number) + ": " + *problem};
            return result;
        }
        step.line = number;
        std::size_t last = line.size();
        while (last > first && IsSpace(line[last - 1])) --last;
        // The line without its outer space, kept so that a failure can quote the step as it was
        // written.
        step.source = std::string(line.substr(first, last - first));
        result.steps.push_back(std::move(step));
        if (end == text.size()) break;
    }
    return result;
}

}  // namespace Quillfen::App
