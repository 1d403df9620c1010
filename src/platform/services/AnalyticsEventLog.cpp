/*
 * Stores analytics events as JSON lines in numbered files until they are reported as accepted.
 * Open prepares the state the other calls share: a mark (file, offset and ids accepted beyond it)
 * and the number of the file being written. Append adds to that file and starts a new one when it
 * is full; NextBatch reads from the mark without moving it, so a batch comes again until
 * MarkAccepted gets its ids. Accepted events let the mark advance, and files it has left behind
 * are deleted. One mutex guards these calls, and the private steps expect it to be held.
 */
#include "platform/services/AnalyticsEventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DamagedFile.h"

namespace Quillfen::Platform {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kPrefix = "events-";
constexpr std::string_view kSuffix = ".jsonl";
constexpr const char* kMarkFile = "sent.json";

// Reads the number out of a name: "events-12.jsonl" gives 12. "events-12a.jsonl" is refused
// because from_chars stops at the "a", short of the end. Zero is refused too, as numbering starts
// at 1.
std::optional<std::uint64_t> FileIndex(const std::string& name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
    const std::string_view digits(name.data() + kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // Eighteen digits fit in a signed 64-bit number as well, which is how SaveMark and LoadMark
    // carry the index.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::uint64_t index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || end != digits.data() + digits.size() || index == 0) return std::nullopt;
    return index;
}

// Renames a damaged file aside; returns the new path.
std::optional<fs::path> SetAside(const fs::path& path) {
    std::string error;
    auto aside = DamagedFile::SetAside(path, &error);
    if (!aside) Log::Error("analytics: cannot keep " + path.string() + " aside: " + error);
    return aside;
}

// Calls line(text, endsWithNewline) for each line of a text; a last piece without a newline
// is passed too, flagged.
template <class F>
void ForEachLine(std::string_view text, F&& line) {
    // "a\nb" gives "a" as complete and "b" as unfinished; "a\n" gives only "a", with no empty
    // piece after it. The callback returns false to stop early.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            line(text.substr(start), false);
            return;
        }
        if (!line(text.substr(start, end - start), true)) return;
        start = end + 1;
    }
}

}  // namespace

AnalyticsEventLog::AnalyticsEventLog(Options options) : m_options(std::move(options)) {}

AnalyticsEventLog::~AnalyticsEventLog() {
    CloseCurrent();
}

fs::path AnalyticsEventLog::FilePath(std::uint64_t index) const {
    return m_options.Folder / (std::string(kPrefix) + std::to_string(index) + std::string(kSuffix));
}

