/*
 * Runs one level from its stored layout to a win or a loss. InitPanel subscribes to the drag,
 * merge and booster events, creates the bar, loads the layout and binds the stored shelves to the
 * panel's nodes; Update then drives the clock. A dropped good is offered to the shelves in turn,
 * and a merge feeds the combo, the stars, the locked shelf and the win check, in that order. The
 * run's state sits in _panelinfo, shared with the bar and handed to the panels opened from here,
 * and its pause, win and loss flags decide what still moves.
 */
#include "level/LevelPanel.h"

#include "level/AdLockAni.h"
#include "level/CupBoard.h"
#include "level/GoodItem.h"
#include "level/InfiniteScrollList.h"
#include "level/LevelBoosters.h"
#include "level/LevelConfig.h"
#include "level/LevelData.h"

#include "level/LevelMessagePanel.h"

#include "config/GlobalGameConfig.h"
#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/FirstTimeTips.h"
#include "framework/LoadingManager.h"
#include "framework/ObjectPoolManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace {

constexpr const char* kBarTemplate = "prefab/msgobj";
constexpr const char* kComboTemplate = "prefab/prefab_combo";
constexpr const char* kStarTemplate = "prefab/prefab_img";
constexpr const char* kStarTarget = "msgobj/topcontent/stars/Image";
constexpr const char* kFrozenLook = "msgobj/xuhua";

std::vector<std::string> SplitComma(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        // Empty pieces are dropped: "a,,b" gives two parts and a lone comma gives none, which is
        // why PlayComboEffect tests the result again.
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

}  // namespace

const engine::OperationTable& LevelPanel::Table()
{
    // The bar's buttons reach the four booster entries by these strings
    // (LevelMessagePanel::MessageFor), so a name changed here has to change there too.
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&LevelPanel::ClickHammerEvent>("ClickHammerEvent"),
                                                  engine::Op<&LevelPanel::ClickMagicEvent>("ClickMagicEvent"),
                                                  engine::Op<&LevelPanel::ClickTimeStopEvent>("ClickTimeStopEvent"),
                                                  engine::Op<&LevelPanel::UseShFulleEvent>("UseShFulleEvent"),
                                                  engine::Op<&LevelPanel::CheckAdTime>("CheckAdTime"),
                                                  engine::Op<&LevelPanel::CheckComplete>("CheckComplete"),
                                              }};
    return table;
}

// --- Opening --------------------------------------------------------------------------------

void LevelPanel::InitPanel()
{
    BasePanel::InitPanel();
    if (ObjectPoolManager* pool = ObjectPoolManager::Instance()) pool->InitGoodObjPools(ObjectPoolManager::GoodObjAssetName);
    Subscribe();

    engine::Node* node = GetNode();
    if (engine::Node* bar = engine::Instantiate(kBarTemplate, node)) {
        // kStarTarget and kFrozenLook are paths that begin with this name. Under another name the
        // flying stars and the frozen look would not find their nodes.
        bar->SetName("msgobj");
        if (node->GetComponent<engine::Image>()) {
            bar->SetAsLastSibling();
            if (engine::Image* own = bar->GetComponent<engine::Image>()) own->SetEnabled(false);
        } else {
            bar->SetAsFirstSibling();
        }
        _levelmessagepanel = bar->GetComponent<LevelMessagePanel>();
    }
    InitPanelData();
    fintertran = node->Find("finger");
}

void LevelPanel::InitPanelData()
{
    // Nothing below may run without a layout: InitStarUI dereferences _levelconfig, and a level
    // that did not open must not be recorded as a started run.
    if (!InitLevelConfig()) return;
    LevelData::RunStarted(level);
    InitStarUI();
    playerData = LevelData::Player();
    propDatas.clear();
    if (playerData) propDatas = {&playerData->hammmerprop, &playerData->timeupprop, &playerData->starbuffprop};
    // Comes last because the shelves, the player record and propDatas have to be in place before
    // boosters chosen on the map can act on them.
    UseSceneProp(0);
}

