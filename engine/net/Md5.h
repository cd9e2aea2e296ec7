#pragma once
// MD5 digests as lowercase hex, and the request signature the game server checks.
#include <string>
#include <string_view>

namespace engine {

// 32 lowercase hexadecimal digits of the MD5 digest of the bytes of `text`.
std::string Md5Hex(std::string_view text);

// The "apptoken" request header: MD5(timestamp + MD5(appKey + appSecret)), both in lowercase hex.
std::string AppToken(std::string_view appKey, std::string_view appSecret, std::string_view timestamp);

}  // namespace engine
