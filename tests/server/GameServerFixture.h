#pragma once
// A real game server on an ephemeral loopback port over a fresh store, a clock the test moves,
// and the signed calls a device makes. Shared by the server's API tests.
#include "tools/server/GameServer.h"

#include "engine/net/Md5.h"
#include "tests/server/TestDatabase.h"
#include "tools/server/ServerStore.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace servertest {

using Json = nlohmann::ordered_json;

constexpr const char* kAppKey = "mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3";
constexpr const char* kAppSecret = "KB0wGDM1vnSJt68bu1aklfj4T3cukZlGCGuVvJ75Twk";
constexpr int64_t kStartTime = 1700000000;

// The header set a device sends, signed with the dev key pair.
inline httplib::Headers DeviceHeaders(const std::string& uuid, const std::string& timestamp = "1699999999")
{
    return {
        {"appkey", kAppKey},
        {"timestamp", timestamp},
        {"platformOS", "V1938CT"},
        {"apptoken", engine::AppToken(kAppKey, kAppSecret, timestamp)},
        {"drivers", "android"},
        {"packageName", "mer"},
        {"uuid", uuid},
        {"version", ".1"},
        {"country", "cn"},
    };
}

// A real server on an ephemeral loopback port, over a fresh store of the backend the test is
// run on, with a clock the test moves.
class GameServerTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        database_ = std::make_unique<TestDatabase>(GetParam());
        if (!database_->Unavailable().empty()) GTEST_SKIP() << "PostgreSQL case skipped: " << database_->Unavailable();
        PrepareDatabase(*database_);
        if (HasFatalFailure()) return;
        std::string error;
        store_ = std::make_unique<server::ServerStore>();
        ASSERT_TRUE(store_->Open(database_->Db(), database_->Settings(), error)) << error;
        server::GameServerConfig config;
        config.appKey = kAppKey;
        config.appSecret = kAppSecret;
        config.appVersion = "2.3.4";
        config.versionStatue = 1;
        config.tokenLifetimeSeconds = 3600;
        config.clock = [this] { return now_.load(); };
        Configure(config);
        server_ = std::make_unique<server::GameServer>(config, *store_);
        port_ = server_->Bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->Listen(); });
        while (!server_->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    }

    // The dev server's trust boundary unless a test says otherwise.
    virtual void Configure(server::GameServerConfig& config) { config.trustGoogleId = true; }
    // Fills the empty database before the store opens it.
    virtual void PrepareDatabase(const TestDatabase&) {}

    void TearDown() override
    {
        TearDownServer();
        database_.reset();
    }

    // Stops the server and closes its store.
    void TearDownServer()
    {
        client_.reset();
        if (server_) server_->Stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();
        store_.reset();
    }

    // POSTs a body and returns the parsed envelope (null when the answer is not JSON).
    Json Call(const std::string& path, const std::string& body, httplib::Headers headers)
    {
        const httplib::Result result = client_->Post(("/" + path).c_str(), headers, body, "application/json");
        if (!result) return nullptr;
        lastStatus_ = result->status;
        lastRaw_ = result->body;
        return Json::parse(result->body, nullptr, false);
    }

    Json Signed(const std::string& path, const Json& body = nullptr, const std::string& uuid = "device-1",
                const std::string& accesstoken = "")
    {
        httplib::Headers headers = DeviceHeaders(uuid);
        if (!accesstoken.empty()) headers.emplace("accesstoken", accesstoken);
        return Call(path, body.is_null() ? std::string() : body.dump(), headers);
    }

    Json Visitor(const std::string& uuid) { return Signed("v1/token/visitor", nullptr, uuid)["data"]; }

    static Json Upload(int64_t userid, const std::string& scene)
    {
        return Json{{"userid", userid}, {"module_id", 1}, {"scene", scene}};
    }
    // An upload of a revision-aware game: the revision it was based on and its device id.
    static Json UploadAt(int64_t userid, int64_t baseRevision, const Json& player, const std::string& deviceId, int moduleId = 1)
    {
        return Json{{"userid", userid},
                    {"module_id", moduleId},
                    {"scene", player.dump()},
                    {"base_revision", baseRevision},
                    {"device_id", deviceId}};
    }
    static Json IndexOf(int64_t userid) { return Json{{"userid", userid}, {"module_id", 0}, {"scene", ""}}; }

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<server::ServerStore> store_;
    std::unique_ptr<server::GameServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::thread thread_;
    std::atomic<int64_t> now_ = kStartTime;
    int port_ = 0;
    int lastStatus_ = 0;
    std::string lastRaw_;
};

}  // namespace servertest