bool LevelPanel::InitLevelConfig()
{
    _levelconfig = LevelConfig::Load(level);
    if (!_levelconfig) {
        engine::Log::Error("level {}: no layout {}{}; back to the map", level, LevelConfig::kAssetFolder, level);
        BackToMap();
        return false;
    }
    // Filled before InitStarUI hands the shelves their data, because Relabel reads this map to
    // turn stored ids into shown ones. The assignment replaces the whole map, so no pair from the
    // previous level survives.
    LevelData::GoodChangeDic() = _levelconfig->GetDeduceGoodDic();
    const GlobalGameConfig* config = LevelData::Config();
    _chaterconfig = config ? config->GetChapterConfig(level - 1) : nullptr;

    _panelinfo = std::make_shared<LevelPanelInfo>();
    _panelinfo->level = level;
    _panelinfo->nandu = _levelconfig->Nandu();
    if (_chaterconfig) {
        _panelinfo->remaining_time = _chaterconfig->totaltime();
        _panelinfo->difficult = _chaterconfig->difficult();
    } else {
        engine::Log::Error("level {}: no chapter row; {} s on the clock", level, kFallbackSeconds);
        _panelinfo->remaining_time = kFallbackSeconds;
        _panelinfo->difficult = 1;
    }
    // Added after both branches, so the fallback time gets the streak bonus as well.
    if (const PlayerData* player = LevelData::Player()) _panelinfo->remaining_time += StreakBonusSeconds(player->victories);
    return true;
}

// The n-th victory in a row adds n times the constant, and the sum is taken in closed form: 3
// victories give kStreakBonusSeconds * 3 * 4 / 2, six times the constant (1 + 2 + 3). Of two
// neighbouring numbers one is even, so the halving loses nothing. Zero or a negative count gives
// no bonus.
int LevelPanel::StreakBonusSeconds(int victories)
{
    if (victories <= 0) return 0;
    return kStreakBonusSeconds * victories * (victories + 1) / 2;
}

// Pairs the content's i-th child with datas[i]. A difference in number is logged and the pairs
// that exist are still placed: with 5 nodes for 4 stored shelves the fifth node is hidden. Shelves
// are appended, so the caller clears the lists first, and the fixed ones enter both cupBoards and
// fixCupBoard.
void LevelPanel::PlaceShelves(const char* contentPath, std::vector<CupboardData*> datas, bool fixed)
{
    engine::Node* content = GetNode()->Find(contentPath);
    if (!content) {
        engine::Log::Error("{}: no node {} for {} shelves", GetNode()->Name(), contentPath, datas.size());
        return;
    }
    const std::size_t nodes = content->ChildCount();
    if (nodes != datas.size()) {
        engine::Log::Error("{}/{}: {} shelf nodes for {} stored shelves", GetNode()->Name(), contentPath, nodes, datas.size());
    }
    for (std::size_t i = 0; i < nodes; ++i) {
        engine::Node* child = content->GetChild(i);
        CupBoard* shelf = child->GetComponent<CupBoard>();
        if (!shelf) continue;
        if (i >= datas.size()) {
            // A shelf node without a stored shelf would stand empty and take goods: hide it.
            child->SetActive(false);
            continue;
        }
        shelf->SetCupBoardData(datas[i]);
        cupBoards.push_back(shelf);
        if (fixed) fixCupBoard.push_back(shelf);
    }
}

