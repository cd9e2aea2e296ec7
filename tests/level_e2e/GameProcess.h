#pragma once
// The built shelftown, headless, reading its script from a pipe on standard input: the test
// writes one command a line as the run needs it and asks for state dumps, which the game writes
// as files into the work directory. stdout and stderr go to a log file for failure messages.
// Started with posix_spawn (no shell); killed if still running when the object goes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace level_e2e {

class GameProcess {
public:
    GameProcess(std::filesystem::path workDir, std::vector<std::string> arguments) : dir_(std::move(workDir))
    {
        std::filesystem::create_directories(dir_);
        log_ = dir_ / ("game" + std::to_string(++runCount_) + ".log");
        const std::string binary = std::string(SHELFTOWN_BIN_DIR) + "/shelftown";
        arguments.insert(arguments.begin(), binary);
        arguments.insert(arguments.end(), {"--script", "-"});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        int fds[2] = {-1, -1};
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        stdin_ = fds[1];
        if (pid_ <= 0) CloseInput();
    }
    ~GameProcess()
    {
        CloseInput();
        if (pid_ > 0 && !HasExited()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool IsStarted() const { return pid_ > 0; }

    bool Send(const nlohmann::json& command)
    {
        if (stdin_ < 0) return false;
        const std::string line = command.dump() + "\n";
        std::size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = write(stdin_, line.data() + written, line.size() - written);
            if (n <= 0) return false;
            written += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Asks for a dump after the commands sent so far; nullopt when the game ended first or
    // the wall-clock wait ran out.
    std::optional<nlohmann::json> Dump(double timeoutSeconds = 300.0)
    {
        const std::filesystem::path file = dir_ / ("dump" + std::to_string(++dumpCount_) + ".json");
        std::filesystem::remove(file);
        if (!Send({{"dump", file.string()}})) return std::nullopt;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (!std::filesystem::exists(file)) {
            if (HasExited() || std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::ifstream in(file);
        nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
        if (dump.is_discarded()) return std::nullopt;
        return dump;
    }

    // Sends "quit" and waits for the exit: its code, or -1 when it did not end in time.
    int Quit(int code = 0, double timeoutSeconds = 60.0)
    {
        Send({{"quit", code}});
        CloseInput();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (!HasExited()) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exitCode_;
    }

    std::string LogTail(std::size_t lines = 40) const
    {
        std::ifstream in(log_);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        std::size_t at = text.size();
        for (std::size_t n = 0; n <= lines && at > 0; ++n) at = text.rfind('\n', at - 1);
        return at == std::string::npos ? text : text.substr(at + 1);
    }

private:
    bool HasExited()
    {
        if (exited_ || pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    void CloseInput()
    {
        if (stdin_ >= 0) close(stdin_);
        stdin_ = -1;
    }

    inline static int runCount_ = 0;
    inline static int dumpCount_ = 0;
    std::filesystem::path dir_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
};

}  // namespace level_e2e
