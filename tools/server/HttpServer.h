#pragma once
// A small HTTP/1.1 server built to face hostile clients. One I/O thread reads every
// connection without blocking and hands only complete requests to a fixed pool of workers,
// so clients that trickle bytes cost a socket and a buffer, never a worker. Limits:
// - a deadline for the whole header block, another for the whole body, one for keep-alive idling;
// - a cap on the header count and the header block's size, and on the body for every transfer
//   encoding (Content-Length and chunked);
// - a cap on open connections per client address;
// - pipelined requests are answered one after another, in order.
// A request that breaks a limit is answered once (400, 408, 413 or 431) and the connection closed.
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
    int writeTimeoutMs = 10000;
    size_t maxBodyBytes = 1024 * 1024;
    size_t maxHeaderCount = 64;
    size_t maxHeaderBytes = 16 * 1024;
};

struct HttpRequest {
    std::string method;
    std::string path;  // without the query
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;  // client address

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

class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Body of a limit-breaking request's answer, from its HTTP status.
    using ErrorBody = std::function<HttpResponse(int status)>;

    HttpServer(HttpLimits limits, Handler handler, ErrorBody errorBody);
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
    struct Loop;

    HttpLimits limits_;
    Handler handler_;
    ErrorBody errorBody_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> running_ = false;
    std::atomic<bool> stopping_ = false;
};

}  // namespace server
