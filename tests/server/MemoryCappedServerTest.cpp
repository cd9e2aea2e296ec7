// The built server under an address-space limit of 512 MB, holding the largest progress index
// one account can have (8 modules of about 1 MB each), read by twelve clients that take their
// answers slowly: it stays up, keeps serving everyone else, and every reader gets an answer.
#include "tests/server/RawHttp.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using raw_http::RawClient;

constexpr rlim_t kAddressSpaceBytes = 512ull * 1024 * 1024;
constexpr int kModules = 8;
constexpr int kSlowReaders = 12;

// The server binary started with its address space capped, set in the child before exec.
class CappedServer {
public:
    explicit CappedServer(const std::string& db)
    {
        const std::string path = SHELFTOWN_CAPPED_SERVER;
        std::vector<std::string> args = {
            path, "--port", "0", "--db", db, "--app-key", raw_http::kAppKey, "--app-secret", raw_http::kAppSecret};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec. The server goes when the test does.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const rlimit limit{kAddressSpaceBytes, kAddressSpaceBytes};
            setrlimit(RLIMIT_AS, &limit);
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
        char line[256] = {};
        if (pid_ > 0 && out_ && fgets(line, sizeof(line), out_)) {
            const std::string text(line);
            const std::string prefix = "listening on 127.0.0.1:";
            if (text.rfind(prefix, 0) == 0) port_ = std::stoi(text.substr(prefix.size()));
        }
    }
    ~CappedServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) fclose(out_);
    }
    CappedServer(const CappedServer&) = delete;
    CappedServer& operator=(const CappedServer&) = delete;

    int Port() const { return port_; }
    bool IsAlive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    // A line of /proc/<pid>/status, such as "VmPeak".
    std::string Status(const std::string& key) const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(key + ":", 0) == 0) return line;
        }
        return {};
    }
    // Stops it with SIGTERM; its exit code, or -1 when it did not exit normally.
    int Stop()
    {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    int port_ = 0;
};

httplib::Headers Device(const std::string& uuid, const std::string& token = "")
{
    const std::string timestamp = "1699999999";
    httplib::Headers headers = {{"appkey", raw_http::kAppKey},
                                {"timestamp", timestamp},
                                {"apptoken", engine::AppToken(raw_http::kAppKey, raw_http::kAppSecret, timestamp)},
                                {"uuid", uuid}};
    if (!token.empty()) headers.emplace("accesstoken", token);
    return headers;
}

// A signed call; null when it failed or took longer than 5 s.
Json Call(int port, const std::string& path, const Json& body, const httplib::Headers& headers)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const auto result = client.Post(("/" + path).c_str(), headers, body.dump(), "application/json");
    if (!result) return nullptr;
    return Json::parse(result->body, nullptr, false);
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(MemoryCappedServerTest, TwelveSlowReadersOfTheLargestIndexLeaveItServing)
{
    const auto dir = std::filesystem::temp_directory_path() / ("shelftown-capped-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    CappedServer server((dir / "game.db").string());
    ASSERT_GT(server.Port(), 0);

    // The largest index: every module an account may store, each upload at the body cap.
    const Json guest = Call(server.Port(), "v1/token/visitor", Json::object(), Device("capped"))["data"];
    const std::string token = guest.value("accesstoken", "");
    const int64_t userid = guest.value("userid", int64_t{0});
    ASSERT_FALSE(token.empty()) << guest.dump();
    const httplib::Headers owner = Device("capped", token);
    const size_t pad = 1024 * 1024 - 200;
    for (int module = 1; module <= kModules; ++module) {
        const std::string scene = Json{{"level", module}, {"pad", std::string(pad, 'a' + module)}}.dump();
        const Json added = Call(server.Port(), "v1/UserGameProgress/add",
                                Json{{"userid", userid}, {"module_id", module}, {"scene", scene}}, owner);
        ASSERT_EQ(added["error"], 0) << "module " << module << ": " << added.dump().substr(0, 200);
    }
    const std::string indexBody = Json{{"userid", userid}, {"module_id", 0}, {"scene", ""}}.dump();
    const std::string indexRequest =
        "POST /v1/UserGameProgress/index HTTP/1.1\r\nHost: x\r\n" + raw_http::SignedHeaders("capped") + "accesstoken: " + token +
        "\r\nConnection: close\r\nContent-Length: " + std::to_string(indexBody.size()) + "\r\n\r\n" + indexBody;

    // Readers with a receive buffer of a few KB that take nothing for three seconds.
    std::vector<std::unique_ptr<RawClient>> readers;
    for (int i = 0; i < kSlowReaders; ++i) {
        readers.push_back(std::make_unique<RawClient>(server.Port(), nullptr, 4096));
        ASSERT_TRUE(readers.back()->IsConnected());
        readers.back()->Send(indexRequest);
    }
    const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int others = 0;
    while (std::chrono::steady_clock::now() < waitUntil) {
        const std::string uuid = "other-" + std::to_string(others++);
        EXPECT_EQ(Call(server.Port(), "v1/token/visitor", Json::object(), Device(uuid))["error"], 0) << uuid;
        EXPECT_EQ(Call(server.Port(), "v1/index/getCurrentTime", Json::object(), Device(uuid))["error"], 0) << uuid;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(server.IsAlive());
    const std::string peak = server.Status("VmPeak");
    const std::string resident = server.Status("VmHWM");

    // Every reader gets a whole answer: the index, or a refusal in the envelope; none is cut off.
    std::vector<std::string> received(readers.size());
    std::vector<std::thread> reading;
    for (size_t i = 0; i < readers.size(); ++i) reading.emplace_back([&, i] { received[i] = readers[i]->ReadAll(10000); });
    for (std::thread& thread : reading) thread.join();
    int full = 0;
    for (const std::string& bytes : received) {
        const std::vector<raw_http::Answer> answers = raw_http::ReadAnswers(bytes);
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_TRUE(answers[0].isComplete);
        const std::string& body = answers[0].body;
        if (answers[0].status == 200) {
            // Parsing twelve 8 MB answers would be most of the test's time: the envelope's start
            // and one entry per module tell a whole index (the pads hold only letters).
            EXPECT_EQ(body.rfind("{\"error\":0,", 0), 0u) << body.substr(0, 200);
            EXPECT_EQ(Occurrences(body, "\"module_id\":"), kModules);
            ++full;
        } else {
            const Json answer = Json::parse(body, nullptr, false);
            EXPECT_TRUE(answers[0].status == 500 || answers[0].status == 503) << answers[0].status;
            EXPECT_NE(answer.value("error", 0), 0) << body.substr(0, 200);
        }
    }
    std::printf("slow readers served in full: %d of %d; server %s, %s\n", full, kSlowReaders, peak.c_str(), resident.c_str());
    EXPECT_GT(full, 0);

    EXPECT_TRUE(server.IsAlive());
    const Json index = Call(server.Port(), "v1/UserGameProgress/index", Json{{"userid", userid}}, owner);
    EXPECT_EQ(index.value("/data/list"_json_pointer, Json::array()).size(), static_cast<size_t>(kModules));
    EXPECT_EQ(server.Stop(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
