#include "meta/StoryPanel.h"

#include "meta/MetaData.h"

#include "config/GlobalGameConfig.h"
#include "framework/CommonUtils.h"
#include "framework/TimeUtil.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

engine::Text* NameLabel(const engine::Ref<engine::Node>& box)
{
    engine::Node* label = box ? box->Find("tmp_name") : nullptr;
    return label ? label->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

const engine::OperationTable& StoryPanel::Operations() const
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&StoryPanel::ClickPanelEvent>("ClickPanelEvent"),
                                                  engine::Op<&StoryPanel::PlayByStep>("PlayByStep"),
                                              }};
    return table;
}

std::string StoryPanel::SkeletonPathFor(int speakid)
{
    return std::string(kSkeletonFolder) + "speekid_" + std::to_string(speakid) + "_SkeletonData";
}

// The side is decided by the node's name, not by its slot index, so renaming a role node in the
// layout changes which way it faces.
float StoryPanel::MirrorFor(const engine::Node* role)
{
    if (!role) return 1.0f;
    return role->Name() == "role1" || role->Name() == "role3" ? -1.0f : 1.0f;
}

void StoryPanel::Awake()
{
    // A tap that opened the story must not also skip its first line.
    if (clickbtn) clickbtn->interactable = false;
    StartCoroutine(EnableTapLater());
    for (const auto& skeleton : skeletons) {
        if (skeleton) skeleton->GetNode()->SetActive(false);
    }
}

engine::Routine StoryPanel::EnableTapLater()
{
    co_await engine::wait(kTapGuardSeconds);
    if (clickbtn) clickbtn->interactable = true;
}

// Positions count from 1, the list from 0; position 0 or one past the last slot gives null, which
// callers treat as no character.
engine::SkeletonGraphic* StoryPanel::SlotSkeleton(int position) const
{
    const int index = position - 1;
    if (index < 0 || index >= static_cast<int>(skeletons.size())) return nullptr;
    return skeletons[static_cast<std::size_t>(index)].Get();
}

// Writes the whole scale, so the mirror sign has to be put back each time: 0.8 on "role1" becomes
// (-0.8, 0.8, 1).
void StoryPanel::ApplyScale(engine::SkeletonGraphic* skeleton, float scale) const
{
    if (!skeleton) return;
    const float mirror = MirrorFor(skeleton->GetNode());
    skeleton->GetNode()->SetLocalScale({scale * mirror, scale, 1.0f});
}

// With no lines the characters stay hidden and PlayByStep returns at once; the next accepted tap
// then closes the panel.
void StoryPanel::SetStoryId(int storyid)
{
    _storyId = storyid;
    storyConfigs.clear();
    if (const GlobalGameConfig* config = MetaData::Config()) {
        for (const StoryConfig* row : config->GetStoryConfigs(storyid)) storyConfigs.push_back(*row);
    }
    if (storyConfigs.empty()) engine::Log::Error("story {} has no lines", storyid);

    for (int slot = 1; slot <= static_cast<int>(skeletons.size()); ++slot) {
        engine::SkeletonGraphic* skeleton = SlotSkeleton(slot);
        if (!skeleton) continue;
        // The first line spoken from a slot picks its character for the whole story; PlayByStep
        // changes only order and scale.
        const StoryConfig* first = nullptr;
        for (const StoryConfig& line : storyConfigs) {
            if (line.position() == slot) {
                first = &line;
                break;
            }
        }
        if (!first) continue;
        engine::Node* role = skeleton->GetNode();
        role->SetActive(true);
        // The asset has to be set before Initialize builds the skeleton from it; skin and
        // animation are applied to the result.
        skeleton->skeletonDataAsset = SkeletonPathFor(first->speakId());
        skeleton->animationName.clear();
        skeleton->Initialize();
        ApplyScale(skeleton, first->zhihuiBili2());
        skeleton->SetSkin("default");
        skeleton->SetAnimation(kIdleTrack, kIdleAnimation, true);
        // The height is an offset to where the role already stands, not an absolute position.
        role->SetLocalPosition(role->LocalPosition() + glm::vec3(0.0f, first->zhongxindian(), 0.0f));
    }
    _playstep = 0;
    PlayByStep();
}

