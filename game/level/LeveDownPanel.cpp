/*
 * Runs a level whose shelves live in ColumnScroll columns. InitStarUI hands the columns their
 * stored shelves; from then on GetAllCupBoards collects the built shelves afresh at each call,
 * because the set changes as columns move on. A drop is offered to the columns in turn, and a
 * merge leads to the win test, which also counts shelves not yet built. The magic reaches those
 * too, through the ids and the callback that GetMagicData prepares.
 */
#include "level/LeveDownPanel.h"

#include "level/ColumnScroll.h"
#include "level/CupBoard.h"
#include "level/GoodItem.h"
#include "level/LevelConfig.h"

#include "level/LevelMessagePanel.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <nlohmann/json.hpp>

#include <algorithm>

void LeveDownPanel::InitStarUI()
{
    cupBoards.clear();
    fixCupBoard.clear();
    const std::vector<SlidingCupBoard>& stored = _levelconfig->verticalCupboards;
    if (columnlist.size() != stored.size()) {
        engine::Log::Error("{}: {} columns for {} stored columns", GetNode()->Name(), columnlist.size(), stored.size());
    }
    for (std::size_t i = 0; i < columnlist.size(); ++i) {
        ColumnScroll* column = columnlist[i].Get();
        if (!column) continue;
        // A column without a stored entry is still initialised, with an empty list: given three
        // columns and two entries, the third gets no shelves.
        column->InitColumnItems(i < stored.size() ? stored[i].cupboardDatas : std::vector<CupboardData>{});
    }
    if (LevelMessagePanel* bar = _levelmessagepanel.Get()) bar->InitPanel(_panelinfo);
    SwitchAdCupBaord();
}

std::vector<engine::Ref<CupBoard>> LeveDownPanel::GetAllCupBoards()
{
    std::vector<engine::Ref<CupBoard>> all;
    for (const engine::Ref<ColumnScroll>& column : columnlist) {
        if (const ColumnScroll* alive = column.Get()) {
            for (const engine::Ref<CupBoard>& shelf : alive->GetCurrBoard()) all.push_back(shelf);
        }
    }
    return all;
}

void LeveDownPanel::OnDragItemEvent(engine::Node* good)
{
    if (!good) return;
    for (const engine::Ref<ColumnScroll>& column : columnlist) {
        // The first column that accepts the good ends the search, so list order decides.
        if (ColumnScroll* alive = column.Get(); alive && alive->CheckMoveIn(good)) return;
    }
    // Outside every column: back where it came from; the guide finger stays as it is.
    if (GoodItem* item = good->GetComponent<GoodItem>()) item->MoveBack();
}

bool LeveDownPanel::AllColumnsComplete() const
{
    return std::all_of(columnlist.begin(), columnlist.end(), [](const engine::Ref<ColumnScroll>& column) {
        const ColumnScroll* alive = column.Get();
        // A column that no longer exists counts as complete, so it cannot hold the level open.
        return !alive || alive->CheckIsAllComplete();
    });
}

void LeveDownPanel::OnMergeCompleteEvent(CupBoard* shelf)
{
    // Merges on shelves outside this panel's tree are ignored.
    if (!shelf || !shelf->GetNode()->IsChildOf(GetNode())) return;
    MergeComplete(shelf, IsBoardCleared());
}

void LeveDownPanel::SwitchAdCupBaord()
{
    for (const engine::Ref<ColumnScroll>& column : columnlist) {
        const ColumnScroll* alive = column.Get();
        if (CupBoard* locked = alive ? alive->GetHasAdCupboard() : nullptr) {
            // The first locked shelf in column order is taken; when there is none, _adcupboard
            // keeps its former value.
            _adcupboard = locked;
            return;
        }
    }
}

bool LeveDownPanel::IsBoardCleared() const
{
    if (AllColumnsComplete()) return true;
    // Shelves still to come keep the level open, however empty the built ones are.
    const bool nothingStored = std::all_of(columnlist.begin(), columnlist.end(), [](const engine::Ref<ColumnScroll>& column) {
        const ColumnScroll* alive = column.Get();
        return !alive || alive->StoredLeft() == 0;
    });
    // Beyond this point nothing is left to come, so the level is also won when the shelves still
    // standing hold no good in any layer.
    if (!nothingStored) return false;
    return std::all_of(columnlist.begin(), columnlist.end(), [](const engine::Ref<ColumnScroll>& column) {
        const ColumnScroll* alive = column.Get();
        if (!alive) return true;
        const std::vector<engine::Ref<CupBoard>> built = alive->GetCurrBoard();
        return std::all_of(built.begin(), built.end(),
                           [](const engine::Ref<CupBoard>& shelf) { return !shelf || shelf->AllLayersEmpty(); });
    });
}

void LeveDownPanel::ClickHammerEvent() { UseHammerTool(LevelBoosters::kLevelHammerKinds, GetAllCupBoards()); }

void LeveDownPanel::UseShFulleEvent()
{
    // A magic still converting must finish on the slots it picked before the shuffle deals their
    // goods elsewhere.
    LevelBoosters::FinishPendingMagic();
    // The column shelves are passed explicitly because InitStarUI leaves fixCupBoard empty.
    ShfullEvent(GetAllCupBoards());
}

void LeveDownPanel::ClickMagicEvent() { UseMagicTool(GetAllCupBoards()); }

LevelBoosters::MagicExtra LeveDownPanel::GetMagicData()
{
    LevelBoosters::MagicExtra extra;
    std::vector<engine::Ref<ColumnScroll>> columns;
    for (const engine::Ref<ColumnScroll>& column : columnlist) {
        ColumnScroll* alive = column.Get();
        if (!alive) continue;
        columns.push_back(column);
        for (const CupboardData* data : alive->GetNextBoard()) {
            // Ids under locked rule a kind out altogether: if 7 lies on a locked stored shelf, the
            // magic does not choose 7 even when it shows in front.
            std::vector<int>& into = data->adlock > 0 ? extra.locked : extra.behind;
            for (const int id : ColumnScroll::GetBoardId(*data)) into.push_back(id);
        }
    }
    // The callback owns its copy of the column references, so a column destroyed before the call
    // is skipped. Asked for 3 goods when the first column yields 2, it asks the next for only 1.
    extra.take = [columns](int id, int count, int target) {
        int taken = 0;
        for (const engine::Ref<ColumnScroll>& column : columns) {
            ColumnScroll* alive = column.Get();
            if (!alive || taken >= count) continue;
            taken += alive->GetGoodAllGoodIds(id, count - taken, target);
        }
        return taken;
    };
    return extra;
}

void LeveDownPanel::UseMagicTool(const std::vector<engine::Ref<CupBoard>>& cupboardlist)
{
    const LevelBoosters::MagicExtra extra = GetMagicData();
    LevelBoosters::UseMagicTool(*this, cupboardlist, &extra);
}

bool LeveDownPanel::CanUseProp(PropType type)
{
    // Magic gets its own test here because its goods lie in the columns and their stored shelves,
    // while cupBoards stays cleared.
    if (type != PropType::MAGICPROP) return LevelPanel::CanUseProp(type);
    const LevelBoosters::MagicExtra extra = GetMagicData();
    return LevelBoosters::CanUseMagic(GetAllCupBoards(), &extra);
}

void LeveDownPanel::DumpState(nlohmann::ordered_json& out) const
{
    LevelPanel::DumpState(out);
    out["columns"] = static_cast<int>(columnlist.size());
    out["allcomplete"] = AllColumnsComplete();
}
