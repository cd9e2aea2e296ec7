#pragma once
// How one C++ value type is read from and written to a template's JSON. The common types are
// compiled once in FieldCodec.cpp so that component files registering their fields do not pull
// in the JSON library; enums ride on the integer codec; plain records (ST_JSON_RECORD) get theirs
// from engine/assets/RecordField.h.
#include "engine/core/Value.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

using FieldJson = nlohmann::ordered_json;

struct FieldCodec {
    // Reads `in` into the value at `value`; false with a reason in `error` when `in` has the
    // wrong shape (the value may then be partly written).
    bool (*read)(const FieldJson& in, void* value, std::string& error) = nullptr;
    void (*write)(FieldJson& out, const void* value) = nullptr;
    // Assigns one value to another of the same type (templates keep a read prototype and copy it).
    void (*copy)(const void* from, void* to) = nullptr;
};

template <class T>
void CopyValue(const void* from, void* to)
{
    *static_cast<T*>(to) = *static_cast<const T*>(from);
}

// Colours are glm::vec4 [r, g, b, a] in 0..1.
template <class M>
concept BuiltinFieldType = std::same_as<M, bool> || std::same_as<M, int> || std::same_as<M, std::int64_t> ||
    std::same_as<M, float> || std::same_as<M, double> || std::same_as<M, std::string> || std::same_as<M, glm::vec2> ||
    std::same_as<M, glm::vec3> || std::same_as<M, glm::vec4> || std::same_as<M, glm::ivec2> || std::same_as<M, Value> ||
    std::same_as<M, std::vector<bool>> || std::same_as<M, std::vector<int>> || std::same_as<M, std::vector<std::int64_t>> ||
    std::same_as<M, std::vector<float>> || std::same_as<M, std::vector<std::string>> || std::same_as<M, std::vector<glm::vec2>> ||
    std::same_as<M, std::vector<glm::vec3>> || std::same_as<M, std::vector<glm::vec4>> ||
    std::same_as<M, std::vector<glm::ivec2>>;

// Defined in FieldCodec.cpp for every BuiltinFieldType.
template <BuiltinFieldType M>
const FieldCodec& BuiltinCodec();

template <class E>
requires std::is_enum_v<E>
const FieldCodec& EnumCodec()
{
    static const FieldCodec codec{
        [](const FieldJson& in, void* value, std::string& error) {
            std::int64_t raw = 0;
            if (!BuiltinCodec<std::int64_t>().read(in, &raw, error)) return false;
            *static_cast<E*>(value) = static_cast<E>(raw);
            return true;
        },
        [](FieldJson& out, const void* value) {
            const auto raw = static_cast<std::int64_t>(*static_cast<const E*>(value));
            BuiltinCodec<std::int64_t>().write(out, &raw);
        },
        &CopyValue<E>,
    };
    return codec;
}

template <class E>
requires std::is_enum_v<E>
const FieldCodec& EnumListCodec()
{
    static const FieldCodec codec{
        [](const FieldJson& in, void* value, std::string& error) {
            std::vector<std::int64_t> raw;
            if (!BuiltinCodec<std::vector<std::int64_t>>().read(in, &raw, error)) return false;
            auto& list = *static_cast<std::vector<E>*>(value);
            list.clear();
            for (const std::int64_t r : raw) list.push_back(static_cast<E>(r));
            return true;
        },
        [](FieldJson& out, const void* value) {
            std::vector<std::int64_t> raw;
            for (const E e : *static_cast<const std::vector<E>*>(value)) raw.push_back(static_cast<std::int64_t>(e));
            BuiltinCodec<std::vector<std::int64_t>>().write(out, &raw);
        },
        &CopyValue<std::vector<E>>,
    };
    return codec;
}

namespace detail {
template <class T>
struct IsEnumList : std::false_type {
};
template <class E, class A>
struct IsEnumList<std::vector<E, A>> : std::is_enum<E> {
};
template <class>
inline constexpr bool kNoCodec = false;
}  // namespace detail

// The codec `Field(name, member)` uses when none is given.
template <class M>
const FieldCodec& DefaultCodec()
{
    if constexpr (BuiltinFieldType<M>) {
        return BuiltinCodec<M>();
    } else if constexpr (std::is_enum_v<M>) {
        return EnumCodec<M>();
    } else if constexpr (detail::IsEnumList<M>::value) {
        return EnumListCodec<typename M::value_type>();
    } else {
        static_assert(detail::kNoCodec<M>,
                      "no template codec for this field type: for a plain record include "
                      "engine/assets/RecordField.h and pass RecordCodec<Type>() as the third argument");
    }
}

}  // namespace engine