void StoryPanel::PlayByStep()
{
    if (_playstep < 0 || _playstep >= static_cast<int>(storyConfigs.size())) return;
    const StoryConfig line = storyConfigs[static_cast<std::size_t>(_playstep)];
    engine::SkeletonGraphic* speaker = SlotSkeleton(line.position());
    if (speaker) {
        speaker->GetNode()->SetActive(true);
        // Consecutive lines from one slot skip this, so the speaker keeps the parent and scale
        // given at the first of them.
        if (_speakobj.Get() != speaker) {
            if (engine::SkeletonGraphic* previous = _speakobj.Get()) {
                previous->GetNode()->SetParent(trans_back.Get());
                // The character stepping back takes the resting scale of the line before this one;
                // at step 0 there is none, so the current line's serves.
                const float backScale =
                    _playstep > 0 ? storyConfigs[static_cast<std::size_t>(_playstep - 1)].zhihuiBili2() : line.zhihuiBili2();
                ApplyScale(previous, backScale);
            }
            speaker->GetNode()->SetParent(trans_front.Get());
            _speakobj = speaker;
            ApplyScale(speaker, line.normalBili1());
        }
    }
    // A text routine still waiting is stopped, or it could write an older line over this one. 0
    // means none is pending.
    if (showdlgIenumer != 0) StopCoroutine(showdlgIenumer);
    showdlgIenumer = StartCoroutine(ShowDialogue(line));
}

// The line is taken by value because the routine outlives the call that started it. Odd positions
// show the left name box, even ones the right: 1 and 3 left, 2 and 4 right.
engine::Routine StoryPanel::ShowDialogue(StoryConfig line)
{
    co_await engine::wait(kLineDelaySeconds);
    const bool left = line.position() % 2 == 1;
    if (tran_leftname) tran_leftname->SetActive(left);
    if (tran_rightname) tran_rightname->SetActive(!left);
    CommonUtils::SetTextLanguageId(NameLabel(left ? tran_leftname : tran_rightname), line.speakName());
    if (engine::Text* label = tmp_story.Get()) {
        label->SetText(CommonUtils::GetLanguageText(line.story()));
        label->lineSpacing = kStoryLineSpacing;
    }
    showdlgIenumer = 0;
}

void StoryPanel::ClickPanelEvent()
{
    if (clickbtn && !clickbtn->interactable) return;
    const std::int64_t now = TimeUtil::GetNowTime();
    // At most one tap counts per clock second: after one at second 100, another at 100 is dropped
    // and one at 101 is accepted.
    if (now <= clicktime) return;
    clicktime = now;

    // With three lines, the first two taps lead to steps 1 and 2 and the third falls through to
    // closing.
    if (_playstep + 1 < static_cast<int>(storyConfigs.size())) {
        ++_playstep;
        PlayByStep();
        return;
    }
    // Id and callback are copied to locals because the panel may be gone when the callback runs;
    // nothing after the removal may touch a member.
    const int storyid = _storyId;
    // The callback may open the next guide; the panel goes first so nothing of it lingers on top.
    auto callback = CloseCallBack;
    UIManager* ui = GetNode()->GetComponentInParent<UIManager>();
    if (!ui) ui = UIManager::Instance();
    if (ui) {
        ui->RemovePopup(GetNode()->Name(), true);
    } else {
        engine::Destroy(GetNode());
    }
    if (callback) callback(storyid);
}

void StoryPanel::DumpState(nlohmann::ordered_json& out) const
{
    out["storyId"] = _storyId;
    out["playstep"] = _playstep;
    out["lines"] = storyConfigs.size();
    out["speaker"] = _speakobj ? _speakobj->GetNode()->Name() : std::string();
}
