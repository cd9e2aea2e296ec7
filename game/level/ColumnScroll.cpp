/*
 * Keeps a short run of live shelves over a longer stored list. InitColumnItems copies the list,
 * builds one shelf to measure the template, then builds as many as are wanted; curindex marks the
 * next entry to build. When a shelf reports through its callback, Removal brings in that entry on
 * top, drops the finished shelf and slides the others into place. The shelves and the pointer
 * lists refer to entries inside _cupBoardDatas, so that vector must not grow or shrink while
 * shelves stand. The booster methods work on the entries from curindex on, before they are built.
 */
#include "level/ColumnScroll.h"

#include "level/CupBoard.h"
#include "level/LevelData.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The layer a stored shelf shows when it comes in: its first one holding a good.
const LayerData* ArrivingLayer(const CupboardData& data)
{
    // Leading layers of zeros are passed over, just as CupBoard::SetCurentLayer does when the
    // shelf is built. A shelf with no goods at all gives null.
    for (const LayerData& layer : data.layeritems) {
        if (std::any_of(layer.itemids.begin(), layer.itemids.end(), [](int id) { return id != 0; })) return &layer;
    }
    return nullptr;
}
LayerData* ArrivingLayer(CupboardData& data)
{
    // Casting const away is allowed here because the caller handed in a non-const object.
    return const_cast<LayerData*>(ArrivingLayer(static_cast<const CupboardData&>(data)));
}

bool IsSelected(const LayerData& layer, int index)
{
    return std::find(layer.selectindexs.begin(), layer.selectindexs.end(), index) != layer.selectindexs.end();
}

// The stored id the shelves show as `shown` (the relabelling is a permutation).
int StoredIdOf(int shown)
{
    // Searches the map backwards, from value to key: with an entry 3 -> 7, asking for 7 returns 3.
    // An id without an entry comes back unchanged.
    for (const auto& [stored, image] : LevelData::GoodChangeDic()) {
        if (image == shown) return stored;
    }
    return shown;
}

}  // namespace

void ColumnScroll::InitColumnItems(const std::vector<CupboardData>& cupboardDatas)
{
    for (const engine::Ref<CupBoard>& shelf : childrenitems) {
        if (CupBoard* alive = shelf.Get()) engine::Destroy(alive->GetNode());
    }
    // The pointer lists are emptied before CloneCupBoards overwrites the entries they point at.
    completedatalist.clear();
    curdatalist.clear();
    childrenitems.clear();
    curindex = 0;
    CloneCupBoards(cupboardDatas);
    if (_cupBoardDatas.empty()) return;
    // The first shelf tells the template's height.
    CreateItem(0);
    // On a fresh column templateHeight_ is still 0 up to here, so totalcount can be used only
    // after this call.
    MeasureSizes();
    const int build = std::min(totalcount, static_cast<int>(_cupBoardDatas.size()));
    for (int i = 1; i < build; ++i) CreateItem(i);
    ContentItemPostion();
    curindex = build;
}

void ColumnScroll::CloneCupBoards(const std::vector<CupboardData>& cupboardDatas)
{
    // Value copies all the way down: the column's restocking marks never reach the asset.
    _cupBoardDatas = cupboardDatas;
}

bool ColumnScroll::MeasureSizes()
{
    // With no shelf standing, the last measured template height is kept.
    if (!childrenitems.empty()) {
        if (const engine::RectTransform* rect = engine::RectTransform::Of(childrenitems.front()->GetNode())) {
            templateHeight_ = rect->Size().y;
        }
    }
    const engine::RectTransform* own = engine::RectTransform::Of(GetNode());
    const float height = own ? own->Size().y : 0.0f;
    // Example with scaledt 1, template height 200, spacing 0 and a column 1000 high: the step is
    // 200, the first shelf sits at 100 - 500 + 70 = -330, and the count is 5 + 1 = 6. The extra
    // shelf means one more than the rounded-up fit is built.
    const float size = scaledt * (templateHeight_ + static_cast<float>(spacing));
    const float start = size * 0.5f * scaledt - height * 0.5f + kBottomMargin;
    const int count = size > 0.0f ? static_cast<int>(std::ceil(height / size)) + 1 : 1;
    // Exact float comparison works here, since unchanged inputs give the same results and an idle
    // frame reports no change.
    const bool changed = size != itemsize || start != startpos || count != totalcount;
    itemsize = size;
    startpos = start;
    totalcount = count;
    return changed;
}

