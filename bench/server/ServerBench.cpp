// Round trips against an in-process shelftown-server over a keep-alive loopback connection.
#include "engine/core/Log.h"
#include "engine/net/Md5.h"
#include "tools/server/GameServer.h"
#include "tools/server/ServerStore.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kKey = "mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3";
constexpr const char* kSecret = "KB0wGDM1vnSJt68bu1aklfj4T3cukZlGCGuVvJ75Twk";

struct Running {
    std::filesystem::path db =
        std::filesystem::temp_directory_path() / ("shelftown-server-bench-" + std::to_string(getpid()) + ".db");
    server::ServerStore store;
    std::unique_ptr<server::GameServer> gameServer;
    std::thread thread;
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;
    int port = -1;

    Running()
    {
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        std::string error;
        store.Open(db.string(), error);
        server::GameServerConfig config;
        config.appKey = kKey;
        config.appSecret = kSecret;
        gameServer = std::make_unique<server::GameServer>(config, store);
        port = gameServer->Bind("127.0.0.1", 0);
        thread = std::thread([this] { gameServer->Listen(); });
        while (!gameServer->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        headers = {
            {"appkey", kKey}, {"timestamp", "1"}, {"apptoken", engine::AppToken(kKey, kSecret, "1")}, {"uuid", "bench-device"}};
    }
    ~Running()
    {
        client.reset();
        gameServer->Stop();
        thread.join();
        std::filesystem::remove(db);
        std::filesystem::remove(db.string() + "-wal");
        std::filesystem::remove(db.string() + "-shm");
    }
};

void BM_CurrentTime(benchmark::State& state)
{
    Running running;
    for (auto _ : state) {
        auto result = running.client->Post("/v1/index/getCurrentTime", running.headers, "", "application/json");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CurrentTime)->Unit(benchmark::kMicrosecond);

// A signed upload of a ~2 KB player record: signature, token lookup, SQLite upsert.
void BM_ProgressAdd(benchmark::State& state)
{
    Running running;
    auto login = running.client->Post("/v1/token/visitor", running.headers, "", "application/json");
    const auto data = nlohmann::json::parse(login->body)["data"];
    httplib::Headers headers = running.headers;
    headers.emplace("accesstoken", data["accesstoken"].get<std::string>());
    const std::string player = nlohmann::json{{"gold", 100}, {"level", 3}, {"pad", std::string(2000, 'x')}}.dump();
    const std::string body = nlohmann::json{{"userid", data["userid"]}, {"module_id", 1}, {"scene", player}}.dump();
    for (auto _ : state) {
        auto result = running.client->Post("/v1/UserGameProgress/add", headers, body, "application/json");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ProgressAdd)->Unit(benchmark::kMicrosecond);

// A login burst: `clients` devices connect at the same moment, each on a new connection, and sign
// in as guests (a new account each: token, SQLite insert). One iteration is one burst; the
// counters are the per-sign-in latencies over all bursts, from the burst's start to the answer.
void BM_LoginBurst(benchmark::State& state)
{
    Running running;
    const int clients = static_cast<int>(state.range(0));
    const int port = running.port;
    std::vector<double> latencies;
    int failures = 0;
    int burst = 0;
    for (auto _ : state) {
        std::vector<double> times(static_cast<std::size_t>(clients), -1.0);
        std::latch ready(clients + 1);
        std::vector<std::thread> threads;
        std::chrono::steady_clock::time_point start;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(false);
                client.set_connection_timeout(10);
                httplib::Headers headers = running.headers;
                headers.erase("uuid");
                headers.emplace("uuid", "burst-" + std::to_string(burst) + "-" + std::to_string(i));
                ready.arrive_and_wait();
                auto result = client.Post("/v1/token/visitor", headers, "", "application/json");
                const auto end = std::chrono::steady_clock::now();
                if (result && result->status == 200 && result->body.find("\"error\":0") != std::string::npos) {
                    times[static_cast<std::size_t>(i)] = std::chrono::duration<double, std::milli>(end - start).count();
                }
            });
        }
        start = std::chrono::steady_clock::now();
        ready.arrive_and_wait();
        for (std::thread& thread : threads) thread.join();
        for (const double t : times) {
            if (t < 0.0) {
                ++failures;
            } else {
                latencies.push_back(t);
            }
        }
        ++burst;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&latencies](double q) {
        if (latencies.empty()) return 0.0;
        const auto index = static_cast<std::size_t>(std::ceil(q * static_cast<double>(latencies.size()))) - 1;
        return latencies[std::min(index, latencies.size() - 1)];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = latencies.empty() ? 0.0 : latencies.back();
    state.counters["sign_ins"] = static_cast<double>(latencies.size());
    state.counters["failed"] = failures;
}
BENCHMARK(BM_LoginBurst)->Arg(50)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
