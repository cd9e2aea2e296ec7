/*
 * Supplies the steps the effect pop-ups are built from: play an animation and react to its end,
 * notify through the callback, find a target in the in-level bar, and leave at once or after a
 * delay.
 */
#include "level_popups/PropEffectPanel.h"

#include "level/LevelMessagePanel.h"

#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/SkeletonGraphic.h"

#include <memory>
#include <string>

void PropEffectPanel::RemoveSelf()
{
    engine::Node* node = GetNode();
    UIManager* ui = node->GetComponentInParent<UIManager>();
    if (!ui) ui = UIManager::Instance();
    // Removal goes by name, so it is used only when the name leads back to this very node;
    // otherwise another panel of the same name could be taken away.
    if (ui && ui->GetPanelByName(node->Name()) == node) {
        ui->RemovePopup(node->Name(), true);
        return;
    }
    engine::Destroy(node);
}

void PropEffectPanel::InvokeCallback()
{
    if (callback) callback();
}

void PropEffectPanel::PlayOnce(engine::SkeletonGraphic* skeleton, std::string_view animation, std::function<void()> onEnd)
{
    engine::TrackEntry* entry = skeleton ? skeleton->SetAnimation(0, animation, false) : nullptr;
    if (!entry) {
        engine::Log::Error("{}: cannot play '{}'; the effect ends at once", TypeName(), animation);
        // Here onEnd runs before PlayOnce returns, so it must not rely on anything the caller does
        // afterwards.
        onEnd();
        return;
    }
    engine::Ref<PropEffectPanel> self(this);
    auto done = std::make_shared<bool>(false);
    entry->onComplete = [self, done, onEnd = std::move(onEnd)](engine::TrackEntry&) {
        // A repeated completion, or one that arrives after the pop-up is gone, is ignored.
        if (*done || !self) return;
        *done = true;
        onEnd();
    };
}

engine::Routine PropEffectPanel::RemoveAfter(float seconds)
{
    co_await engine::wait(seconds);
    RemoveSelf();
}

engine::Node* PropEffectPanel::BarNode(std::string_view path)
{
    LevelMessagePanel* bar = engine::FindObjectOfType<LevelMessagePanel>();
    return bar ? bar->GetNode()->Find(path) : nullptr;
}
