#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}

namespace Quillfen::Service {

// The small pieces of HTTP every page handler needs: HTML answers, error pages, redirects,
// cookies and form fields.
class WebExchange {
public:
    static void SendPage(httplib::Response& res, int status, std::string html);
    // A page of its own with the status, a title and a line of text (escaped).
    static void SendErrorPage(httplib::Response& res, int status, std::string_view message);
    // 303 to a path of this site.
    static void Redirect(httplib::Response& res, const std::string& path);

    // The value of the request's cookie, or empty.
    static std::string Cookie(const httplib::Request& req, std::string_view name);
    // HttpOnly always; sameSite "Strict" or "Lax"; maxAge 0 removes the cookie.
    static void SetCookie(httplib::Response& res, std::string_view name, std::string_view value, std::string_view path,
                          std::string_view sameSite, std::int64_t maxAge, bool secure);
    // The random cookie that binds a form before anyone is signed in ("qf_form"): the request's
    // own, or a new one set on the answer.
    static std::string FormNonce(const httplib::Request& req, httplib::Response& res, bool secure);
    static constexpr const char* FormCookie = "qf_form";

    // A form field (or query parameter), or empty.
    static std::string Field(const httplib::Request& req, const char* name);
    // A whole number from a query parameter; the fallback when absent; none-like -1 when malformed.
    static std::int64_t NumberParam(const httplib::Request& req, const char* name, std::int64_t fallback);
    // A path of this site to go back to after a form ("/" for anything else: no open redirect).
    static std::string LocalPath(std::string_view path);
};

}  // namespace Quillfen::Service
