#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Quillfen::Platform {

// The analytics events on disk: JSON lines in "events-N.jsonl" files of one folder, a new file
// when the current one would pass the rotation size, and a sent mark ("sent.json": the file and
// byte offset before which every event was accepted by the collector, plus the ids accepted
// beyond it) so a restart neither loses nor resends anything. Files wholly sent are deleted,
// except the one being appended to.
//
// Opening checks every file not wholly sent: a file with a line that is not an event (a crash
// in the middle of a write, a damaged disk) is renamed "<name>.damaged-<UTC time>", its readable
// unsent events are written back under the old name, and appending goes on in a new file.
//
// One writer and one sender may use it from two threads; every call takes the log's lock.
class AnalyticsEventLog {
public:
    struct Options {
        std::filesystem::path Folder;
        std::size_t RotateBytes = 1u << 20;
    };
    struct Batch {
        std::vector<std::string> Ids;
        // Each line as stored (one event object, no newline), in file order.
        std::vector<std::string> Lines;
        std::size_t Bytes = 0;
        bool Empty() const { return Lines.empty(); }
    };

    explicit AnalyticsEventLog(Options options);
    ~AnalyticsEventLog();
    AnalyticsEventLog(const AnalyticsEventLog&) = delete;
    AnalyticsEventLog& operator=(const AnalyticsEventLog&) = delete;

    // Reads the mark, repairs damaged files and opens the file to append to. False when the
    // folder cannot be made; the reason is logged.
    bool Open();

    // Appends events, each a complete JSON object on one line ending in '\n'. A write that fails
    // half-way is cut back, so the file never keeps half an event. False on failure (logged).
    bool Append(std::string_view lines);

    // Up to maxEvents unsent events in order (at least one even when it alone passes maxBytes).
    Batch NextBatch(std::size_t maxEvents, std::size_t maxBytes);
    // Records events as accepted by the collector: the mark moves over every accepted event at
    // its front and is written to disk before this returns.
    void MarkAccepted(const std::vector<std::string>& ids);
    std::size_t UnsentCount();

    const std::filesystem::path& Folder() const { return m_options.Folder; }
    // "events-N.jsonl" files of a folder, oldest first.
    static std::vector<std::filesystem::path> EventFiles(const std::filesystem::path& folder);
    // The id of one stored event line, or none when the line is not an event.
    static std::optional<std::string> EventId(std::string_view line);
    // The files kept aside as damaged since the log was opened.
    const std::vector<std::filesystem::path>& KeptAside() const { return m_keptAside; }

private:
    struct Mark {
        std::uint64_t File = 0;
        std::uint64_t Offset = 0;
        std::set<std::string> AcceptedAhead;
    };
    std::filesystem::path FilePath(std::uint64_t index) const;
    void LoadMark();
    bool SaveMark();
    void RepairFiles();
    // Moves the mark over accepted (or unreadable) events and drops wholly sent files.
    void AdvanceMark();
    bool OpenCurrent();
    void CloseCurrent();
    std::optional<std::string> ReadFrom(std::uint64_t index, std::uint64_t offset) const;

    Options m_options;
    std::mutex m_mutex;
    Mark m_mark;
    std::uint64_t m_current = 1;  // the file appended to
    int m_fd = -1;
    std::uint64_t m_currentSize = 0;
    std::vector<std::filesystem::path> m_keptAside;
};

}  // namespace Quillfen::Platform
