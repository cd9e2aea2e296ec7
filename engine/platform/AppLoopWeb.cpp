// The web build's frame loop: the browser calls one frame per animation frame. Run hands the
// loop to the browser and does not return; the page's end is the program's end. After the first
// frame the late fonts are fetched (LateFonts.h).
//
// The page's side of the phone lives here too: which renderer SDL makes (WebGL drawn by a
// graphics chip, else software), the real text field that follows the game's focused one (web/host.js), the veil
// over the page's colour that follows the game's dims and fades, the back
// button as the back key, text from the page's input as SDL text input, vibration, and the
// page's test hook.
#include "engine/platform/App.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/Device.h"
#include "engine/platform/LateFonts.h"
#include "engine/platform/StateDump.h"
#include "engine/render/NodeScreenRect.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Which renderer SDL makes for the window, and why: its OpenGL ES 2 renderer over WebGL when the
// browser offers WebGL drawn by a graphics chip; the engine's software drawing when there is no
// WebGL, or when the browser's WebGL is itself drawn by the processor (SwiftShader, llvmpipe:
// there the software path, with its cached layers, is several times faster). The page's
// ?renderer=webgl or ?renderer=software decides instead. SDL reads the hint when the App makes
// the window's renderer, so it is set while the program's statics are made.
struct RendererChoice {
    bool webgl = false;
    std::string webglRenderer;  // what the browser's WebGL says draws it; "" without WebGL
    std::string reason;
};

