/*
 * Keeps the main screen's counters, buttons, red dots, guides and reward flights in step with the
 * player data. Awake subscribes the refresh methods to events and OnDestroy removes them; Start
 * stores _playerdata, and the counter methods return early while it is null. Child nodes are
 * looked up by path and checked before use, and the map is reached through the callbacks of
 * MapLink, several of which are tested because they may be unset. The longest chain starts with a
 * tap on the level box: ClickLevelBoxEvent puts the box on the map, ShowBoxGuid waits for it to
 * land, and ShowGuideOver then opens the HUD's guide over the same spot.
 */
#include "hud/MainUI.h"

#include "hud/GuideBase.h"

#include "data/ChapterTasks.h"
#include "data/GameDataManager.h"
#include "data/PlayerActions.h"
#include "framework/BezierUtils.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/FirstTimeTips.h"
#include "framework/GlobalData.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "framework/TimeUtil.h"
#include "framework/UIManager.h"
#include "level_popups/PopupHost.h"
#include "map/SceneItem.h"
#include "meta/StarBoxPanel.h"
#include "online/NetManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Replaces the first "|param1|" only, and returns a text without it unchanged. "Level |param1|"
// with "7" becomes "Level 7".
std::string ReplaceParam(std::string text, const std::string& value)
{
    static const std::string kParam = "|param1|";
    const auto at = text.find(kParam);
    if (at != std::string::npos) text.replace(at, kParam.size(), value);
    return text;
}

UIManager* Ui() { return UIManager::Instance(); }

void OpenPanel(const std::string& name)
{
    if (UIManager* ui = Ui()) ui->ShowPopup(name, true);
}

// A world point of the map as a world point of a UI canvas (the same point on screen).
glm::vec3 MapToCanvas(const glm::vec3& world, const engine::Canvas* canvas)
{
    const engine::Camera* camera = engine::Camera::Main();
    // A world-space canvas already shares the map's coordinates, so the point passes through as it
    // is. The same happens without a canvas or a main camera, where no conversion is possible.
    if (!canvas || !camera || canvas->Mode() == engine::Canvas::RenderMode::WorldSpace) return world;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    return canvas->ScreenToWorld({screen.x, screen.y});
}

// A UI point as a world point of the map (on the map's plane, z 0).
glm::vec3 CanvasToMap(const glm::vec3& world, const engine::Canvas* canvas)
{
    const engine::Camera* camera = engine::Camera::Main();
    if (!canvas || !camera || canvas->Mode() == engine::Canvas::RenderMode::WorldSpace) return world;
    const glm::vec2 screen = canvas->WorldToScreen(world);
    glm::vec3 point = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    // The depth the camera gives back is dropped, so that an item created at this point lies on
    // the map's plane.
    point.z = 0.0f;
    return point;
}

}  // namespace

// The rectangles are in screen coordinates, one for each listed node that exists and is active
// with its parents. Hidden level buttons therefore reserve no space. Without a canvas the list is
// empty.
std::vector<IMapHud::ScreenRect> MainUI::CoveredScreenRects() const
{
    std::vector<ScreenRect> covered;
    const engine::Canvas* canvas = engine::Canvas::Of(GetNode());
    if (!canvas) return covered;
    for (const char* path : {"topcontent", "leftcontent/starbox", "rightcontent/settingbtn", "rightcontent/taskbtn",
                             "rightcontent/tujianbtn", "levelbox", "easylevelbtn", "hardlevelbtn", "superhardlevelbtn"}) {
        const engine::Node* node = GetNode()->Find(path);
        const engine::RectTransform* rect = node && node->ActiveInHierarchy() ? engine::RectTransform::Of(node) : nullptr;
        if (!rect) continue;
        // The rectangle starts inside out so that the first corner replaces both ends. Corners
        // (10, 20) and (110, 60) leave min at (10, 20) and max at (110, 60).
        ScreenRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const glm::vec3& corner : rect->GetWorldCorners()) {
            const glm::vec2 screen = canvas->WorldToScreen(corner);
            r.min = glm::min(r.min, screen);
            r.max = glm::max(r.max, screen);
        }
        covered.push_back(r);
    }
    return covered;
}

