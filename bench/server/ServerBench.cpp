// Round trips against an in-process shelftown-server over a keep-alive loopback connection.
#include "engine/core/Log.h"
#include "engine/net/Md5.h"
#include "tools/server/GameServer.h"
#include "tools/server/ServerStore.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <thread>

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

    Running()
    {
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        std::string error;
        store.Open(db.string(), error);
        server::GameServerConfig config;
        config.appKey = kKey;
        config.appSecret = kSecret;
        gameServer = std::make_unique<server::GameServer>(config, store);
        const int port = gameServer->Bind("127.0.0.1", 0);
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

}  // namespace

BENCHMARK_MAIN();
