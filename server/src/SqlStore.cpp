// SqlStore: the store's transactions (see SqlStore.h for the concurrency rules they rely on).
#include "SqlStore.h"

#include "Limits.h"
#include "Migrations.h"

#if PELLORA_POSTGRES
#include "PgConnection.h"
#endif

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <thread>

namespace pellora::server {

namespace {

// With the growing pause in perform (5 ms after the first failure, 35 ms after the seventh) a
// transaction sleeps at most 140 ms in total before the eighth failure reaches the caller.
constexpr int kAttempts = 8;

// The last access time is only written when it is older than this, so the frequent access
// event stays a read for most requests.
constexpr std::int64_t kAccessWriteInterval = 60;

// Expects the cells in the order uid, nickname, score, data; a query feeding it must select them
// that way. The rank is not a column: the caller works it out from the position of the row.
ScoreEntry scoreFrom(const SqlResult& r, std::size_t row, std::int64_t rank) {
    return ScoreEntry{rank, r.text(row, 0), r.text(row, 1), r.integer(row, 2), r.text(row, 3)};
}

} // namespace

// Picks the connection according to the calling thread's scope. Outside a NoWaitScope it takes one
// from the main pool. Inside one, a write is refused at once with WouldWait, and a read gets a
// connection only if quickReads_ exists and has one free at this moment. Because perform asks for
// the lease first, a refusal comes before its body has run or any statement was sent.
ConnectionPool::Lease SqlStore::lease(bool write) {
    if (!NoWaitScope::active()) return pool_.acquire();
    if (write || !quickReads_) throw WouldWait{};
    if (auto lease = quickReads_->tryAcquire()) return std::move(*lease);
    throw WouldWait{};
}

// Runs the body between begin and commit and hands back its result once the commit succeeded. The
// body may run several times, so it must keep its effects inside the transaction or in its own
// locals; index refreshes therefore come after this call returns. It also has to return a value,
// which is why bodies with nothing to report end in `return 0`.
template <class Body> auto SqlStore::transact(bool write, Body&& body) {
    return perform(write ? Mode::Write : Mode::Read, std::forward<Body>(body));
}

// For bodies that send exactly one SELECT: a single statement sees one consistent state by itself,
// so begin and commit are left out. A body with two statements belongs in transact(false, ...), or
// the second could see a later state than the first.
template <class Body> auto SqlStore::readOne(Body&& body) {
    return perform(Mode::OneRead, std::forward<Body>(body));
}

// The lease is taken once and kept across retries. On a retryable SqlError the whole body runs
// again from the start; other errors, and the last failed attempt, go to the caller after a
// rollback.
template <class Body> auto SqlStore::perform(Mode mode, Body&& body) {
    const bool write = mode == Mode::Write;
    auto lease = this->lease(write);
    // Writers of this process queue on the mutex instead of colliding on the SQLite write lock. It
    // is taken after the lease and, being declared later, released before the lease goes back. It
    // stays held during the pauses between attempts, so a retrying writer keeps its turn.
    std::unique_lock<std::mutex> writer(sqliteWriter_, std::defer_lock);
    if (write && lease->dialect() == Dialect::Sqlite) writer.lock();
    for (int attempt = 1;; ++attempt) {
        // A fresh Tx for each attempt, so an abort requested in a failed attempt does not carry
        // over into the next one.
        Tx tx(*lease);
        try {
            if (mode == Mode::OneRead) return body(tx);
            lease->begin(write);
            auto result = body(tx);
            // tx.abort() merely marks the transaction: statements the body sends afterwards still
            // run in it, and the rollback happens here. The body's result is returned either way,
            // which lets a method undo its writes and still report why.
            if (tx.aborted)
                lease->rollback();
            else
                lease->commit();
            return result;
        } catch (const SqlError& e) {
            // The rollback comes before the decision to retry, so the next begin does not meet a
            // transaction left open, and an error passed on does not leave one behind on the
            // leased connection.
            if (mode != Mode::OneRead) lease->rollback();
            if (!e.retryable() || attempt == kAttempts) throw;
            if (NoWaitScope::active()) throw WouldWait{}; // the retry would sleep
            std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 5));
        } catch (...) {
            // Covers whatever is not a SqlError, such as a JSON parse error or an out-of-range
            // cell thrown in a body. Those are not retried, but the transaction still has to be
            // closed before the connection goes back.
            if (mode != Mode::OneRead) lease->rollback();
            throw;
        }
    }
}

// The order of the steps matters: the tables must exist before the boards are read, and the index
// must be filled before the feed thread starts working on it. The inner block gives its lease back
// before reloadAllBoards takes one of its own from the same pool.
SqlStore::SqlStore(ConnectionPool::Factory factory, std::size_t poolSize)
    : factory_(factory), pool_(std::move(factory), poolSize) {
    bool postgres = false;
    {
        auto lease = pool_.acquire();
        migrate(*lease);
        postgres = lease->dialect() == Dialect::Postgres;
    }
    reloadAllBoards();
    // With SQLite, score changes are followed by an index refresh in this store, so submitScore
    // may settle from the index. With PostgreSQL another server can change the table first, and
    // this index learns of it later through the feed.
    indexSeesEveryChange_ = !postgres;
    // Reads inside a NoWaitScope get connections of their own, so they do not compete with
    // requests that hold the main pool. With PostgreSQL the pointer stays null and lease refuses
    // such reads.
    if (!postgres) quickReads_ = std::make_unique<ConnectionPool>(factory_, kQuickReadConnections);
    if (postgres) feed_ = std::thread([this] { followChanges(); });
}

// The flag must be set before the join, since followChanges ends only when it sees it or finds no
// PostgreSQL connection. Joining here keeps the thread from touching the index and the pool after
// they are destroyed.
SqlStore::~SqlStore() {
    stopping_ = true;
    if (feed_.joinable()) feed_.join();
}

bool SqlStore::readsWithoutWaiting() const {
    return quickReads_ != nullptr;
}

// ---- Accounts and tokens ------------------------------------------------------------------------

std::optional<DeviceAccount> SqlStore::findDevice(const std::string& deviceId) {
    // An empty result means the device has no account yet. Two first requests of one device may
    // both get that answer; createAccount then decides between them.
    return readOne([&](Tx& tx) -> std::optional<DeviceAccount> {
        auto r = tx.conn.run("SELECT uid, secret_hash FROM accounts WHERE device_id = ?", {deviceId});
        if (r.empty()) return std::nullopt;
        return DeviceAccount{r.text(0, 0), r.text(0, 1)};
    });
}

bool SqlStore::createAccount(const std::string& deviceId, const std::string& uid,
                             const std::string& secretHash, std::int64_t now) {
    // The conflict clause settles a race between two registrations of one device: the first
    // inserts, the second changes no row and gets false, and can read the winner with findDevice.
    // Only a clash on device_id is absorbed; a clash on another key surfaces as SqlError.
    return transact(true, [&](Tx& tx) {
        auto r =
            tx.conn.run("INSERT INTO accounts (uid, device_id, secret_hash, created_at) VALUES (?, ?, ?, ?) "
                        "ON CONFLICT (device_id) DO NOTHING",
                        {uid, deviceId, secretHash, now});
        return r.changed == 1;
    });
}

