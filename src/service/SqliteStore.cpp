/*
 * Keeps the service's data in one SQLite file. Reads run on the calling thread over a read-only
 * connection borrowed from a pool. Writes are queued by Submit and applied by a single writer
 * thread, which commits all that are waiting in one transaction while their callers block for the
 * outcome. Triggers keep the player counts and board versions in step with the scores table. Deep
 * pages and rank lookups start from rank marks held in memory, which are used only while the
 * board's version is the one they were built for.
 */
#include "service/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <string_view>

namespace Quillfen::Service {

// A prepared statement bound and stepped in place; finalised when it goes out of scope.
class SqliteStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        // When this throws, the destructor does not run; nothing leaks, because a failed prepare
        // leaves the statement null.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) Fail("prepare");
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary may be bound, as
        // HasTable and HasColumn do, although it is gone before the step.
        Check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    // True while a row is there.
    bool Step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail("step");
        return false;
    }
    // Steps a statement that changes rows; the number of rows changed.
    int Run() {
        Step();
        // Counts only the rows the statement changed itself, not those changed by its triggers. An
        // INSERT OR IGNORE that was ignored gives 0, which CreateAccount relies on.
        return sqlite3_changes(m_db);
    }
    std::string Text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        // The text is fetched before its length, because fetching it may convert the value and so
        // change the byte count. Using the length keeps any zero bytes inside the text.
        return p == nullptr ? std::string() : std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    // Valid until the next step.
    std::string_view View(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return p == nullptr ? std::string_view() : std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
    }
    void Reset() {
        // A statement that has been stepped must be reset before it can be bound again. The reset
        // alone would keep the old values, so they are cleared as well.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail("bind");
    }
    [[noreturn]] void Fail(const char* what) {
        throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(m_db));
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A read-only connection from the pool for the length of a call; WAL lets readers run beside
// each other and beside the writer.
struct SqliteStore::Reader {
    // Declare the Reader before the statements and transactions that use its connection. Locals
    // are destroyed in reverse order, so these are finished by the time the connection goes back
    // to the pool and another thread can take it.
    explicit Reader(SqliteStore& store) : store(store), db(store.BorrowReader()) {}
    ~Reader() { store.ReturnReader(db); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    SqliteStore& store;
    sqlite3* db;
};

sqlite3* SqliteStore::BorrowReader() {
    {
        std::lock_guard lock(m_readerMutex);
        if (!m_readers.empty()) {
            sqlite3* db = m_readers.back();
            m_readers.pop_back();
            return db;
        }
    }
    // The pool is empty, so a new connection is opened, outside the lock so that other threads can
    // borrow and return meanwhile. There is no limit on how many are open at once, only on how
    // many are kept idle. NOMUTEX suits them because a borrowed connection belongs to one thread
    // at a time.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        // A failed open usually still yields a handle, which has to be closed; closing null does
        // nothing. The reason is copied first because it belongs to the handle.
        sqlite3_close(db);
        throw StoreError("sqlite: cannot open a reader: " + reason);
    }
    sqlite3_busy_timeout(db, 5000);
    // Many readers stay open; a read touches a few pages, and the file's pages are in the
    // system's cache anyway.
    sqlite3_exec(db, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
    return db;
}

void SqliteStore::ReturnReader(sqlite3* db) {
    std::lock_guard lock(m_readerMutex);
    if (m_readers.size() < kMaxIdleReaders) {
        m_readers.push_back(db);
        return;
    }
    sqlite3_close(db);
}

SqliteStore::SqliteStore(const std::filesystem::path& file) : m_file(file) {
    // SQLite's memory statistics take one process-wide lock on every allocation, which readers on
    // many threads then queue for. Only settable before SQLite's first use; later it stays as is.
    static const int memoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)memoryStatistics;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        std::string reason = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError("cannot open " + file.string() + ": " + reason);
    }
    // Several service processes may share the file: wait for a writer rather than failing.
    sqlite3_busy_timeout(m_db, 5000);
    try {
        Execute("PRAGMA journal_mode=WAL");
        // In WAL mode NORMAL does not sync at each commit: a power loss can take the latest
        // commits with it, but the file stays consistent.
        Execute("PRAGMA synchronous=NORMAL");
        Execute(
            "CREATE TABLE IF NOT EXISTS accounts(user_id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "name TEXT NOT NULL UNIQUE, salt TEXT NOT NULL, hash TEXT NOT NULL, iterations INTEGER NOT NULL)");
        Execute("CREATE TABLE IF NOT EXISTS user_records(user_id TEXT PRIMARY KEY, json TEXT NOT NULL) WITHOUT ROWID");
        Execute(
            "CREATE TABLE IF NOT EXISTS scores(song_id INTEGER NOT NULL, user_id TEXT NOT NULL, "
            "score INTEGER NOT NULL, entry TEXT NOT NULL, PRIMARY KEY(song_id, user_id)) WITHOUT ROWID");
        // When an entry was last written, for the web pages; files made before it get the column.
        if (!HasColumn("scores", "written")) Execute("ALTER TABLE scores ADD COLUMN written INTEGER NOT NULL DEFAULT 0");
        // The index has the same order as the leaderboard queries, so they can walk it without
        // sorting. A change to the ranking has to be made here, in those queries and in the
        // comparison in ScoreRank alike.
        Execute("CREATE INDEX IF NOT EXISTS scores_rank ON scores(song_id, score DESC, user_id DESC)");
        // Players per song, kept by a trigger: counting a board of 100,000 took milliseconds per page.
        // An upsert that replaces an entry runs update triggers, so only new entries count.
        if (!HasTable("song_counts")) {
            // The table, its first counts and the trigger appear in one commit. Otherwise an entry
            // added by another process between the counting and the trigger would be missing from
            // the count for good. Only inserts are counted, so code that deletes scores would have
            // to lower n as well.
            Execute("BEGIN");
            Execute("CREATE TABLE song_counts(song_id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
            Execute("INSERT INTO song_counts(song_id, n) SELECT song_id, count(*) FROM scores GROUP BY song_id");
            Execute("CREATE TRIGGER IF NOT EXISTS scores_counted AFTER INSERT ON scores BEGIN "
                    "INSERT INTO song_counts(song_id, n) VALUES(new.song_id, 1) "
                    "ON CONFLICT(song_id) DO UPDATE SET n = n + 1; END");
            Execute("COMMIT");
        }
        // Each board's version, moved on by every write to its entries: deep pages keep rank marks
        // per version (see RankLadder).
        Execute("CREATE TABLE IF NOT EXISTS board_versions(song_id INTEGER PRIMARY KEY, v INTEGER NOT NULL)");
        for (const char* change : {"INSERT", "UPDATE", "DELETE"}) {
            // A delete trigger sees only the old row and an insert trigger only the new one; for
            // an update the new one is taken.
            const char* row = std::string_view(change) == "DELETE" ? "old" : "new";
            const std::string trigger = std::string("CREATE TRIGGER IF NOT EXISTS scores_versioned_") + change +
                                        " AFTER " + change + " ON scores BEGIN "
                                        "INSERT INTO board_versions(song_id, v) VALUES(" + row + ".song_id, 1) "
                                        "ON CONFLICT(song_id) DO UPDATE SET v = v + 1; END";
            Execute(trigger.c_str());
        }
        Execute(
            "CREATE TABLE IF NOT EXISTS events(id TEXT PRIMARY KEY, time INTEGER NOT NULL, "
            "body TEXT NOT NULL) WITHOUT ROWID");
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the connection is closed
        // here. Closing also rolls back a transaction left open by a failed step above.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
    // Started last, once the tables exist. From here on m_db is used by the writer thread alone,
    // until the destructor has joined it.
    m_writer = std::thread([this] { WriterLoop(); });
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(m_writeMutex);
        // Set under the mutex so that the writer cannot miss the wake-up between testing its
        // condition and going to sleep.
        m_stopping = true;
        m_writeWake.notify_one();
    }
    // The writer leaves its loop only when the queue is empty, so writes already queued are still
    // carried out. The connections are closed after it has ended.
    if (m_writer.joinable()) m_writer.join();
    for (sqlite3* db : m_readers) sqlite3_close(db);
    sqlite3_close(m_db);
}

