/*
 * Plays the browser for tests of the web pages. Fetch and Submit send requests with the cookies
 * they are given and turn the answers into a Page, whose readers pick out headers, cookies and
 * hidden form fields. The sign-in helpers build on these: they load a form, send it back with its
 * cookie and hidden token, and return a Cookie header value for later requests. Nothing keeps
 * cookies between calls, so a test passes them on itself. The service must be started before these
 * helpers are used.
 */
#include "service/WebFixture.h"

#include "platform/json/JsonDocument.h"
#include "service/web/OperatorPassword.h"

namespace QuillfenTest {

void WebFixture::SetUp() {
    ServiceFixture::SetUp();
    m_options.OperatorPasswordLine = Quillfen::Service::OperatorPassword::MakeLine(kOperatorPassword, 1000);
}

std::string WebFixture::Page::Header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

std::string WebFixture::Page::SetCookie(const std::string& name) const {
    // An answer may set several cookies, each in a header of its own, so all of them are looked
    // at. The "=" in the comparison keeps a longer name with the same beginning from matching.
    const auto range = headers.equal_range("Set-Cookie");
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.starts_with(name + "=")) return it->second;
    return {};
}

std::string WebFixture::Page::CookieValue(const std::string& name) const {
    const std::string cookie = SetCookie(name);
    if (cookie.empty()) return {};
    const std::size_t end = cookie.find(';');
    // For "qf_form=abc; Path=/" the value starts at 8 and the semicolon is at 11, so the length is
    // 11 - 7 - 1 = 3. Without a semicolon, the rest of the header is the value.
    return cookie.substr(name.size() + 1, end == std::string::npos ? std::string::npos : end - name.size() - 1);
}

std::string WebFixture::Page::Hidden(const std::string& name) const {
    // Finds the field only if value directly follows name in the markup, and returns the text as
    // it stands in the HTML, with no entities decoded.
    const std::string marker = "name=\"" + name + "\" value=\"";
    const std::size_t at = body.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t start = at + marker.size();
    return body.substr(start, body.find('"', start) - start);
}

namespace {

WebFixture::Page From(const httplib::Result& r) {
    // A request that got no answer becomes a Page with status 0, which fails a status check and
    // leaves no empty result to dereference.
    if (!r) return {};
    return {r->status, r->body, r->headers};
}

}  // namespace

WebFixture::Page WebFixture::Fetch(const std::string& path, const std::string& cookies, const httplib::Headers& extra) {
    httplib::Headers headers = extra;
    if (!cookies.empty()) headers.emplace("Cookie", cookies);
    return From(m_client->Get(path.c_str(), headers));
}

WebFixture::Page WebFixture::Submit(const std::string& path, const std::map<std::string, std::string>& fields,
                                    const std::string& cookies, const httplib::Headers& extra) {
    httplib::Headers headers = extra;
    if (!cookies.empty()) headers.emplace("Cookie", cookies);
    std::string body;
    for (const auto& [k, v] : fields) {
        if (!body.empty()) body += "&";
        // Names and values are both encoded, so an "&" or "=" inside a password cannot split the
        // form into other fields.
        body += httplib::detail::encode_query_param(k) + "=" + httplib::detail::encode_query_param(v);
    }
    return From(m_client->Post(path.c_str(), headers, body, "application/x-www-form-urlencoded"));
}

std::string WebFixture::CreateAccount(const std::string& name, const std::string& password) {
    const Answer a = Post("/social/accounts", R"({"name":")" + name + R"(","password":")" + password + "\"}");
    EXPECT_EQ(a.status, 201) << a.body;
    const auto doc = Quillfen::Platform::JsonDocument::Parse(a.body);
    return doc.Ok() ? std::string(doc.Root().Find("user_id").AsString()) : std::string();
}

std::string WebFixture::SignInPlayer(const std::string& name, const std::string& password) {
    const Page form = Fetch("/signin");
    // The cookie and the hidden csrf field must come from the same loaded form, so each sign-in
    // fetches a fresh one and sends both back.
    const std::string nonce = "qf_form=" + form.CookieValue("qf_form");
    const Page done = Submit("/signin", {{"name", name}, {"password", password}, {"csrf", form.Hidden("csrf")}}, nonce);
    // Success is a redirect. A failed check does not stop the helper, which then returns the
    // cookie name with an empty value.
    EXPECT_EQ(done.status, 303) << done.body;
    return "qf_player=" + done.CookieValue("qf_player");
}

std::string WebFixture::SignInOperator() {
    const Page form = Fetch("/dashboard/login");
    const std::string nonce = "qf_form=" + form.CookieValue("qf_form");
    const Page done = Submit("/dashboard/login", {{"password", kOperatorPassword}, {"csrf", form.Hidden("csrf")}}, nonce);
    EXPECT_EQ(done.status, 303) << done.body;
    return "qf_operator=" + done.CookieValue("qf_operator");
}

void WebFixture::StoreScore(int song, const std::string& user, long long score, const std::string& name) {
    m_service->Store().WriteScore(song, user, score, Entry(user, song, score, name));
}

}  // namespace QuillfenTest
