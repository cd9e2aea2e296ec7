#pragma once
// The item tips of one map object: its name and level and the action it offers (pick up, repair,
// defeat, view) plus store. A tap on nothing or on "Panel", or any drag, closes them.
#include "config/ConfigRows.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <functional>

namespace engine {
class Text;
}

// The hide rule the map's pop-ups share: true when this frame's press hit no UI element or one
// named "Panel", or a press moved far enough to be a drag.
class PopupDismissTracker {
public:
    bool ShouldHide();

private:
    glm::vec2 pressPoint_{0.0f};
    bool pressed_ = false;
};

class OpenTips : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "OpenTips";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;

    engine::Ref<engine::Text> nametf;
    engine::Ref<engine::Text> leveltf;
    std::function<void()> cunfangCallBack;
    std::function<void()> shiquCallBack;
    std::function<void()> chakanCallBack;

    void SetPanel(const ItemConfig& row);
    void CreateFloatItem();
    void CollectGold();
    void ShowTypeItems();
    // Closes (destroys) the tips.
    void Hide();

protected:
    void Update() override;

private:
    PopupDismissTracker dismiss_;
};
