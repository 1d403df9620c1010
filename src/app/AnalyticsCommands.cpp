/*
 * Registers the analytics commands and does their work on stored event files and the analytics
 * service. Parsing fills shared option values, then the chosen command's callback applies the
 * common options and runs. Tail prints stored lines as text or JSON, report feeds its files into
 * one AnalyticsReport, and send starts the service, sends what is pending and stops it. Send and
 * address use the same stored collector address, so one given to either is what the other finds.
 * Results go to stdout and messages to stderr, which keeps JSON output parseable.
 */
#include "app/AnalyticsCommands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <deque>
#include <memory>

#include "app/AnalyticsReport.h"
#include "app/CommandContext.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "platform/engine/PlainText.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/AnalyticsEventLog.h"
#include "platform/services/AnalyticsService.h"
#include "platform/storage/AtomicFile.h"

namespace Quillfen::App {
namespace {

using Platform::AnalyticsService;

// "2026-12-25 03:15:46.123 song_start song_name=x song_id=3"
std::string Describe(std::string_view line) {
    // A line that is not a JSON object still gives one row, so tail shows as many rows as it kept
    // lines.
    const Platform::JsonDocument doc = Platform::JsonDocument::Parse(line);
    const Platform::JsonView root = doc.Root();
    if (!doc.Ok() || !root.IsObject()) return "(unreadable line)";
    std::string out;
    std::int64_t time = 0;
    if (root.Find("time").GetInt64(time)) {
        // The stored time is in milliseconds: 5123 gives 5 seconds and the suffix .123. The date
        // is in the local time zone, so it reads differently on a machine in another zone. Without
        // a usable time the row starts with the name.
        const std::time_t seconds = static_cast<std::time_t>(time / 1000);
        std::tm local{};
        localtime_r(&seconds, &local);
        char buf[40];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
        out += buf;
        char ms[8];
        std::snprintf(ms, sizeof ms, ".%03d ", static_cast<int>(time % 1000));
        out += ms;
    }
    const Platform::JsonView name = root.Find("name");
    // Names and keys are escaped where they need it: one event, one line, nothing for the terminal.
    out += name.IsString() ? Platform::PlainText::Escaped(name.AsString()) : "?";
    const Platform::JsonView params = root.Find("params");
    // Params that are missing or not an object end the loop before Size is asked.
    for (std::size_t i = 0; params.IsObject() && i < params.Size(); ++i) {
        out += ' ';
        out += Platform::PlainText::Escaped(params.KeyAt(i));
        out += '=';
        const Platform::JsonView v = params.At(i);
        std::string value;
        if (v.IsString()) {
            Platform::JsonWriter::AppendEscaped(value, v.AsString());
        } else {
            // A value that does not read as a 64-bit integer prints as a question mark.
            std::int64_t n = 0;
            value = v.GetInt64(n) ? std::to_string(n) : "?";
        }
        out += value;
    }
    return out;
}

int RunTail(int count, bool json) {
    const auto folder = AnalyticsService::EventsFolder();
    const auto files = Platform::AnalyticsEventLog::EventFiles(folder);
    std::deque<std::string> lines;
    // Walks files and lines from the end and pushes each line to the front, so the kept lines come
    // out in stored order. With files holding 1 2 3 and 4 5 and a count of 4, it takes 5 4 3 2 and
    // prints 2 3 4 5. This needs EventFiles to list the oldest file first.
    for (auto it = files.rbegin(); it != files.rend() && static_cast<int>(lines.size()) < count; ++it) {
        const auto text = Platform::AtomicFile::Read(*it);
        // A file that cannot be read is passed over, and older files make up the count.
        if (!text) continue;
        std::vector<std::string> fileLines;
        std::size_t start = 0;
        while (start < text->size()) {
            std::size_t end = text->find('\n', start);
            if (end == std::string::npos) end = text->size();
            if (end > start) fileLines.emplace_back(text->substr(start, end - start));
            start = end + 1;
        }
        for (auto l = fileLines.rbegin(); l != fileLines.rend() && static_cast<int>(lines.size()) < count; ++l)
            lines.push_front(*l);
    }
    if (lines.empty()) {
        std::fprintf(stderr, "no analytics events in %s\n", folder.string().c_str());
        // Having no events is not a failure, so the exit code stays 0.
        return 0;
    }
    for (const auto& line : lines) std::printf("%s\n", json ? line.c_str() : Describe(line).c_str());
    return 0;
}

int RunReport(const std::vector<std::string>& files, bool json) {
    // One report takes all the files, so an event found in two of them counts once. The first file
    // that cannot be read ends the command with no report printed.
    AnalyticsReport report;
    for (const auto& file : files) {
        std::string error;
        if (!report.AddFile(file, &error)) {
            std::fprintf(stderr, "quillfen analytics report: %s: %s\n", file.c_str(), error.c_str());
            return 1;
        }
    }
    if (report.UnreadableLines() > 0)
        std::fprintf(stderr, "warning: %lld lines are not events and were left out\n",
                     static_cast<long long>(report.UnreadableLines()));
    const std::string text = json ? report.Json() : report.Table();
    // Not printed as a printf format, because the table holds percent signs.
    std::fputs(text.c_str(), stdout);
    return 0;
}

int RunSend(const std::string& address, int timeoutSeconds) {
    // The new address is stored before the check below, so it passes that check and also serves
    // later runs.
    if (!address.empty() && !Platform::AnalyticsService::SetAddress(address)) {
        std::fprintf(stderr, "quillfen analytics send: \"%s\" is not an http or https address\n", address.c_str());
        return 2;
    }
    if (AnalyticsService::StoredAddress().empty()) {
        std::fprintf(stderr, "quillfen analytics send: no analytics address is set (quillfen analytics address URL)\n");
        return 2;
    }
    // A tool run means to reach the collector whatever the environment's default says.
    if (!Platform::NetworkReachability::OfflineSetting()) Platform::NetworkReachability::SetOffline(false);
    AnalyticsService::Settings settings;
    // Keeps the periodic interval out of the way: a day is as long as the longest --timeout, 86400
    // s.
    settings.SendInterval = std::chrono::hours(24);
    if (!AnalyticsService::Start(settings)) {
        std::fprintf(stderr, "quillfen analytics send: the events folder cannot be used\n");
        return 1;
    }
    const bool done = AnalyticsService::SendPending(std::chrono::seconds(timeoutSeconds));
    const std::size_t left = AnalyticsService::UnsentCount();
    AnalyticsService::Stop();
    std::printf("%s: %zu events left unsent\n", done ? "sent" : "not all sent", left);
    // The exit code goes by the events left, the printed wording by SendPending's answer.
    return left == 0 ? 0 : 1;
}

}  // namespace

void AddAnalyticsCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    CLI::App* analytics = app.add_subcommand("analytics", "Stored analytics events and their collector");
    analytics->require_subcommand(1);

