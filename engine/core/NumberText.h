#pragma once
// Decimal text to floating point with std::from_chars' rules: the whole text is the number
// (no blanks, no '+', no hexadecimal), '.' is the decimal point whatever the locale, and a value
// out of range fails and leaves `out` as it was. One parser for every platform: the browser
// build's C++ library has no floating-point from_chars.
#include <cstddef>
#include <string_view>

namespace engine {

bool ParseDecimal(std::string_view text, float& out);
bool ParseDecimal(std::string_view text, double& out);
// The number at the start of the text, as far as it goes ("2.5kg" reads 2.5): the count of
// characters read, 0 (and `out` untouched) when the text does not start with one.
std::size_t ParseDecimalPrefix(std::string_view text, float& out);
// The whole text is one decimal integer that fits ("431", "-2"; not "", " 1", "+1", "12a"):
// `out` changes only when it is.
bool ParseWholeInt(std::string_view text, int& out);
// The text without the spaces around it (typed input, table cells).
std::string_view TrimSpaces(std::string_view text);

}  // namespace engine
