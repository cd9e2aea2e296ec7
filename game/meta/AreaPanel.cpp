/*
 * Builds a short list of area rows and keeps them in step with the scene's task progress.
 * InitPanel makes the rows from a template, FillRow paints one row from one area, and
 * UpdateAreaList repaints the rows, which ChosePanel asks for when it switches to the areas page.
 * An area's changjing decides how its row looks: above 1 is locked, exactly 1 shows progress, 0 or
 * less shows the "button" child. The rows are stored in the reverse order of _areaList, and both
 * list methods rely on that.
 */
#include "meta/AreaPanel.h"

#include "data/ChapterTasks.h"
#include "meta/MetaData.h"

#include "config/GlobalGameConfig.h"
#include "data/SceneData.h"
#include "framework/CommonUtils.h"
#include "framework/LoadingManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

const engine::OperationTable& AreaPanel::Operations() const
{
    static const engine::OperationTable table{
        engine::Op<&AreaPanel::ClickItem>("ClickItem"),
    };
    return table;
}

// The cast drops the fraction, so 2 of 3 gives 66. A scene with no tasks gives 0 instead of
// dividing by zero.
int AreaPanel::Percent(int completed, int total)
{
    if (total <= 0) return 0;
    return static_cast<int>(static_cast<float>(completed) / static_cast<float>(total) * 100.0f);
}

void AreaPanel::InitPanel()
{
    const GlobalGameConfig* config = MetaData::Config();
    if (!config || !areaItem || !content) {
        engine::Log::Error("AreaPanel: no data, row template or list");
        return;
    }
    _areaList = config->GetAreaList();
    // A repeated call rebuilds the list: the old nodes are destroyed while rows_ still refers to
    // them, and only then is it emptied.
    for (const engine::Ref<engine::Node>& row : rows_) engine::Destroy(row.Get());
    rows_.clear();
    const int shown = std::min<int>(kShownAreas, static_cast<int>(_areaList.size()));
    // Runs from the last shown area to the first, so the first area ends up at the bottom. With
    // two areas, position 1 becomes rows_[0] at y -400 and position 0 becomes rows_[1] at y -1140.
    // An empty list starts at -1 and makes no rows.
    for (int position = shown - 1; position >= 0; --position) {
        const ChapterTaskInfo& area = *_areaList[static_cast<std::size_t>(position)];
        engine::Node* row = engine::Instantiate(areaItem.Get(), content.Get());
        if (!row) continue;
        row->SetActive(true);
        // rows_.size() is this row's index only because the row is added after this line.
        row->SetLocalPosition({0.0f, kFirstRowY - kRowStep * static_cast<float>(rows_.size()), 0.0f});
        rows_.emplace_back(row);
        FillRow(row, area);
        // The row of position 0 is the lowest one, and it alone hides this child.
        if (engine::Node* xian = row->Find("xian")) xian->SetActive(position != 0);
        if (engine::Button* button = row->GetComponent<engine::Button>()) {
            const int changjing = area.changjing;
            button->onClickListeners.Clear();
            button->onClickListeners.Add([this, changjing] { ClickItem(changjing); });
        }
    }
    content->SetLocalPosition(kContentPosition);
}

void AreaPanel::UpdateAreaList()
{
    const int count = static_cast<int>(rows_.size());
    // Undoes the reverse order of InitPanel: with two rows, k 0 takes area 1 and k 1 takes area 0.
    // Before InitPanel has run, rows_ is empty and nothing happens.
    for (int k = 0; k < count; ++k) {
        const int position = count - 1 - k;
        if (position < 0 || position >= static_cast<int>(_areaList.size())) continue;
        FillRow(rows_[static_cast<std::size_t>(k)].Get(), *_areaList[static_cast<std::size_t>(position)]);
    }
}

void AreaPanel::FillRow(engine::Node* row, const ChapterTaskInfo& area)
{
    if (!row) return;
    auto child = [row](const char* path) { return row->Find(path); };
    auto label = [&child](const char* path) {
        engine::Node* n = child(path);
        return n ? n->GetComponent<engine::Text>() : nullptr;
    };
    auto image = [&child](const char* path) {
        engine::Node* n = child(path);
        return n ? n->GetComponent<engine::Image>() : nullptr;
    };
    const int changjing = area.changjing;
    LoadingManager::LoadUIImage("areaimg_" + std::to_string(changjing), image("icon"), kIconSize);
    CommonUtils::SetTextLanguageId(label("text"), area.bigName);
    if (engine::Node* n = child("sock")) n->SetActive(changjing > 1);
    if (engine::Node* n = child("button")) n->SetActive(changjing <= 0);
    if (changjing <= 0) CommonUtils::SetTextLanguageId(label("button/text"), 880);
    engine::Node* slider = child("Slider");
    if (slider) slider->SetActive(changjing == 1);
    if (changjing == 1 && slider) {
        int completed = 0;
        int total = 0;
        if (const SceneData* scene = MetaData::Scene()) {
            completed = ChapterTasks::GetCompleteTask(*scene);
            total = static_cast<int>(scene->chapterTaskDatas.size());
        }
        if (engine::Slider* bar = slider->GetComponent<engine::Slider>()) {
            bar->SetValue(total > 0 ? static_cast<float>(completed) / static_cast<float>(total) : 0.0f, false);
        }
        CommonUtils::SetText(label("Slider/pro"), std::to_string(Percent(completed, total)) + "%");
    }
    const bool locked = changjing > 1;
    for (const char* path : {"icon", "title", "title/title1"}) {
        if (engine::Image* img = image(path)) img->material = locked ? kGreyMaterial : "";
    }
    if (engine::Text* name = label("text")) {
        if (locked) name->color = grayMaterial;
    }
}

void AreaPanel::ClickItem(int changjing)
{
    UIManager* ui = UIManager::Instance();
    if (changjing > 1) {
        if (ui) ui->ShowTextTips(890);
    } else if (changjing == 1) {
        if (ui) ui->ShowTextTips(900);
        // The name matches the operation ChosePanel publishes, and 1 is its start page, so a tap
        // on the current area slides back to the map. It is sent even when there is no UIManager
        // to show the tip.
        GetNode()->SendMessageUpwards("ClickBtn", engine::Value(1));
    } else {
        if (ui) ui->ShowTextTips(910);
    }
}

void AreaPanel::DumpState(nlohmann::ordered_json& out) const
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const engine::Ref<engine::Node>& row : rows_) {
        engine::Node* pro = row ? row->Find("Slider/pro") : nullptr;
        engine::Text* text = pro ? pro->GetComponent<engine::Text>() : nullptr;
        rows.push_back(text && pro->ActiveSelf() ? text->GetText() : "");
    }
    out["rows"] = rows;
}
