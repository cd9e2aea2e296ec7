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
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

// One key pair serves both ends: the servers are configured with it, and the clients send the key
// while the secret only goes into deriving the token.
constexpr const char* kKey = "mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3";
constexpr const char* kSecret = "KB7vKPU9saGFc92ti4sivlb2S4hmpDwNXAyToW04Gqu";

// One server with its own store and a connected client, set up by the constructor and torn down by
// the destructor. Member order matters: members are destroyed in reverse, so gameServer goes
// before the store it was built on.
struct Running {
    // The process id keeps two bench processes off each other's database. A later Running in the
    // same process reuses the path, which the destructor has cleared by then.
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
        // Port 0 lets the system choose a free port, so the client has to use the number that
        // comes back.
        port = gameServer->Bind("127.0.0.1", 0);
        // Listen blocks while the server runs, so it gets a thread of its own. The wait that
        // follows keeps the first request from being sent before the server is running.
        thread = std::thread([this] { gameServer->Listen(); });
        while (!gameServer->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_keep_alive(true);
        // Without this, Nagle's algorithm could hold back small writes and add its delay to the
        // measured round trip.
        client->set_tcp_nodelay(true);
        // The token is derived once for the fixed timestamp "1", so the same headers serve every
        // request and the timed loops do no signing on the client side.
        headers = {
            {"appkey", kKey}, {"timestamp", "1"}, {"apptoken", engine::AppToken(kKey, kSecret, "1")}, {"uuid", "bench-device"}};
    }
    ~Running()
    {
        // The client drops its connection first, then Stop lets Listen return so that the join can
        // finish. The join must come before the members go, since destroying a joinable
        // std::thread terminates the program.
        client.reset();
        gameServer->Stop();
        thread.join();
        std::filesystem::remove(db);
        // SQLite keeps its write-ahead log and shared-memory index beside the database under these
        // suffixes. Removing a file that does not exist is not an error here.
        std::filesystem::remove(db.string() + "-wal");
        std::filesystem::remove(db.string() + "-shm");
    }
};

void BM_CurrentTime(benchmark::State& state)
{
    // Built outside the loop, so server start and stop are not timed. The library may call this
    // function several times while it settles the iteration count, and each call gets a fresh
    // server.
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
    // Signing in once before the loop leaves only the upload to be timed. The answer supplies both
    // the access token for the headers and the userid for the body.
    auto login = running.client->Post("/v1/token/visitor", running.headers, "", "application/json");
    const auto data = nlohmann::json::parse(login->body)["data"];
    httplib::Headers headers = running.headers;
    headers.emplace("accesstoken", data["accesstoken"].get<std::string>());
    // Dumped to text first, so the record travels as an escaped string inside the outer JSON
    // rather than as a nested object. The pad makes up nearly all of its size.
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
        // One slot per client, so the threads write their results without a lock. A slot still at
        // -1 after the joins is a failed sign-in, as a real duration cannot be negative.
        std::vector<double> times(static_cast<std::size_t>(clients), -1.0);
        // The extra count is for this thread: with 50 clients the latch opens at the 51st arrival,
        // once every client is built and the start time is set.
        std::latch ready(clients + 1);
        std::vector<std::thread> threads;
        std::chrono::steady_clock::time_point start;
        for (int i = 0; i < clients; ++i) {
            // The index is copied because the loop goes on changing it. Everything else is shared
            // by reference and stays alive until the joins below.
            threads.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(false);
                client.set_connection_timeout(10);
                httplib::Headers headers = running.headers;
                // httplib's headers are a multimap, so emplace alone would add a second uuid
                // beside the one copied from running.
                headers.erase("uuid");
                headers.emplace("uuid", "burst-" + std::to_string(burst) + "-" + std::to_string(i));
                ready.arrive_and_wait();
                auto result = client.Post("/v1/token/visitor", headers, "", "application/json");
                // Taken before the answer is checked, so searching the body does not count as
                // latency.
                const auto end = std::chrono::steady_clock::now();
                if (result && result->status == 200 && result->body.find("\"error\":0") != std::string::npos) {
                    times[static_cast<std::size_t>(i)] = std::chrono::duration<double, std::milli>(end - start).count();
                }
            });
        }
        // Written before this thread arrives at the latch, so the clients, which read it after the
        // latch opens, are sure to see it. Each latency therefore includes connecting and any wait
        // behind the other clients.
        start = std::chrono::steady_clock::now();
        ready.arrive_and_wait();
        // The joins must come before times is read and before burst is incremented, because the
        // client threads use both by reference.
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
        // Nearest-rank percentile on the sorted samples: with 2000 of them, 0.50 gives ceil(1000)
        // - 1 = index 999. The empty case is handled above, since the subtraction would wrap
        // around at zero.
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
// 40 bursts of 50 clients make 2000 sign-ins. Real time is used because this thread mostly waits
// in the joins, so its own CPU time would say little about a burst.
BENCHMARK(BM_LoginBurst)->Arg(50)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

