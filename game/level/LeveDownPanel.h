#pragma once
// The level controller of levels made only of vertical columns whose shelves fall away
// (ColumnScroll): the run, countdown, combos, stars, locks and boosters of LevelPanel, with the
// shelves found in the columns instead of on the panel's shelf nodes. The level is won when every
// column has seen all its stored shelves come and go.
#include "level/LevelBoosters.h"
#include "level/LevelPanel.h"

class ColumnScroll;

class LeveDownPanel : public LevelPanel {
public:
    static constexpr std::string_view kTypeName = "LeveDownPanel";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    std::vector<engine::Ref<ColumnScroll>> columnlist;

    void InitStarUI() override;
    std::vector<engine::Ref<CupBoard>> GetAllCupBoards() override;
    void OnDragItemEvent(engine::Node* good) override;
    void MoveComplete() override {}
    void OnMergeCompleteEvent(CupBoard* shelf) override;
    void SwitchAdCupBaord() override;
    bool IsBoardCleared() const override;
    void ClickHammerEvent() override;
    void UseShFulleEvent() override;
    void ClickMagicEvent() override;
    void UseMagicTool(const std::vector<engine::Ref<CupBoard>>& cupboardlist) override;
    bool CanUseProp(PropType type) override;

    // What the magic may take besides the built shelves: the ids of the stored shelves still to
    // come (those of locked ones apart), and the taking of goods from them.
    LevelBoosters::MagicExtra GetMagicData();
    // Every column has had all its stored shelves come and go.
    bool AllColumnsComplete() const;
};
