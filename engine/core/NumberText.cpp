#include "engine/core/NumberText.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

template <class T, class Convert>
bool Parse(std::string_view text, T& out, Convert convert)
{
    if (text.empty() || text.size() > 256) return false;
    const char first = text.front();
    if (first != '-' && first != '.' && (first < '0' || first > '9') && first != 'i' && first != 'I' &&
        first != 'n' && first != 'N') {
        return false;
    }
    if (text.find_first_of("xX") != std::string_view::npos) return false;
    const std::string copy(text);  // strtod needs a terminated string
    char* end = nullptr;
    errno = 0;
    const T value = convert(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = value;
    return true;
}

}  // namespace

// The C locale is the program's locale (nothing calls setlocale), so strtod reads '.'.
bool ParseDecimal(std::string_view text, float& out) { return Parse(text, out, std::strtof); }

bool ParseDecimal(std::string_view text, double& out) { return Parse(text, out, std::strtod); }

}  // namespace engine
