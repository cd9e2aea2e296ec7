#include "engine/core/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// The length of the decimal number at the start of `text` (0: none), its value in `out`.
template <class T, class Convert>
size_t ParsePrefix(std::string_view text, T& out, Convert convert)
{
    if (text.empty()) return 0;
    const char first = text.front();
    if (first != '-' && first != '.' && (first < '0' || first > '9') && first != 'i' && first != 'I' && first != 'n' &&
        first != 'N') {
        return 0;
    }
    // strtod also reads hexadecimal; from_chars stops at the 'x'.
    text = text.substr(0, std::min<size_t>(text.find_first_of("xX"), 256));
    const std::string copy(text);  // strtod needs a terminated string
    char* end = nullptr;
    errno = 0;
    const T value = convert(copy.c_str(), &end);
    const auto used = static_cast<size_t>(end - copy.c_str());
    if (used == 0 || errno == ERANGE) return 0;
    out = value;
    return used;
}

template <class T, class Convert>
bool Parse(std::string_view text, T& out, Convert convert)
{
    T value{};
    if (text.empty() || ParsePrefix(text, value, convert) != text.size()) return false;
    out = value;
    return true;
}

}  // namespace

// The C locale is the program's locale (nothing calls setlocale), so strtod reads '.'.
bool ParseDecimal(std::string_view text, float& out) { return Parse(text, out, std::strtof); }

bool ParseDecimal(std::string_view text, double& out) { return Parse(text, out, std::strtod); }

size_t ParseDecimalPrefix(std::string_view text, float& out) { return ParsePrefix(text, out, std::strtof); }

bool ParseWholeInt(std::string_view text, int& out)
{
    if (text.empty()) return false;
    int value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error != std::errc() || end != last) return false;
    out = value;
    return true;
}

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace engine
