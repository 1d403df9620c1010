#pragma once

#include <filesystem>
#include <mutex>

#include "service/ServiceStore.h"

struct sqlite3;

namespace Quillfen::Service {

// The store in one SQLite file (WAL journal, so readers in other processes never block a write).
// One connection, guarded by a lock: every statement is a few microseconds on an index.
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
    void Execute(const char* sql);
    std::optional<AccountRecord> FindAccount(const char* sql, const std::string& key);

    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
};

}  // namespace Quillfen::Service
