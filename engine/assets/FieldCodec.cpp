/*
 * Supplies the read, write and copy functions behind the built-in field types, so that a field can
 * be handled through an untyped pointer. Scalars, strings and most lists go straight to the JSON
 * helpers, while glm vectors, lists of bools and Value have their own conversion here. Each codec
 * is a function-local static, built on first use and then shared. The pointers are cast without a
 * check, so a caller must pass the address of exactly the type the codec was made for. A failed
 * read reports a reason but does not restore the old value.
 */
#include "engine/assets/FieldCodec.h"

#include "engine/json/JsonCodec.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

template <class T>
bool ReadPlain(const FieldJson& in, void* value, std::string& error)
{
    json::ReadError reason;
    if (json::ReadValue(in, *static_cast<T*>(value), reason)) return true;
    error = reason.Text();
    return false;
}

template <class T>
void WritePlain(FieldJson& out, const void* value)
{
    json::WriteValue(out, *static_cast<const T*>(value));
}

// glm vectors are arrays of exactly N numbers.
template <class V>
bool ReadVector(const FieldJson& in, V& value, std::string& error)
{
    // glm's length() is static and constexpr, so the size is fixed per type: 3 for vec3. Both a
    // longer and a shorter array are refused before anything is written.
    constexpr int n = V::length();
    if (!in.is_array() || in.size() != static_cast<std::size_t>(n)) {
        error = fmt::format("expected an array of {} numbers, got {}", n, json::KindName(in));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        json::ReadError reason;
        // Components are stored as they are read, so a failure at [2] leaves [0] and [1] already
        // overwritten.
        if (!json::ReadValue(in[static_cast<std::size_t>(i)], value[i], reason)) {
            error = fmt::format("[{}]: {}", i, reason.message);
            return false;
        }
    }
    return true;
}

template <class V>
void WriteVector(FieldJson& out, const V& value)
{
    // Starting from a fresh array drops whatever `out` held, so the result has exactly length()
    // items.
    out = FieldJson::array();
    for (int i = 0; i < V::length(); ++i) {
        FieldJson item;
        json::WriteValue(item, value[i]);
        out.push_back(std::move(item));
    }
}

template <class V>
const FieldCodec& VectorCodec()
{
    // The lambdas capture nothing, which lets them convert to the plain function pointers in
    // FieldCodec. The static keeps the address stable, as FieldInfo stores a pointer to it.
    static const FieldCodec codec{
        [](const FieldJson& in, void* value, std::string& error) { return ReadVector(in, *static_cast<V*>(value), error); },
        [](FieldJson& out, const void* value) { WriteVector(out, *static_cast<const V*>(value)); },
        &CopyValue<V>,
    };
    return codec;
}

template <class V>
const FieldCodec& VectorListCodec()
{
    static const FieldCodec codec{
        [](const FieldJson& in, void* value, std::string& error) {
            // This check comes before the list is touched, so input that is not an array leaves
            // the old contents in place.
            if (!in.is_array()) {
                error = fmt::format("expected an array, got {}", json::KindName(in));
                return false;
            }
            auto& list = *static_cast<std::vector<V>*>(value);
            // Sizing the list up front gives ReadVector a real element to write into. If entry 1
            // of 3 fails, the list still has three elements and the last is zero.
            list.assign(in.size(), V(0));
            for (std::size_t i = 0; i < in.size(); ++i) {
                std::string reason;
                if (!ReadVector(in[i], list[i], reason)) {
                    // Indices nest: a bad first number in the second vector is reported as "[1]:
                    // [0]: " followed by the reason.
                    error = fmt::format("[{}]: {}", i, reason);
                    return false;
                }
            }
            return true;
        },
        [](FieldJson& out, const void* value) {
            out = FieldJson::array();
            for (const V& v : *static_cast<const std::vector<V>*>(value)) {
                FieldJson item;
                WriteVector(item, v);
                out.push_back(std::move(item));
            }
        },
        &CopyValue<std::vector<V>>,
    };
    return codec;
}

template <class T>
const FieldCodec& PlainCodec()
{
    static const FieldCodec codec{&ReadPlain<T>, &WritePlain<T>, &CopyValue<T>};
    return codec;
}

}  // namespace

