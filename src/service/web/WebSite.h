#pragma once

#include <memory>
#include <string_view>

#include "service/RemoteConfigValues.h"
#include "service/ServiceStore.h"
#include "service/TokenSigner.h"
#include "service/web/DashboardPages.h"
#include "service/web/PublicPages.h"
#include "service/web/SiteAssets.h"
#include "service/web/WebSettings.h"

namespace httplib {
class Server;
struct Response;
}

namespace Quillfen::Service {

// The service's web pages beside its API, in the same process and over the same store: the
// public leaderboards, the team's dashboard and the files they load. Every answer of the server,
// API or page, carries the site's security headers: a content security policy that lets pages
// run only this site's scripts, no framing, no type sniffing.
class WebSite {
public:
    // Throws std::invalid_argument when the dashboard is set up but cannot work (a password
    // setting that is not a hash, Chart.js not installed).
    WebSite(ServiceStore& store, const TokenSigner& signer, const RemoteConfigValues& config, WebSettings settings);

    void Register(httplib::Server& server);
    DashboardPages& Dashboard() { return *m_dashboard; }

    // Paths answered with pages, whose errors are pages too.
    static bool IsPagePath(std::string_view path);
    static constexpr const char* SecurityPolicy =
        "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; object-src 'none'; "
        "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

private:
    WebSettings m_settings;
    SiteAssets m_assets;
    std::unique_ptr<PublicPages> m_public;
    std::unique_ptr<DashboardPages> m_dashboard;
};

}  // namespace Quillfen::Service
