/*
 * Builds the public pages and the dashboard over one store, signer and settings, then puts their
 * routes and the assets on the server. Construction does the checks that can fail, so registering
 * comes after it.
 */
#include "service/web/WebSite.h"

#include <httplib.h>

#include <stdexcept>

namespace Quillfen::Service {

WebSite::WebSite(ServiceStore& store, const TokenSigner& signer, const RemoteConfigValues& config, WebSettings settings)
    : m_settings(std::move(settings)) {
    // Uses the member, since the settings parameter has already been moved from.
    m_public = std::make_unique<PublicPages>(store, signer, m_settings);
    m_dashboard = std::make_unique<DashboardPages>(store, signer, config, m_settings);
    // Chart.js is needed only with a dashboard, so a site without one starts even where it is not
    // installed.
    if (m_dashboard->Enabled()) {
        std::string error;
        if (!m_assets.LoadChartLibrary(m_settings.ChartLibraryFile, error)) throw std::invalid_argument(error);
    }
}

void WebSite::Register(httplib::Server& server) {
    server.set_default_headers({{"Content-Security-Policy", SecurityPolicy},
                                {"X-Content-Type-Options", "nosniff"},
                                {"X-Frame-Options", "DENY"},
                                {"Referrer-Policy", "same-origin"}});
    m_assets.Register(server);
    m_public->Register(server);
    m_dashboard->Register(server);
}

bool WebSite::IsPagePath(std::string_view path) {
    // "/dashboard/x.json" is data, so its errors are not pages.
    return path == "/" || path.starts_with("/song/") || path.starts_with("/player/") || path == "/signin" ||
           path == "/signout" || path == "/dashboard" || (path.starts_with("/dashboard/") && !path.ends_with(".json"));
}

}  // namespace Quillfen::Service