void LevelPanel::InitStarUI()
{
    cupBoards.clear();
    fixCupBoard.clear();
    std::vector<CupboardData*> fixedDatas;
    // These point into the vectors of _levelconfig, and the shelves keep them. Resizing those
    // vectors while the level is on screen would leave the shelves with dangling pointers.
    for (CupboardData& data : _levelconfig->cupboardDatas) fixedDatas.push_back(&data);
    // Level 1 keeps its stored placement. In the others the shuffle changes which node shows which
    // shelf, while the contents of a shelf stay together.
    if (level != 1) fixedDatas = CommonUtils::CopyAndShuffle(fixedDatas);
    PlaceShelves("fixedcontent", std::move(fixedDatas), true);

    if (LevelMessagePanel* bar = _levelmessagepanel.Get()) bar->InitPanel(_panelinfo);

    if (!_levelconfig->singleCupBoarddatas.empty()) {
        std::vector<CupboardData*> singles;
        for (CupboardData& data : _levelconfig->singleCupBoarddatas) singles.push_back(&data);
        PlaceShelves("singlecontent", CommonUtils::CopyAndShuffle(singles), false);
    }
    PlaceSliding("verticalLoop", _levelconfig->verticalCupboards);
    PlaceSliding("horizontalslist", _levelconfig->horizontalCupboards);
    // Has to follow the placing calls, since it looks for a locked shelf in the finished cupBoards
    // list.
    SwitchAdCupBaord();
}

// Nodes are numbered from 1 and lines from 0, so "verticalLoop1" shows lines[0]. A line without
// its list is logged and skipped, and the next ones are still placed.
void LevelPanel::PlaceSliding(const std::string& prefix, std::vector<SlidingCupBoard>& lines)
{
    for (std::size_t n = 1; n <= lines.size(); ++n) {
        const std::string name = prefix + std::to_string(n);
        engine::Node* node = GetNode()->Find(name);
        InfiniteScrollList* list = node ? node->GetComponent<InfiniteScrollList>() : nullptr;
        if (!list) {
            engine::Log::Error("{}: no sliding list {} for {} stored shelves", GetNode()->Name(), name,
                               lines[n - 1].cupboardDatas.size());
            continue;
        }
        std::vector<CupboardData*> datas;
        for (CupboardData& data : lines[n - 1].cupboardDatas) datas.push_back(&data);
        list->InitItemCount(datas);
        // Sliding shelves join the common list, so drops, the win check and the search for a
        // locked shelf cover them like the fixed ones.
        for (const engine::Ref<CupBoard>& shelf : list->GetCupBoards()) cupBoards.push_back(shelf);
    }
}

// Returns a copy, so a caller can loop over it while the panel's own list changes.
std::vector<engine::Ref<CupBoard>> LevelPanel::GetAllCupBoards() { return cupBoards; }

// --- Events ---------------------------------------------------------------------------------

void LevelPanel::Subscribe()
{
    // The flag pairs one round of Listen with one round of Unlisten, so a repeated InitPanel does
    // not register the handlers a second time.
    if (subscribed_) return;
    subscribed_ = true;
    EventManager::Listen<EventType::ONDRAGEGOODITEM>(this, &LevelPanel::OnDragItemEvent);
    EventManager::Listen<EventType::MERGECOMPLETE>(this, &LevelPanel::OnMergeEvent);
    EventManager::Listen<EventType::BUYPROPEVENT>(this, &LevelPanel::OnUpdatePropEvent);
}

void LevelPanel::Unsubscribe()
{
    if (!subscribed_) return;
    subscribed_ = false;
    EventManager::Unlisten<EventType::ONDRAGEGOODITEM>(this, &LevelPanel::OnDragItemEvent);
    EventManager::Unlisten<EventType::MERGECOMPLETE>(this, &LevelPanel::OnMergeEvent);
    EventManager::Unlisten<EventType::BUYPROPEVENT>(this, &LevelPanel::OnUpdatePropEvent);
}

void LevelPanel::OnDestroy()
{
    // The handlers are bound to this object. Left registered, a later event would call into a
    // destroyed panel.
    Unsubscribe();
    BasePanel::OnDestroy();
}

void LevelPanel::OnMergeEvent(CupBoard* shelf)
{
    // The event carries no panel, so the shelf's place in the node tree tells whose merge it was.
    // The count is raised before the merge is handled, so whatever follows already sees the new
    // number.
    if (shelf && shelf->GetNode()->IsChildOf(GetNode())) ++clearedsets;
    OnMergeCompleteEvent(shelf);
}

