#pragma once
// Decimal text to floating point with std::from_chars' rules: the whole text is the number
// (no blanks, no '+', no hexadecimal), '.' is the decimal point whatever the locale, and a value
// out of range fails and leaves `out` as it was. One parser for every platform: the browser
// build's C++ library has no floating-point from_chars.
#include <string_view>

namespace engine {

bool ParseDecimal(std::string_view text, float& out);
bool ParseDecimal(std::string_view text, double& out);

}  // namespace engine
