/*
 * Fills in the labels of a map tip, closes the tip when its dismiss check says so, and places tips
 * above a point on the map. ShowAbove creates a tip once for each slot and reuses it on later
 * calls, moving it to the new point each time.
 */
#include "map/MapTips.h"

#include "map/IMapHud.h"
#include "map/TipPlacement.h"

#include "framework/CommonUtils.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

#include <algorithm>
#include <charconv>
#include <string>

void MapTips::Awake()
{
    for (const engine::Ref<engine::Text>& label : tmp_languages) {
        engine::Text* text = label.Get();
        if (!text) continue;
        const std::string& written = text->GetText();
        // A label made only of digits is a language id: "1024" is looked up, while "x3" stays as
        // written. Empty text needs its own test because all_of is true for an empty range.
        if (written.empty() || !std::all_of(written.begin(), written.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        int id = 0;
        const auto [end, failure] = std::from_chars(written.data(), written.data() + written.size(), id);
        // A number too large for int makes from_chars fail, and the label keeps its digits.
        if (failure == std::errc() && end == written.data() + written.size()) CommonUtils::SetTextLanguageId(text, id);
    }
}

void MapTips::Hide() { GetNode()->SetActive(false); }

void MapTips::Update()
{
    if (dismiss_.ShouldHide()) Hide();
}

engine::Node* MapTips::ShowAbove(engine::Ref<engine::Node>& slot, const char* path, const glm::vec3& worldPos,
                                 bool keepInsideView)
{
    // An empty slot, or one whose node has gone, gets a new tip; otherwise the old one is shown
    // again.
    if (!slot) {
        engine::Node* tips = engine::Instantiate(path, nullptr);
        if (!tips) return nullptr;
        if (auto* canvas = tips->GetComponent<engine::Canvas>()) canvas->worldCamera = engine::Camera::Main();
        slot = tips;
    } else {
        slot->SetActive(true);
    }
    if (engine::Node* tipobj = slot->Find("tipobj")) {
        const engine::Node* space = tipobj->Parent() ? tipobj->Parent() : slot.Get();
        // The point is converted into the parent's space first, so the lift of 100 is in that
        // space's units, not world units.
        tipobj->SetLocalPosition(space->InverseTransformPoint(worldPos) + glm::vec3(0.0f, 100.0f, 0.0f));
        if (const engine::Camera* camera = engine::Camera::Main(); camera && keepInsideView) {
            // Inside the view and clear of the HUD's bars and buttons, which draw over the map.
            std::vector<TipPlacement::WorldRect> hud;
            if (const IMapHud* over = FindMapHud()) {
                for (const IMapHud::ScreenRect& r : over->CoveredScreenRects()) {
                    const glm::vec3 lo = camera->ScreenToWorldPoint({r.min.x, r.min.y, 0.0f});
                    const glm::vec3 hi = camera->ScreenToWorldPoint({r.max.x, r.max.y, 0.0f});
                    // Sorting each axis keeps min below max even if the conversion flips one: y
                    // values of 4 and -2 become -2 and 4.
                    hud.push_back({glm::min(glm::vec2(lo), glm::vec2(hi)), glm::max(glm::vec2(lo), glm::vec2(hi))});
                }
            }
            TipPlacement::KeepInsideViewAndClear(*tipobj, *camera, hud);
        }
    }
    return slot.Get();
}
