#pragma once
// The dev server's accounts and saved progress, in one SQLite file. Every statement binds its
// values; one mutex serialises the server's worker threads on the single connection.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace server {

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

struct StoredProgress {
    int moduleId = 0;
    std::string scene;  // JSON text of the uploaded record
};

class ServerStore {
public:
    ServerStore() = default;
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // Opens (creating when needed) the database; ":memory:" works for tests.
    bool Open(const std::string& path, std::string& error);

    // The guest account of the device, created on its first visit. A token stays the same while
    // it is valid and is replaced once it has expired.
    std::optional<Account> VisitorLogin(const DeviceInfo& device, int64_t now, int64_t tokenLifetimeSeconds);
    // The account of the Google id, created on its first sign-in. The guest account of the
    // calling device is linked to it, so its token may read that guest's progress, unless
    // that guest is already linked to another Google account.
    std::optional<Account> GoogleLogin(const GoogleProfile& profile, const DeviceInfo& device, int64_t now,
                                       int64_t tokenLifetimeSeconds);

    // The user a valid (known, not expired) access token belongs to.
    std::optional<int64_t> UserForToken(const std::string& accesstoken, int64_t now);
    // The token's user may read `userid`'s progress: it is that user or a guest linked to it.
    bool MayRead(int64_t tokenUser, int64_t userid);

    bool SaveProgress(int64_t userid, int moduleId, const std::string& scene, std::optional<int> level, int64_t now);
    std::vector<StoredProgress> Progress(int64_t userid);
    // Per module: the account's own progress, else the most recently updated one among the
    // guest accounts linked to it. For a guest account that is its own progress.
    std::vector<StoredProgress> AccountProgress(int64_t userid);

private:
    std::optional<Account> AccountWhere(const char* condition, const std::string& value);
    std::optional<Account> AccountById(int64_t userid);
    bool RenewLogin(Account& account, const DeviceInfo& device, int64_t now, int64_t tokenLifetimeSeconds);
    bool Execute(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

// 32 lowercase hex digits from the system's cryptographic random source.
std::string NewAccessToken();

}  // namespace server
