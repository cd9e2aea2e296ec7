/*
 * Fills the connection panel's four labels by language text id and passes its two button clicks on
 * to the start-up manager held in owner. The panel keeps no request state itself.
 */
#include "boot/ConnectFailePanel.h"

#include "boot/InitGameManager.h"

#include "framework/CommonUtils.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

const engine::OperationTable& ConnectFailePanel::Operations() const
{
    // Built on the first call and shared by all panels; the strings are the names the handlers are
    // looked up by.
    static const engine::OperationTable table{
        engine::Op<&ConnectFailePanel::ClickRetry>("ClickRetry"),
        engine::Op<&ConnectFailePanel::ClickPlayOffline>("ClickPlayOffline"),
    };
    return table;
}

void ConnectFailePanel::Start()
{
    CommonUtils::SetTextLanguageId(tmp_title.Get(), kTitleTextId);
    CommonUtils::SetTextLanguageId(tmp_desc.Get(), kMessageTextId);
    CommonUtils::SetTextLanguageId(tmp_retry.Get(), kRetryTextId);
    CommonUtils::SetTextLanguageId(tmp_offline.Get(), kOfflineTextId);
}

void ConnectFailePanel::ClickRetry()
{
    // Resolved at each click, since the manager may be gone before the panel is.
    if (InitGameManager* manager = owner.Get()) {
        manager->RetryServerTime();
        return;
    }
    engine::Log::Error("connection panel: the start-up it belongs to is gone");
}

void ConnectFailePanel::ClickPlayOffline()
{
    if (InitGameManager* manager = owner.Get()) {
        manager->PlayOffline();
        return;
    }
    engine::Log::Error("connection panel: the start-up it belongs to is gone");
}
