// The built shelftown-server binary, as scripts start it, and its command line.
#include "tools/server/ServerOptions.h"

#include "engine/net/Md5.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace {

constexpr const char* kAppKey = "mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3";
constexpr const char* kAppSecret = "KB0wGDM1vnSJt68bu1aklfj4T3cukZlGCGuVvJ75Twk";

// Starts the binary with stdout on a pipe; no shell in between.
struct Program {
    pid_t pid = -1;
    FILE* out = nullptr;

    explicit Program(std::vector<std::string> args)
    {
        const std::string path = std::string(SHELFTOWN_BIN_DIR) + "/shelftown-server";
        args.insert(args.begin(), path);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        out = fdopen(pipeFds[0], "r");
    }
    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out) fclose(out);
    }
    std::string FirstLine()
    {
        char line[256] = {};
        if (!out || !fgets(line, sizeof(line), out)) return {};
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // Exit code, or -1 when it did not exit normally.
    int Wait()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

std::filesystem::path TempDir()
{
    const auto dir = std::filesystem::temp_directory_path() / ("shelftown-server-test-" + std::to_string(getpid()) + "-" +
                                                               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(ServerProgramTest, AnnouncesItsPortServesAndStopsOnSignal)
{
    const auto dir = TempDir();
    for (const int stopSignal : {SIGTERM, SIGINT}) {
        Program program({"--port", "0", "--db", (dir / "game.db").string(), "--settings",
                         std::string(SHELFTOWN_SOURCE_DIR) + "/config/dev.settings.json", "--app-version", "9.9"});
        ASSERT_GT(program.pid, 0);
        const std::string line = program.FirstLine();
        const std::string prefix = "listening on 127.0.0.1:";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        const int port = std::stoi(line.substr(prefix.size()));
        ASSERT_GT(port, 0);

        httplib::Client client("127.0.0.1", port);
        const httplib::Headers headers = {
            {"appkey", kAppKey}, {"timestamp", "5"}, {"apptoken", engine::AppToken(kAppKey, kAppSecret, "5")}};
        const httplib::Result result = client.Post("/v1/index/version", headers, "", "application/json");
        ASSERT_TRUE(result);
        const auto answer = nlohmann::json::parse(result->body);
        EXPECT_EQ(answer["error"], 0);
        EXPECT_EQ(answer["data"]["version"], "9.9");

        kill(program.pid, stopSignal);
        EXPECT_EQ(program.Wait(), 0) << "signal " << stopSignal;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "game.db"));
    std::filesystem::remove_all(dir);
}

TEST(ServerProgramTest, RefusesToStartWithoutKeyPair)
{
    Program program({"--port", "0", "--db", ":memory:"});
    ASSERT_GT(program.pid, 0);
    EXPECT_EQ(program.FirstLine(), "");
    EXPECT_EQ(program.Wait(), 2);
}

TEST(ServerProgramTest, MigratesAndExitsOrRefusesANewerSchema)
{
    const auto dir = TempDir();
    const std::string db = (dir / "game.db").string();
    {
        Program program({"--migrate", "--db", db});
        ASSERT_GT(program.pid, 0);
        EXPECT_EQ(program.FirstLine(), "schema at version 3");
        EXPECT_EQ(program.Wait(), 0);
    }
    {
        Program again({"--migrate", "--db", db});
        EXPECT_EQ(again.FirstLine(), "schema at version 3") << "migrating twice changes nothing";
        EXPECT_EQ(again.Wait(), 0);
    }
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, "INSERT INTO schema_version VALUES (4, 0)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    Program newer({"--port", "0", "--db", db, "--app-key", "K", "--app-secret", "S"});
    EXPECT_EQ(newer.FirstLine(), "") << "a server does not serve a schema newer than it knows";
    EXPECT_EQ(newer.Wait(), 1);
    std::filesystem::remove_all(dir);
}

TEST(ServerOptionsTest, SettingsFileThenFlags)
{
    const auto dir = TempDir();
    const auto settings = (dir / "s.json").string();
    std::ofstream(settings) << R"({"server_url": "http://127.0.0.1:23456/", "app_key": "K", "app_secret": "S",
                                   "app_version": "3.1", "version_statue": 1,
                                   "web_origin": "http://127.0.0.1:8080"})";
    struct Case {
        std::vector<std::string> args;
        bool isValid;
        int port;
        const char* key;
        const char* version;
        const char* webOrigin = "http://127.0.0.1:8080";
    };
    const Case cases[] = {
        {{"--settings", settings}, true, 23456, "K", "3.1"},
        {{"--port", "0", "--app-key", "K2", "--settings", settings}, true, 0, "K2", "3.1"},
        {{"--settings", settings, "--app-version", "4.0"}, true, 23456, "K", "4.0"},
        {{"--app-key", "K", "--app-secret", "S"}, true, 18080, "K", "1.0.0", ""},
        {{"--web-origin", "http://localhost:9000", "--settings", settings}, true, 23456, "K", "3.1", "http://localhost:9000"},
        {{"--app-key", "K"}, false, 0, "", ""},
        {{"--settings", (dir / "missing.json").string()}, false, 0, "", ""},
        {{"--settings", settings, "--port", "70000"}, false, 0, "", ""},
        {{"--settings", settings, "--frobnicate", "1"}, false, 0, "", ""},
        {{"--settings"}, false, 0, "", ""},
        {{"--settings", settings, "--workers", "4", "--max-connections-per-address", "9"}, true, 23456, "K", "3.1"},
        {{"--settings", settings, "--workers", "0"}, false, 0, "", ""},
        {{"--settings", settings, "--web-origin", "https://[::1]:8443"}, true, 23456, "K", "3.1", "https://[::1]:8443"},
        // The origin is echoed in answer headers: only a bare scheme://host[:port] is taken.
        {{"--settings", settings, "--web-origin", "*"}, false, 0, "", ""},
        {{"--settings", settings, "--web-origin", "http://a.test/page"}, false, 0, "", ""},
        {{"--settings", settings, "--web-origin", "http://a.test\r\nSet-Cookie: x"}, false, 0, "", ""},
        {{"--settings", settings, "--web-origin", "ftp://a.test"}, false, 0, "", ""},
        {{"--settings", settings, "--web-origin", "http://a.test:0"}, false, 0, "", ""},
        {{"--migrate", "--db", "x.db"}, true, 18080, "", "1.0.0", ""},
    };
    for (const Case& c : cases) {
        server::ServerOptions options;
        std::string error;
        const bool isValid = server::ParseServerOptions(c.args, options, error);
        const std::string label = testing::PrintToString(c.args);
        ASSERT_EQ(isValid, c.isValid) << label << " " << error;
        if (!isValid) {
            EXPECT_FALSE(error.empty()) << label;
            continue;
        }
        EXPECT_EQ(options.port, c.port) << label;
        EXPECT_EQ(options.appKey, c.key) << label;
        EXPECT_EQ(options.appVersion, c.version) << label;
        EXPECT_EQ(options.webOrigin, c.webOrigin) << label;
    }
    std::filesystem::remove_all(dir);
}