void SqlStore::addToken(const std::string& tokenHash, const std::string& uid, std::int64_t expiresAt,
                        std::int64_t now) {
    transact(true, [&](Tx& tx) {
        // Each new token clears the account's expired ones, which keeps them from piling up. A
        // token removed here is reported by findToken as Unknown from then on, no longer as
        // Expired.
        tx.conn.run("DELETE FROM tokens WHERE uid = ? AND expires_at <= ?", {uid, now});
        tx.conn.run("INSERT INTO tokens (token_hash, uid, expires_at) VALUES (?, ?, ?)",
                    {tokenHash, uid, expiresAt});
        return 0;
    });
}

TokenLookup SqlStore::findToken(const std::string& tokenHash, std::int64_t now) {
    return readOne([&](Tx& tx) {
        auto r = tx.conn.run("SELECT uid, expires_at FROM tokens WHERE token_hash = ?", {tokenHash});
        if (r.empty()) return TokenLookup{TokenState::Unknown, {}};
        // The expiry second itself no longer counts: a token with expires_at 1000 is valid at 999
        // and expired at 1000. addToken deletes by the same boundary, so it does not remove a
        // token that is still valid.
        if (r.integer(0, 1) <= now) return TokenLookup{TokenState::Expired, {}};
        return TokenLookup{TokenState::Valid, r.text(0, 0), r.integer(0, 1)};
    });
}

bool SqlStore::accountExists(const std::string& uid) {
    return transact(
        false, [&](Tx& tx) { return !tx.conn.run("SELECT 1 FROM accounts WHERE uid = ?", {uid}).empty(); });
}

// ---- Identity and access ------------------------------------------------------------------------

void SqlStore::setIdentity(const std::string& uid, const std::string& nickname, const std::string& language) {
    // A board entry shows its account's nickname of now: a score cannot be sent again to carry a new
    // name, since a verified score is exactly what its run made.
    const std::vector<std::string> renamed = transact(true, [&](Tx& tx) {
        // The account and its board entries change in one transaction, so a score submitted later
        // copies the new nickname from the account and the existing entries already carry it. The
        // `nickname <> ?` test makes a call that changes just the language return without touching
        // a board.
        tx.conn.run("UPDATE accounts SET nickname = ?, language = ? WHERE uid = ?",
                    {nickname, language, uid});
        std::vector<std::string> boards;
        if (tx.conn
                .run("UPDATE scores SET nickname = ? WHERE uid = ? AND nickname <> ?",
                     {nickname, uid, nickname})
                .changed == 0)
            return boards;
        auto r = tx.conn.run("SELECT board FROM scores WHERE uid = ?", {uid});
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            boards.push_back(r.text(i, 0));
            // Sent inside the transaction: PostgreSQL delivers it at commit and drops it on
            // rollback, so other servers do not reread a row before its new name is visible.
            notifyChange(tx, "e " + boards.back() + " " + uid);
        }
        return boards;
    });
    // Runs after the commit because refreshScore reads through another lease, which would still
    // see the old name before it. An empty list, when no entry was renamed, makes this a no-op.
    for (const std::string& board : renamed)
        refreshScore(board, uid);
}

Identity SqlStore::identity(const std::string& uid) {
    // A uid without an account is not an error here: it yields an Identity with that uid and empty
    // nickname and language.
    return readOne([&](Tx& tx) {
        auto r = tx.conn.run("SELECT nickname, language FROM accounts WHERE uid = ?", {uid});
        if (r.empty()) return Identity{uid, {}, {}};
        return Identity{uid, r.text(0, 0), r.text(0, 1)};
    });
}

std::int64_t SqlStore::recordAccess(const std::string& uid, std::int64_t now) {
    // Both subqueries are scalar, so there is one row even for an unknown uid. A NULL last access
    // is taken as `now`, which makes the test below fail and leaves the account unwritten.
    auto [count, lastAccess] = readOne([&](Tx& tx) {
        auto r = tx.conn.run("SELECT (SELECT COUNT(*) FROM posts WHERE uid = ? AND used_at IS NULL AND "
                             "expires_at > ?), (SELECT last_access FROM accounts WHERE uid = ?)",
                             {uid, now, uid});
        return std::pair{r.integer(0, 0), r.isNull(0, 1) ? now : r.integer(0, 1)};
    });
    // With a last access of 1000, requests up to 1059 just read and the one at 1060 writes. The
    // `last_access < ?` condition in the UPDATE keeps a slower request from putting the time back
    // after a later one has stored its own.
    if (lastAccess + kAccessWriteInterval <= now) {
        transact(true, [&](Tx& tx) {
            tx.conn.run("UPDATE accounts SET last_access = ? WHERE uid = ? AND last_access < ?",
                        {now, uid, now});
            return 0;
        });
    }
    return count;
}

// ---- Records ------------------------------------------------------------------------------------

std::optional<nlohmann::json> SqlStore::readRecord(const RecordPath& path) {
    // Only the text is fetched under the transaction; parsing happens after the connection has
    // been given back. The search then starts at segment 2 of the path, because the segments
    // before it are covered by the document key.
    auto text = transact(false, [&](Tx& tx) -> std::optional<std::string> {
        auto r = tx.conn.run("SELECT value FROM records WHERE doc = ?", {path.documentKey()});
        if (r.empty()) return std::nullopt;
        return r.text(0, 0);
    });
    if (!text) return std::nullopt;
    return valueAt(nlohmann::json::parse(*text), path, 2);
}

bool SqlStore::writeRecord(const RecordPath& path, const nlohmann::json& value) {
    const std::string key = path.documentKey();
    // A path of two segments replaces the whole document, so nothing is read and `doc` starts as
    // null. A longer path changes a part of it, and has to read, change and write back under a row
    // lock, or two writes to different parts of one document would overwrite each other.
    return transact(true, [&](Tx& tx) {
        nlohmann::json doc;
        if (path.segments.size() > 2) {
            // Make sure a row exists so that the row lock below also covers a first write.
            tx.conn.run("INSERT INTO records (doc, value) VALUES (?, 'null') ON CONFLICT (doc) DO NOTHING",
                        {key});
            auto r =
                tx.conn.run(std::string("SELECT value FROM records WHERE doc = ?") + tx.forUpdate(), {key});
            doc = nlohmann::json::parse(r.text(0, 0));
        }
        // Writing null can leave the whole document null; the row is then deleted instead of
        // storing 'null'. This also removes the placeholder row inserted above, so clearing a path
        // in a missing document leaves nothing behind.
        doc = withValueAt(std::move(doc), path, 2, value);
        if (doc.is_null()) {
            tx.conn.run("DELETE FROM records WHERE doc = ?", {key});
            return true;
        }
        std::string text = doc.dump();
        // The limit applies to the whole serialized document, not to the value being written, so a
        // small value can be refused in a large document. Exactly kRecordBytes still fits. The
        // abort also takes back the placeholder row of a first write.
        if (text.size() > limits::kRecordBytes) {
            tx.abort();
            return false;
        }
        tx.conn.run("INSERT INTO records (doc, value) VALUES (?, ?) ON CONFLICT (doc) DO UPDATE SET value = "
                    "excluded.value",
                    {key, text});
        return true;
    });
}

