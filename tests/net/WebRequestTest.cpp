/*
 * Runs the web request classes against real sockets on the loopback address, covering success,
 * HTTP errors, transport errors, time-outs, cancelling and lifetimes. A test creates a request,
 * hands it to a manager with Send and then calls Poll repeatedly, since transfers advance and
 * completions run inside Poll. An HTTP server on its own thread records what it receives in fields
 * that it shares with the test under one mutex. Where that server would hide or prevent what is
 * being tested, such as the raw header lines or a peer that stays silent, the test opens a socket
 * of its own.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using engine::WebMethod;
using engine::WebRequest;
using engine::WebRequestManager;

// A loopback HTTP server on its own thread, with the handlers the tests talk to.
class WebRequestTest : public testing::Test {
protected:
    // The handlers are registered before the server starts to listen, so no request can arrive
    // ahead of its route.
    void SetUp() override
    {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads, so whatever they leave for the test is written
            // under the mutex.
            std::lock_guard lock(mutex_);
            lastMethod_ = req.method;
            lastBody_ = req.body;
            lastHeaders_ = req.headers;
            res.set_content("got " + std::to_string(req.body.size()), "text/plain");
        });
        const auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            lastMethod_ = req.method;
            lastBody_ = req.body;
            res.set_content("ok", "text/plain");
        };
        server_.Put("/echo", record);
        server_.Delete("/echo", record);
        server_.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("{\"why\":\"down\"}", "application/json");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Waiting gives the mutex up, so other handlers and the test can go on. The wait ends
            // when TearDown sets the flag, or after 5 s if nothing does.
            released_.wait_for(lock, std::chrono::seconds(5), [this] { return isReleased_; });
            res.set_content("late", "text/plain");
        });
        server_.Post(R"(/moved/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // The status comes from the path, so /moved/307 answers 307 and one route serves every
            // redirect code.
            res.set_redirect(redirectTarget_, std::stoi(req.matches[1].str()));
        });
        server_.Get("/late", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, so test runs side by side don't compete for a fixed one.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // Listening starts on another thread, so the loop below holds the test back until the
        // server is running.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void TearDown() override
    {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex and announced before the server is stopped; otherwise stopping
            // would have to wait for a /slow handler to use up its 5 s.
            isReleased_ = true;
        }
        released_.notify_all();
        server_.stop();
        // If SetUp failed before the thread was started, TearDown still runs, and joining a thread
        // that doesn't exist would throw.
        if (thread_.joinable()) thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Polls like the frame loop would until the request is done (or a generous limit passes).
    static void PollUntilDone(WebRequestManager& manager, const WebRequest& request)
    {
        // Running out of time isn't reported here: the loop just ends, and the caller finds out by
        // checking the request. The steady clock keeps the limit unaffected by changes to the
        // system time.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request.IsDone() && std::chrono::steady_clock::now() < giveUp) {
            manager.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards the recorded method, body and headers, the redirect target and the release flag, all
    // used by both the server's threads and the test.
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::string lastMethod_;
    std::string lastBody_;
    httplib::Headers lastHeaders_;
    std::string redirectTarget_;
};

TEST_F(WebRequestTest, GetDeliversStatusAndBody)
{
    WebRequestManager manager;
    WebRequest request(WebMethod::Get, Url("/hello"));
    int completions = 0;
    request.OnComplete([&](WebRequest& done) {
        ++completions;
        EXPECT_EQ(&done, &request);
    });
    ASSERT_TRUE(manager.Send(request));
    // Send just starts the transfer. Even a fast local answer isn't seen before the first Poll, so
    // the request is still open here.
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(manager.InFlight(), 1);

    PollUntilDone(manager, request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ(request.Status(), 200);
    EXPECT_EQ(request.Body(), "hi there");
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(manager.InFlight(), 0);

    manager.Poll();
    EXPECT_EQ(completions, 1) << "a completion runs once";
    // A finished request can't be used again; another call needs a new object.
    EXPECT_FALSE(manager.Send(request)) << "a request is sent at most once";
}

TEST_F(WebRequestTest, PostSendsUtf8BodyAndHeaders)
{
    WebRequestManager manager;
    WebRequest request(WebMethod::Post, Url("/echo"));
    // The nickname mixes in characters of three bytes each: its four characters take 10 bytes. A
    // length counted in characters would cut the body short, and the server's byte count would
    // show it.
    const std::string body = "{\"nickname\":\"小明 ✓\",\"pad\":\"" + std::string(4000, 'x') + "\"}";
    request.SetBody(body);
    request.AddHeader("Content-Type", "application/json");
    request.AddHeader("appkey", "k1");
    ASSERT_TRUE(manager.Send(request));
    PollUntilDone(manager, request);

    ASSERT_TRUE(request.Succeeded()) << request.Error();
    EXPECT_EQ(request.Body(), "got " + std::to_string(body.size()));
    // The request is done, but the fields belong to the server's threads as well, so they are read
    // under the mutex.
    std::lock_guard lock(mutex_);
    EXPECT_EQ(lastMethod_, "POST");
    EXPECT_EQ(lastBody_, body);
    const auto header = [&](const char* name) {
        // A header that never arrived yields a marker text, so a failure tells a missing header
        // from an empty one.
        return std::string(httplib::detail::get_header_value(lastHeaders_, name, 0, "<missing>"));
    };
    EXPECT_EQ(header("Content-Type"), "application/json");
    EXPECT_EQ(header("appkey"), "k1");
    EXPECT_EQ(lastHeaders_.count("Expect"), 0u) << "no 100-continue round trip";
}

// Reads one raw request off a socket and answers it, so the test sees the header lines exactly
// as they went over the wire (an HTTP library would sort and drop them).
class RawCapture {
public:
    // Port 0 in the zeroed address lets the system choose a port, which is then read back.
    // Listening begins before the thread starts, so a client can connect even if accept hasn't
    // been reached yet.
    RawCapture()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener_, 1);
        socklen_t length = sizeof(address);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            char buffer[4096];
            // The empty line ends the headers, and they may arrive in several pieces, so the
            // search covers all the text so far. A body isn't waited for.
            while (raw_.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
                // Zero means the peer has closed and a negative value is an error; either way no
                // more will come.
                if (got <= 0) break;
                raw_.append(buffer, static_cast<size_t>(got));
            }
            // The stated length of 2 matches "ok", and sending sizeof minus one leaves out the
            // literal's closing zero byte.
            const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            ::send(connection, answer, sizeof(answer) - 1, 0);
            ::close(connection);
        });
    }
    // The shutdown wakes a thread still waiting in accept when no client came, so the join can't
    // hang. The socket is closed after the join, so the thread never uses a closed descriptor.
    ~RawCapture()
    {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    int Port() const { return port_; }
    // Valid once the request is done.
    const std::string& Raw() const { return raw_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string raw_;
};

TEST_F(WebRequestTest, HeadersGoOutInOrderEmptyValuesIncluded)
{
    RawCapture capture;
    WebRequestManager manager;
    WebRequest request(WebMethod::Post, "http://127.0.0.1:" + std::to_string(capture.Port()) + "/h");
    const char* names[] = {"appkey", "timestamp", "platformOS", "apptoken", "drivers"};
    request.AddHeader(names[0], "k");
    // The empty value is the special case here: the header line must still go out, with nothing
    // after the colon.
    request.AddHeader(names[1], "");
    request.AddHeader(names[2], "V1938CT");
    request.AddHeader(names[3], "0123abcd");
    request.AddHeader(names[4], "android");
    ASSERT_TRUE(manager.Send(request));
    PollUntilDone(manager, request);
    ASSERT_TRUE(request.Succeeded()) << request.Error();

    const std::string& raw = capture.Raw();
    EXPECT_NE(raw.find("\r\ntimestamp:"), std::string::npos) << raw;
    // Starting from 0 works for the first header too, because the request line comes before it and
    // its offset is above zero.
    size_t previous = 0;
    for (const char* name : names) {
        // The line break in front ties the match to the start of a line, so the same word inside a
        // value or the path isn't taken for the header.
        const size_t at = raw.find(std::string("\r\n") + name + ":");
        ASSERT_NE(at, std::string::npos) << name << " missing in\n" << raw;
        EXPECT_GT(at, previous) << name << " out of order in\n" << raw;
        previous = at;
    }
}

TEST_F(WebRequestTest, EmptyPostBodyIsSentAsEmpty)
{
    WebRequestManager manager;
    WebRequest request(WebMethod::Post, Url("/echo"));
    ASSERT_TRUE(manager.Send(request));
    PollUntilDone(manager, request);
    ASSERT_TRUE(request.Succeeded()) << request.Error();
    std::lock_guard lock(mutex_);
    EXPECT_EQ(lastBody_, "");
    // The length has to be stated as 0 and not left out, so the server knows at once that there is
    // no body to wait for.
    EXPECT_STREQ(httplib::detail::get_header_value(lastHeaders_, "Content-Length", 0, "?"), "0");
}

TEST_F(WebRequestTest, PutAndDeleteCanBeExpressed)
{
    const std::pair<WebMethod, const char*> cases[] = {{WebMethod::Put, "PUT"}, {WebMethod::Delete, "DELETE"}};
    WebRequestManager manager;
    // One manager carries several requests one after the other, each destroyed once it is done.
    for (const auto& [method, name] : cases) {
        WebRequest request(method, Url("/echo"));
        request.SetBody("b");
        ASSERT_TRUE(manager.Send(request));
        PollUntilDone(manager, request);
        EXPECT_TRUE(request.Succeeded()) << name << ": " << request.Error();
        std::lock_guard lock(mutex_);
        EXPECT_EQ(lastMethod_, name);
    }
}

TEST_F(WebRequestTest, ErrorStatusKeepsBodyAndReportsFailure)
{
    WebRequestManager manager;
    WebRequest request(WebMethod::Post, Url("/fail"));
    ASSERT_TRUE(manager.Send(request));
    PollUntilDone(manager, request);
    ASSERT_TRUE(request.IsDone());
    // An answer with an error status is complete but not a success; the status, the body and an
    // error text made from the status all stay readable.
    EXPECT_FALSE(request.Succeeded());
    EXPECT_EQ(request.Status(), 503);
    EXPECT_EQ(request.Error(), "HTTP 503");
    EXPECT_EQ(request.Body(), "{\"why\":\"down\"}");
}

TEST_F(WebRequestTest, RefusedConnectionReportsTransportError)
{
    // A port that was free a moment ago and has nobody listening.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 and reading the number back finds a free port; the socket is then closed
    // again, so a connection there is refused.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int freePort = ntohs(address.sin_port);
    ::close(sock);

    WebRequestManager manager;
    WebRequest request(WebMethod::Get, "http://127.0.0.1:" + std::to_string(freePort) + "/x");
    bool isCompleted = false;
    request.OnComplete([&](WebRequest&) { isCompleted = true; });
    ASSERT_TRUE(manager.Send(request));
    PollUntilDone(manager, request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(isCompleted);
    EXPECT_FALSE(request.Succeeded());
    // Status 0 means that no HTTP answer came at all, so the error text has to give the reason.
    EXPECT_EQ(request.Status(), 0);
    EXPECT_FALSE(request.Error().empty());
}

TEST_F(WebRequestTest, SlowAnswerHitsTheTimeout)
{
    WebRequestManager manager;
    WebRequest request(WebMethod::Get, Url("/slow"));
    // Far below the 5 s for which the handler holds its answer back, so the time-out is what ends
    // the request.
    request.SetTimeoutSeconds(0.2f);
    ASSERT_TRUE(manager.Send(request));
    PollUntilDone(manager, request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
    EXPECT_NE(request.Error().find("timed out"), std::string::npos) << request.Error();
}

// A request never waits without bound: "no time-out" is not a value a caller can ask for.
TEST(WebRequestTimeout, UnsetZeroNegativeOrNanMeansTheDefault)
{
    // Nothing is sent here; the address just fills the constructor.
    WebRequest unset(WebMethod::Get, "http://127.0.0.1:1/");
    EXPECT_EQ(unset.TimeoutSeconds(), WebRequest::kDefaultTimeoutSeconds);
    // Each comparison with NaN is false, so a test such as "asked <= 0" wouldn't catch it; that is
    // why it is listed beside zero and the negative value.
    for (const float asked : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        WebRequest request(WebMethod::Get, "http://127.0.0.1:1/");
        request.SetTimeoutSeconds(asked);
        EXPECT_EQ(request.TimeoutSeconds(), WebRequest::kDefaultTimeoutSeconds) << asked;
    }
    // Connecting is part of the whole request, so its limit must not be the longer of the two.
    EXPECT_LE(WebRequest::kConnectTimeoutSeconds, WebRequest::kDefaultTimeoutSeconds);
}

// A loop whose frames take no real time passes a wait to Poll: it must wait for the network
// rather than spin through frames, and not wait at all when nothing is in flight.
TEST_F(WebRequestTest, PollWithAWaitBlocksOnlyWhileRequestsAreInFlight)
{
    WebRequestManager manager;
    WebRequest request(WebMethod::Get, Url("/late"));
    ASSERT_TRUE(manager.Send(request));
    int polls = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request.IsDone() && std::chrono::steady_clock::now() < giveUp) {
        // The argument is the longest wait in milliseconds; a finished request ends the loop
        // earlier.
        manager.Poll(20);
        ++polls;
    }
    ASSERT_TRUE(request.Succeeded()) << request.Error();
    EXPECT_EQ(request.Body(), "late");
    // 120 ms in waits of at most 20 ms, plus one poll per socket event; spinning takes thousands.
    EXPECT_LE(polls, 25);

    const auto idleStart = std::chrono::steady_clock::now();
    // If idle polls did wait, 20 of them at 500 ms would take 10 s. The limit of 5 s catches that
    // and still leaves a slow machine plenty of time.
    for (int i = 0; i < 20; ++i) manager.Poll(500);
    EXPECT_LT(std::chrono::steady_clock::now() - idleStart, std::chrono::seconds(5)) << "an idle poll waited";
}

// A peer whose kernel completes the connection but that never reads or answers.
TEST(WebRequestSilentPeer, TimesOutWithATransportError)
{
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The socket listens but accept is never called: the kernel finishes the handshake by itself,
    // so the client connects and then waits for an answer that doesn't come.
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);

    WebRequestManager manager;
    WebRequest request(WebMethod::Post,
                       "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/v1/index/getCurrentTime");
    request.SetTimeoutSeconds(0.3f);
    bool isCompleted = false;
    request.OnComplete([&](WebRequest&) { isCompleted = true; });
    ASSERT_TRUE(manager.Send(request));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request.IsDone() && std::chrono::steady_clock::now() < giveUp) manager.Poll(5);
    ::close(silent);
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(isCompleted);
    EXPECT_EQ(request.Status(), 0);
    EXPECT_NE(request.Error().find("timed out"), std::string::npos) << request.Error();
}

TEST_F(WebRequestTest, CancelledRequestNeverCompletes)
{
    WebRequestManager manager;
    WebRequest request(WebMethod::Get, Url("/slow"));
    bool isCompleted = false;
    request.OnComplete([&](WebRequest&) { isCompleted = true; });
    ASSERT_TRUE(manager.Send(request));
    // One poll gets the transfer going, so the cancel meets a request already in progress and not
    // one merely queued.
    manager.Poll();
    // Takes effect at once, without another Poll: the request is done, has left the manager and
    // will not run its callback.
    request.Cancel();
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), "Request cancelled");
    EXPECT_EQ(manager.InFlight(), 0);
    manager.Poll();
    EXPECT_FALSE(isCompleted);
}

TEST_F(WebRequestTest, CompletionMayReleaseItsRequestAndOthers)
{
    WebRequestManager manager;
    auto first = std::make_unique<WebRequest>(WebMethod::Get, Url("/hello"));
    auto second = std::make_unique<WebRequest>(WebMethod::Get, Url("/hello"));
    // Stays unanswered during the test, so it is surely still in flight when the callback destroys
    // it.
    auto inFlight = std::make_unique<WebRequest>(WebMethod::Get, Url("/slow"));
    int completions = 0;
    // Whichever finishes first releases everything: itself, its sibling and the slow one.
    const auto releaseAll = [&](WebRequest&) {
        ++completions;
        first.reset();
        second.reset();
        inFlight.reset();
    };
    first->OnComplete(releaseAll);
    second->OnComplete(releaseAll);
    ASSERT_TRUE(manager.Send(*first));
    ASSERT_TRUE(manager.Send(*second));
    ASSERT_TRUE(manager.Send(*inFlight));

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The pointer itself is the condition: once the callback has run there is no request left to
    // ask whether it is done.
    while (first && std::chrono::steady_clock::now() < giveUp) {
        manager.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The sibling may have finished in the same poll, but it was destroyed before its turn, so its
    // callback must not run.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(manager.InFlight(), 0);
    manager.Poll();
}

TEST_F(WebRequestTest, HeaderWithLineBreakIsRefusedBeforeSending)
{
    WebRequestManager manager;
    WebRequest request(WebMethod::Post, Url("/echo"));
    // Sent as it is, the line break would end the uuid header and turn the rest into a header of
    // its own.
    request.AddHeader("uuid", "abc\r\nX-Injected: 1");
    engine::LogCapture log;
    bool isCompleted = false;
    request.OnComplete([&](WebRequest&) { isCompleted = true; });
    // Although Send returns false, the request counts as done and already carries its error. Its
    // callback is checked after the following Poll, so callers can handle a refusal in the same
    // place as other failures.
    EXPECT_FALSE(manager.Send(request));
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), "invalid header");
    EXPECT_TRUE(log.Contains("not sent: invalid header"));
    manager.Poll();
    EXPECT_TRUE(isCompleted) << "a refused request still reports back once";
    std::lock_guard lock(mutex_);
    EXPECT_EQ(lastMethod_, "") << "nothing reached the server";
}

// The game's requests carry its key, signature, device id and access token: an answer pointing
// elsewhere must not take them there.
TEST_F(WebRequestTest, RedirectsAreFailuresAndNeverFollowed)
{
    // Non-blocking, so that the accept loop at the end returns at once when no connection is
    // waiting instead of hanging.
    const int elsewhere = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(elsewhere, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(elsewhere, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Room for 16 waiting connections, more than the five requests made, so a followed redirect
    // would still be in the queue when it is counted.
    ASSERT_EQ(::listen(elsewhere, 16), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::getsockname(elsewhere, reinterpret_cast<sockaddr*>(&address), &length), 0);
    {
        std::lock_guard lock(mutex_);
        redirectTarget_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/v1/token/visitor";
    }

    WebRequestManager manager;
    // HTTP lets clients turn a POST into a GET for some of these codes and keep it for others, so
    // each one is tried.
    for (const int status : {301, 302, 303, 307, 308}) {
        WebRequest request(WebMethod::Post, Url("/moved/" + std::to_string(status)));
        request.SetBody("{}");
        for (const char* secret : {"appkey", "apptoken", "uuid", "accesstoken"}) request.AddHeader(secret, "secret");
        // A new capture for each status, so the one expected log line belongs to this request.
        engine::LogCapture log;
        ASSERT_TRUE(manager.Send(request));
        PollUntilDone(manager, request);
        ASSERT_TRUE(request.IsDone()) << status;
        EXPECT_FALSE(request.Succeeded()) << status;
        EXPECT_EQ(request.Status(), status);
        EXPECT_EQ(request.Error(), "HTTP " + std::to_string(status));
        EXPECT_EQ(log.Lines().size(), 1u) << status;
        EXPECT_TRUE(log.Contains("redirect")) << status;
    }
    // Nothing ever knocked at the redirect's target.
    int connections = 0;
    while (::accept(elsewhere, nullptr, nullptr) >= 0) ++connections;
    EXPECT_EQ(connections, 0);
    ::close(elsewhere);
}

TEST_F(WebRequestTest, ManagerDestroyedWithRequestsInFlight)
{
    // Created outside the block and so outliving the manager, which has to finish the request and
    // let go of it in its destructor.
    auto request = std::make_unique<WebRequest>(WebMethod::Get, Url("/slow"));
    {
        WebRequestManager manager;
        ASSERT_TRUE(manager.Send(*request));
        manager.Poll();
    }
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "Request cancelled");
    request.reset();  // must not reach back into the destroyed manager
}

}  // namespace