// A throwaway PostgreSQL cluster (scripts/pg.sh) for the store comparison.
struct PostgresCluster {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("shelftown-server-bench-pg-" + std::to_string(getpid()));
    std::string url;
    std::string password;

    PostgresCluster()
    {
        const std::string script = std::string(SHELFTOWN_SOURCE_DIR) + "/scripts/pg.sh";
        // When the script fails, url stays empty, which is how BM_ScaleOut learns that there is no
        // cluster. Only standard output is silenced, so error messages still reach the terminal.
        if (std::system((script + " start " + dir.string() + " >/dev/null").c_str()) != 0) return;
        std::ifstream(dir / "url") >> url;
        std::ifstream(dir / "password") >> password;
    }
    ~PostgresCluster()
    {
        const std::string script = std::string(SHELFTOWN_SOURCE_DIR) + "/scripts/pg.sh";
        std::system((script + " stop " + dir.string()).c_str());
    }
};

// `instances` servers in this process, each with its own store (and its own connection pool)
// on the same database, as separate server processes would be.
struct Instances {
    // Held through pointers so that stores and servers keep their addresses while the vectors
    // grow: each server is built on its store, and each thread holds a plain pointer to its
    // server.
    std::vector<std::unique_ptr<server::ServerStore>> stores;
    std::vector<std::unique_ptr<server::GameServer>> servers;
    std::vector<std::thread> threads;
    std::vector<int> ports;