// The specialisations from here on match the types in the BuiltinFieldType concept. A type added
// there also needs a definition here, or code that uses it will not link.
template <>
const FieldCodec& BuiltinCodec<bool>()
{
    return PlainCodec<bool>();
}
template <>
const FieldCodec& BuiltinCodec<int>()
{
    return PlainCodec<int>();
}
// Enum fields depend on this one too: EnumCodec reads and writes the underlying number through it,
// and EnumListCodec uses the list version below.
template <>
const FieldCodec& BuiltinCodec<std::int64_t>()
{
    return PlainCodec<std::int64_t>();
}
template <>
const FieldCodec& BuiltinCodec<float>()
{
    return PlainCodec<float>();
}
template <>
const FieldCodec& BuiltinCodec<double>()
{
    return PlainCodec<double>();
}
template <>
const FieldCodec& BuiltinCodec<std::string>()
{
    return PlainCodec<std::string>();
}
template <>
const FieldCodec& BuiltinCodec<std::vector<bool>>()
{
    // std::vector<bool> has no addressable elements; read through a plain list.
    static const FieldCodec codec{
        [](const FieldJson& in, void* value, std::string& error) {
            if (!in.is_array()) {
                error = fmt::format("expected an array, got {}", json::KindName(in));
                return false;
            }
            auto& list = *static_cast<std::vector<bool>*>(value);
            // Values are appended one by one, so after a failure at index i the list holds the
            // first i values and none of the old ones.
            list.clear();
            for (std::size_t i = 0; i < in.size(); ++i) {
                // Only real booleans pass; 0 and 1 are refused. The check also means get<bool>()
                // below cannot throw.
                if (!in[i].is_boolean()) {
                    error = fmt::format("[{}]: expected true/false, got {}", i, json::KindName(in[i]));
                    return false;
                }
                list.push_back(in[i].get<bool>());
            }
            return true;
        },
        [](FieldJson& out, const void* value) {
            out = FieldJson::array();
            for (const bool b : *static_cast<const std::vector<bool>*>(value)) out.push_back(b);
        },
        &CopyValue<std::vector<bool>>,
    };
    return codec;
}
template <>
const FieldCodec& BuiltinCodec<std::vector<int>>()
{
    return PlainCodec<std::vector<int>>();
}
template <>
const FieldCodec& BuiltinCodec<std::vector<std::int64_t>>()
{
    return PlainCodec<std::vector<std::int64_t>>();
}
template <>
const FieldCodec& BuiltinCodec<std::vector<float>>()
{
    return PlainCodec<std::vector<float>>();
}
template <>
const FieldCodec& BuiltinCodec<std::vector<std::string>>()
{
    return PlainCodec<std::vector<std::string>>();
}
template <>
const FieldCodec& BuiltinCodec<glm::vec2>()
{
    return VectorCodec<glm::vec2>();
}
template <>
const FieldCodec& BuiltinCodec<glm::vec3>()
{
    return VectorCodec<glm::vec3>();
}
// All four numbers are required, so a colour given as [1, 0, 0] without alpha is refused.
template <>
const FieldCodec& BuiltinCodec<glm::vec4>()
{
    return VectorCodec<glm::vec4>();
}
template <>
const FieldCodec& BuiltinCodec<glm::ivec2>()
{
    return VectorCodec<glm::ivec2>();
}
// The lists are nested, not flat: [[0, 0], [1, 2]] gives two vectors, while [0, 0, 1, 2] fails at
// [0].
template <>
const FieldCodec& BuiltinCodec<std::vector<glm::vec2>>()
{
    return VectorListCodec<glm::vec2>();
}
template <>
const FieldCodec& BuiltinCodec<std::vector<glm::vec3>>()
{
    return VectorListCodec<glm::vec3>();
}
template <>
const FieldCodec& BuiltinCodec<std::vector<glm::vec4>>()
{
    return VectorListCodec<glm::vec4>();
}
template <>
const FieldCodec& BuiltinCodec<std::vector<glm::ivec2>>()
{
    return VectorListCodec<glm::ivec2>();
}

template <>
const FieldCodec& BuiltinCodec<Value>()
{
    static const FieldCodec codec{
        [](const FieldJson& in, void* value, std::string& error) {
            Value& v = *static_cast<Value*>(value);
            // The JSON kind picks the stored type: null gives a default Value, 2 an int and 2.0 a
            // double. Arrays and objects are refused and leave the value unchanged.
            if (in.is_null()) {
                v = Value();
            } else if (in.is_boolean()) {
                v = Value(in.get<bool>());
            } else if (in.is_number_integer() || in.is_number_unsigned()) {
                v = Value(in.get<int>());
            } else if (in.is_number_float()) {
                v = Value(in.get<double>());
            } else if (in.is_string()) {
                v = Value(in.get_ref<const std::string&>());
            } else {
                error = fmt::format("expected null, a number, a string or true/false, got {}", json::KindName(in));
                return false;
            }
            return true;
        },
        [](FieldJson& out, const void* value) {
            const Value& v = *static_cast<const Value*>(value);
            // Value does not expose its kind; ask which conversion gives it back unchanged.
            if (v.IsNone()) {
                out = nullptr;
            } else if (v.IsString()) {
                out = v.AsString();
            } else if (v == Value(v.AsBool())) {
                out = v.AsBool();
            } else if (v == Value(v.AsInt())) {
                out = v.AsInt();
            } else {
                out = json::FloatToJsonNumber(v.AsFloat());
            }
        },
        &CopyValue<Value>,
    };
    return codec;
}

}  // namespace engine
