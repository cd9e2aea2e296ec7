#pragma once
// The navigation bar at the bottom of the main screen and the three full-screen pages it slides
// between: page 0 the shop, page 1 the map (an empty page, so the HUD and the map underneath
// stay in reach), page 2 the areas. The map opens it when it starts; it starts on page 1.
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <array>
#include <vector>

namespace engine {
class CanvasGroup;
class Node;
class SkeletonGraphic;
}  // namespace engine

class ChosePanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "ChosePanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kPageCount = 3;
    static constexpr int kStartPage = 1;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kTabHeight = 187.0f;
    static constexpr float kSelectedWidth = 0.44f;
    static constexpr float kNormalWidth = 0.28f;
    static constexpr std::array<float, kPageCount> kLift{30.0f, 60.0f, 46.0f};
    static constexpr std::array<float, kPageCount> kSelectedScale{1.18f, 1.5f, 1.3f};
    static constexpr std::array<float, kPageCount> kNormalScale{1.0f, 1.1f, 1.0f};

    engine::Ref<engine::Node> content;
    // The tab bar: it takes no taps while a first-time guide waits for its own.
    engine::Ref<engine::CanvasGroup> bar;
    std::vector<engine::Ref<engine::Node>> btnList;
    std::vector<engine::Ref<engine::SkeletonGraphic>> aniList;
    int choseNum = -1;
    float sceenw = 0.0f;

    // Switches to page p (0, 1, 2); the page already shown is left as it is.
    void ClickBtn(int p);

    // The page node p (the children of content, in order), or null.
    engine::Node* Page(int p) const;

    // Pop-ups and the bar do not bounce in: the bar is part of the screen.
    void PopupView() override {}

protected:
    void Start() override;
    void Update() override;

private:
    void LayoutTabs();
    void SelectTab(int p, int previous);
    std::array<float, kPageCount> aniBaseY_{};
};
