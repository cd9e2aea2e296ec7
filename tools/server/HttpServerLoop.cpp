/*
 * Runs all connections on one thread with epoll: bytes read go to the connection's reader, a
 * complete request goes to the workers as a Job, and the finished Job comes back through
 * TakeAnswers to be written by Flush. A connection is busy from dispatch or refusal until its
 * answer is out, which keeps pipelined answers in order. Connections are found by id, since many
 * steps can close one; after a call that may flush or close, the id has to be looked up again
 * before the connection is used. Per-client counts and the total of queued answer bytes are given
 * back on close.
 */
#include "tools/server/HttpServerLoop.h"

#include "engine/core/Log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

namespace server {
namespace {

// These two ids share epoll's user data with the connection ids, so no connection may be given
// either.
constexpr uint64_t kListenId = 0;
constexpr uint64_t kWakeId = 1;
// One Read takes at most this much, so a fast sender cannot hold the thread; epoll reports the
// rest again.
constexpr size_t kReadChunk = 16 * 1024;
// Both the longest epoll wait and the least time between sweeps, so a deadline can fire a little
// late.
constexpr int kTickMs = 50;
// The last resort when not even a refusal could be made: fixed bytes, nothing to allocate.
constexpr std::string_view kBareFailure = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

std::string PeerAddress(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof(text));
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof(text));
    }
    // An IPv4 client of a dual-stack socket reads as itself, so the cap and the proxy list see one name.
    return TrustedProxies::Normalize(text).value_or(text);
}

}  // namespace

HttpServerLoop::HttpServerLoop(HttpServer& server)
    : owner_(server),
      limits_(server.limits_),
      proxies_(server.limits_.trustedProxies),
      workers_(server.limits_, server.handler_, server.refusalAnswer_, server.wakeFd_)
{
}

// The event carries the id, not a pointer: an event left over in the batch for a closed connection
// then finds nothing in the map.
void HttpServerLoop::Watch(uint64_t id, int fd, uint32_t events, int op)
{
    epoll_event event{};
    event.events = events;
    event.data.u64 = id;
    epoll_ctl(epollFd_, op, fd, &event);
}

void HttpServerLoop::UpdateEvents(uint64_t id, Connection& connection)
{
    // EPOLLOUT is asked for only while bytes are pending; a writable socket would otherwise wake
    // the loop without end.
    const uint32_t wanted = (connection.reading ? EPOLLIN : 0u) | (connection.Pending() > 0 ? EPOLLOUT : 0u);
    if (wanted != connection.events) {
        connection.events = wanted;
        Watch(id, connection.fd, wanted, EPOLL_CTL_MOD);
    }
}

// An unknown id is ignored, so closing twice is harmless. The client count and queued bytes are
// given back before the entry goes, and references to the connection are dead afterwards.
void HttpServerLoop::Close(uint64_t id) noexcept
{
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    ::close(found->second.fd);
    Release(found->second);
    FinishAnswer(found->second);
    connections_.erase(found);
}

