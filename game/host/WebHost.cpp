#include "host/WebHost.h"

#include "host/AdManager.h"
#include "host/PlatformHost.h"

#include "framework/GlobalData.h"

#include "engine/core/Log.h"
#include "engine/platform/HostChannel.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

namespace {

// The page host's entry points. Texts cross as UTF-8 JSON; a missing host or one that throws is
// logged by the page and answers nothing (the game's own timeouts and fallbacks take over).
// clang-format off
EM_JS(void, web_host_start, (const char* settings), {
    const host = globalThis.shelftownHost;
    if (!host || typeof host.start !== "function") { console.error("web host: the page has no host"); return; }
    try { host.start(JSON.parse(UTF8ToString(settings))); } catch (e) { console.error("web host: start failed: " + e); }
});

EM_JS(void, web_host_call, (const char* method, const char* args), {
    const host = globalThis.shelftownHost;
    const name = UTF8ToString(method);
    if (!host || typeof host.call !== "function") { console.error("web host: no host for " + name); return; }
    try { host.call(name, JSON.parse(UTF8ToString(args))); } catch (e) { console.error("web host: " + name + " failed: " + e); }
});

// The answer as a malloc'ed UTF-8 text the caller frees; null when the host gives none.
EM_JS(char*, web_host_query, (const char* method, const char* args), {
    const host = globalThis.shelftownHost;
    const name = UTF8ToString(method);
    if (!host || typeof host.query !== "function") { console.error("web host: no host for " + name); return 0; }
    let answer;
    try { answer = host.query(name, JSON.parse(UTF8ToString(args))); } catch (e) { console.error("web host: " + name + " failed: " + e); return 0; }
    if (typeof answer !== "string") return 0;
    const size = lengthBytesUTF8(answer) + 1;
    const text = _malloc(size);
    stringToUTF8(answer, text, size);
    return text;
});
// clang-format on

std::string ArgsJson(const std::vector<std::string>& args)
{
    return nlohmann::json(args).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The page host's answers come in here (Module.ccall from web/host.js).
extern "C" EMSCRIPTEN_KEEPALIVE void shelftown_host_answer(const char* operation, const char* argument)
{
    if (!operation || !*operation) {
        engine::Log::Error("web host: an answer without an operation is dropped");
        return;
    }
    engine::HostChannel::Deliver(AdManager::kNodeName, operation, argument ? argument : "");
}

// The game's language code ("ry", "cn", …; "" before start-up set it): the page keeps it, so its
// next loading screen is in the player's chosen language before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* shelftown_language() { return GlobalData::gameLanguage.c_str(); }

WebHost::WebHost(HostSettings settings) : settings_(std::move(settings))
{
    nlohmann::json start;
    start["appVersion"] = settings_.appVersion;
    start["language"] = settings_.language;
    start["adsFail"] = settings_.adsFail;
    start["adSeconds"] = settings_.adSeconds;
    web_host_start(start.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

void WebHost::Call(std::string_view method, const std::vector<std::string>& args)
{
    web_host_call(std::string(method).c_str(), ArgsJson(args).c_str());
}

std::string WebHost::Query(std::string_view method, const std::vector<std::string>& args)
{
    char* answer = web_host_query(std::string(method).c_str(), ArgsJson(args).c_str());
    if (!answer) return {};
    std::string text(answer);
    std::free(answer);
    return text;
}

std::unique_ptr<HostQueryChannel> MakePlatformHost(HostSettings settings)
{
    return std::make_unique<WebHost>(std::move(settings));
}
