/*
 * Runs one shelf made of layers of slots, with the current layer in front and the next one behind
 * it. InitGridNodes turns the shelf data into slots, and InitCupboardLayer then shows the first
 * layer that holds goods. A drop passes through IsMoveIn, which fills a slot and lets
 * MoveInComplete start ClearLayer; the clear goes on to the next layer or, for the vertical kind,
 * hands the shelf to its callback. Boosters first collect slots in selectGridnoes, then empty or
 * convert them together. The rules read a slot's goodid, where 0 is empty; nodeobj is just the
 * node that shows it.
 */
#include "level/CupBoard.h"

#include "level/AdLockAni.h"
#include "level/GoodItem.h"
#include "level/LevelConfig.h"
#include "level/LevelData.h"

#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/ObjectPoolManager.h"
#include "rules/PuzzleRules.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

const engine::OperationTable& CupBoard::Table()
{
    static const engine::OperationTable table{{
        engine::Op<&CupBoard::WatchUnLockAd>("WatchUnLockAd"),
    }};
    return table;
}

int CupBoard::Type() const { return _cupboarddata ? _cupboarddata->type : 0; }

void CupBoard::Awake()
{
    engine::Node* node = GetNode();
    gridpositions.clear();
    // Anchors are numbered from 1 and a missing one leaves no gap: without "postion2", the third
    // anchor becomes gridpositions[1].
    for (int i = 1; i <= maxgridnum; ++i) {
        const engine::Node* anchor = node->Find("postion" + std::to_string(i));
        if (!anchor) continue;
        const glm::vec3 p = anchor->LocalPosition();
        engine::Log::Info("初始化位置{} ({:.1f}, {:.1f}, {:.1f})", i, p.x, p.y, p.z);
        gridpositions.push_back(p);
    }
    if (engine::Node* mask = node->Find("admask")) adLockAni = mask->GetComponent<AdLockAni>();
    if (engine::Node* next = node->Find("nextlayer")) {
        next->SetLocalScale(glm::vec3(kNextLayerScale));
        next->SetLocalPosition({0.0f, kNextLayerRise, 0.0f});
    }
    dropLight_ = node->Find("droplight");
    if (engine::Node* light = dropLight_.Get()) light->SetActive(false);
}

// Routines stop with the node; a clear that never ran must not block the next one.
void CupBoard::OnDisable() { clearRoutine_ = 0; }

// --- Setup ---------------------------------------------------------------------------------

void CupBoard::SetCupBoardData(CupboardData* boarddata)
{
    // The pointer is kept, not copied, so the data has to outlive the shelf's use of it.
    // ColumnScroll does the same steps itself.
    _cupboarddata = boarddata;
    InitGridNodes();
    InitCupboardLayer();
}

void CupBoard::InitGridNodes()
{
    if (!_cupboarddata) return;
    // The selection holds raw slot pointers, so one made for earlier data is dropped before new
    // slots are made.
    selectGridnoes.reset();
    for (const LayerData& layer : _cupboarddata->layeritems) {
        std::vector<GridNode> slots;
        for (std::size_t j = 0; j < layer.itemids.size(); ++j) {
            // Awake must have collected the anchors by now. Surplus slots are cut: a layer of 4
            // ids on a shelf with 3 anchors keeps its first 3.
            if (j >= gridpositions.size()) {
                engine::Log::Error("{}: a layer has {} slots but the shelf has {} anchors", GetNode()->Name(),
                                   layer.itemids.size(), gridpositions.size());
                break;
            }
            GridNode slot;
            slot.position = gridpositions[j];
            // From here on the shelf works with shown ids, so ids passed to the booster methods
            // must be shown ids too.
            slot.goodid = LevelData::Relabel(layer.itemids[j]);
            slots.push_back(slot);
        }
        gridnodelayer.push_back(std::move(slots));
    }
}

void CupBoard::InitCupboardLayer()
{
    if (!_cupboarddata) return;
    if (engine::Node* mask = GetNode()->Find("admask")) {
        // An adlock of 0 means no lock, and the mask stays hidden.
        mask->SetActive(_cupboarddata->adlock > 0);
        if (_cupboarddata->adlock > 0) UpdateAdLock();
    }
    SetCurentLayer(0);
    UpdateLayerText();
}

// --- Layers --------------------------------------------------------------------------------