TEST(ServerOptionsTest, TrustedProxiesComeNormalisedFromSettingsOrFlag)
{
    const auto dir = TempDir();
    const auto listed = (dir / "listed.json").string();
    const auto notAList = (dir / "text.json").string();
    const auto badEntry = (dir / "bad.json").string();
    std::ofstream(listed) << R"({"app_key": "K", "app_secret": "S", "trusted_proxies": ["10.0.0.5", "::ffff:10.0.0.6"]})";
    std::ofstream(notAList) << R"({"app_key": "K", "app_secret": "S", "trusted_proxies": "10.0.0.5"})";
    std::ofstream(badEntry) << R"({"app_key": "K", "app_secret": "S", "trusted_proxies": ["10.0.0.5", "proxy.internal"]})";
    struct Case {
        std::vector<std::string> args;
        bool isValid;
        std::vector<std::string> proxies;
    };
    const Case cases[] = {
        {{"--app-key", "K", "--app-secret", "S"}, true, {}},
        {{"--settings", listed}, true, {"10.0.0.5", "10.0.0.6"}},
        {{"--trusted-proxies", "2001:DB8::1,127.0.0.1", "--settings", listed}, true, {"2001:db8::1", "127.0.0.1"}},
        {{"--settings", listed, "--trusted-proxies", "10.0.0.7/24"}, false, {}},
        {{"--settings", listed, "--trusted-proxies", ""}, false, {}},
        {{"--settings", notAList}, false, {}},
        {{"--settings", badEntry}, false, {}},
    };
    for (const Case& c : cases) {
        server::ServerOptions options;
        std::string error;
        const std::string label = testing::PrintToString(c.args);
        ASSERT_EQ(server::ParseServerOptions(c.args, options, error), c.isValid) << label << " " << error;
        if (!c.isValid) continue;
        EXPECT_EQ(options.trustedProxies, c.proxies) << label;
    }
    std::filesystem::remove_all(dir);
}

