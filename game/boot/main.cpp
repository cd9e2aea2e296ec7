// shelftown: the game executable. Parses the command line, starts the app and runs it; the
// game's start-up goes in StartGame.
#include "engine/assets/Resources.h"
#include "engine/assets/SceneSource.h"
#include "engine/core/Scene.h"
#include "engine/platform/App.h"
#include "engine/render/RenderSystem.h"

#include <cstdio>

namespace {

// Shown while no scene files exist yet: the clear colour and the game's name, nothing pretended.
class TitlePass final : public engine::RenderPass {
public:
    void Draw(engine::Renderer& renderer, glm::vec2 size) override
    {
        engine::TextStyle style;
        style.sizePx = 120.0f;
        style.color = {1.0f, 1.0f, 1.0f, 1.0f};
        style.alignH = engine::TextAlignH::Center;
        style.alignV = engine::TextAlignV::Middle;
        style.bold = true;
        renderer.DrawText("Shelf Town", {0.0f, 0.0f, size.x, size.y}, style);
    }
};

TitlePass gTitle;

void StartGame(engine::App& app)
{
    engine::InstallSceneSource();
    if (engine::Resources::Exists("scene/LoadingScene")) {
        engine::SceneManager::LoadScene("LoadingScene");
        return;
    }
    app.Render().SetClearColor({0.16f, 0.42f, 0.55f, 1.0f});
    app.Render().AddPass(&gTitle, engine::RenderSystem::kUiOrder);
}

}  // namespace

int main(int argc, char** argv)
{
    const engine::ParsedCommandLine parsed = engine::ParseCommandLine(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "shelftown: %s\n%s", parsed.error.c_str(), engine::UsageText().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(engine::UsageText().c_str(), stdout);
        return 0;
    }
    engine::App app(parsed.options);
    if (const int failed = app.Init(); failed != 0) return failed;
    StartGame(app);
    const int code = app.Run();
    app.Render().RemovePass(&gTitle);
    return code;
}
