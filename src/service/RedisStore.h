#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "service/ServiceStore.h"

struct redisContext;

namespace Quillfen::Service {

// The store in Redis, shared by every service process of a deployment. Leaderboards are sorted
// sets (score per user id) beside a hash of the entries; accounts, user records and events are
// plain keys under "quillfen:". Connections come from a small pool, one per request in flight.
class RedisStore : public ServiceStore {
public:
    RedisStore(std::string host, int port);
    ~RedisStore() override;
    RedisStore(const RedisStore&) = delete;
    RedisStore& operator=(const RedisStore&) = delete;

    const char* EngineName() const override { return "redis"; }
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
    class Connection;
    friend class Connection;
    redisContext* Borrow();
    void Return(redisContext* context, bool healthy);

    std::string m_host;
    int m_port;
    std::mutex m_mutex;
    std::vector<redisContext*> m_idle;
};

}  // namespace Quillfen::Service
