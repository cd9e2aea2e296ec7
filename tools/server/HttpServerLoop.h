#pragma once
// The inside of HttpServer::Listen: the I/O thread's connections, feeding HttpServerWorkers.
// The I/O thread owns every connection; workers only see whole requests and hand back whole
// answers. Anything that throws while a connection is handled (out of memory included) ends
// that connection with a bare answer, never the thread.
#include "tools/server/HttpRequestReader.h"
#include "tools/server/HttpServer.h"
#include "tools/server/HttpServerWorkers.h"
#include "tools/server/TrustedProxies.h"

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class HttpServerLoop {
public:
    explicit HttpServerLoop(HttpServer& server);
    ~HttpServerLoop() = default;
    HttpServerLoop(const HttpServerLoop&) = delete;
    HttpServerLoop& operator=(const HttpServerLoop&) = delete;

    // Serves until the server is stopped. False when it could not start.
    bool Run();

private:
    using Clock = std::chrono::steady_clock;
    using Phase = HttpRequestReader::Phase;

    struct Connection {
        explicit Connection(const HttpLimits& limits) : reader(limits) {}
        int fd = -1;
        std::string peer;          // the socket's address
        bool isFromProxy = false;  // peer is a trusted proxy
        std::string client;        // what the per-address cap counts this connection against; empty: nothing
        HttpRequestReader reader;
        bool busy = false;  // a request is with the workers or its answer is being written
        Clock::time_point deadline;
        std::string outHead;  // status line and headers (or a 100 Continue)
        std::string outBody;
        size_t outPos = 0;         // bytes of outHead + outBody already sent
        size_t queuedBytes = 0;    // counted in the waiting-answers budget
        bool finalQueued = false;  // the output holds the request's answer (not only a 100 Continue)
        bool closeAfterWrite = false;
        bool reading = true;
        bool peerClosed = false;  // the client shut its side; answer what it sent, then close
        bool draining = false;    // the final answer is out; the client's bytes are dropped until it closes
        uint32_t events = 0;

        size_t Pending() const { return outHead.size() + outBody.size() - outPos; }
    };

    using Job = HttpServerWorkers::Job;

    void Watch(uint64_t id, int fd, uint32_t events, int op);
    void UpdateEvents(uint64_t id, Connection& connection);
    void Close(uint64_t id) noexcept;
    // Ends a connection whose handling threw: a bare 500 if nothing of an answer went out yet.
    void Lose(uint64_t id, std::string_view logLine) noexcept;
    // Runs one step of a connection's handling; what it throws loses only that connection.
    template <class Step>
    void Guarded(uint64_t id, Step&& step) noexcept;

    // Counts the connection against `client` (empty: against nobody). False, with nothing
    // counted, when that client already has its cap.
    bool Attribute(Connection& connection, const std::string& client);
    void Release(Connection& connection) noexcept;
    // A request through a trusted proxy counts against the client the proxy names. False when
    // it was refused for that.
    bool AttributeForwarded(uint64_t id, Connection& connection);

    void Accept();
    void Admit(int fd, const sockaddr_storage& address);
    // Answers a request the layer refuses, then closes once the answer is out.
    void Refuse(uint64_t id, Connection& connection, int status, const char* reason, std::string_view method,
                std::string_view path);
    void Refuse(uint64_t id, Connection& connection, int status, const char* reason);
    void Dispatch(uint64_t id, Connection& connection);
    void Advance(uint64_t id, Connection& connection);
    void Read(uint64_t id, Connection& connection);
    void Flush(uint64_t id, Connection& connection);
    void FinishAnswer(Connection& connection) noexcept;
    void Linger(uint64_t id, Connection& connection);
    void TakeAnswers();
    void Deliver(uint64_t id, Connection& connection, Job& job);
    void ExpireDeadlines();

    HttpServer& owner_;
    const HttpLimits& limits_;
    const TrustedProxies proxies_;
    int epollFd_ = -1;
    uint64_t nextId_ = 2;
    std::unordered_map<uint64_t, Connection> connections_;
    std::unordered_map<std::string, int> perClient_;
    size_t queuedAnswerBytes_ = 0;
    Clock::time_point acceptPausedUntil_{};
    bool acceptPaused_ = false;
    Clock::time_point lastSweep_{};
    HttpServerWorkers workers_;
};

}  // namespace server
