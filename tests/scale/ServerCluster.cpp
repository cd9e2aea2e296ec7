/*
 * Runs a small server deployment on the loopback interface for the scale tests: a PostgreSQL
 * database driven through a script, several server processes and haproxy in front of them. Start
 * brings them up in dependency order: database, schema migration, instances, then the proxy whose
 * configuration lists the instances' ports. Each step blocks until its script has exited or its
 * process answers the health page. Data, logs and generated configuration live in one temporary
 * directory, which the destructor removes after stopping the processes. Kill, Restart and
 * RestartDatabase disturb the running cluster while the proxy keeps its configuration.
 */
#include "tests/scale/ServerCluster.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace scaletest {
namespace {

constexpr const char* kHealthPath = "/v1/index/otherGameContent/itemid/192";

std::string FirstLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::string WholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Binding with port 0 lets the kernel pick an unused port, and getsockname reads back which one.
// The socket is closed before returning so that the program started next can bind that port.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Starts a program with extra environment values and its output in files; no shell between.
pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment, const std::filesystem::path& log)
{
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The extra values come first, so where a name also exists in the inherited environment, a
    // lookup that takes the first match finds the extra one. The vector must be complete before
    // envp takes pointers into it, because growing it can move the strings.
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Append mode keeps the two separately opened descriptors from overwriting each other, and
    // lets a restarted instance continue its earlier log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A program ended by a signal has no exit code and counts as -1, so callers that compare with
    // 0 see a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Stop(pid_t& pid, int signal)
{
    // kill treats 0 and negative ids as process groups or every process, so an unset pid must not
    // reach it. Resetting the pid after the wait makes a second Stop do nothing.
    if (pid <= 0) return;
    ::kill(pid, signal);
    WaitFor(pid);
    pid = -1;
}

// True once GET of the health page answers 200, within about ten seconds.
bool AnswersHealthCheck(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const httplib::Result result = client.Get(kHealthPath);
        if (result && result->status == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string ServerBinary() { return std::string(SHELFTOWN_BIN_DIR) + "/shelftown-server"; }

}  // namespace

ServerCluster::ServerCluster()
{
    // The process id keeps test programs running at the same time apart; leftovers of an earlier
    // process with the same id are cleared first.
    dir_ = std::filesystem::temp_directory_path() / ("shelftown-scale-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

ServerCluster::~ServerCluster()
{
    // Clients of a service stop before the service: proxy, instances, database. The directory goes
    // last because it holds the database's files and the log the stop script writes.
    Stop(proxyPid_, SIGTERM);
    for (Instance& instance : instances_) Stop(instance.pid, SIGTERM);
    Script({"stop", (dir_ / "pg").string()});
    std::filesystem::remove_all(dir_);
}

std::string ServerCluster::Missing()
{
    if (::access("/usr/sbin/haproxy", X_OK) != 0) return "haproxy is not installed (Debian: haproxy; ./test.sh installs it)";
    return {};
}

bool ServerCluster::Script(const std::vector<std::string>& args) const
{
    std::vector<std::string> command = {std::string(SHELFTOWN_SOURCE_DIR) + "/scripts/pg.sh"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = Spawn(command, {}, dir_ / "pg.log");
    return pid > 0 && WaitFor(pid) == 0;
}

bool ServerCluster::Start(int instances, int workersPerInstance, std::string& error)
{
    workers_ = workersPerInstance;
    if (!Script({"start", (dir_ / "pg").string()})) {
        error = "scripts/pg.sh start failed: " + FirstLine(dir_ / "pg.log");
        return false;
    }
    url_ = FirstLine(dir_ / "pg" / "url");
    password_ = FirstLine(dir_ / "pg" / "password");
    // The script can succeed without leaving a url. The test fixture looks for the "no PostgreSQL"
    // prefix to skip instead of fail.
    if (url_.empty()) {
        error = "no PostgreSQL: " + FirstLine(dir_ / "pg.log");
        return false;
    }
    // The schema once, before the instances start, as a rolling update would.
    const pid_t migrate = Spawn({ServerBinary(), "--migrate", "--db", url_}, {"PGPASSWORD=" + password_}, dir_ / "migrate.log");
    if (migrate <= 0 || WaitFor(migrate) != 0) {
        error = "--migrate failed";
        return false;
    }
    instances_.resize(static_cast<size_t>(instances));
    for (Instance& instance : instances_) {
        instance.port = FreePort();
        if (!StartInstance(instance, error)) return false;
    }
    return StartProxy(error);
}

bool ServerCluster::StartInstance(Instance& instance, std::string& error)
{
    // The password reaches the instance in its environment, never on its command line.
    instance.pid = Spawn({ServerBinary(), "--port", std::to_string(instance.port), "--db", url_, "--settings",
                          std::string(SHELFTOWN_SOURCE_DIR) + "/config/dev.settings.json", "--workers", std::to_string(workers_),
                          "--trusted-proxies", "127.0.0.1"},
                         {"PGPASSWORD=" + password_}, dir_ / ("instance-" + std::to_string(instance.port) + ".log"));
    // On failure the pid stays set, so the destructor still stops a process that started but never
    // answered.
    if (instance.pid <= 0 || !AnswersHealthCheck(instance.port)) {
        error = "instance on port " + std::to_string(instance.port) + " did not start";
        return false;
    }
    return true;
}

bool ServerCluster::StartProxy(std::string& error)
{
    proxyPort_ = FreePort();
    std::ofstream config(dir_ / "haproxy.cfg");
    // With checks every 300 ms and fall 2, a killed instance leaves the rotation after two failed
    // checks, roughly 600 ms; rise 1 brings it back at the first good one. Until then, redispatch
    // lets a failed connection be retried on another server.
    config << "global\n"
              "  maxconn 4000\n"
              "defaults\n"
              "  mode http\n"
              "  timeout connect 1s\n"
              "  timeout client 30s\n"
              "  timeout server 15s\n"
              "  timeout queue 10s\n"
              "  retries 3\n"
              "  option redispatch\n"
              "  option forwardfor\n"
              "frontend game\n"
              "  bind 127.0.0.1:"
           << proxyPort_
           << "\n"
              "  default_backend servers\n"
              "backend servers\n"
              "  balance roundrobin\n"
              "  option httpchk GET "
           << kHealthPath
           << "\n"
              "  http-check expect status 200\n"
              "  default-server check inter 300ms fall 2 rise 1 maxconn 64\n";
    for (size_t i = 0; i < instances_.size(); ++i) {
        config << "  server s" << i << " 127.0.0.1:" << instances_[i].port << "\n";
    }
    // Closing flushes the file, so haproxy reads a complete configuration.
    config.close();
    // -db keeps haproxy in the foreground, so the spawned pid remains the one to stop.
    proxyPid_ = Spawn({"/usr/sbin/haproxy", "-db", "-f", (dir_ / "haproxy.cfg").string()}, {}, dir_ / "haproxy.log");
    if (proxyPid_ <= 0 || !AnswersHealthCheck(proxyPort_)) {
        error = "haproxy did not start: " + WholeFile(dir_ / "haproxy.log");
        return false;
    }
    return true;
}

void ServerCluster::Kill(int index) { Stop(instances_[static_cast<size_t>(index)].pid, SIGKILL); }

// Call it after Kill: the instance starts on its old port, which the proxy's configuration still
// names, and its stored pid is overwritten.
bool ServerCluster::Restart(int index, std::string& error)
{
    return StartInstance(instances_[static_cast<size_t>(index)], error);
}

bool ServerCluster::RestartDatabase(int seconds) { return Script({"restart", (dir_ / "pg").string(), std::to_string(seconds)}); }

}  // namespace scaletest
