#include "map/MapGuides.h"

#include "map/IMapHud.h"
#include "map/MainSceneView.h"
#include "map/MapData.h"
#include "map/SceneItem.h"

#include "data/PlayerData.h"
#include "framework/EventManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/world/Camera.h"

#include <string>
#include <vector>

void MapGuides::ShowMaskBg(const glm::vec3& pos)
{
    if (engine::Node* mask = view_.FindNode("maskbg")) mask->SetActive(true);
    if (engine::Node* sprite = view_.FindNode("maskbg/sprite1")) {
        sprite->SetPosition(pos);
        sprite->SetActive(true);
    }
}

void MapGuides::HideGuideMask()
{
    if (engine::Node* mask = view_.FindNode("maskbg")) mask->SetActive(false);
    if (engine::Node* guide = view_.FindNode("guidemask")) guide->SetActive(false);
    if (IMapHud* hud = FindMapHud()) hud->HideGuide();
    const PlayerData* player = MapData::Player();
    if (!player) return;
    MapData::AddGuide();
    engine::Log::Info("guide step {}", player->guidindex);
    if (player->guidindex == 4) view_.StartCoroutine(ShowDragGuide());
}

engine::Routine MapGuides::ShowDragGuide()
{
    co_await engine::wait(0.3f);
    const std::vector<engine::Node*> objs = view_.GetObjs(kGuideItemId, 3);
    if (objs.size() < 3) {
        // Nothing to merge: the guide is not shown rather than ask for a drag that cannot be made.
        engine::Log::Warning("Drag guide skipped: fewer than three {} on the map", kGuideItemId);
        co_return;
    }
    // The camera first glides to the three, so that the hole and all of them are on screen with
    // room around them before the hint asks for the drag.
    {
        glm::vec3 sum(0.0f);
        for (engine::Node* obj : objs) sum += obj->Position();
        EventManager::Dispatch<EventType::MOVECAMERAEVENT>(sum / 3.0f);
    }
    const std::vector<engine::Ref<engine::Node>> held(objs.begin(), objs.end());
    co_await engine::wait(kGlideWait);
    for (const engine::Ref<engine::Node>& obj : held) {
        if (!obj) co_return;  // gone meanwhile: no guide rather than one over the wrong place
    }
    if (engine::Node* mask = view_.FindNode("maskbg")) mask->SetActive(true);
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 at = held[static_cast<std::size_t>(i)]->Position();
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
        if (engine::Node* sprite = view_.FindNode("maskbg/sprite" + std::to_string(i + 1))) {
            sprite->SetPosition(at);
            sprite->SetActive(true);
        }
    }
    engine::Node* guidemask = view_.FindNode("guidemask");
    if (guidemask) guidemask->SetActive(true);
    if (engine::Node* finger = view_.FindNode("guidemask/guide/finger")) {
        finger->SetActive(true);
        engine::DOKill(finger);
        finger->SetPosition(held[0]->Position());
        engine::DOMove(finger, held[1]->Position(), 1.2f).SetLoops(-1, engine::LoopType::Restart);
    }
    if (engine::Node* arrow = view_.FindNode("guidemask/guide/arrow")) arrow->SetActive(false);
    // The map's own mask neither darkens nor blocks: the HUD's covers the whole screen, HUD
    // included, with its hole over the three objects and a cell's margin around them.
    if (engine::Node* guide = view_.FindNode("guidemask/guide")) {
        if (auto* mask = guide->GetComponent<engine::Graphic>()) mask->color.a = 0.0f;
        for (const auto& child : guide->Children()) {
            if (child->Name().rfind("block_", 0) == 0) child->SetActive(false);
        }
    }
    const engine::Camera* camera = engine::Camera::Main();
    IMapHud* hud = FindMapHud();
    if (!camera || !hud) co_return;
    const glm::vec3 margin(0.7f, 0.7f, 0.0f);
    const glm::vec2 a(camera->WorldToScreenPoint(lo - margin));
    const glm::vec2 b(camera->WorldToScreenPoint(hi + margin));
    hud->ShowGuideOver(glm::min(a, b), glm::max(a, b), 1270);
}

void MapGuides::ShowMergeTips()
{
    const std::vector<engine::Node*> nodes = view_.ObjectsInTableOrder();
    for (engine::Node* node : nodes) {
        SceneItem* item = ItemOf(node);
        if (!item || !item->GetSceneItemData()) continue;
        const int id = item->GetItemId();
        int count = 0;
        for (engine::Node* other : nodes) {
            const SceneItem* o = ItemOf(other);
            if (o && o->GetSceneItemData() && o->IsCanCompos() && o->GetItemId() == id) ++count;
        }
        if (count >= 3) {
            item->ShowMergeTips(true);
            return;
        }
    }
}
