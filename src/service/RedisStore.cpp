/*
 * Keeps accounts, user records, leaderboards and analytics events in Redis through hiredis. A
 * method opens a Connection, which borrows a socket from the mutex-guarded idle list and gives it
 * back when the scope ends. Commands are either sent one at a time or queued with Append and then
 * answered by an equal number of Read calls; that balance matters, because the socket is used
 * again. Failures surface as StoreError, while absent data comes back as an empty result. Writes
 * that must stay in step go through a MULTI block or a script, which Redis runs without other
 * clients in between.
 */
#include "service/RedisStore.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <memory>

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"

namespace Quillfen::Service {
namespace {

// Limits only the connections kept for reuse, not how many can be open at once.
constexpr std::size_t kMaxIdleConnections = 64;

std::string AccountKey(const std::string& name) {
    return "quillfen:account:" + name;
}
std::string UserKey(const std::string& userID) {
    return "quillfen:user:" + userID;
}
// The record's JSON lives apart from the account, so replacing it leaves the name and password
// hash alone.
std::string RecordKey(const std::string& userID) {
    return "quillfen:user_database:" + userID;
}
// A song's leaderboard is three keys joined by user ID: this sorted set gives the order, the
// entries hash holds the JSON and the written hash the time of the write.
std::string ScoresKey(std::int32_t songID) {
    return "quillfen:scores:" + std::to_string(songID);
}
std::string EntriesKey(std::int32_t songID) {
    return "quillfen:entries:" + std::to_string(songID);
}
std::string WrittenKey(std::int32_t songID) {
    return "quillfen:written:" + std::to_string(songID);
}
constexpr const char* kEventsKey = "quillfen:events";
// The songs that hold entries, for the web pages' list.
constexpr const char* kSongsKey = "quillfen:songs";
// Bounds the size of one reply while the events are read through.
constexpr std::size_t kEventChunk = 1000;

// Stores an event only when its id is new and indexes it by time, in one step.
constexpr const char* kStoreEventScript =
    "if redis.call('SET', KEYS[1], ARGV[1], 'NX') then redis.call('ZADD', KEYS[2], ARGV[2], ARGV[3]) end "
    "return 1";

// The entries of the n highest scores in one round trip: ranks and entries live apart.
constexpr const char* kHighestScript =
    "local ids = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1])) "
    "if #ids == 0 then return {} end "
    "return redis.call('HMGET', KEYS[2], unpack(ids))";

// The entries of the ranks ARGV[1] to ARGV[2] and the times they were written.
constexpr const char* kPageScript =
    "local ids = redis.call('ZREVRANGE', KEYS[1], tonumber(ARGV[1]), tonumber(ARGV[2])) "
    "if #ids == 0 then return {{}, {}} end "
    "return {redis.call('HMGET', KEYS[2], unpack(ids)), redis.call('HMGET', KEYS[3], unpack(ids))}";

// Frees a reply with its nested elements, so pointers into str or element are good only while the
// Reply lives.
struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

std::string AccountJson(const AccountRecord& a) {
    Platform::JsonWriter w;
    w.BeginObject();
    w.Key("UserID");
    w.String(a.UserID);
    w.Key("Name");
    w.String(a.Name);
    w.Key("Salt");
    w.String(a.SaltHex);
    w.Key("Hash");
    w.String(a.HashHex);
    w.Key("Iterations");
    w.Int(a.Iterations);
    w.EndObject();
    return w.Take();
}

// Text that does not parse to an object throws instead of giving nothing, so a damaged account is
// not mistaken for a name nobody has taken.
std::optional<AccountRecord> ParseAccount(std::string_view text) {
    const Platform::JsonDocument doc = Platform::JsonDocument::Parse(text);
    const Platform::JsonView root = doc.Root();
    if (!doc.Ok() || !root.IsObject()) throw StoreError("redis: damaged account record");
    AccountRecord a;
    a.UserID = std::string(root.Find("UserID").AsString());
    a.Name = std::string(root.Find("Name").AsString());
    a.SaltHex = std::string(root.Find("Salt").AsString());
    a.HashHex = std::string(root.Find("Hash").AsString());
    std::int64_t iterations = 0;
    root.Find("Iterations").GetInt64(iterations);
    a.Iterations = static_cast<std::int32_t>(iterations);
    return a;
}

}  // namespace

// One pooled connection for the length of a call; a connection that failed is closed rather
// than returned, so the next call connects afresh.
class RedisStore::Connection {
public:
    // When Borrow throws, the object was never built and its destructor does not run, so nothing
    // is returned to the pool.
    explicit Connection(RedisStore& store) : m_store(store), m_context(store.Borrow()) {}
    ~Connection() { m_store.Return(m_context, m_healthy); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Expects no earlier answers to be pending on the connection: with some unread, Read would
    // hand back the oldest one instead of this command's.
    Reply Command(const std::vector<std::string>& args) {
        Append(args);
        return Read();
    }
    // Only queues the command in the output buffer; the first Read sends what has gathered.
    // Lengths are passed beside the pointers, so values may hold spaces or zero bytes.
    void Append(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        if (redisAppendCommandArgv(m_context, static_cast<int>(args.size()), argv.data(), lengths.data()) !=
            REDIS_OK)
            Fail();
    }
    // Blocks until the next answer in the order the commands were queued, or until the time-out
    // set in Borrow.
    Reply Read() {
        void* raw = nullptr;
        if (redisGetReply(m_context, &raw) != REDIS_OK || raw == nullptr) Fail();
        Reply reply(static_cast<redisReply*>(raw));
        if (reply->type == REDIS_REPLY_ERROR) {
            // An error answer also retires the connection: in a pipelined batch more answers may
            // still be waiting, and the next borrower would read them as its own.
            m_healthy = false;
            throw StoreError("redis: " + std::string(reply->str, reply->len));
        }
        return reply;
    }

private:
    // Must run while the context is still held, because the reason is copied out of it before the
    // destructor frees it.
    [[noreturn]] void Fail() {
        m_healthy = false;
        throw StoreError(std::string("redis: ") + (m_context->errstr[0] != '\0' ? m_context->errstr : "no answer"));
    }
    RedisStore& m_store;
    redisContext* m_context;
    bool m_healthy = true;
};

// The first connection goes back to the idle list afterwards, so the first real call can reuse it.
// The answer needs no check here, as Read throws on failure.
RedisStore::RedisStore(std::string host, int port) : m_host(std::move(host)), m_port(port) {
    Connection first(*this);  // refuse to start against a server that is not there
    Reply pong = first.Command({"PING"});
}

// Frees idle connections only. A borrowed one is not in the list and its Connection refers to this
// store, so calls must have ended before destruction.
RedisStore::~RedisStore() {
    for (redisContext* c : m_idle) redisFree(c);
}

// Takes the most recently returned connection. The lock is released before a new one is made, so a
// slow connect does not hold up callers that could use an idle one.
redisContext* RedisStore::Borrow() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            redisContext* c = m_idle.back();
            m_idle.pop_back();
            return c;
        }
    }
    // Two seconds, for connecting and, further down, for each read and write on the socket.
    const timeval timeout{2, 0};
    redisContext* c = redisConnectWithTimeout(m_host.c_str(), m_port, timeout);
    if (c == nullptr) throw StoreError("redis: out of memory");
    if (c->err != 0) {
        // The reason is copied first because redisFree releases the context that holds it.
        std::string reason = c->errstr;
        redisFree(c);
        throw StoreError("redis " + m_host + ":" + std::to_string(m_port) + ": " + reason);
    }
    redisSetTimeout(c, timeout);
    return c;
}

