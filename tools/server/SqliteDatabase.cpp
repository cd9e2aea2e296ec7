/*
 * Runs the store's statements on a single SQLite connection that threads share by turns. A caller
 * takes the connection through a lease, which holds a mutex, and then works through the private
 * connection interface: begin, run queries by their enum value, commit or roll back. The enum
 * value picks both the SQL text and the slot that caches its prepared statement, so the two tables
 * and the enum must keep one order. Open has to succeed before a lease is of use, since every
 * statement needs the handle it sets.
 */
#include "tools/server/SqliteDatabase.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <iterator>
#include <type_traits>

namespace server {
namespace {

// Step n sits at index n - 1, so a new step belongs at the end: inserting or reordering would
// renumber those after it. Step 2 cannot run twice, because SQLite refuses to add a column that is
// already there.
constexpr const char* kSchemaSteps[] = {
    // 1: accounts, links of guests to Google accounts, one record per account and module.
    R"sql(
CREATE TABLE IF NOT EXISTS account (
  userid          INTEGER PRIMARY KEY AUTOINCREMENT,
  kind            INTEGER NOT NULL,
  nickname        TEXT NOT NULL DEFAULT '',
  avatar          TEXT NOT NULL DEFAULT '',
  email           TEXT NOT NULL DEFAULT '',
  google_id       TEXT,
  level           INTEGER NOT NULL DEFAULT 0,
  last_login_time INTEGER NOT NULL DEFAULT 0,
  appkey          TEXT NOT NULL DEFAULT '',
  uuid            TEXT NOT NULL DEFAULT '',
  accesstoken     TEXT NOT NULL UNIQUE,
  expires         INTEGER NOT NULL,
  drivers         TEXT NOT NULL DEFAULT '',
  version         TEXT NOT NULL DEFAULT '',
  platformOS      TEXT NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX IF NOT EXISTS account_guest_uuid ON account(uuid) WHERE kind = 1;
CREATE UNIQUE INDEX IF NOT EXISTS account_google_id ON account(google_id) WHERE kind = 2;
CREATE TABLE IF NOT EXISTS account_link (
  owner  INTEGER NOT NULL,
  linked INTEGER NOT NULL,
  PRIMARY KEY (owner, linked)
);
CREATE TABLE IF NOT EXISTS progress (
  userid    INTEGER NOT NULL,
  module_id INTEGER NOT NULL,
  scene     TEXT NOT NULL,
  updated   INTEGER NOT NULL,
  PRIMARY KEY (userid, module_id)
);
)sql",
    // 2: revisions. A record stored before has revision 1 and counts as written without a base.
    R"sql(
ALTER TABLE progress ADD COLUMN revision INTEGER NOT NULL DEFAULT 1;
ALTER TABLE progress ADD COLUMN device_id TEXT NOT NULL DEFAULT '';
ALTER TABLE progress ADD COLUMN has_base INTEGER NOT NULL DEFAULT 0;
)sql",
    // 3: finding the Google account a guest is linked to.
    "CREATE INDEX IF NOT EXISTS account_link_linked ON account_link(linked);",
};

// Results are read by column position, so the order here is a contract with whoever turns a row
// into an account. One list shared by the three account queries keeps their rows alike. COALESCE
// covers guests, whose google_id is NULL.
#define ACCOUNT_COLUMNS                                                                                      \
    "userid, kind, nickname, avatar, email, COALESCE(google_id, ''), level, last_login_time, appkey, uuid, " \
    "accesstoken, expires, drivers, version, platformOS"

// The store's statements in SQLite's dialect, in the order of Query. No FOR UPDATE: a write
// transaction (BEGIN IMMEDIATE) already holds the whole database.
constexpr const char* kQueries[] = {
    "SELECT COALESCE(MAX(version), 0) FROM schema_version",
    "INSERT INTO schema_version (version, applied_at) VALUES (?1, ?2)",
    "INSERT INTO account (kind, last_login_time, appkey, uuid, accesstoken, expires, drivers, version, platformOS) "
    "VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (uuid) WHERE kind = 1 DO NOTHING RETURNING userid",
    "UPDATE account SET nickname = 'Guest' || userid WHERE userid = ?1",
    "SELECT " ACCOUNT_COLUMNS " FROM account WHERE kind = 1 AND uuid = ?1",
    "INSERT INTO account (kind, nickname, avatar, email, google_id, last_login_time, appkey, uuid, accesstoken, expires, "
    "drivers, version, platformOS) VALUES (2, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) "
    "ON CONFLICT (google_id) WHERE kind = 2 DO NOTHING RETURNING userid",
    "SELECT " ACCOUNT_COLUMNS " FROM account WHERE kind = 2 AND google_id = ?1",
    "SELECT " ACCOUNT_COLUMNS " FROM account WHERE userid = ?1",
    "UPDATE account SET nickname = ?2, avatar = ?3, email = ?4, last_login_time = ?5, appkey = ?6, uuid = ?7, "
    "accesstoken = ?8, expires = ?9, drivers = ?10, version = ?11, platformOS = ?12 WHERE userid = ?1",
    "SELECT owner FROM account_link WHERE linked = ?1 AND owner <> ?2",
    "INSERT INTO account_link (owner, linked) VALUES (?1, ?2) ON CONFLICT DO NOTHING",
    "SELECT userid FROM account WHERE accesstoken = ?1 AND expires > ?2",
    "SELECT 1 FROM account_link WHERE owner = ?1 AND linked = ?2",
    "SELECT userid FROM account WHERE userid = ?1",
    "UPDATE progress SET scene = ?3, updated = ?4, device_id = ?5, has_base = 1, revision = revision + 1 "
    "WHERE userid = ?1 AND module_id = ?2 AND revision = ?6 RETURNING revision",
    "UPDATE progress SET scene = ?3, updated = ?4, device_id = ?5, revision = revision + 1 "
    "WHERE userid = ?1 AND module_id = ?2 AND has_base = 0 RETURNING revision",
    "INSERT INTO progress (userid, module_id, scene, updated, device_id, has_base, revision) "
    "SELECT ?1, ?2, ?3, ?4, ?5, ?6, 1 WHERE (SELECT COUNT(*) FROM progress WHERE userid = ?1) < ?7 "
    "ON CONFLICT (userid, module_id) DO NOTHING RETURNING revision",
    "SELECT module_id, scene, revision, updated, device_id FROM progress WHERE userid = ?1 AND module_id = ?2",
    "UPDATE account SET level = ?2 WHERE userid = ?1",
    "SELECT module_id, scene, CASE WHEN userid = ?1 THEN revision ELSE 0 END, updated, device_id FROM progress "
    "WHERE userid = ?1 OR userid IN (SELECT linked FROM account_link WHERE owner = ?1) "
    "ORDER BY module_id, CASE WHEN userid = ?1 THEN 0 ELSE 1 END, updated DESC",
};
// Catches a missing or surplus statement at build time, but not two that are swapped; those would
// run under each other's name with the wrong values.
static_assert(std::size(kQueries) == kQueryCount);

}  // namespace