    CLI::App* tail = analytics->add_subcommand("tail", "Print the most recent stored events");
    // Parsing writes these values after this function has returned, and the callback's copies of
    // the pointers keep them alive. The other commands hold their options the same way.
    auto count = std::make_shared<int>(20);
    auto tailJson = std::make_shared<bool>(false);
    // The lower bound matters to RunTail: with 0 it would take no line and report that there are
    // no events.
    tail->add_option("-n,--count", *count, "How many events (default 20)")->check(CLI::Range(1, 1000000));
    tail->add_flag("--json", *tailJson, "The stored JSON lines as they are");
    tail->callback([count, tailJson, &context, &exitCode]() {
        ApplyCommonOptions(context);
        exitCode = RunTail(*count, *tailJson);
    });

    CLI::App* report = analytics->add_subcommand(
        "report", "Events per name, songs started and completed, completion rate per song, median session");
    auto files = std::make_shared<std::vector<std::string>>();
    auto reportJson = std::make_shared<bool>(false);
    report->add_option("FILE", *files, "Event files (events-N.jsonl)")->required();
    report->add_flag("--json", *reportJson, "As JSON");
    report->callback([files, reportJson, &context, &exitCode]() {
        ApplyCommonOptions(context);
        exitCode = RunReport(*files, *reportJson);
    });

    CLI::App* send = analytics->add_subcommand("send", "Send the stored events that were not sent yet");
    auto sendAddress = std::make_shared<std::string>();
    auto timeout = std::make_shared<int>(60);
    send->add_option("--address", *sendAddress, "Collector address to store and use (http or https)");
    send->add_option("--timeout", *timeout, "Seconds to keep trying (default 60)")->check(CLI::Range(1, 86400));
    send->callback([sendAddress, timeout, &context, &exitCode]() {
        ApplyCommonOptions(context);
        exitCode = RunSend(*sendAddress, *timeout);
    });

    CLI::App* address = analytics->add_subcommand("address", "Show or set the collector's address");
    auto url = std::make_shared<std::string>();
    auto clear = std::make_shared<bool>(false);
    address->add_option("URL", *url, "http or https address of the collector");
    address->add_flag("--clear", *clear, "Store events only, send nothing");
    address->callback([url, clear, &context, &exitCode]() {
        ApplyCommonOptions(context);
        // --clear wins over a URL given with it. With neither, the stored address is just printed
        // and exitCode is left as it was.
        if (*clear) {
            AnalyticsService::SetAddress("");
            exitCode = 0;
        } else if (!url->empty()) {
            if (!AnalyticsService::SetAddress(*url)) {
                std::fprintf(stderr, "quillfen analytics address: \"%s\" is not an http or https address\n",
                             url->c_str());
                exitCode = 2;
                return;
            }
            exitCode = 0;
        }
        // Read back rather than echoed, so the output shows what is now stored.
        const std::string stored = AnalyticsService::StoredAddress();
        std::printf("%s\n", stored.empty() ? "(none: events are only stored)" : stored.c_str());
    });
}

}  // namespace Quillfen::App