void LevelPanel::OnUpdatePropEvent(const PropData& prop)
{
    if (LevelMessagePanel* bar = _levelmessagepanel.Get()) bar->UpdatePropScrip(prop.type);
}

void LevelPanel::OnDragItemEvent(engine::Node* good)
{
    if (!good) return;
    // Hidden by a drop of any good, even one that no shelf takes.
    if (engine::Node* finger = fintertran.Get()) finger->SetActive(false);
    // The shelves' rectangles do not overlap, so at most one holds the pointer.
    const GoodItem* item = good->GetComponent<GoodItem>();
    for (const engine::Ref<CupBoard>& shelf : cupBoards) {
        if (!shelf || !shelf->GetNode()->ActiveInHierarchy()) continue;
        // A sliding shelf takes drops only where its list shows it, never under the mask.
        const InfiniteScrollList* list = InfiniteScrollList::Of(*shelf);
        if (list && item && !list->Contains(item->GetClickPosition())) continue;
        // The first shelf that accepts ends the search. If none does, the loop runs out and the
        // good is sent back to where it came from.
        if (shelf->IsMoveIn(good)) {
            MoveComplete();
            return;
        }
    }
    if (GoodItem* back = good->GetComponent<GoodItem>()) back->MoveBack();
}

bool LevelPanel::AllShelvesEmpty() const
{
    // A shelf that no longer exists counts as empty; otherwise its dead reference would keep the
    // board from ever being cleared. An empty list gives true as well.
    return std::all_of(cupBoards.begin(), cupBoards.end(),
                       [](const engine::Ref<CupBoard>& shelf) { return !shelf || shelf->AllLayersEmpty(); });
}

void LevelPanel::OnMergeCompleteEvent(CupBoard* shelf)
{
    if (!shelf || !shelf->GetNode()->IsChildOf(GetNode())) return;
    MergeComplete(shelf, IsBoardCleared());
}

void LevelPanel::LightDropTargets()
{
    const GoodItem* carried = GoodItem::Dragged();
    const CupBoard* from = carried ? carried->parentcupboard.Get() : nullptr;
    // A good of another panel (or one already let go) lights nothing here.
    if (carried && !carried->GetNode()->IsChildOf(GetNode())) carried = nullptr;
    const bool running = _panelinfo && !_panelinfo->iscomplte && !_panelinfo->isfaile;
    for (const engine::Ref<CupBoard>& ref : GetAllCupBoards()) {
        CupBoard* shelf = ref.Get();
        if (!shelf) continue;
        const bool lit = carried && running && shelf != from && shelf->GetNode()->ActiveInHierarchy() && shelf->CanTakeDrop();
        // Called for unlit shelves too, so one pass both lights the new targets and puts out the
        // old ones. With nothing carried, lit is false throughout and the whole board goes dark.
        shelf->ShowDropTarget(lit);
    }
}

// --- Countdown ------------------------------------------------------------------------------

void LevelPanel::Update()
{
    LevelPanelInfo* info = _panelinfo.get();
    // A lost run is not stopped here: isfaile holds just the countdown further down, while a
    // running combo still drains and the bar is still redrawn.
    if (!_levelmessagepanel || !info || info->ispausch || info->iscomplte) return;
    const float dt = engine::Time::deltaTime;
    // While time is frozen neither the clock nor the combo moves, because both are handled after
    // this return. The frame in which stopTime runs out still returns, so the countdown resumes
    // with the next one.
    if (stopTime > 0.0f) {
        stopTime -= dt;
        if (stopTime <= 0.0f) {
            if (engine::Node* frozen = GetNode()->Find(kFrozenLook)) frozen->SetActive(false);
        }
        return;
    }
    dttime += dt;
    if (dttime >= 1.0f) {
        // Starts again from zero instead of keeping the remainder, so even a very long frame takes
        // a single second off the clock.
        dttime = 0.0f;
        if (!info->isfaile) {
            info->remaining_time -= 1;
            // The test is below zero, so 0 stays on the clock for a full second: from 1 the next
            // tick shows 0, and the tick after it reaches -1, sets the loss and writes 0 back.
            // isfaile is set before the panel opens, so the loss cannot be raised twice.
            if (info->remaining_time < 0) {
                info->isfaile = true;
                info->remaining_time = 0;
                GameFaile();
            } else if (info->remaining_time == kWarningSeconds) {
                SoundManager::PlaySound("jinbao");
            } else if (info->remaining_time > 0 && info->remaining_time <= kFinalSeconds) {
                SoundManager::PlaySound("chilunsheng");
            }
        }
    }
    if (info->combos_number > 0) {
        info->combos_remainingtime -= dt;
        // Back to 0, so the next merge opens a new combo at 1.
        if (info->combos_remainingtime <= 0.0f) info->combos_number = 0;
    }
    _levelmessagepanel->UpdatePanel();
}