void HttpServerLoop::Lose(uint64_t id, std::string_view logLine) noexcept
{
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    // Once part of an answer is out, a second status line would land in the middle of it, so the
    // bare 500 goes only to a client that got nothing of the current output.
    if (found->second.outPos == 0) {
        [[maybe_unused]] const ssize_t sent =
            ::send(found->second.fd, kBareFailure.data(), kBareFailure.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    Close(id);
    try {
        engine::Log::Write(engine::LogLevel::Error, logLine);
    } catch (...) {
        // Not even a log line could be written; the connection is gone either way.
    }
}

// Keeps a failure in one connection from ending the loop. It works by id because the step may have
// closed the connection before it threw; Lose then does nothing.
template <class Step>
void HttpServerLoop::Guarded(uint64_t id, Step&& step) noexcept
{
    try {
        step();
    } catch (const std::bad_alloc&) {
        Lose(id, "connection dropped: out of memory while handling it");
    } catch (...) {
        Lose(id, "connection dropped: its handling failed");
    }
}

// Counts the connection against client, giving back the one it counted for before. An empty client
// counts against nobody. False means the cap is reached and the connection now counts for no one.
bool HttpServerLoop::Attribute(Connection& connection, const std::string& client)
{
    if (connection.client == client) return true;
    Release(connection);
    if (client.empty()) return true;
    // Copied before the count is raised: after ++count only a move follows, which cannot throw, so
    // no count is left without an owner to give it back.
    std::string name = client;
    int& count = perClient_[name];
    // With a cap of 256 the 256th connection finds 255 and gets in, and the 257th finds 256 and is
    // refused.
    if (count >= limits_.maxConnectionsPerAddress) {
        // The lookup above inserts a zero entry for a new name; with a cap of 0 it must not stay
        // behind.
        if (count == 0) perClient_.erase(name);
        return false;
    }
    ++count;
    connection.client = std::move(name);
    return true;
}

// Entries are erased at zero, so the map holds only clients with something counted. Clearing the
// name makes a second call a no-op.
void HttpServerLoop::Release(Connection& connection) noexcept
{
    if (connection.client.empty()) return;
    if (const auto count = perClient_.find(connection.client); count != perClient_.end() && --count->second <= 0) {
        perClient_.erase(count);
    }
    connection.client.clear();
}

// False means the request has already been refused and the connection may be closed, so the caller
// must return without touching it.
bool HttpServerLoop::AttributeForwarded(uint64_t id, Connection& connection)
{
    const TrustedProxies::Forwarded forwarded = TrustedProxies::ForwardedClient(connection.reader.Head());
    if (forwarded.isNamed && forwarded.client.empty()) {
        Refuse(id, connection, 400, "X-Forwarded-For from a trusted proxy does not end in an address");
        return false;
    }
    // A request the proxy sends for itself (a health check) names nobody and counts against nobody.
    if (!Attribute(connection, forwarded.client)) {
        Refuse(id, connection, 503, "too many requests in progress from this client");
        return false;
    }
    if (forwarded.isNamed) connection.reader.SetClient(forwarded.client);
    return true;
}

// Takes waiting connections until accept4 fails, normally because none are left.
void HttpServerLoop::Accept()
{
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        const int fd = accept4(owner_.listenFd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: stop taking connections for a moment instead of spinning.
                acceptPaused_ = true;
                acceptPausedUntil_ = Clock::now() + std::chrono::milliseconds(100);
                // With no events asked for, the waiting connections stay in the backlog without
                // waking the loop; ExpireDeadlines turns the listener on again.
                Watch(kListenId, owner_.listenFd_, 0, EPOLL_CTL_MOD);
            }
            return;
        }
        Admit(fd, address);
    }
}

void HttpServerLoop::Admit(int fd, const sockaddr_storage& address)
{
    const uint64_t id = nextId_++;
    Connection* connection = nullptr;
    // Until the map entry exists Guarded has nothing to close, so a failure here has to close the
    // descriptor itself.
    try {
        connection = &connections_.try_emplace(id, limits_).first->second;
    } catch (...) {
        ::close(fd);
        return;
    }
    // The descriptor is stored before the guarded part, so that Lose can answer on it and close
    // it.
    connection->fd = fd;
    connection->deadline = Clock::now() + std::chrono::milliseconds(limits_.idleTimeoutMs);
    connection->events = EPOLLIN;
    Watch(id, fd, EPOLLIN, EPOLL_CTL_ADD);
    Guarded(id, [&] {
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        connection->peer = PeerAddress(address);
        connection->reader.SetPeer(connection->peer);
        connection->isFromProxy = proxies_.Contains(connection->peer);
        // A proxy's connections carry many clients; its requests are counted one by one instead.
        if (connection->isFromProxy) return;
        if (!Attribute(*connection, connection->peer)) Refuse(id, *connection, 503, "too many connections from this address");
    });
}

// Replaces whatever output was queued by a final answer and tries to send it at once. The
// connection is marked busy and stops reading, so no further request is taken from it. Flush may
// close it, so callers return right after.
void HttpServerLoop::Refuse(uint64_t id, Connection& connection, int status, const char* reason, std::string_view method,
                            std::string_view path)
{
    const HttpResponse response = RefusalResponse(owner_.refusalAnswer_, limits_, HttpRefusal{status, reason, method, path});
    FinishAnswer(connection);
    connection.outHead = HeadOf(response, false);
    // A HEAD request gets the headers only; a body would break the client's framing.
    if (!connection.reader.IsHead()) connection.outBody = response.body;
    connection.queuedBytes = connection.outHead.size() + connection.outBody.size();
    // Refusals count towards the total but are not held back by its cap, or a full server could
    // not say so.
    queuedAnswerBytes_ += connection.queuedBytes;
    connection.finalQueued = true;
    connection.closeAfterWrite = true;
    connection.busy = true;
    connection.reading = false;
    connection.deadline = Clock::now() + std::chrono::milliseconds(limits_.writeTimeoutMs);
    Flush(id, connection);
}