void CupBoard::SetCurentLayer(int value)
{
    const int count = static_cast<int>(gridnodelayer.size());
    // Skips empty layers. With layers 0 0 0, then 4 0 5, then 6 6 6, a call with 0 settles on
    // layer 1 and draws layer 2 behind it. If every layer from `value` on is empty, _curlayer ends
    // on the last one and nothing is drawn; a value past the end changes nothing.
    while (value < count) {
        // Set before the test, because AllCurIsEmpty looks at _curlayer.
        _curlayer = value;
        if (AllCurIsEmpty()) {
            ++value;
            continue;
        }
        InitLayerItem(_curlayer);
        InitLayerItem(_curlayer + 1);
        // A layer can come forward already complete, with no drop to trigger its clear.
        if (CheckCanComplete()) MoveInComplete();
        return;
    }
}

glm::vec3 CupBoard::SlotInSpaceOf(const GridNode& slot, const engine::Node* parent) const
{
    // Slot positions are in the shelf's space. Going through world space cancels whatever offset
    // or scale the parent node has.
    return parent->InverseTransformPoint(GetNode()->TransformPoint(slot.position));
}

void CupBoard::InitLayerItem(int layernum)
{
    std::vector<GridNode>* layer = GetGridNodeBylayer(layernum);
    // There is no layer behind the last one, so SetCurentLayer's second call simply ends here.
    if (!layer) return;
    engine::Node* parent = GetNode()->Find(layernum == _curlayer ? "curlayer" : "nextlayer");
    // Behind the current layer the goods take their slot in "nextlayer"'s own space, so that
    // node's rise and scale set them apart from the front goods.
    const bool behind = parent && layernum != _curlayer;
    if (!parent) parent = GetNode();
    ObjectPoolManager* pool = ObjectPoolManager::Instance();
    for (GridNode& slot : *layer) {
        if (slot.goodid == 0) continue;
        // A slot that already has a node keeps it. This is how goods from behind come to the
        // front: the same node is moved to the other parent and set up again. The pool is asked
        // only when the slot has none.
        engine::Node* good = slot.nodeobj.Get();
        if (!good && pool) good = pool->GetObjectFromPool(ObjectPoolManager::GoodObjAssetName);
        if (!good) {
            engine::Log::Error("{}: no good node for id {}", GetNode()->Name(), slot.goodid);
            continue;
        }
        good->SetParent(parent, false);
        good->SetLocalPosition(behind ? slot.position : SlotInSpaceOf(slot, parent));
        good->SetActive(true);
        if (GoodItem* item = good->GetComponent<GoodItem>()) item->InitGood(slot.goodid, layernum != _curlayer, this);
        slot.nodeobj = good;
    }
    HideNextGoodShow();
}

void CupBoard::CheckLayerAllEmpty()
{
    if (AllCurIsEmpty()) {
        // The vertical kind leaves as soon as its current layer is empty, without looking at
        // deeper layers; the other kinds bring the next one forward.
        if (Type() == LevelConfig::kVertical) {
            if (_actioncallback) _actioncallback(this);
        } else {
            SetCurentLayer(_curlayer + 1);
        }
    }
    UpdateLayerText();
}

std::vector<GridNode>* CupBoard::GetGridNodeBylayer(int layernum)
{
    if (layernum < 0 || layernum >= static_cast<int>(gridnodelayer.size())) return nullptr;
    return &gridnodelayer[static_cast<std::size_t>(layernum)];
}

// --- Queries -------------------------------------------------------------------------------

bool CupBoard::AllCurIsEmpty() const
{
    // Having no current layer counts as empty here, but as not complete in CheckCanComplete.
    if (_curlayer < 0 || _curlayer >= static_cast<int>(gridnodelayer.size())) return true;
    for (const GridNode& slot : gridnodelayer[static_cast<std::size_t>(_curlayer)]) {
        if (slot.goodid != 0) return false;
    }
    return true;
}

bool CupBoard::AllLayersEmpty() const
{
    return std::all_of(gridnodelayer.begin(), gridnodelayer.end(), [](const std::vector<GridNode>& layer) {
        return std::all_of(layer.begin(), layer.end(), [](const GridNode& slot) { return slot.goodid == 0; });
    });
}

bool CupBoard::CheckCanComplete() const
{
    // This answer also lets MoveInComplete use the current layer without a null test of its own.
    if (_curlayer < 0 || _curlayer >= static_cast<int>(gridnodelayer.size())) return false;
    return puzzle::LayerClears(gridnodelayer[static_cast<std::size_t>(_curlayer)],
                               [](const GridNode& slot) { return slot.goodid; });
}