// --- Merges, combos, stars ------------------------------------------------------------------

void LevelPanel::MergeComplete(CupBoard* shelf, bool iscomplete)
{
    if (const PlayerData* player = LevelData::Player(); player && player->isOpenShake) engine::Device::Vibrate();
    if (shelf) {
        const engine::RectTransform* rect = engine::RectTransform::Of(shelf->GetNode());
        const float halfWidth = rect ? rect->Size().x * 0.5f : 0.0f;
        // Must run before AddStart: it raises the combo and picks _comboconfig, from which
        // GetAddStar reads the reward. Swapped, a merge would pay the stars of the previous combo
        // step. The banner sits half the shelf's width along its local x axis, so 100 for a shelf
        // 200 wide.
        PlayComboEffect(shelf->GetNode()->TransformPoint({halfWidth, 0.0f, 0.0f}));
        AddStart(shelf->GetNode()->Position());
    }
    CheckAdTime();
    if (iscomplete) CheckComplete();
}

engine::Routine LevelPanel::WinLater()
{
    // iscomplte is already set while this waits, so Update has stopped the clock and the time
    // cannot run out during the delay.
    co_await engine::wait(kWinDelaySeconds);
    ShowRunPanel("LevelWinPanel");
    SoundManager::PlaySound("levelWin");
}

void LevelPanel::PlayComboEffect(const glm::vec3& point)
{
    if (!_panelinfo) return;
    // Raised before the lookup, so the first merge of a combo asks for number 1. Without a
    // matching row _comboconfig is null: the combo's remaining time stays as it was, no banner
    // appears and GetAddStar gives 0.
    _panelinfo->combos_number += 1;
    const GlobalGameConfig* config = LevelData::Config();
    _comboconfig = config ? config->GetComboByNum(_panelinfo->combos_number) : nullptr;
    if (_comboconfig) {
        if (LevelMessagePanel* bar = _levelmessagepanel.Get()) bar->SetComboTime(static_cast<float>(_comboconfig->duration));
        // The same duration goes to the bar as its full time, so each merge with a combo row
        // refills the bar completely.
        _panelinfo->combos_remainingtime = static_cast<float>(_comboconfig->duration);
    }
    xiaochutime += 1;
    // Combos beyond kMaxComboSound repeat the sound of that number.
    SoundManager::PlaySound("combo_" + std::to_string(std::min(kMaxComboSound, _panelinfo->combos_number)));
    if (!_comboconfig || _comboconfig->wenziPic.empty()) return;
    const std::vector<std::string> pictures = SplitComma(_comboconfig->wenziPic);
    if (pictures.empty()) return;
    const std::string& picked = pictures[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pictures.size())))];
    engine::Node* banner = engine::Instantiate(kComboTemplate, GetNode());
    if (!banner) return;
    banner->SetPosition(point);
    if (engine::Node* image = banner->Find("Image")) {
        if (engine::Image* picture = image->GetComponent<engine::Image>()) {
            LoadingManager::LoadUIImage("combo_" + picked, picture);
        }
    }
    StartCoroutine(DestroyLater(banner, kBannerSeconds));
}

