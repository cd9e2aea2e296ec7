#pragma once
// UTF-8 text to code points and back, for the font chain, text input and the host bridge.
#include <string>
#include <string_view>

namespace engine {

// Code points of UTF-8 text; a malformed, overlong or surrogate sequence becomes U+FFFD and
// decoding goes on at the next byte.
std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine
