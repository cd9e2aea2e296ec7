#include "level/LevelBoosters.h"

#include "level/CupBoard.h"
#include "level/GoodItem.h"
#include "level/LevelData.h"
#include "level/LevelPanel.h"
#include "level/LevelPanelInfo.h"

#include "level/BoosterEffect.h"

#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/ObjectPoolManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr const char* kHammerPopup = "EnterPropHammer";
constexpr const char* kClockPopup = "EnterPropClock";
constexpr const char* kStarPopup = "EnterPropStar";
constexpr const char* kTimeStopPopup = "TimeStopPropClock";
constexpr const char* kMagicPopup = "MagicProp";
constexpr const char* kShufflePopup = "ShufferPropPanel";
constexpr const char* kFrozenLook = "msgobj/xuhua";

// A shelf a booster may work on: unlocked, and not in the 0.3 s before its complete front layer
// clears (changing those goods then would make the clear take the wrong ones).
bool IsTouchable(const CupBoard* shelf) { return shelf && !shelf->HadAdTime() && !shelf->IsClearing(); }

void AppendDistinct(std::vector<int>& ids, int id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

void RemoveAll(std::vector<int>& ids, const std::vector<int>& gone)
{
    std::erase_if(ids, [&gone](int id) { return std::find(gone.begin(), gone.end(), id) != gone.end(); });
}

// Whether any touchable shelf of the list has a layer at that offset behind its current one; the
// deep searches stop there instead of walking a thousand empty depths.
bool AnyLayerAt(const LevelBoosters::Shelves& list, int offset)
{
    return std::any_of(list.begin(), list.end(), [offset](const engine::Ref<CupBoard>& ref) {
        CupBoard* shelf = ref.Get();
        return IsTouchable(shelf) && shelf->GetGridNodeBylayer(shelf->curlayer() + offset) != nullptr;
    });
}

// Goods of the id on the touchable shelves of the list, current layers and up to `maxOffset`
// layers behind them, counted up to `enough`.
int CountReachable(const LevelBoosters::Shelves& list, int id, int maxOffset, int enough)
{
    int count = 0;
    for (const engine::Ref<CupBoard>& ref : list) {
        CupBoard* shelf = ref.Get();
        if (!IsTouchable(shelf)) continue;
        for (int offset = 0; offset <= maxOffset; ++offset) {
            const std::vector<GridNode>* layer = shelf->GetGridNodeBylayer(shelf->curlayer() + offset);
            if (!layer) break;
            for (const GridNode& slot : *layer) count += slot.goodid == id ? 1 : 0;
            if (count >= enough) return count;
        }
    }
    return count;
}

// The magic's candidates: ids in unlocked front layers (C) and ids only behind them (B), both
// without any id that lies on a locked shelf (L).
std::pair<std::vector<int>, std::vector<int>> GatherMagicIds(const LevelBoosters::Shelves& cupboardlist,
                                                             const LevelBoosters::MagicExtra* extra = nullptr)
{
    std::vector<int> locked;  // L
    std::vector<int> behind;  // B
    std::vector<int> front;   // C
    if (extra) {
        for (const int id : extra->locked) AppendDistinct(locked, id);
        for (const int id : extra->behind) AppendDistinct(behind, id);
    }
    for (const engine::Ref<CupBoard>& ref : cupboardlist) {
        const CupBoard* shelf = ref.Get();
        if (!shelf) continue;
        if (shelf->HadAdTime()) {
            shelf->GetAllCurLayerIds(locked);
            shelf->GetAllLeftGoodIds(locked);
        } else if (IsTouchable(shelf)) {
            shelf->GetAllLeftGoodIds(behind);
            shelf->GetAllCurLayerIds(front);
        }
    }
    RemoveAll(front, locked);
    RemoveAll(behind, locked);
    RemoveAll(behind, front);
    return {std::move(front), std::move(behind)};
}

// Runs once, however often it is called.
std::function<void()> Once(std::function<void()> action)
{
    auto done = std::make_shared<bool>(false);
    return [done, action = std::move(action)] {
        if (*done) return;
        *done = true;
        if (action) action();
    };
}

// Opens a booster's effect pop-up afresh and hands it the callback. An instance still open from an
// earlier use first gets its own callback run (so that use is not lost) and is removed. Without
// the pop-up the callback runs at once: the booster never waits for a show that cannot play.
BoosterEffect* OpenEffect(const std::string& name, std::function<void()> callback)
{
    UIManager* ui = UIManager::Instance();
    BoosterEffect* effect = nullptr;
    if (ui) {
        if (engine::Node* old = ui->GetPanelByName(name)) {
            if (auto* earlier = old->GetComponent<BoosterEffect>()) {
                std::function<void()> pending = std::exchange(earlier->callback, nullptr);
                if (pending) pending();
            }
            ui->RemovePopup(name, true);
        }
        ui->ShowPopup(name, true);
        if (engine::Node* node = ui->GetPanelByName(name)) effect = node->GetComponent<BoosterEffect>();
    }
    if (!effect) {
        engine::Log::Error("booster: no effect pop-up {}; it is skipped", name);
        if (callback) callback();
        return nullptr;
    }
    effect->callback = std::move(callback);
    return effect;
}

void ReturnToPool(engine::Node* good)
{
    if (!good) return;
    if (GoodItem* item = good->GetComponent<GoodItem>()) item->ResetItem();
    good->SetParent(nullptr, false);
    if (ObjectPoolManager* pool = ObjectPoolManager::Instance()) {
        pool->ReturnToPool(good, ObjectPoolManager::GoodObjAssetName);
        return;
    }
    engine::Destroy(good);
}

// The hammer's use has settled: its merges are counted, so the run may now be judged.
void SettleHammer(LevelPanel& panel)
{
    panel.settlingEffects = std::max(0, panel.settlingEffects - 1);
    panel.CheckComplete();
}

// After the hammer: each hammered kind counts as one merge for combos and stars.
engine::Routine HammerMerges(engine::Ref<LevelPanel> panel, int kinds)
{
    co_await engine::wait(LevelBoosters::kHammerComboDelaySeconds);
    for (int i = 0; i < kinds; ++i) {
        co_await engine::wait(LevelBoosters::kHammerComboStepSeconds);
        LevelPanel* alive = panel.Get();
        if (!alive) co_return;
        alive->PlayComboEffect(glm::vec3(0.0f));
        alive->AddStart(glm::vec3(0.0f));
    }
    if (LevelPanel* alive = panel.Get()) SettleHammer(*alive);
}

}  // namespace

