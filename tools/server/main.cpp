// shelftown-server: the development game server. Serves until SIGINT or SIGTERM.
#include "engine/core/Log.h"
#include "tools/server/GameServer.h"
#include "tools/server/IdTokenVerifier.h"
#include "tools/server/ServerOptions.h"
#include "tools/server/ServerStore.h"

#include <malloc.h>
#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <ctime>

#include <atomic>
#include <thread>

int main(int argc, char** argv)
{
    // glibc gives threads that allocate at once malloc arenas of their own and reserves 64 MB of
    // address space for each: with 16 workers, a limit on the address space (ulimit -v) is spent
    // on reservations while little memory is in use. Two arenas keep such a limit meaningful.
    mallopt(M_ARENA_MAX, 2);
    server::ServerOptions options;
    std::string error;
    if (!server::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "shelftown-server: %s\n%s", error.c_str(), server::ServerUsage());
        return 2;
    }
    if (options.isHelp) {
        std::fputs(server::ServerUsage(), stdout);
        return 0;
    }

    // Block the stop signals in every thread; the main thread takes them with sigtimedwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // One database connection per worker thread; the password never reaches a log line.
    server::StoreSettings storeSettings;
    storeSettings.password = options.dbPassword;
    storeSettings.connections = options.workerThreads;
    server::ServerStore store;
    if (!store.Open(options.dbPath, storeSettings, error)) {
        const bool isUrl = server::ServerStore::IsPostgresUrl(options.dbPath);
        engine::Log::Error("shelftown-server: cannot open database {}: {}", isUrl ? "(PostgreSQL)" : options.dbPath, error);
        return 1;
    }
    if (options.isMigrateOnly) {
        std::printf("schema at version %d\n", store.SchemaVersion());
        return 0;
    }

    server::GameServerConfig config;
    config.appKey = options.appKey;
    config.appSecret = options.appSecret;
    config.appVersion = options.appVersion;
    config.versionStatue = options.versionStatue;
    config.webOrigin = options.webOrigin;
    config.limits.workerThreads = options.workerThreads;
    config.limits.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
    config.limits.trustedProxies = options.trustedProxies;
    config.trustGoogleId = options.trustGoogleId;
    if (!options.idTokenSecret.empty()) {
        config.idTokenVerifier = std::make_shared<server::LocalTokenVerifier>(options.idTokenSecret);
    }
    if (!options.trustedProxies.empty()) {
        engine::Log::Info("shelftown-server: {} trusted prox{} name clients in X-Forwarded-For", options.trustedProxies.size(),
                          options.trustedProxies.size() == 1 ? "y" : "ies");
    }
    if (config.trustGoogleId) {
        engine::Log::Info("shelftown-server: Google sign-ins are trusted by google_id (development mode)");
    } else if (!config.idTokenVerifier) {
        engine::Log::Info("shelftown-server: no ID token verifier set; every Google sign-in is refused");
    }
    server::GameServer gameServer(config, store);

    const int port = gameServer.Bind(options.bindAddress, options.port);
    if (port <= 0) {
        engine::Log::Error("shelftown-server: cannot bind {}:{}", options.bindAddress, options.port);
        return 1;
    }
    std::printf("listening on %s:%d\n", options.bindAddress.c_str(), port);
    std::fflush(stdout);

    std::atomic<bool> hasEnded = false;
    std::thread listener([&] {
        if (!gameServer.Listen()) engine::Log::Error("shelftown-server: stopped serving unexpectedly");
        hasEnded = true;
    });

    const timespec tick{0, 200 * 1000 * 1000};
    int signal = 0;
    while (!hasEnded) {
        signal = sigtimedwait(&stopSignals, nullptr, &tick);
        if (signal == SIGINT || signal == SIGTERM) break;
    }
    gameServer.Stop();
    listener.join();
    engine::Log::Info("shelftown-server: stopped{}", signal > 0 ? " on signal" : "");
    return hasEnded && signal <= 0 ? 1 : 0;
}