void RedisStore::Return(redisContext* context, bool healthy) {
    if (healthy) {
        std::lock_guard lock(m_mutex);
        // With 64 already idle, the next healthy connection is closed like a failed one.
        if (m_idle.size() < kMaxIdleConnections) {
            m_idle.push_back(context);
            return;
        }
    }
    redisFree(context);
}

bool RedisStore::Ping() {
    try {
        Connection c(*this);
        Reply r = c.Command({"PING"});
        // PONG arrives as a status reply.
        return r->type == REDIS_REPLY_STATUS;
    } catch (const StoreError&) {
        return false;
    }
}

// Gives the new user ID, or nothing when the name is taken. The ID in the passed account is
// ignored; Redis assigns one from a counter.
std::optional<std::string> RedisStore::CreateAccount(const AccountRecord& account) {
    Connection c(*this);
    // This early look spares the counter when the name is plainly taken; the SET with NX below is
    // what decides.
    Reply exists = c.Command({"EXISTS", AccountKey(account.Name)});
    if (exists->type == REDIS_REPLY_INTEGER && exists->integer != 0) return std::nullopt;
    // INCR hands each caller a different number, even across processes. A caller that then loses
    // the name leaves a gap in the IDs.
    Reply id = c.Command({"INCR", "quillfen:next_user_id"});
    if (id->type != REDIS_REPLY_INTEGER) throw StoreError("redis: unexpected answer to INCR");
    AccountRecord stored = account;
    stored.UserID = std::to_string(id->integer);
    // NX makes a name taken by another process in the meantime lose here, not overwrite.
    Reply set = c.Command({"SET", AccountKey(account.Name), AccountJson(stored), "NX"});
    if (set->type == REDIS_REPLY_NIL) return std::nullopt;
    // The way back from ID to name, which FindAccountById and AccountNames read.
    c.Command({"SET", UserKey(stored.UserID), account.Name});
    return stored.UserID;
}

