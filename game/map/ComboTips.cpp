/*
 * Fills in a tip node and lets it remove itself. Start connects the canvas to the main camera,
 * while ShowCombo sets picture, count and sound in one call and starts the coroutine that destroys
 * the node, so a caller has nothing to clean up.
 */
#include "map/ComboTips.h"

#include "framework/CommonUtils.h"
#include "framework/SoundManager.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"

#include <algorithm>

void ComboTips::Start()
{
    if (!uicanvas) uicanvas = GetNode()->Find("uicanvas");
    if (uicanvas) {
        if (auto* canvas = uicanvas->GetComponent<engine::Canvas>()) canvas->worldCamera = engine::Camera::Main();
    }
}

void ComboTips::ShowCombo(int n)
{
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on literal + temporary here.
    std::string picture = "UIIcon/combo";
    // Pictures stop at 3 and sounds at 5, while the text is not capped: a combo of 7 shows combo3
    // and x7 and plays merge_yin5.
    picture += std::to_string(std::min(n, 3));
    if (img) {
        img->SetSprite(picture);
        // The banners differ in width: keep the tip's height and the picture's proportions, and
        // stand the count just past the banner's right end.
        const glm::vec2 shown = img->size;
        const float height = shown.y;
        // With the size at zero LocalSize gives the picture's own size; the shown size is put back
        // right after.
        img->size = glm::vec2(0.0f);
        const glm::vec2 native = img->LocalSize();
        img->size = shown;
        if (native.y > 0.0f && height > 0.0f) {
            // A 3 by 1 picture at height 1 becomes 3 wide. With a canvas scale of 0.01, half of
            // that is 150 canvas units, and a label 60 wide goes to 150 + 30 = 180.
            img->size.x = height * native.x / native.y;
            if (engine::RectTransform* label = numTf ? engine::RectTransform::Of(numTf->GetNode()) : nullptr) {
                const float canvasPerWorld =
                    uicanvas && uicanvas->LocalScale().x > 0.0f ? 1.0f / uicanvas->LocalScale().x : 100.0f;
                label->SetAnchoredPosition(
                    {img->size.x * 0.5f * canvasPerWorld + label->sizeDelta.x * 0.5f, label->anchoredPosition.y});
            }
        }
    }
    std::string count = "x";
    count += std::to_string(n);
    CommonUtils::SetText(numTf.Get(), count);
    std::string sound = "merge_yin";
    sound += std::to_string(std::min(n, 5));
    SoundManager::PlaySound(sound);
    StartCoroutine(DestroyLater());
}

engine::Routine ComboTips::DestroyLater()
{
    co_await engine::wait(0.5f);
    engine::Destroy(GetNode());
}
