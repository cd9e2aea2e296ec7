// Several server instances on one PostgreSQL database behind haproxy, under many simulated
// devices that sign in, upload on the revision protocol and download, while an instance is killed
// and started again, or the database restarts. What must hold: every account ends at its newest
// accepted upload, no two accepted uploads of an account share a revision (none was lost or
// stored over), tokens from one instance work on the others, and the only answers are success,
// the conflict answer (and 1005 while the database is away).
//
// Size: SHELFTOWN_SCALE_CLIENTS devices (default 300) for SHELFTOWN_SCALE_SECONDS (default 20).
#include "tests/scale/ServerCluster.h"

#include "engine/net/Md5.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The dev settings' key pair (config/dev.settings.json), which the instances are started with.
constexpr const char* kAppKey = "mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3";
constexpr const char* kAppSecret = "KB0wGDM1vnSJt68bu1aklfj4T3cukZlGCGuVvJ75Twk";
// Every fourth device is a guest of its own; the others are three devices of one Google account.
constexpr int kDevicesPerGoogleAccount = 3;

int Setting(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

httplib::Headers Headers(const std::string& uuid, const std::string& token)
{
    httplib::Headers headers = {
        {"appkey", kAppKey},    {"timestamp", "1"},     {"apptoken", engine::AppToken(kAppKey, kAppSecret, "1")},
        {"uuid", uuid},         {"drivers", "android"}, {"version", ".1"},
        {"platformOS", "scale"}};
    if (!token.empty()) headers.emplace("accesstoken", token);
    return headers;
}

// What the devices saw, over the whole run.
struct Tally {
    std::mutex mutex;
    // Per account: the accepted uploads by revision (tag of the upload), and the uploads whose
    // answer never came (they may or may not have been stored).
    std::map<int64_t, std::map<int64_t, std::string>> accepted;
    std::map<int64_t, std::set<std::string>> unanswered;
    std::map<int, int> errors;  // envelope error code -> count
    std::atomic<int> requests = 0;
    std::atomic<int> retries = 0;  // transport failures and proxy statuses; the device tries again
    std::atomic<int> sharedRevisions = 0;
    std::atomic<int64_t> slowestMs = 0;
    // When the first and the last answer 1005 came, in ms since the run began.
    Clock::time_point begin = Clock::now();
    std::atomic<int64_t> firstRefusalMs = -1;
    std::atomic<int64_t> lastRefusalMs = -1;
};

// One simulated phone: its account, its token and the revision it last saw.
struct Device {
    std::string uuid;
    std::string googleId;  // empty: a guest
    int64_t userid = 0;
    std::string token;
    int64_t base = 0;
    int uploads = 0;
};

// One request through the proxy; the envelope, or null after a transport failure or a status
// that is the proxy's (502/503/504), which the device retries.
Json Post(httplib::Client& client, const std::string& path, const Json& body, const Device& device, Tally& tally)
{
    ++tally.requests;
    const auto start = Clock::now();
    const httplib::Result result =
        client.Post(path, Headers(device.uuid, device.token), body.is_null() ? "" : body.dump(), "application/json");
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    int64_t slowest = tally.slowestMs.load();
    while (ms > slowest && !tally.slowestMs.compare_exchange_weak(slowest, ms)) {
    }
    if (!result || result->status != 200) {
        ++tally.retries;
        return nullptr;
    }
    Json answer = Json::parse(result->body, nullptr, false);
    if (!answer.is_object()) {
        ++tally.retries;
        return nullptr;
    }
    const int error = answer.value("error", -1);
    if (error == 1005) {
        const int64_t at = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tally.begin).count();
        int64_t first = -1;
        tally.firstRefusalMs.compare_exchange_strong(first, at);
        int64_t last = tally.lastRefusalMs.load();
        while (at > last && !tally.lastRefusalMs.compare_exchange_weak(last, at)) {
        }
    }
    if (error != 0) {
        std::lock_guard lock(tally.mutex);
        ++tally.errors[error];
    }
    return answer;
}

// One step of a device: sign in when it has no token, else upload (most often) or download.
void Step(httplib::Client& client, Device& device, int round, Tally& tally)
{
    if (device.token.empty()) {
        const Json answer = device.googleId.empty()
                                ? Post(client, "/v1/token/visitor", nullptr, device, tally)
                                : Post(client, "/v1/token/googleLoginValid", Json{{"google_id", device.googleId}}, device, tally);
        if (answer.is_object() && answer["error"] == 0) {
            device.userid = answer["data"]["userid"];
            device.token = answer["data"]["accesstoken"];
        }
        return;
    }
    if (round % 4 == 3) {
        const Json answer = Post(client, "/v1/UserGameProgress/index", Json{{"userid", device.userid}}, device, tally);
        if (answer.is_object() && answer["error"] == 0) {
            for (const Json& entry : answer["data"]["list"]) {
                if (entry["module_id"] == 1) device.base = entry["revision"];
            }
        }
        return;
    }
    const std::string tag = device.uuid + "#" + std::to_string(++device.uploads);
    const Json player{{"level", device.uploads}, {"gold", 100 + device.uploads}, {"star", 3}, {"tag", tag}};
    const Json body{{"userid", device.userid},
                    {"module_id", 1},
                    {"scene", player.dump()},
                    {"base_revision", device.base},
                    {"device_id", device.uuid}};
    const Json answer = Post(client, "/v1/UserGameProgress/add", body, device, tally);
    if (!answer.is_object()) {
        std::lock_guard lock(tally.mutex);
        tally.unanswered[device.userid].insert(tag);
        return;
    }
    if (answer["error"] == 0) {
        device.base = answer["data"]["revision"];
        std::lock_guard lock(tally.mutex);
        if (!tally.accepted[device.userid].emplace(device.base, tag).second) ++tally.sharedRevisions;
    } else if (answer["error"] == 1008) {
        // The player keeps this device's progress: the next upload is based on the cloud's copy.
        device.base = answer["data"]["revision"];
    }
}