std::optional<AccountRecord> RedisStore::FindAccountByName(const std::string& name) {
    Connection c(*this);
    Reply r = c.Command({"GET", AccountKey(name)});
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return ParseAccount(std::string_view(r->str, r->len));
}

std::optional<AccountRecord> RedisStore::FindAccountById(const std::string& userID) {
    std::string name;
    {
        // The scope returns this connection before FindAccountByName borrows one, so a lookup
        // holds one connection at a time instead of two.
        Connection c(*this);
        Reply r = c.Command({"GET", UserKey(userID)});
        if (r->type != REDIS_REPLY_STRING) return std::nullopt;
        name.assign(r->str, r->len);
    }
    return FindAccountByName(name);
}

std::optional<std::string> RedisStore::ReadUserRecord(const std::string& userID) {
    Connection c(*this);
    Reply r = c.Command({"GET", RecordKey(userID)});
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return std::string(r->str, r->len);
}

// Replaces the whole record; nothing is merged with what was there.
void RedisStore::WriteUserRecord(const std::string& userID, const std::string& json) {
    Connection c(*this);
    c.Command({"SET", RecordKey(userID), json});
}

// The latest write wins: ZADD and HSET replace the user's earlier values even when the new score
// is lower, so keeping a best score is up to the caller.
void RedisStore::WriteScore(std::int32_t songID, const std::string& userID, std::int64_t score,
                            const std::string& entryJson) {
    Connection c(*this);
    // The rank and the entry change together, or not at all.
    c.Append({"MULTI"});
    c.Append({"ZADD", ScoresKey(songID), std::to_string(score), userID});
    c.Append({"HSET", EntriesKey(songID), userID, entryJson});
    c.Append({"HSET", WrittenKey(songID), userID, std::to_string(std::time(nullptr))});
    c.Append({"SADD", kSongsKey, std::to_string(songID)});
    c.Append({"EXEC"});
    // Six commands, six answers: one for MULTI, a QUEUED for each of the four writes, and the
    // array from EXEC. An answer left unread would go to the connection's next user.
    for (int i = 0; i < 6; ++i) c.Read();
}

