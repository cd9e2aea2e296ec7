#pragma once
// Command line and settings file of shelftown-server.
#include <string>
#include <vector>

namespace server {

struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    int port = 18080;
    // A SQLite file or a "postgresql://" URL (without a password).
    std::string dbPath = "shelftown-server.db";
    // The PostgreSQL password: only from the settings file ("db_password") or PGPASSWORD.
    std::string dbPassword;
    // Bring the database's schema up to date, then exit without serving.
    bool isMigrateOnly = false;
    std::string appKey;
    std::string appSecret;
    std::string appVersion = "1.0.0";
    int versionStatue = 0;
    // HTTP layer: worker threads and open connections allowed per client address.
    int workerThreads = 16;
    int maxConnectionsPerAddress = 256;
    // Take the google_id of a sign-in as it is sent (dev server) instead of verifying its ID token.
    bool trustGoogleId = false;
    // The shared secret of locally signed ID tokens; empty: no verifier.
    std::string idTokenSecret;
    // The one page origin ("http://127.0.0.1:8080") whose scripts may call the API; empty: none.
    std::string webOrigin;
    // Proxies in front of the server whose X-Forwarded-For names the client (normalised addresses).
    std::vector<std::string> trustedProxies;
    bool isHelp = false;
};

// Reads `args` (without the program name). A settings file given with --settings fills the
// key pair, the version, the port (from "server_url"), the web origin and the trusted proxies;
// flags override it wherever they appear. False with a one-line `error` on bad input.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error);

const char* ServerUsage();

}  // namespace server
