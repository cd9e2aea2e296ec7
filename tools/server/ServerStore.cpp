#include "tools/server/ServerStore.h"

#include "engine/core/Log.h"
#include "tools/server/PostgresDatabase.h"
#include "tools/server/SqliteDatabase.h"
#include "tools/server/StoreDatabase.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <array>
#include <ctime>

namespace server {
namespace {

// A transaction on a lent connection; rolled back when it goes out of scope uncommitted.
class Transaction {
public:
    explicit Transaction(StoreConnection& connection) : connection_(connection), isOpen_(connection.Begin()) {}
    ~Transaction()
    {
        if (isOpen_) connection_.Rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool IsOpen() const { return isOpen_; }
    bool Commit()
    {
        if (!isOpen_) return false;
        isOpen_ = false;
        if (connection_.Commit()) return true;
        connection_.Rollback();
        return false;
    }

private:
    StoreConnection& connection_;
    bool isOpen_ = false;
};

// The account columns every account query selects, in this order.
Account ReadAccount(const SqlRows& rows, size_t row = 0)
{
    Account account;
    account.userid = rows.Int(row, 0);
    account.kind = rows.Int(row, 1) == static_cast<int64_t>(AccountKind::Google) ? AccountKind::Google : AccountKind::Guest;
    account.nickname = rows.Text(row, 2);
    account.avatar = rows.Text(row, 3);
    account.email = rows.Text(row, 4);
    account.googleId = rows.Text(row, 5);
    account.level = static_cast<int>(rows.Int(row, 6));
    account.lastLoginTime = rows.Int(row, 7);
    account.appkey = rows.Text(row, 8);
    account.uuid = rows.Text(row, 9);
    account.accesstoken = rows.Text(row, 10);
    account.expires = rows.Int(row, 11);
    account.drivers = rows.Text(row, 12);
    account.version = rows.Text(row, 13);
    account.platformOS = rows.Text(row, 14);
    return account;
}

StoredProgress ReadProgress(const SqlRows& rows, size_t row)
{
    return {static_cast<int>(rows.Int(row, 0)), rows.Text(row, 1), rows.Int(row, 2), rows.Int(row, 3), rows.Text(row, 4)};
}

// A value from the request replaces the stored one only when it says something.
void Refresh(std::string& stored, const std::string& incoming)
{
    if (!incoming.empty()) stored = incoming;
}

// The first value of a statement that answers one row of one integer, if it answered one.
std::optional<int64_t> FirstInt(const std::optional<SqlRows>& rows)
{
    if (!rows || rows->IsEmpty()) return std::nullopt;
    return rows->Int(0, 0);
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

ServerStore::ServerStore() = default;

ServerStore::~ServerStore() = default;

bool ServerStore::IsPostgresUrl(const std::string& db) { return PostgresDatabase::IsUrl(db); }

int ServerStore::SchemaVersion() const { return database_ ? static_cast<int>(database_->SchemaSteps().size()) : 0; }

bool ServerStore::Open(const std::string& db, std::string& error) { return Open(db, StoreSettings{}, error); }

bool ServerStore::Open(const std::string& db, const StoreSettings& settings, std::string& error)
{
    if (IsPostgresUrl(db)) {
        auto postgres = std::make_unique<PostgresDatabase>(PostgresSettings{db, settings.password, settings.connections});
        if (!postgres->Open(error)) return false;
        database_ = std::move(postgres);
    } else {
        auto sqlite = std::make_unique<SqliteDatabase>();
        if (!sqlite->Open(db, error)) return false;
        database_ = std::move(sqlite);
    }
    return Migrate(error);
}

// Brings the schema up to the newest step this server knows, in one transaction; refuses a
// database whose schema is newer than that. Steps only ever add, so every row stays.
bool ServerStore::Migrate(std::string& error)
{
    const StoreLease connection = database_->Acquire();
    if (!connection) {
        error = "cannot reach the database";
        return false;
    }
    Transaction transaction(*connection);
    const std::string lock = database_->MigrationLock();
    if (!transaction.IsOpen() || (!lock.empty() && !connection->Execute(lock)) ||
        !connection->Execute(
            "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)")) {
        error = connection->LastError();
        return false;
    }
    const std::optional<int64_t> current = FirstInt(connection->Run(Query::SchemaVersion, {}));
    if (!current) {
        error = connection->LastError();
        return false;
    }
    const std::span<const char* const> steps = database_->SchemaSteps();
    const auto known = static_cast<int64_t>(steps.size());
    if (*current > known) {
        error = fmt::format("the database schema is version {}, newer than this server's {}", *current, known);
        return false;
    }
    for (int64_t step = *current + 1; step <= known; ++step) {
        const int64_t now = std::time(nullptr);
        if (!connection->Execute(steps[static_cast<size_t>(step - 1)]) ||
            !connection->Run(Query::RecordSchemaStep, {step, now})) {
            error = fmt::format("schema step {} failed: {}", step, connection->LastError());
            return false;
        }
        engine::Log::Info("server store: schema step {} applied", step);
    }
    if (!transaction.Commit()) {
        error = connection->LastError();
        return false;
    }
    return true;
}

bool ServerStore::RenewLogin(StoreConnection& connection, Account& account, const DeviceInfo& device, int64_t now,
                             int64_t tokenLifetimeSeconds)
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
    return connection
        .Run(Query::UpdateLogin,
             {account.userid, account.nickname, account.avatar, account.email, account.lastLoginTime, account.appkey,
              account.uuid, account.accesstoken, account.expires, account.drivers, account.version, account.platformOS})
        .has_value();
}

std::optional<Account> ServerStore::VisitorLogin(const DeviceInfo& device, int64_t now, int64_t tokenLifetimeSeconds)
{
    const StoreLease connection = database_->Acquire();
    if (!connection) return std::nullopt;
    Transaction transaction(*connection);
    if (!transaction.IsOpen()) return std::nullopt;

    // Read and locked, else created: two instances signing the same new device in at once
    // agree on one account (the second insert finds the first one's row) and one token. An
    // existing account costs no user id.
    std::optional<SqlRows> found = connection->Run(Query::GuestForUpdate, {device.uuid});
    if (!found) return std::nullopt;
    bool isNew = false;
    if (found->IsEmpty()) {
        const std::string token = NewAccessToken();
        if (token.empty()) return std::nullopt;
        const std::optional<SqlRows> inserted =
            connection->Run(Query::InsertGuest, {now, device.appkey, device.uuid, token, now + tokenLifetimeSeconds,
                                                 device.drivers, device.version, device.platformOS});
        if (!inserted) return std::nullopt;
        isNew = !inserted->IsEmpty();
        if (isNew && !connection->Run(Query::NameGuest, {inserted->Int(0, 0)})) return std::nullopt;
        found = connection->Run(Query::GuestForUpdate, {device.uuid});
        if (!found || found->IsEmpty()) return std::nullopt;
    }
    Account account = ReadAccount(*found);
    if (!isNew && !RenewLogin(*connection, account, device, now, tokenLifetimeSeconds)) return std::nullopt;
    if (!transaction.Commit()) return std::nullopt;
    return account;
}

std::optional<Account> ServerStore::GoogleLogin(const GoogleProfile& profile, const DeviceInfo& device, int64_t now,
                                                int64_t tokenLifetimeSeconds)
{
    const StoreLease connection = database_->Acquire();
    if (!connection) return std::nullopt;
    Transaction transaction(*connection);
    if (!transaction.IsOpen()) return std::nullopt;

    std::optional<SqlRows> found = connection->Run(Query::GoogleForUpdate, {profile.googleId});
    if (!found) return std::nullopt;
    bool isNew = false;
    if (found->IsEmpty()) {
        const std::string token = NewAccessToken();
        if (token.empty()) return std::nullopt;
        const std::optional<SqlRows> inserted =
            connection->Run(Query::InsertGoogle,
                            {profile.nickname, profile.avatar, profile.email, profile.googleId, now, device.appkey, device.uuid,
                             token, now + tokenLifetimeSeconds, device.drivers, device.version, device.platformOS});
        if (!inserted) return std::nullopt;
        isNew = !inserted->IsEmpty();
        found = connection->Run(Query::GoogleForUpdate, {profile.googleId});
        if (!found || found->IsEmpty()) return std::nullopt;
    }
    Account account = ReadAccount(*found);
    if (!isNew) {
        Refresh(account.nickname, profile.nickname);
        Refresh(account.avatar, profile.avatar);
        Refresh(account.email, profile.email);
        if (!RenewLogin(*connection, account, device, now, tokenLifetimeSeconds)) return std::nullopt;
    }

    // The device's guest progress stays readable with the new account's token: the game
    // fetches it right after signing in, still under the guest's user id. A guest already
    // linked to another Google account stays with it: the uuid header is no proof of owning
    // that device, so a second link would hand its progress to whoever sends the uuid. The
    // guest's row is locked while this is decided, so two sign-ins cannot both link it.
    const std::optional<SqlRows> guest = connection->Run(Query::GuestForUpdate, {device.uuid});
    if (!guest) return std::nullopt;
    if (!guest->IsEmpty()) {
        const int64_t guestId = guest->Int(0, 0);
        const std::optional<SqlRows> owner = connection->Run(Query::OtherOwner, {guestId, account.userid});
        if (!owner) return std::nullopt;
        if (owner->IsEmpty() && !connection->Run(Query::InsertLink, {account.userid, guestId})) return std::nullopt;
    }
    if (!transaction.Commit()) return std::nullopt;
    return account;
}

std::optional<int64_t> ServerStore::UserForToken(const std::string& accesstoken, int64_t now)
{
    if (accesstoken.empty()) return int64_t{0};
    const StoreLease connection = database_->Acquire();
    if (!connection) return std::nullopt;
    const std::optional<SqlRows> rows = connection->Run(Query::UserForToken, {accesstoken, now});
    if (!rows) return std::nullopt;
    return rows->IsEmpty() ? 0 : rows->Int(0, 0);
}

std::optional<bool> ServerStore::MayRead(int64_t tokenUser, int64_t userid)
{
    if (tokenUser == userid) return true;
    const StoreLease connection = database_->Acquire();
    if (!connection) return std::nullopt;
    const std::optional<SqlRows> rows = connection->Run(Query::MayRead, {tokenUser, userid});
    if (!rows) return std::nullopt;
    return !rows->IsEmpty();
}

SaveResult ServerStore::SaveProgress(const ProgressUpload& upload, int64_t now)
{
    SaveResult result;
    const StoreLease connection = database_->Acquire();
    if (!connection) return result;
    Transaction transaction(*connection);
    if (!transaction.IsOpen()) return result;
    const int64_t moduleId = upload.moduleId;
    const bool hasBase = upload.baseRevision.has_value();
    const int64_t base = upload.baseRevision.value_or(0);
    std::optional<int64_t> stored;
    // The account's row first: its uploads (and their count of modules) take turns across
    // instances, and every writer takes the account before its progress rows, never after.
    if (!connection->Run(Query::LockAccount, {upload.userid})) return result;

    // An existing record changes only in one conditional UPDATE: at the uploader's base, or,
    // for an upload without one, while no revision-aware upload has written it.
    if (hasBase && base > 0) {
        const std::optional<SqlRows> rows =
            connection->Run(Query::UpdateAtBase, {upload.userid, moduleId, upload.scene, now, upload.deviceId, base});
        if (!rows) return result;
        stored = FirstInt(rows);
    } else if (!hasBase) {
        const std::optional<SqlRows> rows =
            connection->Run(Query::UpdateWithoutBase, {upload.userid, moduleId, upload.scene, now, upload.deviceId});
        if (!rows) return result;
        stored = FirstInt(rows);
    }
    // A new record (base 0, or no base and no record yet): an INSERT that fails on an existing
    // row, and on a module beyond the cap.
    if (!stored && base == 0) {
        const std::optional<SqlRows> rows =
            connection->Run(Query::InsertProgress, {upload.userid, moduleId, upload.scene, now, upload.deviceId,
                                                    int64_t{hasBase ? 1 : 0}, int64_t{kMaxProgressModules}});
        if (!rows) return result;
        stored = FirstInt(rows);
    }
    if (!stored) {
        const std::optional<SqlRows> current = connection->Run(Query::ProgressRecord, {upload.userid, moduleId});
        if (!current) return result;
        if (!current->IsEmpty()) {
            result.outcome = SaveOutcome::Conflict;
            result.current = ReadProgress(*current, 0);
        } else if (base > 0) {
            result.outcome = SaveOutcome::Conflict;
            result.current.moduleId = upload.moduleId;
        } else {
            result.outcome = SaveOutcome::TooManyModules;
        }
        return result;
    }
    if (upload.level && !connection->Run(Query::SetLevel, {upload.userid, int64_t{*upload.level}})) return result;
    if (!transaction.Commit()) return result;
    result.outcome = SaveOutcome::Saved;
    result.revision = *stored;
    return result;
}

std::optional<std::vector<StoredProgress>> ServerStore::AccountProgress(int64_t userid)
{
    const StoreLease connection = database_->Acquire();
    if (!connection) return std::nullopt;
    const std::optional<SqlRows> rows = connection->Run(Query::AccountProgress, {userid});
    if (!rows) return std::nullopt;
    std::vector<StoredProgress> list;
    for (size_t row = 0; row < rows->Count(); ++row) {
        const int moduleId = static_cast<int>(rows->Int(row, 0));
        if (!list.empty() && list.back().moduleId == moduleId) continue;
        list.push_back(ReadProgress(*rows, row));
    }
    return list;
}

}  // namespace server
