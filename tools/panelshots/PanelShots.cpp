// Renders the UI kit's pop-up frame in each of the seven languages, to look at the text.
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderPass.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Scans the rows in order and takes the first with this id; a row without an id counts as -1. A
// found row that lacks the column gives an empty text, while no row at all gives "?", so the two
// cases look different in the picture.
std::string LanguageText(const nlohmann::ordered_json& languages, int id, const std::string& column)
{
    for (const auto& row : languages) {
        if (row.value("id", -1) == id) return row.value(column, std::string());
    }
    return "?";
}

Text* AddLabel(Node* parent, const std::string& name, glm::vec2 position, glm::vec2 size, float fontSize)
{
    Node* node = Node::Create(name, parent);
    auto* rect = node->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    auto* text = node->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = {0.35f, 0.2f, 0.1f, 1.0f};
    text->lineSpacing = -30.0f;
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: shelftown-panelshots OUTDIR [--assets DIR]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // The option is read only as the second argument with a directory after it, and the root is
    // set before the config is loaded below.
    if (argc >= 4 && std::string(argv[2]) == "--assets") Resources::SetRoot(argv[3]);
    std::filesystem::create_directories(out);
    RegisterEngineComponents();
    // SDL_Init picks the video driver, so the hint has to come first; the dummy driver needs no
    // display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    int code = 0;
    {
        // The enclosing block destroys the renderer and the render system before SDL_Quit runs.
        auto renderer = SdlRenderer::CreateOffscreen(540, 960);
        if (!renderer) return 1;
        RenderSystem render(*renderer);
        render.SetClearColor({0.55f, 0.78f, 0.9f, 1.0f});
        UiRenderPass::InstallInto(render);
        auto config = Resources::Load<JsonAsset>("ConfigData/gameconfig1");
        if (!config) return 1;
        const auto& languages = config->Json()["languages"];
        // Each name is both the column looked up in the language rows and part of the output name:
        // "fayu" writes panel_fayu.png.
        const std::vector<std::string> columns = {"yingwen", "fayu", "deyu", "riyu", "hanyu", "zhongwen", "fanti"};
        for (const std::string& column : columns) {
            SceneManager::Reset();
            Node* canvasNode = Node::Create("Canvas");
            canvasNode->AddComponent<RectTransform>();
            canvasNode->AddComponent<Canvas>();
            Node* panel = Instantiate("prefab/uikit/popup_frame", canvasNode);
            // Breaking out instead of returning still runs the cleanup below, and the exit code
            // becomes 1.
            if (!panel) {
                code = 1;
                break;
            }
            Node* view = panel->Find("popupview");
            // Either node may be missing from the prefab; the title then goes unset and the shot
            // is still taken.
            if (Text* title =
                    view ? view->Find("title") ? view->Find("title")->GetComponentInChildren<Text>() : nullptr : nullptr) {
                title->text = LanguageText(languages, 2000, column);
            }
            Node* content = view ? view->Find("content") : nullptr;
            Node* host = content ? content : view;
            // Rows 1240 and 1230 are joined by a line break, so the shot shows how text over
            // several lines sits in the frame.
            AddLabel(host, "body", {0, 120}, {760, 360}, 46)->text =
                LanguageText(languages, 1240, column) + "\n" + LanguageText(languages, 1230, column);
            AddLabel(host, "language", {0, -160}, {760, 80}, 40)->text =
                "English · Français · Deutsch · 日本語 · 한국어 · 简体中文 · 繁體中文";
            // The step comes after the texts are set and before drawing, so the scene has had one
            // update when it is captured.
            Engine::Step(1.0f / 60.0f);
            render.DrawFrame();
            const std::string file = (out / ("panel_" + column + ".png")).string();
            // A failed save marks the exit code but does not stop the remaining languages.
            if (!renderer->SaveScreenshot(file)) code = 1;
            Log::Info("wrote {}", file);
        }
        // Scene and resources are let go while the renderer still exists.
        SceneManager::Reset();
        Resources::Clear();
    }
    SDL_Quit();
    return code;
}