// ---- Leaderboards -------------------------------------------------------------------------------

ScoreOutcome SqlStore::submitScore(const std::string& board, const std::string& uid, std::int64_t score,
                                   const std::string& data, std::int64_t nowMicros) {
    // Most submissions do not beat the player's best; those need no write transaction, and where
    // the index sees every change (it is never ahead of the table) not even a read. A best raised
    // meanwhile by another request only makes the conditional upsert below do nothing.
    if (indexSeesEveryChange_) {
        // The order of the loads matters. `started` is read first; if archivesEnded_ equals it and
        // archivesStarted_ is still the same after the lookup, no archive was running or began in
        // between. With 3 started and 2 ended one is running, and the table decides. If another
        // one starts and ends between the first two loads, they can match at 3, but the last load
        // then sees 4 and the shortcut is refused.
        const std::uint64_t started = archivesStarted_.load();
        const bool noArchive = archivesEnded_.load() == started;
        auto held = index_.find(board, uid);
        if (noArchive && held && held->score >= score && archivesStarted_.load() == started)
            return ScoreOutcome{false, held->score};
    }
    // An equal score counts as no improvement: the stored entry keeps its earlier submitted_us,
    // which ranks it ahead in a tie. With no entry yet, even a score of 0 goes on to the write.
    auto best = readOne([&](Tx& tx) -> std::optional<std::int64_t> {
        auto r = tx.conn.run("SELECT score FROM scores WHERE board = ? AND uid = ?", {board, uid});
        if (r.empty()) return std::nullopt;
        return r.integer(0, 0);
    });
    if (best && *best >= score) return ScoreOutcome{false, *best};
    // Selecting from accounts makes an unknown uid insert nothing, and the outcome is then {false,
    // 0}. The condition on the conflict update is what decides between racing submissions; the
    // reads above merely save work.
    auto out = transact(true, [&](Tx& tx) {
        // The entry takes the account's nickname (setIdentity renames the entries of a new one).
        auto w = tx.conn.run(
            "INSERT INTO scores (board, uid, score, nickname, data, submitted_us) "
            "SELECT ?, uid, CAST(? AS BIGINT), nickname, ?, CAST(? AS BIGINT) FROM accounts WHERE uid = ? "
            "ON CONFLICT (board, uid) DO UPDATE SET score = excluded.score, nickname = excluded.nickname, "
            "data = excluded.data, submitted_us = excluded.submitted_us WHERE excluded.score > scores.score",
            {board, score, data, nowMicros, uid});
        // Read back in the same transaction so the caller learns the best that stands. If the
        // first read found 50, this request sends 70 and another has committed 90 meanwhile, the
        // upsert changes nothing and the answer is {false, 90}.
        auto r = tx.conn.run("SELECT score FROM scores WHERE board = ? AND uid = ?", {board, uid});
        if (w.changed > 0) notifyChange(tx, "e " + board + " " + uid);
        return ScoreOutcome{w.changed > 0, r.empty() ? 0 : r.integer(0, 0)};
    });
    if (out.improved) refreshScore(board, uid);
    return out;
}

// Answered by the index without a database read, like ownScore and boardVersion below, so these
// calls need no connection. With PostgreSQL the answer may trail a change made by another server
// until the feed has applied it.
std::vector<ScoreEntry> SqlStore::topScores(const std::string& board, std::int64_t limit) {
    return index_.top(board, limit);
}

std::optional<ScoreEntry> SqlStore::ownScore(const std::string& board, const std::string& uid) {
    return index_.find(board, uid);
}

std::uint64_t SqlStore::boardVersion(const std::string& board) {
    return index_.version(board);
}

ArchiveOutcome SqlStore::archiveBoard(const std::string& board, const std::string& copyTo, std::int64_t now) {
    // From the archive's commit to the reloads below the index still holds the entries the table
    // no longer has; no submission is settled from it while an archive runs or after one started.
    struct Running {
        // The counters are tied to scope so that archivesEnded_ also advances when the transaction
        // throws; otherwise submitScore would stop using the index for good. The object is
        // declared before the transaction and destroyed after the reloads, which makes it span the
        // whole time in which index and table may differ.
        explicit Running(SqlStore& s) : store(s) { ++store.archivesStarted_; }
        ~Running() { ++store.archivesEnded_; }
        SqlStore& store;
    } running(*this);
    // Snapshot, copy and deletion form one transaction, so a failure leaves the board as it was.
    // The archive row goes in first with 0 entries because the entry rows need its id, and its
    // count is filled in once they are written. A board without scores still gets an archive, with
    // a count of 0.
    auto out = transact(true, [&](Tx& tx) {
        auto a = tx.conn.run(
            "INSERT INTO score_archives (board, copied_to, entries, created_at) VALUES (?, ?, 0, ?) "
            "RETURNING id",
            {board, copyTo, now});
        std::int64_t id = a.integer(0, 0);
        // The ranking is fixed at this moment, with the same order scorePage uses: higher score
        // first, then earlier submission, then uid. Two players with 500 points get ranks 1 and 2
        // by time, not a shared rank. This must run before the DELETE below empties the board.
        auto e = tx.conn.run(
            "INSERT INTO score_archive_entries "
            "(archive_id, ranking, uid, nickname, score, data, submitted_us) "
            "SELECT CAST(? AS BIGINT), ROW_NUMBER() OVER (ORDER BY score DESC, submitted_us ASC, uid ASC), "
            "uid, nickname, score, data, submitted_us FROM scores WHERE board = ?",
            {id, board});
        tx.conn.run("UPDATE score_archives SET entries = ? WHERE id = ?", {e.changed, id});
        // The target board is replaced, not merged: its old entries are deleted without being
        // archived here. The copy keeps data and submitted_us, so ties there fall the same way.
        if (!copyTo.empty()) {
            tx.conn.run("DELETE FROM scores WHERE board = ?", {copyTo});
            tx.conn.run("INSERT INTO scores (board, uid, score, nickname, data, submitted_us) "
                        "SELECT ?, uid, score, nickname, data, submitted_us FROM scores WHERE board = ?",
                        {copyTo, board});
        }
        tx.conn.run("DELETE FROM scores WHERE board = ?", {board});
        notifyChange(tx, "b " + board);
        if (!copyTo.empty()) notifyChange(tx, "b " + copyTo);
        return ArchiveOutcome{id, e.changed};
    });
    // Both boards are read again after the commit, since a reload made earlier would still find
    // the old rows.
    reloadBoard(board);
    if (!copyTo.empty()) reloadBoard(copyTo);
    return out;
}

// ---- The leaderboard index and its change feed ---------------------------------------------------

