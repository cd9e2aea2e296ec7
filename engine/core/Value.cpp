/*
 * Reads a Value as the type the caller wants, whichever alternative the variant holds. Each
 * conversion tries the alternatives in turn and falls through to false, zero or an empty text when
 * the Value holds nothing.
 */
#include "engine/core/Value.h"

#include "engine/core/NumberText.h"

#include <fmt/format.h>
#include <charconv>

namespace engine {

bool Value::AsBool() const
{
    if (auto b = std::get_if<bool>(&data_)) return *b;
    if (auto i = std::get_if<int>(&data_)) return *i != 0;
    if (auto f = std::get_if<float>(&data_)) return *f != 0.0f;
    // Text is true in these two exact spellings: "True" and "2" read false, though the int 2 reads
    // true.
    if (auto s = std::get_if<std::string>(&data_)) return *s == "true" || *s == "1";
    return false;
}

int Value::AsInt() const
{
    if (auto b = std::get_if<bool>(&data_)) return *b ? 1 : 0;
    if (auto i = std::get_if<int>(&data_)) return *i;
    // The cast cuts toward zero: 2.9 gives 2, -2.9 gives -2.
    if (auto f = std::get_if<float>(&data_)) return static_cast<int>(*f);
    if (auto s = std::get_if<std::string>(&data_)) {
        int v = 0;
        // "12px" gives 12; text with no leading number, or with one too large for an int, leaves v
        // at 0.
        std::from_chars(s->data(), s->data() + s->size(), v);
        return v;
    }
    return 0;
}

float Value::AsFloat() const
{
    if (auto b = std::get_if<bool>(&data_)) return *b ? 1.0f : 0.0f;
    if (auto i = std::get_if<int>(&data_)) return static_cast<float>(*i);
    if (auto f = std::get_if<float>(&data_)) return *f;
    if (auto s = std::get_if<std::string>(&data_)) {
        float v = 0.0f;
        ParseDecimalPrefix(*s, v);
        return v;
    }
    return 0.0f;
}

std::string Value::AsString() const
{
    if (auto b = std::get_if<bool>(&data_)) return *b ? "true" : "false";
    if (auto i = std::get_if<int>(&data_)) return std::to_string(*i);
    if (auto f = std::get_if<float>(&data_)) return fmt::format("{}", *f);
    if (auto s = std::get_if<std::string>(&data_)) return *s;
    return {};
}

}  // namespace engine