const engine::OperationTable& MainUI::Operations() const
{
    // Built on the first call and shared by all instances. That works because the entries name
    // member functions and hold no particular MainUI.
    static const engine::OperationTable table{
        engine::Op<&MainUI::ClickLevelBtnEvent>("ClickLevelBtnEvent"),
        engine::Op<&MainUI::ClickLevelBoxEvent>("ClickLevelBoxEvent"),
        engine::Op<&MainUI::ClickStarBoxBtn>("ClickStarBoxBtn"),
        engine::Op<&MainUI::ClickSettingBtn>("ClickSettingBtn"),
        engine::Op<&MainUI::ClickHeadBtn>("ClickHeadBtn"),
        engine::Op<&MainUI::ClickTujianBtn>("ClickTujianBtn"),
        engine::Op<&MainUI::ClickChapterTaskBtn>("ClickChapterTaskBtn"),
        engine::Op<&MainUI::ShowGuide>("ShowGuide"),
        engine::Op<&MainUI::ShowEnterLevelArrow>("ShowEnterLevelArrow"),
    };
    return table;
}

// Gold and life events share one handler, since UpdatePlayerData rewrites all three numbers
// anyway. A listener added here needs its counterpart in OnDestroy.
void MainUI::Awake()
{
    EventManager::Listen<EventType::UPDATEAPPVERSION>(this, &MainUI::OnShowVersionPanel);
    EventManager::Listen<EventType::SETHEADEVENT>(this, &MainUI::SetHeadImg);
    EventManager::Listen<EventType::UPDATEGOLDEVENT>(this, &MainUI::UpdatePlayerData);
    EventManager::Listen<EventType::UPDATELIFEEVENT>(this, &MainUI::UpdatePlayerData);
    EventManager::Listen<EventType::COMPLETETASKEVENT>(this, &MainUI::UpdateTaskBtn);
    EventManager::Listen<EventType::UPDATETUJIANRED>(this, &MainUI::UpdateTujianRed);
    // First-time tips wait out the guides and keep clear of the bars and buttons.
    FirstTimeTips::SetHud(this, {[this] { return IsGuideShowing(); },
                                 [this] {
                                     std::vector<FirstTimeTips::ScreenRect> rects;
                                     for (const ScreenRect& r : CoveredScreenRects()) rects.push_back({r.min, r.max});
                                     return rects;
                                 }});
}

// Undoes Awake with the same pairs of event and method. ClearHud belongs to this too: the two
// lambdas given to SetHud capture this and must not be called once the component is gone.
void MainUI::OnDestroy()
{
    EventManager::Unlisten<EventType::UPDATEAPPVERSION>(this, &MainUI::OnShowVersionPanel);
    EventManager::Unlisten<EventType::SETHEADEVENT>(this, &MainUI::SetHeadImg);
    EventManager::Unlisten<EventType::UPDATEGOLDEVENT>(this, &MainUI::UpdatePlayerData);
    EventManager::Unlisten<EventType::UPDATELIFEEVENT>(this, &MainUI::UpdatePlayerData);
    EventManager::Unlisten<EventType::COMPLETETASKEVENT>(this, &MainUI::UpdateTaskBtn);
    EventManager::Unlisten<EventType::UPDATETUJIANRED>(this, &MainUI::UpdateTujianRed);
    FirstTimeTips::ClearHud(this);
}

engine::Node* MainUI::FindChild(std::string_view path) const { return GetNode()->Find(path); }