// Statements go first: sqlite3_close refuses with SQLITE_BUSY while a prepared statement is left,
// and the connection would stay open.
SqliteDatabase::~SqliteDatabase()
{
    // Slots never used are still null, which sqlite3_finalize accepts as a no-op.
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    if (db_) sqlite3_close(db_);
}

bool SqliteDatabase::Open(const std::string& path, std::string& error)
{
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and the message lives in it,
        // so it is copied before the close. Only when the handle itself could not be allocated is
        // there none to ask.
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Lets a statement wait up to 5 seconds for a lock held by another connection to the file,
    // such as a second process, before it fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=NORMAL");
    return true;
}

// The lease's deleter unlocks the mutex and deletes nothing, as the connection is this object
// itself. The lease must therefore end before the database does, and on the thread that took it.
// Acquiring again on that thread while a lease is held would deadlock.
StoreLease SqliteDatabase::Acquire()
{
    mutex_.lock();
    return StoreLease(static_cast<StoreConnection*>(this), [this](StoreConnection*) { mutex_.unlock(); });
}

std::span<const char* const> SqliteDatabase::SchemaSteps() const { return kSchemaSteps; }

// Takes the write lock at the start. A plain BEGIN would start as a reader and could fail as busy
// at its first write, after decisions were already made on what it had read.
bool SqliteDatabase::Begin() { return Execute("BEGIN IMMEDIATE"); }

bool SqliteDatabase::Commit() { return Execute("COMMIT"); }

// Goes around Execute so that a failure is not logged: SQLite may already have ended the
// transaction itself after an error, and then there is nothing to roll back.
void SqliteDatabase::Rollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

// A script may hold several statements. It stops at the first that fails, and the earlier ones
// stay in effect unless a surrounding transaction is rolled back.
bool SqliteDatabase::Execute(const std::string& script)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    engine::Log::Error("server store: {}", message ? message : "error");
    sqlite3_free(message);
    return false;
}

std::optional<SqlRows> SqliteDatabase::Run(Query query, std::initializer_list<SqlValue> values)
{
    // A reference to the slot, so that preparing below fills the cache directly. Preparing on
    // first use also matters because a statement cannot be prepared before the schema steps have
    // created its tables.
    sqlite3_stmt*& statement = statements_[static_cast<size_t>(query)];
    if (!statement && sqlite3_prepare_v2(db_, kQueries[static_cast<size_t>(query)], -1, &statement, nullptr) != SQLITE_OK) {
        engine::Log::Error("server store: cannot prepare statement {}: {}", static_cast<int>(query), sqlite3_errmsg(db_));
        sqlite3_finalize(statement);
        // An empty slot makes the next call try to prepare again.
        statement = nullptr;
        return std::nullopt;
    }
    // SQLite counts parameters from 1, so the first value in the list is ?1.
    int index = 1;
    for (const SqlValue& value : values) {
        if (const auto* number = std::get_if<int64_t>(&value)) {
            sqlite3_bind_int64(statement, index, *number);
        } else {
            const std::string_view text = std::get<std::string_view>(value);
            // SQLITE_STATIC means SQLite keeps the pointer and copies nothing, so the caller's
            // text must live until the bindings are cleared below.
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        ++index;
    }
    SqlRows rows;
    int code = SQLITE_ROW;
    // Writes with RETURNING come through here too: a row means the write happened, while an empty
    // result means it matched nothing or hit a conflict, which is not a failure.
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string> row;
        const int columns = sqlite3_column_count(statement);
        for (int column = 0; column < columns; ++column) {
            // Converts the value to text, so the integer 42 arrives as "42" and SqlRows::Int
            // parses it back. The byte count is asked for afterwards because it describes the
            // converted text. NULL becomes an empty string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            row.emplace_back(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : "");
        }
        rows.Add(std::move(row));
    }
    const bool isDone = code == SQLITE_DONE;
    // Read the message before the reset and other calls on the connection can replace it.
    if (!isDone) engine::Log::Error("server store: statement {} failed: {}", static_cast<int>(query), sqlite3_errmsg(db_));
    // Reset on failure as well: a statement left in mid-run would keep its locks and could not be
    // bound again. Clearing the bindings then drops the pointers to the caller's texts.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!isDone) return std::nullopt;
    return rows;
}

std::string SqliteDatabase::LastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

}  // namespace server
