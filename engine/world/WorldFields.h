#pragma once
// Template fields shared by the world components (included by their .cpp files only).
#include "engine/assets/ComponentRegistry.h"
#include "engine/world/WorldDrawable.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace engine::world_fields {

// A string field written through a setter and read back through a getter.
template <class T>
ComponentTypeBuilder<T>& StringField(ComponentTypeBuilder<T>& builder, std::string name,
                                     std::function<void(T&, const std::string&)> set, std::function<std::string(const T&)> get)
{
    return builder.Custom(
        std::move(name),
        [set](T& owner, const FieldJson& in, std::string& error) {
            if (!in.is_string()) {
                error = "expected a string";
                return false;
            }
            set(owner, in.template get<std::string>());
            return true;
        },
        [get](const T& owner, FieldJson& out) { out = get(owner); });
}

// "sortingLayerName" (a name of SortingLayers), "sortingLayer" (its value) and "sortingOrder".
template <class T>
ComponentTypeBuilder<T>& SortingFields(ComponentTypeBuilder<T>& builder)
{
    StringField<T>(
        builder, "sortingLayerName", [](T& d, const std::string& n) { d.SetSortingLayerName(n); },
        [](const T& d) { return d.SortingLayerName(); });
    return builder.Field("sortingLayer", &WorldDrawable::sortingLayer).Field("sortingOrder", &WorldDrawable::sortingOrder);
}

}  // namespace engine::world_fields