void MainUI::Start()
{
    tujianRed = FindChild("rightcontent/tujianbtn/red");
    taskRed = FindChild("rightcontent/taskbtn/red");
    // A label whose whole text is a number holds a language id: "20" is replaced by text 20, while
    // "Level 20" does not parse and stays as laid out.
    for (const engine::Ref<engine::Text>& label : tMP_Texts) {
        int id = 0;
        if (label && engine::ParseWholeInt(label->GetText(), id)) CommonUtils::SetTextLanguageId(label.Get(), id);
    }

    GameDataManager* data = GameDataManager::Instance();
    // Leaving here keeps _playerdata null, and that is what the later methods test before they
    // touch player data.
    if (!data) {
        engine::Log::Error("MainUI: no GameDataManager");
        return;
    }
    // Points into the manager's own record and is no copy, so later changes to gold, lives or
    // levels are read without fetching it again.
    _playerdata = &data->playerData;
    // Runs before the counters are first written, so that they show the lives as they stand after
    // the catch-up.
    data->CatchUpLives(TimeUtil::GetNowTime());
    UpdateLifeNum();
    UpdatePlayerData();
    ShowLevelBtn();

    // Back from a level: the stars and gold it paid fly home once (up to five icons each; none
    // for what was not paid, such as the gold of a win left without taking it).
    if (const std::shared_ptr<LevelPanelInfo> run = PopupHost::PanelInfo()) {
        FlyGoldItem("star", glm::vec3(0.0f), run->add_star);
        FlyGoldItem("gold", glm::vec3(0.0f), run->totaladdgold);
        FlyGoldItem("starbox", glm::vec3(0.0f), run->add_star);
        // Clearing the run is what makes the flights happen once: the next Start finds no run and
        // skips them.
        PopupHost::SetPanelInfo(nullptr);
    }

    SetHeadImg();
    UpdateStarBoxBtn();
    OnShowVersionPanel();
    UpdateTaskBtn();
    UpdateTujianRed();
    ShowLevelBox();

    // Guide step 0 leads to the story or the level button, and step 1 to the level box. Later
    // steps start nothing here; step 2 is picked up in ClickLevelBoxEvent.
    if (_playerdata->guidindex == 0) {
        // The first story is told once; until level 1 is won the guide points at its button.
        if (GameDataManager::FirstStorySeen()) {
            ShowGuide(1240);
        } else if (UIManager* ui = Ui()) {
            ui->OpenStory(kFirstStory, true, [this](int storyid) { CloseStoryPanel(storyid); });
        }
    } else if (_playerdata->guidindex == 1) {
        ShowGuide(1250);
    }
}

void MainUI::Update()
{
    dttime += engine::Time::deltaTime;
    // The count restarts at zero and drops the remainder, so with frames of 0.4 s the refresh
    // comes every 1.2 s. The countdown doesn't drift, because UpdateLifeNum works from the clock
    // and not from the number of refreshes.
    if (dttime >= 1.0f) {
        dttime = 0.0f;
        UpdateLifeNum();
    }
}

// --- Counters -------------------------------------------------------------------------------

void MainUI::UpdateLifeNum()
{
    if (!_playerdata) return;
    if (_playerdata->life > PlayerData::kFullLives) {
        CommonUtils::SetTextLanguageId(tmp_life.Get(), 920);
        return;
    }
    const int now = TimeUtil::GetNowTime();
    GameDataManager* data = GameDataManager::Instance();
    // This method writes only the countdown. When TickLife reports a change, the event brings
    // UpdatePlayerData in to rewrite the number of lives, and tells other listeners as well.
    if (data && data->TickLife(now)) EventManager::Dispatch<EventType::UPDATELIFEEVENT>();
    CommonUtils::SetText(tmp_life.Get(), TimeUtil::FormatTime(_playerdata->GetFreshTime(now)));
}

void MainUI::UpdatePlayerData()
{
    if (!_playerdata) return;
    // A count below zero (a spend nobody checked) shows as none, never as a minus.
    CommonUtils::SetText(tmp_gold.Get(), std::to_string(std::max(0, _playerdata->gold)));
    CommonUtils::SetText(tmp_lifenum.Get(), std::to_string(std::max(0, _playerdata->life)));
    CommonUtils::SetText(tmp_star.Get(), std::to_string(std::max(0, _playerdata->star)));
}

void MainUI::SetHeadImg()
{
    if (!_playerdata) return;
    LoadingManager::LoadUIImage(_playerdata->useHeadImg, headImg.Get());
    LoadingManager::LoadUIImage(_playerdata->useHeadkImg, headkImg.Get());
}

// Called from Start as well as by the event, so that an update already known to be needed before
// this screen subscribed still opens the pop-up.
void MainUI::OnShowVersionPanel()
{
    const NetManager* net = NetManager::Instance();
    if (net && net->IsUpdateNeeded()) OpenPanel("AppVersionUpdate");
}

void MainUI::UpdateTaskBtn()
{
    const GameDataManager* data = GameDataManager::Instance();
    // The dot is looked up in Start, so an event that arrives earlier finds taskRed empty and
    // changes nothing. Start calls this method itself to make up for that.
    if (taskRed && data) taskRed->SetActive(ChapterTasks::IsHaveTaskReward(data->sceneData));
}

void MainUI::UpdateTujianRed()
{
    const GameDataManager* data = GameDataManager::Instance();
    if (tujianRed && data) tujianRed->SetActive(data->tujianData.IsHaveReward());
}

// --- Level button ---------------------------------------------------------------------------

