#pragma once
// The embedded store: one SQLite file (WAL), one connection that the server's worker threads
// take in turn. Write transactions are BEGIN IMMEDIATE, so they never interleave.
#include "tools/server/StoreDatabase.h"

#include <array>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteDatabase final : public StoreDatabase, private StoreConnection {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens (creating when needed) the file; ":memory:" keeps nothing.
    bool Open(const std::string& path, std::string& error);

    StoreLease Acquire() override;
    std::span<const char* const> SchemaSteps() const override;
    std::string MigrationLock() const override { return {}; }

private:
    bool Begin() override;
    bool Commit() override;
    void Rollback() override;
    bool Execute(const std::string& script) override;
    std::optional<SqlRows> Run(Query query, std::initializer_list<SqlValue> values) override;
    std::string LastError() const override;

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    // Prepared on first use, kept until the database closes.
    std::array<sqlite3_stmt*, kQueryCount> statements_{};
};

}  // namespace server
