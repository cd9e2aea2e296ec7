#pragma once
// Game time in whole seconds and its countdown text. Every saved time of the player (life
// refresh, advertisement times) is read from GetNowTime.
#include <string>

class TimeUtil {
public:
    // Once the server time is known: servertime + whole seconds since the app started; before
    // that, the device clock as Unix seconds (UTC).
    static int GetNowTime();
    // "SS" fields joined by ':' — "00:ss" under a minute, "mm:ss" under an hour, else "hh:mm:ss"
    // with the hours of whole days folded in (90061 → "25:01:01"). Negative counts as 0.
    static std::string FormatTime(int seconds);
};