engine::Node* ColumnScroll::CreateItem(int index)
{
    // Null means nothing was added to either list. A shelf that is built gets no position here;
    // the caller places it.
    if (index < 0 || index >= static_cast<int>(_cupBoardDatas.size())) return nullptr;
    engine::Node* node = engine::Instantiate(cupboardprefab, GetNode());
    if (!node) {
        engine::Log::Error("{}: no shelf template {}", GetNode()->Name(), cupboardprefab);
        return nullptr;
    }
    node->SetLocalScale(glm::vec3(scaledt));
    node->SetName(std::to_string(index));
    CupBoard* shelf = node->GetComponent<CupBoard>();
    if (!shelf) {
        engine::Log::Error("{}: the shelf template {} has no CupBoard", GetNode()->Name(), cupboardprefab);
        engine::Destroy(node);
        return nullptr;
    }
    CupboardData* data = &_cupBoardDatas[static_cast<std::size_t>(index)];
    curdatalist.push_back(data);
    childrenitems.emplace_back(shelf);
    // The callback holds a Ref instead of a bare this, so a shelf that outlives the column finds
    // nothing to call.
    engine::Ref<ColumnScroll> self(this);
    shelf->SetActionCallBack([self](CupBoard* done) {
        if (ColumnScroll* column = self.Get()) column->Removal(done);
    });
    // The callback is set first: a shelf that comes in complete clears and leaves like any other.
    shelf->_cupboarddata = data;
    // The slots must exist before InitCupboardLayer, which picks and draws a layer from them.
    shelf->InitGridNodes();
    shelf->InitCupboardLayer();
    return node;
}

void ColumnScroll::ContentItemPostion()
{
    // The index in childrenitems is the place counted from the bottom. With startpos -330 and
    // itemsize 200 the shelves stand at -330, -130, 70 and so on.
    for (std::size_t i = 0; i < childrenitems.size(); ++i) {
        if (CupBoard* shelf = childrenitems[i].Get()) {
            engine::Node* node = shelf->GetNode();
            node->SetLocalScale(glm::vec3(scaledt));
            node->SetLocalPosition({0.0f, startpos + itemsize * static_cast<float>(i), 0.0f});
        }
    }
}

void ColumnScroll::Update()
{
    // The column follows size changes; a slide under way finishes at the new places.
    if (!MeasureSizes()) return;
    // A slide still running would go on writing heights towards its old target, over the positions
    // set below.
    for (const engine::Ref<CupBoard>& shelf : childrenitems) {
        if (CupBoard* alive = shelf.Get()) engine::DOKill(alive->GetNode());
    }
    ContentItemPostion();
}

void ColumnScroll::Removal(CupBoard* cupboard)
{
    const auto it = std::find_if(childrenitems.begin(), childrenitems.end(),
                                 [cupboard](const engine::Ref<CupBoard>& shelf) { return shelf.Get() == cupboard; });
    // A shelf that has already left is no longer in the list, so a second report from it does
    // nothing.
    if (!cupboard || it == childrenitems.end()) return;
    // The newcomer is added while the leaving shelf still counts, so it starts one step above the
    // top and slides down with the rest. In a column of 6 it starts at place 6 and ends at place
    // 5.
    AddOneItem();
    // Searched again because adding the new shelf may have reallocated the vector and made the
    // first iterator invalid.
    childrenitems.erase(std::find_if(childrenitems.begin(), childrenitems.end(),
                                     [cupboard](const engine::Ref<CupBoard>& shelf) { return shelf.Get() == cupboard; }));
    if (const auto data = std::find(curdatalist.begin(), curdatalist.end(), cupboard->cupboardData());
        data != curdatalist.end()) {
        completedatalist.push_back(*data);
        curdatalist.erase(data);
    }
    engine::DOKill(cupboard->GetNode());
    engine::Destroy(cupboard->GetNode());
    ReszieContent();
}

void ColumnScroll::AddOneItem()
{
    // Once the stored shelves run out, each removal shortens the column until CheckIsAllComplete
    // turns true.
    if (curindex >= static_cast<int>(_cupBoardDatas.size())) return;
    const int at = static_cast<int>(childrenitems.size());
    // The index moves on even when CreateItem fails, so an entry that can't be built is skipped
    // and not tried again.
    const int index = curindex++;
    if (engine::Node* node = CreateItem(index)) {
        node->SetLocalPosition({0.0f, startpos + itemsize * static_cast<float>(at), 0.0f});
    }
}

void ColumnScroll::ReszieContent()
{
    for (std::size_t i = 0; i < childrenitems.size(); ++i) {
        if (CupBoard* shelf = childrenitems[i].Get()) {
            engine::Node* node = shelf->GetNode();
            // When removals follow each other quickly, the earlier slide is stopped so that two
            // tweens don't pull one shelf to different heights.
            engine::DOKill(node);
            engine::DOLocalMoveY(node, startpos + itemsize * static_cast<float>(i), kSlideSeconds);
        }
    }
}