bool SqliteStore::HasTable(const char* table) {
    Statement s(m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    s.Bind(1, std::string(table));
    return s.Step() && s.Int(0) > 0;
}

bool SqliteStore::HasColumn(const char* table, const char* column) {
    Statement s(m_db, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ?");
    s.Bind(1, std::string(table)).Bind(2, std::string(column));
    return s.Step() && s.Int(0) > 0;
}

void SqliteStore::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string reason = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("sqlite: " + reason);
    }
}

bool SqliteStore::Ping() {
    Reader reader(*this);
    try {
        Statement s(reader.db, "SELECT count(*) FROM accounts");
        return s.Step();
    } catch (const StoreError&) {
        return false;
    }
}

std::optional<std::string> SqliteStore::CreateAccount(const AccountRecord& account) {
    std::optional<std::string> id;
    Submit([&] {
        Statement s(m_db, "INSERT OR IGNORE INTO accounts(name, salt, hash, iterations) VALUES(?, ?, ?, ?)");
        s.Bind(1, account.Name).Bind(2, account.SaltHex).Bind(3, account.HashHex).Bind(4, std::int64_t{account.Iterations});
        // A taken name inserts nothing, because the column is unique, and the id stays empty. The
        // row id is read only after a real insert, since otherwise it would still be that of an
        // earlier one. If the commit fails, Submit throws and the id never reaches the caller.
        if (s.Run() != 0) id = std::to_string(sqlite3_last_insert_rowid(m_db));
    });
    return id;
}