std::vector<Device> MakeDevices(int count, const std::string& prefix)
{
    std::vector<Device> devices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Device& device = devices[static_cast<size_t>(i)];
        device.uuid = prefix + "-device-" + std::to_string(i);
        if (i % (kDevicesPerGoogleAccount + 1) != kDevicesPerGoogleAccount) {
            device.googleId = prefix + "-google-" + std::to_string(i / (kDevicesPerGoogleAccount + 1));
        }
    }
    return devices;
}

// Drives every device from a few threads until `seconds` have passed; `midway` runs once,
// from the main thread, a third of the way in.
void Load(scaletest::ServerCluster& cluster, std::vector<Device>& devices, int seconds, Tally& tally,
          const std::function<void()>& midway)
{
    const int threads = std::min<int>(64, static_cast<int>(devices.size()));
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", cluster.ProxyPort());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_connection_timeout(5);
            client.set_read_timeout(20);
            for (int round = 0; Clock::now() < end; ++round) {
                for (size_t i = static_cast<size_t>(t); i < devices.size() && Clock::now() < end;
                     i += static_cast<size_t>(threads)) {
                    Step(client, devices[i], round, tally);
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds) / 3);
    midway();
    for (std::thread& worker : workers) worker.join();
}

// After the load: each account's record is a stored upload at least as new as every accepted
// one, and a last upload on the current revision, through the proxy, is then exactly the record.
void ExpectEveryAccountAtItsNewestUpload(scaletest::ServerCluster& cluster, std::vector<Device>& devices, Tally& tally)
{
    httplib::Client client("127.0.0.1", cluster.ProxyPort());
    client.set_read_timeout(20);
    std::set<int64_t> checked;
    for (Device& device : devices) {
        if (device.token.empty() || !checked.insert(device.userid).second) continue;
        const Json index = Post(client, "/v1/UserGameProgress/index", Json{{"userid", device.userid}}, device, tally);
        ASSERT_TRUE(index.is_object() && index["error"] == 0) << index;
        const std::map<int64_t, std::string>& accepted = tally.accepted[device.userid];
        if (accepted.empty() && index["data"]["list"].empty()) continue;
        ASSERT_EQ(index["data"]["list"].size(), 1u) << device.uuid;
        const Json& entry = index["data"]["list"][0];
        const int64_t revision = entry["revision"];
        const std::string tag = entry["scene"]["playerdata"]["tag"];
        const int64_t newestAccepted = accepted.empty() ? 0 : accepted.rbegin()->first;
        ASSERT_GE(revision, newestAccepted) << device.uuid << ": an accepted upload was lost";
        if (revision == newestAccepted) {
            EXPECT_EQ(tag, accepted.rbegin()->second) << device.uuid << ": the record is not the newest accepted upload";
        } else {
            EXPECT_TRUE(tally.unanswered[device.userid].count(tag)) << device.uuid << ": the record is no upload of ours";
        }

        device.base = revision;
        const Json last{{"level", 999}, {"tag", device.uuid + "#last"}};
        const Json saved = Post(client, "/v1/UserGameProgress/add",
                                Json{{"userid", device.userid},
                                     {"module_id", 1},
                                     {"scene", last.dump()},
                                     {"base_revision", revision},
                                     {"device_id", device.uuid}},
                                device, tally);
        ASSERT_TRUE(saved.is_object() && saved["error"] == 0) << saved;
        const Json after = Post(client, "/v1/UserGameProgress/index", Json{{"userid", device.userid}}, device, tally);
        EXPECT_EQ(after["data"]["list"][0]["scene"]["playerdata"]["tag"], device.uuid + "#last");
        EXPECT_EQ(after["data"]["list"][0]["revision"], revision + 1);
    }
}

