/*
 * Collects a page's body in m_body through chained calls and wraps it in the site's fixed frame at
 * the end. Raw appends its argument as it stands, while Text goes through HtmlEscaper. Render
 * escapes the title and the script paths but writes navigation and body unchanged, so those must
 * already be HTML. It alters nothing in the page, so it can be called again.
 */
#include "service/web/HtmlPage.h"

#include "service/web/HtmlEscaper.h"

namespace Quillfen::Service {

HtmlPage::HtmlPage(std::string_view title) : m_title(title) {}

HtmlPage& HtmlPage::Raw(std::string_view html) {
    m_body.append(html);
    return *this;
}

HtmlPage& HtmlPage::Text(std::string_view text) {
    HtmlEscaper::Append(m_body, text);
    return *this;
}

HtmlPage& HtmlPage::Number(long long value) {
    m_body += Grouped(value);
    return *this;
}

std::string HtmlPage::Grouped(long long value) {
    const bool negative = value < 0;
    // Adding 1 before the sign change keeps the lowest long long in range, since its plain
    // negation does not fit; the 1 is put back in unsigned arithmetic.
    std::string digits = std::to_string(negative ? -(value + 1) + 1ULL : static_cast<unsigned long long>(value));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 a comma goes in before i = 1 and i = 4, where 6 and 3 digits are left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

std::string HtmlPage::Render() const {
    std::string html;
    html.reserve(m_body.size() + 1024);
    html += "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<title>";
    HtmlEscaper::Append(html, m_title);
    html += " \xC2\xB7 Quillfen</title><link rel=\"stylesheet\" href=\"/static/site.css\"></head>\n<body";
    if (m_wide) html += " class=\"wide\"";
    html += "><header class=\"bar\">"
            "<div class=\"bar-inner\"><a class=\"brand\" href=\"/\"><span class=\"logo\" aria-hidden=\"true\"></span>Quillfen</a>"
            "<nav>";
    html += m_navigation;
    html += "</nav></div></header>\n<main>";
    html += m_body;
    html += "</main>\n<footer>Quillfen \xC2\xB7 songs become levels</footer>";
    for (const std::string& script : m_scripts) {
        html += "<script src=\"";
        HtmlEscaper::Append(html, script);
        html += "\"></script>";
    }
    html += "</body></html>\n";
    return html;
}

}  // namespace Quillfen::Service
