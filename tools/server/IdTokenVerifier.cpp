/*
 * Makes and checks signed tokens that carry a subject and an expiry time. Sign encodes a small
 * JSON object as base64url and appends a dot and the hex HMAC-SHA256 of the encoded text. Verify
 * recomputes that HMAC first, and decodes and parses the payload only once it matches.
 */
#include "tools/server/IdTokenVerifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace server {
namespace {

// A character's position is its 6-bit value, for encoding and decoding alike.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Base64UrlEncode(std::string_view bytes)
{
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (const unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 0x3F]);
        }
    }
    // Leftover bits are padded with zeros on the right and no '=' is added: "A" (65) gives 16 and
    // 16, so "QQ".
    if (bits > 0) out.push_back(kAlphabet[(buffer << (6 - bits)) & 0x3F]);
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text)
{
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const size_t value = kAlphabet.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // Fewer than 8 bits left over are dropped: "QQ" holds 12 bits, which give one byte and 4 spare
    // bits.
    return out;
}

std::string HmacHex(std::string_view secret, std::string_view message)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest.data(), &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

}  // namespace

LocalTokenVerifier::LocalTokenVerifier(std::string secret) : secret_(std::move(secret)) {}

std::string LocalTokenVerifier::Sign(std::string_view secret, std::string_view subject, int64_t expires)
{
    const nlohmann::json payload = {{"sub", std::string(subject)}, {"exp", expires}};
    const std::string encoded = Base64UrlEncode(payload.dump());
    return encoded + "." + HmacHex(secret, encoded);
}

std::optional<std::string> LocalTokenVerifier::Verify(std::string_view token, int64_t now) const
{
    if (secret_.empty()) return std::nullopt;
    // The alphabet has no dot, so the first one ends the payload.
    const size_t dot = token.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view encoded = token.substr(0, dot);
    const std::string_view signature = token.substr(dot + 1);
    const std::string expected = HmacHex(secret_, encoded);
    // Sizes are compared first because CRYPTO_memcmp reads the same count from both sides; its
    // time does not depend on where they differ.
    if (signature.size() != expected.size() || CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    const std::optional<std::string> text = Base64UrlDecode(encoded);
    if (!text) return std::nullopt;
    // With exceptions turned off, bad JSON yields a discarded value, which the object test below
    // rejects.
    const nlohmann::json payload = nlohmann::json::parse(*text, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    const auto sub = payload.find("sub");
    const auto exp = payload.find("exp");
    if (sub == payload.end() || !sub->is_string() || exp == payload.end() || !exp->is_number_integer()) {
        return std::nullopt;
    }
    // The expiry second itself is too late: with exp 1000 the token passes at 999 and fails at
    // 1000.
    if (exp->get<int64_t>() <= now) return std::nullopt;
    std::string subject = sub->get<std::string>();
    if (subject.empty()) return std::nullopt;
    return subject;
}

}  // namespace server