// Takes method and path from the request still in the reader; they are empty when the request line
// was never parsed.
void HttpServerLoop::Refuse(uint64_t id, Connection& connection, int status, const char* reason)
{
    const HttpRequest& head = connection.reader.Head();
    Refuse(id, connection, status, reason, head.method, head.path);
}

void HttpServerLoop::Dispatch(uint64_t id, Connection& connection)
{
    connection.busy = true;
    auto job = std::make_unique<Job>();
    job->id = id;
    // Read before Take, which clears the HEAD flag and puts the reader back to Idle.
    job->keepAlive = connection.reader.KeepAlive();
    job->isHead = connection.reader.IsHead();
    job->request = connection.reader.Take();
    // HEAD is answered as GET would be, without the body.
    if (job->isHead) job->request.method = "GET";
    workers_.Submit(std::move(job));
}

// Moves the connection on as far as the bytes it has allow: header, body, dispatch, next request.
void HttpServerLoop::Advance(uint64_t id, Connection& connection)
{
    const auto now = Clock::now();
    while (!connection.busy) {
        const Phase before = connection.reader.CurrentPhase();
        const Phase phase = connection.reader.Advance();
        if (phase == Phase::Refused)
            return Refuse(id, connection, connection.reader.RefusalStatus(), connection.reader.RefusalReason());
        // Compares the phases around the call because a small request can jump from Idle straight
        // to Ready. It holds once per request, so a forwarded client is counted once.
        const bool headerRead =
            (before == Phase::Idle || before == Phase::Header) && (phase == Phase::Body || phase == Phase::Ready);
        // Has to come before Dispatch: it puts the forwarded address into the request that Take
        // moves out.
        if (headerRead && connection.isFromProxy && !AttributeForwarded(id, connection)) return;
        if (phase == Phase::Ready) {
            Dispatch(id, connection);
            break;
        }
        // No progress means more bytes are needed. Only the idle deadline is renewed; those for
        // header and body keep running, so a client sending a byte at a time gains nothing.
        if (phase == before) {
            if (phase == Phase::Idle) connection.deadline = now + std::chrono::milliseconds(limits_.idleTimeoutMs);
            break;
        }
        // A new stage began: its own deadline, counted from now.
        if (phase == Phase::Header) connection.deadline = now + std::chrono::milliseconds(limits_.headerTimeoutMs);
        if (phase == Phase::Body) {
            connection.deadline = now + std::chrono::milliseconds(limits_.bodyTimeoutMs);
            // Reached only while the body is incomplete; a client that sent it along goes to Ready
            // and needs no 100 Continue.
            if (connection.reader.ExpectsContinue() && connection.Pending() == 0) {
                FinishAnswer(connection);
                connection.outHead = "HTTP/1.1 100 Continue\r\n\r\n";
                Flush(id, connection);
                // Flush closes the connection on a send error, and the reference would then be
                // dangling.
                if (!connections_.contains(id)) return;
            }
        }
    }
    // Read on only while what is buffered could still belong to the request being read;
    // pipelined requests behind a busy one wait in the socket.
    const size_t cap = limits_.maxHeaderBytes + limits_.maxBodyBytes + kReadChunk;
    const size_t buffered = connection.reader.Buffered();
    // With the default limits this allows 1,081,344 buffered bytes while a request is being read,
    // and 65,536 of pipelined input while one is being answered.
    connection.reading = !connection.busy ? buffered < cap : buffered < kReadChunk * 4;
    if (connection.closeAfterWrite || connection.peerClosed) connection.reading = false;
    UpdateEvents(id, connection);
}

void HttpServerLoop::Read(uint64_t id, Connection& connection)
{
    char buffer[kReadChunk];
    const ssize_t got = ::recv(connection.fd, buffer, sizeof(buffer), 0);
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // The peer is gone; an answer still being made for it is dropped when it arrives.
        return Close(id);
    }
    // Nothing to read yet or interrupted by a signal; epoll reports the socket again.
    if (got < 0) return;
    if (got == 0) {
        if (connection.draining) return Close(id);
        // The client has finished sending but may still read, so an answer in the making is still
        // delivered; with none under way the connection is closed.
        connection.peerClosed = true;
        connection.reading = false;
        if (!connection.busy) return Close(id);
        return UpdateEvents(id, connection);
    }
    // After the final answer the bytes are taken from the socket only to be dropped.
    if (connection.draining) return;
    connection.reader.Append(std::string_view(buffer, static_cast<size_t>(got)));
    Advance(id, connection);
}

