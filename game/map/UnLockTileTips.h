#pragma once
// The locked-cell tips: how much of the cell's energy cost is collected, and a button that points
// the player at the level button (the rest, MapTips).
#include "map/MapTips.h"

#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class UnLockTileTips : public MapTips {
public:
    static constexpr std::string_view kTypeName = "UnLockTileTips";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;

    engine::Ref<engine::Text> tmp_slider;
    engine::Ref<engine::RectTransform> sliderRect;
    float rectw = 0.0f;
    std::function<void()> clickcallback;
    int _needenergies = 0;

    void ShowTips(int needenergies, std::function<void()> callback);
    void ClickBtnEvent();

protected:
    void Awake() override;
};
