#pragma once

#include <string>
#include <string_view>

namespace Quillfen::Service {

// The one way user-given text (player names, song names, configuration values) reaches a page:
// the five characters HTML gives a meaning are written as entities, so the text is text in an
// element and in a quoted attribute alike. Bytes that are not UTF-8, and control characters,
// become U+FFFD, so a name cannot break the page's encoding either.
class HtmlEscaper {
public:
    static std::string Escape(std::string_view text);
    static void Append(std::string& out, std::string_view text);
};

}  // namespace Quillfen::Service
