/*
 * Shows the current scene's tasks as a list of rows and lets the player collect their rewards.
 * InitPanel points _taskList at the live list in the scene record, InitList sorts it and makes a
 * row per task, and UpdateItem draws a row after trying to unlock its task. The click handlers
 * work from a task id and look the task up again, since entries move when the list is sorted.
 * Sorting happens only in InitList, so a row whose state changes later keeps its place until the
 * list is built again.
 */
#include "meta/ChapterTaskPanel.h"

#include "meta/StarBoxPanel.h"

#include "config/ConfigRows.h"
#include "data/ChapterTasks.h"
#include "meta/MetaData.h"

#include "config/GlobalGameConfig.h"
#include "data/PlayerActions.h"
#include "data/PlayerData.h"
#include "data/SceneData.h"
#include "framework/CommonUtils.h"
#include "framework/FirstTimeTips.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

engine::Text* LabelAt(engine::Node* root, const char* path)
{
    engine::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<engine::Text>() : nullptr;
}

void Show(engine::Node* root, const char* path, bool shown)
{
    if (engine::Node* n = root ? root->Find(path) : nullptr) n->SetActive(shown);
}

}  // namespace

void ChapterTaskPanel::InitPanel()
{
    BasePanel::InitPanel();
    const GlobalGameConfig* config = MetaData::Config();
    const PlayerData* player = MetaData::Player();
    SceneData* scene = MetaData::Scene();
    if (!config || !player || !scene) {
        engine::Log::Error("ChapterTaskPanel: no GameDataManager");
        return;
    }
    // The config is asked for sceneid + 1: a sceneid of 0 reads the tasks of scene 1.
    chapterTaskInfos = config->GetChapterTaskByScene(player->sceneid + 1);
    _taskList = &scene->chapterTaskDatas;
    if (!chapterTaskInfos.empty()) {
        const ChapterTaskInfo& first = *chapterTaskInfos.front();
        CommonUtils::SetTextLanguageId(titleTf.Get(), first.bigName);
        CommonUtils::SetText(chapterTf.Get(), CommonUtils::GetLanguageText(500) + " " + std::to_string(first.changjing));
    } else {
        engine::Log::Warning("ChapterTaskPanel: no tasks for scene {}", player->sceneid + 1);
    }
    InitList();
    UpdateCount();
}

void ChapterTaskPanel::InitList()
{
    for (const engine::Ref<engine::Node>& row : rows_) engine::Destroy(row.Get());
    rows_.clear();
    if (!_taskList || !prefabItem || !content) return;
    // Ascending state puts tasks in progress (0) first, then rewards to collect (1), locked tasks
    // (2) and finished ones (3). The stable sort keeps tasks of equal state in their existing
    // order, and since this is the live list, the scene record is reordered too.
    std::stable_sort(_taskList->begin(), _taskList->end(),
                     [](const ChapterTaskData& a, const ChapterTaskData& b) { return a.state < b.state; });
    // Ids, not pointers: unlocking a row saves and may run handlers that touch the list.
    std::vector<int> ids;
    for (const ChapterTaskData& task : *_taskList) ids.push_back(task.taskId);
    for (int taskId : ids) {
        engine::Node* row = engine::Instantiate(prefabItem.Get(), content.Get());
        if (!row) continue;
        row->SetActive(true);
        // RowOf finds a row by this name, so both places must build it alike: task 7 is "task7".
        row->SetName("task" + std::to_string(taskId));
        rows_.emplace_back(row);
        UpdateItem(row, taskId);
        // The collect listener holds the row through a Ref, not a bare pointer, and
        // ClickCollectBtn accepts a null row.
        engine::Ref<engine::Node> ref(row);
        if (engine::Node* go = row->Find("gobtn")) {
            if (auto* button = go->GetComponent<engine::Button>()) {
                button->onClickListeners.Clear();
                button->onClickListeners.Add([this, taskId] { ClickGoBtn(taskId); });
            }
        }
        if (engine::Node* collect = row->Find("collectbtn")) {
            if (auto* button = collect->GetComponent<engine::Button>()) {
                button->onClickListeners.Clear();
                button->onClickListeners.Add([this, ref, taskId] { ClickCollectBtn(ref.Get(), taskId); });
            }
        }
    }
    // Sized first: the rows are placed from the list's top as it then stands.
    if (engine::RectTransform* list = engine::RectTransform::Of(content.Get())) {
        list->SetSizeDelta({list->sizeDelta.x, kRowHeight * static_cast<float>(rows_.size())});
        const float top = list->Rect().y + list->Rect().height;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (engine::Node* row = rows_[i].Get()) {
                // Places each row by its centre. Four rows make the list 1000 high, with centres
                // 125, 375, 625 and 875 below its top.
                row->SetLocalPosition({0.0f, top - kRowHeight * (static_cast<float>(i) + 0.5f), 0.0f});
            }
        }
    }
}

