/*
 * Turns request text into plain values and writes answers onto the response, keeping no state
 * between calls. Error pages are built as HTML and go out through the same path as other pages,
 * while redirects pass their target through the local path check first. The form nonce is read
 * from the request's cookies and, when missing, made and set on the answer, so it must be asked
 * for before the answer is sent.
 */
#include "service/web/WebExchange.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <charconv>

#include "service/ServiceStore.h"
#include "service/TokenSigner.h"
#include "service/web/FormGuard.h"
#include "service/web/HtmlPage.h"

namespace Quillfen::Service {

void WebExchange::SendPage(httplib::Response& res, int status, std::string html) {
    res.status = status;
    // Pages can hold a signed-in player's own row and form tokens: never kept by a shared cache.
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::move(html), "text/html; charset=utf-8");
}

void WebExchange::SendErrorPage(httplib::Response& res, int status, std::string_view message) {
    // The first match wins, so 404, 429, 403 and 401 have their own titles, 500 and up share one,
    // and the rest, such as 400, fall to the last.
    const std::string title = status == 404   ? "Not found"
                              : status == 429 ? "Too many requests"
                              : status == 403 ? "Not allowed"
                              : status == 401 ? "Not signed in"
                              : status >= 500 ? "Service trouble"
                                              : "Cannot do that";
    HtmlPage page(title);
    page.Raw("<section class=\"card notice\"><h1>").Text(title).Raw("</h1><p>").Text(message).Raw(
        "</p><p><a href=\"/\">Back to the songs</a></p></section>");
    SendPage(res, status, page.Render());
}

void WebExchange::Redirect(httplib::Response& res, const std::string& path) {
    // 303 makes the browser fetch the target with GET, so reloading after a form does not post it
    // again.
    res.status = 303;
    res.set_header("Location", LocalPath(path));
    res.set_header("Cache-Control", "no-store");
}

std::string WebExchange::Cookie(const httplib::Request& req, std::string_view name) {
    const std::string header = req.get_header_value("Cookie");
    std::string_view rest = header;
    while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        // Without a semicolon the whole rest is the last pair. For "a=1; b=2" the second pair is "
        // b=2", whose leading space must go before the names are compared.
        std::string_view pair = rest.substr(0, semi);
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        const std::size_t eq = pair.find('=');
        // Only the first '=' splits, so a value may hold more of them; the first cookie of a
        // repeated name wins.
        if (eq != std::string_view::npos && pair.substr(0, eq) == name) return std::string(pair.substr(eq + 1));
    }
    return {};
}

void WebExchange::SetCookie(httplib::Response& res, std::string_view name, std::string_view value,
                            std::string_view path, std::string_view sameSite, std::int64_t maxAge, bool secure) {
    std::string cookie = std::string(name) + "=" + std::string(value) + "; Path=" + std::string(path) +
                         "; Max-Age=" + std::to_string(maxAge) + "; HttpOnly; SameSite=" + std::string(sameSite);
    if (secure) cookie += "; Secure";
    // The headers are a multimap, so a second cookie adds its own line instead of replacing the
    // first.
    res.headers.emplace("Set-Cookie", cookie);
}

std::string WebExchange::FormNonce(const httplib::Request& req, httplib::Response& res, bool secure) {
    std::string nonce = Cookie(req, FormCookie);
    // 16 bytes in hex make 32 characters; a cookie of another length is replaced.
    if (nonce.size() == 32) return nonce;
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw StoreError("no random bytes for a form");
    nonce = TokenSigner::ToHex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
    SetCookie(res, FormCookie, nonce, "/", "Strict", FormGuard::TokenSeconds, secure);
    return nonce;
}

std::string WebExchange::Field(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

std::int64_t WebExchange::NumberParam(const httplib::Request& req, const char* name, std::int64_t fallback) {
    if (!req.has_param(name)) return fallback;
    const std::string text = req.get_param_value(name);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" stops at the x and gives -1, as do an empty value and
    // one too large for 64 bits.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return -1;
    return value;
}

std::string WebExchange::LocalPath(std::string_view path) {
    // "//host" and "/\host" name another site to a browser.
    if (path.size() < 1 || path[0] != '/' || (path.size() > 1 && (path[1] == '/' || path[1] == '\\')))
        return "/";
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x21 || c == '"' || c == '<' || c == '>' || c == '\\') return "/";
    return std::string(path);
}

}  // namespace Quillfen::Service
