/*
 * Keeps process-wide device settings and hooks in one function-local DeviceState, which the static
 * methods read and write without a lock. Vibrate and OpenURL use an installed hook and otherwise
 * fall back to a log line or the system browser; the data directory is worked out on first request
 * unless it was set.
 */
#include "engine/platform/Device.h"

#include "engine/core/Log.h"
#include "engine/platform/SystemBrowser.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace engine {
namespace {

struct DeviceState {
    std::function<bool(const std::string&)> opener;
    std::function<void()> vibrator;
    glm::ivec2 screen{540, 960};
    std::string dataDir;
};

DeviceState& State()
{
    static DeviceState state;
    return state;
}

bool IsOpenableUrl(std::string_view url)
{
    const bool scheme = url.starts_with("http://") || url.starts_with("https://");
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative where char is
    // signed and being taken for control characters.
    const bool clean =
        std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return scheme && clean && url.size() < 4096;
}

}  // namespace

void Device::Vibrate()
{
    if (State().vibrator) return State().vibrator();
    Log::Info("Vibrate");
}

void Device::SetVibrator(std::function<void()> vibrator) { State().vibrator = std::move(vibrator); }

bool Device::OpenURL(std::string_view url)
{
    const std::string u(url);
    // The check comes before the hook, so an installed opener sees only addresses that passed it.
    if (!IsOpenableUrl(url)) {
        Log::Error("OpenURL: not an http(s) address: {}", u);
        return false;
    }
    Log::Info("OpenURL {}", u);
    DeviceState& s = State();
    return s.opener ? s.opener(u) : OpenInSystemBrowser(u);
}

void Device::SetUrlOpener(std::function<bool(const std::string&)> opener) { State().opener = std::move(opener); }

glm::ivec2 Device::ScreenSize() { return State().screen; }
void Device::SetScreenSize(glm::ivec2 pixels) { State().screen = pixels; }

std::int64_t Device::UtcSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

const std::string& Device::DataDirectory()
{
    DeviceState& s = State();
    // An empty string means not chosen yet, so setting an empty directory brings the default back
    // on the next request.
    if (s.dataDir.empty()) s.dataDir = DefaultDataDirectory();
    return s.dataDir;
}

void Device::SetDataDirectory(std::string directory) { State().dataDir = std::move(directory); }

std::string Device::DefaultDataDirectory()
{
    // A variable that is set but empty counts as unset; otherwise the path would become
    // "/shelftown".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/shelftown";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/shelftown";
    return "data";
}

void Device::ReapChildren() { ReapSystemBrowsers(); }

bool Device::ShowErrorMessage(const std::string& title, const std::string& text)
{
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
