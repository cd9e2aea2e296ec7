/*
 * Sets the notice's text by language id after the base panel's own setup.
 */
#include "meta/AppVersionUpdate.h"

#include "framework/CommonUtils.h"

#include "engine/ui/Text.h"

void AppVersionUpdate::InitPanel()
{
    BasePanel::InitPanel();
    CommonUtils::SetTextLanguageId(tmp_desctf.Get(), kMessageTextId);
}