    Instances(const std::string& db, const server::StoreSettings& settings, int instances, int workers)
    {
        for (int i = 0; i < instances; ++i) {
            std::string error;
            stores.push_back(std::make_unique<server::ServerStore>());
            // The constructor still completes normally, so the destructor will stop the servers
            // already started. The caller notices the failure because ports is shorter than the
            // count it asked for.
            if (!stores.back()->Open(db, settings, error)) return;
            server::GameServerConfig config;
            config.appKey = kKey;
            config.appSecret = kSecret;
            config.limits.workerThreads = workers;
            servers.push_back(std::make_unique<server::GameServer>(config, *stores.back()));
            ports.push_back(servers.back()->Bind("127.0.0.1", 0));
            server::GameServer* running = servers.back().get();
            threads.emplace_back([running] { running->Listen(); });
            while (!running->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~Instances()
    {
        // A thread ends only when its Listen returns, so the servers are stopped before the joins.
        for (auto& running : servers) running->Stop();
        for (std::thread& thread : threads) thread.join();
    }
};

// Result of one Load call. The percentiles are in milliseconds, and failed counts sign-ins without
// an answer as well as failed uploads and downloads.
struct LoadFigures {
    double perSecond = 0.0;
    double p50 = 0.0;
    double p99 = 0.0;
    int failed = 0;
};

// `clients` devices, each on a keep-alive connection to one instance in turn, each signing in
// as its own guest and then uploading (on its current revision) and downloading its ~2 KB
// record for `seconds`. Latency of every upload and download.
LoadFigures Load(const std::vector<int>& ports, int clients, int seconds)
{
    // Sized before the threads start and never resized, so each thread can append to its own inner
    // vector without a lock.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
    std::atomic<int> failed = 0;
    // Set before the threads exist, so sign-ins use up part of the window. It is checked only
    // between pairs: an upload begun in time still gets its download, and both count.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            // Clients are dealt out by remainder: with 48 clients on three ports, client 4 goes to
            // port index 1 and each instance gets 16.
            httplib::Client client("127.0.0.1", ports[static_cast<size_t>(c) % ports.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30);
            // Process, client and first port together keep the devices of one load apart, and a
            // load with another first port signs in as other guests on the same database.
            httplib::Headers headers = {
                {"appkey", kKey},
                {"timestamp", "1"},
                {"apptoken", engine::AppToken(kKey, kSecret, "1")},
                {"uuid", "load-" + std::to_string(getpid()) + "-" + std::to_string(c) + "-" + std::to_string(ports.front())}};
            auto login = client.Post("/v1/token/visitor", headers, "", "application/json");
            if (!login) {
                ++failed;
                return;
            }
            const auto data = nlohmann::json::parse(login->body)["data"];
            headers.emplace("accesstoken", data["accesstoken"].get<std::string>());
            const std::string player = nlohmann::json{{"gold", 100}, {"level", 3}, {"pad", std::string(2000, 'x')}}.dump();
            const std::string index = nlohmann::json{{"userid", data["userid"]}}.dump();
            // Starts at 0 and then follows the revision returned by the last successful upload. A
            // failed upload leaves it unchanged, so the next one is sent on the same base.
            int64_t revision = 0;
            std::vector<double>& mine = latencies[static_cast<size_t>(c)];
            while (std::chrono::steady_clock::now() < end) {
                const std::string body = nlohmann::json{
                    {"userid", data["userid"]},
                    {"module_id", 1},
                    {"scene", player},
                    {"base_revision", revision},
                    {"device_id", "bench"}}.dump();
                for (const bool isUpload : {true, false}) {
                    const auto start = std::chrono::steady_clock::now();
                    auto result = client.Post(isUpload ? "/v1/UserGameProgress/add" : "/v1/UserGameProgress/index", headers,
                                              isUpload ? body : index, "application/json");
                    // Recorded before the answer is examined, so failed requests also count
                    // towards the rate and the percentiles.
                    mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                    if (!result || result->body.find("\"error\":0") == std::string::npos) {
                        ++failed;
                    } else if (isUpload) {
                        revision = nlohmann::json::parse(result->body)["data"]["revision"];
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<double> all;
    for (const auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    const auto at = [&all](double q) {
        if (all.empty()) return 0.0;
        const auto index = static_cast<std::size_t>(std::ceil(q * static_cast<double>(all.size()))) - 1;
        return all[std::min(index, all.size() - 1)];
    };
    // Divides by the planned duration, not the elapsed one: 10000 requests in a 5 s load give 2000
    // per second.
    return {static_cast<double>(all.size()) / seconds, at(0.50), at(0.99), failed.load()};
}

// One PostgreSQL database behind one instance, then behind three; the SQLite store beside them.
// Every instance has 8 workers; 48 devices load the instances for 5 s each.
void BM_ScaleOut(benchmark::State& state)
{
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    constexpr int kClients = 48;
    constexpr int kSeconds = 5;
    constexpr int kWorkers = 8;
    // Declared outside the loop so that it outlives every Instances built below; the servers are
    // gone before the cluster is stopped.
    PostgresCluster cluster;
    if (cluster.url.empty()) {
        state.SkipWithError("no PostgreSQL (scripts/pg.sh start failed)");
        return;
    }
    server::StoreSettings settings;
    settings.password = cluster.password;
    // Each store gets this setting, so three instances ask for 24 connections between them, one
    // for each worker.
    settings.connections = kWorkers;
    for (auto _ : state) {
        const std::filesystem::path sqlite =
            std::filesystem::temp_directory_path() / ("shelftown-server-bench-load-" + std::to_string(getpid()) + ".db");
        LoadFigures embedded;
        // The instances live only for this call, so each configuration is measured without the
        // servers of the previous one still running.
        const auto run = [&](const std::string& db, int count, LoadFigures& figures) {
            Instances instances(db, settings, count, kWorkers);
            if (static_cast<int>(instances.ports.size()) != count) return false;
            figures = Load(instances.ports, kClients, kSeconds);
            return true;
        };
        LoadFigures single;
        LoadFigures triple;
        // The first configuration whose stores do not all open ends the chain, and the remaining
        // loads are not run.
        const bool isRun = run(sqlite.string(), 1, embedded) && run(cluster.url, 1, single) && run(cluster.url, 3, triple);
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(sqlite.string() + suffix);
        if (!isRun) {
            state.SkipWithError("a store did not open");
            return;
        }
        state.counters["sqlite_1_rps"] = embedded.perSecond;
        state.counters["sqlite_1_p50_ms"] = embedded.p50;
        state.counters["sqlite_1_p99_ms"] = embedded.p99;
        state.counters["pg_1_rps"] = single.perSecond;
        state.counters["pg_1_p50_ms"] = single.p50;
        state.counters["pg_1_p99_ms"] = single.p99;
        state.counters["pg_3_rps"] = triple.perSecond;
        state.counters["pg_3_p50_ms"] = triple.p50;
        state.counters["pg_3_p99_ms"] = triple.p99;
        // Throughput gain from the added instances: 2000 per second on one and 5000 on three give
        // 2.5. Zero stands for a single run that completed nothing.
        state.counters["pg_3_over_1"] = single.perSecond > 0.0 ? triple.perSecond / single.perSecond : 0.0;
        state.counters["failed"] = embedded.failed + single.failed + triple.failed;
    }
}
// One iteration already holds three loads of 5 s each, so it is not repeated.
BENCHMARK(BM_ScaleOut)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