// Both lookups share this. The columns are read by position, so each query has to select user_id,
// name, salt, hash and iterations in that order.
template <class Key>
std::optional<AccountRecord> SqliteStore::FindAccount(const char* sql, const Key& key) {
    Reader reader(*this);
    Statement s(reader.db, sql);
    s.Bind(1, key);
    if (!s.Step()) return std::nullopt;
    AccountRecord a;
    a.UserID = std::to_string(s.Int(0));
    a.Name = s.Text(1);
    a.SaltHex = s.Text(2);
    a.HashHex = s.Text(3);
    a.Iterations = static_cast<std::int32_t>(s.Int(4));
    return a;
}

std::optional<AccountRecord> SqliteStore::FindAccountByName(const std::string& name) {
    return FindAccount("SELECT user_id, name, salt, hash, iterations FROM accounts WHERE name = ?", name);
}

std::optional<AccountRecord> SqliteStore::FindAccountById(const std::string& userID) {
    // The id column is an integer key; a text that is not a plain decimal matches nothing.
    std::int64_t id = 0;
    // Turning the number back into text catches other spellings of it: "007" parses as 7, but "7"
    // is not "007", so it finds no account.
    const auto [end, ec] = std::from_chars(userID.data(), userID.data() + userID.size(), id);
    if (userID.empty() || ec != std::errc() || end != userID.data() + userID.size() || std::to_string(id) != userID)
        return std::nullopt;
    return FindAccount("SELECT user_id, name, salt, hash, iterations FROM accounts WHERE user_id = ?", id);
}

std::optional<std::string> SqliteStore::ReadUserRecord(const std::string& userID) {
    Reader reader(*this);
    Statement s(reader.db, "SELECT json FROM user_records WHERE user_id = ?");
    s.Bind(1, userID);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
}

void SqliteStore::WriteUserRecord(const std::string& userID, const std::string& json) {
    Submit([&] {
        Statement s(m_db, "INSERT INTO user_records(user_id, json) VALUES(?, ?) "
                          "ON CONFLICT(user_id) DO UPDATE SET json = excluded.json");
        s.Bind(1, userID).Bind(2, json).Run();
    });
}

