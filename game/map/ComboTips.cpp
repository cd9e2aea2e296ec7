#include "map/ComboTips.h"

#include "framework/CommonUtils.h"
#include "framework/SoundManager.h"

#include "engine/assets/ComponentRegistry.h"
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
    if (img) img->SetSprite("UIIcon/combo" + std::to_string(std::min(n, 3)));
    CommonUtils::SetText(numTf.Get(), "x" + std::to_string(n));
    SoundManager::PlaySound("merge_yin" + std::to_string(std::min(n, 5)));
    StartCoroutine(DestroyLater());
}

engine::Routine ComboTips::DestroyLater()
{
    co_await engine::wait(0.5f);
    engine::Destroy(GetNode());
}

namespace {
[[maybe_unused]] const bool registered = engine::ComponentRegistry::Register<ComboTips>("ComboTips")
                                             .Field("img", &ComboTips::img)
                                             .Field("numTf", &ComboTips::numTf)
                                             .Field("uicanvas", &ComboTips::uicanvas);
}  // namespace
