#pragma once
// Services of the phone the game asks for: vibration, opening a web page, the screen size, the
// device clock and where saved data lives. On the desktop vibration is a log line and web pages
// open in the user's browser through xdg-open; in the web build the page vibrates.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Device {
public:
    // A short buzz; a log line where the platform has no vibrator of its own.
    static void Vibrate();
    // Replaces the log line (the web build buzzes through the page's navigator.vibrate).
    static void SetVibrator(std::function<void()> vibrator);
    // Opens an http(s) page in the browser. False (and a log line) for anything else or when it
    // could not be started. The URL is handed over as one argument: no shell sees it.
    static bool OpenURL(std::string_view url);
    // Replaces how URLs are opened (headless runs log them; the host layer sends them to the
    // activity). An empty function restores xdg-open.
    static void SetUrlOpener(std::function<bool(const std::string& url)> opener);

    // Output size of the window or offscreen picture, in pixels.
    static glm::ivec2 ScreenSize();
    static void SetScreenSize(glm::ivec2 pixels);

    // Device clock: Unix seconds, UTC.
    static std::int64_t UtcSeconds();

    static const std::string& DataDirectory();
    static void SetDataDirectory(std::string directory);
    // $XDG_DATA_HOME/shelftown, else ~/.local/share/shelftown, else ./data.
    static std::string DefaultDataDirectory();

    // A short message box a player sees even before the window opens (SDL may be started or not).
    // False when no box could be shown (no display).
    static bool ShowErrorMessage(const std::string& title, const std::string& text);

    // Collects finished helper processes (xdg-open); the App calls it once a frame.
    static void ReapChildren();
};

}  // namespace engine
