/*
 * Runs the booster shows as chains that begin in Start: a skeleton animation through PlayOnce, a
 * tween sequence or a timed coroutine, ending with the removal of the pop-up. MagicPropPanel has
 * two chains, its animation and the conversion begun by SetPanel, and leaves when both are over.
 * Steps that run from a tween hold Refs and check them, because the pop-up or the flying node may
 * be destroyed first.
 */
#include "level_popups/PropEffects.h"

#include "level/CupBoard.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/SkeletonGraphic.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace {

void SetActive(const engine::Ref<engine::Node>& node, bool active)
{
    if (engine::Node* n = node.Get()) n->SetActive(active);
}

}  // namespace

void EnterPropHammer::Start()
{
    PlayOnce(skeletonGraphic.Get(), "stand1", [this] {
        if (engine::Node* effect = GetNode()->Find("effect")) effect->SetActive(true);
        InvokeCallback();
        // Hides the hammer alone. The panel has to stay for kRemoveSeconds more, since it carries
        // the burst and runs the coroutine that removes it.
        if (engine::SkeletonGraphic* skeleton = skeletonGraphic.Get()) skeleton->GetNode()->SetActive(false);
        StartCoroutine(RemoveAfter(kRemoveSeconds));
    });
}

void EnterPropClock::Start()
{
    PlayOnce(skeletonGraphic.Get(), "stand2", [this] {
        engine::SkeletonGraphic* skeleton = skeletonGraphic.Get();
        // With no clock left to fly, the callback still runs, so its receiver is not left waiting.
        if (!skeleton) {
            InvokeCallback();
            RemoveSelf();
            return;
        }
        engine::Node* clock = skeleton->GetNode();
        engine::Ref<EnterPropClock> self(this);
        engine::SequenceRef fly = engine::Tweens::Sequence();
        // Append and Join make the move and the shrink run together. Without the bar the clock
        // shrinks where it is, in the same time.
        if (engine::Node* target = BarNode("topcontent/simple")) {
            fly.Append(engine::DOMove(clock, target->Position(), kFlySeconds));
            fly.Join(engine::DOScale(clock, 0.0f, kFlySeconds));
        } else {
            fly.Append(engine::DOScale(clock, 0.0f, kFlySeconds));
        }
        // The callback waits for the end of the flight and comes before RemoveSelf, because it is
        // a member of the panel being removed.
        fly.AppendCallback([self] {
               if (EnterPropClock* me = self.Get()) {
                   me->InvokeCallback();
                   me->RemoveSelf();
               }
           })
            .SetTarget(GetNode());
    });
}

void EnterPropStar::Start()
{
    engine::Node* star = startran.Get();
    if (!star) star = GetNode()->Find("start");
    // Neither the field nor a child named "start" gives a star, so there is nothing to show.
    if (!star) {
        RemoveSelf();
        return;
    }
    // The tilt takes 0.2 s, the turn back with the shrink 0.2 s and the flight 0.3 s, so the last
    // callback comes at 0.7 s and the removal 0.5 s later, at about 1.2 s.
    engine::SequenceRef seq = engine::Tweens::Sequence();
    seq.Append(engine::DOLocalRotate(star, {0.0f, 0.0f, 20.0f}, 0.2f))
        .Append(engine::DOLocalRotate(star, {0.0f, 0.0f, 0.0f}, 0.2f))
        .Join(engine::DOScale(star, glm::vec3(0.7f), 0.2f));
    if (engine::Node* target = BarNode("topcontent/stars/Image")) {
        seq.Append(engine::DOMove(star, target->Position(), 0.3f));
    } else {
        // This pause stands in for the flight and keeps the total length the same when the bar is
        // missing.
        seq.AppendInterval(0.3f);
    }
    engine::Ref<EnterPropStar> self(this);
    engine::Ref<engine::Node> starRef(star);
    seq.AppendCallback([self, starRef] {
           EnterPropStar* me = self.Get();
           if (!me) return;
           if (engine::Node* s = starRef.Get()) {
               if (engine::Node* complete = s->Find("complete")) complete->SetActive(true);
           }
           me->StartCoroutine(me->RemoveAfter(0.5f));
       })
        .SetTarget(GetNode());
}

void TimeStopProp::Start()
{
    PlayOnce(skeletonGraphic.Get(), "stand1", [this] {
        InvokeCallback();
        RemoveSelf();
    });
}

