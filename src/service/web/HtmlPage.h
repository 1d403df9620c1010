#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Quillfen::Service {

// One server-made page: the site's head (viewport, style sheet), its bar with the brand and a
// navigation of the page's choosing, the body written in pieces, and scripts of the site only
// (the content security policy allows no other). Text() is the only way to write user-given text.
class HtmlPage {
public:
    explicit HtmlPage(std::string_view title);

    HtmlPage& Raw(std::string_view html);
    HtmlPage& Text(std::string_view text);
    HtmlPage& Number(long long value);
    // The right side of the bar, as HTML.
    void SetNavigation(std::string html) { m_navigation = std::move(html); }
    // A script path of this site, loaded at the end of the body in the order added.
    void AddScript(std::string path) { m_scripts.push_back(std::move(path)); }
    void SetWide(bool wide) { m_wide = wide; }

    std::string Render() const;

    // 1234567 as "1,234,567".
    static std::string Grouped(long long value);

private:
    std::string m_title;
    std::string m_body;
    std::string m_navigation;
    std::vector<std::string> m_scripts;
    bool m_wide = false;
};

}  // namespace Quillfen::Service
