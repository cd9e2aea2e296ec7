#pragma once
// The areas page of the navigation bar: the chapters of the town, one row each, the current
// one with its task progress and the next one locked ("coming soon").
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <vector>

struct ChapterTaskInfo;

namespace engine {
class Node;
}

class AreaPanel : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "AreaPanel";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kShownAreas = 2;
    static constexpr glm::vec3 kContentPosition{0.0f, 900.0f, 0.0f};
    // Rows stand one under the other below the top of the list.
    static constexpr float kFirstRowY = -400.0f;
    static constexpr float kRowStep = 740.0f;
    static constexpr glm::vec2 kIconSize{760.0f, 400.0f};
    static constexpr const char* kGreyMaterial = "material/Custom_Gray";

    engine::Ref<engine::Node> areaItem;
    engine::Ref<engine::Node> content;
    // The colour a locked area's name takes (labels have no material of their own).
    glm::vec4 grayMaterial{0.55f, 0.55f, 0.55f, 1.0f};
    std::vector<const ChapterTaskInfo*> _areaList;

    void InitPanel();
    void UpdateAreaList();
    void ClickItem(int changjing);

    // The completed share of a scene's tasks as the row shows it: 3 of 7 is "42%".
    static int Percent(int completed, int total);

protected:
    void Start() override { InitPanel(); }

private:
    void FillRow(engine::Node* row, const ChapterTaskInfo& area);
    std::vector<engine::Ref<engine::Node>> rows_;
};