void MagicPropPanel::Start()
{
    // The end of the animation only marks this chain as done; the conversion may still be running,
    // so RemoveWhenDone decides.
    PlayOnce(skeletonGraphic.Get(), "stand", [this] {
        InvokeCallback();
        animationEnded_ = true;
        // The show is over; the pop-up itself waits for the conversion it carries.
        if (engine::SkeletonGraphic* skeleton = skeletonGraphic.Get()) skeleton->GetNode()->SetActive(false);
        RemoveWhenDone();
    });
}

// Collects the world positions the sparks fly to and starts the conversion. It has to be called
// before the animation ends: until then isConverting_ is false, and RemoveWhenDone would remove
// the panel.
void MagicPropPanel::SetPanel(const std::vector<engine::Ref<CupBoard>>& cupBoards, int id)
{
    boardlist = cupBoards;
    _id = id;
    tvec.clear();
    for (const engine::Ref<CupBoard>& board : boardlist) {
        const CupBoard* shelf = board.Get();
        if (!shelf || !shelf->selectGridnoes) continue;
        for (const GridNode* slot : *shelf->selectGridnoes) {
            if (!slot) continue;
            const glm::vec3 world = shelf->GetNode()->TransformPoint(slot->position);
            bool known = false;
            // Positions closer than 0.01 on all three axes count as one target and get one spark:
            // x of 1.0 and 1.005 merge when y and z agree, 1.0 and 1.02 do not.
            for (const glm::vec3& p : tvec) known = known || glm::all(glm::lessThan(glm::abs(p - world), glm::vec3(0.01f)));
            if (!known) tvec.push_back(world);
        }
    }
    // Set before the coroutine starts, so the panel is held through the spark delay as well.
    isConverting_ = true;
    StartCoroutine(Convert());
}

engine::Routine MagicPropPanel::Convert()
{
    co_await engine::wait(kSparkDelaySeconds);
    engine::Node* spark = sparkprefab.Get();
    // With no spark to copy or nowhere to send it, the shelves are still converted, just without
    // the flight.
    if (!spark || tvec.empty()) {
        Finish();
        co_return;
    }
    // Counts the sparks still in the air. With three targets it goes 3, 2, 1, 0, and the last to
    // land calls Finish. It is shared on the heap because this coroutine has ended by then.
    auto pending = std::make_shared<int>(static_cast<int>(tvec.size()));
    engine::Ref<MagicPropPanel> self(this);
    for (const glm::vec3& target : tvec) {
        engine::Node* copy = engine::Instantiate(*spark, GetNode());
        copy->SetPosition(spark->Position());
        copy->SetActive(true);
        engine::Ref<engine::Node> copyRef(copy);
        engine::DOMove(copy, target, kSparkSeconds).OnComplete([self, copyRef, pending] {
            // The copy is destroyed even when the panel is already gone.
            if (engine::Node* n = copyRef.Get()) engine::Destroy(n);
            if (--*pending == 0) {
                if (MagicPropPanel* me = self.Get()) me->Finish();
            }
        });
    }
}

void MagicPropPanel::Finish()
{
    // Shelves change together after the last spark, not one by one; those destroyed meanwhile are
    // skipped.
    for (const engine::Ref<CupBoard>& board : boardlist) {
        if (CupBoard* shelf = board.Get()) shelf->MagicToolActin(_id);
    }
    hasConverted_ = true;
    isConverting_ = false;
    RemoveWhenDone();
}

void MagicPropPanel::RemoveWhenDone()
{
    // Both chains end here. If the animation ends at 1.5 s and the sparks land at 2.3 s, the first
    // call does nothing and the second removes the panel.
    if (animationEnded_ && !isConverting_) RemoveSelf();
}

void MagicPropPanel::DumpState(nlohmann::ordered_json& out) const
{
    out["_id"] = _id;
    out["targets"] = tvec.size();
    out["converting"] = isConverting_;
    out["converted"] = hasConverted_;
}

void ShufferPropPanel::Start() { StartCoroutine(Play()); }

engine::Routine ShufferPropPanel::Play()
{
    SetActive(effect1, true);
    SetActive(effect2, false);
    co_await engine::wait(kSecondEffectSeconds);
    SetActive(effect2, true);
    // The second wait is the remainder, 1.3 - 0.9 = 0.4 s, so kRemoveSeconds counts from the start
    // of the show.
    co_await engine::wait(kRemoveSeconds - kSecondEffectSeconds);
    RemoveSelf();
}
