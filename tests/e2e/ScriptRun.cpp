/*
 * Runs the game on a script and turns its printed output into something tests can query.
 * RunScriptOn writes the script and ad settings into the data folder, runs the game and parses
 * each output line; level results are also kept whole. The time queries read those lines, and the
 * report queries read the last level kept. Achievement counters come from the folder instead,
 * through a further run of the game that shows the profile.
 */
#include "e2e/ScriptRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace QuillfenTest {

using Quillfen::Platform::JsonDocument;
using Quillfen::Platform::JsonView;
namespace fs = std::filesystem;

// RunScriptOn writes the text as it gets it, so the caller has to append the closing brace, after
// a comma and more settings if it wants them.
const char* const kQuickAds =
    R"({"InitLatency":0,"FillRate":1,"LoadLatency":0.5,"LoadLatencyJitter":0,"RewardedDuration":2,"ViewerDelay":0.2)";

std::vector<double> ScriptRun::Times(const std::string& event, const std::string& name) const {
    std::vector<double> times;
    for (const ScriptLine& l : lines)
        if (l.event == event && (name.empty() || l.name == name)) times.push_back(l.t);
    return times;
}

double ScriptRun::First(const std::string& event, const std::string& name) const {
    const auto times = Times(event, name);
    // A missing line fails the test without stopping it, so the caller goes on with -1.
    EXPECT_FALSE(times.empty()) << event << " " << name << "\n" << result.out;
    return times.empty() ? -1 : times.front();
}

std::int64_t ScriptRun::Count(const char* key) const {
    std::int64_t value = -1;
    // The emptiness check comes first because back() on an empty vector is undefined.
    EXPECT_TRUE(!levels.empty() && levels.back().Root().Find("report").Find(key).GetInt64(value)) << key << result.out;
    return value;
}

std::string ScriptRun::Reason() const {
    return levels.empty() ? "" : std::string(levels.back().Root().Find("report").Find("endReason").AsString());
}

std::int64_t ScriptRun::Counter(const std::string& id) const {
    const JsonDocument profile = ProfileOf(folder);
    if (!profile.Ok()) return -1;
    // The profile holds the achievements as a string that is itself JSON, hence the second parse.
    const JsonDocument properties =
        JsonDocument::Parse(std::string(profile.Root().Find("AchievementPropertiesValue").AsString()));
    if (!properties.Ok()) return -1;
    const JsonView list = properties.Root().Find("ListProperty");
    for (std::size_t i = 0; i < list.Size(); ++i) {
        std::int64_t value = -1;
        if (list.At(i).Find("ID").AsString() == id && list.At(i).Find("CurrentValue").GetInt64(value)) return value;
    }
    return -1;
}

JsonDocument ProfileOf(const std::string& folder) {
    const CommandResult shown = RunQuillfen("--data-dir " + folder + " profile show");
    JsonDocument profile = JsonDocument::Parse(shown.out);
    EXPECT_TRUE(profile.Ok()) << shown.out << shown.err;
    return profile;
}

ScriptRun RunScriptOn(const std::string& folder, const std::string& script, const std::string& ads,
                      const std::string& options) {
    ScriptRun run;
    fs::create_directories(folder);
    run.folder = folder;
    const std::string adsFile = (fs::path(folder) / "test-ads.json").string();
    const std::string scriptFile = (fs::path(folder) / "test-script.txt").string();
    // The unnamed streams close at the end of their statements, so both files are complete before
    // the game starts.
    std::ofstream(adsFile) << ads;
    std::ofstream(scriptFile) << script;
    // Stays set after the return, until the next call replaces it.
    setenv("QUILLFEN_AD_SERVICE", adsFile.c_str(), 1);
    run.result = RunQuillfen("--data-dir " + folder + (options.empty() ? "" : " " + options) + " script " + scriptFile + " --headless");
    std::size_t start = 0;
    const std::string& out = run.result.out;
    while (start < out.size()) {
        // Without a final newline find gives npos, which the minimum cuts to the size: for "a\nb"
        // the ends are 1 and 3, and the last line is still read.
        const std::size_t end = std::min(out.find('\n', start), out.size());
        const std::string text = out.substr(start, end - start);
        start = end + 1;
        if (text.empty()) continue;
        JsonDocument doc = JsonDocument::Parse(text);
        EXPECT_TRUE(doc.Ok()) << text;
        if (!doc.Ok()) continue;
        ScriptLine line{std::string(doc.Root().Find("event").AsString()), std::string(doc.Root().Find("name").AsString()),
                        doc.Root().Find("t").AsDouble()};
        // The document is moved away here, so the line's strings and time have to be copied out of
        // it first.
        if (line.event == "level_result") run.levels.push_back(std::move(doc));
        run.lines.push_back(std::move(line));
    }
    return run;
}

}  // namespace QuillfenTest