std::optional<IndexedScore> SqlStore::readScore(const std::string& board, const std::string& uid) {
    // The cell order differs from the field order in IndexedScore, whose first field is the uid
    // the caller passed in. Keep the column list and these positions in step.
    return readOne([&](Tx& tx) -> std::optional<IndexedScore> {
        auto r =
            tx.conn.run("SELECT nickname, score, data, submitted_us FROM scores WHERE board = ? AND uid = ?",
                        {board, uid});
        if (r.empty()) return std::nullopt;
        return IndexedScore{uid, r.text(0, 0), r.integer(0, 1), r.text(0, 2), r.integer(0, 3)};
    });
}

// The lock is held over both the read and the store. Without it a refresh that read 50 could be
// overtaken by one that read and stored 70, and then put 50 back. The entry is read again rather
// than passed in, so refreshes may come late or twice; a deleted row passes an empty optional.
void SqlStore::refreshScore(const std::string& board, const std::string& uid) {
    std::lock_guard<std::mutex> lock(index_.refreshLock(board));
    index_.setEntry(board, uid, readScore(board, uid));
}

// Uses the same lock as refreshScore, so a single refresh on this board cannot slip in between
// reading the rows and replacing them and then be lost. Don't call it with that lock held:
// std::mutex is not recursive.
void SqlStore::reloadBoard(const std::string& board) {
    std::lock_guard<std::mutex> lock(index_.refreshLock(board));
    auto entries = transact(false, [&](Tx& tx) {
        auto r = tx.conn.run("SELECT uid, nickname, score, data, submitted_us FROM scores WHERE board = ?",
                             {board});
        std::vector<IndexedScore> out;
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            out.push_back(
                IndexedScore{r.text(i, 0), r.text(i, 1), r.integer(i, 2), r.text(i, 3), r.integer(i, 4)});
        return out;
    });
    index_.replaceBoard(board, std::move(entries));
}

// Names are collected first, then each board loads under its own lock and transaction. The boards
// are thus read at slightly different moments, but each one is consistent in itself.
void SqlStore::reloadAllBoards() {
    auto boards = transact(false, [&](Tx& tx) {
        auto r = tx.conn.run("SELECT DISTINCT board FROM scores");
        std::vector<std::string> out;
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            out.push_back(r.text(i, 0));
        return out;
    });
    for (const auto& b : boards)
        reloadBoard(b);
}

// Must be called inside the write transaction that made the change, so the message goes out with
// its commit. With SQLite it does nothing. The payload is "e <board> <uid>" for one entry or "b
// <board>" for a whole board; followChanges takes these apart.
void SqlStore::notifyChange(Tx& tx, const std::string& payload) {
    if (tx.conn.dialect() == Dialect::Postgres)
        tx.conn.run("SELECT pg_notify('pellora_scores', ?)", {payload});
}