// clang-format off
EM_JS(char*, web_choose_renderer, (), {
    const asked = new URLSearchParams(location.search).get("renderer") || "";
    let name = "";
    try {
        const gl = document.createElement("canvas").getContext("webgl");
        if (gl) {
            const info = gl.getExtension("WEBGL_debug_renderer_info");
            name = String((info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) || gl.getParameter(gl.RENDERER) || "WebGL");
            const lose = gl.getExtension("WEBGL_lose_context");
            if (lose) lose.loseContext();
        }
    } catch (e) { name = ""; }
    const cpu = /swiftshader|llvmpipe|softpipe|software|basic render/i.test(name);
    let choice;
    if (asked === "software") choice = ["software", "asked for by the page"];
    else if (!name) choice = ["software", "the browser offers no WebGL"];
    else if (asked === "webgl") choice = ["webgl", "asked for by the page"];
    else if (cpu) choice = ["software", "the browser's WebGL is drawn by the processor"];
    else choice = ["webgl", "the browser offers WebGL"];
    const text = JSON.stringify({ webgl: choice[0] === "webgl", webglRenderer: name, reason: choice[1] });
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

RendererChoice ChooseRenderer()
{
    RendererChoice choice;
    char* text = web_choose_renderer();
    const nlohmann::json parsed = nlohmann::json::parse(text ? text : "", nullptr, false);
    std::free(text);
    if (parsed.is_object()) {
        choice.webgl = parsed.value("webgl", false);
        choice.webglRenderer = parsed.value("webglRenderer", std::string());
        choice.reason = parsed.value("reason", std::string());
    }
    return choice;
}

const RendererChoice& Choice()
{
    static const RendererChoice choice = [] {
        RendererChoice made = ChooseRenderer();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, made.webgl ? "opengles2" : "software");
        return made;
    }();
    return choice;
}

const bool gRendererChosen = (Choice(), true);

// The renderer SDL made and the canvas's backing store, for the test hook.
nlohmann::ordered_json DisplayState()
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    engine::App* app = engine::App::Current();
    auto* sdl = app ? dynamic_cast<engine::SdlRenderer*>(&app->GetRenderer()) : nullptr;
    SDL_RendererInfo info{};
    if (sdl && SDL_GetRendererInfo(sdl->Handle(), &info) == 0) {
        out["renderer"] = info.name ? info.name : "";
        out["software"] = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    out["webglRenderer"] = Choice().webglRenderer;
    out["choice"] = Choice().reason;
    // clang-format off
    out["backingStore"] = {EM_ASM_INT({ return Module.canvas ? Module.canvas.width : 0; }),
                           EM_ASM_INT({ return Module.canvas ? Module.canvas.height : 0; })};
    out["devicePixelRatio"] = EM_ASM_DOUBLE({ return (typeof devicePixelRatio === "number" && devicePixelRatio) || 1; });
    // clang-format on
    return out;
}

// The game's focused text field, followed by the page's hidden real one (its place in canvas
// pixels); the page's field lets go when the game's does.
void FollowTextField()
{
    static std::optional<engine::RectF> shown;
    engine::InputField* field = engine::InputField::Focused();
    const std::optional<engine::RectF> rect =
        field && field->GetNode() ? engine::NodeScreenRect::Resolve(*field->GetNode()) : std::nullopt;
    if (rect == shown) return;
    shown = rect;
    if (rect) {
        EM_ASM(
            {
                if (window.shelftownTextFocus) window.shelftownTextFocus($0, $1, $2, $3);
            },
            rect->x, rect->y, rect->w, rect->h);
    } else {
        EM_ASM({
            if (window.shelftownTextBlur) window.shelftownTextBlur();
        });
    }
}

// The veil the game lays over the whole canvas (a pop-up's dim, a scene's fade): every flat
// picture in front of the canvas that covers it edge to edge, composed in draw order, as
// premultiplied colour and alpha. The page lays the same veil over its colour around the canvas,
// so the bands dim and fade with the game.
void FollowVeil()
{
    glm::vec4 veil{0.0f};
    const glm::vec2 screen = engine::Screen::Size();
    engine::ForEachGraphicInDrawOrder([&](engine::Graphic& graphic) {
        const auto* image = dynamic_cast<const engine::Image*>(&graphic);
        if (!image || !graphic.IsActiveAndEnabled()) return;
        // A flat colour: no picture, or a picture of a few pixels stretched (a mask swatch).
        const std::shared_ptr<engine::Texture>& texture = image->GetTexture();
        if (image->HasSprite() && (!texture || texture->Width() * texture->Height() > 64)) return;
        const float alpha = graphic.EffectiveAlpha();
        if (alpha <= 0.0f) return;
        glm::vec2 low(1e9f);
        glm::vec2 high(-1e9f);
        for (const glm::vec2 corner : graphic.ScreenCorners()) {
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
        if (low.x > 1.0f || low.y > 1.0f || high.x < screen.x - 1.0f || high.y < screen.y - 1.0f) return;
        const glm::vec3 colour = glm::vec3(graphic.color) * alpha;
        veil = glm::vec4(colour + glm::vec3(veil) * (1.0f - alpha), alpha + veil.a * (1.0f - alpha));
    });
    static glm::ivec4 shown{-1};
    const glm::ivec4 now = glm::ivec4(glm::round(glm::clamp(veil, 0.0f, 1.0f) * 255.0f));
    if (now == shown) return;
    shown = now;
    EM_ASM(
        {
            if (window.shelftownVeil) window.shelftownVeil($0, $1, $2, $3);
        },
        now.r, now.g, now.b, now.a);
}

// A back key pressed by the page waits one frame before it is let go, so the game sees it down.
bool gBackKeyDown = false;

void PushKey(Uint32 type, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

}  // namespace

// The page's test hook: the same picture of the running game as the script command "dump", as
// JSON text (valid until the next call), with "web": the renderer and the canvas's backing store.
// The page calls it as Module.ccall("shelftown_dump").
extern "C" EMSCRIPTEN_KEEPALIVE const char* shelftown_dump()
{
    static std::string text;
    nlohmann::ordered_json dump = engine::BuildStateDump();
    dump["web"] = DisplayState();
    text = dump.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return text.c_str();
}

// Text the page's real text field received (typed, composed by an input method, pasted, emoji),
// as SDL text input. SDL's text event holds 31 bytes: longer text goes in pieces cut between
// characters.
extern "C" EMSCRIPTEN_KEEPALIVE void shelftown_text_input(const char* utf8)
{
    std::string_view text(utf8 ? utf8 : "");
    constexpr size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
    while (!text.empty()) {
        size_t size = std::min(text.size(), kPiece);
        while (size < text.size() && size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
        if (size == 0) break;  // not UTF-8: a "character" longer than a piece
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::memcpy(event.text.text, text.data(), size);
        event.text.text[size] = '\0';
        SDL_PushEvent(&event);
        text.remove_prefix(size);
    }
}

// The phone's back button (the page's history entry popped): the back key, as on a phone.
extern "C" EMSCRIPTEN_KEEPALIVE void shelftown_back()
{
    if (gBackKeyDown) return;
    PushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    gBackKeyDown = true;
}

namespace engine {

int App::Run()
{
    if (!renderer_) return 1;
    (void)gRendererChosen;
    Log::Info("web: drawing with {} ({}; WebGL: {})", Choice().webgl ? "WebGL" : "software", Choice().reason,
              Choice().webglRenderer.empty() ? "none" : Choice().webglRenderer);
    // clang-format off
    Device::SetVibrator([] { EM_ASM({ if (window.shelftownVibrate) window.shelftownVibrate(60); }); });
    // clang-format on
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* app = static_cast<App*>(self);
            const bool backWasDown = gBackKeyDown;
            if (app->StepFrame()) {
                if (backWasDown) {
                    PushKey(SDL_KEYUP, SDLK_AC_BACK);
                    gBackKeyDown = false;
                }
                FollowTextField();
                FollowVeil();
                // The whole large fonts come after the first frame, so they never hold it up.
                if (app->FramesRun() == 1) FetchLateFonts(app->Options().assetsDir);
                return;
            }
            emscripten_cancel_main_loop();
            const int code = app->FinishRun();
            Log::Info("App: stopped with exit code {}", code);
        },
        this, 0, 1);
    return exitCode_;
}

}  // namespace engine
