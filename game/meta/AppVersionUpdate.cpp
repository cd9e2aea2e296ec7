#include "meta/AppVersionUpdate.h"

#include "framework/CommonUtils.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Text.h"

void AppVersionUpdate::InitPanel()
{
    BasePanel::InitPanel();
    CommonUtils::SetTextLanguageId(tmp_desctf.Get(), kMessageTextId);
}

namespace {

[[maybe_unused]] const bool registered = engine::ComponentRegistry::Register<AppVersionUpdate>("AppVersionUpdate")
                                             .Extends("BasePanel")
                                             .Field("tmp_desctf", &AppVersionUpdate::tmp_desctf);

}  // namespace
