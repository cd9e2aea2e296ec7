#pragma once
// A vertical column of shelves standing on top of one another (the alternate level panel). Only
// as many shelves as fit are built, bottom first; a shelf of kind 2 that empties or clears leaves,
// the next stored shelf comes in on top and the ones above the gap slide down in 0.1 s. The column
// plays on deep copies of its stored shelves, so the loaded level asset never changes.
#include "level/LevelConfig.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

class CupBoard;

namespace engine {
class Node;
}

class ColumnScroll : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ColumnScroll";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kSlideSeconds = 0.1f;
    // The lowest shelf stands this far above the column's bottom edge.
    static constexpr float kBottomMargin = 70.0f;

    std::string cupboardprefab = "prefab/cupboard";  // template of one shelf
    int spacing = 0;
    float itemsize = 0.0f;
    int totalcount = 0;
    float scaledt = 1.0f;
    int curindex = 0;
    float startpos = 0.0f;
    std::vector<CupboardData> _cupBoardDatas;
    std::vector<CupboardData*> completedatalist;
    std::vector<CupboardData*> curdatalist;
    std::vector<engine::Ref<CupBoard>> childrenitems;

    void InitColumnItems(const std::vector<CupboardData>& cupboardDatas);
    void CloneCupBoards(const std::vector<CupboardData>& cupboardDatas);
    engine::Node* CreateItem(int index);
    void ContentItemPostion();
    // The kind-2 callback: the shelf leaves, the next stored one comes in, the rest close up.
    void Removal(CupBoard* cupboard);
    void AddOneItem();
    void ReszieContent();
    CupBoard* GetItemByBoardData(const CupboardData* boarddata) const;
    bool CheckIsAllComplete() const { return childrenitems.empty(); }
    CupBoard* GetHasAdCupboard() const;
    bool CheckMoveIn(engine::Node* tran);

    // For the magic booster: the built shelves, the stored shelves still to come, the ids of a
    // stored shelf's front layer not taken yet (as the shelves show them), and the taking of up to
    // `count` goods of one shown id from the stored shelves (marked through AddToSelectIndex and
    // turned into `target` at once). Returns how many were taken.
    std::vector<engine::Ref<CupBoard>> GetCurrBoard() const;
    std::vector<CupboardData*> GetNextBoard();
    static std::vector<int> GetBoardId(const CupboardData& boarddata);
    int GetGoodAllGoodIds(int goodid, int count, int target);

    // Stored shelves not built yet.
    int StoredLeft() const { return static_cast<int>(_cupBoardDatas.size()) - curindex; }

protected:
    void Update() override;

private:
    // Recomputes itemsize, totalcount and startpos from the current heights; true when one changed.
    bool MeasureSizes();
    float templateHeight_ = 0.0f;
};
