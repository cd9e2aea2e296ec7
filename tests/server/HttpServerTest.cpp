// The HTTP layer under handlers that fail and readers that do not read: a failure is that
// request's own 500, and waiting answers stay within their budget.
#include "tools/server/HttpServer.h"

#include "tests/server/RawHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using raw_http::RawClient;
using raw_http::ReadAnswers;

std::string Get(const std::string& path, bool close = false)
{
    return "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + (close ? "Connection: close\r\n" : "") + "\r\n";
}

// An HttpServer on loopback with test handlers; every refusal is recorded.
class LayerServer {
public:
    explicit LayerServer(server::HttpLimits limits)
        : server_(
              std::move(limits), [](const server::HttpRequest& req, server::HttpResponse& res) { Handle(req, res); },
              [this](const server::HttpRefusal& refusal) { return Refused(refusal); })
    {
        port_ = server_.Bind("127.0.0.1", 0);
        thread_ = std::thread([this] { server_.Listen(); });
        while (!server_.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LayerServer()
    {
        server_.Stop();
        thread_.join();
    }

    int Port() const { return port_; }
    std::vector<std::string> Reasons()
    {
        std::lock_guard lock(mutex_);
        return reasons_;
    }

    // More than the kernel buffers of a connection hold (4 MB at most by default), so it waits in ours.
    static constexpr size_t kBigAnswer = 8 * 1024 * 1024;

private:
    static void Handle(const server::HttpRequest& req, server::HttpResponse& res)
    {
        res.contentType = "text/plain";
        if (req.path == "/bad-alloc") throw std::bad_alloc();
        if (req.path == "/throw") throw std::runtime_error("handler threw");
        if (req.path == "/throw-twice") throw std::runtime_error("refusal fails too");
        if (req.path == "/huge") res.body.assign(2000, 'h');
        if (req.path == "/big") res.body.assign(kBigAnswer, 'b');
        if (req.path == "/ok") res.body = "fine";
    }

    server::HttpResponse Refused(const server::HttpRefusal& refusal)
    {
        if (refusal.reason == "refusal fails too") throw std::bad_alloc();
        std::lock_guard lock(mutex_);
        reasons_.emplace_back(refusal.reason);
        server::HttpResponse res;
        res.contentType = "text/plain";
        res.body = "refused";
        return res;
    }

    server::HttpServer server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> reasons_;
};

TEST(HttpServerTest, AFailingHandlerIsThatRequestsOwn500)
{
    server::HttpLimits limits;
    limits.workerThreads = 2;
    limits.maxAnswerBytes = 1000;
    LayerServer server(limits);

    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/bad-alloc", "out of memory"},
        {"/throw", "handler threw"},
        {"/huge", "answer too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t before = server.Reasons().size();
        // The connection lives on: the next request on it is answered as usual.
        RawClient client(server.Port());
        client.Send(Get(c.path) + Get("/ok", true));
        const std::vector<raw_http::Answer> answers = ReadAnswers(client.ReadAll());
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].status, 500);
        EXPECT_EQ(answers[0].body, "refused");
        EXPECT_EQ(answers[1].status, 200);
        EXPECT_EQ(answers[1].body, "fine");
        const std::vector<std::string> reasons = server.Reasons();
        ASSERT_EQ(reasons.size(), before + 1) << "one refusal, so one log line";
        EXPECT_EQ(reasons.back(), c.reason);
    }

    // When not even the refusal can be made, the answer is a bare 500 and the server goes on.
    RawClient lost(server.Port());
    lost.Send(Get("/throw-twice"));
    const std::vector<raw_http::Answer> bare = ReadAnswers(lost.ReadAll());
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].status, 500);
    EXPECT_TRUE(lost.WasClosed());
    RawClient after(server.Port());
    after.Send(Get("/ok", true));
    EXPECT_EQ(ReadAnswers(after.ReadAll()).at(0).body, "fine");
}

TEST(HttpServerTest, SlowReadersHoldNoMoreAnswerBytesThanTheBudget)
{
    server::HttpLimits limits;
    limits.maxQueuedAnswerBytes = 3 * LayerServer::kBigAnswer + LayerServer::kBigAnswer / 2;
    LayerServer server(limits);

    // Readers that take nothing yet: three big answers fit the budget, the next two do not.
    std::vector<std::unique_ptr<RawClient>> readers;
    for (int i = 0; i < 5; ++i) {
        readers.push_back(std::make_unique<RawClient>(server.Port(), nullptr, 4096));
        readers.back()->Send(Get("/big", true));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Small answers still go out while the budget is full.
    RawClient small(server.Port());
    small.Send(Get("/ok", true));
    EXPECT_EQ(ReadAnswers(small.ReadAll()).at(0).body, "fine");

    std::vector<int> statuses;
    for (auto& reader : readers) {
        const std::vector<raw_http::Answer> answers = ReadAnswers(reader->ReadAll());
        ASSERT_EQ(answers.size(), 1u);
        statuses.push_back(answers[0].status);
        if (answers[0].status == 200) {
            EXPECT_EQ(answers[0].body.size(), LayerServer::kBigAnswer);
        } else {
            EXPECT_EQ(answers[0].Header("Retry-After"), "2");
        }
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 503, 503}));

    // Once read, their bytes are free again.
    RawClient next(server.Port());
    next.Send(Get("/big", true));
    EXPECT_EQ(ReadAnswers(next.ReadAll()).at(0).status, 200);
}

// An answer waiting for a reader that takes nothing is dropped at the write deadline.
TEST(HttpServerTest, AReaderThatTakesNothingIsCutOff)
{
    server::HttpLimits limits;
    limits.writeTimeoutMs = 300;
    LayerServer server(limits);

    RawClient reader(server.Port(), nullptr, 4096);
    reader.Send(Get("/big", true));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // What the kernel had taken still arrives, and no more.
    const std::string received = reader.ReadAll();
    EXPECT_TRUE(reader.WasClosed());
    EXPECT_LT(received.size(), LayerServer::kBigAnswer) << "cut off before the whole answer";

    RawClient after(server.Port());
    after.Send(Get("/ok", true));
    EXPECT_EQ(ReadAnswers(after.ReadAll()).at(0).body, "fine");
}

}  // namespace