CupBoard* ColumnScroll::GetItemByBoardData(const CupboardData* boarddata) const
{
    // Compares addresses, not contents, so the argument must point at this column's own copy of
    // the data.
    for (const engine::Ref<CupBoard>& shelf : childrenitems) {
        if (CupBoard* alive = shelf.Get(); alive && alive->cupboardData() == boarddata) return alive;
    }
    return nullptr;
}

CupBoard* ColumnScroll::GetHasAdCupboard() const
{
    for (const engine::Ref<CupBoard>& shelf : childrenitems) {
        if (CupBoard* alive = shelf.Get(); alive && alive->HadAdTime()) return alive;
    }
    return nullptr;
}

bool ColumnScroll::CheckMoveIn(engine::Node* tran)
{
    // Copied first: a drop that empties a shelf of this column changes the list.
    const std::vector<engine::Ref<CupBoard>> shelves = childrenitems;
    for (const engine::Ref<CupBoard>& shelf : shelves) {
        if (CupBoard* alive = shelf.Get(); alive && alive->IsMoveIn(tran)) return true;
    }
    return false;
}

std::vector<engine::Ref<CupBoard>> ColumnScroll::GetCurrBoard() const { return childrenitems; }

std::vector<CupboardData*> ColumnScroll::GetNextBoard()
{
    // The pointers lead into the column's own copies, so a caller can edit shelves before they are
    // built. They hold until InitColumnItems replaces the data.
    std::vector<CupboardData*> next;
    for (std::size_t i = static_cast<std::size_t>(std::max(curindex, 0)); i < _cupBoardDatas.size(); ++i) {
        next.push_back(&_cupBoardDatas[i]);
    }
    return next;
}

std::vector<int> ColumnScroll::GetBoardId(const CupboardData& boarddata)
{
    std::vector<int> ids;
    const LayerData* layer = ArrivingLayer(boarddata);
    if (!layer) return ids;
    // Empty slots, marked slots and repeats are left out: an unmarked layer of 5, 5, 0 gives one
    // id, the relabelled 5.
    for (std::size_t i = 0; i < layer->itemids.size(); ++i) {
        const int id = LevelData::Relabel(layer->itemids[i]);
        if (id != 0 && !IsSelected(*layer, static_cast<int>(i)) && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

int ColumnScroll::GetGoodAllGoodIds(int goodid, int count, int target)
{
    int taken = 0;
    // InitGridNodes relabels ids when the shelf is built, so the stored form has to be written
    // here for the goods to show as `target`.
    const int storedTarget = StoredIdOf(target);
    for (CupboardData* data : GetNextBoard()) {
        LayerData* layer = ArrivingLayer(*data);
        if (!layer) continue;
        for (std::size_t i = 0; i < layer->itemids.size() && taken < count; ++i) {
            const int index = static_cast<int>(i);
            if (IsSelected(*layer, index) || LevelData::Relabel(layer->itemids[i]) != goodid) continue;
            // The mark keeps a converted slot out of later calls, even if its new id is then asked
            // for. Example: with count 3 and two matches on each of two shelves, the first gives
            // 2, the second gives 1, and 3 is returned.
            layer->AddToSelectIndex(index);
            layer->itemids[i] = storedTarget;
            ++taken;
        }
        if (taken >= count) break;
    }
    return taken;
}

void ColumnScroll::DumpState(nlohmann::ordered_json& out) const
{
    out["curindex"] = curindex;
    out["totalcount"] = totalcount;
    out["itemsize"] = itemsize;
    out["startpos"] = startpos;
    // This counts every list entry, while "shelves" below names just those still alive.
    out["built"] = static_cast<int>(childrenitems.size());
    out["completed"] = static_cast<int>(completedatalist.size());
    out["storedleft"] = StoredLeft();
    // The shelves still to come, front layer first, with the ids the shelves will show.
    nlohmann::ordered_json stored = nlohmann::ordered_json::array();
    for (std::size_t i = static_cast<std::size_t>(std::max(curindex, 0)); i < _cupBoardDatas.size(); ++i) {
        const CupboardData& data = _cupBoardDatas[i];
        nlohmann::ordered_json layers = nlohmann::ordered_json::array();
        for (const LayerData& layer : data.layeritems) {
            nlohmann::ordered_json ids = nlohmann::ordered_json::array();
            for (const int id : layer.itemids) ids.push_back(LevelData::Relabel(id));
            layers.push_back(std::move(ids));
        }
        stored.push_back(
            {{"index", static_cast<int>(i)}, {"type", data.type}, {"adlock", data.adlock}, {"layers", std::move(layers)}});
    }
    out["stored"] = std::move(stored);
    nlohmann::ordered_json shelves = nlohmann::ordered_json::array();
    for (const engine::Ref<CupBoard>& shelf : childrenitems) {
        if (const CupBoard* alive = shelf.Get()) shelves.push_back(alive->GetNode()->Name());
    }
    out["shelves"] = std::move(shelves);
}
