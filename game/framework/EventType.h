#pragma once
// The fifteen kinds of notification the event bus carries. The numbers are fixed: they key the
// bus and are what diagnostics print.
#include <cstdint>

enum class EventType : std::int32_t {
    ONDRAGEGOODITEM = 0,
    MERGECOMPLETE = 1,
    MOVECAMERAEVENT = 2,
    OPENTILEEVENT = 3,
    REPAIRITEMEVENT = 4,
    KILLSMALLMONSTEREVENT = 5,
    REPAIRANDUSECROSSBOWEVENT = 6,
    UPDATEAPPVERSION = 7,
    SETHEADEVENT = 8,
    COMPLETETASKEVENT = 9,
    UPDATEGOLDEVENT = 10,
    UPDATELIFEEVENT = 11,
    OPENYUNEVENT = 12,
    UPDATETUJIANRED = 13,
    BUYPROPEVENT = 14,
};

inline constexpr int kEventTypeCount = 15;
