#pragma once
// The settings file shared with the game server (config/README.md): the server's base URL, the
// content site and the app key pair, plus the desktop host's switches. The key pair is a secret:
// it goes into the device record's defaults and nowhere else.
#include <optional>
#include <string>

struct GameSettings {
    std::string server_url;
    std::string content_url;
    std::string app_key;
    std::string app_secret;
    bool desktop_ads_fail = false;
    float desktop_ad_seconds = 3.0f;

    // The file's settings; nothing (and one log line naming the file) when it cannot be read.
    static std::optional<GameSettings> Load(const std::string& file);
    // `<program dir>/../../config/dev.settings.json` when it exists, else "".
    static std::string DefaultFile();
    // Server URL (unless serverOverride names one) and the device record's key pair.
    void Apply(const std::string& serverOverride) const;
};
