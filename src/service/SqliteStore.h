#pragma once

#include <filesystem>
#include <condition_variable>
#include <exception>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "service/ServiceStore.h"

struct sqlite3;

namespace Quillfen::Service {

// The store in one SQLite file (WAL journal, so readers never block a write). Writes go to one
// writer thread, which commits everything waiting in one transaction (SQLite takes one writer at
// a time anyway, and a commit per request would be the bottleneck); each caller waits for its
// commit. Reads take a read-only connection from a pool and run side by side.
class SqliteStore : public ServiceStore {
public:
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const char* EngineName() const override { return "sqlite"; }
    bool Ping() override;
    std::optional<std::string> CreateAccount(const AccountRecord& account) override;
    std::optional<AccountRecord> FindAccountByName(const std::string& name) override;
    std::optional<AccountRecord> FindAccountById(const std::string& userID) override;
    std::optional<std::string> ReadUserRecord(const std::string& userID) override;
    void WriteUserRecord(const std::string& userID, const std::string& json) override;
    void WriteScore(std::int32_t songID, const std::string& userID, std::int64_t score,
                    const std::string& entryJson) override;
    std::optional<std::string> ReadScore(std::int32_t songID, const std::string& userID) override;
    std::vector<std::string> HighestScores(std::int32_t songID, std::size_t n) override;
    std::size_t ScoreCount(std::int32_t songID) override;
    std::vector<ScoreRow> ScoresPage(std::int32_t songID, std::size_t offset, std::size_t n) override;
    std::optional<std::size_t> ScoreRank(std::int32_t songID, const std::string& userID) override;
    std::vector<std::int32_t> ScoredSongs() override;
    std::map<std::string, std::string> AccountNames(const std::vector<std::string>& userIDs) override;
    void StoreEvents(const std::vector<StoredEvent>& events) override;
    std::size_t EventCount() override;
    void ForEachEvent(const std::function<void(std::string_view json)>& visit) override;

private:
    class Statement;
    struct Reader;
    // Every kLadderStep-th entry of one song's board (ranks kLadderStep, 2 kLadderStep, ...) as
    // the board stood at one version: a deep page starts its walk at the mark before it rather
    // than skipping every rank above it. Any write to the board's entries, by any process on the
    // file, moves its version on, and a ladder of another version is never used.
    static constexpr std::size_t kLadderStep = 256;
    struct LadderMark {
        std::int64_t score = 0;
        std::string userID;
    };
    struct RankLadder {
        std::int64_t version = -1;
        std::vector<LadderMark> marks;
    };
    struct LadderSlot {
        std::shared_ptr<const RankLadder> ladder;
        std::chrono::steady_clock::time_point built{};
        bool building = false;
    };
    // The song's ladder for the version, built now when it is due; none when it is not (the
    // caller skips ranks the plain way). Called inside the reader's transaction.
    std::shared_ptr<const RankLadder> LadderFor(sqlite3* db, std::int32_t songID, std::int64_t version);
    std::int64_t BoardVersion(sqlite3* db, std::int32_t songID);
    // As many as the busiest service serves at once: a reader closed on its return was opened
    // again by the next request, and that opening made the slowest leaderboard reads.
    static constexpr std::size_t kMaxIdleReaders = 256;
    struct PendingWrite {
        const std::function<void()>* apply;
        std::exception_ptr error;
        bool done = false;
    };
    // Runs apply on the writer thread inside the next batch's transaction; rethrows its error.
    void Submit(const std::function<void()>& apply);
    void WriterLoop();
    sqlite3* BorrowReader();
    void ReturnReader(sqlite3* db);
    void Execute(const char* sql);
    bool HasColumn(const char* table, const char* column);
    bool HasTable(const char* table);
    template <class Key>
    std::optional<AccountRecord> FindAccount(const char* sql, const Key& key);

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;  // the writer thread's
    std::mutex m_writeMutex;
    std::condition_variable m_writeWake;
    std::condition_variable m_writeDone;
    std::vector<PendingWrite*> m_queue;
    bool m_stopping = false;
    std::thread m_writer;
    std::mutex m_readerMutex;
    std::vector<sqlite3*> m_readers;
    std::mutex m_ladderMutex;
    std::map<std::int32_t, LadderSlot> m_ladders;
};

}  // namespace Quillfen::Service
