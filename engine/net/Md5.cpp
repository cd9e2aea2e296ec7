#include "engine/net/Md5.h"

#include <openssl/evp.h>

#include <array>

namespace engine {

std::string Md5Hex(std::string_view text)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestSize = 0;
    // EVP_Digest is the one-shot form: no context to leak on an early return.
    if (EVP_Digest(text.data(), text.size(), digest.data(), &digestSize, EVP_md5(), nullptr) != 1) {
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digestSize * 2);
    for (unsigned int i = 0; i < digestSize; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

std::string AppToken(std::string_view appKey, std::string_view appSecret, std::string_view timestamp)
{
    std::string keyPair;
    keyPair.reserve(appKey.size() + appSecret.size());
    keyPair.append(appKey).append(appSecret);
    std::string message;
    message.append(timestamp).append(Md5Hex(keyPair));
    return Md5Hex(message);
}

}  // namespace engine