std::string MainUI::StartPanelFor(int difficult)
{
    // Pop-up and button names don't run in parallel: difficulty 2 opens "LevelEasy" here but shows
    // "hardlevelbtn" in LevelButtonFor. Match the two by number, never by name.
    if (difficult == 1) return "LevelSimple";
    if (difficult == 2) return "LevelEasy";
    return "LevelDifficulty";
}

std::string MainUI::LevelButtonFor(int difficult)
{
    if (difficult == 1) return "easylevelbtn";
    if (difficult == 2) return "hardlevelbtn";
    if (difficult == 3) return "superhardlevelbtn";
    return {};
}

// Returns 0 when the data or the config row is missing. ShowLevelBtn then hides all three buttons,
// and StartPanelFor falls through to "LevelDifficulty".
int MainUI::NextDifficulty() const
{
    const GameDataManager* data = GameDataManager::Instance();
    if (!data || !_playerdata) return 0;
    // After the last level there is no next row: the last level's button stays on show.
    const int row = std::clamp(_playerdata->level, 0, kLastLevel - 1);
    const ChapterConfig* config = data->gameConfig.GetChapterConfig(row);
    return config ? config->difficult() : 0;
}

void MainUI::ShowLevelBtn()
{
    if (!_playerdata) return;
    const int d = NextDifficulty();
    const std::string shown = LevelButtonFor(d);
    // Goes through all three buttons on each call, so the one shown for the previous difficulty is
    // switched off in the same pass.
    for (int difficult = 1; difficult <= 3; ++difficult) {
        if (engine::Node* button = FindChild(LevelButtonFor(difficult))) button->SetActive(difficult == d);
    }
    if (engine::Node* combo = FindChild("superhardlevelbtn/combo")) {
        CommonUtils::SetText(combo->GetComponent<engine::Text>(),
                             ReplaceParam(CommonUtils::GetLanguageText(10), std::to_string(_playerdata->victories)));
    }
    // Level numbers start at 1, so 0 wins show 1 and 69 wins show 70. A count of 70 also shows 70,
    // in line with the row NextDifficulty uses.
    const int number = std::min(_playerdata->level + 1, kLastLevel);
    // With no button to show, the number is written to the label of "easylevelbtn", so that the
    // path always names a real button.
    engine::Node* label = FindChild((shown.empty() ? std::string("easylevelbtn") : shown) + "/level");
    if (label) {
        CommonUtils::SetText(label->GetComponent<engine::Text>(),
                             ReplaceParam(CommonUtils::GetLanguageText(20), std::to_string(number)));
    }
}

void MainUI::ClickLevelBtnEvent()
{
    if (!_playerdata) return;
    // The last level's button stays visible after level 70 is won, so this tap can still come. It
    // gets a tip, because there is no level left to start.
    if (_playerdata->level >= kLastLevel) {
        if (UIManager* ui = Ui()) ui->ShowTextTips(1211);
        return;
    }
    if (_playerdata->level < GlobalData::OpenEasyLevel) {
        // The early levels start at once, so the life check of the start pop-up is made here.
        if (_playerdata->life <= 0) {
            OpenPanel("GetMoreLifePanel");
            return;
        }
        LoadingManager::SwitchScene("LevelScene");
        return;
    }
    // The life check above covers only the direct start; from OpenEasyLevel on, the start pop-up
    // makes its own.
    OpenPanel(StartPanelFor(NextDifficulty()));
}

void MainUI::ClickStarBoxBtn() { OpenPanel("StarBoxPanel"); }
void MainUI::ClickSettingBtn() { OpenPanel("SettingPanel"); }
void MainUI::ClickHeadBtn() { OpenPanel("SetHeadPanel"); }
void MainUI::ClickTujianBtn() { OpenPanel("TujianPanel"); }
void MainUI::ClickChapterTaskBtn() { OpenPanel("ChapterPanel"); }

// --- Star box and level box -----------------------------------------------------------------

int MainUI::StarBoxProgress(int star, int totalstars) { return StarBoxPanel::Progress(star, totalstars); }

