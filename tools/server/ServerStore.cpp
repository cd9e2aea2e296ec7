#include "tools/server/ServerStore.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <openssl/rand.h>
#include <sqlite3.h>

#include <array>
#include <iterator>

namespace server {
namespace {

// The schema, one numbered step after another. A step is applied once, in the transaction that
// records it; steps only ever add, so a database keeps every row it had.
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
};

constexpr const char* kAccountColumns =
    "userid, kind, nickname, avatar, email, IFNULL(google_id, ''), level, last_login_time, appkey, uuid, "
    "accesstoken, expires, drivers, version, platformOS";

// One prepared statement; values are always bound, never spliced into the text.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
            engine::Log::Error("server store: cannot prepare statement: {}", sqlite3_errmsg(db));
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& value)
    {
        if (statement_) {
            sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& Bind(int index, int64_t value)
    {
        if (statement_) sqlite3_bind_int64(statement_, index, value);
        return *this;
    }

    // True while a row is available.
    bool Next()
    {
        if (!statement_) return false;
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW) return true;
        if (code != SQLITE_DONE) {
            isFailed_ = true;
            engine::Log::Error("server store: statement failed: {}", sqlite3_errmsg(db_));
        }
        return false;
    }
    bool IsFailed() const { return !statement_ || isFailed_; }
    // Runs a statement that returns no rows.
    bool Run()
    {
        Next();
        return statement_ && !isFailed_;
    }

    int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool isFailed_ = false;
};

