// Draws every level pop-up and box panel to PNG in one language, headless, so they can be
// looked at: render_popups OUTDIR [lang] [WxH] (lang as the game stores it: en, ry, cn, …; the
// picture size defaults to 540x960).
#include "data/SaveDataKey.h"
#include "level_popups/LevelFailePanel.h"
#include "level_popups/LevelWinPanel.h"
#include "level_popups/PopupUtils.h"
#include "meta/OpenBoxPanel.h"
#include "online/AccountPanels.h"

#include "level/PropScript.h"

#include "boot/GameComponents.h"

#include "data/GameDataManager.h"
#include "framework/GlobalData.h"
#include "framework/LoadingManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderPass.h"

#include <SDL.h>
#include <set>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Time here is simulated: the same number of equal steps runs on a slow machine and a fast one, so
// a panel is caught at the same point of its opening.
constexpr float kFrame = 1.0f / 60.0f;

// Rounds up to whole frames, as a step is taken while the running sum is still under the request.
// Zero seconds runs nothing.
void Frames(float seconds)
{
    for (float t = 0.0f; t < seconds; t += kFrame) engine::Engine::Step(kFrame);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_popups OUTDIR [lang] [WxH]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string lang = argc > 2 ? argv[2] : "en";
    RegisterGameComponents();
    int width = 540;
    int height = 960;
    // Both numbers have to be read: "720x" yields only the width, so it ends with exit code 2
    // before a folder is made. Without the argument the defaults above stand.
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "render_popups: size '%s' is not WxH\n", argv[3]);
        return 2;
    }
    std::filesystem::create_directories(out);
    // SDL reads the driver hints when its subsystems start, so they are set before the renderer is
    // created. The dummy drivers need no display or sound device.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");

    // The language is part of the folder name, so runs in different languages can go side by side.
    // Wiping it first keeps progress left by a broken-off run out of the pictures.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("shelftown-render-popups-" + lang);
    std::filesystem::remove_all(data);
    if (!engine::PlayerPrefs::Open((data / "prefs").string())) return 1;
    engine::Resources::SetRoot(SHELFTOWN_TEST_ASSETS);
    auto renderer = engine::SdlRenderer::CreateOffscreen(width, height);
    if (!renderer) return 1;
    engine::RenderSystem render(*renderer);
    render.SetClearColor({0.55f, 0.75f, 0.85f, 1.0f});
    engine::UiRenderPass::InstallInto(render);
    // The engine is handed the address of a local object, which is why the system is taken out
    // again before main returns.
    engine::Engine::AddSystem(&render);

    engine::SceneManager::Reset("LevelScene");
    GlobalData::gameLanguage = lang;
    auto* gm = engine::Node::Create("GameDataManager")->AddComponent<GameDataManager>();
    gm->InitGameData();
    PlayerData& player = gm->playerData;
    // Sample progress, written after InitGameData so that loading the empty save does not replace
    // it.
    player.level = 14;
    player.victories = 2;
    player.gold = 1200;
    player.life = 3;
    player.star = 1200;
    player.totalstars = 1500;
    player.chestprogress = 2;
    player.hammmerprop = {PropType::HAMMER, 1, true, 0, false};
    player.timeupprop = {PropType::TIMEUP, 0, true, 3, false};
    player.starbuffprop = {PropType::STARBUFF, 0, true, 0, false};
    player.magicprop = {PropType::MAGICPROP, 0, true, 0, false};
    // A panel that asks for another scene gets a switcher that does nothing, so the canvas and the
    // remaining panels stay.
    LoadingManager::SetSceneSwitcher([](const std::string&) {});

    engine::Node* canvas = engine::Node::Create("UIManager");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    UIManager* ui = canvas->AddComponent<UIManager>();

    // One record serves all the run panels; 73 seconds is 1:13 on a clock.
    auto run = std::make_shared<LevelPanelInfo>();
    run->level = 15;
    run->remaining_time = 73;
    run->add_star = 12;
    run->difficult = 2;

    // Counts panels that could not be opened and pictures that could not be saved. The run goes on
    // after either and reports them through the exit code.
    int failures = 0;
    std::set<std::string> shot;
    // Takes one picture: open by name, fill in, let time pass, save, remove. The prepare step
    // comes ahead of the timed frames so the panel already has its data while it opens.
    auto shoot = [&](const std::string& name, const std::function<void(engine::Node*)>& prepare, float seconds) {
        engine::Node* panel = PopupUtils::ShowPanel(name);
        if (!panel) {
            std::fprintf(stderr, "no panel %s\n", name.c_str());
            ++failures;
            return;
        }
        if (prepare) prepare(panel);
        Frames(seconds);
        // In English the first look at ChapterPanel is ChapterPanel_en.png and the second
        // ChapterPanel_2_en.png; a third would write over the second.
        std::string file = (out / (name + "_" + lang + ".png")).string();
        // A second look at the same panel (another state) gets its own file.
        if (!shot.insert(name).second) file = (out / (name + "_2_" + lang + ".png")).string();
        if (!renderer->SaveScreenshot(file)) ++failures;
        ui->RemovePopup(name, true);
        // One more frame lets the removal take effect before the next panel is opened.
        engine::Engine::Step(kFrame);
    };
    // Finds the receivers by interface, not by panel name; a panel with no such component is left
    // as it was.
    auto withRun = [&](engine::Node* panel) {
        for (const auto& c : panel->Components()) {
            if (auto* r = dynamic_cast<ILevelRunPanel*>(c.get())) r->SetPanelInfo(run);
        }
    };

    for (const char* name : {"LevelSimple", "LevelEasy", "LevelDifficulty", "LevelReplayPanel", "GetMoreLifePanel",
                             "LevelBuyPanel", "StarBoxPanel", "ShopPanel", "ChapterPanel"}) {
        shoot(name, nullptr, 0.45f);
    }
    // Again with the first task done, its reward waiting ("Collect").
    if (!gm->sceneData.chapterTaskDatas.empty()) {
        ChapterTaskData& first = gm->sceneData.chapterTaskDatas.front();
        // The task is changed in place after the plain picture was taken. A needed number of 5
        // gives 5 done, and 0 still gives 1.
        first.completenum = std::max(1, first.neednum);
        first.state = 1;
        shoot("ChapterPanel", nullptr, 0.45f);
    }
    shoot(
        "GetMorePropPanel",
        [&](engine::Node* p) {
            for (const auto& c : p->Components()) {
                if (auto* r = dynamic_cast<IGetMorePropPanel*>(c.get())) r->SetPropData(&player.magicprop);
            }
        },
        0.45f);
    for (const char* name : {"LevelFailePanel", "LevelStarConfirmPanel", "LevelComboConfirmPanel", "QuitPanel", "PausePanel"}) {
        shoot(name, withRun, 0.45f);
    }
    shoot("LevelWinPanel", withRun, 1.3f);
    // Clears a box panel that may be open by this point, so the next picture starts from a fresh
    // one.
    ui->RemovePopup("OpenBoxPanel", true);
    shoot(
        "OpenBoxPanel", [](engine::Node* p) { p->GetComponent<OpenBoxPanel>()->SetPanel(1); }, 1.0f);
    for (const char* name :
         {"EnterPropHammer", "EnterPropClock", "TimeStopPropClock", "MagicProp", "EnterPropStar", "ShufferPropPanel"}) {
        shoot(name, nullptr, 0.35f);
    }

    // The account panels: the cloud copy parked as a sign-in leaves it.
    GameServerData cloud;
    // The figures differ from the local player's, level 23 against 14 and gold 4520 against 1200,
    // so the two saves can be told apart.
    cloud.playerdata.level = 23;
    cloud.playerdata.gold = 4520;
    cloud.playerdata.star = 310;
    GameDataManager::SavePlayerData(SaveDataKey::gameserverdata, cloud);
    for (const char* name : {"SaveDataPanel", "LoginSuccess", "LoginFaile", "CoverData", "LoginOut", "DeleteData"}) {
        shoot(name, nullptr, 0.35f);
    }
    shoot(
        "CoverData",
        [](engine::Node* p) {
            engine::Engine::Step(kFrame);  // opened first: its start hides the confirmation
            p->GetComponent<LoginCoverDataPanel>()->UseCloudCoverEvent();
        },
        0.35f);

    // The scene goes first, while rendering and preferences are still there for its components;
    // the folder is deleted once the preferences are closed.
    engine::SceneManager::Reset();
    engine::Engine::RemoveSystem(&render);
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(data);
    return failures == 0 ? 0 : 1;
}