// Returns a pointer into the live vector, good only until the list is sorted or changes size, so
// fetch it afresh rather than keep it. Null means there is no list or no such id.
ChapterTaskData* ChapterTaskPanel::Task(int taskId) const
{
    if (!_taskList) return nullptr;
    for (ChapterTaskData& task : *_taskList) {
        if (task.taskId == taskId) return &task;
    }
    return nullptr;
}

engine::Node* ChapterTaskPanel::RowOf(int taskId) const
{
    const std::string name = "task" + std::to_string(taskId);
    for (const engine::Ref<engine::Node>& row : rows_) {
        if (row && row->Name() == name) return row.Get();
    }
    return nullptr;
}

// Fills in the texts, pictures and progress first, then settles the state and shows the controls
// that go with it. It runs when the list is built and again after a reward is collected, so each
// state control is set on or off rather than assumed to be fresh.
void ChapterTaskPanel::UpdateItem(engine::Node* row, int taskId)
{
    const GlobalGameConfig* config = MetaData::Config();
    ChapterTaskData* task = Task(taskId);
    if (!row || !config || !task) return;
    const ChapterTaskInfo* info = nullptr;
    for (const ChapterTaskInfo& candidate : config->chapterTaskInfos) {
        if (candidate.id == taskId) {
            info = &candidate;
            break;
        }
    }
    if (!info) {
        engine::Log::Error("ChapterTaskPanel: task {} has no row in the task table", taskId);
        // The hidden row stays in rows_, so it still takes up its 250 of height in the list.
        row->SetActive(false);
        return;
    }
    if (engine::Node* icon = row->Find("icon")) {
        if (auto* image = icon->GetComponent<engine::Image>()) {
            image->SetSprite("ItemIcon/" + std::to_string(info->icon));
            image->SetNativeSize();
        }
    }
    CommonUtils::SetTextLanguageId(LabelAt(row, "desc"), info->name);
    // At least 1, so a task with a jindu of 0 does not divide by zero. The bar stops at full while
    // the label keeps the real numbers: 7 done of 5 fills the bar and reads "7/5".
    const int target = std::max(1, info->jindu);
    if (engine::Node* slider = row->Find("Slider")) {
        if (auto* bar = slider->GetComponent<engine::Slider>()) {
            bar->SetValue(std::min(1.0f, static_cast<float>(task->completenum) / static_cast<float>(target)), false);
        }
    }
    CommonUtils::SetText(LabelAt(row, "pro"), std::to_string(task->completenum) + "/" + std::to_string(info->jindu));
    if (engine::Node* reward = row->Find("reward")) {
        // A coin reward wins when it is set; rewardAixin counts only when rewardCoin is 0. The
        // amount below makes the same choice, so picture and number agree.
        LoadingManager::LoadUIImage(info->rewardCoin != 0 ? "gold" : "life", reward->GetComponent<engine::Image>(),
                                    kRewardIconSize);
    }
    CommonUtils::SetText(LabelAt(row, "num"), "x" + std::to_string(info->rewardCoin != 0 ? info->rewardCoin : info->rewardAixin));
    CommonUtils::SetTextLanguageId(LabelAt(row, "gobtn/text"), 510);
    CommonUtils::SetTextLanguageId(LabelAt(row, "gobtn/gray"), 510);
    CommonUtils::SetTextLanguageId(LabelAt(row, "collectbtn/text"), 520);
    CommonUtils::SetTextLanguageId(LabelAt(row, "mask/text"), 2058);

    // Unlocking may change the list, so the pointer taken above is not trusted afterwards and the
    // task is fetched again before its state is read.
    if (PlayerActions::UnlockTask(taskId)) {
        task = Task(taskId);
        if (!task) return;
    }
    const int state = task->state;
    if (engine::Node* go = row->Find("gobtn")) {
        if (auto* image = go->GetComponent<engine::Image>()) image->material = state == 2 ? kGreyMaterial : "";
    }
    Show(row, "gobtn/text", state == 0);
    Show(row, "gobtn/gray", state == 2);
    // The button also stays up, in grey, for a locked task, so that ClickGoBtn can answer the tap
    // with a tip.
    Show(row, "gobtn", state == 0 || state == 2);
    if (state == 0) FirstTimeTips::Ask(FirstTip::TaskGo, row->Find("gobtn"));
    Show(row, "collectbtn", state == 1);
    Show(row, "mask", state == 3);
}

