#pragma once
// The real shelftown binary, headless, driven line by line through `--script -`: commands go to
// its standard input as the road needs them, state dumps come back as files it is asked to write.
// Its log (stdout and stderr) goes to a file for the failure messages. Started without a shell.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class GameRun {
public:
    // `workDir` holds the dumps and the log; `arguments` follow the binary's path.
    GameRun(const std::filesystem::path& workDir, std::vector<std::string> arguments) : dir_(workDir)
    {
        std::filesystem::create_directories(dir_);
        log_ = dir_ / ("game" + std::to_string(++runIndex_) + ".log");
        // SHELFTOWN_GAME_BIN names another build's bin directory (benchmarks compare builds).
        const char* otherBin = std::getenv("SHELFTOWN_GAME_BIN");
        const std::string path = std::string(otherBin && *otherBin ? otherBin : SHELFTOWN_BIN_DIR) + "/shelftown";
        arguments.insert(arguments.begin(), path);
        arguments.insert(arguments.end(), {"--script", "-"});
        std::vector<char*> argv;
        for (std::string& arg : arguments) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int fds[2] = {-1, -1};
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        input_ = fds[1];
        if (pid_ <= 0) Close();
    }
    ~GameRun()
    {
        Close();
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool IsRunning() { return pid_ > 0 && !HasExited(); }
    pid_t Pid() const { return pid_; }

    // One script command (a JSON object), as the game reads it.
    bool Send(const nlohmann::json& command)
    {
        if (input_ < 0) return false;
        const std::string line = command.dump() + "\n";
        std::size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = write(input_, line.data() + written, line.size() - written);
            if (n <= 0) return false;
            written += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Asks for a state dump and waits until it is there; nullopt when the game stopped first or
    // the wait ran out (commands before it may take their game time).
    std::optional<nlohmann::json> Dump(double timeoutSeconds = 120.0)
    {
        const std::filesystem::path file = dir_ / ("dump" + std::to_string(++dumpIndex_) + ".json");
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

    // Ends the script (the game quits with `code` once it gets there) and waits for the exit.
    // The exit code, or -1 when it did not end by itself in time.
    int Quit(int code = 0, double timeoutSeconds = 60.0)
    {
        Send({{"quit", code}});
        Close();
        return WaitForExit(timeoutSeconds);
    }

    int WaitForExit(double timeoutSeconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (!HasExited()) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exitCode_;
    }

    // Ends the game at once with SIGKILL, as a power cut or the system's memory killer would.
    void Kill()
    {
        Close();
        if (pid_ > 0 && !HasExited()) {
            kill(pid_, SIGKILL);
            WaitForExit(30.0);
        }
    }

    // Peak resident memory of the game process in KiB, known once it has exited.
    long PeakRssKiB() const { return peakRssKiB_; }

    std::string Log() const
    {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The last lines of the log, for a failure message.
    std::string LogTail(std::size_t lines = 40) const
    {
        const std::string text = Log();
        std::size_t at = text.size();
        for (std::size_t n = 0; n <= lines && at > 0; ++n) {
            // A log shorter than that is shown whole (searching on from npos would start over).
            const std::size_t found = text.rfind('\n', at - 1);
            if (found == std::string::npos) return text;
            at = found;
        }
        return text.substr(at + 1);
    }

private:
    bool HasExited()
    {
        if (exited_ || pid_ <= 0) return true;
        int status = 0;
        rusage usage{};
        if (wait4(pid_, &status, WNOHANG, &usage) != pid_) return false;
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        peakRssKiB_ = usage.ru_maxrss;
        return true;
    }
    void Close()
    {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }

    inline static int runIndex_ = 0;
    inline static int dumpIndex_ = 0;
    std::filesystem::path dir_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int input_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    long peakRssKiB_ = 0;
};
