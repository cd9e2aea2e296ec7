#pragma once
// What the HUD over the map asks of the map scene (the other direction is IMapHud). The map
// controller fills it when it wakes and clears it when it goes; every entry may be empty, in
// which case the HUD does without.
#include "engine/core/Node.h"

#include <glm/glm.hpp>

#include <functional>
#include <string_view>

struct MapLink {
    // The object given, flying from worldPos to its cell; null when no cell is empty.
    std::function<engine::Node*(int itemid, const glm::vec3& worldPos)> CreateItemById;
    std::function<engine::Node*(int itemid)> GetObjByItemId;
    std::function<void(const glm::vec3& worldPos)> ShowMaskBg;
    std::function<void()> HideGuideMask;
    // Sets the tap callback of a map object (its SceneItem).
    std::function<void(engine::Node* obj, std::function<void()> callback)> SetTapCallBack;
    // A node of the map scene by its path below the map controller ("guidemask").
    std::function<engine::Node*(std::string_view path)> FindMapNode;

    // The link of the map scene now loaded.
    static MapLink& Current();
};