void SqliteStore::WriteScore(std::int32_t songID, const std::string& userID, std::int64_t score,
                             const std::string& entryJson) {
    Submit([&] {
        // This is an upsert and not a REPLACE, which would run the insert trigger again and count
        // the same player twice. The new score takes the place of the old one even when it is
        // lower; no comparison is made here.
        Statement s(m_db, "INSERT INTO scores(song_id, user_id, score, entry, written) "
                          "VALUES(?, ?, ?, ?, CAST(strftime('%s', 'now') AS INTEGER)) "
                          "ON CONFLICT(song_id, user_id) DO UPDATE SET score = excluded.score, entry = excluded.entry, "
                          "written = excluded.written");
        s.Bind(1, std::int64_t{songID}).Bind(2, userID).Bind(3, score).Bind(4, entryJson).Run();
    });
}

std::optional<std::string> SqliteStore::ReadScore(std::int32_t songID, const std::string& userID) {
    Reader reader(*this);
    Statement s(reader.db, "SELECT entry FROM scores WHERE song_id = ? AND user_id = ?");
    s.Bind(1, std::int64_t{songID}).Bind(2, userID);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
}

std::vector<std::string> SqliteStore::HighestScores(std::int32_t songID, std::size_t n) {
    Reader reader(*this);
    Statement s(reader.db, "SELECT entry FROM scores WHERE song_id = ? ORDER BY score DESC, user_id DESC LIMIT ?");
    s.Bind(1, std::int64_t{songID}).Bind(2, static_cast<std::int64_t>(n));
    std::vector<std::string> entries;
    while (s.Step()) entries.push_back(s.Text(0));
    return entries;
}

std::size_t SqliteStore::ScoreCount(std::int32_t songID) {
    Reader reader(*this);
    Statement s(reader.db, "SELECT n FROM song_counts WHERE song_id = ?");
    s.Bind(1, std::int64_t{songID});
    return s.Step() ? static_cast<std::size_t>(s.Int(0)) : 0;
}

void SqliteStore::StoreEvents(const std::vector<StoredEvent>& events) {
    // An empty list would still wake the writer and wait for a commit.
    if (events.empty()) return;
    Submit([&] {
        Statement s(m_db, "INSERT OR IGNORE INTO events(id, time, body) VALUES(?, ?, ?)");
        for (const StoredEvent& e : events) {
            s.Bind(1, e.Id).Bind(2, e.Time).Bind(3, e.Json).Run();
            s.Reset();
        }
    });
}

// Hands a write to the writer thread and waits until it is committed or has failed. The function
// runs on that thread and may capture the caller's locals by reference, since the caller is
// blocked meanwhile. It must not call Submit itself: the writer would wait for its own work and
// never wake.
void SqliteStore::Submit(const std::function<void()>& apply) {
    // The queue holds a pointer to this local, which stays valid because the function does not
    // return before done is set.
    PendingWrite write{&apply, nullptr, false};
    {
        std::unique_lock lock(m_writeMutex);
        m_queue.push_back(&write);
        m_writeWake.notify_one();
        // Every finished batch wakes all waiting callers, so each checks its own flag.
        m_writeDone.wait(lock, [&] { return write.done; });
    }
    // The error is raised again on the caller's thread, so a failed write looks like a direct call
    // that threw.
    if (write.error) std::rethrow_exception(write.error);
}

