/*
 * Handles the single button of this pop-up: it removes the pop-up by its node's name, then shows
 * the shop, both through the UIManager; without a manager the click only plays its sound.
 */
#include "level_popups/LevelBuyPanel.h"

#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/core/Node.h"

const engine::OperationTable& LevelBuyPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&LevelBuyPanel::ClickShopBtn>("ClickShopBtn"),
                                              }};
    return table;
}

void LevelBuyPanel::ClickShopBtn()
{
    SoundManager::PlaySound("button0");
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ui->RemovePopup(GetNode()->Name(), true);
    ui->ShowPopup(kShopPanel, true);
}
