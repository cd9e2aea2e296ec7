#pragma once
// Keys of the saved records in the preference store.
#include <string>

struct SaveDataKey {
    static constexpr const char* playerDataKey = "playerDataKey";
    static constexpr const char* scenedatekey = "scenedatekey";  // followed by the scene index
    static constexpr const char* headDataKey = "headDataKey";
    static constexpr const char* tujianDataKey = "tujianDataKey";
    static constexpr const char* loginInfoKey = "loginInfoKey";
    static constexpr const char* gameserverdata = "gameserverdata";  // last progress downloaded
    static constexpr const char* firstStorySeen = "firstStorySeen";  // 1 once the first story was told
    // 1 while a downloaded cloud copy ("gameserverdata") waits for the player's choice.
    static constexpr const char* cloudChoicePending = "cloudchoicepending";
    // The level being played, from the start of a run until it is won or given up; a start that
    // finds it counts that run as given up.
    static constexpr const char* levelInProgress = "levelinprogress";

    // "scenedatekey" followed by the decimal scene index ("scenedatekey0" for scene 0).
    static std::string SceneKey(int sceneid) { return scenedatekey + std::to_string(sceneid); }
};
