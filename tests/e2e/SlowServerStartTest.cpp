// The real binary's start-up against servers that take their time: headless frames cost no real
// time, so the game clock must not run ahead of the network while the time request is out.
// Before that held, an answer a few milliseconds late cost a script's whole scene wait, and a
// server that never answered left the loading screen up for hours of game time.
#include "tests/support/GameRun.h"
#include "tests/support/GameServerProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

class SlowServerStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("shelftown-e2e-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    std::unique_ptr<GameRun> StartGame(int port)
    {
        return std::make_unique<GameRun>(
            dir_, std::vector<std::string>{"--headless", "--assets", SHELFTOWN_TEST_ASSETS, "--data-dir",
                                           (dir_ / "data").string(), "--server", "http://127.0.0.1:" + std::to_string(port) + "/",
                                           "--settings", GameServerProcess::kSettings, "--seed", "7"});
    }

    fs::path dir_;
};

TEST_F(SlowServerStartTest, ALateTimeAnswerStillLoadsTheGame)
{
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    server.Post("/v1/index/getCurrentTime", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content(R"({"error":0,"msg":"","data":{"current_time":1700000000}})", "application/json");
    });
    server.Post(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"error":1005,"msg":"not here","data":{}})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });

    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<GameRun> game = StartGame(port);
    // 1.5 s of real waiting is about 90 frames; without the wait it was tens of thousands.
    game->Send({{"waitScene", "MainScene"}, {"timeout", 8}});
    const std::optional<nlohmann::json> dump = game->Dump(60.0);
    EXPECT_TRUE(dump && dump->value("scene", "") == "MainScene") << game->LogTail();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    game->Quit();

    server.stop();
    serving.join();
}

TEST_F(SlowServerStartTest, AServerThatNeverAnswersEndsOnTheConnectionPanel)
{
    // Connections complete in the kernel's queue and are never taken: the request goes out and
    // nothing comes back.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(silent, 16), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);

    std::unique_ptr<GameRun> game = StartGame(ntohs(address.sin_port));
    // The request gives up after its real-time limit (about 11 s); game time keeps pace with it.
    game->Send({{"waitNode", "OpenConnectFaile(Clone)/popupview"}, {"timeout", 20}});
    const std::optional<nlohmann::json> dump = game->Dump(60.0);
    EXPECT_TRUE(dump && dump->value("scene", "") == "LoadingScene") << game->LogTail();
    EXPECT_NE(game->Log().find("server time request failed: Request timed out"), std::string::npos) << game->LogTail();
    game->Quit();
    ::close(silent);
}

}  // namespace