// Body of the feed thread. It keeps a connection of its own from factory_ instead of a pool lease,
// because LISTEN belongs to the session and the connection stays in use for as long as the thread
// runs.
void SqlStore::followChanges() {
#if PELLORA_POSTGRES
    while (!stopping_) {
        try {
            auto conn = factory_();
            auto* pg = dynamic_cast<PgConnection*>(conn.get());
            if (!pg) return;
            // Listening starts before the reload: a change committed between the two is then
            // either in the rows read or waiting as a notification. The other way round it could
            // be missed.
            pg->listen("pellora_scores");
            reloadAllBoards(); // whatever changed before this connection listened
            while (!stopping_) {
                for (const auto& payload : pg->awaitNotifications(200)) {
                    // In "e daily u1" the spaces are at 1 and 7, so the board is the 5 characters
                    // from position 2 and the uid starts at 8. The first space after the prefix
                    // ends the board name, so a name containing a space would be cut short. A
                    // server hears its own notifications too and simply repeats the refresh.
                    auto first = payload.find(' ');
                    auto second = payload.find(' ', first + 1);
                    if (payload.rfind("e ", 0) == 0 && second != std::string::npos)
                        refreshScore(payload.substr(2, second - 2), payload.substr(second + 1));
                    else if (payload.rfind("b ", 0) == 0)
                        reloadBoard(payload.substr(2));
                }
            }
        } catch (const SqlError& e) {
            // A failed refresh lands here as well as a lost connection. Starting over with a new
            // connection reloads the boards, which makes up for notifications missed in the
            // meantime. The one-second pause is cut into ten steps so that shutdown does not have
            // to sit it out.
            spdlog::warn("leaderboard change feed: {}; reconnecting", e.what());
            for (int i = 0; i < 10 && !stopping_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
#endif
}

// ---- Mailbox ------------------------------------------------------------------------------------

std::int64_t SqlStore::sendPost(const std::string& uid, const NewPost& post, std::int64_t now) {
    // The row is selected from accounts, so a post to an unknown uid inserts nothing and RETURNING
    // gives no row; the caller then gets 0 instead of an id.
    return transact(true, [&](Tx& tx) -> std::int64_t {
        auto r = tx.conn.run(
            "INSERT INTO posts (uid, item_code, item_count, message, created_at, expires_at) "
            "SELECT uid, ?, CAST(? AS BIGINT), ?, CAST(? AS BIGINT), CAST(? AS BIGINT) FROM accounts "
            "WHERE uid = ? RETURNING id",
            {post.itemCode, post.itemCount, post.message, now, post.expiresAt, uid});
        return r.empty() ? 0 : r.integer(0, 0);
    });
}

std::int64_t SqlStore::sendPostToAll(const NewPost& post, std::int64_t now) {
    // One statement gives a separate post to each account existing at that moment; accounts
    // created later do not receive it. The result is the number of posts written.
    return transact(true, [&](Tx& tx) {
        auto r =
            tx.conn.run("INSERT INTO posts (uid, item_code, item_count, message, created_at, expires_at) "
                        "SELECT uid, ?, CAST(? AS BIGINT), ?, CAST(? AS BIGINT), CAST(? AS BIGINT) FROM "
                        "accounts WHERE true",
                        {post.itemCode, post.itemCount, post.message, now, post.expiresAt});
        return r.changed;
    });
}

std::vector<Post> SqlStore::listPosts(const std::string& uid, std::int64_t now) {
    // Leaves out used and expired posts with the same conditions usePosts applies, so a post
    // listed at `now` can also be taken at `now` unless another request was quicker. A post
    // expiring exactly at `now` is already gone.
    return transact(false, [&](Tx& tx) {
        auto r = tx.conn.run("SELECT id, item_code, item_count, message, expires_at FROM posts "
                             "WHERE uid = ? AND used_at IS NULL AND expires_at > ? ORDER BY id",
                             {uid, now});
        std::vector<Post> out;
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            out.push_back(
                Post{r.integer(i, 0), r.text(i, 1), r.integer(i, 2), r.text(i, 3), r.integer(i, 4)});
        return out;
    });
}

namespace {

// The answer of an earlier claim with `claimKey`: the entries it used, when they are exactly the
// ones asked for (in the order asked); nothing when the key has claimed nothing yet.
std::optional<UseOutcome> repeatedClaim(SqlConnection& conn, const std::string& uid,
                                        const std::vector<std::int64_t>& ids, const std::string& claimKey) {
    // Finds the posts by the key stored on them at the earlier claim. If the key took 4 and 7,
    // asking for 7 and 4 again returns both in that order, while asking for 4 and 9 gives
    // KeyReused with id 9.
    auto r = conn.run("SELECT id, item_code, item_count, message, expires_at FROM posts "
                      "WHERE uid = ? AND claim_key = ?",
                      {uid, claimKey});
    if (r.empty()) return std::nullopt;
    std::map<std::int64_t, Post> claimed;
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        claimed[r.integer(i, 0)] =
            Post{r.integer(i, 0), r.text(i, 1), r.integer(i, 2), r.text(i, 3), r.integer(i, 4)};
    UseOutcome out;
    for (std::int64_t id : ids) {
        auto it = claimed.find(id);
        if (it == claimed.end()) return UseOutcome{UseStatus::KeyReused, id, {}};
        out.granted.push_back(it->second);
    }
    // Finding each requested id is not enough. A key that took 4 and 7 and now comes with just 4
    // gives sizes 1 and 2, and must not pass as a repeat of the first request.
    if (out.granted.size() != claimed.size()) return UseOutcome{UseStatus::KeyReused, ids.front(), {}};
    return out;
}

} // namespace

// Takes the posts all together or not at all: the first id that cannot be taken aborts the
// transaction, which frees those already marked, and is reported with its reason. An id listed
// twice fails at its second UPDATE, because the first one has already set used_at.
UseOutcome SqlStore::usePosts(const std::string& uid, const std::vector<std::int64_t>& ids, std::int64_t now,
                              const std::string& claimKey) {
    // Rows are taken in id order so two overlapping requests lock them in the same order.
    std::vector<std::int64_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // A default SqlValue holds nullptr, its first alternative, and is bound as NULL. Claims
    // without a key are therefore stored without one and take no part in the repeat check.
    const SqlValue key = claimKey.empty() ? SqlValue() : SqlValue(claimKey);
    return transact(true, [&](Tx& tx) {
        // Checked before taking anything, so a client that lost the first answer and asks again
        // gets the same posts back instead of Used.
        if (!claimKey.empty())
            if (auto earlier = repeatedClaim(tx.conn, uid, ids, claimKey)) return *earlier;
        std::map<std::int64_t, Post> taken;
        for (std::int64_t id : sorted) {
            auto r = tx.conn.run("UPDATE posts SET used_at = ?, claim_key = ? WHERE id = ? AND uid = ? AND "
                                 "used_at IS NULL AND expires_at > ? "
                                 "RETURNING item_code, item_count, message, expires_at",
                                 {now, key, id, uid, now});
            if (!r.empty()) {
                taken[id] = Post{id, r.text(0, 0), r.integer(0, 1), r.text(0, 2), r.integer(0, 3)};
                continue;
            }
            // Marks the transaction for rollback, but the queries below still run inside it. The
            // reason is read afterwards because the failed UPDATE does not tell which of its
            // conditions was not met.
            tx.abort();
            auto why =
                tx.conn.run("SELECT used_at, claim_key FROM posts WHERE id = ? AND uid = ?", {id, uid});
            // A request with the same key that committed while this one waited for the row: its
            // answer is this one's too.
            if (!claimKey.empty() && !why.empty() && !why.isNull(0, 1) && why.text(0, 1) == claimKey)
                if (auto earlier = repeatedClaim(tx.conn, uid, ids, claimKey)) return *earlier;
            // The UPDATE did not match, so a row that exists and is unused can only have expired.
            // A post belonging to another account is looked up with the caller's uid and reported
            // as NotFound.
            UseStatus status = why.empty()        ? UseStatus::NotFound
                               : why.isNull(0, 0) ? UseStatus::Expired
                                                  : UseStatus::Used;
            return UseOutcome{status, id, {}};
        }
        UseOutcome out;
        // The posts were taken in id order, but the answer follows the order asked: for 9, 3 the
        // updates run 3, 9 and the result lists 9, 3.
        for (std::int64_t id : ids)
            out.granted.push_back(taken.at(id));
        return out;
    });
}

// ---- Verified grants ---------------------------------------------------------------------------

namespace {

// Runs on the caller's connection inside its open transaction, so marking a claim and posting its
// gift commit together. Unlike sendPost it does not look the account up; its callers have just
// updated a row carrying that uid.
std::int64_t insertPost(SqlConnection& conn, const std::string& uid, const NewPost& post, std::int64_t now) {
    auto r =
        conn.run("INSERT INTO posts (uid, item_code, item_count, message, created_at, expires_at) "
                 "VALUES (?, ?, CAST(? AS BIGINT), ?, CAST(? AS BIGINT), CAST(? AS BIGINT)) RETURNING id",
                 {uid, post.itemCode, post.itemCount, post.message, now, post.expiresAt});
    return r.integer(0, 0);
}

} // namespace

bool SqlStore::addOrder(const StoreOrder& o) {
    return transact(true, [&](Tx& tx) {
        // A one-time product gets a key such as "u1/pack", others get NULL, which does not clash
        // with other NULLs in a unique index. The conflict clause names no column, so a repeated
        // order and a repeated one-time purchase both end as false. So does an unknown uid, for
        // which the SELECT yields no row.
        SqlValue onceKey = o.oneTime ? SqlValue(o.uid + "/" + o.product) : SqlValue();
        auto r = tx.conn.run("INSERT INTO store_orders (order_id, uid, product, once_key, created_at) "
                             "SELECT ?, uid, ?, ?, CAST(? AS BIGINT) FROM accounts WHERE uid = ? "
                             "ON CONFLICT DO NOTHING",
                             {o.orderId, o.product, onceKey, o.createdAt, o.uid});
        return r.changed == 1;
    });
}

// Counts an order from the moment it is recorded, whether or not it has been claimed.
bool SqlStore::hasOrder(const std::string& uid, const std::string& product) {
    return transact(false, [&](Tx& tx) {
        return !tx.conn
                    .run("SELECT 1 FROM store_orders WHERE uid = ? AND product = ? LIMIT 1", {uid, product})
                    .empty();
    });
}

ClaimOutcome SqlStore::claimOrder(const std::string& orderId, const std::string& uid,
                                  const std::string& product, const NewPost& gift, std::int64_t now) {
    return transact(true, [&](Tx& tx) {
        // Testing claimed_at and setting it in one statement lets just one of two racing claims
        // get the row back; the other changes nothing and is told Used. An order that exists under
        // another uid or product is reported as NotFound.
        auto r = tx.conn.run("UPDATE store_orders SET claimed_at = ? WHERE order_id = ? AND uid = ? AND "
                             "product = ? AND claimed_at IS NULL RETURNING order_id",
                             {now, orderId, uid, product});
        if (r.empty()) {
            auto why =
                tx.conn.run("SELECT 1 FROM store_orders WHERE order_id = ? AND uid = ? AND product = ?",
                            {orderId, uid, product});
            return ClaimOutcome{why.empty() ? ClaimStatus::NotFound : ClaimStatus::Used, 0};
        }
        return ClaimOutcome{ClaimStatus::Ok, insertPost(tx.conn, uid, gift, now)};
    });
}

AdRewardOutcome SqlStore::issueAdReward(const std::string& uid, const std::string& id, std::int64_t now,
                                        std::int64_t cooldownSec) {
    return transact(true, [&](Tx& tx) {
        // Locking the account's row makes racing requests of one account take turns here.
        if (tx.conn.run(std::string("SELECT uid FROM accounts WHERE uid = ?") + tx.forUpdate(), {uid})
                .empty())
            return AdRewardOutcome{false, cooldownSec};
        // MAX gives one row even without rewards, with NULL meaning none was issued yet. With the
        // last at 1000 and a cooldown of 300, a request at 1100 is refused with 200 seconds to
        // wait, and one at 1300 is granted.
        auto last = tx.conn.run("SELECT MAX(issued_at) FROM ad_rewards WHERE uid = ?", {uid});
        if (!last.isNull(0, 0) && now - last.integer(0, 0) < cooldownSec)
            return AdRewardOutcome{false, last.integer(0, 0) + cooldownSec - now};
        tx.conn.run("INSERT INTO ad_rewards (id, uid, issued_at) VALUES (?, ?, ?)", {id, uid, now});
        return AdRewardOutcome{true, 0};
    });
}

ClaimOutcome SqlStore::claimAdReward(const std::string& id, const std::string& uid, const NewPost& gift,
                                     std::int64_t now, std::int64_t ttlSec) {
    return transact(true, [&](Tx& tx) {
        // With a ttl of 600, a reward issued at 1000 can be claimed up to 1599; at 1600 the
        // condition 1000 > 1000 fails. The single conditional UPDATE also stops a second claim of
        // the same id.
        auto r =
            tx.conn.run("UPDATE ad_rewards SET claimed_at = ? WHERE id = ? AND uid = ? AND claimed_at IS "
                        "NULL AND issued_at > ? RETURNING id",
                        {now, id, uid, now - ttlSec});
        if (r.empty()) {
            // Tells apart why the UPDATE found no row: no reward with this id for this uid, one
            // still unclaimed and therefore too old, or one claimed before.
            auto why = tx.conn.run("SELECT claimed_at FROM ad_rewards WHERE id = ? AND uid = ?", {id, uid});
            ClaimStatus status = why.empty()        ? ClaimStatus::NotFound
                                 : why.isNull(0, 0) ? ClaimStatus::Expired
                                                    : ClaimStatus::Used;
            return ClaimOutcome{status, 0};
        }
        return ClaimOutcome{ClaimStatus::Ok, insertPost(tx.conn, uid, gift, now)};
    });
}

// ---- Coupons ------------------------------------------------------------------------------------

bool SqlStore::createCoupon(const Coupon& c, std::int64_t now) {
    // An existing code is left as it is and false comes back, so this cannot alter a coupon. For
    // redeemCoupon a use_limit of 0 means no limit and an ends_at of 0 means no end.
    return transact(true, [&](Tx& tx) {
        auto r =
            tx.conn.run("INSERT INTO coupons (code, item_code, item_count, use_limit, starts_at, ends_at, "
                        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (code) DO NOTHING",
                        {c.code, c.itemCode, c.itemCount, c.useLimit, c.startsAt, c.endsAt, now});
        return r.changed == 1;
    });
}

std::vector<Coupon> SqlStore::listCoupons() {
    return transact(false, [&](Tx& tx) {
        // The cells are read by position into Coupon, so the column list and its fields must
        // change together; couponPage depends on the same order. The code breaks ties between
        // coupons created in the same second.
        auto r = tx.conn.run(
            "SELECT code, item_code, item_count, use_limit, used, starts_at, ends_at FROM coupons "
            "ORDER BY created_at, code");
        std::vector<Coupon> out;
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            out.push_back(Coupon{r.text(i, 0), r.text(i, 1), r.integer(i, 2), r.integer(i, 3),
                                 r.integer(i, 4), r.integer(i, 5), r.integer(i, 6)});
        return out;
    });
}

RedeemOutcome SqlStore::redeemCoupon(const std::string& uid, const std::string& code, std::int64_t now) {
    // Locking the coupon row first makes concurrent redemptions of one code take turns, so the
    // window checked here cannot be changed by endCoupon before this transaction is done.
    return transact(true, [&](Tx& tx) {
        auto c = tx.conn.run(
            std::string("SELECT item_code, item_count, starts_at, ends_at FROM coupons WHERE code = ?") +
                tx.forUpdate(),
            {code});
        if (c.empty()) return RedeemOutcome{RedeemStatus::NotFound, {}, 0};
        std::int64_t starts = c.integer(0, 2);
        std::int64_t ends = c.integer(0, 3);
        // The start is inclusive and the end exclusive: with a window of 100 to 200 a coupon works
        // at 100 and 199 but not at 200. Nothing has been written yet, so no abort is needed.
        if (now < starts || (ends != 0 && now >= ends)) return RedeemOutcome{RedeemStatus::NotActive, {}, 0};
        // The redemption row comes before the counter: a repeat by the same account is then
        // stopped by the (code, uid) conflict and does not use up one of the limited redemptions.
        auto mine = tx.conn.run("INSERT INTO coupon_redemptions (code, uid, redeemed_at) VALUES (?, ?, ?) "
                                "ON CONFLICT (code, uid) DO NOTHING",
                                {code, uid, now});
        if (mine.changed == 0) {
            tx.abort();
            return RedeemOutcome{RedeemStatus::AlreadyRedeemed, {}, 0};
        }
        // Test and increment are one statement, so the limit holds without a separate read of
        // `used`. With a limit of 100, a count of 99 goes to 100 and succeeds; at 100 no row
        // changes and the coupon is spent.
        auto counted = tx.conn.run(
            "UPDATE coupons SET used = used + 1 WHERE code = ? AND (use_limit = 0 OR used < use_limit)",
            {code});
        if (counted.changed == 0) {
            tx.abort(); // drops the redemption row written above
            return RedeemOutcome{RedeemStatus::Spent, {}, 0};
        }
        return RedeemOutcome{RedeemStatus::Ok, c.text(0, 0), c.integer(0, 1)};
    });
}

// ---- Analytics and notices ----------------------------------------------------------------------

void SqlStore::addEvent(const std::string& uid, const std::string& name, const std::string& params,
                        std::int64_t now) {
    // The parameters are stored as the text they came in; nothing here parses them or looks the
    // account up.
    transact(true, [&](Tx& tx) {
        tx.conn.run("INSERT INTO events (uid, name, params, received_at) VALUES (?, ?, ?, ?)",
                    {uid, name, params, now});
        return 0;
    });
}

std::int64_t SqlStore::addNotice(const std::string& title, const std::string& body, std::int64_t now) {
    return transact(true, [&](Tx& tx) {
        auto r = tx.conn.run("INSERT INTO notices (title, body, created_at) VALUES (?, ?, ?) RETURNING id",
                             {title, body, now});
        return r.integer(0, 0);
    });
}

// Pages by id instead of by offset: the caller passes the highest id it has seen and gets the
// following ones in ascending order. Notices added between two calls therefore do not shift the
// pages.
std::vector<Notice> SqlStore::notices(std::int64_t afterId, std::int64_t limit) {
    return transact(false, [&](Tx& tx) {
        auto r =
            tx.conn.run("SELECT id, title, body, created_at FROM notices WHERE id > ? ORDER BY id LIMIT ?",
                        {afterId, limit});
        std::vector<Notice> out;
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            out.push_back(Notice{r.integer(i, 0), r.text(i, 1), r.text(i, 2), r.integer(i, 3)});
        return out;
    });
}

// ---- Operator console ---------------------------------------------------------------------------
//
// The console's lists are paged here with LIMIT/OFFSET and a COUNT of the same rows: the operator
// pages through hundreds, not millions, and an offset lets a page be reached by its number (the
// leaderboard page of rank 500). Each page and its total are read in one transaction, so they
// agree with each other.

namespace {

// `%part%` for LIKE, with the pattern characters of `part` taken literally.
std::string containsPattern(const std::string& part) {
    // "50%_A" becomes "%50\%\_a%". The letters are lowered to match the lower(nickname) side of
    // the comparison, and the query must name the backslash with ESCAPE. The cast to unsigned char
    // is needed because std::tolower is undefined for negative values, which bytes of UTF-8 text
    // can be.
    std::string out = "%";
    for (char c : part) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out + "%";
}

// Cells must come as uid, nickname, language, created_at, last_access; findAccounts and account
// select them in that order.
AccountSummary accountFrom(const SqlResult& r, std::size_t row) {
    return AccountSummary{r.text(row, 0), r.text(row, 1), r.text(row, 2), r.integer(row, 3),
                          r.integer(row, 4)};
}

// Expects the seven columns as couponPage selects them, with `used` between use_limit and
// starts_at.
Coupon couponFrom(const SqlResult& r, std::size_t i) {
    return Coupon{r.text(i, 0),    r.text(i, 1),    r.integer(i, 2), r.integer(i, 3),
                  r.integer(i, 4), r.integer(i, 5), r.integer(i, 6)};
}

} // namespace

AccountCounts SqlStore::accountCounts(std::int64_t now) {
    return transact(false, [&](Tx& tx) {
        // The condition is one of the fixed texts below and the time is bound as a parameter. The
        // counts share one read transaction and one `now`, and those of the last day include those
        // of the last hour.
        auto count = [&](const char* where, std::int64_t since) {
            return tx.conn.run(std::string("SELECT COUNT(*) FROM accounts WHERE ") + where, {since})
                .integer(0, 0);
        };
        AccountCounts c;
        c.accounts = tx.conn.run("SELECT COUNT(*) FROM accounts").integer(0, 0);
        c.createdHour = count("created_at >= ?", now - 3600);
        c.createdDay = count("created_at >= ?", now - 86400);
        c.activeHour = count("last_access >= ?", now - 3600);
        c.activeDay = count("last_access >= ?", now - 86400);
        return c;
    });
}

Page<AccountSummary> SqlStore::findAccounts(const std::string& query, std::int64_t offset,
                                            std::int64_t limit) {
    // An empty query lists the accounts newest first; otherwise the text must equal a uid or occur
    // in a nickname, ignoring case for the nickname only. uid comes last in both orders, so
    // accounts with equal values keep a fixed place and do not jump between pages.
    const char* columns = "SELECT uid, nickname, language, created_at, last_access FROM accounts ";
    return transact(false, [&](Tx& tx) {
        Page<AccountSummary> page;
        SqlResult r;
        if (query.empty()) {
            page.total = tx.conn.run("SELECT COUNT(*) FROM accounts").integer(0, 0);
            r = tx.conn.run(std::string(columns) + "ORDER BY created_at DESC, uid LIMIT ? OFFSET ?",
                            {limit, offset});
        } else {
            // The total and the page share this condition, so they count the same rows. The C++
            // literal '\\' reaches SQL as a single backslash, the escape character containsPattern
            // writes.
            const std::string where = "WHERE uid = ? OR lower(nickname) LIKE ? ESCAPE '\\' ";
            const std::string pattern = containsPattern(query);
            page.total =
                tx.conn.run("SELECT COUNT(*) FROM accounts " + where, {query, pattern}).integer(0, 0);
            // The CASE puts an exact uid match ahead of nicknames that merely contain the text.
            // Placeholders are filled by position, so the query is bound a second time for it,
            // between the pattern and the limit.
            r = tx.conn.run(
                columns + where +
                    "ORDER BY CASE WHEN uid = ? THEN 0 ELSE 1 END, nickname, uid LIMIT ? OFFSET ?",
                {query, pattern, query, limit, offset});
        }
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            page.items.push_back(accountFrom(r, i));
        return page;
    });
}

std::optional<AccountSummary> SqlStore::account(const std::string& uid) {
    return transact(false, [&](Tx& tx) -> std::optional<AccountSummary> {
        auto r = tx.conn.run(
            "SELECT uid, nickname, language, created_at, last_access FROM accounts WHERE uid = ?", {uid});
        if (r.empty()) return std::nullopt;
        return accountFrom(r, 0);
    });
}

Page<MailboxEntry> SqlStore::mailboxOf(const std::string& uid, std::int64_t offset, std::int64_t limit) {
    // Unlike listPosts this includes used and expired posts, newest first, so the total is the
    // account's whole mailbox history.
    return transact(false, [&](Tx& tx) {
        Page<MailboxEntry> page;
        page.total = tx.conn.run("SELECT COUNT(*) FROM posts WHERE uid = ?", {uid}).integer(0, 0);
        auto r = tx.conn.run(
            "SELECT id, item_code, item_count, message, expires_at, created_at, used_at FROM posts "
            "WHERE uid = ? ORDER BY id DESC LIMIT ? OFFSET ?",
            {uid, limit, offset});
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            MailboxEntry e{
                Post{r.integer(i, 0), r.text(i, 1), r.integer(i, 2), r.text(i, 3), r.integer(i, 4)},
                r.integer(i, 5), std::nullopt};
            // An unused post keeps usedAt empty. The check is needed because a NULL cell has no
            // number to convert.
            if (!r.isNull(i, 6)) e.usedAt = r.integer(i, 6);
            page.items.push_back(std::move(e));
        }
        return page;
    });
}

Page<Redemption> SqlStore::redemptionsOf(const std::string& uid, std::int64_t offset, std::int64_t limit) {
    return transact(false, [&](Tx& tx) {
        Page<Redemption> page;
        page.total =
            tx.conn.run("SELECT COUNT(*) FROM coupon_redemptions WHERE uid = ?", {uid}).integer(0, 0);
        // The redemption row holds just code, uid and time; the item is taken from the coupon by
        // the join. An account can redeem a code once, so the code settles the order of
        // redemptions made in the same second.
        auto r =
            tx.conn.run("SELECT r.code, c.item_code, c.item_count, r.redeemed_at FROM coupon_redemptions r "
                        "JOIN coupons c ON c.code = r.code WHERE r.uid = ? "
                        "ORDER BY r.redeemed_at DESC, r.code LIMIT ? OFFSET ?",
                        {uid, limit, offset});
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            page.items.push_back(Redemption{r.text(i, 0), r.text(i, 1), r.integer(i, 2), r.integer(i, 3)});
        return page;
    });
}

Page<BoardSummary> SqlStore::boards(std::int64_t offset, std::int64_t limit) {
    // Boards exist here only through their scores: one that was just archived and emptied
    // disappears from the list until a new score arrives.
    return transact(false, [&](Tx& tx) {
        Page<BoardSummary> page;
        page.total = tx.conn.run("SELECT COUNT(DISTINCT board) FROM scores").integer(0, 0);
        auto r = tx.conn.run("SELECT board, COUNT(*), MAX(score) FROM scores GROUP BY board ORDER BY board "
                             "LIMIT ? OFFSET ?",
                             {limit, offset});
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            page.items.push_back(BoardSummary{r.text(i, 0), r.integer(i, 1), r.integer(i, 2)});
        return page;
    });
}

Page<ScoreEntry> SqlStore::scorePage(const std::string& board, std::int64_t offset, std::int64_t limit) {
    // Reads the table rather than the index, which allows an arbitrary offset and takes page and
    // total from the same state. The order matches the ranking archiveBoard stores.
    return transact(false, [&](Tx& tx) {
        Page<ScoreEntry> page;
        page.total = tx.conn.run("SELECT COUNT(*) FROM scores WHERE board = ?", {board}).integer(0, 0);
        auto r = tx.conn.run("SELECT uid, nickname, score, data FROM scores WHERE board = ? "
                             "ORDER BY score DESC, submitted_us ASC, uid ASC LIMIT ? OFFSET ?",
                             {board, limit, offset});
        // The rank follows from the position: with an offset of 100 the first row is rank 101.
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            page.items.push_back(scoreFrom(r, i, offset + static_cast<std::int64_t>(i) + 1));
        return page;
    });
}

Page<Coupon> SqlStore::couponPage(std::int64_t offset, std::int64_t limit) {
    // Newest first, the reverse of listCoupons.
    return transact(false, [&](Tx& tx) {
        Page<Coupon> page;
        page.total = tx.conn.run("SELECT COUNT(*) FROM coupons").integer(0, 0);
        auto r = tx.conn.run(
            "SELECT code, item_code, item_count, use_limit, used, starts_at, ends_at FROM coupons "
            "ORDER BY created_at DESC, code LIMIT ? OFFSET ?",
            {limit, offset});
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            page.items.push_back(couponFrom(r, i));
        return page;
    });
}

bool SqlStore::endCoupon(const std::string& code, std::int64_t now) {
    return transact(true, [&](Tx& tx) {
        // redeemCoupon refuses from ends_at on, so the coupon stops working in this same second.
        // One that ended earlier keeps its original end. The result therefore says whether the
        // code exists, not whether something was changed.
        tx.conn.run("UPDATE coupons SET ends_at = ? WHERE code = ? AND (ends_at = 0 OR ends_at > ?)",
                    {now, code, now});
        return !tx.conn.run("SELECT 1 FROM coupons WHERE code = ?", {code}).empty();
    });
}

Page<Notice> SqlStore::noticePage(std::int64_t offset, std::int64_t limit) {
    // Shows published notices, newest first; those still waiting come from scheduledNotices.
    return transact(false, [&](Tx& tx) {
        Page<Notice> page;
        page.total = tx.conn.run("SELECT COUNT(*) FROM notices").integer(0, 0);
        auto r =
            tx.conn.run("SELECT id, title, body, created_at FROM notices ORDER BY id DESC LIMIT ? OFFSET ?",
                        {limit, offset});
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            page.items.push_back(Notice{r.integer(i, 0), r.text(i, 1), r.text(i, 2), r.integer(i, 3)});
        return page;
    });
}

// The notice waits in a table of its own and stays out of notices() until publishDueNotices moves
// it. The returned id belongs to that table and is the one withdrawScheduledNotice expects; the
// published notice gets a new id.
std::int64_t SqlStore::scheduleNotice(const std::string& title, const std::string& body,
                                      std::int64_t publishAt, std::int64_t now) {
    return transact(true, [&](Tx& tx) {
        return tx.conn
            .run("INSERT INTO scheduled_notices (title, body, publish_at, created_at) VALUES (?, ?, ?, ?) "
                 "RETURNING id",
                 {title, body, publishAt, now})
            .integer(0, 0);
    });
}

std::vector<ScheduledNotice> SqlStore::scheduledNotices() {
    // Listed in the order publishDueNotices will publish them, by time and then by id.
    return transact(false, [&](Tx& tx) {
        auto r =
            tx.conn.run("SELECT id, title, body, publish_at FROM scheduled_notices ORDER BY publish_at, id");
        std::vector<ScheduledNotice> out;
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            out.push_back(ScheduledNotice{r.integer(i, 0), r.text(i, 1), r.text(i, 2), r.integer(i, 3)});
        return out;
    });
}

std::int64_t SqlStore::publishDueNotices(std::int64_t now) {
    // Most feed polls find nothing due; that check stays a read.
    bool due = transact(false, [&](Tx& tx) {
        return !tx.conn.run("SELECT 1 FROM scheduled_notices WHERE publish_at <= ? LIMIT 1", {now}).empty();
    });
    if (!due) return 0;
    return transact(true, [&](Tx& tx) {
        // The list is read again here, as another server may have published or withdrawn notices
        // since the check above. Publishing in order of time gives notices that fall due together
        // ascending ids in that order.
        auto r = tx.conn.run("SELECT id, title, body, publish_at FROM scheduled_notices WHERE publish_at <= "
                             "? ORDER BY publish_at, id",
                             {now});
        std::int64_t published = 0;
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            // Only the transaction whose DELETE takes the row publishes it, so two servers sharing
            // one database never publish a notice twice.
            if (tx.conn.run("DELETE FROM scheduled_notices WHERE id = ?", {r.integer(i, 0)}).changed != 1)
                continue;
            // created_at is the planned time, not the moment of the move: a notice due at 500 and
            // found at 530 is dated 500. Insert and delete share the transaction, so a failure
            // leaves it scheduled.
            tx.conn.run("INSERT INTO notices (title, body, created_at) VALUES (?, ?, ?)",
                        {r.text(i, 1), r.text(i, 2), r.integer(i, 3)});
            ++published;
        }
        return published;
    });
}

// False means no published notice has this id, for instance because it was already withdrawn.
bool SqlStore::withdrawNotice(std::int64_t id) {
    return transact(
        true, [&](Tx& tx) { return tx.conn.run("DELETE FROM notices WHERE id = ?", {id}).changed == 1; });
}

bool SqlStore::withdrawScheduledNotice(std::int64_t id) {
    // Once the notice has been published its scheduled row is gone and this returns false; it then
    // has to be withdrawn with withdrawNotice under its new id.
    return transact(true, [&](Tx& tx) {
        return tx.conn.run("DELETE FROM scheduled_notices WHERE id = ?", {id}).changed == 1;
    });
}

} // namespace pellora::server
