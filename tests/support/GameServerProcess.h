/*
 * Spawns the server as a child process with its stdout piped back, and learns the port from the
 * first line it prints. The constructor does all of this and blocks until that line or end of file
 * arrives. On failure port_ stays 0, so check IsUp() before using Port() or BaseUrl(). The
 * destructor kills and reaps the child.
 */
#pragma once
// The real shelftown-server on an ephemeral loopback port, started without a shell and killed
// when the test ends.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

class GameServerProcess {
public:
    static constexpr const char* kSettings = SHELFTOWN_SOURCE_DIR "/config/dev.settings.json";
    static constexpr const char* kAppKey = "mTohmBgogsbOrLi5PRhqutxRiDnL40gR7";
    static constexpr const char* kAppSecret = "KB7vKPU9saGFc92ti4sivlb2S4hmpDwNXAyToW04Gqu";

    // `extra`: more command-line options of the server (its app version, for one).
    explicit GameServerProcess(const std::string& db = ":memory:", const std::vector<std::string>& extra = {})
    {
        const std::string path = std::string(SHELFTOWN_BIN_DIR) + "/shelftown-server";
        std::vector<std::string> args = {path, "--port", "0", "--db", db, "--settings", kSettings};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change from here until the spawn
        // returns.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent's write end must go, or fgets would never see end of file when the child
        // exits without printing.
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
        char line[256] = {};
        if (pid_ > 0 && out_ && fgets(line, sizeof(line), out_)) {
            const std::string text(line);
            const std::string prefix = "listening on 127.0.0.1:";
            if (text.rfind(prefix, 0) == 0) port_ = std::stoi(text.substr(prefix.size()));
        }
    }
    ~GameServerProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        // Kept open until the child is dead, because writing to a pipe with no reader raises
        // SIGPIPE.
        if (out_) fclose(out_);
    }
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    bool IsUp() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    int port_ = 0;
};