void MainUI::UpdateStarBoxBtn()
{
    if (!_playerdata) return;
    GameDataManager* data = GameDataManager::Instance();
    // A total of 0 is taken as not worked out yet, so the manager is asked to update it. The total
    // is read only afterwards, or this pass would still show the old 0.
    if (_playerdata->totalstars == 0 && data) data->UpdateTotalstar();
    const int total = _playerdata->totalstars;
    const int progress = StarBoxProgress(_playerdata->star, total);
    CommonUtils::SetText(starBoxPro.Get(), std::to_string(progress) + "/" + std::to_string(total));
    // The total can still be 0 at this point. The test prevents a division by zero, and the one
    // below keeps 0 of 0 from counting as a full box.
    if (engine::RectTransform* bar = starBoxProImg.Get(); bar && total > 0) {
        // The bar is filled by changing its width: 15 of 20 gives 0.75 and a width of 132 out of
        // 176, at a constant height of 39. The cap stops progress beyond the total from
        // overrunning the frame.
        const float fill = std::min(1.0f, static_cast<float>(progress) / static_cast<float>(total));
        bar->SetSizeDelta({fill * kStarBarSize.x, kStarBarSize.y});
    }
    if (total > 0 && progress >= total) OpenPanel("StarBoxPanel");
}

void MainUI::ShowLevelBox()
{
    if (!_playerdata) return;
    engine::Node* numbg = FindChild("levelbox/numbg");
    if (!numbg) return;
    // The badge is switched before the early return, so that taking the last box also hides the
    // old number.
    numbg->SetActive(_playerdata->levelboxnum > 0);
    if (_playerdata->levelboxnum <= 0) return;
    if (engine::Node* label = numbg->Find("tmptf")) {
        CommonUtils::SetText(label->GetComponent<engine::Text>(), std::to_string(_playerdata->levelboxnum));
    }
}

void MainUI::ClickLevelBoxEvent()
{
    if (!_playerdata) return;
    if (_playerdata->levelboxnum <= 0) {
        SoundManager::PlaySound("button2");
        return;
    }
    SoundManager::PlaySound("drop_object");
    engine::Node* box = FindChild("levelbox");
    // Filled by the lambda through a reference, so it must outlive the call to TakeLevelBox. It
    // stays empty when the box node or the map's CreateItemById is absent, and then no guide
    // follows.
    engine::Ref<engine::Node> dropped;
    // The counter and the box on the map in one commit: a restart finds the box in one place.
    PlayerActions::TakeLevelBox([box, &dropped] {
        if (box && MapLink::Current().CreateItemById) {
            dropped = MapLink::Current().CreateItemById(kLevelBoxItem, CanvasToMap(box->Position(), engine::Canvas::Of(box)));
        }
    });
    // Takes away the guide that ShowGuide put on the level box, since the tap it asked for has now
    // been made.
    if (engine::Node* guide = FindChild("guide")) guide->SetActive(false);

    if (_playerdata->guidindex == 2 && dropped) {
        // The camera goes to where the box lands (it is still flying there from the HUD).
        const SceneItem* item = dropped->GetComponent<SceneItem>();
        // The item's own data gives its final place, raised by kLiftY. The node's position is only
        // the fallback, because during the flight it is still somewhere between the HUD and the
        // map.
        const glm::vec3 landing = item && item->GetSceneItemData()
                                      ? item->GetWorldPos() + glm::vec3(0.0f, SceneItem::kLiftY, 0.0f)
                                      : dropped->Position();
        EventManager::Dispatch<EventType::MOVECAMERAEVENT>(landing);
        StartCoroutine(ShowBoxGuid(dropped));
    }
    // Called last so that the badge shows the count left after the box was taken.
    ShowLevelBox();
}

// --- Guides ---------------------------------------------------------------------------------

void MainUI::ShowGuide(int languageid)
{
    engine::Node* guide = FindChild("guide");
    if (!guide) return;
    // "Win levels to get more boxes" never stands beside a box still waiting: point at it.
    if (languageid == 1280 && _playerdata && _playerdata->levelboxnum > 0) languageid = 1250;
    guide->SetActive(true);
    // Text 1250 points at the level box with an offset of 100; any other id points at
    // "easylevelbtn" with an offset of 20. This choice comes after the switch from 1280 to 1250
    // above, so a switched guide gets the box as its target too.
    engine::Node* target = FindChild("easylevelbtn");
    float offset = 20.0f;
    if (languageid == 1250) {
        target = FindChild("levelbox");
        offset = 100.0f;
        if (target) target->SetAsLastSibling();
        // The guide stays in front of what it points at.
        guide->SetAsLastSibling();
    }
    if (engine::Node* label = guide->Find("arrow/tmp_tf"))
        CommonUtils::SetTextLanguageId(label->GetComponent<engine::Text>(), languageid);
    GuideBase* mask = guide->GetComponent<GuideBase>();
    if (!mask || !target) return;
    mask->Guid(engine::RectTransform::Of(target), GuideBase::Rounded, false, 1.0f, 0.0f);
    mask->ShowArrowUI(target, 1, offset);
}