// Sends until everything is out or the socket is full. outPos is one offset over head and body
// together: with a head of 100 bytes and outPos 120, sending goes on at byte 20 of the body.
void HttpServerLoop::Flush(uint64_t id, Connection& connection)
{
    bool hasMoved = false;
    while (connection.Pending() > 0) {
        iovec parts[2] = {};
        int count = 0;
        const size_t headSize = connection.outHead.size();
        if (connection.outPos < headSize) {
            parts[count++] = {connection.outHead.data() + connection.outPos, headSize - connection.outPos};
            if (!connection.outBody.empty()) parts[count++] = {connection.outBody.data(), connection.outBody.size()};
        } else {
            const size_t bodyPos = connection.outPos - headSize;
            parts[count++] = {connection.outBody.data() + bodyPos, connection.outBody.size() - bodyPos};
        }
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = static_cast<size_t>(count);
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        const ssize_t sent = ::sendmsg(connection.fd, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            if (errno == EINTR) continue;
            return Close(id);
        }
        connection.outPos += static_cast<size_t>(sent);
        hasMoved = true;
    }
    if (connection.Pending() > 0) {
        // The no-progress deadline runs from the last byte the client took.
        if (hasMoved) connection.deadline = Clock::now() + std::chrono::milliseconds(limits_.writeTimeoutMs);
        return UpdateEvents(id, connection);
    }
    FinishAnswer(connection);
    // Without a final answer queued this was a 100 Continue, and the request's body is still being
    // read.
    if (!connection.finalQueued) return UpdateEvents(id, connection);
    connection.finalQueued = false;
    if (connection.closeAfterWrite) return Linger(id, connection);
    connection.busy = false;
    // A proxy's connection belongs to a client only while that client's request is in progress.
    if (connection.isFromProxy) Release(connection);
    // A pipelined request may already be buffered in the reader, and no socket event would
    // announce it, so it is started from here.
    Advance(id, connection);
    if (connections_.contains(id) && connection.peerClosed && !connection.busy) Close(id);
}

void HttpServerLoop::FinishAnswer(Connection& connection) noexcept
{
    // Zeroing queuedBytes makes a repeated call subtract nothing.
    queuedAnswerBytes_ -= std::min(queuedAnswerBytes_, connection.queuedBytes);
    connection.queuedBytes = 0;
    // Swapped, not cleared: an idle keep-alive connection keeps no answer-sized buffer.
    std::string().swap(connection.outHead);
    std::string().swap(connection.outBody);
    connection.outPos = 0;
}

// The final answer is out: stop sending, and read (and drop) what the client still sends until
// it closes, so that closing does not reset the connection before the client read the answer.
void HttpServerLoop::Linger(uint64_t id, Connection& connection)
{
    if (connection.peerClosed) return Close(id);
    ::shutdown(connection.fd, SHUT_WR);
    // busy stays set while draining, so no request is started and the expiry of the linger time
    // closes without a 408.
    connection.draining = true;
    connection.reading = true;
    connection.deadline = Clock::now() + std::chrono::milliseconds(limits_.lingerMs);
    UpdateEvents(id, connection);
}

void HttpServerLoop::TakeAnswers()
{
    HttpServerWorkers::JobQueue ready;
    workers_.TakeDone(ready);
    while (std::unique_ptr<Job> job = ready.Pop()) {
        const uint64_t id = job->id;
        const auto found = connections_.find(id);
        // The connection closed while its request was being worked on; the answer is dropped.
        if (found == connections_.end()) continue;
        Guarded(id, [&] { Deliver(id, found->second, *job); });
    }
}

void HttpServerLoop::Deliver(uint64_t id, Connection& connection, Job& job)
{
    if (job.isLost) return Lose(id, "request answered with a bare 500: no memory to make its answer");
    const size_t size = job.head.size() + job.body.size();
    // Answers up to kSmallAnswerBytes pass even at the cap, so a few slow readers of large answers
    // do not block the short ones.
    if (size > kSmallAnswerBytes && queuedAnswerBytes_ + size > limits_.maxQueuedAnswerBytes) {
        // The memory is given back before the refusal is built, as the server is short of it just
        // now.
        std::string().swap(job.head);
        std::string().swap(job.body);
        // Method and path come from the job because the reader gave its request away at dispatch.
        return Refuse(id, connection, 503, "answers waiting for slow readers are at their cap", job.request.method,
                      job.request.path);
    }
    if (connection.Pending() > 0) {
        // The rest of a 100 Continue still goes first.
        job.head.insert(0, connection.outHead, connection.outPos, std::string::npos);
    }
    FinishAnswer(connection);
    connection.outHead = std::move(job.head);
    connection.outBody = std::move(job.body);
    connection.queuedBytes = size;
    queuedAnswerBytes_ += size;
    connection.finalQueued = true;
    connection.closeAfterWrite = !job.keepAlive;
    const auto now = Clock::now();
    connection.deadline = now + std::chrono::milliseconds(limits_.writeTimeoutMs);
    Flush(id, connection);
}

