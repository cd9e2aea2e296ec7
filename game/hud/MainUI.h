#pragma once
// The main screen over the merge map, on the node "mainpanel" of "MainScene": gold, lives and
// the countdown to the next life, stars, the profile picture, the star-box progress, the level
// button of the next level's difficulty, the level box, the red dots, the first-time guides and
// the reward icons that fly home to the counters.
#include "data/PlayerData.h"
#include "map/IMapHud.h"
#include "map/MapLink.h"
#include "meta/StarBoxPanel.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace engine

class MainUI : public engine::Component, public IMapHud, public IMainScreenHud {
public:
    static constexpr std::string_view kTypeName = "MainUI";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kLastLevel = 70;  // no level after the 70th
    static constexpr int kLevelBoxItem = 501;
    static constexpr int kFirstStory = 1000;
    static constexpr glm::vec2 kStarBarSize{176.0f, 39.0f};
    static constexpr int kMaxFlyIcons = 5;
    static constexpr float kBoxGuideDelay = 0.6f;  // past the camera's 0.5 s glide
    static constexpr float kFlyStagger = 0.08f;
    static constexpr float kFlyFirstLegSeconds = 0.3f;
    static constexpr float kFlySecondLegSeconds = 0.96f;
    static constexpr float kArrowSeconds = 3.0f;

    // Layout fields.
    engine::Ref<engine::Text> tmp_gold;
    engine::Ref<engine::Text> tmp_life;
    engine::Ref<engine::Text> tmp_star;
    engine::Ref<engine::Text> tmp_lifenum;
    engine::Ref<engine::Image> headImg;
    engine::Ref<engine::Image> headkImg;
    engine::Ref<engine::Text> starBoxPro;
    engine::Ref<engine::RectTransform> starBoxProImg;
    std::vector<engine::Ref<engine::Text>> tMP_Texts;

    // State.
    engine::Ref<engine::Node> tujianRed;
    engine::Ref<engine::Node> taskRed;
    PlayerData* _playerdata = nullptr;
    float dttime = 0.0f;

    // Event handlers.
    void OnShowVersionPanel();
    void SetHeadImg();
    void UpdatePlayerData();
    void UpdateTaskBtn();
    void UpdateTujianRed();

    void UpdateLifeNum();
    void ShowLevelBtn();
    void UpdateStarBoxBtn() override;
    void ShowLevelBox();

    // Buttons.
    void ClickLevelBtnEvent() override;
    void ClickLevelBoxEvent();
    void ClickStarBoxBtn();
    void ClickSettingBtn();
    void ClickHeadBtn();
    void ClickTujianBtn();
    void ClickChapterTaskBtn();

    // Guides.
    void ShowGuide(int languageid) override;
    void ShowGuideOver(glm::vec2 screenMin, glm::vec2 screenMax, int languageid) override;
    void HideGuide() override;
    std::vector<ScreenRect> CoveredScreenRects() const override;
    // While a guide points at the map, the HUD's own buttons let taps through to it.
    void SetHudTakesTaps(bool takes);
    void CloseStoryPanel(int storyid);
    void ShowEnterLevelArrow() override;
    bool IsGuideShowing() const override;
    engine::Routine ShowBoxGuid(engine::Ref<engine::Node> obj);
    void HideBoxGuid();

    // Reward flights.
    void FlyGoldItem(const std::string& itemId, const glm::vec3& startPos, int money) override;
    engine::Routine FlySingleGold(engine::Ref<engine::Node> item, engine::Ref<engine::Node> target, int index, int totalIndex);

    // The star box's progress towards totalstars, counted as the star box itself counts it.
    static int StarBoxProgress(int star, int totalstars);
    // The start pop-up and the button of a difficulty (1, 2, 3; any other opens "LevelDifficulty"
    // and shows no button).
    static std::string StartPanelFor(int difficult);
    static std::string LevelButtonFor(int difficult);
    // The difficulty of the next level; past the last level, the last level's.
    int NextDifficulty() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Node* FindChild(std::string_view path) const;
    engine::Routine HideArrowLater();
};