// True once a sign-in through the proxy succeeds again (the instances reconnected), within a minute.
bool WaitUntilServing(scaletest::ServerCluster& cluster, Tally& tally)
{
    httplib::Client client("127.0.0.1", cluster.ProxyPort());
    Device probe;
    probe.uuid = "reconnect-probe";
    for (int attempt = 0; attempt < 600; ++attempt) {
        const Json answer = Post(client, "/v1/token/visitor", nullptr, probe, tally);
        if (answer.is_object() && answer["error"] == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class ScaleOutTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = scaletest::ServerCluster::Missing();
        if (!missing.empty()) GTEST_SKIP() << "scale-out test skipped: " << missing;
        std::string error;
        if (!cluster_.Start(3, 8, error)) {
            if (error.starts_with("no PostgreSQL")) GTEST_SKIP() << "scale-out test skipped: " << error;
            FAIL() << error;
        }
    }

    static void Report(const char* what, const Tally& tally, int devices, int seconds)
    {
        std::printf("%s: %d devices, %d s: %d requests (%.0f/s), %d retried, slowest %lld ms, answers:", what, devices, seconds,
                    tally.requests.load(), tally.requests.load() / static_cast<double>(seconds), tally.retries.load(),
                    static_cast<long long>(tally.slowestMs.load()));
        for (const auto& [error, count] : tally.errors) std::printf(" %d x%d", error, count);
        if (tally.firstRefusalMs >= 0) {
            std::printf("; 1005 from %.1f s to %.1f s", tally.firstRefusalMs / 1000.0, tally.lastRefusalMs / 1000.0);
        }
        std::printf("\n");
    }

    scaletest::ServerCluster cluster_;
};

TEST_F(ScaleOutTest, ThreeInstancesKeepEveryAccountsNewestUploadThroughAKilledInstance)
{
    const int clients = Setting("SHELFTOWN_SCALE_CLIENTS", 300);
    const int seconds = Setting("SHELFTOWN_SCALE_SECONDS", 20);
    std::vector<Device> devices = MakeDevices(clients, "kill");
    Tally tally;
    bool isRestarted = false;
    Load(cluster_, devices, seconds, tally, [&] {
        cluster_.Kill(1);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        std::string error;
        isRestarted = cluster_.Restart(1, error);
    });
    Report("instance killed", tally, clients, seconds);
    ASSERT_TRUE(isRestarted);

    for (const auto& [error, count] : tally.errors) {
        EXPECT_TRUE(error == 1008) << count << " answers with error " << error;
    }
    EXPECT_EQ(tally.sharedRevisions, 0) << "two accepted uploads of one account share a revision";
    std::set<std::string> accounts;
    for (const Device& device : devices) accounts.insert(device.googleId.empty() ? device.uuid : device.googleId);
    EXPECT_EQ(tally.accepted.size(), accounts.size()) << "every account stored uploads";
    ExpectEveryAccountAtItsNewestUpload(cluster_, devices, tally);

    // A token from one instance is good on every other.
    Device probe;
    probe.uuid = "probe-device";
    httplib::Client first("127.0.0.1", cluster_.InstancePort(0));
    const Json login = Post(first, "/v1/token/visitor", nullptr, probe, tally);
    ASSERT_TRUE(login.is_object() && login["error"] == 0);
    probe.userid = login["data"]["userid"];
    probe.token = login["data"]["accesstoken"];
    for (int other = 1; other < cluster_.InstanceCount(); ++other) {
        httplib::Client client("127.0.0.1", cluster_.InstancePort(other));
        const Json index = Post(client, "/v1/UserGameProgress/index", Json{{"userid", probe.userid}}, probe, tally);
        EXPECT_EQ(index["error"], 0) << "instance " << other << ": " << index;
    }
}

TEST_F(ScaleOutTest, ADatabaseRestartMidLoadCostsQuickRefusalsAndNoAcceptedUpload)
{
    const int clients = std::min(200, Setting("SHELFTOWN_SCALE_CLIENTS", 300));
    const int seconds = std::max(12, Setting("SHELFTOWN_SCALE_SECONDS", 20) / 2);
    std::vector<Device> devices = MakeDevices(clients, "restart");
    Tally tally;
    bool isRestarted = false;
    double downAt = 0.0;
    double upAt = 0.0;
    const auto since = [&tally] { return std::chrono::duration<double>(Clock::now() - tally.begin).count(); };
    Load(cluster_, devices, seconds, tally, [&] {
        downAt = since();
        isRestarted = cluster_.RestartDatabase(2);
        upAt = since();
    });
    Report("database restarted", tally, clients, seconds);
    std::printf("database crashed at %.1f s, accepting connections again at %.1f s\n", downAt, upAt);
    ASSERT_TRUE(isRestarted);
    ASSERT_TRUE(WaitUntilServing(cluster_, tally)) << "the instances did not reconnect";

    for (const auto& [error, count] : tally.errors) {
        EXPECT_TRUE(error == 1008 || error == 1005) << count << " answers with error " << error;
    }
    EXPECT_GT(tally.errors[1005], 0) << "requests in the gap are refused, not held";
    EXPECT_LT(tally.slowestMs.load(), 20000) << "no request waited for the database to come back";
    EXPECT_EQ(tally.sharedRevisions, 0);
    ExpectEveryAccountAtItsNewestUpload(cluster_, devices, tally);
}

}  // namespace
