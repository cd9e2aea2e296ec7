#pragma once
// Who a Google sign-in really is. A server that does not trust the google_id a client sends
// asks a verifier whether the request's ID token is genuine, unexpired and issued for that id.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class IdTokenVerifier {
public:
    virtual ~IdTokenVerifier() = default;
    // The account id (subject) the token was issued for, or nothing when the token is malformed,
    // badly signed or expired at `now` (Unix seconds).
    virtual std::optional<std::string> Verify(std::string_view token, int64_t now) const = 0;
};

// Tokens signed with a shared secret, for tests and local set-ups:
//   base64url(payload) "." lowercase hex HMAC-SHA256(secret, base64url(payload))
// where the payload is the JSON object {"sub": <account id>, "exp": <Unix seconds>}.
class LocalTokenVerifier final : public IdTokenVerifier {
public:
    explicit LocalTokenVerifier(std::string secret);
    std::optional<std::string> Verify(std::string_view token, int64_t now) const override;

    // A token for `subject` valid until `expires`.
    static std::string Sign(std::string_view secret, std::string_view subject, int64_t expires);

private:
    std::string secret_;
};

}  // namespace server
