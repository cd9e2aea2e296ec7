// The store's schema steps on a database written by the server before progress had revisions
// (tests/server/data/server-before-revisions.sql, a dump of what that server stored for three
// guests and a Google account linked to two of them).
#include "tests/server/GameServerFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using servertest::Json;

// The fixture's clock: its tokens were issued then and are still valid.
constexpr int64_t kFixtureTime = 1798977300;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool RunSql(const std::filesystem::path& db, const std::string& sql)
{
    sqlite3* handle = nullptr;
    const bool isOpen = sqlite3_open(db.c_str(), &handle) == SQLITE_OK;
    const bool isDone = isOpen && sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return isDone;
}

class StoreMigrationTest : public servertest::GameServerTest {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("shelftown-migration-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string dump = ReadFile(std::string(SHELFTOWN_SOURCE_DIR) + "/tests/server/data/server-before-revisions.sql");
        ASSERT_FALSE(dump.empty());
        ASSERT_TRUE(RunSql(Db(), dump));
        now_ = kFixtureTime;
        GameServerTest::SetUp();
    }
    void TearDown() override
    {
        GameServerTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::string StorePath() const override { return Db().string(); }
    std::filesystem::path Db() const { return dir_ / "server.db"; }

    std::filesystem::path dir_;
};

TEST_F(StoreMigrationTest, ADatabaseFromBeforeRevisionsKeepsItsAccountsAndProgress)
{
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

TEST_F(StoreMigrationTest, OpeningAgainChangesNothingAndANewerSchemaIsRefused)
{
    const std::string token = Visitor("fixture-device-1")["accesstoken"];
    ASSERT_EQ(Signed("v1/UserGameProgress/add", UploadAt(1, 1, Json{{"level", 8}}, "phone"), "fixture-device-1", token)["error"],
              0);
    TearDownServer();

    server::ServerStore again;
    std::string error;
    ASSERT_TRUE(again.Open(Db().string(), error)) << error;
    const std::vector<server::StoredProgress> stored = again.AccountProgress(1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].revision, 2);

    ASSERT_TRUE(RunSql(Db(), "INSERT INTO schema_version (version, applied_at) VALUES (99, 0)"));
    server::ServerStore newer;
    EXPECT_FALSE(newer.Open(Db().string(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

}  // namespace
