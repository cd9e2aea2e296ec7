/*
 * Gives each test its own SQLite file path or PostgreSQL database and runs raw SQL on it. The
 * constructor picks a unique name and, for PostgreSQL, creates the database through the cluster's
 * URL. It fills `db_` only once that succeeds, otherwise `unavailable_` holds the reason, and the
 * destructor relies on this to know whether there is a database to drop.
 */
#include "tests/server/TestDatabase.h"

#include "tools/server/HttpServer.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace servertest {
namespace {

// A missing or unreadable file gives an empty string, which the constructor takes to mean that no
// cluster is running.
std::string FirstLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// `url` with its database name replaced.
std::string WithDatabase(const std::string& url, const std::string& name) { return url.substr(0, url.rfind('/') + 1) + name; }

bool ExecutePostgres(const std::string& url, const std::string& sql)
{
    const char* keywords[] = {"dbname", "password", nullptr};
    const std::string password = TestDatabase::ClusterPassword();
    const char* values[] = {url.c_str(), password.c_str(), nullptr};
    // The final 1 lets libpq expand the URL passed as `dbname`; a non-empty password listed after
    // it overrides one in the URL.
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    bool isDone = PQstatus(connection) == CONNECTION_OK;
    if (isDone) {
        PGresult* result = PQexec(connection, sql.c_str());
        // A script ending in a SELECT reports TUPLES_OK instead of COMMAND_OK.
        isDone = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        if (!isDone) ADD_FAILURE() << PQresultErrorMessage(result);
        PQclear(result);
    } else {
        ADD_FAILURE() << PQerrorMessage(connection);
    }
    // libpq needs this even after a failed connection, and the error text above must be read
    // first.
    PQfinish(connection);
    return isDone;
}

}  // namespace

std::string BackendName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

std::string TestDatabase::ClusterUrl() { return FirstLine(std::filesystem::path(SHELFTOWN_TEST_PG_DIR) / "url"); }

std::string TestDatabase::ClusterPassword() { return FirstLine(std::filesystem::path(SHELFTOWN_TEST_PG_DIR) / "password"); }

TestDatabase::TestDatabase(Backend backend) : backend_(backend)
{
    static std::atomic<int> counter = 0;
    // The process id separates test processes running in parallel, the counter the databases
    // within one: shelftown_test_4242_0, then shelftown_test_4242_1.
    name_ = "shelftown_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    if (backend_ == Backend::Sqlite) {
        // Only the path is chosen here; SQLite creates the file when it is first opened.
        db_ = (std::filesystem::temp_directory_path() / (name_ + ".db")).string();
        return;
    }
    const std::string cluster = ClusterUrl();
    if (cluster.empty()) {
        unavailable_ = "no PostgreSQL test cluster (ctest starts one with scripts/pg.sh; it printed why not)";
        return;
    }
    if (!ExecutePostgres(cluster, "CREATE DATABASE " + name_)) {
        unavailable_ = "cannot create a database in the test cluster";
        return;
    }
    db_ = WithDatabase(cluster, name_);
}

TestDatabase::~TestDatabase()
{
    if (backend_ == Backend::Sqlite) {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db_ + suffix);
    } else if (!db_.empty()) {
        // Sent over the cluster's URL because PostgreSQL cannot drop the database a session is
        // connected to; FORCE ends sessions still open on it.
        ExecutePostgres(ClusterUrl(), "DROP DATABASE " + name_ + " WITH (FORCE)");
    }
}

server::StoreSettings TestDatabase::Settings() const
{
    server::StoreSettings settings;
    if (backend_ == Backend::Postgres) settings.password = ClusterPassword();
    settings.connections = server::HttpLimits{}.workerThreads;
    return settings;
}

bool TestDatabase::Execute(const std::string& sql) const
{
    if (backend_ == Backend::Postgres) return ExecutePostgres(db_, sql);
    sqlite3* handle = nullptr;
    const bool isOpen = sqlite3_open(db_.c_str(), &handle) == SQLITE_OK;
    char* message = nullptr;
    // SQLite stops at the first failing statement but keeps earlier ones, unless the SQL opens its
    // own transaction.
    const bool isDone = isOpen && sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!isDone) ADD_FAILURE() << (message ? message : "cannot open the database");
    sqlite3_free(message);
    sqlite3_close(handle);
    return isDone;
}

}  // namespace servertest
