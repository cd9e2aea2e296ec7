#pragma once
// Records <-> JSON over nlohmann::ordered_json, for every record declared with
// ST_JSON_RECORD (engine/json/JsonRecord.h). Rules:
// - fields in declaration order; compact output;
// - a key missing (or null) in the input leaves the field at its default; unknown keys are ignored;
// - nested records are always objects (written with defaults when untouched), lists are arrays
//   (absent -> empty), enums are integers, booleans true/false;
// - a float is written as its shortest round-trip decimal (0.1f -> 0.1);
// - a value of the wrong kind, or a number out of the field's range, fails the whole read with
//   an error naming the field path ("hammmerprop.propnum: expected an integer, got string").
// Nothing here throws: library exceptions stop in Parse().
#include "engine/json/JsonRecord.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::json {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects Parse accepts. Copying, writing and freeing a value
// recurse once per level, so outside text nested deeper would overflow the stack.
inline constexpr int kMaxNestingDepth = 256;

// Parses text. Nothing when it is not JSON or nests deeper than maxDepth; the reason
// (position and kind, never the text itself) goes to *error when given.
std::optional<Json> Parse(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxNestingDepth);

// False when arrays and objects in text (taken as JSON) nest deeper than maxDepth.
// Brackets inside strings do not count. Linear, no recursion.
bool NestingWithin(std::string_view text, int maxDepth = kMaxNestingDepth);

// Compact text. Invalid UTF-8 inside strings becomes U+FFFD instead of failing.
std::string Dump(const Json& value);

// The double that prints as the float's shortest round-trip decimal, so 0.1f is written
// as 0.1 and not as 0.10000000149011612. Non-finite values pass through (written as null).
double FloatToJsonNumber(float value);

// Short name of a JSON value's kind for error texts ("string", "object", ...).
std::string_view KindName(const Json& value);

// Where and why a read failed; Text() gives "hammmerprop.propnum: expected an integer, got string".
struct ReadError {
    std::string path;
    std::string message;

    std::string Text() const { return path.empty() ? message : path + ": " + message; }
};

namespace detail {

template <class T>
struct IsVector : std::false_type {
};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
};

struct NoOpVisitor {
    template <class M>
    void operator()(const char*, const char*, M&) const
    {
    }
};

}  // namespace detail

// A type declared with ST_JSON_RECORD.
template <class T>
concept Record = requires(T& record)
{
    StJsonFields(record, detail::NoOpVisitor{});
};

template <class T>
void WriteValue(Json& out, const T& value);

template <class T>
bool ReadValue(const Json& in, T& value, ReadError& error);

namespace detail {

template <class T>
bool ReadInteger(const Json& in, T& value, ReadError& error)
{
    if (in.is_number_unsigned()) {
        const auto number = in.get<std::uint64_t>();
        if (!std::in_range<T>(number)) {
            error.message = "number out of range";
            return false;
        }
        value = static_cast<T>(number);
        return true;
    }
    if (in.is_number_integer()) {
        const auto number = in.get<std::int64_t>();
        if (!std::in_range<T>(number)) {
            error.message = "number out of range";
            return false;
        }
        value = static_cast<T>(number);
        return true;
    }
    if (in.is_number_float()) {
        // Whole numbers written as 5.0 are accepted; fractions are not integers.
        const double number = in.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number) {
            error.message = "expected an integer, got a fraction";
            return false;
        }
        if (number < static_cast<double>(std::numeric_limits<T>::min()) ||
            number > static_cast<double>(std::numeric_limits<T>::max())) {
            error.message = "number out of range";
            return false;
        }
        value = static_cast<T>(number);
        return true;
    }
    error.message = std::string("expected an integer, got ") + std::string(KindName(in));
    return false;
}

template <class T>
bool ReadFloating(const Json& in, T& value, ReadError& error)
{
    if (!in.is_number()) {
        error.message = std::string("expected a number, got ") + std::string(KindName(in));
        return false;
    }
    const double number = in.get<double>();
    // Numbers that would round past the largest T do not fit (halfway to the next power still rounds down).
    const T largest = std::numeric_limits<T>::max();
    const double top = static_cast<double>(largest);
    const double limit = top + (top - static_cast<double>(std::nextafter(largest, T{0}))) / 2.0;
    if (std::isfinite(number) && std::fabs(number) >= limit) {
        error.message = "number out of range";
        return false;
    }
    value = static_cast<T>(number);
    return true;
}