TEST(ServerOptionsTest, GoogleIdIsTrustedOnlyWhenSaidSo)
{
    const auto dir = TempDir();
    const auto trusting = (dir / "dev.json").string();
    const auto verifying = (dir / "deployed.json").string();
    const auto broken = (dir / "broken.json").string();
    std::ofstream(trusting) << R"({"app_key": "K", "app_secret": "S", "trust_google_id": true})";
    std::ofstream(verifying) << R"({"app_key": "K", "app_secret": "S", "id_token_secret": "T"})";
    std::ofstream(broken) << R"({"app_key": "K", "app_secret": "S", "trust_google_id": "yes"})";
    struct Case {
        std::vector<std::string> args;
        bool isValid;
        bool trust;
        const char* secret;
    };
    const Case cases[] = {
        {{"--app-key", "K", "--app-secret", "S"}, true, false, ""},
        {{"--settings", trusting}, true, true, ""},
        {{"--settings", verifying}, true, false, "T"},
        {{"--trust-google-id", "--settings", verifying, "--id-token-secret", "U"}, true, true, "U"},
        {{"--settings", broken}, false, false, ""},
        {{"--settings", std::string(SHELFTOWN_SOURCE_DIR) + "/config/dev.settings.json"}, true, true, ""},
    };
    for (const Case& c : cases) {
        server::ServerOptions options;
        std::string error;
        const std::string label = testing::PrintToString(c.args);
        ASSERT_EQ(server::ParseServerOptions(c.args, options, error), c.isValid) << label << " " << error;
        if (!c.isValid) continue;
        EXPECT_EQ(options.trustGoogleId, c.trust) << label;
        EXPECT_EQ(options.idTokenSecret, c.secret) << label;
    }
    std::filesystem::remove_all(dir);
}

// A shared database is named in the settings file with its password, which never goes on the
// command line; --db still overrides the database.
TEST(ServerOptionsTest, TheDatabaseAndItsPasswordComeFromTheSettingsFile)
{
    const auto dir = TempDir();
    const auto shared = (dir / "shared.json").string();
    std::ofstream(shared) << R"({"app_key": "K", "app_secret": "S", "db": "postgresql://game@db.internal/shelftown",
                                 "db_password": "pw"})";
    struct Case {
        std::vector<std::string> args;
        const char* db;
        const char* password;
    };
    const Case cases[] = {
        {{"--app-key", "K", "--app-secret", "S"}, "shelftown-server.db", ""},
        {{"--settings", shared}, "postgresql://game@db.internal/shelftown", "pw"},
        {{"--db", "local.db", "--settings", shared}, "local.db", "pw"},
    };
    for (const Case& c : cases) {
        server::ServerOptions options;
        std::string error;
        const std::string label = testing::PrintToString(c.args);
        ASSERT_TRUE(server::ParseServerOptions(c.args, options, error)) << label << " " << error;
        EXPECT_EQ(options.dbPath, c.db) << label;
        EXPECT_EQ(options.dbPassword, c.password) << label;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
