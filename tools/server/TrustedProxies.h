#pragma once
// Who the client of a connection is when proxies stand in front of the server. A load balancer
// or TLS terminator opens every connection itself, so the socket shows the proxy's address; a
// proxy we trust appends the address it took the request from to X-Forwarded-For. Only the last
// hop is believed: anything before it was written by the client.
#include "tools/server/HttpServer.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace server {

class TrustedProxies {
public:
    // What a request from a trusted proxy says about its client.
    struct Forwarded {
        bool isNamed = false;  // the request carries X-Forwarded-For
        std::string client;    // the last hop, normalised; empty when it is not an address
    };

    // The canonical text of an IPv4 or IPv6 address (an IPv4-mapped IPv6 address as plain IPv4),
    // or nothing when the text is not one.
    static std::optional<std::string> Normalize(std::string_view address);
    // The last X-Forwarded-For hop of the request, over all its X-Forwarded-For lines.
    static Forwarded ForwardedClient(const HttpRequest& request);

    // Addresses as Normalize returns them; others are never matched.
    explicit TrustedProxies(const std::vector<std::string>& addresses);

    bool IsEmpty() const { return addresses_.empty(); }
    bool Contains(const std::string& peer) const { return addresses_.contains(peer); }

private:
    std::unordered_set<std::string> addresses_;
};

}  // namespace server