std::vector<GridNode*> CupBoard::GetEmptyGrids()
{
    // The result points at the live slots, so writing through it changes the shelf. It must not be
    // kept across a rebuild of the layers.
    std::vector<GridNode*> empty;
    std::vector<GridNode>* layer = GetCurGridNodes();
    if (!layer) return empty;
    for (GridNode& slot : *layer) {
        if (slot.goodid == 0) empty.push_back(&slot);
    }
    return empty;
}

GridNode* CupBoard::GetNearGridNode(const glm::vec3& postion)
{
    GridNode* nearest = nullptr;
    float best = 0.0f;
    // Distance is measured in world space and ignores depth. On a tie the earlier slot wins:
    // distances 50, 30, 30 pick the second. With no empty slot the result is null.
    for (GridNode* slot : GetEmptyGrids()) {
        const glm::vec3 world = GetNode()->TransformPoint(slot->position);
        const float distance = glm::length(glm::vec2(world) - glm::vec2(postion));
        if (!nearest || distance < best) {
            nearest = slot;
            best = distance;
        }
    }
    return nearest;
}

CupBoard::WorldRect CupBoard::GetWorldRect(const engine::RectTransform& rectangle)
{
    const auto corners = rectangle.GetWorldCorners();
    WorldRect rect;
    // Corner 0 is the origin, corner 3 lies along the width and corner 1 along the height. Only
    // lengths are kept, so the rectangle follows the world axes even if the shelf is turned.
    rect.origin = glm::vec2(corners[0]);
    rect.width = glm::length(glm::vec2(corners[3]) - glm::vec2(corners[0]));
    rect.height = glm::length(glm::vec2(corners[1]) - glm::vec2(corners[0]));
    return rect;
}

bool CupBoard::IsInArea(const glm::vec3& position) const
{
    const engine::RectTransform* rectangle = engine::RectTransform::Of(GetNode());
    if (!rectangle) return false;
    const WorldRect rect = GetWorldRect(*rectangle);
    // The left and bottom edges belong to the area, the right and top ones don't, so a point on
    // the border of two touching shelves falls in one of them only.
    return position.x >= rect.origin.x && position.x < rect.origin.x + rect.width && position.y >= rect.origin.y &&
           position.y < rect.origin.y + rect.height;
}

std::vector<int> CupBoard::GetCurLayerItems() const
{
    std::vector<int> ids;
    if (_curlayer < 0 || _curlayer >= static_cast<int>(gridnodelayer.size())) return ids;
    for (const GridNode& slot : gridnodelayer[static_cast<std::size_t>(_curlayer)]) {
        if (slot.goodid != 0) ids.push_back(slot.goodid);
    }
    return ids;
}

void CupBoard::GetAllCurLayerIds(std::vector<int>& curgoods) const
{
    // Adds to the list without clearing it, so a caller can pass one list from shelf to shelf and
    // collect distinct ids.
    for (const int id : GetCurLayerItems()) {
        if (std::find(curgoods.begin(), curgoods.end(), id) == curgoods.end()) curgoods.push_back(id);
    }
}

void CupBoard::GetAllLeftGoodIds(std::vector<int>& gooidis) const
{
    // Starts behind the current layer; together with GetAllCurLayerIds it covers the goods from
    // the front to the last layer.
    for (std::size_t l = static_cast<std::size_t>(_curlayer) + 1; l < gridnodelayer.size(); ++l) {
        for (const GridNode& slot : gridnodelayer[l]) {
            if (slot.goodid != 0 && std::find(gooidis.begin(), gooidis.end(), slot.goodid) == gooidis.end()) {
                gooidis.push_back(slot.goodid);
            }
        }
    }
}

std::vector<engine::Node*> CupBoard::GetLayerGoodobjs(int layer)
{
    std::vector<engine::Node*> goods;
    std::vector<GridNode>* slots = GetGridNodeBylayer(layer);
    if (!slots) return goods;
    // Hands the nodes over to the caller: the slots let go of them but keep their ids, so a later
    // InitLayerItem would fetch new nodes for them.
    for (GridNode& slot : *slots) {
        if (engine::Node* good = slot.nodeobj.Get()) goods.push_back(good);
        slot.nodeobj.Reset();
    }
    return goods;
}

