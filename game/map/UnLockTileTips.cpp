/*
 * Shows collected energy against a cell's cost as a bar and a "have/need" text, and passes the
 * button press on to the map HUD and to a callback kept from the last ShowTips. Awake has to run
 * before ShowTips, because the bar is scaled from the width measured there.
 */
#include "map/UnLockTileTips.h"

#include "map/IMapHud.h"
#include "map/MapData.h"

#include "data/SceneData.h"
#include "framework/CommonUtils.h"
#include "framework/SoundManager.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

void UnLockTileTips::Awake()
{
    MapTips::Awake();
    // Taken before ShowTips first resizes the bar; measured later it would be an already shortened
    // width.
    if (sliderRect) rectw = sliderRect->Size().x;
}

void UnLockTileTips::ShowTips(int needenergies, std::function<void()> callback)
{
    _needenergies = needenergies;
    clickcallback = std::move(callback);
    const SceneData* scene = MapData::Scene();
    const int have = scene ? scene->unlocktileenergies : 0;
    // With 3 of 4 energies a bar 200 wide becomes 150. The fraction stops at 1 while the text may
    // read "5/4", and a cost of 0 gives a full bar instead of a division by zero.
    const float fraction = needenergies > 0 ? std::min(static_cast<float>(have) / static_cast<float>(needenergies), 1.0f) : 1.0f;
    if (sliderRect) sliderRect->SetSizeDelta(glm::vec2(fraction * rectw, sliderRect->sizeDelta.y));
    CommonUtils::SetText(tmp_slider.Get(), std::to_string(have) + "/" + std::to_string(needenergies));
}

void UnLockTileTips::ClickBtnEvent()
{
    Hide();
    SoundManager::PlaySound("button1");
    if (IMapHud* hud = FindMapHud()) hud->ShowEnterLevelArrow();
    if (clickcallback) clickcallback();
}

const engine::OperationTable& UnLockTileTips::Operations() const
{
    static const engine::OperationTable table{
        engine::Op<&UnLockTileTips::ClickBtnEvent>("ClickBtnEvent"),
    };
    return table;
}