// Closes connections whose deadline has passed, and resumes accepting after a pause.
void HttpServerLoop::ExpireDeadlines()
{
    const auto now = Clock::now();
    if (now - lastSweep_ < std::chrono::milliseconds(kTickMs)) return;
    lastSweep_ = now;
    // Collected first, because closing erases from the map being walked.
    std::vector<uint64_t> expired;
    for (auto& [id, connection] : connections_) {
        const bool isWriting = connection.Pending() > 0;
        // While a worker is on the request and nothing is being written, the client is not the one
        // to blame, so no deadline applies.
        const bool isWaiting = !connection.busy || isWriting || connection.draining;
        if (isWaiting && now >= connection.deadline) {
            expired.push_back(id);
        }
    }
    for (const uint64_t id : expired) {
        const auto found = connections_.find(id);
        if (found == connections_.end()) continue;
        Guarded(id, [&] {
            Connection& connection = found->second;
            const Phase phase = connection.reader.CurrentPhase();
            // A request cut off by its deadline is told so; the answer goes to the socket's
            // buffer or nowhere, never waiting on a slow reader.
            if (!connection.busy && (phase == Phase::Header || phase == Phase::Body)) {
                // Makes one attempt to send the 408; the Close below also covers the case that
                // Refuse has closed the connection already.
                Refuse(id, connection, 408, phase == Phase::Header ? "header block too slow" : "body too slow");
            }
            Close(id);
        });
    }
    if (acceptPaused_ && now >= acceptPausedUntil_) {
        acceptPaused_ = false;
        Watch(kListenId, owner_.listenFd_, EPOLLIN, EPOLL_CTL_MOD);
    }
}

// Returns false only when epoll or the workers cannot be started; otherwise it returns true after
// Stop, with every connection closed.
bool HttpServerLoop::Run()
{
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    if (epollFd_ < 0) return false;
    Watch(kListenId, owner_.listenFd_, EPOLLIN, EPOLL_CTL_ADD);
    Watch(kWakeId, owner_.wakeFd_, EPOLLIN, EPOLL_CTL_ADD);
    if (!workers_.Start()) {
        ::close(epollFd_);
        return false;
    }
    owner_.running_ = true;

    epoll_event events[256];
    while (!owner_.stopping_) {
        const int count = epoll_wait(epollFd_, events, 256, kTickMs);
        for (int i = 0; i < count; ++i) {
            const uint64_t id = events[i].data.u64;
            if (id == kListenId) {
                Accept();
            } else if (id == kWakeId) {
                uint64_t value = 0;
                // Resets the counter before the answers are taken, so a signal that comes after
                // the read wakes the loop again.
                [[maybe_unused]] const ssize_t got = ::read(owner_.wakeFd_, &value, sizeof(value));
                TakeAnswers();
            } else if (const auto found = connections_.find(id); found != connections_.end()) {
                // Error or hang-up means nothing more can be delivered, so any pending answer is
                // given up.
                if (events[i].events & (EPOLLERR | EPOLLHUP)) {
                    Close(id);
                    continue;
                }
                Guarded(id, [&] {
                    if (events[i].events & EPOLLOUT) Flush(id, found->second);
                    // Looked up again since Flush may have closed the connection.
                    if ((events[i].events & EPOLLIN) && connections_.contains(id)) Read(id, connections_.at(id));
                });
            }
        }
        try {
            ExpireDeadlines();
        } catch (...) {
            // No memory for the list of expired connections: the next sweep tries again.
        }
    }

    // The workers stop before the connections are closed; answers not yet written are dropped with
    // them.
    workers_.Stop();
    while (!connections_.empty()) Close(connections_.begin()->first);
    ::close(epollFd_);
    owner_.running_ = false;
    return true;
}

}  // namespace server
