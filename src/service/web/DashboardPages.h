#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "service/RemoteConfigValues.h"
#include "service/ServiceStore.h"
#include "service/TokenSigner.h"
#include "service/web/AnalyticsSummary.h"
#include "service/web/FormGuard.h"
#include "service/web/OperatorPassword.h"
#include "service/web/WebSettings.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace Quillfen::Service {

// The team's dashboard ("/dashboard"): the collected analytics as figures, tables and plots, and
// the remote configuration in force. Behind the operator password of the deployment's settings,
// signed in through "/dashboard/login"; the sign-in is a signed cookie (HttpOnly,
// SameSite=Strict, only sent to /dashboard) and every form carries a token bound to its cookie.
// The plots' data is in the page (a data attribute) and at "/dashboard/data.json".
class DashboardPages {
public:
    static constexpr const char* OperatorCookie = "qf_operator";

    // Without a password line there is no dashboard; a line that is not a password hash throws
    // std::invalid_argument.
    DashboardPages(ServiceStore& store, const TokenSigner& signer, const RemoteConfigValues& config,
                   const WebSettings& settings);
    bool Enabled() const { return m_password.has_value(); }
    void Register(httplib::Server& server);

    // The figures of everything stored now (worked out again only when events were added).
    std::shared_ptr<const AnalyticsSummary> Summary();

private:
    std::int64_t Now() const;
    // The operator's cookie when it holds a valid sign-in and the request comes from this site.
    std::optional<std::string> SignedIn(const httplib::Request& req) const;
    void Page(const httplib::Request& req, httplib::Response& res);
    void Data(const httplib::Request& req, httplib::Response& res);
    void LoginForm(const httplib::Request& req, httplib::Response& res);
    void Login(const httplib::Request& req, httplib::Response& res);
    void Logout(const httplib::Request& req, httplib::Response& res);
    void SendLoginForm(const httplib::Request& req, httplib::Response& res, int status, const std::string& error);
    std::string ConfigurationTable() const;

    ServiceStore& m_store;
    const TokenSigner& m_signer;
    const RemoteConfigValues& m_config;
    const WebSettings& m_settings;
    FormGuard m_guard;
    std::optional<OperatorPassword> m_password;
    std::mutex m_summaryMutex;
    std::shared_ptr<const AnalyticsSummary> m_summary;
    std::size_t m_summaryEvents = 0;
};

}  // namespace Quillfen::Service