void ChapterTaskPanel::ClickGoBtn(int taskId)
{
    // The state is read at the tap, because it may have changed since the row was drawn.
    const ChapterTaskData* task = Task(taskId);
    if (!task) return;
    if (task->state == 2) {
        SoundManager::PlaySound("button2");
        if (UIManager* ui = UIManager::Instance()) ui->ShowTextTips(521);
        return;
    }
    SoundManager::PlaySound("button0");
    if (IMainScreenHud* hud = IMainScreenHud::Find()) hud->ShowEnterLevelArrow();
    // This comes last because it removes this very panel; no member is used after it.
    if (UIManager* ui = UIManager::Instance()) ui->RemovePopup(GetNode()->Name(), true);
}

void ChapterTaskPanel::ClickCollectBtn(engine::Node* row, int taskId)
{
    // Only a waiting reward is paid: a second tap (or a stale row) gives nothing.
    const std::optional<PlayerActions::TaskReward> paid = PlayerActions::TakeTaskReward(taskId);
    if (!paid) return;
    SoundManager::PlaySound("button_shouji");
    engine::Node* reward = row ? row->Find("reward") : nullptr;
    const glm::vec3 from = reward ? reward->Position() : glm::vec3(0.0f);
    if (IMainScreenHud* hud = IMainScreenHud::Find()) {
        if (paid->gold != 0) {
            // Coins fly with a fixed count of ten whatever the sum; lives use the number paid.
            hud->FlyGoldItem("gold", from, kGoldFlyCount);
        } else {
            hud->FlyGoldItem("life", from, paid->lives);
        }
    }
    UpdateItem(row, taskId);
    UpdateCount();
}

void ChapterTaskPanel::UpdateCount()
{
    if (!_taskList) return;
    const SceneData* scene = MetaData::Scene();
    const int completed = scene ? ChapterTasks::GetCompleteTask(*scene) : 0;
    CommonUtils::SetText(numTf.Get(), std::to_string(completed) + "/" + std::to_string(_taskList->size()));
}

void ChapterTaskPanel::DumpState(nlohmann::ordered_json& out) const
{
    if (numTf) out["num"] = numTf->GetText();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    if (_taskList) {
        for (const ChapterTaskData& task : *_taskList) rows.push_back({{"taskId", task.taskId}, {"state", task.state}});
    }
    out["tasks"] = rows;
}
