#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Service {

// A path of the realtime database that the service holds, and who may do what with it:
//   "user_database"/<user>              the user record: its own user reads and writes it;
//   "leaderboard_song"/<song>           a song's leaderboard: any signed-in user reads it (ordered);
//   "leaderboard_song"/<song>/<user>    one entry: anyone signed in reads it, its own user writes it.
// Segments are 1 to 128 letters, digits, '_' or '-'; a song is a decimal number.
struct DatabasePath {
    enum class Kind { UserRecord, SongBoard, SongEntry };
    Kind kind = Kind::UserRecord;
    std::int32_t SongID = 0;
    std::string UserID;

    // None for any other path.
    static std::optional<DatabasePath> Parse(std::string_view path);

    bool MayRead(const std::string& signedInUser) const;
    bool MayWrite(const std::string& signedInUser) const;
};

}  // namespace Quillfen::Service