// The node is taken by value: the coroutine's frame keeps its own copy across the wait, where a
// reference could dangle. If the node was destroyed in the meantime, the Ref gives null and
// nothing is done.
engine::Routine LevelPanel::DestroyLater(engine::Ref<engine::Node> node, float seconds)
{
    co_await engine::wait(seconds);
    if (engine::Node* alive = node.Get()) engine::Destroy(alive);
}

int LevelPanel::GetAddStar() const
{
    const int stars = _comboconfig ? _comboconfig->rewardstar : 0;
    const bool buffed = playerData && playerData->starbuffprop.isselect;
    // With the star booster chosen for this run a reward of 3 becomes 6.
    return buffed ? stars * 2 : stars;
}

void LevelPanel::AddStart(const glm::vec3& point)
{
    if (!_panelinfo) return;
    const int stars = GetAddStar();
    // Credited at once; the flight below is for show. kMaxFlyingStars limits the stars drawn, not
    // the stars earned, and the label catches up when the flight is over, or right away when
    // nothing can fly.
    _panelinfo->add_star += stars;
    engine::Node* target = GetNode()->Find(kStarTarget);
    const int flying = std::min(stars, kMaxFlyingStars);
    if (!target || flying <= 0) {
        if (LevelMessagePanel* bar = _levelmessagepanel.Get()) bar->UpdateStar();
        return;
    }
    const glm::vec3 to = target->Position();
    engine::Ref<engine::Node> effect = target->Parent() ? target->Parent()->Find("effect") : nullptr;
    engine::SequenceRef sequence = engine::Tweens::Sequence();
    for (int i = 0; i < flying; ++i) {
        engine::Node* star = engine::Instantiate(kStarTemplate, GetNode());
        if (!star) break;
        star->SetPosition(point);
        if (engine::Image* picture = star->GetComponent<engine::Image>()) LoadingManager::LoadIcon("star", picture);
        if (engine::Node* trail = star->Find("tuowei")) trail->SetActive(true);
        // Invisible until its turn: a zero-length scale tween brings it to full size at the moment
        // its flight begins.
        star->SetLocalScale(glm::vec3(0.0f));
        // Each star leaves kStarStagger after the one before it. The third (i = 2) starts at 2 *
        // kStarStagger and lands kStarFlightSeconds later, where its callback shows the burst and
        // destroys it.
        const float at = static_cast<float>(i) * kStarStagger;
        sequence.Insert(at, engine::DOScale(star, 1.0f, 0.0f));
        sequence.Insert(at, engine::DOMove(star, to, kStarFlightSeconds));
        engine::Ref<engine::Node> flown = star;
        sequence.InsertCallback(at + kStarFlightSeconds, [flown, effect] {
            if (engine::Node* burst = effect.Get()) burst->SetActive(true);
            if (engine::Node* arrived = flown.Get()) engine::Destroy(arrived);
        });
    }
    // Captured as a Ref, because the bar may be gone before the last star lands.
    engine::Ref<LevelMessagePanel> bar = _levelmessagepanel;
    sequence.SetTarget(GetNode()).OnComplete([bar] {
        if (LevelMessagePanel* alive = bar.Get()) alive->UpdateStar();
    });
}

// --- Locked shelves -------------------------------------------------------------------------

void LevelPanel::CheckAdTime()
{
    // A merge counts for one locked shelf at a time. When the counting shelf opens, the next one
    // is chosen in the same call but gets nothing from this merge; its count starts with the
    // following one.
    if (CupBoard* counting = _adcupboard.Get()) {
        counting->UnlockAd();
        if (!counting->HadAdTime()) _adcupboard.Reset();
    }
    if (!_adcupboard) SwitchAdCupBaord();
}