// Covers the guide on the HUD and the one on the map, as either may be open alone.
// ActiveInHierarchy is asked so that a guide under a hidden parent doesn't count.
bool MainUI::IsGuideShowing() const
{
    const engine::Node* guide = FindChild("guide");
    const MapLink& map = MapLink::Current();
    const engine::Node* mapGuide = map.FindMapNode ? map.FindMapNode("guidemask") : nullptr;
    return (guide && guide->ActiveInHierarchy()) || (mapGuide && mapGuide->ActiveInHierarchy());
}

void MainUI::ShowGuideOver(glm::vec2 screenMin, glm::vec2 screenMax, int languageid)
{
    engine::Node* guide = FindChild("guide");
    const engine::Canvas* canvas = guide ? engine::Canvas::Of(guide) : nullptr;
    if (!canvas) return;
    // A stand-in for the map target on the HUD's canvas: the hole and the hint measure it.
    engine::Node* target = guide->Find("maptarget");
    // Created on the first use and kept as a child of the guide, so later calls find it by name
    // and only move and resize it.
    if (!target) {
        target = engine::Node::Create("maptarget", guide);
        target->AddComponent<engine::RectTransform>();
    }
    guide->SetActive(true);
    guide->SetAsLastSibling();
    // The target is on the map: a HUD button that happens to lie under the hole must not take
    // the tap the guide asks for.
    SetHudTakesTaps(false);
    // Both corners are brought into the guide's local space, because the target is its child and
    // is placed and sized there.
    const glm::vec3 lo = guide->InverseTransformPoint(canvas->ScreenToWorld(screenMin));
    const glm::vec3 hi = guide->InverseTransformPoint(canvas->ScreenToWorld(screenMax));
    engine::RectTransform* rect = engine::RectTransform::Of(target);
    // With both anchors on one point, the size delta is the size itself and not a difference from
    // the parent's size.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // Corners at (-100, 40) and (60, 120) give a size of 160 by 80 and a centre of (-20, 80). The
    // absolute value keeps the size positive even if the two corners come in swapped.
    rect->SetSizeDelta(glm::abs(glm::vec2(hi - lo)));
    target->SetLocalPosition((lo + hi) * 0.5f);
    if (engine::Node* label = guide->Find("arrow/tmp_tf"))
        CommonUtils::SetTextLanguageId(label->GetComponent<engine::Text>(), languageid);
    if (GuideBase* mask = guide->GetComponent<GuideBase>()) {
        // Comes after the target has its size and position, since the hole is cut from this
        // rectangle.
        mask->Guid(rect, GuideBase::Rounded, false, 1.0f, 0.0f);
        // Below the target the hint is clear of the side panels.
        mask->ShowArrowUI(target, -1, 20.0f);
    }
}

// Restores taps even if the guide was opened by ShowGuide, which never blocked them; children
// without a canvas group are then simply passed over.
void MainUI::HideGuide()
{
    if (engine::Node* guide = FindChild("guide")) guide->SetActive(false);
    SetHudTakesTaps(true);
}

void MainUI::SetHudTakesTaps(bool takes)
{
    for (const auto& child : GetNode()->Children()) {
        // The guide is left out so that its mask goes on handling taps while the rest of the HUD
        // lets them through.
        if (child->Name() == "guide") continue;
        engine::CanvasGroup* group = child->GetComponent<engine::CanvasGroup>();
        // A child without a group already takes taps, so there is nothing to restore. Groups are
        // added only on the first block and reused after that.
        if (!group && takes) continue;
        if (!group) group = child->AddComponent<engine::CanvasGroup>();
        group->blocksRaycasts = takes;
    }
}

void MainUI::CloseStoryPanel(int storyid)
{
    if (storyid != kFirstStory) return;
    // Stored before the guide opens, so that a later Start at guide step 0 goes straight to the
    // guide and doesn't tell the story again.
    GameDataManager::SetFirstStorySeen();
    ShowGuide(1240);
}

void MainUI::ShowEnterLevelArrow()
{
    engine::Node* arrow = FindChild("prefab_arrowui");
    if (!arrow) return;
    arrow->SetActive(true);
    StartCoroutine(HideArrowLater());
}

