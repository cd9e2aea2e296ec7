/*
 * Pins two time helpers with tables of inputs: the formatting of a number of seconds, and the
 * current time in whole seconds. The second one depends on the static server time and engine
 * clock, which the tests set directly and the fixture puts back.
 */
#include "framework/GlobalData.h"
#include "framework/TimeUtil.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

TEST(TimeUtilTest, FormatTimeTable)
{
    // Hours appear from 3600 on and do not wrap at a day: 90061 = 25 * 3600 + 60 + 1 gives
    // "25:01:01". Negative input is shown as zero.
    const struct {
        int seconds;
        const char* text;
    } table[] = {
        {0, "00:00"},        {59, "00:59"},      {60, "01:00"},       {61, "01:01"},
        {3599, "59:59"},     {3600, "01:00:00"}, {86399, "23:59:59"}, {86400, "24:00:00"},
        {90061, "25:01:01"}, {-5, "00:00"},      {-86400, "00:00"},   {100 * 3600 + 5, "100:00:05"},
    };
    for (const auto& row : table) EXPECT_EQ(TimeUtil::FormatTime(row.seconds), row.text) << row.seconds;
}

class GetNowTimeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        GlobalData::servertime = 0;
        engine::Time::Reset();
    }
};

TEST_F(GetNowTimeTest, CountsFromServerTimeOnceKnown)
{
    const struct {
        double sinceStart;
        // The sum is cut down to whole seconds, not rounded: 1000 + 12.7 gives 1012, and 0.99
        // still gives 1000.
        int expected;
    } table[] = {{12.7, 1012}, {0.0, 1000}, {0.99, 1000}, {3600.2, 4600}};
    GlobalData::servertime = 1000;
    for (const auto& row : table) {
        engine::Time::realtimeSinceStartup = row.sinceStart;
        EXPECT_EQ(TimeUtil::GetNowTime(), row.expected) << row.sinceStart;
    }
}

TEST_F(GetNowTimeTest, ReadsTheDeviceClockUntilServerTimeArrives)
{
    // Zero means that no server time has arrived; the 12.7 set below must then have no effect.
    GlobalData::servertime = 0;
    engine::Time::realtimeSinceStartup = 12.7;
    const auto before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const int now = TimeUtil::GetNowTime();
    const auto after =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The clock may tick during the call, so the result is held between two readings instead of
    // compared with one.
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

}  // namespace
