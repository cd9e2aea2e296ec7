/*
 * Runs the pop-up that sells a life. InitPanel writes the price and the first countdown, Update
 * then refreshes the countdown, and the two buttons, reached by name through the operation table,
 * add a life and close the panel. Player data is fetched anew for each use and may be missing, in
 * which case that step is skipped.
 */
#include "level_popups/GetMoreLifePanel.h"

#include "level_popups/PopupHost.h"
#include "level_popups/PopupUtils.h"

#include "data/GameDataManager.h"
#include "data/PlayerActions.h"
#include "framework/CommonUtils.h"
#include "framework/TimeUtil.h"
#include "framework/UIManager.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

const engine::OperationTable& GetMoreLifePanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&GetMoreLifePanel::ClickVideoBuyEvent>("ClickVideoBuyEvent"),
                                                  engine::Op<&GetMoreLifePanel::ClickGoldBuyEvent>("ClickGoldBuyEvent"),
                                              }};
    return table;
}

void GetMoreLifePanel::InitPanel()
{
    BasePanel::InitPanel();
    CommonUtils::SetText(tmp_price.Get(), PopupUtils::TextWithParam(kPriceTextId, std::to_string(kLifeGold)));
    // Fills the countdown at once; the first timed refresh comes only after kRefreshSeconds.
    ShowFreshTime();
}

void GetMoreLifePanel::ShowFreshTime()
{
    const PlayerData* player = PopupUtils::Player("GetMoreLifePanel");
    if (!player) return;
    CommonUtils::SetText(tmp_time.Get(), TimeUtil::FormatTime(player->GetFreshTime(TimeUtil::GetNowTime())));
}

void GetMoreLifePanel::Update()
{
    dttime += engine::Time::deltaTime;
    if (dttime <= kRefreshSeconds) return;
    // Restarts from zero and drops the excess: frames of 0.4 s refresh on the third one, at 1.2 s.
    dttime = 0.0f;
    ShowFreshTime();
}

void GetMoreLifePanel::ClickVideoBuyEvent()
{
    // The callback may run after the panel is gone, so it holds a Ref and tests it before use.
    engine::Ref<GetMoreLifePanel> self(this);
    PopupHost::PlayRewardAds([self] {
        GetMoreLifePanel* me = self.Get();
        if (!me) return;
        if (GameDataManager* data = PopupUtils::Data("GetMoreLifePanel")) data->AddLife();
        PopupUtils::ClosePanel(*me);
    });
}

void GetMoreLifePanel::ClickGoldBuyEvent()
{
    GameDataManager* data = PopupUtils::Data("GetMoreLifePanel");
    if (!data) return;
    // With 799 gold the tip appears and the panel stays open.
    if (data->playerData.gold < kLifeGold) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowTextTips(kNotEnoughGoldTextId);
        return;
    }
    PlayerActions::BuyLife(kLifeGold);
    PopupUtils::ClosePanel(*this);
}