engine::Routine MainUI::HideArrowLater()
{
    co_await engine::wait(kArrowSeconds);
    // The arrow is looked up again after the wait, because a pointer taken before it could be
    // stale by now.
    if (engine::Node* arrow = FindChild("prefab_arrowui")) arrow->SetActive(false);
}

engine::Routine MainUI::ShowBoxGuid(engine::Ref<engine::Node> obj)
{
    // Once the camera's glide and the box's flight have ended.
    co_await engine::wait(kBoxGuideDelay);
    // The reference is passed by value so that the coroutine keeps its own across the wait. If the
    // box has gone in the meantime, it ends before AddGuide and the guide step doesn't advance.
    if (!obj) co_return;
    engine::Node* mask = MapLink::Current().FindMapNode ? MapLink::Current().FindMapNode("guidemask") : nullptr;
    engine::Node* guide = mask ? mask->Find("guide") : nullptr;
    if (!guide) co_return;
    mask->SetActive(true);
    guide->SetActive(true);
    const engine::Canvas* canvas = engine::Canvas::Of(guide);
    // The box is on the map but the finger and the hole are on a canvas, so its position is
    // converted once and used for both.
    const glm::vec3 at = MapToCanvas(obj->Position(), canvas);
    engine::Node* boxrect = guide->Find("boxrect");
    if (boxrect) boxrect->SetPosition(at);
    if (engine::Node* finger = guide->Find("finger")) finger->SetPosition(at);
    if (engine::Node* arrow = guide->Find("arrow")) arrow->SetActive(false);
    // A tap on the box itself is what closes the map's mask, through HideBoxGuid.
    if (MapLink::Current().SetTapCallBack) MapLink::Current().SetTapCallBack(obj.Get(), [this] { HideBoxGuid(); });
    if (MapLink::Current().ShowMaskBg) MapLink::Current().ShowMaskBg(obj->Position());
    // The step advances as soon as the guide is shown, without waiting for the tap.
    if (GameDataManager* data = GameDataManager::Instance()) data->AddGuide();
    // The map's own mask keeps its taps to the hole; the HUD's darkens and blocks the rest,
    // itself included, and carries the hint.
    if (GuideBase* base = guide->GetComponent<GuideBase>(); base && boxrect) {
        // The map's mask is made fully transparent so that the two masks don't darken the screen
        // twice.
        base->color.a = 0.0f;
        base->Guid(engine::RectTransform::Of(boxrect), GuideBase::Rounded, false, 1.0f, 0.0f);
        // The hole is read back after Guid has set it, and passed on as two corners: centre (300,
        // 400) with half size (50, 40) gives (250, 360) and (350, 440).
        ShowGuideOver(base->HoleCenter() - base->HoleHalfSize(), base->HoleCenter() + base->HoleHalfSize(), 1260);
    }
}

void MainUI::HideBoxGuid()
{
    if (MapLink::Current().HideGuideMask) MapLink::Current().HideGuideMask();
}

// --- Reward flights -------------------------------------------------------------------------

void MainUI::FlyGoldItem(const std::string& itemId, const glm::vec3& startPos, int money)
{
    engine::Node* target = nullptr;
    engine::Node* pattern = nullptr;  // what each flying icon is a copy of
    bool isItem = false;
    if (itemId == "gold") {
        target = FindChild("topcontent/icon_gold");
        SoundManager::PlaySound("add_gold");
    } else if (itemId == "star") {
        target = FindChild("topcontent/icon_star");
    } else if (itemId == "starbox") {
        target = FindChild("leftcontent/starbox/icon_star");
    } else if (itemId == "life") {
        target = FindChild("topcontent/icon_life");
    } else {
        // Any id that isn't a counter is treated as an item. It flies to the level button, and as
        // that is no icon, the star box's star serves as the pattern and gets the item's sprite
        // below.
        target = FindChild("hardlevelbtn");
        pattern = FindChild("leftcontent/starbox/icon_star");
        isItem = true;
    }
    if (!pattern) pattern = target;
    if (!target || !pattern) {
        engine::Log::Error("MainUI: no target for flying {}", itemId);
        return;
    }
    // The copies hang under the UI root, or else under the HUD's parent, so they are not part of
    // the HUD's own children.
    engine::Node* holder = Ui() ? Ui()->GetNode() : nullptr;
    if (!holder) holder = GetNode()->Parent();

    // An amount of 3 sends three icons and 240 sends five. With zero or less the loop doesn't run,
    // though the sound for gold has already been played.
    const int n = std::min(money, kMaxFlyIcons);
    for (int index = 0; index < n; ++index) {
        engine::Node* copy = engine::Instantiate(*pattern, holder);
        if (!copy) continue;
        copy->SetName(target->Name() + "_fly" + std::to_string(index));
        if (isItem) {
            if (auto* image = copy->GetComponent<engine::Image>()) {
                image->SetSprite("ItemIcon/" + itemId);
                image->SetNativeSize();
            }
        }
        copy->SetPosition(startPos);
        // Hidden until its turn, so that waiting icons don't sit in a pile at the start point.
        // FlySingleGold switches each one on.
        copy->SetActive(false);
        StartCoroutine(FlySingleGold(copy, target, index, n - 1));
    }
}