// --- Moving goods --------------------------------------------------------------------------

bool CupBoard::IsMoveIn(engine::Node* tran)
{
    const int type = Type();
    // All refusals come before the first change, so a false result leaves both the good and the
    // shelf as they were.
    if (!tran || !puzzle::AcceptsDrops(type) || HadAdTime()) return false;
    if (GetEmptyGrids().empty()) return false;
    GoodItem* good = tran->GetComponent<GoodItem>();
    if (!good) return false;
    if (!IsInArea(good->GetClickPosition())) return false;
    // Chosen before the good leaves its old slot: a drop back onto its own shelf takes another one.
    GridNode* target = GetNearGridNode(good->GetClickPosition());
    if (!target) return false;
    // Read now, because SetParenCup below replaces it with this shelf.
    CupBoard* previous = good->parentcupboard.Get();
    good->MoveOut();
    target->goodid = good->GoodId();
    engine::Node* current = GetNode()->Find("curlayer");
    if (!current) current = GetNode();
    // The new id is already in its slot, so this test includes the drop. A completing good is
    // placed at once, since MoveInComplete starts its scale action straight after; otherwise it
    // moves in with an animation.
    if (CheckCanComplete()) {
        tran->SetParent(current, true);
        good->SetStarScale();
        tran->SetLocalPosition(SlotInSpaceOf(*target, current));
    } else {
        good->DoMoveInAction(SlotInSpaceOf(*target, current), current);
    }
    // Filled in only after the good has left its old slot. MoveOut clears every slot of the layer
    // that holds this node, so on a drop within one shelf an earlier write here would be wiped.
    target->nodeobj = tran;
    good->SetParenCup(this);
    MoveInComplete();
    // The old shelf is checked last, as it may bring up its next layer or leave its column. If it
    // is this same shelf, the dropped good keeps the layer from counting as empty.
    if (previous) previous->CheckLayerAllEmpty();
    UpdateLayerText();
    return true;
}

bool CupBoard::CanTakeDrop() const
{
    // Asks what IsMoveIn asks apart from the good and its position, and also refuses while a clear
    // is waiting.
    if (!puzzle::AcceptsDrops(Type()) || HadAdTime() || IsClearing()) return false;
    if (_curlayer < 0 || _curlayer >= static_cast<int>(gridnodelayer.size())) return false;
    const std::vector<GridNode>& layer = gridnodelayer[static_cast<std::size_t>(_curlayer)];
    return std::any_of(layer.begin(), layer.end(), [](const GridNode& slot) { return slot.goodid == 0; });
}

void CupBoard::ShowDropTarget(bool lit)
{
    // Calls that repeat the current state end here, so the node is touched only when the light
    // really changes.
    if (lit == isDropLit_) return;
    isDropLit_ = lit;
    if (engine::Node* light = dropLight_.Get()) light->SetActive(lit);
}

void CupBoard::MoveOut(engine::Node* trans)
{
    std::vector<GridNode>* layer = GetCurGridNodes();
    if (!layer || !trans) return;
    // Only the front layer is searched, so a good standing behind is not released by this call.
    for (GridNode& slot : *layer) {
        if (slot.nodeobj == trans) {
            slot.nodeobj.Reset();
            slot.goodid = 0;
        }
    }
}

void CupBoard::MoveInComplete()
{
    if (!CheckCanComplete()) return;
    // One clear per completed layer: a rebuild while it waits must not count the merge twice.
    if (clearRoutine_ != 0) return;
    for (GridNode& slot : *GetCurGridNodes()) {
        if (engine::Node* good = slot.nodeobj.Get()) {
            if (GoodItem* item = good->GetComponent<GoodItem>()) item->DoScaleAction();
        }
    }
    // The slots keep their ids during the wait, so the layer doesn't count as empty and
    // CheckLayerAllEmpty can't move on before the clear has run.
    clearRoutine_ = StartCoroutine(ClearLayer());
}

void CupBoard::ReturnGood(engine::Node* good)
{
    if (!good) return;
    // Reset and detached before it goes back, so the next user gets no leftover state and the node
    // no longer hangs under this shelf.
    if (GoodItem* item = good->GetComponent<GoodItem>()) item->ResetItem();
    good->SetParent(nullptr, false);
    if (ObjectPoolManager* pool = ObjectPoolManager::Instance()) {
        pool->ReturnToPool(good, ObjectPoolManager::GoodObjAssetName);
        // A count of 0 or more ends the return here. A negative count, or no pool at all, falls
        // through and the node is destroyed.
        if (pool->CountInPool(ObjectPoolManager::GoodObjAssetName) >= 0) return;
    }
    engine::Destroy(good);
}

