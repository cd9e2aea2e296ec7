#pragma once
// The panel of one level run and its controller: deals the stored shelves onto the panel's shelf
// nodes, owns the run record, runs the countdown, counts merges into combos and stars, keeps the
// locked shelves counting, decides win and loss, and hosts the boosters' entry points.
#include "level/LevelPanelInfo.h"

#include "config/PropType.h"
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class CupBoard;
class LevelMessagePanel;
struct LevelConfig;
struct CupboardData;
struct SlidingCupBoard;
struct ChapterConfig;
struct ComboConfig;
struct PlayerData;
struct PropData;

namespace engine {
class Node;
}

class LevelPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "LevelPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kWinDelaySeconds = 0.5f;
    static constexpr float kBannerSeconds = 0.7f;
    static constexpr int kWarningSeconds = 60;
    // The last seconds tick each second (and the bar's countdown turns red).
    static constexpr int kFinalSeconds = 10;
    static constexpr int kStreakBonusSeconds = 10;
    static constexpr int kMaxFlyingStars = 5;
    static constexpr float kStarStagger = 0.05f;
    static constexpr float kStarFlightSeconds = 0.3f;
    static constexpr int kMaxComboSound = 9;
    static constexpr float kTimeStopSeconds = 17.0f;
    // Used when the chapter table lacks the level's row.
    static constexpr int kFallbackSeconds = 180;

    PlayerData* playerData = nullptr;
    int level = 0;
    std::vector<engine::Ref<CupBoard>> cupBoards;
    engine::Ref<CupBoard> _adcupboard;
    engine::Ref<LevelMessagePanel> _levelmessagepanel;
    std::shared_ptr<LevelPanelInfo> _panelinfo;
    engine::Ref<engine::Node> fintertran;
    std::shared_ptr<LevelConfig> _levelconfig;
    const ChapterConfig* _chaterconfig = nullptr;
    std::vector<engine::Ref<CupBoard>> fixCupBoard;
    std::vector<PropData*> propDatas;
    std::string preIconId;
    const ComboConfig* _comboconfig = nullptr;
    int xiaochutime = 0;
    // Sets of three goods taken off the board so far (layer clears and hammered kinds), for the dump:
    // the goods left plus three per set always make the layout's goods.
    int clearedsets = 0;
    float stopTime = 0.0f;
    float dttime = 0.0f;
    // The pre-level chain waits for its hammer; the hammer's end carries it on.
    bool isSceneHammerPending = false;
    // Booster uses whose results are still coming in (a hammer's merges and stars are counted
    // after its show): the run is not judged won while any is.
    int settlingEffects = 0;

    void InitPanel() override;
    virtual void InitStarUI();
    virtual void InitPanelData();
    virtual std::vector<engine::Ref<CupBoard>> GetAllCupBoards();
    virtual void OnDragItemEvent(engine::Node* good);
    virtual void MoveComplete() {}
    virtual void OnMergeCompleteEvent(CupBoard* shelf);
    virtual void SwitchAdCupBaord();
    virtual void UseHammerTool(int kindcount, const std::vector<engine::Ref<CupBoard>>& cupBoardslist);
    // Wins the run when the board is cleared and every booster effect has settled; called after
    // every merge and when an effect settles.
    virtual void CheckComplete();
    virtual void UseMagicTool(const std::vector<engine::Ref<CupBoard>>& cupboardlist);
    virtual void ClickHammerEvent();
    virtual void ClickMagicEvent();
    virtual void ClickTimeStopEvent();
    virtual void ShfullEvent(const std::vector<engine::Ref<CupBoard>>& shfullleboards);
    virtual void UseShFulleEvent();
    virtual void ClickShfullleEvent(const std::vector<engine::Ref<CupBoard>>& shfullleboards);

    // False, after one log line, when the layout is missing (the run then goes back to the map).
    bool InitLevelConfig();
    void OnUpdatePropEvent(const PropData& prop);
    void CheckAdTime();
    void GameFaile();
    void MergeComplete(CupBoard* shelf, bool iscomplete);
    void PlayComboEffect(const glm::vec3& point);
    void AddStart(const glm::vec3& point);
    int GetAddStar() const;
    // The pre-level booster chain, from `index` on (hammer, time-up, star buff).
    void UseSceneProp(int index);
    void UseTimeUpProp();
    void UseStarAddProp();
    // Whether an in-level booster has something to work on now; the bar asks before it takes a
    // use from stock (the magic and the hammer can come up empty).
    virtual bool CanUseProp(PropType type);
    // No shelf of the run holds a good in any layer.
    bool AllShelvesEmpty() const;
    // Nothing is left to play: every shelf empty in every layer (and, on the alternate panel,
    // no stored shelf still to come).
    virtual bool IsBoardCleared() const { return AllShelvesEmpty(); }
    // Seconds the win streak adds: 10 × v × (v + 1) / 2.
    static int StreakBonusSeconds(int victories);

    const std::shared_ptr<LevelPanelInfo>& PanelInfo() const { return _panelinfo; }

    // While a good is carried, lights every shelf it could be dropped on (its own shelf aside).
    void LightDropTargets();

protected:
    void Update() override;
    void LateUpdate() override { LightDropTargets(); }
    void OnDestroy() override;
    // The run is won: "LevelWinPanel" half a second later.
    engine::Routine WinLater();

private:
    // MERGECOMPLETE: counts a set cleared on this panel's shelves, then OnMergeCompleteEvent.
    void OnMergeEvent(CupBoard* shelf);
    void Subscribe();
    void Unsubscribe();
    void PlaceShelves(const char* contentPath, std::vector<CupboardData*> datas, bool fixed);
    // Sliding lists prefix + 1, 2, … each get their stored line; their shelves join cupBoards.
    void PlaceSliding(const std::string& prefix, std::vector<SlidingCupBoard>& lines);
    void ShowRunPanel(const std::string& name);
    void BackToMap();
    engine::Routine DestroyLater(engine::Ref<engine::Node> node, float seconds);

    bool subscribed_ = false;
};