void LevelPanel::SwitchAdCupBaord()
{
    // Takes the first locked shelf in placing order: fixed, single, vertical, then horizontal.
    // With none locked, _adcupboard is left as it was.
    for (const engine::Ref<CupBoard>& shelf : cupBoards) {
        if (shelf && shelf->HadAdTime()) {
            _adcupboard = shelf;
            // Its badge counts the clears still needed.
            if (AdLockAni* lock = shelf->adLockAni.Get(); lock && lock->tmp_tf)
                FirstTimeTips::Ask(FirstTip::LockedShelf, lock->tmp_tf->GetNode());
            return;
        }
    }
}

// --- Win and loss ---------------------------------------------------------------------------

void LevelPanel::CheckComplete()
{
    // A front layer the hammer just emptied may still have goods behind it, and its merges (and
    // their stars) come after its show: only a settled, cleared board wins, so the stars the win
    // pays are all the stars of the run.
    if (!_panelinfo || _panelinfo->iscomplte || settlingEffects > 0 || !IsBoardCleared()) return;
    // Set before the delayed win starts, so another call during the wait returns above and the win
    // panel opens once.
    _panelinfo->iscomplte = true;
    StartCoroutine(WinLater());
}

void LevelPanel::GameFaile() { ShowRunPanel("LevelFailePanel"); }

void LevelPanel::ShowRunPanel(const std::string& name) { ILevelRunPanel::ShowRunPanel(name, _panelinfo); }

// Through the loading scene, like every other switch.
void LevelPanel::BackToMap() { LoadingManager::SwitchScene("MainScene"); }

// --- Boosters -------------------------------------------------------------------------------
// The rules live in LevelBoosters; these are the controller's entry points.

void LevelPanel::UseSceneProp(int index) { LevelBoosters::UseSceneProp(*this, index); }
void LevelPanel::UseTimeUpProp() { LevelBoosters::UseTimeUpProp(*this); }
void LevelPanel::UseStarAddProp() { LevelBoosters::UseStarAddProp(*this); }
bool LevelPanel::CanUseProp(PropType type) { return LevelBoosters::CanUse(*this, type); }

// The caller names the shelves to work on; ClickHammerEvent passes the whole board.
void LevelPanel::UseHammerTool(int kindcount, const std::vector<engine::Ref<CupBoard>>& cupBoardslist)
{
    LevelBoosters::UseHammerTool(*this, kindcount, cupBoardslist);
}

void LevelPanel::UseMagicTool(const std::vector<engine::Ref<CupBoard>>& cupboardlist)
{
    LevelBoosters::UseMagicTool(*this, cupboardlist);
}

// The four entries behind the bar's buttons. They arrive as messages, after the bar has already
// asked CanUseProp.
void LevelPanel::ClickHammerEvent() { UseHammerTool(LevelBoosters::kLevelHammerKinds, cupBoards); }
void LevelPanel::ClickMagicEvent() { UseMagicTool(cupBoards); }
void LevelPanel::ClickTimeStopEvent() { LevelBoosters::TimeStop(*this); }
void LevelPanel::UseShFulleEvent() { LevelBoosters::UseShuffle(*this); }

void LevelPanel::ShfullEvent(const std::vector<engine::Ref<CupBoard>>& shfullleboards)
{
    LevelBoosters::ShfullEvent(*this, shfullleboards);
}

void LevelPanel::ClickShfullleEvent(const std::vector<engine::Ref<CupBoard>>& shfullleboards)
{
    LevelBoosters::ClickShfullleEvent(*this, shfullleboards);
}

// --- Dump -----------------------------------------------------------------------------------

void LevelPanel::DumpState(nlohmann::ordered_json& out) const
{
    out["level"] = level;
    // Null until a layout has loaded, so a level that failed to open reports its number alone.
    if (!_panelinfo) return;
    out["remaining_time"] = _panelinfo->remaining_time;
    out["add_star"] = _panelinfo->add_star;
    out["combos_number"] = _panelinfo->combos_number;
    out["iscomplte"] = _panelinfo->iscomplte;
    out["isfaile"] = _panelinfo->isfaile;
    out["clearedsets"] = clearedsets;
}
