#pragma once
// Raw HTTP for the server's HTTP-layer tests: a TCP client that sends bytes no HTTP library
// would (from any loopback address, with a small receive buffer for slow readers), signed
// requests written by hand, and a reader that splits what came back into answers.
#include "engine/net/Md5.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace raw_http {

constexpr const char* kAppKey = "test-app-key";
constexpr const char* kAppSecret = "test-app-secret";

class RawClient {
public:
    // Connects to 127.0.0.1:port from `from` (any 127.x.y.z works on loopback); a receive buffer
    // of `receiveBuffer` bytes (0: the system's) makes a reader the server cannot outrun.
    explicit RawClient(int port, const char* from = nullptr, int receiveBuffer = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        isConnected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawClient()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool IsConnected() const { return isConnected_; }

    bool Send(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Everything received until the server closes or `waitMs` passes without a byte.
    std::string ReadAll(int waitMs = 3000)
    {
        std::string got;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0) break;
            char buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                isClosed_ = true;
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

    bool WasClosed() const { return isClosed_; }

private:
    int fd_ = -1;
    bool isConnected_ = false;
    bool isClosed_ = false;
};

// The signature headers of the game's header set, one per line.
inline std::string SignedHeaders(const std::string& uuid = "raw-device")
{
    const std::string timestamp = "1699999999";
    return std::string("appkey: ") + kAppKey + "\r\ntimestamp: " + timestamp +
           "\r\napptoken: " + engine::AppToken(kAppKey, kAppSecret, timestamp) + "\r\nuuid: " + uuid + "\r\n";
}

// A signed POST with its body; `extra` adds header lines.
inline std::string Post(const std::string& path, const std::string& body, const std::string& extra = "")
{
    return "POST /" + path + " HTTP/1.1\r\nHost: x\r\n" + SignedHeaders() + extra +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Answer {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool isComplete = false;  // the whole body announced by Content-Length arrived

    // The first header of that name (case-insensitive), or "".
    std::string Header(std::string_view name) const
    {
        for (const auto& [key, value] : headers) {
            if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
                return value;
            }
        }
        return {};
    }
};

// Splits received bytes into answers. `bodiless` reads answers to HEAD: their Content-Length
// announces a body that does not follow.
inline std::vector<Answer> ReadAnswers(std::string_view raw, bool bodiless = false)
{
    std::vector<Answer> answers;
    while (raw.starts_with("HTTP/1.1 ")) {
        const size_t end = raw.find("\r\n\r\n");
        if (end == std::string_view::npos) break;
        Answer answer;
        answer.status = std::atoi(std::string(raw.substr(9, 3)).c_str());
        std::string_view lines = raw.substr(0, end + 2);
        lines.remove_prefix(lines.find("\r\n") + 2);
        while (!lines.empty()) {
            const size_t lineEnd = lines.find("\r\n");
            const std::string_view line = lines.substr(0, lineEnd);
            const size_t colon = line.find(':');
            std::string_view value = line.substr(colon + 1);
            while (value.starts_with(' ')) value.remove_prefix(1);
            answer.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
            lines.remove_prefix(lineEnd + 2);
        }
        raw.remove_prefix(end + 4);
        const std::string length = answer.Header("Content-Length");
        const size_t size = bodiless || answer.status == 100 || length.empty() ? 0 : std::stoul(length);
        answer.isComplete = raw.size() >= size;
        answer.body = std::string(raw.substr(0, size));
        raw.remove_prefix(std::min(size, raw.size()));
        answers.push_back(std::move(answer));
    }
    return answers;
}

// Tests that hold many sockets need more descriptors than a shell's default 1024.
inline void RaiseDescriptorLimit(rlim_t wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace raw_http