void SqliteStore::WriterLoop() {
    for (;;) {
        std::vector<PendingWrite*> batch;
        {
            std::unique_lock lock(m_writeMutex);
            m_writeWake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            // The queue is tested rather than the stop flag, so a stop with writes waiting handles
            // them first and ends on a later round.
            if (m_queue.empty()) return;  // stopping
            // Taking the whole queue and then releasing the lock lets new writes gather while this
            // batch is applied; they form the next one.
            batch.swap(m_queue);
        }
        // Everything that waited commits in one transaction: one commit's cost for the batch.
        const bool began = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (PendingWrite* w : batch) {
            try {
                // Thrown inside the try, so that each write of the batch gets the reason and none
                // of them is applied outside a transaction.
                if (!began) throw StoreError(std::string("sqlite: cannot begin: ") + sqlite3_errmsg(m_db));
                (*w->apply)();
            } catch (...) {
                // The error is kept with its own write, and the loop goes on to the others in the
                // batch.
                w->error = std::current_exception();
            }
        }
        if (began && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // Copied before the ROLLBACK, which would overwrite the connection's message. A failed
            // commit loses the whole batch, so writes that had gone through get this error too,
            // while those that had already failed keep their own.
            const std::string reason = sqlite3_errmsg(m_db);
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            for (PendingWrite* w : batch)
                if (!w->error) w->error = std::make_exception_ptr(StoreError("sqlite: commit failed: " + reason));
        }
        std::lock_guard lock(m_writeMutex);
        // Set only after the commit, so a caller that returns can read back what it wrote. Once
        // the lock is released the callers' PendingWrite objects may be gone, so the batch must
        // not be touched after that.
        for (PendingWrite* w : batch) w->done = true;
        m_writeDone.notify_all();
    }
}

std::size_t SqliteStore::EventCount() {
    Reader reader(*this);
    Statement s(reader.db, "SELECT count(*) FROM events");
    return s.Step() ? static_cast<std::size_t>(s.Int(0)) : 0;
}

namespace {

// One read transaction over several statements, so that they see one state of the file.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* db) : m_db(db) {
        // A plain BEGIN does not fix the state yet; the first read does. The board version and the
        // rows read after it therefore belong together.
        m_open = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadTransaction() {
        if (m_open) sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* m_db;
    bool m_open = false;
};

}  // namespace

// Gives 0 for a board without a version row, one not written since the triggers were made. Call it
// in the same read transaction as the queries that use the version, or marks could be filed under
// a version they do not match.
std::int64_t SqliteStore::BoardVersion(sqlite3* db, std::int32_t songID) {
    Statement v(db, "SELECT v FROM board_versions WHERE song_id = ?");
    v.Bind(1, std::int64_t{songID});
    return v.Step() ? v.Int(0) : 0;
}

// Gives the rank marks for this version of the board, building them if need be, or null when the
// caller should do without. The marks let a reader start near a deep rank instead of at the top.
std::shared_ptr<const SqliteStore::RankLadder> SqliteStore::LadderFor(sqlite3* db, std::int32_t songID,
                                                                      std::int64_t version) {
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_ladderMutex);
        LadderSlot& slot = m_ladders[songID];
        // A single write can shift every rank below it, so marks of another version are not used.
        if (slot.ladder != nullptr && slot.ladder->version == version) return slot.ladder;
        // A board written all the time would be walked whole on every read: at most one
        // building at a time, and one a second; reads in between skip ranks the plain way.
        if (slot.building || (slot.ladder != nullptr && now - slot.built < std::chrono::seconds(1))) return nullptr;
        // The flag keeps other threads from building while the walk below runs without the lock.
        // Every way out has to clear it, the exception path included, or this board would never
        // get new marks again.
        slot.building = true;
    }
    auto ladder = std::make_shared<RankLadder>();
    ladder->version = version;
    try {
        Statement s(db, "SELECT score, user_id FROM scores WHERE song_id = ? ORDER BY score DESC, user_id DESC");
        s.Bind(1, std::int64_t{songID});
        // Ranks count from 0, and the top one gets no mark because reading from there needs none.
        // With a step of 100, a board of 250 entries has marks at ranks 100 and 200. A shorter
        // board keeps an empty list, which still saves the next walk.
        for (std::size_t rank = 0; s.Step(); ++rank)
            if (rank > 0 && rank % kLadderStep == 0) ladder->marks.push_back({s.Int(0), s.Text(1)});
    } catch (...) {
        std::lock_guard lock(m_ladderMutex);
        m_ladders[songID].building = false;
        throw;
    }
    std::lock_guard lock(m_ladderMutex);
    LadderSlot& slot = m_ladders[songID];
    slot.ladder = ladder;
    // This is the time taken before the walk, so the one second counts from the start of the
    // build.
    slot.built = now;
    slot.building = false;
    return ladder;
}