std::optional<std::string> RedisStore::ReadScore(std::int32_t songID, const std::string& userID) {
    Connection c(*this);
    Reply r = c.Command({"HGET", EntriesKey(songID), userID});
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return std::string(r->str, r->len);
}

std::vector<std::string> RedisStore::HighestScores(std::int32_t songID, std::size_t n) {
    std::vector<std::string> entries;
    // Ranks are inclusive, so n = 3 asks for 0 to 2. Zero has to leave here: n - 1 would wrap
    // around in the unsigned type.
    if (n == 0) return entries;
    Connection c(*this);
    Reply values = c.Command({"EVAL", kHighestScript, "2", ScoresKey(songID), EntriesKey(songID), std::to_string(n - 1)});
    if (values->type != REDIS_REPLY_ARRAY) throw StoreError("redis: unexpected answer to the leaderboard read");
    for (std::size_t i = 0; i < values->elements; ++i) {
        const redisReply* v = values->element[i];
        // HMGET answers nil for a ranked user without an entry. Such a user is skipped, so the
        // list can be shorter than n.
        if (v->type == REDIS_REPLY_STRING) entries.emplace_back(v->str, v->len);
    }
    return entries;
}

std::size_t RedisStore::ScoreCount(std::int32_t songID) {
    Connection c(*this);
    Reply r = c.Command({"ZCARD", ScoresKey(songID)});
    return r->type == REDIS_REPLY_INTEGER ? static_cast<std::size_t>(r->integer) : 0;
}

// Sends the batch in one go instead of waiting for each answer. An ID already stored keeps its
// first body and time, so sending the same events again does not count them twice.
void RedisStore::StoreEvents(const std::vector<StoredEvent>& events) {
    if (events.empty()) return;
    Connection c(*this);
    for (const StoredEvent& e : events)
        c.Append({"EVAL", kStoreEventScript, "2", "quillfen:event:" + e.Id, kEventsKey, e.Json,
                  std::to_string(e.Time), e.Id});
    // One answer per queued event, so the connection goes back with nothing pending.
    for (std::size_t i = 0; i < events.size(); ++i) c.Read();
}

std::size_t RedisStore::EventCount() {
    Connection c(*this);
    Reply r = c.Command({"ZCARD", kEventsKey});
    return r->type == REDIS_REPLY_INTEGER ? static_cast<std::size_t>(r->integer) : 0;
}