// --- Choosing goods ---------------------------------------------------------------------------

std::vector<int> LevelBoosters::GetHammerId(const Shelves& cupboardlist, int kindcount)
{
    std::vector<std::pair<int, int>> counts;  // id → occurrences, in the order first met
    for (const engine::Ref<CupBoard>& ref : cupboardlist) {
        CupBoard* shelf = ref.Get();
        if (!shelf) continue;
        if (shelf->HadAdTime()) {
            engine::Log::Info("有广告的不选");
            continue;
        }
        if (!IsTouchable(shelf)) continue;
        for (const int id : shelf->GetCurLayerItems()) {
            auto it = std::find_if(counts.begin(), counts.end(), [id](const auto& entry) { return entry.first == id; });
            if (it == counts.end()) {
                counts.emplace_back(id, 1);
            } else {
                ++it->second;
            }
        }
    }
    // A kind the hammer cannot take whole (the rest lies on a locked shelf, or on a falling
    // column's shelves still to come) is passed over: one or two goods of it left behind could
    // never clear, and the level could never be won.
    std::erase_if(counts, [&cupboardlist](const auto& entry) {
        return CountReachable(cupboardlist, entry.first, kHammerMaxLayer, kGoodsPerKind) < kGoodsPerKind;
    });
    std::vector<int> chosen;
    while (static_cast<int>(chosen.size()) < kindcount && !counts.empty()) {
        // max_element keeps the first of equal counts: the id met first wins the tie.
        auto best =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        chosen.push_back(best->first);
        counts.erase(best);
    }
    return chosen;
}

void LevelBoosters::SelectAddRemove(int goodid, int totalnum, int layernum, const Shelves& cupboardlist)
{
    for (int layer = layernum;; ++layer) {
        for (const engine::Ref<CupBoard>& ref : cupboardlist) {
            CupBoard* shelf = ref.Get();
            if (IsTouchable(shelf)) totalnum = shelf->GetLayerItem(goodid, layer, totalnum);
        }
        if (totalnum <= 0 || layer + 1 > kHammerMaxLayer || !AnyLayerAt(cupboardlist, layer + 1)) return;
    }
}

