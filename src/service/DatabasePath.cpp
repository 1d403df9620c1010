/*
 * Turns the text of a database path into a kind, a song and a user, and answers who may read or
 * write it. Parse checks each segment before it looks at the shape of the path, so the access
 * rules work on checked parts.
 */
#include "service/DatabasePath.h"

#include <charconv>
#include <vector>

namespace Quillfen::Service {
namespace {

bool IsSafeSegment(std::string_view s) {
    if (s.empty() || s.size() > 128) return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::int32_t> SongNumber(std::string_view s) {
    // Nine digits stay below the 32-bit limit, so the number cannot overflow. A minus sign is a
    // legal segment character, hence the test for negative values.
    if (s.empty() || s.size() > 9) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<DatabasePath> DatabasePath::Parse(std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    while (path.ends_with('/')) path.remove_suffix(1);
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        // Slashes at the ends are dropped, but a double slash inside leaves an empty segment and
        // fails here.
        if (!IsSafeSegment(segment)) return std::nullopt;
        segments.push_back(segment);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    DatabasePath result;
    if (segments.size() == 2 && segments[0] == "user_database") {
        result.kind = Kind::UserRecord;
        result.UserID = std::string(segments[1]);
        return result;
    }
    if ((segments.size() == 2 || segments.size() == 3) && segments[0] == "leaderboard_song") {
        const std::optional<std::int32_t> song = SongNumber(segments[1]);
        if (!song) return std::nullopt;
        result.SongID = *song;
        result.kind = segments.size() == 2 ? Kind::SongBoard : Kind::SongEntry;
        if (segments.size() == 3) result.UserID = std::string(segments[2]);
        return result;
    }
    return std::nullopt;
}

bool DatabasePath::MayRead(const std::string& signedInUser) const {
    // Expects a user who is already authenticated; boards and entries are open to that user
    // whoever owns them.
    return kind != Kind::UserRecord || UserID == signedInUser;
}

bool DatabasePath::MayWrite(const std::string& signedInUser) const {
    // A board has no owner and is changed only through its entries.
    return kind != Kind::SongBoard && UserID == signedInUser;
}

}  // namespace Quillfen::Service
