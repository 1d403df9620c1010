#pragma once

#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace Quillfen::Service {

// The files the pages load, all from this site: the style sheet and the dashboard's script,
// built in, and Chart.js, read once from the system's copy (Debian's libjs-chart.js), which the
// project does not carry itself.
class SiteAssets {
public:
    // The places the system keeps Chart.js, first found wins.
    static constexpr const char* ChartLibraryPaths[] = {"/usr/share/javascript/chart.js/chart.min.js",
                                                        "/usr/share/javascript/chart.js/chart.js"};

    // Reads Chart.js from the file given, or from the system's places when empty. False with a
    // reason that says what to install.
    bool LoadChartLibrary(const std::string& file, std::string& error);
    bool HasChartLibrary() const { return m_chart.has_value(); }

    void Register(httplib::Server& server) const;

    static const char* StyleSheet();
    static const char* DashboardScript();

private:
    std::optional<std::string> m_chart;
};

}  // namespace Quillfen::Service
