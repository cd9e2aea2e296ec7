#pragma once
// The pre-level pop-up: the level number, the three pre-level boosters to choose, Play, and from
// level 8 an advertisement that gives one free use of each booster.
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <vector>

class PropScript;

namespace engine {
class Node;
class Text;
}  // namespace engine

class SimpleSelectPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "SimpleSelectPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }

    static constexpr int kTitleTextId = 20;
    static constexpr int kPropButtons = 3;
    static constexpr const char* kButtonsPath = "popupview/content/buffcontent";
    static constexpr const char* kVictorsPath = "popupview/content/victors";

    engine::Ref<engine::Text> tmp_title;
    engine::Ref<engine::Node> watchadobj;
    engine::Ref<engine::Node> vicgottran;
    std::vector<engine::Ref<PropScript>> propScripts;

    void InitPanel() override;
    void InitProp();
    virtual void ClickPlayBtn();
    virtual void WatchTvBackCall();
    void ClickWatchTvBtn();
    void ClickReplayCloseBtn();

protected:
    // One free, selected use of each pre-level booster (the advertisement's reward).
    void GrantFreeBoosters();
    // Shows "GetMoreLifePanel" and returns true when the player has no life to play with.
    static bool OfferLivesWhenEmpty();
};