// BEGIN IMMEDIATE … COMMIT; rolled back when it goes out of scope uncommitted.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db)
    {
        isOpen_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction()
    {
        if (isOpen_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool IsOpen() const { return isOpen_; }
    bool Commit()
    {
        if (!isOpen_) return false;
        isOpen_ = false;
        return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* db_ = nullptr;
    bool isOpen_ = false;
};

Account ReadAccount(const Statement& row)
{
    Account account;
    account.userid = row.Int(0);
    account.kind = row.Int(1) == static_cast<int64_t>(AccountKind::Google) ? AccountKind::Google : AccountKind::Guest;
    account.nickname = row.Text(2);
    account.avatar = row.Text(3);
    account.email = row.Text(4);
    account.googleId = row.Text(5);
    account.level = static_cast<int>(row.Int(6));
    account.lastLoginTime = row.Int(7);
    account.appkey = row.Text(8);
    account.uuid = row.Text(9);
    account.accesstoken = row.Text(10);
    account.expires = row.Int(11);
    account.drivers = row.Text(12);
    account.version = row.Text(13);
    account.platformOS = row.Text(14);
    return account;
}

// A value from the request replaces the stored one only when it says something.
void Refresh(std::string& stored, const std::string& incoming)
{
    if (!incoming.empty()) stored = incoming;
}

}  // namespace

std::string NewAccessToken()
{
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        token.push_back(kHex[byte >> 4]);
        token.push_back(kHex[byte & 0x0f]);
    }
    return token;
}

ServerStore::~ServerStore()
{
    if (db_) sqlite3_close(db_);
}

bool ServerStore::Open(const std::string& path, std::string& error)
{
    std::lock_guard lock(mutex_);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=NORMAL");
    return Migrate(error);
}

// Brings the schema up to the newest step this server knows, in one transaction; refuses a
// database whose schema is newer than that.
bool ServerStore::Migrate(std::string& error)
{
    Transaction transaction(db_);
    if (!transaction.IsOpen()) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    if (!Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)")) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    Statement current(db_, "SELECT IFNULL(MAX(version), 0) FROM schema_version");
    if (!current.Next()) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    const int64_t known = static_cast<int64_t>(std::size(kSchemaSteps));
    const int64_t version = current.Int(0);
    if (version > known) {
        error = fmt::format("the database schema is version {}, newer than this server's {}", version, known);
        return false;
    }
    for (int64_t step = version + 1; step <= known; ++step) {
        Statement record(db_, "INSERT INTO schema_version (version, applied_at) VALUES (?1, strftime('%s', 'now'))");
        if (!Execute(kSchemaSteps[step - 1]) || !record.Bind(1, step).Run()) {
            error = fmt::format("schema step {} failed: {}", step, sqlite3_errmsg(db_));
            return false;
        }
        engine::Log::Info("server store: schema step {} applied", step);
    }
    if (!transaction.Commit()) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool ServerStore::Execute(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    engine::Log::Error("server store: {}", message ? message : "error");
    sqlite3_free(message);
    return false;
}

std::optional<Account> ServerStore::AccountWhere(const char* condition, const std::string& value)
{
    Statement select(db_, std::string("SELECT ") + kAccountColumns + " FROM account WHERE " + condition);
    select.Bind(1, value);
    if (!select.Next()) return std::nullopt;
    return ReadAccount(select);
}

std::optional<Account> ServerStore::AccountById(int64_t userid)
{
    Statement select(db_, std::string("SELECT ") + kAccountColumns + " FROM account WHERE userid = ?1");
    select.Bind(1, userid);
    if (!select.Next()) return std::nullopt;
    return ReadAccount(select);
}

bool ServerStore::RenewLogin(Account& account, const DeviceInfo& device, int64_t now, int64_t tokenLifetimeSeconds)
{
    if (account.expires <= now) {
        account.accesstoken = NewAccessToken();
        account.expires = now + tokenLifetimeSeconds;
        if (account.accesstoken.empty()) return false;
    }
    account.lastLoginTime = now;
    Refresh(account.appkey, device.appkey);
    Refresh(account.uuid, device.uuid);
    Refresh(account.drivers, device.drivers);
    Refresh(account.version, device.version);
    Refresh(account.platformOS, device.platformOS);
    Statement update(db_,
                     "UPDATE account SET nickname = ?2, avatar = ?3, email = ?4, last_login_time = ?5, appkey = ?6, "
                     "uuid = ?7, accesstoken = ?8, expires = ?9, drivers = ?10, version = ?11, platformOS = ?12 "
                     "WHERE userid = ?1");
    update.Bind(1, account.userid).Bind(2, account.nickname).Bind(3, account.avatar).Bind(4, account.email);
    update.Bind(5, account.lastLoginTime).Bind(6, account.appkey).Bind(7, account.uuid).Bind(8, account.accesstoken);
    update.Bind(9, account.expires).Bind(10, account.drivers).Bind(11, account.version).Bind(12, account.platformOS);
    return update.Run();
}

std::optional<Account> ServerStore::VisitorLogin(const DeviceInfo& device, int64_t now, int64_t tokenLifetimeSeconds)
{
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    if (!transaction.IsOpen()) return std::nullopt;

    std::optional<Account> account = AccountWhere("kind = 1 AND uuid = ?1", device.uuid);
    if (!account) {
        const std::string token = NewAccessToken();
        if (token.empty()) return std::nullopt;
        Statement insert(db_,
                         "INSERT INTO account (kind, last_login_time, appkey, uuid, accesstoken, expires, drivers, "
                         "version, platformOS) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        insert.Bind(1, now).Bind(2, device.appkey).Bind(3, device.uuid).Bind(4, token);
        insert.Bind(5, now + tokenLifetimeSeconds).Bind(6, device.drivers).Bind(7, device.version);
        insert.Bind(8, device.platformOS);
        if (!insert.Run()) return std::nullopt;
        const int64_t userid = sqlite3_last_insert_rowid(db_);
        Statement name(db_, "UPDATE account SET nickname = 'Guest' || userid WHERE userid = ?1");
        if (!name.Bind(1, userid).Run()) return std::nullopt;
        account = AccountById(userid);
    } else if (!RenewLogin(*account, device, now, tokenLifetimeSeconds)) {
        return std::nullopt;
    }
    if (!account || !transaction.Commit()) return std::nullopt;
    return account;
}

std::optional<Account> ServerStore::GoogleLogin(const GoogleProfile& profile, const DeviceInfo& device, int64_t now,
                                                int64_t tokenLifetimeSeconds)
{
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    if (!transaction.IsOpen()) return std::nullopt;

    std::optional<Account> account = AccountWhere("kind = 2 AND google_id = ?1", profile.googleId);
    if (!account) {
        const std::string token = NewAccessToken();
        if (token.empty()) return std::nullopt;
        Statement insert(db_,
                         "INSERT INTO account (kind, nickname, avatar, email, google_id, last_login_time, appkey, "
                         "uuid, accesstoken, expires, drivers, version, platformOS) "
                         "VALUES (2, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        insert.Bind(1, profile.nickname).Bind(2, profile.avatar).Bind(3, profile.email).Bind(4, profile.googleId);
        insert.Bind(5, now).Bind(6, device.appkey).Bind(7, device.uuid).Bind(8, token);
        insert.Bind(9, now + tokenLifetimeSeconds).Bind(10, device.drivers).Bind(11, device.version);
        insert.Bind(12, device.platformOS);
        if (!insert.Run()) return std::nullopt;
        account = AccountById(sqlite3_last_insert_rowid(db_));
        if (!account) return std::nullopt;
    } else {
        Refresh(account->nickname, profile.nickname);
        Refresh(account->avatar, profile.avatar);
        Refresh(account->email, profile.email);
        if (!RenewLogin(*account, device, now, tokenLifetimeSeconds)) return std::nullopt;
    }

    // The device's guest progress stays readable with the new account's token: the game
    // fetches it right after signing in, still under the guest's user id. A guest already
    // linked to another Google account stays with it: the uuid header is no proof of owning
    // that device, so a second link would hand its progress to whoever sends the uuid.
    if (const std::optional<Account> guest = AccountWhere("kind = 1 AND uuid = ?1", device.uuid)) {
        Statement owner(db_, "SELECT owner FROM account_link WHERE linked = ?1 AND owner <> ?2");
        owner.Bind(1, guest->userid).Bind(2, account->userid);
        if (!owner.Next()) {
            Statement link(db_, "INSERT OR IGNORE INTO account_link (owner, linked) VALUES (?1, ?2)");
            if (!link.Bind(1, account->userid).Bind(2, guest->userid).Run()) return std::nullopt;
        }
    }
    if (!transaction.Commit()) return std::nullopt;
    return account;
}

std::optional<int64_t> ServerStore::UserForToken(const std::string& accesstoken, int64_t now)
{
    if (accesstoken.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT userid FROM account WHERE accesstoken = ?1 AND expires > ?2");
    select.Bind(1, accesstoken).Bind(2, now);
    if (!select.Next()) return std::nullopt;
    return select.Int(0);
}

bool ServerStore::MayRead(int64_t tokenUser, int64_t userid)
{
    if (tokenUser == userid) return true;
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT 1 FROM account_link WHERE owner = ?1 AND linked = ?2");
    select.Bind(1, tokenUser).Bind(2, userid);
    return select.Next();
}

std::optional<StoredProgress> ServerStore::ProgressRecord(int64_t userid, int moduleId)
{
    Statement select(db_,
                     "SELECT module_id, scene, revision, updated, device_id FROM progress "
                     "WHERE userid = ?1 AND module_id = ?2");
    select.Bind(1, userid).Bind(2, static_cast<int64_t>(moduleId));
    if (!select.Next()) return std::nullopt;
    return StoredProgress{static_cast<int>(select.Int(0)), select.Text(1), select.Int(2), select.Int(3), select.Text(4)};
}

SaveResult ServerStore::SaveProgress(const ProgressUpload& upload, int64_t now)
{
    std::lock_guard lock(mutex_);
    SaveResult result;
    Transaction transaction(db_);
    if (!transaction.IsOpen()) return result;
    const int64_t moduleId = upload.moduleId;
    const bool hasBase = upload.baseRevision.has_value();
    std::optional<int64_t> stored;

    // An existing record changes only in one conditional UPDATE: at the uploader's base, or,
    // for an upload without one, while no revision-aware upload has written it.
    if (hasBase && *upload.baseRevision > 0) {
        Statement update(db_,
                         "UPDATE progress SET scene = ?3, updated = ?4, device_id = ?5, has_base = 1, "
                         "revision = revision + 1 WHERE userid = ?1 AND module_id = ?2 AND revision = ?6 "
                         "RETURNING revision");
        update.Bind(1, upload.userid).Bind(2, moduleId).Bind(3, upload.scene).Bind(4, now).Bind(5, upload.deviceId);
        update.Bind(6, *upload.baseRevision);
        if (update.Next()) stored = update.Int(0);
        if (update.IsFailed()) return result;
    } else if (!hasBase) {
        Statement update(db_,
                         "UPDATE progress SET scene = ?3, updated = ?4, device_id = ?5, revision = revision + 1 "
                         "WHERE userid = ?1 AND module_id = ?2 AND has_base = 0 RETURNING revision");
        update.Bind(1, upload.userid).Bind(2, moduleId).Bind(3, upload.scene).Bind(4, now).Bind(5, upload.deviceId);
        if (update.Next()) stored = update.Int(0);
        if (update.IsFailed()) return result;
    }
    // A new record (base 0, or no base and no record yet): an INSERT that fails on an existing
    // row, and on a module beyond the cap.
    if (!stored && (!hasBase || *upload.baseRevision == 0)) {
        Statement insert(db_,
                         "INSERT INTO progress (userid, module_id, scene, updated, device_id, has_base, revision) "
                         "SELECT ?1, ?2, ?3, ?4, ?5, ?6, 1 "
                         "WHERE (SELECT COUNT(*) FROM progress WHERE userid = ?1) < ?7 "
                         "ON CONFLICT (userid, module_id) DO NOTHING RETURNING revision");
        insert.Bind(1, upload.userid).Bind(2, moduleId).Bind(3, upload.scene).Bind(4, now).Bind(5, upload.deviceId);
        insert.Bind(6, int64_t{hasBase ? 1 : 0}).Bind(7, int64_t{kMaxProgressModules});
        if (insert.Next()) stored = insert.Int(0);
        if (insert.IsFailed()) return result;
    }
    if (!stored) {
        const std::optional<StoredProgress> current = ProgressRecord(upload.userid, upload.moduleId);
        if (!current && hasBase && *upload.baseRevision > 0) {
            result.outcome = SaveOutcome::Conflict;
            result.current.moduleId = upload.moduleId;
        } else if (!current) {
            result.outcome = SaveOutcome::TooManyModules;
        } else {
            result.outcome = SaveOutcome::Conflict;
            result.current = *current;
        }
        return result;
    }
    if (upload.level) {
        Statement update(db_, "UPDATE account SET level = ?2 WHERE userid = ?1");
        if (!update.Bind(1, upload.userid).Bind(2, static_cast<int64_t>(*upload.level)).Run()) return result;
    }
    if (!transaction.Commit()) return result;
    result.outcome = SaveOutcome::Saved;
    result.revision = *stored;
    return result;
}

std::vector<StoredProgress> ServerStore::AccountProgress(int64_t userid)
{
    std::lock_guard lock(mutex_);
    std::vector<StoredProgress> list;
    Statement select(db_,
                     "SELECT module_id, scene, CASE WHEN userid = ?1 THEN revision ELSE 0 END, updated, device_id "
                     "FROM progress "
                     "WHERE userid = ?1 OR userid IN (SELECT linked FROM account_link WHERE owner = ?1) "
                     "ORDER BY module_id, userid = ?1 DESC, updated DESC");
    select.Bind(1, userid);
    while (select.Next()) {
        const int moduleId = static_cast<int>(select.Int(0));
        if (!list.empty() && list.back().moduleId == moduleId) continue;
        list.push_back({moduleId, select.Text(1), select.Int(2), select.Int(3), select.Text(4)});
    }
    return list;
}

}  // namespace server