std::vector<ScoreRow> SqliteStore::ScoresPage(std::int32_t songID, std::size_t offset, std::size_t n) {
    Reader reader(*this);
    ReadTransaction transaction(reader.db);
    std::shared_ptr<const RankLadder> ladder;
    // Pages that start above the first mark gain nothing from the marks, so they do not cause a
    // build.
    if (offset >= kLadderStep) ladder = LadderFor(reader.db, songID, BoardVersion(reader.db, songID));
    const LadderMark* from = nullptr;
    std::size_t skip = offset;
    if (ladder != nullptr && !ladder->marks.empty()) {
        // marks[i] holds rank (i + 1) * kLadderStep.
        const std::size_t i = std::min(offset / kLadderStep, ladder->marks.size()) - 1;
        from = &ladder->marks[i];
        // With a step of 100 and offset 250, the mark at rank 200 is taken and 50 ranks are
        // skipped. If the last mark is at rank 300, offset 950 starts there and skips 650, which
        // runs past the end and gives an empty page. The offset is at least one step here, so the
        // index above cannot go below 0.
        skip = offset - (i + 1) * kLadderStep;
    }
    // The ranks are skipped in the index alone; only the page's own entries are read. The board's
    // order is descending on both, so what comes from a mark on is at most the mark as a pair.
    Statement s(reader.db, from != nullptr
                               ? "SELECT s.entry, s.written FROM (SELECT user_id, score FROM scores WHERE song_id = ?1 "
                                 "AND (score, user_id) <= (?4, ?5) ORDER BY score DESC, user_id DESC LIMIT ?2 OFFSET ?3) "
                                 "AS p JOIN scores AS s ON s.song_id = ?1 AND s.user_id = p.user_id "
                                 "ORDER BY p.score DESC, p.user_id DESC"
                               : "SELECT s.entry, s.written FROM (SELECT user_id, score FROM scores WHERE song_id = ?1 "
                                 "ORDER BY score DESC, user_id DESC LIMIT ?2 OFFSET ?3) AS p "
                                 "JOIN scores AS s ON s.song_id = ?1 AND s.user_id = p.user_id "
                                 "ORDER BY p.score DESC, p.user_id DESC");
    s.Bind(1, std::int64_t{songID}).Bind(2, static_cast<std::int64_t>(n)).Bind(3, static_cast<std::int64_t>(skip));
    // Only the query that starts from a mark has parameters 4 and 5; binding them on the other
    // would fail.
    if (from != nullptr) s.Bind(4, from->score).Bind(5, from->userID);
    std::vector<ScoreRow> rows;
    while (s.Step()) rows.push_back({s.Text(0), s.Int(1)});
    return rows;
}

