#pragma once
// The shared store of several server instances: a PostgreSQL database over libpq. Each process
// keeps a small pool of connections (one per worker thread), prepares the store's statements on
// each connection on first use and binds every value. A connection the database dropped is
// replaced on its next use; while the database cannot be reached, new attempts back off
// (100 ms doubling to 1 s) and requests in between fail at once instead of waiting.
#include "tools/server/StoreDatabase.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

struct PostgresSettings {
    // A "postgresql://" URL without a password.
    std::string url;
    // From the settings file; empty: libpq's own sources (PGPASSWORD, the password file).
    std::string password;
    int connections = 16;
};

class PostgresDatabase final : public StoreDatabase {
public:
    explicit PostgresDatabase(PostgresSettings settings);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    static bool IsUrl(const std::string& db);
    // The URL with nothing secret in it, or a one-line reason it cannot be used.
    static bool CheckUrl(const std::string& url, std::string& error);

    // Connects the first connection: false (with the reason) when the database is unreachable.
    bool Open(std::string& error);

    StoreLease Acquire() override;
    std::span<const char* const> SchemaSteps() const override;
    std::string MigrationLock() const override;

private:
    class Connection;

    std::unique_ptr<Connection> Connect();
    void Release(Connection* connection);

    const PostgresSettings settings_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int lent_ = 0;
    int connecting_ = 0;
    // No connection attempt before this time after a failed one.
    std::chrono::steady_clock::time_point nextAttempt_;
    std::chrono::milliseconds backoff_{0};
};

}  // namespace server