void LevelBoosters::SetSelectCupBoards(int id, int totalnum, int layer, const Shelves& cupboardlist)
{
    for (int depth = layer;; ++depth) {
        for (const engine::Ref<CupBoard>& ref : cupboardlist) {
            CupBoard* shelf = ref.Get();
            if (!IsTouchable(shelf)) continue;
            totalnum = shelf->GetLayerItem(id, depth, totalnum);
            if (totalnum <= 0) return;
        }
        if (depth > kMagicMaxLayer || !AnyLayerAt(cupboardlist, depth + 1)) return;
    }
}

std::vector<int> LevelBoosters::GetMagicIds(const Shelves& cupboardlist, const MagicExtra* extra)
{
    auto [front, behind] = GatherMagicIds(cupboardlist, extra);
    std::vector<std::pair<float, int>> keyed;
    for (const int id : front) keyed.emplace_back(engine::Random::Value(), id);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<int> kinds;
    for (const auto& entry : keyed) {
        if (static_cast<int>(kinds.size()) == kMagicMaxKinds) break;
        kinds.push_back(entry.second);
    }
    if (static_cast<int>(front.size()) >= kMagicMaxKinds) return kinds;
    // With fewer kinds in front, kinds found only behind make up at most two kinds in all.
    const int k = std::min(kMagicMaxKinds - static_cast<int>(front.size()), static_cast<int>(behind.size()));
    for (int i = 0; i < k - 1; ++i) {
        const int at = engine::Random::Range(0, static_cast<int>(behind.size()));
        kinds.push_back(behind[static_cast<std::size_t>(at)]);
        behind.erase(behind.begin() + at);
    }
    return kinds;
}

LevelBoosters::ShufflePlan LevelBoosters::PlanShuffle(const Shelves& shfullleboards, const std::map<int, int>& frontCounts,
                                                      const std::vector<int>& excluded)
{
    std::vector<int> pool;   // P
    std::vector<int> kinds;  // F's order
    for (const engine::Ref<CupBoard>& ref : shfullleboards) {
        const CupBoard* shelf = ref.Get();
        if (!IsTouchable(shelf)) continue;
        for (const int id : shelf->GetCurLayerItems()) {
            pool.push_back(id);
            AppendDistinct(kinds, id);
        }
    }
    ShufflePlan plan;
    plan.dealt = CommonUtils::CopyAndShuffle(pool);
    for (const int id : kinds) {
        const auto it = frontCounts.find(id);
        const int shown = it == frontCounts.end() ? 0 : it->second;
        if (shown >= kGoodsPerKind || std::find(excluded.begin(), excluded.end(), id) != excluded.end()) continue;
        plan.fillup.insert(plan.fillup.end(), static_cast<std::size_t>(kGoodsPerKind - shown), id);
    }
    return plan;
}

// --- Pre-level chain --------------------------------------------------------------------------

void LevelBoosters::UseSceneProp(LevelPanel& panel, int index)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(0, index)); i < panel.propDatas.size(); ++i) {
        PropData* record = panel.propDatas[i];
        if (!record || !record->isselect) continue;
        if (!LevelData::TakeOneUse(*record)) {
            // Chosen but out of stock: it is not applied, and it must not double stars unpaid.
            engine::Log::Warning("booster {}: chosen with no use left; skipped", static_cast<int>(record->type));
            LevelData::SelectBooster(*record, false);
            continue;
        }
        switch (i) {
        case 0:
            panel.isSceneHammerPending = true;
            panel.UseHammerTool(kSceneHammerKinds, panel.GetAllCupBoards());
            break;
        case 1:
            panel.UseTimeUpProp();
            break;
        default:
            panel.UseStarAddProp();
            break;
        }
        return;
    }
}

void LevelBoosters::UseTimeUpProp(LevelPanel& panel)
{
    SoundManager::PlaySound("time_add");
    engine::Ref<LevelPanel> self(&panel);
    OpenEffect(kClockPopup, Once([self] {
                   LevelPanel* alive = self.Get();
                   if (!alive) return;
                   if (alive->_panelinfo) alive->_panelinfo->remaining_time += kTimeUpSeconds;
                   if (alive->propDatas.size() > 1 && alive->propDatas[1]) LevelData::SelectBooster(*alive->propDatas[1], false);
                   alive->UseSceneProp(2);
               }));
}

void LevelBoosters::UseStarAddProp(LevelPanel& /*panel*/) { OpenEffect(kStarPopup, nullptr); }

// --- In-level boosters ------------------------------------------------------------------------

