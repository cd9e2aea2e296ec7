/*
 * Swings a needle across the reward zones with an endless tween, plays ticks from a separate
 * clock, and reads the multiplier from wherever the needle is now. PauseSequence stops both the
 * swing and the ticks.
 */
#include "level_popups/AdvancedPingPong.h"

#include "framework/SoundManager.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <cmath>

void AdvancedPingPong::Start()
{
    engine::Node* node = GetNode();
    glm::vec3 position = node->LocalPosition();
    position.x = startx;
    node->SetLocalPosition(position);
    // Yoyo replays the two legs backwards. With usetime 1 one crossing takes 2 seconds, matching
    // kCycleSeconds; changing usetime alone would pull the ticks out of step with the swing.
    moveSequence = engine::Tweens::Sequence();
    moveSequence.Append(engine::DOLocalMoveX(node, centerx, usetime).SetEase(engine::Ease::InCubic))
        .Append(engine::DOLocalMoveX(node, endx, usetime).SetEase(engine::Ease::OutCubic))
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(node);
}

void AdvancedPingPong::Update()
{
    if (isPlayEffect == kStopped) return;
    dttime += engine::Time::deltaTime;
    if (dttime >= kCycleSeconds) {
        dttime = 0.0f;
        isPlayEffect = 0;
        return;
    }
    // One tick per frame at most, in order, so a long frame never plays two at once.
    if (isPlayEffect < static_cast<int>(kTickSeconds.size()) && dttime > kTickSeconds[static_cast<std::size_t>(isPlayEffect)]) {
        ++isPlayEffect;
        SoundManager::PlaySound("chilunsheng");
    }
}

int AdvancedPingPong::GetMultiple() const
{
    const float x = GetNode()->LocalPosition().x;
    for (std::size_t i = 0; i < rectlist.size() && i < kZoneMultiples.size(); ++i) {
        const engine::RectTransform* zone = rectlist[i].Get();
        if (!zone) continue;
        const float center = zone->GetNode()->LocalPosition().x;
        const float half = zone->Size().x * 0.5f;
        // Zone edges count as inside, and the first match wins on a shared edge. A zone centred at
        // 100 and 80 wide covers 60 to 140.
        if (std::fabs(x - center) <= half) return kZoneMultiples[i];
    }
    return kOutsideMultiple;
}

void AdvancedPingPong::PauseSequence()
{
    isPlayEffect = kStopped;
    moveSequence.Pause();
}

// The sequence loops forever, so it has to be ended along with its needle.
void AdvancedPingPong::OnDestroy() { moveSequence.Kill(); }

void AdvancedPingPong::DumpState(nlohmann::ordered_json& out) const { out["multiple"] = GetMultiple(); }