// Sorted by number and not by name, because the names have no padding: file 10 must come after
// file 9. Files whose names FileIndex refuses, such as the mark, are left out, so callers may
// dereference FileIndex on these results.
std::vector<fs::path> AnalyticsEventLog::EventFiles(const fs::path& folder) {
    std::vector<std::pair<std::uint64_t, fs::path>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (auto index = FileIndex(entry.path().filename().string())) found.emplace_back(*index, entry.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> files;
    for (auto& [index, path] : found) files.push_back(std::move(path));
    return files;
}

// Doubles as the test for a readable event: a JSON object with a non-empty string "id" and a
// string "name". RepairFiles, AdvanceMark and NextBatch all judge lines by it.
std::optional<std::string> AnalyticsEventLog::EventId(std::string_view line) {
    if (line.empty() || line.front() != '{') return std::nullopt;
    const JsonDocument doc = JsonDocument::Parse(line);
    if (!doc.Ok() || !doc.Root().IsObject()) return std::nullopt;
    const JsonView id = doc.Root().Find("id");
    const JsonView name = doc.Root().Find("name");
    if (!id.IsString() || id.AsString().empty() || !name.IsString()) return std::nullopt;
    return std::string(id.AsString());
}

bool AnalyticsEventLog::Open() {
    std::lock_guard lock(m_mutex);
    std::error_code ec;
    fs::create_directories(m_options.Folder, ec);
    if (!fs::is_directory(m_options.Folder, ec)) {
        Log::Error("analytics: cannot make the folder " + m_options.Folder.string());
        return false;
    }
    // The order matters: RepairFiles needs the mark to know where to begin, and it sets m_current,
    // which AdvanceMark uses as its limit and OpenCurrent as the file to open.
    LoadMark();
    RepairFiles();
    AdvanceMark();
    return OpenCurrent();
}

void AnalyticsEventLog::LoadMark() {
    m_mark = Mark{};
    const fs::path path = m_options.Folder / kMarkFile;
    const std::vector<fs::path> files = EventFiles(m_options.Folder);
    // Without a stored mark, sending starts at the beginning of the oldest file, or at file 1 when
    // there is none.
    const std::uint64_t first = files.empty() ? 1 : *FileIndex(files.front().filename().string());
    m_mark.File = first;
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    const auto text = AtomicFile::Read(path, nullptr, 64u << 20);
    bool ok = false;
    if (text) {
        const JsonDocument doc = JsonDocument::Parse(*text);
        std::int64_t file = 0, offset = 0;
        const JsonView root = doc.Root();
        // The mark changes only after all three fields pass, so a partly valid record is handled
        // as damaged and not half used.
        if (doc.Ok() && root.IsObject() && root.Find("File").GetInt64(file) && file > 0 &&
            root.Find("Offset").GetInt64(offset) && offset >= 0 && root.Find("AcceptedAhead").IsArray()) {
            ok = true;
            m_mark.File = static_cast<std::uint64_t>(file);
            m_mark.Offset = static_cast<std::uint64_t>(offset);
            const JsonView ahead = root.Find("AcceptedAhead");
            for (std::size_t i = 0; i < ahead.Size(); ++i)
                if (ahead.At(i).IsString()) m_mark.AcceptedAhead.emplace(ahead.At(i).AsString());
        }
    }
    if (!ok) {
        // Without a mark everything on disk goes again; the collector keeps each id once.
        if (auto aside = SetAside(path)) Log::Warning("analytics: damaged sent mark kept as " + aside->string());
        m_mark = Mark{};
        m_mark.File = first;
    }
    // The mark's file may be gone (wholly sent, deleted just after the mark was written).
    if (!fs::exists(FilePath(m_mark.File), ec)) {
        // With the mark in a missing file 3 and files 5 and 6 on disk, the mark moves to the start
        // of file 5.
        for (const auto& f : files) {
            const std::uint64_t index = *FileIndex(f.filename().string());
            if (index > m_mark.File) {
                m_mark.File = index;
                m_mark.Offset = 0;
                break;
            }
        }
    }
}

bool AnalyticsEventLog::SaveMark() {
    JsonWriter w;
    w.BeginObject();
    w.Key("File");
    w.Int(static_cast<std::int64_t>(m_mark.File));
    w.Key("Offset");
    w.Int(static_cast<std::int64_t>(m_mark.Offset));
    w.Key("AcceptedAhead");
    w.BeginArray();
    for (const auto& id : m_mark.AcceptedAhead) w.String(id);
    w.EndArray();
    w.EndObject();
    std::string error;
    if (AtomicFile::Write(m_options.Folder / kMarkFile, w.Text(), &error)) return true;
    Log::Error("analytics: cannot write the sent mark: " + error);
    return false;
}

// Checks what is still to be sent, moves a damaged file aside and writes its readable events back
// under the old name. It also decides which file Append goes on with.
void AnalyticsEventLog::RepairFiles() {
    bool lastRepaired = false;
    std::uint64_t last = 0;
    for (const fs::path& path : EventFiles(m_options.Folder)) {
        const std::uint64_t index = *FileIndex(path.filename().string());
        last = index;
        lastRepaired = false;
        // The mark leaves a file only after its events were accepted, so earlier files need no
        // check.
        if (index < m_mark.File) continue;
        const auto text = AtomicFile::Read(path);
        if (!text) continue;
        std::uint64_t offset = index == m_mark.File ? m_mark.Offset : 0;
        // A mark inside a line (the file was changed behind our back) starts at the next line.
        if (offset > text->size()) offset = text->size();
        while (offset > 0 && offset < text->size() && (*text)[offset - 1] != '\n') ++offset;
        std::string good;
        bool damaged = false;
        // A last line without its newline counts as damage even if it parses, since the next
        // Append would continue on that same line.
        ForEachLine(std::string_view(*text).substr(offset), [&](std::string_view line, bool complete) {
            if (complete && EventId(line)) {
                good.append(line);
                good.push_back('\n');
            } else {
                damaged = true;
            }
            return true;
        });
        if (!damaged) continue;
        const auto aside = SetAside(path);
        // If the original could not be moved, it is left as it is; writing the good lines over it
        // would lose the damaged part.
        if (!aside) continue;
        Log::Warning("analytics: damaged events file kept as " + aside->string() + "; its readable events go on");
        m_keptAside.push_back(*aside);
        std::string error;
        if (!AtomicFile::Write(path, good, &error))
            Log::Error("analytics: cannot write the readable events back: " + error);
        // The rewritten file starts with the first event after the mark. If the mark stood at byte
        // 300, that event is now at byte 0.
        if (index == m_mark.File) m_mark.Offset = 0;
        lastRepaired = true;
    }
    m_current = std::max<std::uint64_t>(m_mark.File, 1);
    if (last > 0) {
        m_current = last;
        std::error_code ec;
        const auto size = fs::file_size(FilePath(last), ec);
        // New events go on in the last file unless it was just repaired, its size cannot be read
        // or it is full. Then last = 4 makes file 5 the current one.
        if (lastRepaired || ec || size >= m_options.RotateBytes) m_current = last + 1;
    }
    // AdvanceMark compares against a copy taken after this point, so it would not notice an offset
    // reset here. Unsaved, the old offset would be applied to the shorter file at the next start.
    if (!m_keptAside.empty()) SaveMark();
}

// No value means the file could not be read; an empty string means nothing lies beyond the offset.
// AdvanceMark treats the two differently.
std::optional<std::string> AnalyticsEventLog::ReadFrom(std::uint64_t index, std::uint64_t offset) const {
    auto text = AtomicFile::Read(FilePath(index));
    if (!text) return std::nullopt;
    if (offset >= text->size()) return std::string();
    return text->substr(offset);
}

// Moves the mark over accepted events without a gap. With events a, b, c on disk and only c
// accepted, it stays before a; once a and b are accepted too, it passes all three and their ids
// leave the set.
void AnalyticsEventLog::AdvanceMark() {
    std::vector<fs::path> sent;
    const Mark before = m_mark;
    while (true) {
        auto text = ReadFrom(m_mark.File, m_mark.Offset);
        if (!text) {
            // An unreadable file is stepped over so that it cannot hold up later ones, but the
            // mark does not go past the current file.
            if (m_mark.File >= m_current) break;
            ++m_mark.File;
            m_mark.Offset = 0;
            continue;
        }
        bool blocked = false;
        ForEachLine(*text, [&](std::string_view line, bool complete) {
            if (!complete) {
                blocked = true;
                return false;
            }
            const auto id = EventId(line);
            // A line without a readable id can never be accepted, so it is passed over instead of
            // blocking the mark.
            if (id) {
                auto it = m_mark.AcceptedAhead.find(*id);
                if (it == m_mark.AcceptedAhead.end()) {
                    blocked = true;
                    return false;
                }
                m_mark.AcceptedAhead.erase(it);
            }
            // The extra byte is the newline, which ForEachLine strips: a line of 40 bytes moves
            // the mark by 41.
            m_mark.Offset += line.size() + 1;
            return true;
        });
        // The current file is kept even when all of it was accepted, because Append still writes
        // to it.
        if (blocked || m_mark.File >= m_current) break;
        sent.push_back(FilePath(m_mark.File));
        ++m_mark.File;
        m_mark.Offset = 0;
    }
    if (m_mark.File != before.File || m_mark.Offset != before.Offset ||
        m_mark.AcceptedAhead != before.AcceptedAhead) {
        // If the save fails, the mark on disk may still point into the files just passed, so they
        // stay.
        if (!SaveMark()) return;
    }
    // Deleted only once the mark no longer points into them.
    for (const auto& path : sent) {
        std::error_code ec;
        fs::remove(path, ec);
    }
}

bool AnalyticsEventLog::OpenCurrent() {
    // An open descriptor is kept whatever m_current says, so changing files needs CloseCurrent
    // first.
    if (m_fd >= 0) return true;
    const fs::path path = FilePath(m_current);
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        Log::Error("analytics: cannot open " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    // The size found here is the base for the rotation test and for cutting back a failed write.
    const off_t size = ::lseek(m_fd, 0, SEEK_END);
    m_currentSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    return true;
}

void AnalyticsEventLog::CloseCurrent() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Lines must end in a newline: readers stop at an unfinished line, and the next call would write
// on behind it.
bool AnalyticsEventLog::Append(std::string_view lines) {
    if (lines.empty()) return true;
    std::lock_guard lock(m_mutex);
    // Rotation comes before the write, so one call's lines stay in one file. With a limit of 1000
    // and 900 bytes present, 100 more still fit and 150 go to the next file. An empty file takes a
    // block of any size.
    if (m_fd >= 0 && m_currentSize > 0 && m_currentSize + lines.size() > m_options.RotateBytes) {
        CloseCurrent();
        ++m_current;
    }
    if (!OpenCurrent()) return false;
    std::size_t written = 0;
    while (written < lines.size()) {
        // write may take only part of the data, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(m_fd, lines.data() + written, lines.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Log::Error(std::string("analytics: cannot write events: ") + std::strerror(errno));
            // m_currentSize still holds the length from before this call, so the cut removes
            // whatever part of the block was written.
            if (::ftruncate(m_fd, static_cast<off_t>(m_currentSize)) != 0)
                Log::Error("analytics: cannot cut back a half-written event");
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    m_currentSize += lines.size();
    ::fdatasync(m_fd);
    return true;
}

AnalyticsEventLog::Batch AnalyticsEventLog::NextBatch(std::size_t maxEvents, std::size_t maxBytes) {
    std::lock_guard lock(m_mutex);
    Batch batch;
    std::uint64_t offset = m_mark.Offset;
    for (std::uint64_t index = m_mark.File; index <= m_current && batch.Lines.size() < maxEvents; ++index) {
        auto text = ReadFrom(index, offset);
        // The mark's offset belongs to its own file; later files are read from the start.
        offset = 0;
        if (!text) continue;
        bool full = false;
        ForEachLine(*text, [&](std::string_view line, bool complete) {
            if (!complete) return false;
            const auto id = EventId(line);
            if (!id || m_mark.AcceptedAhead.contains(*id)) return true;
            // The first event is taken even if it alone exceeds maxBytes, or it would block
            // sending for good. With a limit of 100, lines of 60 and 50 bytes count as 61 and 51,
            // so the second waits for another batch.
            if (!batch.Lines.empty() && batch.Bytes + line.size() + 1 > maxBytes) {
                full = true;
                return false;
            }
            batch.Ids.push_back(*id);
            batch.Lines.emplace_back(line);
            batch.Bytes += line.size() + 1;
            return batch.Lines.size() < maxEvents;
        });
        // Stops here as well, so that a smaller event from a later file does not overtake the one
        // that did not fit.
        if (full) break;
    }
    return batch;
}

void AnalyticsEventLog::MarkAccepted(const std::vector<std::string>& ids) {
    std::lock_guard lock(m_mutex);
    // Ids may come in any order; those ahead of the mark wait in the set, where NextBatch and
    // UnsentCount skip them.
    for (const auto& id : ids) m_mark.AcceptedAhead.insert(id);
    AdvanceMark();
}

// Reads and parses every file from the mark to the current one, so its cost grows with the
// backlog.
std::size_t AnalyticsEventLog::UnsentCount() {
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    std::uint64_t offset = m_mark.Offset;
    for (std::uint64_t index = m_mark.File; index <= m_current; ++index) {
        auto text = ReadFrom(index, offset);
        offset = 0;
        if (!text) continue;
        ForEachLine(*text, [&](std::string_view line, bool complete) {
            if (!complete) return false;
            const auto id = EventId(line);
            if (id && !m_mark.AcceptedAhead.contains(*id)) ++count;
            return true;
        });
    }
    return count;
}

}  // namespace Quillfen::Platform