void LevelBoosters::UseHammerTool(LevelPanel& panel, int kindcount, const Shelves& cupBoardslist)
{
    FinishPendingMagic();
    // Only the pre-level hammer carries the chain on: the level hammer must not apply (and charge)
    // the pre-level boosters a second time.
    const bool resumesChain = std::exchange(panel.isSceneHammerPending, false);
    const std::vector<int> kinds = GetHammerId(cupBoardslist, kindcount);
    for (const int id : kinds) {
        SelectAddRemove(id, kGoodsPerKind, 0, cupBoardslist);
        panel.CheckAdTime();
    }
    for (const engine::Ref<CupBoard>& ref : cupBoardslist) {
        if (CupBoard* shelf = ref.Get()) shelf->HammerGrindNodes(panel.GetNode());
    }
    panel.clearedsets += static_cast<int>(kinds.size());
    engine::Ref<LevelPanel> self(&panel);
    const int hammered = static_cast<int>(kinds.size());
    panel.settlingEffects += 1;
    OpenEffect(kHammerPopup, Once([self, resumesChain, hammered] {
                   LevelPanel* alive = self.Get();
                   if (!alive) return;
                   if (resumesChain) alive->UseSceneProp(1);
                   if (hammered > 0) {
                       alive->StartCoroutine(HammerMerges(self, hammered));
                   } else {
                       SettleHammer(*alive);
                   }
               }));
}

bool LevelBoosters::UseMagicTool(LevelPanel& /*panel*/, const Shelves& cupboardlist, const MagicExtra* extra)
{
    FinishPendingMagic();
    const std::vector<int> kinds = GetMagicIds(cupboardlist, extra);
    if (kinds.empty()) {
        engine::Log::Info("magic: no kind to turn; nothing happens");
        return false;
    }
    const int target = kinds[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(kinds.size())))];
    const auto selected = [&cupboardlist] {
        std::size_t count = 0;
        for (const engine::Ref<CupBoard>& ref : cupboardlist) {
            if (const CupBoard* shelf = ref.Get(); shelf && shelf->selectGridnoes) count += shelf->selectGridnoes->size();
        }
        return static_cast<int>(count);
    };
    for (const int id : kinds) {
        const int before = selected();
        SetSelectCupBoards(id, kGoodsPerKind, 0, cupboardlist);
        const int missing = kGoodsPerKind - (selected() - before);
        if (missing > 0 && extra && extra->take) extra->take(id, missing, target);
    }
    Shelves picked;
    for (const engine::Ref<CupBoard>& ref : cupboardlist) {
        const CupBoard* shelf = ref.Get();
        if (IsTouchable(shelf) && shelf->selectGridnoes && !shelf->selectGridnoes->empty()) picked.push_back(ref);
    }
    if (auto* effect = dynamic_cast<MagicEffect*>(OpenEffect(kMagicPopup, nullptr))) {
        effect->SetPanel(picked, target);
        return true;
    }
    for (const engine::Ref<CupBoard>& ref : picked) {
        if (CupBoard* shelf = ref.Get()) shelf->MagicToolActin(target);
    }
    return true;
}

void LevelBoosters::FinishPendingMagic()
{
    UIManager* ui = UIManager::Instance();
    engine::Node* node = ui ? ui->GetPanelByName(kMagicPopup) : nullptr;
    auto* magic = node ? dynamic_cast<MagicEffect*>(node->GetComponent<BoosterEffect>()) : nullptr;
    if (!magic) return;
    if (magic->IsConverting()) {
        for (const engine::Ref<CupBoard>& ref : magic->Boards()) {
            if (CupBoard* shelf = ref.Get()) shelf->MagicToolActin(magic->TargetKind());
        }
    }
    ui->RemovePopup(kMagicPopup, true);
}

void LevelBoosters::TimeStop(LevelPanel& panel)
{
    // A second use restarts the freeze; it does not add to it.
    panel.stopTime = LevelPanel::kTimeStopSeconds;
    engine::Ref<LevelPanel> self(&panel);
    OpenEffect(kTimeStopPopup, Once([self] {
                   LevelPanel* alive = self.Get();
                   if (!alive || alive->stopTime <= 0.0f) return;
                   if (engine::Node* frozen = alive->GetNode()->Find(kFrozenLook)) frozen->SetActive(true);
               }));
}

void LevelBoosters::UseShuffle(LevelPanel& panel)
{
    FinishPendingMagic();
    OpenEffect(kShufflePopup, nullptr);
    panel.ShfullEvent(panel.fixCupBoard);
}

