/*
 * Gives the current time in whole seconds, from the server's clock when it is known and otherwise
 * from the device's, and turns a number of seconds into clock text.
 */
#include "framework/TimeUtil.h"

#include "framework/GlobalData.h"

#include "engine/core/Time.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

int TimeUtil::GetNowTime()
{
    // A servertime of 0 means not known yet.
    if (GlobalData::servertime != 0) {
        const double elapsed = std::floor(engine::Time::realtimeSinceStartup);
        return GlobalData::servertime + static_cast<int>(elapsed);
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::string TimeUtil::FormatTime(int seconds)
{
    // Worked through, 3725 gives 1 hour, 2 minutes and 5 seconds, so "01:02:05", and 65 gives
    // "01:05". Hours are padded to two digits but not capped, so 360000 gives "100:00:00".
    const long long total = seconds < 0 ? 0 : seconds;
    const long long days = total / 86400;
    const long long hours = total / 3600 % 24;
    const long long minutes = total / 60 % 60;
    const long long secs = total % 60;
    if (days > 0) return fmt::format("{:02}:{:02}:{:02}", days * 24 + hours, minutes, secs);
    if (hours > 0) return fmt::format("{:02}:{:02}:{:02}", hours, minutes, secs);
    if (minutes > 0) return fmt::format("{:02}:{:02}", minutes, secs);
    return fmt::format("00:{:02}", secs);
}
