#pragma once
// The chapter's tasks ("ChapterPanel"): each task with its progress and reward; go to a task in
// progress (the arrow shows the level button), collect the reward of a finished one. Tasks
// locked behind another unlock here once that one is done.
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <vector>

struct ChapterTaskData;
struct ChapterTaskInfo;

namespace engine {
class Node;
class Text;
}  // namespace engine

class ChapterTaskPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "ChapterTaskPanel";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kGoldFlyCount = 10;
    static constexpr float kRowHeight = 250.0f;
    static constexpr glm::vec2 kRewardIconSize{72.0f, 72.0f};
    static constexpr const char* kGreyMaterial = "material/Custom_Gray";

    engine::Ref<engine::Text> titleTf;
    engine::Ref<engine::Text> chapterTf;
    engine::Ref<engine::Text> numTf;
    engine::Ref<engine::Node> prefabItem;
    engine::Ref<engine::Node> content;
    // The current scene record's task list (the live one, sorted in place by state).
    std::vector<ChapterTaskData>* _taskList = nullptr;
    std::vector<const ChapterTaskInfo*> chapterTaskInfos;

    void InitPanel() override;
    void UpdateItem(engine::Node* row, int taskId);
    void ClickGoBtn(int taskId);
    void ClickCollectBtn(engine::Node* row, int taskId);

    // The row showing that task, or null.
    engine::Node* RowOf(int taskId) const;

private:
    void InitList();
    void UpdateCount();
    ChapterTaskData* Task(int taskId) const;
    std::vector<engine::Ref<engine::Node>> rows_;
};
