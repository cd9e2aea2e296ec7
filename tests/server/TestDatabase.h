#pragma once
// A fresh, empty database for one test on either store: a SQLite file in the temp folder, or a
// new database in the test cluster that scripts/pg.sh started (the ctest fixture `postgres`).
// Removed when the test ends. Without a cluster the PostgreSQL cases skip, saying why.
#include "tools/server/ServerStore.h"

#include <gtest/gtest.h>

#include <string>

namespace servertest {

enum class Backend { Sqlite, Postgres };

// "Sqlite" / "Postgres", for parameterised test names.
std::string BackendName(const testing::TestParamInfo<Backend>& info);

class TestDatabase {
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Empty when the database is ready, else why not (the test skips).
    const std::string& Unavailable() const { return unavailable_; }
    Backend Kind() const { return backend_; }
    // What --db would say: the file's path or the database's URL.
    const std::string& Db() const { return db_; }
    server::StoreSettings Settings() const;
    // Runs statements on the database directly, outside the store.
    bool Execute(const std::string& sql) const;

    // The test cluster's URL and password, empty when none is running.
    static std::string ClusterUrl();
    static std::string ClusterPassword();

private:
    Backend backend_;
    std::string db_;
    std::string name_;  // the PostgreSQL database's name
    std::string unavailable_;
};

}  // namespace servertest
