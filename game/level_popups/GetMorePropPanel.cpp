/*
 * Sells a booster that the caller picks through SetPropData, which must run before either button
 * has an effect. It looks up the booster's config row, keeps a copy and fills the picture, price
 * and description from it. Both buttons then follow the same path: add the booster, dispatch
 * BUYPROPEVENT with it, close the panel.
 */
#include "level_popups/GetMorePropPanel.h"

#include "level_popups/PopupHost.h"
#include "level_popups/PopupUtils.h"

#include "data/GameDataManager.h"
#include "data/PlayerActions.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/LoadingManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

const engine::OperationTable& GetMorePropPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&GetMorePropPanel::ClickGoldBtn>("ClickGoldBtn"),
                                                  engine::Op<&GetMorePropPanel::ClickVideoBtn>("ClickVideoBtn"),
                                              }};
    return table;
}

bool GetMorePropPanel::IsLargeIcon(const std::string& iconname)
{
    return iconname == "tool_5" || iconname == "tool_6" || iconname == "tool_7";
}

void GetMorePropPanel::SetPropData(PropData* propdata)
{
    // Only the pointer is kept, so the caller's PropData must stay alive as long as the buttons
    // can use it.
    _propData = propdata;
    GameDataManager* data = PopupUtils::Data("GetMorePropPanel");
    if (!_propData || !data) return;
    const PropConfigInfo* row = data->propConfig.GetPropConfigInfo(_propData->type);
    if (!row) {
        engine::Log::Error("GetMorePropPanel: no booster row for type {}", static_cast<int>(_propData->type));
        return;
    }
    // The gold button charges from this copy, so the price taken is the price shown.
    propConfigInfo = *row;
    if (engine::Image* image = prop_img.Get()) {
        LoadingManager::LoadUIImage(propConfigInfo.iconname, image);
        // The scale is set in both cases, so an ordinary icon loaded after a large one returns to
        // 1.
        image->GetNode()->SetLocalScale(glm::vec3(IsLargeIcon(propConfigInfo.iconname) ? kLargeIconScale : 1.0f));
    }
    CommonUtils::SetText(tmp_gold.Get(), std::to_string(propConfigInfo.buycoin));
    CommonUtils::SetTextLanguageId(tmp_desctf.Get(), propConfigInfo.desclan);
}

void GetMorePropPanel::ClickGoldBtn()
{
    GameDataManager* data = PopupUtils::Data("GetMorePropPanel");
    if (!data || !_propData || !data->GetGoldIsEnough(propConfigInfo.buycoin)) return;
    PlayerActions::AddBooster(*_propData, propConfigInfo.buycoin);
    // Sent after the booster is added, so listeners find it already counted.
    EventManager::Dispatch<EventType::BUYPROPEVENT>(*_propData);
    PopupUtils::ClosePanel(*this);
}

void GetMorePropPanel::ClickVideoBtn()
{
    if (!_propData) return;
    engine::Ref<GetMorePropPanel> self(this);
    PopupHost::PlayRewardAds([self] {
        GetMorePropPanel* me = self.Get();
        if (!me || !me->_propData) return;
        // Price 0, since the advertisement has paid for it.
        PlayerActions::AddBooster(*me->_propData, 0);
        EventManager::Dispatch<EventType::BUYPROPEVENT>(*me->_propData);
        PopupUtils::ClosePanel(*me);
    });
}