engine::Routine CupBoard::ClearLayer()
{
    co_await engine::wait(kClearSeconds);
    // Zeroed before the next layer is shown: SetCurentLayer may find that layer complete too, and
    // MoveInComplete would refuse to start its clear while this still held the old routine.
    clearRoutine_ = 0;
    // Fetched after the wait and not before it, because the layers may have changed in the
    // meantime.
    if (std::vector<GridNode>* layer = GetCurGridNodes()) {
        for (GridNode& slot : *layer) {
            slot.goodid = 0;
            ReturnGood(slot.nodeobj.Get());
            slot.nodeobj.Reset();
            slot.complete = true;
        }
    }
    if (Type() == LevelConfig::kVertical) {
        if (_actioncallback) _actioncallback(this);
    } else if (_curlayer + 1 < static_cast<int>(gridnodelayer.size())) {
        SetCurentLayer(_curlayer + 1);
    }
    UpdateLayerText();
    // Sent last, so listeners that look at the shelf find the cleared goods gone and the next
    // layer already in place.
    EventManager::Dispatch<EventType::MERGECOMPLETE>(this);
}

// --- Boosters ------------------------------------------------------------------------------

void CupBoard::SelectAndRemove(GridNode* gridNode)
{
    // Only notes the slot. Its good stays in play until HammerGrindNodes or MagicToolActin works
    // through the selection.
    if (!selectGridnoes) selectGridnoes.emplace();
    selectGridnoes->push_back(gridNode);
}

int CupBoard::GetLayerItem(int goodid, int layernum, int count)
{
    engine::Log::Info("layer{}...{}", _curlayer + layernum, goodid);
    // `layernum` counts from the current layer: 0 is the front, 1 the one behind. The result is
    // how many are still wanted, so it can be passed on to the next layer or shelf: asking for 3
    // and finding 2 returns 1. A layer that doesn't exist returns the count unchanged.
    std::vector<GridNode>* layer = GetGridNodeBylayer(_curlayer + layernum);
    if (!layer) return count;
    for (GridNode& slot : *layer) {
        if (count <= 0) break;
        if (slot.goodid == goodid) {
            SelectAndRemove(&slot);
            --count;
        }
    }
    return count;
}

bool CupBoard::ChangeGridNodeGoodId(int gooid)
{
    // Takes away one good at most, from the nearest layer behind the front that has it. False
    // tells the caller that nothing was found here.
    for (std::size_t l = static_cast<std::size_t>(_curlayer) + 1; l < gridnodelayer.size(); ++l) {
        for (GridNode& slot : gridnodelayer[l]) {
            if (slot.goodid == gooid) {
                slot.goodid = 0;
                return true;
            }
        }
    }
    return false;
}

void CupBoard::HammerGrindNodes(engine::Node* parent)
{
    if (!selectGridnoes || selectGridnoes->empty() || !parent) return;
    itemlist.clear();
    ObjectPoolManager* pool = ObjectPoolManager::Instance();
    for (GridNode* slot : *selectGridnoes) {
        // Read before the slot is emptied, as the flying copy needs it below.
        const int id = slot->goodid;
        slot->goodid = 0;
        // The shown good goes back first, so the pool may hand out the very same node as the copy;
        // that is why the copy is set up from scratch.
        if (engine::Node* shown = slot->nodeobj.Get()) ReturnGood(shown);
        slot->nodeobj.Reset();
        engine::Node* copy = pool ? pool->GetObjectFromPool(ObjectPoolManager::GoodObjAssetName) : nullptr;
        // Without a copy the slot is still emptied; there is just nothing to fly.
        if (!copy) continue;
        copy->SetActive(true);
        copy->SetParent(parent, false);
        GoodItem* item = copy->GetComponent<GoodItem>();
        if (item) item->SetStarScale();
        // The copy starts at its slot, expressed in the parent's space and shifted by 10 in both
        // directions, and flies to the parent's origin.
        glm::vec3 start = parent->InverseTransformPoint(GetNode()->TransformPoint(slot->position));
        start += glm::vec3(10.0f, 10.0f, 0.0f);
        start.z = 0.0f;
        copy->SetLocalPosition(start);
        itemlist.push_back(copy);
        if (item) item->InitGood(id, false, nullptr);
    }
    engine::SequenceRef sequence = engine::Tweens::Sequence();
    for (std::size_t i = 0; i < itemlist.size(); ++i) {
        engine::Node* copy = itemlist[i].Get();
        std::vector<glm::vec3> path = CommonUtils::GenerateBezierPath(copy->LocalPosition(), glm::vec3(0.0f), 10, 2.0f);
        // Flights overlap: the first copy leaves at 0, the second after one kHammerStagger, the
        // third after two.
        sequence.Insert(static_cast<float>(i) * kHammerStagger,
                        engine::DOLocalPath(copy, std::move(path), kHammerFlightSeconds).SetEase(engine::Ease::Linear));
    }
    sequence.SetTarget(GetNode()).OnComplete([this] {
        // The slots were emptied at the start, but the shelf reacts only now, so the next layer
        // comes forward after the last copy has landed.
        CheckLayerAllEmpty();
        for (const engine::Ref<engine::Node>& copy : itemlist) ReturnGood(copy.Get());
        itemlist.clear();
    });
    // Can be cleared while the copies still fly, since the sequence works from itemlist.
    selectGridnoes->clear();
}

