// How the server's HTTP layer reads requests another server or proxy could read differently,
// and what its answers carry: no body for HEAD, 100 Continue only for HTTP/1.1, the allowed
// origin on every answer to it, refusals included.
#include "tests/server/InProcessServer.h"
#include "tests/server/RawHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using raw_http::RawClient;
using raw_http::SignedHeaders;

// Serves both as the server's configured web origin and as the Origin header of the requests, so
// answers are expected to name it as allowed.
constexpr const char* kPage = "http://page.test";

// A signed request from the page; `lines` go after the request line, before the signature.
std::string Request(const std::string& requestLine, const std::string& lines, const std::string& body = "")
{
    // `lines` must be empty or end in a line break, and must not hold a Content-Length, since one
    // is always added here, even 0 for an empty body.
    return requestLine + "\r\n" + lines + "Origin: " + kPage + "\r\n" + SignedHeaders() +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// An argument replaces the default lines altogether. Time("Connection: close\r\n") thus sends no
// Host at all, which is how the missing Host case is made.
std::string Time(const std::string& lines = "Host: x\r\nConnection: close\r\n")
{
    return Request("POST /v1/index/getCurrentTime HTTP/1.1", lines);
}

TEST(HttpStrictParsingTest, RequestsAreReadOneWayOnlyAndAnswersCarryTheRightParts)
{
    server::GameServerConfig config;
    config.webOrigin = kPage;
    // Short enough for the 408 case to run into it well within the final read of 3000 ms.
    config.limits.headerTimeoutMs = 400;
    config.limits.maxConnectionsPerAddress = 4;
    InProcessServer server;
    // Start sets its own key pair and, as none is given, a fixed clock; the origin and limits set
    // above are kept.
    ASSERT_TRUE(server.Start(config));

    // Left without its blank line. The 408 case sends it just like this, and the others append
    // what they need to end the block.
    const std::string head =
        "POST /v1/index/getCurrentTime HTTP/1.1\r\nHost: x\r\nOrigin: " + std::string(kPage) + "\r\n" + SignedHeaders();
    // Announces two body bytes but does not carry them; "{}" follows as a separate write, as from
    // a client that waits for the go-ahead.
    const std::string expectHead = head + "Expect: 100-continue\r\nContent-Length: 2\r\nConnection: close\r\n\r\n";
    std::string manyHeaders = head;
    for (int i = 0; i < 65; ++i) manyHeaders += "X-Pad-" + std::to_string(i) + ": 1\r\n";

    // A bare LF or CR is refused because one reader could take it as the end of a line and see a
    // second header where another sees one long value. In the pipelined case only the second
    // request asks to close, so the connection stays open for both answers.
    const struct {
        const char* name;
        std::vector<std::string> sends;  // written one after another, a moment apart
        std::vector<int> statuses;       // of the answers, in order (100 included)
        bool isHead = false;             // answers to HEAD: a length, no body
        int held = 0;                    // idle connections from the same address opened first
    } cases[] = {
        {"bare LF inside a header line", {Time("Host: x\r\nX-A: 1\nX-B: 2\r\n")}, {400}},
        {"bare CR inside a header line", {Time("Host: x\r\nX-A: 1\rX-B: 2\r\n")}, {400}},
        {"header block ended by bare LFs", {"POST /v1/index/getCurrentTime HTTP/1.1\nHost: x\nOrigin: x\n\n"}, {400}},
        {"no Host on HTTP/1.1", {Time("Connection: close\r\n")}, {400}},
        {"two Host headers", {Time("Host: x\r\nHost: y\r\nConnection: close\r\n")}, {400}},
        {"HTTP/1.0 needs no Host", {Request("POST /v1/index/getCurrentTime HTTP/1.0", "")}, {200}},
        {"empty line between pipelined requests", {Time("Host: x\r\n") + "\r\n" + Time()}, {200, 200}},
        {"empty lines before the first request", {"\r\n\r\n" + Time()}, {200}},
        {"HEAD of a page",
         {Request("HEAD /v1/index/otherGameContent/itemid/192 HTTP/1.1", "Host: x\r\nConnection: close\r\n")},
         {200},
         true},
        {"HEAD of an unknown path", {Request("HEAD /nothing HTTP/1.1", "Host: x\r\nConnection: close\r\n")}, {404}, true},
        {"HEAD refused", {Request("HEAD /nothing HTTP/1.1", "Host: x\r\nHost: y\r\n")}, {400}, true},
        {"100 Continue to an HTTP/1.1 client", {expectHead, "{}"}, {100, 200}},
        {"no 100 Continue to an HTTP/1.0 client",
         {"POST /v1/index/getCurrentTime HTTP/1.0\r\nOrigin: " + std::string(kPage) + "\r\n" + SignedHeaders() +
              "Expect: 100-continue\r\nContent-Length: 2\r\n\r\n",
          "{}"},
         {200}},
        {"header block too slow (408)", {head}, {408}},
        {"body too large (413)", {head + "Content-Length: 2000000\r\n\r\n"}, {413}},
        {"too many headers (431)", {manyHeaders + "\r\n"}, {431}},
        {"too many connections from one address (503)", {Time()}, {503}, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives inside the loop, so the held connections go away with their case and do not count
        // against the next one. Four of them fill the limit, which makes the client below the
        // fifth.
        std::vector<std::unique_ptr<RawClient>> held;
        for (int i = 0; i < c.held; ++i) held.push_back(std::make_unique<RawClient>(server.Port()));
        if (c.held > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        RawClient client(server.Port());
        std::string received;
        for (const std::string& bytes : c.sends) {
            client.Send(bytes);
            // Reading between the writes gives the server time to react to the first part alone. A
            // 100 Continue is sent in that gap, before the body exists. What arrives is kept, so
            // the order of all answers can be checked afterwards.
            received += client.ReadAll(150);
        }
        received += client.ReadAll(3000);
        EXPECT_TRUE(client.WasClosed());

        // The reader must be told about HEAD, because such an answer can state a length for a body
        // that does not follow.
        const std::vector<raw_http::Answer> answers = raw_http::ReadAnswers(received, c.isHead);
        std::vector<int> statuses;
        for (const raw_http::Answer& answer : answers) statuses.push_back(answer.status);
        // Comparing whole lists also catches an answer too many, such as a 100 sent to the
        // HTTP/1.0 client.
        EXPECT_EQ(statuses, c.statuses) << received.substr(0, 300);
        for (const raw_http::Answer& answer : answers) {
            // 100 is an interim answer, so the headers checked below are expected only on the
            // final one.
            if (answer.status == 100) continue;
            EXPECT_EQ(answer.Header("Access-Control-Allow-Origin"), kPage) << answer.status;
            if (answer.status == 503) {
                EXPECT_FALSE(answer.Header("Retry-After").empty());
            }
            if (c.isHead) {
                EXPECT_NE(answer.Header("Content-Length"), "0") << "the length of the body left out";
            }
        }
        // Nothing follows the answers: no body after a HEAD answer, no stray bytes after a refusal.
        if (!answers.empty()) {
            size_t used = 0;
            for (const raw_http::Answer& answer : answers) {
                // Steps over one answer at a time: to the end of its header block, past the four
                // characters of the blank line, then past its body. The next search starts there.
                // If the server sent a body after a HEAD answer, `used` would stop short of the
                // bytes received.
                used = received.find("\r\n\r\n", used) + 4 + answer.body.size();
            }
            EXPECT_EQ(used, received.size()) << received.substr(0, 300);
        }
    }
}

}  // namespace
