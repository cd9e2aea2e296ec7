#pragma once
// A small HTTP/1.1 server built to face hostile clients. One I/O thread reads every
// connection without blocking and hands only complete requests to a fixed pool of workers,
// so clients that trickle bytes cost a socket and a buffer, never a worker. Limits:
// - a deadline for the whole header block, another for the whole body, one for keep-alive idling,
//   and one for an answer the client stops taking;
// - a cap on the header count and the header block's size, and on the body for every transfer
//   encoding (Content-Length and chunked);
// - a cap on open connections per client address; behind a trusted proxy the client is the one
//   the proxy names in X-Forwarded-For, and the cap counts its requests in progress;
// - a cap on one answer's size, and on the bytes of all answers waiting for slow readers;
// - pipelined requests are answered one after another, in order.
// A request that breaks a limit, or whose handler throws (out of memory included), is answered
// once by the HTTP layer itself (400, 408, 413, 431, 500, 501 or 503 with Retry-After) through
// the refusal callback. Neither the I/O thread nor a worker lets an exception out.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct HttpLimits {
    int workerThreads = 16;
    int maxConnectionsPerAddress = 256;
    int headerTimeoutMs = 5000;
    int bodyTimeoutMs = 10000;
    int idleTimeoutMs = 5000;
    // An answer being written is dropped after this long without the client taking a byte.
    int writeTimeoutMs = 10000;
    size_t maxBodyBytes = 1024 * 1024;
    size_t maxHeaderCount = 64;
    size_t maxHeaderBytes = 16 * 1024;
    // A larger answer body is replaced by a 500.
    size_t maxAnswerBytes = 16 * 1024 * 1024;
    // All answers waiting for their clients together; an answer over 64 KB that would go past it
    // is replaced by a 503, so slow readers cannot make the server hold more than this.
    size_t maxQueuedAnswerBytes = 128 * 1024 * 1024;
    // Told to a client refused with 503.
    int retryAfterSeconds = 2;
    // After a final answer the client's further bytes are read and dropped this long, so that
    // closing does not reset the connection before the client has read the answer.
    int lingerMs = 1000;
    // Proxies in front of the server (IPv4 or IPv6 addresses, as ServerOptions normalises them).
    // From these the client address is the last X-Forwarded-For hop; from others the header is ignored.
    std::vector<std::string> trustedProxies;
};

struct HttpRequest {
    std::string method;
    std::string path;  // without the query
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;  // client address (the forwarded one behind a trusted proxy)

    // The first header of that name (case-insensitive), or "".
    std::string Header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";  // none when empty
    // More header lines, after Content-Type. Names and values must hold no line break.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// A request the HTTP layer answers itself: it broke a limit, its handler failed, or the server
// is full. The views live only for the call.
struct HttpRefusal {
    int status = 500;
    std::string_view reason;  // what happened, for the one log line
    std::string_view method;  // empty when the request line was not read
    std::string_view path;
};

class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // The answer to a refused request; it also writes the one log line about it. Called from the
    // I/O thread and the workers; it may throw (the layer then falls back to a bare 500).
    using RefusalAnswer = std::function<HttpResponse(const HttpRefusal&)>;

    HttpServer(HttpLimits limits, Handler handler, RefusalAnswer refusalAnswer);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the address; port 0 picks a free one. Returns the bound port, or -1.
    int Bind(const std::string& address, int port);
    // Serves until Stop; blocks the calling thread. False when it could not serve.
    bool Listen();
    // Safe from any thread.
    void Stop();
    bool IsRunning() const { return running_; }

private:
    friend class HttpServerLoop;

    HttpLimits limits_;
    Handler handler_;
    RefusalAnswer refusalAnswer_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> running_ = false;
    std::atomic<bool> stopping_ = false;
};

}  // namespace server
