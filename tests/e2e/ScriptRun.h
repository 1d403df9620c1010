#pragma once

// One `quillfen script --headless` run as the end-to-end tests read it: the JSON lines it printed
// and the data folder it played on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonDocument.h"
#include "support/ChartFixtures.h"

namespace QuillfenTest {

// House ads for script runs: every load fills at once and a rewarded ad rewards after 2 s, so a
// watched video is over in 2.2 s. Without its closing brace, so that a test can add settings.
extern const char* const kQuickAds;

struct ScriptLine {
    std::string event, name;
    double t = 0;
};

struct ScriptRun {
    CommandResult result;
    std::vector<ScriptLine> lines;
    // Each level's report, as the runner printed it when the level was left.
    std::vector<Quillfen::Platform::JsonDocument> levels;
    std::string folder;

    std::vector<double> Times(const std::string& event, const std::string& name = "") const;
    // The first time of that line (a test failure when there is none).
    double First(const std::string& event, const std::string& name = "") const;
    // A number of the last level's report.
    std::int64_t Count(const char* key) const;
    // Why the last level ended ("" without one).
    std::string Reason() const;
    // A counter of the achievements, as the profile of the data folder keeps it (-1: none).
    std::int64_t Counter(const std::string& id) const;
};

// Runs the script text on the data folder (created when missing) with the house ads of `ads`;
// both are written into the folder. `options` go before the script command ("--online URL").
ScriptRun RunScriptOn(const std::string& folder, const std::string& script, const std::string& ads,
                      const std::string& options = "");

// `quillfen --data-dir FOLDER profile show`, parsed.
Quillfen::Platform::JsonDocument ProfileOf(const std::string& folder);

}  // namespace QuillfenTest
