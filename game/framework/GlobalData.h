#pragma once
// Process-wide values of the game. This holds the fields the framework reads; the start-up
// code adds the rest (the last run record, the login and device records).
#include <string>

struct GlobalData {
    static inline const std::string languageSaveKey = "LanguageSaveKey";
    // Current language code ("cn", "ft", "en", "fy", "dy", "ry", "hy"); empty until start-up sets it.
    static inline std::string gameLanguage;

    // Levels that must be won before features open.
    static inline int OpenEasyLevel = 3;
    static inline int OpenDiffcultlevel = 7;
    static inline int OpenVitorsLevel = 11;
    static inline int OpenLevelHammer = 4;
    static inline int OpenTimeStorp = 6;
    static inline int OpenAddStar = 8;

    // A map object is being dragged.
    static inline bool indragingitem = false;
    // Server time in seconds as received at start-up; 0 until received (see TimeUtil::GetNowTime).
    static inline int servertime = 0;
    // The start-up sequence has run in this process; the data wipe sets it back so it runs again.
    static inline bool startupDone = false;
};
