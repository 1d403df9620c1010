#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "service/ServiceStore.h"

struct sqlite3;

namespace Quillfen::Service {

// The store in one SQLite file (WAL journal, so readers never block a write). Writes go through
// one connection behind a lock (SQLite takes one writer at a time anyway, and waiting on the lock
// is cheaper than its busy retries); reads take a read-only connection from a pool and run side by
// side.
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
    void StoreEvents(const std::vector<StoredEvent>& events) override;
    std::size_t EventCount() override;

private:
    class Statement;
    struct Reader;
    static constexpr std::size_t kMaxIdleReaders = 32;
    sqlite3* BorrowReader();
    void ReturnReader(sqlite3* db);
    void Execute(const char* sql);
    template <class Key>
    std::optional<AccountRecord> FindAccount(const char* sql, const Key& key);

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;  // the writer
    std::mutex m_mutex;
    std::mutex m_readerMutex;
    std::vector<sqlite3*> m_readers;
};

}  // namespace Quillfen::Service
