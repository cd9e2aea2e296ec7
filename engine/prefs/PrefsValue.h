#pragma once
#include <string>

namespace engine {

// A stored value of any type, as text (numbers in decimal, a blob as its bytes).
struct PrefsValue {
    enum class Kind { Text, Integer, Real, Blob, Null };
    Kind kind = Kind::Null;
    std::string text;

    const char* KindName() const;
};

}  // namespace engine
