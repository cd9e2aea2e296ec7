// Renders the main screen HUD (with its level guide) and the story panel headless, in English,
// Simplified Chinese and Korean, to look at: hud_shots OUTDIR.
#include "tests/support/HudFixture.h"

#include "hud/MainUI.h"
#include "meta/StoryPanel.h"

#include "engine/assets/Instantiate.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/UiRenderPass.h"

#include <SDL.h>

namespace {

class HudShots : public HudTest {};

TEST_F(HudShots, RenderMainScreenAndStory)
{
    // Without an output directory the test skips, so an ordinary run neither starts SDL nor writes
    // files.
    const char* out = std::getenv("HUD_SHOTS_DIR");
    if (!out) GTEST_SKIP() << "set HUD_SHOTS_DIR to write the pictures";
    // SDL chooses its video driver during SDL_Init, so the hint has to be set first; the dummy
    // driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    {
        // The inner scope destroys the render system and the renderer before SDL_Quit runs below.
        auto renderer = engine::SdlRenderer::CreateOffscreen(540, 960);
        ASSERT_TRUE(renderer);
        engine::RenderSystem render(*renderer);
        render.SetClearColor({0.55f, 0.78f, 0.9f, 1.0f});
        engine::UiRenderPass::InstallInto(render);
        for (const char* language : {"en", "cn", "hy"}) {
            // The language and the record are set before the HUD is instantiated, so that it
            // starts up with them.
            GlobalData::gameLanguage = language;
            PlayerData& player = data_->playerData;
            player.guidindex = 3;
            player.level = 9;
            player.victories = 3;
            player.life = 3;
            // Being 1000 s into the current life puts a running countdown in the picture; further
            // down, 2600 stars against a target of 2000 give a partly filled star box, 100/2000.
            player.freshLifetime = Now() - 1000;
            player.gold = 12850;
            player.star = 2600;
            player.totalstars = 2000;
            player.levelboxnum = 2;
            engine::Node* hud = engine::Instantiate("prefab/mainpanel", ui_->GetNode());
            ASSERT_NE(hud, nullptr);
            hud->SetName("mainpanel");
            StepSeconds(0.1f);
            hud->GetComponent<MainUI>()->ShowGuide(1250);
            StepSeconds(0.5f);
            render.DrawFrame();
            ASSERT_TRUE(renderer->SaveScreenshot(std::string(out) + "/hud_" + language + ".png"));

            ui_->OpenStory(1000, true, {});
            StepSeconds(0.6f);
            auto* story = ui_->GetPanelByName("StoryPanel")->GetComponent<StoryPanel>();
            render.DrawFrame();
            ASSERT_TRUE(renderer->SaveScreenshot(std::string(out) + "/story_" + language + "_0.png"));
            StepSeconds(1.0f);
            // The _0 picture is already saved, so this click is what separates it from the _1
            // picture.
            story->ClickPanelEvent();
            StepSeconds(0.1f);
            render.DrawFrame();
            ASSERT_TRUE(renderer->SaveScreenshot(std::string(out) + "/story_" + language + "_1.png"));
            // The story and the HUD both go, and a few frames pass, before the next language
            // builds its own.
            ui_->RemovePopup("StoryPanel", true);
            engine::Destroy(hud);
            StepSeconds(0.1f);
        }
    }
    SDL_Quit();
}

}  // namespace
