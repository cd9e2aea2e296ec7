#include "tools/server/HttpServer.h"

#include "tools/server/HttpRequestReader.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kListenId = 0;
constexpr uint64_t kWakeId = 1;
constexpr size_t kReadChunk = 16 * 1024;
constexpr int kTickMs = 50;

const char* Reason(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    default:
        return "Status";
    }
}

std::string Serialize(const HttpResponse& response, bool keepAlive)
{
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    if (!response.contentType.empty()) out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    // A 204 answer has no body and no length line.
    if (response.status != 204) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += response.body;
    return out;
}

std::string PeerAddress(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof(text));
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof(text));
    }
    return text;
}

}  // namespace

// Everything the I/O thread owns, plus the worker pool it feeds.
struct HttpServer::Loop {
    using Phase = HttpRequestReader::Phase;

    struct Connection {
        explicit Connection(const HttpLimits& limits) : reader(limits) {}
        int fd = -1;
        std::string peer;
        HttpRequestReader reader;
        bool busy = false;  // a request is with the workers or its answer is being written
        Clock::time_point deadline;
        std::string out;
        size_t outPos = 0;
        bool finalQueued = false;  // `out` holds the request's answer (not only a 100 Continue)
        bool closeAfterWrite = false;
        bool reading = true;
        bool peerClosed = false;  // the client shut its side; answer what it sent, then close
        uint32_t events = 0;
    };

    struct Job {
        uint64_t id;
        HttpRequest request;
        bool keepAlive;
    };

    struct Done {
        uint64_t id;
        std::string bytes;
        bool keepAlive;
    };

    HttpServer& owner;
    const HttpLimits& limits;
    int epollFd = -1;
    uint64_t nextId = 2;
    std::unordered_map<uint64_t, Connection> connections;
    std::unordered_map<std::string, int> perAddress;
    Clock::time_point acceptPausedUntil{};
    bool acceptPaused = false;

    std::mutex mutex;
    std::condition_variable jobReady;
    std::deque<Job> jobs;
    std::deque<Done> done;
    bool workersStop = false;
    std::vector<std::thread> workers;

    Loop(HttpServer& server) : owner(server), limits(server.limits_) {}

    void Watch(uint64_t id, int fd, uint32_t events, int op)
    {
        epoll_event event{};
        event.events = events;
        event.data.u64 = id;
        epoll_ctl(epollFd, op, fd, &event);
    }

    void UpdateEvents(uint64_t id, Connection& connection)
    {
        const uint32_t wanted = (connection.reading ? EPOLLIN : 0u) | (connection.outPos < connection.out.size() ? EPOLLOUT : 0u);
        if (wanted != connection.events) {
            connection.events = wanted;
            Watch(id, connection.fd, wanted, EPOLL_CTL_MOD);
        }
    }

    void Close(uint64_t id)
    {
        const auto found = connections.find(id);
        if (found == connections.end()) return;
        ::close(found->second.fd);
        if (const auto count = perAddress.find(found->second.peer); count != perAddress.end() && --count->second <= 0) {
            perAddress.erase(count);
        }
        connections.erase(found);
    }