void CupBoard::MagicToolActin(int goodid)
{
    if (!selectGridnoes || selectGridnoes->empty()) return;
    for (GridNode* slot : *selectGridnoes) {
        engine::Log::Info("selectGridnoes[i].goodid{}", slot->goodid);
        // The good changes in place and keeps its slot and node; a slot in a layer not drawn yet
        // has only its id to change.
        slot->goodid = goodid;
        if (engine::Node* shown = slot->nodeobj.Get()) {
            if (GoodItem* item = shown->GetComponent<GoodItem>()) item->InitGood(goodid, false, this);
        }
    }
    selectGridnoes->clear();
    // Draws the two visible layers again, which gives converted goods behind the front their
    // proper look back, and starts a clear if the front layer is now complete.
    SetCurentLayer(_curlayer);
}

// --- Lock ----------------------------------------------------------------------------------

bool CupBoard::HadAdTime() const { return _cupboarddata && _cupboarddata->adlock > 0 && _unlocknum < _cupboarddata->adlock; }

void CupBoard::UnlockAd()
{
    // With adlock 2, the first call leaves HadAdTime true and the second makes it false, which
    // opens the shelf to drops.
    ++_unlocknum;
    UpdateAdLock();
}

void CupBoard::UpdateAdLock()
{
    if (AdLockAni* lock = adLockAni.Get()) lock->SetLeftTime(_unlocknum);
}

void CupBoard::WatchUnLockAd()
{
    // Takes all remaining steps at once, so the shelf is unlocked before the burst has played.
    // UpdateAdLock is not called: the lock keeps its earlier count, from which WatchAdBack picks
    // the burst.
    if (_cupboarddata) _unlocknum = _cupboarddata->adlock;
    if (AdLockAni* lock = adLockAni.Get()) lock->WatchAdBack();
    // Sent after the count is set, so whoever answers finds the shelf unlocked.
    GetNode()->SendMessageUpwards("CheckAdTime");
}

int CupBoard::GetAdReaminingCount() const { return (_cupboarddata ? _cupboarddata->adlock : 0) - _unlocknum; }

// --- Dump ----------------------------------------------------------------------------------

void CupBoard::DumpState(nlohmann::ordered_json& out) const
{
    out["curlayer"] = _curlayer;
    out["type"] = Type();
    out["adlock"] = _cupboarddata ? _cupboarddata->adlock : 0;
    out["unlocknum"] = _unlocknum;
    out["locked"] = HadAdTime();
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (const std::vector<GridNode>& layer : gridnodelayer) {
        nlohmann::ordered_json ids = nlohmann::ordered_json::array();
        for (const GridNode& slot : layer) ids.push_back(slot.goodid);
        layers.push_back(std::move(ids));
    }
    out["layers"] = std::move(layers);
    // Repeats the current layer's ids by themselves; the array stays empty when _curlayer is out
    // of range.
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    if (_curlayer >= 0 && _curlayer < static_cast<int>(gridnodelayer.size())) {
        for (const GridNode& slot : gridnodelayer[static_cast<std::size_t>(_curlayer)]) slots.push_back(slot.goodid);
    }
    out["slots"] = std::move(slots);
}
