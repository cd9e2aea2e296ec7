/*
 * Reduces addresses to one canonical text and finds the client a proxy names in X-Forwarded-For.
 * The constructor and ForwardedClient both go through Normalize, so different spellings of an
 * address compare as equal strings. The set is filled once and looked up by exact text, so a peer
 * must be given in that same form.
 */
#include "tools/server/TrustedProxies.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace server {
namespace {

bool IsNameNoCase(std::string_view name, std::string_view wanted)
{
    return name.size() == wanted.size() && std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string> TrustedProxies::Normalize(std::string_view address)
{
    // INET6_ADDRSTRLEN counts the terminating zero. A shorter text leaves at least one zero in the
    // buffer, which inet_pton needs and a string_view does not promise.
    if (address.empty() || address.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    char text[INET6_ADDRSTRLEN] = {};
    std::memcpy(text, address.data(), address.size());
    char canonical[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    if (inet_pton(AF_INET, text, &v4) == 1) {
        inet_ntop(AF_INET, &v4, canonical, sizeof(canonical));
        return std::string(canonical);
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text, &v6) != 1) return std::nullopt;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        // A mapped address carries its IPv4 bytes in the last 4 of 16, hence offset 12.
        std::memcpy(&v4, v6.s6_addr + 12, sizeof(v4));
        inet_ntop(AF_INET, &v4, canonical, sizeof(canonical));
    } else {
        inet_ntop(AF_INET6, &v6, canonical, sizeof(canonical));
    }
    return std::string(canonical);
}

TrustedProxies::Forwarded TrustedProxies::ForwardedClient(const HttpRequest& request)
{
    Forwarded forwarded;
    std::string_view last;
    for (const auto& [name, value] : request.headers) {
        if (!IsNameNoCase(name, "X-Forwarded-For")) continue;
        forwarded.isNamed = true;
        // A later line replaces an earlier one.
        last = value;
    }
    if (!forwarded.isNamed) return forwarded;
    const size_t comma = last.rfind(',');
    // "a, b" gives "b"; without a comma the whole value is the hop.
    const std::string_view hop = Trim(comma == std::string_view::npos ? last : last.substr(comma + 1));
    // A hop with a port does not parse, which leaves client empty while isNamed stays true.
    forwarded.client = Normalize(hop).value_or(std::string());
    return forwarded;
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& addresses)
{
    for (const std::string& address : addresses) {
        if (const std::optional<std::string> canonical = Normalize(address)) addresses_.insert(*canonical);
    }
}

}  // namespace server
