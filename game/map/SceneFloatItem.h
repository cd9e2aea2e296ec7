#pragma once
// One floating bundle on the map: items that found no free cell, waiting to be released. It keeps
// a copy of its stored record and finds the stored one by value (SceneDataOps).
#include "data/SceneData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <optional>

namespace engine {
class SpriteRenderer;
}

class SceneFloatItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SceneFloatItem";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kFloatZ = -3.0f;

    engine::Ref<engine::SpriteRenderer> iconsp;

    // Binds the bundle and shows the picture of its first item.
    void SetFloatData(const SceneFloatData& bundle);
    const SceneFloatData* GetSceneFloatData() const { return _sceneFloatData ? &*_sceneFloatData : nullptr; }
    void ResetObj();
    // Puts the node at z −3 and stores its place in the bundle (here and in the stored record).
    void ChangFloatDataPos(SceneData& scene);
    // Replaces the bundle, here and in the stored record (items taken out, items changed form).
    void ReplaceFloatData(SceneData& scene, const SceneFloatData& bundle);

private:
    std::optional<SceneFloatData> _sceneFloatData;
};