// Gives up to n rows from rank offset, highest score first; an offset past the end gives no rows.
std::vector<ScoreRow> RedisStore::ScoresPage(std::int32_t songID, std::size_t offset, std::size_t n) {
    std::vector<ScoreRow> rows;
    if (n == 0) return rows;
    Connection c(*this);
    // The last rank is inclusive: offset 20 with n = 10 reads ranks 20 to 29.
    Reply values = c.Command({"EVAL", kPageScript, "3", ScoresKey(songID), EntriesKey(songID), WrittenKey(songID),
                              std::to_string(offset), std::to_string(offset + n - 1)});
    if (values->type != REDIS_REPLY_ARRAY || values->elements != 2 || values->element[0]->type != REDIS_REPLY_ARRAY ||
        values->element[1]->type != REDIS_REPLY_ARRAY)
        throw StoreError("redis: unexpected answer to the leaderboard read");
    const redisReply* entries = values->element[0];
    const redisReply* times = values->element[1];
    // Both arrays were fetched with the same list of IDs, so index i means the same user in each.
    // Skipping a row must not shift the index into times.
    for (std::size_t i = 0; i < entries->elements; ++i) {
        const redisReply* v = entries->element[i];
        if (v->type != REDIS_REPLY_STRING) continue;
        // The time stays 0 when none is stored for the entry.
        ScoreRow row{std::string(v->str, v->len), 0};
        if (i < times->elements && times->element[i]->type == REDIS_REPLY_STRING)
            std::from_chars(times->element[i]->str, times->element[i]->str + times->element[i]->len, row.WrittenAt);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Counts from 0, so the highest score has rank 0, matching the offsets of ScoresPage. A user
// without a score gives nothing.
std::optional<std::size_t> RedisStore::ScoreRank(std::int32_t songID, const std::string& userID) {
    Connection c(*this);
    Reply r = c.Command({"ZREVRANK", ScoresKey(songID), userID});
    if (r->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return static_cast<std::size_t>(r->integer);
}

std::vector<std::int32_t> RedisStore::ScoredSongs() {
    Connection c(*this);
    Reply r = c.Command({"SMEMBERS", kSongsKey});
    std::vector<std::int32_t> songs;
    if (r->type != REDIS_REPLY_ARRAY) return songs;
    for (std::size_t i = 0; i < r->elements; ++i) {
        const redisReply* v = r->element[i];
        std::int32_t id = 0;
        // A member that does not start with a number, or does not fit 32 bits, is left out instead
        // of failing the whole list.
        if (v->type == REDIS_REPLY_STRING && std::from_chars(v->str, v->str + v->len, id).ec == std::errc())
            songs.push_back(id);
    }
    // A Redis set has no order of its own; sorting keeps the list steady between calls.
    std::sort(songs.begin(), songs.end());
    return songs;
}

// Looks up all names in one round trip. IDs without an account are simply absent from the map, so
// callers must allow for that.
std::map<std::string, std::string> RedisStore::AccountNames(const std::vector<std::string>& userIDs) {
    std::map<std::string, std::string> names;
    // MGET without a key is an error in Redis, so an empty list is answered here.
    if (userIDs.empty()) return names;
    std::vector<std::string> args{"MGET"};
    for (const std::string& id : userIDs) args.push_back(UserKey(id));
    Connection c(*this);
    Reply r = c.Command(args);
    if (r->type != REDIS_REPLY_ARRAY) return names;
    // MGET answers in the order of its keys, with nil for an unknown one, so position i belongs to
    // userIDs[i].
    for (std::size_t i = 0; i < r->elements && i < userIDs.size(); ++i) {
        const redisReply* v = r->element[i];
        if (v->type == REDIS_REPLY_STRING) names.emplace(userIDs[i], std::string(v->str, v->len));
    }
    return names;
}

// Visits events from the earliest time to the latest. The text passed to visit points into the
// reply and must be copied to outlive the call. The connection stays borrowed throughout, and an
// exception from visit ends the walk.
void RedisStore::ForEachEvent(const std::function<void(std::string_view json)>& visit) {
    Connection c(*this);
    // Reads ranks 0 to 999, then 1000 to 1999, and so on; the end rank is inclusive, hence the -
    // 1.
    for (std::size_t start = 0;; start += kEventChunk) {
        Reply ids = c.Command({"ZRANGE", kEventsKey, std::to_string(start), std::to_string(start + kEventChunk - 1)});
        if (ids->type != REDIS_REPLY_ARRAY || ids->elements == 0) return;
        std::vector<std::string> args{"MGET"};
        for (std::size_t i = 0; i < ids->elements; ++i)
            args.push_back("quillfen:event:" + std::string(ids->element[i]->str, ids->element[i]->len));
        Reply bodies = c.Command(args);
        if (bodies->type != REDIS_REPLY_ARRAY) throw StoreError("redis: unexpected answer to the events read");
        for (std::size_t i = 0; i < bodies->elements; ++i) {
            const redisReply* v = bodies->element[i];
            // An ID in the index whose body is gone answers nil and is passed over.
            if (v->type == REDIS_REPLY_STRING) visit(std::string_view(v->str, v->len));
        }
        // A short chunk was the last one. With exactly 2000 events the third read comes back empty
        // and ends the loop above.
        if (ids->elements < kEventChunk) return;
    }
}

}  // namespace Quillfen::Service
