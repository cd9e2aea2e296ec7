#pragma once
// The story dialogue over the map: up to one animated character per slot ("role1" … "roleN"),
// the current speaker in front at its speaking scale, the line with the speaker's name on the
// speaker's side, one line further per tap. Tapping past the last line closes the panel and
// tells the opener which story ended.
#include "framework/BasePanel.h"

#include "config/ConfigRows.h"

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class Node;
class SkeletonGraphic;
class Text;
}  // namespace engine

class StoryPanel : public BasePanel, public IStoryPanel {
public:
    static constexpr std::string_view kTypeName = "StoryPanel";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;
    void DumpState(nlohmann::ordered_json& out) const override;

    // Characters of the story folder: "spine/speekid_" + speakid + "_SkeletonData".
    static constexpr std::string_view kSkeletonFolder = "spine/";
    static constexpr std::string_view kIdleAnimation = "stand2";
    static constexpr int kIdleTrack = 1;
    static constexpr float kTapGuardSeconds = 0.5f;
    static constexpr float kLineDelaySeconds = 0.003f;
    static constexpr float kStoryLineSpacing = -10.0f;

    // Layout fields.
    engine::Ref<engine::Text> tmp_story;
    engine::Ref<engine::Node> tran_leftname;
    engine::Ref<engine::Node> tran_rightname;
    std::vector<engine::Ref<engine::SkeletonGraphic>> skeletons;  // slot k at index k − 1
    engine::Ref<engine::Node> trans_front;
    engine::Ref<engine::Node> trans_back;
    // The full-screen tap button (bound to ClickPanelEvent), refused for the first half second.
    engine::Ref<engine::Button> clickbtn;

    // State.
    std::vector<StoryConfig> storyConfigs;
    int _storyId = 0;
    int _playstep = 0;
    engine::Ref<engine::SkeletonGraphic> _speakobj;
    engine::RoutineId showdlgIenumer = 0;
    std::int64_t clicktime = 0;  // clock second of the last accepted tap

    void SetStoryId(int storyid) override;
    void PlayByStep();
    void ClickPanelEvent();

    // "speekid_" + id + "_SkeletonData" under the story folder.
    static std::string SkeletonPathFor(int speakid);
    // (−1, 1, 1) for the characters on "role1" and "role3", else (1, 1, 1).
    static float MirrorFor(const engine::Node* role);

protected:
    void Awake() override;

private:
    engine::SkeletonGraphic* SlotSkeleton(int position) const;
    void ApplyScale(engine::SkeletonGraphic* skeleton, float scale) const;
    engine::Routine ShowDialogue(StoryConfig line);
    engine::Routine EnableTapLater();
};
