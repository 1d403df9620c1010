#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Quillfen::Service {

// A store that cannot answer (file unreadable, Redis gone). The service answers 503.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A social-login account. The password is kept only as a salted PBKDF2 hash.
struct AccountRecord {
    std::string UserID;  // decimal, given by the store
    std::string Name;
    std::string SaltHex;
    std::string HashHex;
    std::int32_t Iterations = 0;
};

// One leaderboard entry with the time it was last written (Unix seconds; 0 for entries written
// before the store kept it).
struct ScoreRow {
    std::string Entry;
    std::int64_t WrittenAt = 0;
};

// One analytics event as the collector stores it: its id and its JSON text.
struct StoredEvent {
    std::string Id;
    std::int64_t Time = 0;
    std::string Json;
};

// Everything the service keeps, behind one interface with two engines: SQLite (one file) and
// Redis (shared by every process of a deployment). Every call may come from any request thread.
class ServiceStore {
public:
    virtual ~ServiceStore() = default;

    // "sqlite" or "redis".
    virtual const char* EngineName() const = 0;
    // The store answers (the dependency check).
    virtual bool Ping() = 0;

    // Gives the account a new user id and stores it; none when the name is taken.
    virtual std::optional<std::string> CreateAccount(const AccountRecord& account) = 0;
    virtual std::optional<AccountRecord> FindAccountByName(const std::string& name) = 0;
    virtual std::optional<AccountRecord> FindAccountById(const std::string& userID) = 0;

    // The user record under "user_database"/userID, as raw JSON text.
    virtual std::optional<std::string> ReadUserRecord(const std::string& userID) = 0;
    virtual void WriteUserRecord(const std::string& userID, const std::string& json) = 0;

    // One leaderboard entry per user and song, replaced on every write.
    virtual void WriteScore(std::int32_t songID, const std::string& userID, std::int64_t score,
                            const std::string& entryJson) = 0;
    virtual std::optional<std::string> ReadScore(std::int32_t songID, const std::string& userID) = 0;
    // The entries with the n highest scores, highest first; equal scores by user id, the larger
    // id first (the same order in both engines).
    virtual std::vector<std::string> HighestScores(std::int32_t songID, std::size_t n) = 0;
    virtual std::size_t ScoreCount(std::int32_t songID) = 0;
    // The entries ranked offset to offset + n - 1 in the order of HighestScores (0 the highest).
    virtual std::vector<ScoreRow> ScoresPage(std::int32_t songID, std::size_t offset, std::size_t n) = 0;
    // The place of the user's entry in that order; none without an entry.
    virtual std::optional<std::size_t> ScoreRank(std::int32_t songID, const std::string& userID) = 0;
    // The songs holding at least one entry, in ascending order.
    virtual std::vector<std::int32_t> ScoredSongs() = 0;
    // The account names of those of the users who have an account, by user id.
    virtual std::map<std::string, std::string> AccountNames(const std::vector<std::string>& userIDs) = 0;

    // Stores events whose id is new; an id already stored is left as it is. Idempotent.
    virtual void StoreEvents(const std::vector<StoredEvent>& events) = 0;
    virtual std::size_t EventCount() = 0;
    // Every stored event's JSON text, in no set order.
    virtual void ForEachEvent(const std::function<void(std::string_view json)>& visit) = 0;
};

// "sqlite:FILE" or "redis://HOST:PORT". Throws StoreError with a reason for anything else or
// when the store cannot be opened.
std::unique_ptr<ServiceStore> OpenStore(const std::string& address);

}  // namespace Quillfen::Service