    void Accept()
    {
        for (;;) {
            sockaddr_storage address{};
            socklen_t length = sizeof(address);
            const int fd = accept4(owner.listenFd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: stop taking connections for a moment instead of spinning.
                    acceptPaused = true;
                    acceptPausedUntil = Clock::now() + std::chrono::milliseconds(100);
                    Watch(kListenId, owner.listenFd_, 0, EPOLL_CTL_MOD);
                }
                return;
            }
            std::string peer = PeerAddress(address);
            int& count = perAddress[peer];
            if (count >= limits.maxConnectionsPerAddress) {
                ::close(fd);
                continue;
            }
            ++count;
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            const uint64_t id = nextId++;
            Connection& connection = connections.try_emplace(id, limits).first->second;
            connection.fd = fd;
            connection.reader.SetPeer(peer);
            connection.peer = std::move(peer);
            connection.deadline = Clock::now() + std::chrono::milliseconds(limits.idleTimeoutMs);
            connection.events = EPOLLIN;
            Watch(id, fd, EPOLLIN, EPOLL_CTL_ADD);
        }
    }

    // Answers a request that broke a limit, then closes.
    void Refuse(uint64_t id, Connection& connection, int status)
    {
        HttpResponse response = owner.errorBody_ ? owner.errorBody_(status) : HttpResponse{};
        response.status = status;
        connection.out = Serialize(response, false);
        connection.outPos = 0;
        connection.finalQueued = true;
        connection.closeAfterWrite = true;
        connection.busy = true;
        connection.reading = false;
        connection.deadline = Clock::now() + std::chrono::milliseconds(limits.writeTimeoutMs);
        Flush(id, connection);
    }

    void Dispatch(uint64_t id, Connection& connection)
    {
        connection.busy = true;
        const bool keepAlive = connection.reader.KeepAlive();
        {
            std::lock_guard lock(mutex);
            jobs.push_back(Job{id, connection.reader.Take(), keepAlive});
        }
        jobReady.notify_one();
    }

    // Moves the connection on as far as the bytes it has allow: header, body, dispatch, next request.
    void Advance(uint64_t id, Connection& connection)
    {
        const auto now = Clock::now();
        while (!connection.busy) {
            const Phase before = connection.reader.CurrentPhase();
            const Phase phase = connection.reader.Advance();
            if (phase == Phase::Refused) return Refuse(id, connection, connection.reader.RefusalStatus());
            if (phase == Phase::Ready) {
                Dispatch(id, connection);
                break;
            }
            if (phase == before) {
                if (phase == Phase::Idle) connection.deadline = now + std::chrono::milliseconds(limits.idleTimeoutMs);
                break;
            }
            // A new stage began: its own deadline, counted from now.
            if (phase == Phase::Header) connection.deadline = now + std::chrono::milliseconds(limits.headerTimeoutMs);
            if (phase == Phase::Body) {
                connection.deadline = now + std::chrono::milliseconds(limits.bodyTimeoutMs);
                if (connection.reader.ExpectsContinue()) {
                    connection.out += "HTTP/1.1 100 Continue\r\n\r\n";
                    Flush(id, connection);
                    if (!connections.contains(id)) return;
                }
            }
        }
        // Read on only while what is buffered could still belong to the request being read;
        // pipelined requests behind a busy one wait in the socket.
        const size_t cap = limits.maxHeaderBytes + limits.maxBodyBytes + kReadChunk;
        const size_t buffered = connection.reader.Buffered();
        connection.reading = !connection.busy ? buffered < cap : buffered < kReadChunk * 4;
        if (connection.closeAfterWrite || connection.peerClosed) connection.reading = false;
        UpdateEvents(id, connection);
    }

    void Read(uint64_t id, Connection& connection)
    {
        char buffer[kReadChunk];
        const ssize_t got = ::recv(connection.fd, buffer, sizeof(buffer), 0);
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            // The peer is gone; an answer still being made for it is dropped when it arrives.
            return Close(id);
        }
        if (got < 0) return;
        if (got == 0) {
            connection.peerClosed = true;
            connection.reading = false;
            if (!connection.busy) return Close(id);
            return UpdateEvents(id, connection);
        }
        connection.reader.Append(std::string_view(buffer, static_cast<size_t>(got)));
        Advance(id, connection);
    }

    void Flush(uint64_t id, Connection& connection)
    {
        while (connection.outPos < connection.out.size()) {
            const ssize_t sent = ::send(connection.fd, connection.out.data() + connection.outPos,
                                        connection.out.size() - connection.outPos, MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    connection.deadline = Clock::now() + std::chrono::milliseconds(limits.writeTimeoutMs);
                    UpdateEvents(id, connection);
                    return;
                }
                if (errno == EINTR) continue;
                return Close(id);
            }
            connection.outPos += static_cast<size_t>(sent);
        }
        connection.out.clear();
        connection.outPos = 0;
        if (!connection.finalQueued) return UpdateEvents(id, connection);
        connection.finalQueued = false;
        if (connection.closeAfterWrite) return Close(id);
        connection.busy = false;
        Advance(id, connection);
        if (connections.contains(id) && connection.peerClosed && !connection.busy) Close(id);
    }

    void TakeAnswers()
    {
        std::deque<Done> ready;
        {
            std::lock_guard lock(mutex);
            ready.swap(done);
        }
        for (Done& answer : ready) {
            const auto found = connections.find(answer.id);
            if (found == connections.end()) continue;
            Connection& connection = found->second;
            connection.out += answer.bytes;
            connection.finalQueued = true;
            connection.closeAfterWrite = !answer.keepAlive;
            connection.deadline = Clock::now() + std::chrono::milliseconds(limits.writeTimeoutMs);
            Flush(answer.id, connection);
        }
    }

    void ExpireDeadlines()
    {
        const auto now = Clock::now();
        std::vector<uint64_t> expired;
        for (auto& [id, connection] : connections) {
            const bool writing = connection.outPos < connection.out.size();
            if ((!connection.busy || writing) && now >= connection.deadline) expired.push_back(id);
        }
        for (const uint64_t id : expired) {
            Connection& connection = connections.at(id);
            const Phase phase = connection.reader.CurrentPhase();
            const bool midRequest = !connection.busy && (phase == Phase::Header || phase == Phase::Body);
            // A request cut off by its deadline is told so; the answer goes to the socket's
            // buffer or nowhere, never waiting on a slow reader.
            if (midRequest) Refuse(id, connection, 408);
            Close(id);
        }
        if (acceptPaused && now >= acceptPausedUntil) {
            acceptPaused = false;
            Watch(kListenId, owner.listenFd_, EPOLLIN, EPOLL_CTL_MOD);
        }
    }

    void Work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                jobReady.wait(lock, [this] { return workersStop || !jobs.empty(); });
                if (workersStop) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            HttpResponse response;
            try {
                owner.handler_(job.request, response);
            } catch (...) {
                response = owner.errorBody_ ? owner.errorBody_(500) : HttpResponse{};
                response.status = 500;
            }
            {
                std::lock_guard lock(mutex);
                done.push_back(Done{job.id, Serialize(response, job.keepAlive), job.keepAlive});
            }
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(owner.wakeFd_, &one, sizeof(one));
        }
    }

    bool Run()
    {
        epollFd = epoll_create1(EPOLL_CLOEXEC);
        if (epollFd < 0) return false;
        Watch(kListenId, owner.listenFd_, EPOLLIN, EPOLL_CTL_ADD);
        Watch(kWakeId, owner.wakeFd_, EPOLLIN, EPOLL_CTL_ADD);
        const int workerCount = std::max(1, limits.workerThreads);
        for (int i = 0; i < workerCount; ++i) workers.emplace_back([this] { Work(); });
        owner.running_ = true;

        epoll_event events[256];
        while (!owner.stopping_) {
            const int count = epoll_wait(epollFd, events, 256, kTickMs);
            for (int i = 0; i < count; ++i) {
                const uint64_t id = events[i].data.u64;
                if (id == kListenId) {
                    Accept();
                } else if (id == kWakeId) {
                    uint64_t value = 0;
                    [[maybe_unused]] const ssize_t got = ::read(owner.wakeFd_, &value, sizeof(value));
                    TakeAnswers();
                } else if (const auto found = connections.find(id); found != connections.end()) {
                    if (events[i].events & (EPOLLERR | EPOLLHUP)) {
                        Close(id);
                        continue;
                    }
                    if (events[i].events & EPOLLOUT) Flush(id, found->second);
                    if ((events[i].events & EPOLLIN) && connections.contains(id)) Read(id, connections.at(id));
                }
            }
            ExpireDeadlines();
        }

        {
            std::lock_guard lock(mutex);
            workersStop = true;
        }
        jobReady.notify_all();
        for (std::thread& worker : workers) worker.join();
        while (!connections.empty()) Close(connections.begin()->first);
        ::close(epollFd);
        owner.running_ = false;
        return true;
    }
};

