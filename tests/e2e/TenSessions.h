#pragma once

// Ten scripted sessions on one data folder, and what they did as the analytics count it: songs
// failed, completed, replayed and continued, and visits of the home screen alone.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace QuillfenTest {

struct TenSessionCounts {
    std::map<std::string, std::int64_t> perName;
    std::map<std::string, std::int64_t> started, completed, failed;  // per song
    std::vector<double> lengths;  // seconds, one per session
    double wallSeconds = 0;
    double MedianLength() const;
};

// Runs the ten sessions on the folder, `options` put before the script command (e.g. "--online
// URL"); test failures for a run that did not finish. What they printed they did, added up.
TenSessionCounts RunTenSessions(const std::string& folder, const std::string& options = "");

}  // namespace QuillfenTest
