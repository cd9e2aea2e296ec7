#pragma once
// What the game tells its platform host at start-up (GameStartup fills it from the command line
// and the settings file).
#include <string>

struct HostSettings {
    std::string language;  // empty: the device's own
    std::string dataDir;   // where the desktop host keeps the device identity
    std::string appVersion = "1.0.0";
    std::string appKey;
    std::string appSecret;
    bool adsFail = false;  // every advertisement fails at once
    float adSeconds = 3.0f;
};
