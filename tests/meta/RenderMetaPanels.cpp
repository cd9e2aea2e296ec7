// Draws the collection book, the profile panel, the settings, the language chooser and the
// update notice to PNG in each of the seven languages, headless, so they can be looked at:
// render_meta OUTDIR [lang …] (langs as the game stores them: en, fy, dy, ry, hy, cn, ft).
#include "boot/GameComponents.h"
#include "level_popups/PopupHost.h"
#include "level_popups/PopupUtils.h"
#include "meta/SetHeadPanel.h"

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
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRenderPass.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each engine step advances game time by this fixed amount, so a picture depends on the number of
// frames stepped and not on how fast the machine draws.
constexpr float kFrame = 1.0f / 60.0f;

// Steps whole frames until their summed time reaches the duration, so a duration between two
// frames is rounded up: 0.11 s is 6.6 frames and takes seven steps.
void Frames(float seconds)
{
    for (float t = 0.0f; t < seconds; t += kFrame) engine::Engine::Step(kFrame);
}

// One row of the languages' pictures of a panel at half size: OUTDIR/sheet_<panel>.png.
bool WriteSheet(const std::filesystem::path& out, const std::string& panel, const std::vector<std::string>& langs)
{
    constexpr int kW = 270;
    constexpr int kH = 480;
    // The columns sit side by side without gaps, so seven languages give a sheet of 1890 by 480
    // pixels.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kW * static_cast<int>(langs.size()), kH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return false;
    bool ok = true;
    for (std::size_t i = 0; i < langs.size(); ++i) {
        SDL_Surface* shot = IMG_Load((out / (panel + "_" + langs[i] + ".png")).string().c_str());
        if (!shot) {
            // A picture that can't be loaded leaves its column blank and makes the result false,
            // but the other languages are still placed and the sheet is still written.
            ok = false;
            continue;
        }
        // Column i starts at i * 270, so the third language begins at x = 540. The screenshots are
        // 540 by 960, which makes the blit an exact halving in both directions.
        SDL_Rect to{static_cast<int>(i) * kW, 0, kW, kH};
        SDL_BlitScaled(shot, nullptr, sheet, &to);
        SDL_FreeSurface(shot);
    }
    // The save stands to the left of the && so that it runs even when ok is already false; the
    // other way round, one missing picture would suppress the whole sheet.
    ok = IMG_SavePNG(sheet, (out / ("sheet_" + panel + ".png")).string().c_str()) == 0 && ok;
    SDL_FreeSurface(sheet);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_meta OUTDIR [lang ...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    RegisterGameComponents();
    // With OUTDIR as the sole argument, argv + 2 equals argv + argc, so the range is empty and the
    // default list is used.
    std::vector<std::string> langs(argv + 2, argv + argc);
    if (langs.empty()) langs = {"en", "fy", "dy", "ry", "hy", "cn", "ft"};
    std::filesystem::create_directories(out);
    // SDL reads these hints when it starts its video and audio, so they have to be set before the
    // renderer is created.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");

    const std::filesystem::path data = std::filesystem::temp_directory_path() / "shelftown-render-meta";
    // The directory has a fixed name, so whatever an interrupted run left there is cleared before
    // the preferences are opened.
    std::filesystem::remove_all(data);
    if (!engine::PlayerPrefs::Open((data / "prefs").string())) return 1;
    engine::Resources::SetRoot(SHELFTOWN_TEST_ASSETS);
    auto renderer = engine::SdlRenderer::CreateOffscreen(540, 960);
    if (!renderer) return 1;
    engine::RenderSystem render(*renderer);
    render.SetClearColor({0.55f, 0.75f, 0.85f, 1.0f});
    engine::UiRenderPass::InstallInto(render);
    // The engine is handed the address of a local object, which is why it is taken out again
    // before main returns.
    engine::Engine::AddSystem(&render);

    engine::SceneManager::Reset("MainScene");
    auto* gm = engine::Node::Create("GameDataManager")->AddComponent<GameDataManager>();
    gm->InitGameData();
    gm->playerData.gold = 1200;
    gm->SetLoginInfo(R"({"userid": 100234, "nickname": "Hana"})", LoginState::VISITORLOGIN);
    gm->UpdateItemTujianStatue(1010, 1);
    gm->UpdateItemTujianStatue(1011, 1);
    // Item 1010 gets a second update, to 2, while 1011 and 1020 stay at 1, so the book is drawn
    // with entries at different stages.
    gm->UpdateItemTujianStatue(1010, 2);
    gm->UpdateItemTujianStatue(1020, 1);
    // The switcher does nothing, so a panel that asks for another scene can't replace the one
    // being drawn.
    LoadingManager::SetSceneSwitcher([](const std::string&) {});

    engine::Node* canvas = engine::Node::Create("UIManager");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    UIManager* ui = canvas->AddComponent<UIManager>();

    int failures = 0;
    // Opens one panel, lets it run for 0.45 s, applies the optional preparation with another 0.1 s
    // to take effect, saves the picture and removes the panel. A failure is counted and the run
    // goes on, so one broken panel doesn't cost the others.
    auto shoot = [&](const std::string& name, const std::string& lang, const std::string& suffix,
                     const std::function<void(engine::Node*)>& prepare) {
        engine::Node* panel = PopupUtils::ShowPanel(name);
        if (!panel) {
            std::fprintf(stderr, "no panel %s\n", name.c_str());
            ++failures;
            return;
        }
        Frames(0.45f);
        if (prepare) {
            prepare(panel);
            Frames(0.1f);
        }
        // "TujianPanel" with suffix "_end" in "en" becomes TujianPanel_end_en.png. WriteSheet
        // builds the same name from the panel, an underscore and the language, so the two patterns
        // have to change together.
        const std::string file = (out / (name + suffix + "_" + lang + ".png")).string();
        if (!renderer->SaveScreenshot(file)) ++failures;
        ui->RemovePopup(name, true);
        // SetHeadPanel is opened three times in a row per language; the step gives the engine a
        // frame between removing one panel and showing the next of that name.
        engine::Engine::Step(kFrame);
    };

    for (const std::string& lang : langs) {
        GlobalData::gameLanguage = lang;
        for (const char* name : {"SettingPanel", "ChoseLanguage", "AppVersionUpdate", "TujianPanel", "SetHeadPanel"}) {
            shoot(name, lang, "", nullptr);
        }
        shoot("TujianPanel", lang, "_end", [](engine::Node* p) {
            // The offset is far larger than the list is long, so the end is asked for without
            // knowing the content's height.
            if (auto* scroll = p->Find("popupview/content/scroll")->GetComponent<engine::ScrollRect>()) scroll->SetOffset(1e6f);
        });
        shoot("SetHeadPanel", lang, "_frames",
              [](engine::Node* p) { p->Find("popupview/content/tabs/toggle1")->GetComponent<engine::Toggle>()->SetIsOn(true); });
        // A free picture chosen (the preview follows), then the question before a gold price is paid.
        shoot("SetHeadPanel", lang, "_confirm", [](engine::Node* p) {
            auto* panel = p->GetComponent<SetHeadPanel>();
            // headlist and HeadEntries() are read with the same index, so they have to stay
            // parallel. A null child presses the entry itself, a name presses that child; an entry
            // that is gone or has no such button is passed over.
            const auto press = [&](const std::string& pic, const char* child) {
                for (std::size_t i = 0; i < panel->headlist.size(); ++i) {
                    engine::Node* entry = panel->HeadEntries()[i].Get();
                    if (panel->headlist[i]->pic != pic || !entry) continue;
                    engine::Node* target = child ? entry->Find(child) : entry;
                    if (auto* button = target ? target->GetComponent<engine::Button>() : nullptr) button->Click();
                }
            };
            press("head_1", nullptr);
            press("head_6", "coin");
        });
    }

    // These are the panel names joined with the suffixes used above; a new shot needs its entry
    // here to get a sheet.
    for (const char* panel : {"SettingPanel", "ChoseLanguage", "AppVersionUpdate", "TujianPanel", "TujianPanel_end",
                              "SetHeadPanel", "SetHeadPanel_frames", "SetHeadPanel_confirm"}) {
        if (!WriteSheet(out, panel, langs)) ++failures;
    }

    // The scene goes first, while the render system is still registered and the preferences are
    // open; the preferences are closed before their directory is deleted.
    engine::SceneManager::Reset();
    engine::Engine::RemoveSystem(&render);
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(data);
    return failures == 0 ? 0 : 1;
}
