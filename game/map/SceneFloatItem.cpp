/*
 * Keeps a floating bundle's copy in step with its stored record: a change goes through
 * ReplaceFloatData, which swaps the stored record while the old copy can still match it and only
 * then binds the new one.
 */
#include "map/SceneFloatItem.h"

#include "map/MapData.h"

#include "map/SceneDataOps.h"

#include "engine/core/Node.h"
#include "engine/world/SpriteRenderer.h"

#include <nlohmann/json.hpp>

void SceneFloatItem::SetFloatData(const SceneFloatData& bundle)
{
    _sceneFloatData = bundle;
    // An empty bundle leaves the previous picture in place.
    if (iconsp && !bundle.itemids.empty()) iconsp->SetSprite("ItemIcon/" + std::to_string(bundle.itemids.front()));
}

void SceneFloatItem::ResetObj() { _sceneFloatData.reset(); }

void SceneFloatItem::ChangFloatDataPos(SceneData& scene)
{
    const glm::vec3 at = GetNode()->Position();
    GetNode()->SetPosition(glm::vec3(at.x, at.y, kFloatZ));
    if (!_sceneFloatData) return;
    // Edits a second copy, because the bound one must keep its old position text for the stored
    // record to be found by value.
    SceneFloatData moved = *_sceneFloatData;
    moved.worldpos = SceneDataOps::PositionText(GetNode()->Position());
    ReplaceFloatData(scene, moved);
}

void SceneFloatItem::ReplaceFloatData(SceneData& scene, const SceneFloatData& bundle)
{
    if (_sceneFloatData) {
        MapData::ReplaceBundle(scene, *_sceneFloatData, bundle);
    }
    SetFloatData(bundle);
}

void SceneFloatItem::DumpState(nlohmann::ordered_json& out) const
{
    if (!_sceneFloatData) {
        out["itemids"] = nlohmann::ordered_json::array();
        return;
    }
    out["itemids"] = _sceneFloatData->itemids;
    out["worldpos"] = _sceneFloatData->worldpos;
}
