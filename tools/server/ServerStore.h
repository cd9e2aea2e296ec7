#pragma once
// The server's accounts and saved progress, over one of two databases: a SQLite file (the
// embedded default) or a PostgreSQL database shared by several server instances. Every
// operation is written once here over StoreDatabase; nothing an instance needs is kept in its
// memory, so any instance answers any request. Every statement binds its values.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

class StoreConnection;
class StoreDatabase;

struct StoreSettings {
    // The PostgreSQL password (settings file); empty: PGPASSWORD or libpq's password file.
    std::string password;
    // PostgreSQL connections of this process: one per worker thread.
    int connections = 16;
};

// What the request headers say about the calling device.
struct DeviceInfo {
    std::string appkey;
    std::string uuid;
    std::string drivers;
    std::string version;
    std::string platformOS;
};

// The profile a Google sign-in sends.
struct GoogleProfile {
    std::string googleId;
    std::string nickname;
    std::string avatar;
    std::string email;
};

enum class AccountKind { Guest = 1, Google = 2 };

struct Account {
    int64_t userid = 0;
    AccountKind kind = AccountKind::Guest;
    std::string nickname;
    std::string avatar;
    std::string email;
    std::string googleId;
    int level = 0;
    int64_t lastLoginTime = 0;
    std::string appkey;
    std::string uuid;
    std::string accesstoken;
    int64_t expires = 0;
    std::string drivers;
    std::string version;
    std::string platformOS;
};

// One account's record of one module. `revision` 0 means there is none.
struct StoredProgress {
    int moduleId = 0;
    std::string scene;  // JSON text of the uploaded record
    int64_t revision = 0;
    int64_t updatedAt = 0;  // Unix seconds of the accepted write
    std::string deviceId;   // the uploader's device id, "" when it sent none
};

// An account stores at most this many distinct modules (the game uses one).
constexpr int kMaxProgressModules = 8;

struct ProgressUpload {
    int64_t userid = 0;
    int moduleId = 0;
    std::string scene;
    std::optional<int> level;  // the record's level, kept on the account
    // The revision the uploading device last saw; absent from older games, whose uploads
    // replace only records that older uploads wrote.
    std::optional<int64_t> baseRevision;
    std::string deviceId;
};

enum class SaveOutcome { Saved, Conflict, TooManyModules, Failed };

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    int64_t revision = 0;    // the stored revision when Saved
    StoredProgress current;  // the record the upload lost to when Conflict (revision 0: none)
};

class ServerStore {
public:
    ServerStore();
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // Opens the database and brings its schema up to date (numbered steps in one transaction); a
    // schema newer than this server knows is refused. `db` is a SQLite file path (":memory:"
    // keeps nothing) or a "postgresql://" URL without a password.
    bool Open(const std::string& db, std::string& error);
    bool Open(const std::string& db, const StoreSettings& settings, std::string& error);
    static bool IsPostgresUrl(const std::string& db);
    // The newest schema step this server knows (the schema of an open store).
    int SchemaVersion() const;

    // Every operation answers nullopt (or SaveOutcome::Failed) when the database failed; the
    // failure is logged once and nothing is changed.

    // The guest account of the device, created on its first visit. A token stays the same while
    // it is valid and is replaced once it has expired.
    std::optional<Account> VisitorLogin(const DeviceInfo& device, int64_t now, int64_t tokenLifetimeSeconds);
    // The account of the Google id, created on its first sign-in. The guest account of the
    // calling device is linked to it, so its token may read that guest's progress, unless
    // that guest is already linked to another Google account.
    std::optional<Account> GoogleLogin(const GoogleProfile& profile, const DeviceInfo& device, int64_t now,
                                       int64_t tokenLifetimeSeconds);

    // The user a valid (known, not expired) access token belongs to; 0 when there is none.
    std::optional<int64_t> UserForToken(const std::string& accesstoken, int64_t now);
    // The token's user may read `userid`'s progress: it is that user or a guest linked to it.
    std::optional<bool> MayRead(int64_t tokenUser, int64_t userid);

    // Stores the upload when its base revision is the record's current one (in the statement
    // that writes), or, for an upload without a base, when the record was last written without
    // one too. A new module beyond kMaxProgressModules is refused.
    SaveResult SaveProgress(const ProgressUpload& upload, int64_t now);
    // Per module: the account's own progress, else the most recently updated one among the
    // guest accounts linked to it. For a guest account that is its own progress. A linked
    // guest's copy comes with revision 0: the account has no record of that module yet, so
    // its first upload of it is based on 0.
    std::optional<std::vector<StoredProgress>> AccountProgress(int64_t userid);

private:
    bool Migrate(std::string& error);
    bool RenewLogin(StoreConnection& connection, Account& account, const DeviceInfo& device, int64_t now,
                    int64_t tokenLifetimeSeconds);

    std::unique_ptr<StoreDatabase> database_;
};

// 32 lowercase hex digits from the system's cryptographic random source.
std::string NewAccessToken();

}  // namespace server