// Puts the key or index a nested error happened under in front of its path.
inline void PrefixPath(ReadError& error, std::string_view part)
{
    const bool joinsDirectly = error.path.empty() || error.path.front() == '[';
    error.path.insert(0, std::string(part) + (joinsDirectly ? "" : "."));
}

}  // namespace detail

template <class T>
void WriteValue(Json& out, const T& value)
{
    if constexpr (std::is_same_v<T, Json>) {
        out = value;
    } else if constexpr (std::is_same_v<T, bool>) {
        out = value;
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        out = value;
    } else if constexpr (std::is_same_v<T, float>) {
        out = FloatToJsonNumber(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<double>(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = value;
    } else if constexpr (detail::IsVector<T>::value) {
        out = Json::array();
        for (const auto& element : value) {
            Json item;
            WriteValue(item, element);
            out.push_back(std::move(item));
        }
    } else if constexpr (Record<T>) {
        out = Json::object();
        StJsonFields(value, [&out](const char* key, const char*, const auto& member) { WriteValue(out[key], member); });
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type: declare it with ST_JSON_RECORD");
    }
}

// Reads in into value. False with a reason in error when in has the wrong kind somewhere;
// value may then be partly read (use FromJson for all-or-nothing).
template <class T>
bool ReadValue(const Json& in, T& value, ReadError& error)
{
    if constexpr (std::is_same_v<T, Json>) {
        value = in;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) {
            error.message = std::string("expected true/false, got ") + std::string(KindName(in));
            return false;
        }
        value = in.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!detail::ReadInteger(in, raw, error)) {
            return false;
        }
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return detail::ReadInteger(in, value, error);
    } else if constexpr (std::is_floating_point_v<T>) {
        return detail::ReadFloating(in, value, error);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) {
            error.message = std::string("expected a string, got ") + std::string(KindName(in));
            return false;
        }
        value = in.get_ref<const std::string&>();
        return true;
    } else if constexpr (detail::IsVector<T>::value) {
        if (!in.is_array()) {
            error.message = std::string("expected an array, got ") + std::string(KindName(in));
            return false;
        }
        value.clear();
        value.reserve(in.size());
        for (std::size_t index = 0; index < in.size(); ++index) {
            typename T::value_type element{};
            if (!in[index].is_null() && !ReadValue(in[index], element, error)) {
                detail::PrefixPath(error, "[" + std::to_string(index) + "]");
                return false;
            }
            value.push_back(std::move(element));
        }
        return true;
    } else if constexpr (Record<T>) {
        if (!in.is_object()) {
            error.message = std::string("expected an object, got ") + std::string(KindName(in));
            return false;
        }
        bool ok = true;
        StJsonFields(value, [&](const char* key, const char* alternateKey, auto& member) {
            if (!ok) {
                return;
            }
            auto found = in.find(key);
            if (found == in.end() && alternateKey[0] != '\0') {
                found = in.find(alternateKey);
            }
            if (found == in.end() || found->is_null()) {
                return;
            }
            if (!ReadValue(*found, member, error)) {
                detail::PrefixPath(error, key);
                ok = false;
            }
        });
        return ok;
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type: declare it with ST_JSON_RECORD");
    }
}

template <Record T>
Json ToJson(const T& record)
{
    Json out;
    WriteValue(out, record);
    return out;
}

template <Record T>
std::string ToJsonText(const T& record)
{
    return Dump(ToJson(record));
}

// All or nothing: record is replaced only when the whole of in reads.
template <Record T>
bool FromJson(const Json& in, T& record, std::string* error = nullptr)
{
    T fresh{};
    ReadError reason;
    if (!ReadValue(in, fresh, reason)) {
        if (error != nullptr) {
            *error = reason.Text();
        }
        return false;
    }
    record = std::move(fresh);
    return true;
}

template <Record T>
std::optional<T> FromJsonText(std::string_view text, std::string* error = nullptr)
{
    std::optional<Json> parsed = Parse(text, error);
    if (!parsed) {
        return std::nullopt;
    }
    T record{};
    if (!FromJson(*parsed, record, error)) {
        return std::nullopt;
    }
    return record;
}

}  // namespace engine::json
