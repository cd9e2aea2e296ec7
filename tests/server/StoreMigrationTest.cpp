// The store's schema steps on a database written by the server before progress had revisions:
// tests/server/fixtures/server-before-revisions.sql, an `sqlite3 .dump` of what that server stored
// for three guests and a Google account linked to two of them. SQLite loads the dump as it is;
// PostgreSQL gets the same rows in the first schema step's tables (version 1).
#include "tests/server/GameServerFixture.h"
#include "tools/server/PostgresDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using servertest::Backend;
using servertest::Json;
using servertest::TestDatabase;

// The fixture's clock: its tokens were issued then and are still valid.
constexpr int64_t kFixtureTime = 1798977300;

std::string FixtureDump()
{
    std::ifstream file(std::string(SHELFTOWN_SOURCE_DIR) + "/tests/server/fixtures/server-before-revisions.sql",
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The dump's rows of the three tables, as plain INSERT statements.
std::string FixtureRows()
{
    std::istringstream dump(FixtureDump());
    std::string rows;
    for (std::string line; std::getline(dump, line);) {
        for (const char* table : {"account", "account_link", "progress"}) {
            if (line.starts_with(std::string("INSERT INTO ") + table + " VALUES")) rows += line + "\n";
        }
    }
    return rows;
}

class StoreMigrationTest : public servertest::GameServerTest {
protected:
    void PrepareDatabase(const TestDatabase& database) override
    {
        now_ = kFixtureTime;
        if (database.Kind() == Backend::Sqlite) {
            ASSERT_TRUE(database.Execute(FixtureDump()));
            return;
        }
        const server::PostgresDatabase postgres({});
        const std::string firstStep = postgres.SchemaSteps()[0];
        ASSERT_TRUE(database.Execute(firstStep +
                                     "CREATE TABLE schema_version (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL);"
                                     "INSERT INTO schema_version VALUES (1, 0);" +
                                     FixtureRows() + "SELECT setval(pg_get_serial_sequence('account', 'userid'), 4);"));
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreMigrationTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         servertest::BackendName);

TEST_P(StoreMigrationTest, ADatabaseFromBeforeRevisionsKeepsItsAccountsAndProgress)
{
    ASSERT_FALSE(FixtureRows().empty());
    // The first guest signs in again: the same account and token, its record at revision 1.
    const Json guest = Visitor("fixture-device-1");
    EXPECT_EQ(guest["userid"], 1);
    EXPECT_EQ(guest["accesstoken"], "04ef1c6d83b1c2ed4083b42e6cf78bc6");
    EXPECT_EQ(guest["level"], 7);
    const std::string token = guest["accesstoken"];
    const Json list = Signed("v1/UserGameProgress/index", IndexOf(1), "fixture-device-1", token)["data"]["list"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["scene"]["playerdata"], (Json{{"gold", 320}, {"star", 14}, {"level", 7}, {"life", 5}}));
    EXPECT_EQ(list[0]["revision"], 1);
    EXPECT_EQ(list[0]["updated_at"], 1798977230);
    EXPECT_EQ(list[0]["device_id"], "");

    // The Google account still reads its linked guest's copies.
    const Json google = Signed("v1/token/googleLoginValid", Json{{"google_id", "fixture-google-1"}}, "fixture-device-2")["data"];
    EXPECT_EQ(google["userid"], 3);
    const Json linked = Signed("v1/UserGameProgress/index", IndexOf(2), "fixture-device-2", google["accesstoken"])["data"];
    EXPECT_EQ(linked["list"][0]["scene"]["playerdata"]["level"], 9);

    // Records stored before count as written by older games: they still replace them, and a
    // revision-aware device writes on top of revision 1.
    const std::string token2 = Visitor("fixture-device-2")["accesstoken"];
    const Json older = Signed("v1/UserGameProgress/add", Upload(2, "{\"level\":2}"), "fixture-device-2", token2);
    EXPECT_EQ(older["data"]["revision"], 2) << older;
    const Json aware = Signed("v1/UserGameProgress/add", UploadAt(1, 1, Json{{"level", 8}}, "phone"), "fixture-device-1", token);
    EXPECT_EQ(aware["data"]["revision"], 2) << aware;
    EXPECT_EQ(Visitor("fixture-device-9")["userid"], 5) << "new accounts follow the old ones";
}

TEST_P(StoreMigrationTest, OpeningAgainChangesNothingAndANewerSchemaIsRefused)
{
    const std::string token = Visitor("fixture-device-1")["accesstoken"];
    ASSERT_EQ(Signed("v1/UserGameProgress/add", UploadAt(1, 1, Json{{"level", 8}}, "phone"), "fixture-device-1", token)["error"],
              0);
    TearDownServer();

    std::string error;
    {
        server::ServerStore again;
        ASSERT_TRUE(again.Open(database_->Db(), database_->Settings(), error)) << error;
        const std::optional<std::vector<server::StoredProgress>> stored = again.AccountProgress(1);
        ASSERT_TRUE(stored && stored->size() == 1u);
        EXPECT_EQ(stored->front().revision, 2);
    }
    ASSERT_TRUE(database_->Execute("INSERT INTO schema_version (version, applied_at) VALUES (99, 0)"));
    server::ServerStore newer;
    EXPECT_FALSE(newer.Open(database_->Db(), database_->Settings(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

}  // namespace
