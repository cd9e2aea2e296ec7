#include "boot/ResetGameForTests.h"

#include "boot/InitGameManager.h"
#include "boot/SceneSwitcher.h"
#include "data/LoginHost.h"
#include "framework/EventManager.h"
#include "framework/GlobalData.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "host/NativeDriverInfo.h"
#include "level_popups/PopupHost.h"
#include "map/MainSceneView.h"
#include "map/MapLink.h"

#include "engine/platform/ResetForTests.h"

#include <utility>

void ResetGameForTests(std::string activeScene)
{
    engine::ResetForTests(std::move(activeScene));
    EventManager::ResetForTests();
    PopupHost::Reset();
    LoadingManager::SetSceneSwitcher({});
    SoundManager::SetOutput({});
    SoundManager::SetSwitchesSource({});
    LoginHost::SetLoginBackCallNative(nullptr);
    MapLink::Current() = {};
    MainSceneView::SetDropListSource(nullptr);
    NativeDriverInfo::SetDefaultKeys("", "");
    HostGlobals::driverInfo = NativeDriverInfo{};
    InitGameManager::IsInit = false;
    SceneSwitcher::currentscene = SceneName::MainScene;
    GlobalData::gameLanguage.clear();
    GlobalData::indragingitem = false;
    GlobalData::servertime = 0;
}