std::optional<std::size_t> SqliteStore::ScoreRank(std::int32_t songID, const std::string& userID) {
    Reader reader(*this);
    ReadTransaction transaction(reader.db);
    Statement own(reader.db, "SELECT score FROM scores WHERE song_id = ? AND user_id = ?");
    own.Bind(1, std::int64_t{songID}).Bind(2, userID);
    if (!own.Step()) return std::nullopt;
    const std::int64_t score = own.Int(0);
    // Those ranked before it: a higher score, or the same one with a larger id. With rank marks,
    // only those between the last mark above it and the entry are counted.
    const std::shared_ptr<const RankLadder> ladder = LadderFor(reader.db, songID, BoardVersion(reader.db, songID));
    std::size_t above = 0;
    if (ladder != nullptr) {
        // Has to order pairs as the index does. Both compare the user ids byte by byte, so "9"
        // ranks before "10" when the scores are equal.
        const auto before = [&](const LadderMark& m) { return m.score > score || (m.score == score && m.userID > userID); };
        above = static_cast<std::size_t>(std::partition_point(ladder->marks.begin(), ladder->marks.end(), before) -
                                         ladder->marks.begin());
    }
    // Either there are no marks or the entry is not below the first one, so everything above it is
    // counted. This also keeps the code below from using a null ladder.
    if (above == 0) {
        Statement s(reader.db, "SELECT count(*) FROM scores WHERE song_id = ?1 AND (score, user_id) > (?2, ?3)");
        s.Bind(1, std::int64_t{songID}).Bind(2, score).Bind(3, userID);
        return s.Step() ? static_cast<std::size_t>(s.Int(0)) : 0;
    }
    // The mark itself holds rank above * kLadderStep: it and the ranks above it come before.
    const LadderMark& mark = ladder->marks[above - 1];
    Statement s(reader.db,
                "SELECT count(*) FROM scores WHERE song_id = ?1 AND (score, user_id) > (?2, ?3) "
                "AND (score, user_id) < (?4, ?5)");
    s.Bind(1, std::int64_t{songID}).Bind(2, score).Bind(3, userID).Bind(4, mark.score).Bind(5, mark.userID);
    // With a step of 100 and two marks above the entry, the nearer one holds rank 200. If 36
    // entries lie between it and this one, the rank is 200 + 1 + 36 = 237.
    return above * kLadderStep + 1 + (s.Step() ? static_cast<std::size_t>(s.Int(0)) : 0);
}

std::vector<std::int32_t> SqliteStore::ScoredSongs() {
    Reader reader(*this);
    // One index seek per song rather than a walk over every entry.
    Statement s(reader.db, "SELECT min(song_id) FROM scores WHERE song_id > ?");
    std::vector<std::int32_t> songs;
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    while (true) {
        s.Reset();
        s.Bind(1, after);
        // min() gives a row even when no song is left, with null in it, and that null ends the
        // loop. For songs 3 and 7 the rounds give 3, 7 and null.
        if (!s.Step() || s.IsNull(0)) break;
        after = s.Int(0);
        songs.push_back(static_cast<std::int32_t>(after));
    }
    return songs;
}

std::map<std::string, std::string> SqliteStore::AccountNames(const std::vector<std::string>& userIDs) {
    std::map<std::string, std::string> names;
    std::vector<std::int64_t> keys;
    for (const std::string& id : userIDs) {
        std::int64_t key = 0;
        const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), key);
        if (!id.empty() && ec == std::errc() && end == id.data() + id.size() && std::to_string(key) == id)
            keys.push_back(key);
    }
    // The query text below starts with one placeholder, so it needs at least one key. Ids that are
    // not plain decimals were dropped above, as no account can have them.
    if (keys.empty()) return names;
    // One statement, so one read transaction: each takes the file's locks, and a page's rows
    // looked up one by one made the locks the bottleneck under load.
    std::string sql = "SELECT user_id, name FROM accounts WHERE user_id IN (?";
    // Only placeholders go into the text, "?,?,?" for three keys; the values are bound below,
    // where parameters count from 1.
    for (std::size_t i = 1; i < keys.size(); ++i) sql += ",?";
    sql += ")";
    Reader reader(*this);
    Statement s(reader.db, sql.c_str());
    for (std::size_t i = 0; i < keys.size(); ++i) s.Bind(static_cast<int>(i + 1), keys[i]);
    while (s.Step()) names.emplace(std::to_string(s.Int(0)), s.Text(1));
    return names;
}

// Passes the events on one row at a time, so the table is never held in memory as a whole. The
// view points into SQLite's own buffer, so a visitor that keeps the text has to copy it. The read
// stays open until the last visit returns, and a slow visitor can hold back the trimming of the
// WAL file.
void SqliteStore::ForEachEvent(const std::function<void(std::string_view json)>& visit) {
    Reader reader(*this);
    Statement s(reader.db, "SELECT body FROM events");
    while (s.Step()) visit(s.View(0));
}

}  // namespace Quillfen::Service