void LevelBoosters::ShfullEvent(LevelPanel& panel, const Shelves& shfullleboards)
{
    std::vector<engine::Ref<engine::Node>> flying;
    for (const int offset : {0, 1}) {
        for (const engine::Ref<CupBoard>& ref : shfullleboards) {
            CupBoard* shelf = ref.Get();
            if (!IsTouchable(shelf)) continue;
            for (engine::Node* good : shelf->GetLayerGoodobjs(shelf->curlayer() + offset)) flying.emplace_back(good);
        }
    }
    engine::Ref<LevelPanel> self(&panel);
    Shelves boards = shfullleboards;
    if (flying.empty()) {
        panel.ClickShfullleEvent(boards);
        return;
    }
    engine::Node* parent = panel.GetNode();
    engine::SequenceRef flight = engine::Tweens::Sequence();
    for (const engine::Ref<engine::Node>& ref : flying) {
        engine::Node* good = ref.Get();
        if (GoodItem* item = good->GetComponent<GoodItem>()) item->SetParenCup(nullptr);
        good->SetParent(parent, true);
        flight.Insert(0.0f, engine::DOLocalMove(good, glm::vec3(0.0f), kShuffleFlightSeconds));
    }
    flight.SetTarget(parent).OnComplete([self, flying, boards] {
        for (const engine::Ref<engine::Node>& ref : flying) ReturnToPool(ref.Get());
        if (LevelPanel* alive = self.Get()) alive->ClickShfullleEvent(boards);
    });
}

void LevelBoosters::ClickShfullleEvent(LevelPanel& /*panel*/, const Shelves& shfullleboards)
{
    // The level's front layers: what shows (A) and what the locked shelves hold (X).
    std::map<int, int> shown;
    std::vector<int> excluded;
    for (const CupBoard* shelf : engine::FindObjectsOfType<CupBoard>()) {
        if (shelf->HadAdTime()) {
            shelf->GetAllCurLayerIds(excluded);
            shelf->GetAllLeftGoodIds(excluded);
        } else if (!shelf->IsClearing()) {
            for (const int id : shelf->GetCurLayerItems()) ++shown[id];
        }
    }
    const ShufflePlan plan = PlanShuffle(shfullleboards, shown, excluded);

    std::vector<GridNode*> empty;  // E
    std::size_t next = 0;
    for (const engine::Ref<CupBoard>& ref : shfullleboards) {
        CupBoard* shelf = ref.Get();
        if (!IsTouchable(shelf)) continue;
        std::vector<GridNode>* slots = shelf->GetCurGridNodes();
        if (!slots) continue;
        for (GridNode& slot : *slots) {
            if (slot.goodid == 0) {
                empty.push_back(&slot);
            } else if (next < plan.dealt.size()) {
                slot.goodid = plan.dealt[next++];
            }
        }
    }

    if (!empty.empty()) {
        // One empty slot always stays free, so the player can still move.
        const std::size_t room = std::min<std::size_t>(empty.size() - 1, kShuffleMaxFill);
        const std::size_t count = std::min(room, plan.fillup.size());
        for (std::size_t k = 0; k < count; ++k) {
            const int id = plan.fillup[k];
            bool taken = false;
            for (const engine::Ref<CupBoard>& ref : shfullleboards) {
                CupBoard* shelf = ref.Get();
                if (IsTouchable(shelf) && shelf->ChangeGridNodeGoodId(id)) {
                    taken = true;
                    break;
                }
            }
            // A good made from nothing would leave its kind one short of a set for good.
            if (!taken) {
                engine::Log::Info("shuffle: no {} behind the front layers; the slot stays empty", id);
                continue;
            }
            empty[k]->goodid = id;
        }
    }

    for (const engine::Ref<CupBoard>& ref : shfullleboards) {
        CupBoard* shelf = ref.Get();
        if (IsTouchable(shelf)) shelf->UpdateCurentLayer();
    }
}

// --- Asking before a use ----------------------------------------------------------------------

bool LevelBoosters::CanUseMagic(const Shelves& cupboardlist, const MagicExtra* extra)
{
    // The kinds come out empty exactly when nothing shows in front and at most one kind behind.
    const auto [front, behind] = GatherMagicIds(cupboardlist, extra);
    return !front.empty() || behind.size() >= 2;
}

bool LevelBoosters::CanUse(LevelPanel& panel, PropType type)
{
    if (type == PropType::LEVELHAMMER) return !GetHammerId(panel.GetAllCupBoards(), kLevelHammerKinds).empty();
    if (type != PropType::MAGICPROP) return true;
    return CanUseMagic(panel.cupBoards);
}