HttpServer::HttpServer(HttpLimits limits, Handler handler, ErrorBody errorBody)
    : limits_(limits), handler_(std::move(handler)), errorBody_(std::move(errorBody))
{
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

HttpServer::~HttpServer()
{
    Stop();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

int HttpServer::Bind(const std::string& address, int port)
{
    if (listenFd_ >= 0 || port < 0 || port > 65535) return -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(address.empty() ? nullptr : address.c_str(), service.c_str(), &hints, &found) != 0) return -1;
    for (addrinfo* candidate = found; candidate != nullptr && listenFd_ < 0; candidate = candidate->ai_next) {
        const int fd =
            ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, candidate->ai_protocol);
        if (fd < 0) continue;
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        // The kernel trims the backlog to its own maximum (net.core.somaxconn), which is what
        // login bursts need; a small fixed backlog makes clients wait for SYN retries.
        if (::bind(fd, candidate->ai_addr, candidate->ai_addrlen) == 0 && ::listen(fd, INT_MAX) == 0) {
            listenFd_ = fd;
        } else {
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (listenFd_ < 0) return -1;
    sockaddr_storage bound{};
    socklen_t length = sizeof(bound);
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
    return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

bool HttpServer::Listen()
{
    if (listenFd_ < 0 || wakeFd_ < 0 || stopping_) return false;
    Loop loop(*this);
    return loop.Run();
}

void HttpServer::Stop()
{
    stopping_ = true;
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof(one));
    }
}

}  // namespace server
