#include "map/ComboTips.h"

#include "framework/CommonUtils.h"
#include "framework/SoundManager.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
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
    picture += std::to_string(std::min(n, 3));
    if (img) img->SetSprite(picture);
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
