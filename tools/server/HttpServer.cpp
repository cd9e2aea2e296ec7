/*
 * Owns the listening socket and the wake descriptor around the event loop. Bind must succeed
 * before Listen, which runs an HttpServerLoop on the calling thread until Stop sets the flag and
 * wakes it. The flag is not cleared again, so a stopped server cannot serve a second time.
 */
#include "tools/server/HttpServer.h"

#include "tools/server/HttpServerLoop.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

namespace server {

HttpServer::HttpServer(HttpLimits limits, Handler handler, RefusalAnswer refusalAnswer)
    : limits_(std::move(limits)), handler_(std::move(handler)), refusalAnswer_(std::move(refusalAnswer))
{
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// Stop does not wait for the loop, so Listen must have returned before the object is destroyed.
HttpServer::~HttpServer()
{
    Stop();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

// A second call after a successful one returns -1 and leaves the first socket in place.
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
        // A family the host lacks is skipped; the first address that both binds and listens wins.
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
    // Asked of the kernel because with port 0 only it knows the port picked.
    sockaddr_storage bound{};
    socklen_t length = sizeof(bound);
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
    return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

bool HttpServer::Listen()
{
    if (listenFd_ < 0 || wakeFd_ < 0 || stopping_) return false;
    HttpServerLoop loop(*this);
    return loop.Run();
}

void HttpServer::Stop()
{
    stopping_ = true;
    if (wakeFd_ >= 0) {
        // Makes wakeFd_ readable, so epoll_wait returns at once.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof(one));
    }
}

}  // namespace server
