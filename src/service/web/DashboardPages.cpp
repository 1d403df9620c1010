/*
 * Serves the operator's dashboard: a sign-in form, the page itself, the same figures as JSON, and
 * sign-out. Register binds the routes, and each handler first checks either the sign-in cookie
 * through SignedIn or a form token through FormGuard. Login turns a correct password into a signed
 * cookie, which later requests present and to which the sign-out form's token is bound. Page and
 * Data both draw on Summary, which caches one AnalyticsSummary under a mutex and replaces it when
 * the number of stored events changes.
 */
#include "service/web/DashboardPages.h"

#include <httplib.h>

#include <cmath>
#include <stdexcept>

#include "platform/json/JsonDocument.h"
#include "service/JsonCopy.h"
#include "service/web/HtmlEscaper.h"
#include "service/web/HtmlPage.h"
#include "service/web/WebExchange.h"

namespace Quillfen::Service {
namespace {

// Written into the sign-in token by Login and compared by SignedIn; changing it makes existing
// sign-ins invalid.
constexpr const char* kOperatorSubject = "operator";

// Takes a share, not a percentage, and rounds to the nearest whole number: 0.666 becomes "67 %".
std::string Percent(double share) {
    return std::to_string(static_cast<long long>(std::lround(share * 100))) + " %";
}

// Keeps the two largest units and drops the rest: 125 gives "2 min 5 s", and 3725 gives "1 h 2
// min" without its 5 seconds.
std::string Duration(std::int64_t seconds) {
    if (seconds < 60) return std::to_string(seconds) + " s";
    if (seconds < 3600) return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
}

// The keys come from event data and so go through Text. The class and the headings go out through
// Raw as they are, so callers should pass only fixed markup-ready strings.
void CountsTable(HtmlPage& page, const char* cls, const char* what, const std::map<std::string, std::int64_t>& counts,
                 const char* countName) {
    page.Raw("<div class=\"scroll\"><table class=\"").Raw(cls).Raw("\"><thead><tr><th>").Raw(what).Raw(
        "</th><th class=\"num\">").Raw(countName).Raw("</th></tr></thead><tbody>");
    for (const auto& [key, n] : counts) page.Raw("<tr><td>").Text(key).Raw("</td><td class=\"num\">").Number(n).Raw("</td></tr>");
    if (counts.empty()) page.Raw("<tr><td colspan=\"2\" class=\"empty\">None yet</td></tr>");
    page.Raw("</tbody></table></div>");
}

}  // namespace

// The store, signer, configuration and settings are kept as references and must outlive this
// object. An empty password line returns early with m_password unset, which is what makes Enabled
// false.
DashboardPages::DashboardPages(ServiceStore& store, const TokenSigner& signer, const RemoteConfigValues& config,
                               const WebSettings& settings)
    : m_store(store), m_signer(signer), m_config(config), m_settings(settings), m_guard(signer) {
    if (settings.OperatorPasswordLine.empty()) return;
    m_password = OperatorPassword::Parse(settings.OperatorPasswordLine);
    if (!m_password)
        throw std::invalid_argument(
            "the dashboard password setting is not a password hash (make one with quillfen-service --hash-password)");
}

std::int64_t DashboardPages::Now() const {
    return m_settings.Clock();
}

// The handlers capture this, so the object must live as long as the server can call them. Login
// dereferences m_password without a check and relies on being registered only when Enabled is
// true.
void DashboardPages::Register(httplib::Server& s) {
    if (!Enabled()) {
        // The pattern covers "/dashboard" and whatever follows a further slash, such as
        // "/dashboard/login", but not "/dashboards".
        s.Get(R"(/dashboard(/.*)?)", [](const httplib::Request&, httplib::Response& res) {
            WebExchange::SendErrorPage(res, 404, "This service has no dashboard: its operator password is not set.");
        });
        return;
    }
    s.Get("/dashboard", [this](const httplib::Request& req, httplib::Response& res) { Page(req, res); });
    s.Get("/dashboard/data.json", [this](const httplib::Request& req, httplib::Response& res) { Data(req, res); });
    s.Get("/dashboard/login", [this](const httplib::Request& req, httplib::Response& res) { LoginForm(req, res); });
    s.Post("/dashboard/login", [this](const httplib::Request& req, httplib::Response& res) { Login(req, res); });
    s.Post("/dashboard/logout", [this](const httplib::Request& req, httplib::Response& res) { Logout(req, res); });
}

std::shared_ptr<const AnalyticsSummary> DashboardPages::Summary() {
    // Held through the rebuild as well, so requests arriving together wait for one pass over the
    // events instead of each making its own.
    std::lock_guard lock(m_summaryMutex);
    // Stored events never change, so the same count means the same events.
    const std::size_t count = m_store.EventCount();
    if (m_summary && count == m_summaryEvents) return m_summary;
    // A new object each time rather than an update in place: a request still rendering from the
    // previous summary keeps it alive through its own shared_ptr and sees no change.
    auto summary = std::make_shared<AnalyticsSummary>();
    m_store.ForEachEvent([&](std::string_view json) { summary->Add(json); });
    m_summary = std::move(summary);
    m_summaryEvents = count;
    return m_summary;
}

// Returns the cookie's text and not just a yes, because Page and Logout need it to make and check
// the token of the sign-out form. The token must be of the Operator kind, so a form token cannot
// stand in for a sign-in.
std::optional<std::string> DashboardPages::SignedIn(const httplib::Request& req) const {
    if (!FormGuard::FromThisSite(req)) return std::nullopt;
    const std::string cookie = WebExchange::Cookie(req, OperatorCookie);
    const auto claims = m_signer.Verify(cookie, TokenSigner::Kind::Operator, Now());
    if (!claims || claims->UserID != kOperatorSubject) return std::nullopt;
    return cookie;
}

// Answers 401 with a JSON body where Page would redirect, so a script fetching the data gets an
// error it can read instead of the sign-in page.
void DashboardPages::Data(const httplib::Request& req, httplib::Response& res) {
    if (!SignedIn(req)) {
        res.status = 401;
        res.set_content(R"({"error":{"status":401,"message":"not signed in to the dashboard"}})", "application/json");
        return;
    }
    res.status = 200;
    // Keeps browsers and proxies from storing figures that are meant for a signed-in operator.
    res.set_header("Cache-Control", "no-store");
    res.set_content(Summary()->ToJson(), "application/json");
}

std::string DashboardPages::ConfigurationTable() const {
    const Platform::JsonDocument doc = Platform::JsonDocument::Parse(m_config.Body());
    const Platform::JsonView values = doc.Root().Find("values");
    std::string html = "<div class=\"scroll\"><table class=\"config\"><thead><tr><th>Key</th><th>Value</th></tr></thead><tbody>";
    // The object test is part of the loop condition, so a body without a "values" object yields no
    // rows and falls through to the "No remote values" line.
    for (std::size_t i = 0; values.IsObject() && i < values.Size(); ++i) {
        const Platform::JsonView v = values.At(i);
        html += "<tr><td><code>" + HtmlEscaper::Escape(values.KeyAt(i)) + "</code></td><td><code>";
        // Strings are shown without JSON quotes and other kinds as JSON text, so the string "5"
        // and the number 5 look alike. Escaping comes last, over either form.
        html += HtmlEscaper::Escape(v.IsString() ? std::string(v.AsString()) : JsonCopy::ToText(v));
        html += "</code></td></tr>";
    }
    if (!values.IsObject() || values.Size() == 0)
        html += "<tr><td colspan=\"2\" class=\"empty\">No remote values: the game's own defaults are in force.</td></tr>";
    return html + "</tbody></table></div>";
}

void DashboardPages::Page(const httplib::Request& req, httplib::Response& res) {
    const auto cookie = SignedIn(req);
    if (!cookie) return WebExchange::Redirect(res, "/dashboard/login");
    // One summary is held for the whole page, so the figures, tables and embedded JSON agree even
    // if another request replaces the cached one meanwhile.
    const std::shared_ptr<const AnalyticsSummary> summary = Summary();

    HtmlPage page("Dashboard");
    page.SetWide(true);
    // Signing out changes state, so it is a POST form and not a link. Its token is bound to the
    // sign-in cookie, the value Logout checks it against.
    page.SetNavigation("<a href=\"/\">Leaderboards</a><form method=\"post\" action=\"/dashboard/logout\">"
                       "<input type=\"hidden\" name=\"csrf\" value=\"" +
                       HtmlEscaper::Escape(m_guard.TokenFor(*cookie, Now())) +
                       "\"><button type=\"submit\">Sign out</button></form>");
    std::int64_t started = 0, completed = 0;
    for (const auto& [song, f] : summary->Songs()) {
        started += f.Started;
        completed += f.Completed;
    }
    page.Raw("<h1>Dashboard</h1><p class=\"sub\">What the game's analytics say, from every event collected.</p>");
    // The JSON is full of double quotes, which would end the attribute early if it were written
    // with Raw.
    page.Raw("<div id=\"dashboard-data\" hidden data-summary=\"").Text(summary->ToJson()).Raw("\"></div>");
    page.Raw("<div class=\"figures\">");
    auto figure = [&](const char* id, const std::string& value, const char* label) {
        page.Raw("<section class=\"card figure\" id=\"").Raw(id).Raw("\"><div class=\"value\">").Text(value).Raw(
            "</div><div class=\"label\">").Raw(label).Raw("</div></section>");
    };
    figure("figure-events", HtmlPage::Grouped(summary->Events()), "events");
    figure("figure-sessions", HtmlPage::Grouped(static_cast<long long>(summary->Sessions())), "sessions");
    // The cast drops fractions of a second: a median of 90.7 shows as "1 min 30 s".
    figure("figure-median", Duration(static_cast<std::int64_t>(summary->MedianSessionSeconds())), "median session");
    figure("figure-started", HtmlPage::Grouped(started), "songs started");
    // With no song started there is no rate to give, so a placeholder is shown instead of a
    // misleading 0 %. The rows of the song table do the same.
    figure("figure-rate", started > 0 ? Percent(static_cast<double>(completed) / started) : "\xE2\x80\x94",
           "completed of started");
    page.Raw("</div>");

    page.Raw("<div class=\"grid2\"><section class=\"card\"><h2>Events per day</h2><div class=\"plot\"><canvas id=\"plot-days\" "
             "role=\"img\" aria-label=\"Events per day\"></canvas></div></section>");
    page.Raw("<section class=\"card\"><h2>Events by name</h2>");
    CountsTable(page, "names", "Event", summary->EventsByName(), "Events");
    page.Raw("</section></div>");

    page.Raw("<section class=\"card spaced\"><h2>Songs started and completed</h2><div class=\"plot\">"
             "<canvas id=\"plot-songs\" role=\"img\" aria-label=\"Songs started and completed\"></canvas></div>"
             "<div class=\"scroll\"><table class=\"songs-table\"><thead><tr><th>Song</th><th class=\"num\">Started</th>"
             "<th class=\"num\">Completed</th><th class=\"num\">Completion</th><th class=\"num hide-narrow\">Failed</th>"
             "<th class=\"num hide-narrow\">Played at fail</th></tr></thead><tbody>");
    for (const auto& [song, f] : summary->Songs()) {
        page.Raw("<tr><td>").Text(song).Raw("</td><td class=\"num started\">").Number(f.Started).Raw(
            "</td><td class=\"num completed\">").Number(f.Completed).Raw("</td><td class=\"num rate\">");
        page.Raw(f.Started > 0 ? Percent(f.CompletionRate()) : "\xE2\x80\x94").Raw("</td><td class=\"num failed hide-narrow\">").Number(
            f.Failed).Raw("</td><td class=\"num hide-narrow\">");
        // Mean progress at failure in whole percent, rounded down: failures at 25 and 40 give 65 /
        // 2 = 32. The test on Failed also prevents a division by zero.
        page.Raw(f.Failed > 0 ? std::to_string(f.FailProgressSum / f.Failed) + " % on average" : "\xE2\x80\x94").Raw("</td></tr>");
    }
    if (summary->Songs().empty()) page.Raw("<tr><td colspan=\"6\" class=\"empty\">No song played yet</td></tr>");
    page.Raw("</tbody></table></div></section>");

    page.Raw("<section class=\"card\"><h2>Where players fail</h2><p class=\"sub\">Failures by the share of the song "
             "played when the level failed.</p><div class=\"fails\">");
    // index counts every song, failing or not, so the number in a canvas id is the song's position
    // in the JSON "songs" array. If only the second of two songs has failures, its canvas is
    // "plot-fail-1". failing serves only to show the empty message.
    std::size_t index = 0, failing = 0;
    for (const auto& [song, f] : summary->Songs()) {
        if (f.Failed > 0) {
            ++failing;
            page.Raw("<div class=\"fail\"><h3>").Text(song).Raw(" \xC2\xB7 ").Number(f.Failed).Raw(
                f.Failed == 1 ? " failure" : " failures").Raw("</h3><div class=\"plot small\"><canvas id=\"plot-fail-" +
                                                                std::to_string(index) + "\" role=\"img\" aria-label=\"");
            page.Text("Failures of " + song).Raw("\"></canvas></div></div>");
        }
        ++index;
    }
    if (failing == 0) page.Raw("<p class=\"empty\">No failure yet.</p>");
    page.Raw("</div></section>");

    page.Raw("<div class=\"grid2\"><section class=\"card\"><h2>Session lengths</h2><div class=\"plot\"><canvas "
             "id=\"plot-sessions\" role=\"img\" aria-label=\"Session lengths\"></canvas></div><table class=\"sessions\"><tbody>");
    const std::vector<std::int64_t> lengths = summary->SessionLengths();
    for (std::size_t i = 0; i < lengths.size(); ++i)
        page.Raw("<tr><td>").Text(AnalyticsSummary::SessionLengthLabels()[i]).Raw("</td><td class=\"num\">").Number(
            lengths[i]).Raw("</td></tr>");
    page.Raw("</tbody></table></section><section class=\"card\"><h2>Countries</h2><div class=\"plot\"><canvas "
             "id=\"plot-locations\" role=\"img\" aria-label=\"Countries\"></canvas></div>");
    CountsTable(page, "locations", "Where", summary->Locations(), "Sessions");
    page.Raw("</section></div>");

    page.Raw("<section class=\"card spaced\"><h2>Remote configuration in force</h2><p class=\"sub\">"
             "Version <span class=\"version\" id=\"config-version\">");
    page.Text(m_config.Version()).Raw("</span></p>").Raw(ConfigurationTable()).Raw("</section>");
    page.AddScript("/static/chart.js");
    page.AddScript("/static/dashboard.js");
    WebExchange::SendPage(res, 200, page.Render());
}

// Shared by the first visit and by refused attempts, which differ in status and error text.
// FormNonce also gets the response, and must run before the page is sent, since the token below is
// bound to the nonce it returns.
void DashboardPages::SendLoginForm(const httplib::Request& req, httplib::Response& res, int status,
                                   const std::string& error) {
    const std::string nonce = WebExchange::FormNonce(req, res, m_settings.SecureCookies);
    HtmlPage page("Dashboard sign-in");
    page.SetNavigation("<a href=\"/\">Leaderboards</a>");
    page.Raw("<section class=\"card notice\"><h1>Dashboard</h1><p class=\"sub\">For the game's team: the operator "
             "password opens the analytics.</p>");
    if (!error.empty()) page.Raw("<p class=\"error\" role=\"alert\">").Text(error).Raw("</p>");
    page.Raw("<form class=\"stack\" method=\"post\" action=\"/dashboard/login\"><input type=\"hidden\" name=\"csrf\" value=\"");
    page.Text(m_guard.TokenFor(nonce, Now()));
    page.Raw("\"><label>Operator password<input type=\"password\" name=\"password\" autocomplete=\"current-password\" "
             "required autofocus></label><button type=\"submit\">Open the dashboard</button></form></section>");
    WebExchange::SendPage(res, status, page.Render());
}

void DashboardPages::LoginForm(const httplib::Request& req, httplib::Response& res) {
    // A visitor who is already signed in has no use for the form and goes straight to the
    // dashboard.
    if (SignedIn(req)) return WebExchange::Redirect(res, "/dashboard");
    SendLoginForm(req, res, 200, {});
}

void DashboardPages::Login(const httplib::Request& req, httplib::Response& res) {
    // The form token is checked before the password, so a forged or stale submission is turned
    // away without a password verification. Before sign-in the token is bound to the form cookie,
    // not to OperatorCookie.
    if (!FormGuard::FromThisSite(req) ||
        !m_guard.Check(WebExchange::Field(req, FormGuard::FieldName), WebExchange::Cookie(req, WebExchange::FormCookie), Now()))
        return SendLoginForm(req, res, 403, "This form has expired or did not come from this site; please try again.");
    if (!m_password->Verify(WebExchange::Field(req, "password")))
        return SendLoginForm(req, res, 401, "Wrong password.");
    // The token's expiry and the cookie's lifetime both come from OperatorSessionSeconds, so the
    // browser drops the cookie at about the time SignedIn would stop accepting it.
    const std::string token =
        m_signer.Issue(TokenSigner::Kind::Operator, kOperatorSubject, Now() + m_settings.OperatorSessionSeconds);
    WebExchange::SetCookie(res, OperatorCookie, token, "/dashboard", "Strict", m_settings.OperatorSessionSeconds,
                           m_settings.SecureCookies);
    WebExchange::Redirect(res, "/dashboard");
}

// Needs both a valid sign-in and a token made for that very cookie, so a token from an earlier
// sign-in with a different cookie is refused.
void DashboardPages::Logout(const httplib::Request& req, httplib::Response& res) {
    const auto cookie = SignedIn(req);
    if (!cookie || !m_guard.Check(WebExchange::Field(req, FormGuard::FieldName), *cookie, Now()))
        return WebExchange::SendErrorPage(res, 403, "This form has expired or did not come from this site.");
    // An empty value with a lifetime of 0 makes the browser delete the cookie. Name and path must
    // match those used in Login, or the original would stay in place.
    WebExchange::SetCookie(res, OperatorCookie, "", "/dashboard", "Strict", 0, m_settings.SecureCookies);
    WebExchange::Redirect(res, "/dashboard/login");
}

}  // namespace Quillfen::Service