engine::Routine MainUI::FlySingleGold(engine::Ref<engine::Node> item, engine::Ref<engine::Node> target, int index, int totalIndex)
{
    // The highest index leaves first. With five icons, index 4 starts at once and index 0 after 4
    // * 0.08 = 0.32 s.
    co_await engine::wait(static_cast<float>(totalIndex - index) * kFlyStagger);
    if (!item || !target) {
        // If only the counter has gone, the copy has nowhere to fly and is destroyed here, since
        // OnComplete will never run for it.
        if (item) engine::Destroy(item.Get());
        co_return;
    }
    engine::Node* copy = item.Get();
    copy->SetActive(true);
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    const glm::vec3 p = copy->LocalPosition();
    // The first leg swings 50.5 to the right and 50.5 down, so a start at (0, 0) turns at (50.5,
    // -50.5). The second leg begins at that same point, which keeps the path unbroken.
    const glm::vec3 e{p.x + 50.5f, p.y - 50.5f, 0.0f};
    const auto firstLeg = BezierUtils::GetBeizerPointList(p, CommonUtils::CalcControlPosUp(p, e, 56.0f, up), e, 12);
    // The counter's place in the space the copy moves in.
    const glm::vec3 end = copy->Parent() ? copy->Parent()->InverseTransformPoint(target->Position()) : target->Position();
    const auto secondLeg = BezierUtils::GetBeizerPointList(e, CommonUtils::CalcControlPosUp(e, end, -15.0f, up), end, 12);

    engine::SequenceRef seq = engine::Tweens::Sequence();
    // Append runs the legs one after the other, while Join lets the shrinking to 0.8 run beside
    // the second leg. One icon is under way for 0.3 + 0.96 = 1.26 s.
    seq.Append(engine::DOLocalPath(copy, firstLeg, kFlyFirstLegSeconds))
        .Append(engine::DOLocalPath(copy, secondLeg, kFlySecondLegSeconds))
        .Join(engine::DOScale(copy, 0.8f, kFlySecondLegSeconds))
        .SetTarget(copy)
        .OnComplete([item, target, index] {
            // Index 0 started last and so lands last, which gives one pulse per group. A counter
            // already tweening is left alone: its scale at that moment could be an enlarged one,
            // and storing it as the resting scale would leave the counter too big.
            if (engine::Node* counter = target.Get(); counter && index == 0 && !engine::Tweens::IsTweening(counter)) {
                const glm::vec3 rest = counter->LocalScale();
                engine::SequenceRef pulse = engine::Tweens::Sequence();
                pulse.Append(engine::DOScale(counter, rest + glm::vec3(0.2f), 0.4f))
                    .Append(engine::DOScale(counter, rest, 0.4f))
                    .SetTarget(counter)
                    .SetId(counter->Name());
            }
            if (engine::Node* done = item.Get()) {
                // Tweens on the copy are ended before it is destroyed, so that none is left
                // working on a dead node.
                engine::DOKill(done);
                engine::Destroy(done);
            }
        });
}

void MainUI::DumpState(nlohmann::ordered_json& out) const
{
    if (!_playerdata) return;
    out["level"] = _playerdata->level;
    // This is the text of the countdown label, not the number of lives. Like the star box text, it
    // is reported exactly as the player sees it.
    out["life"] = tmp_life ? tmp_life->GetText() : std::string();
    out["starbox"] = starBoxPro ? starBoxPro->GetText() : std::string();
    out["levelboxnum"] = _playerdata->levelboxnum;
    out["guidindex"] = _playerdata->guidindex;
}
