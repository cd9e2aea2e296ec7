#pragma once
// Shared by the fuzz targets: log lines are dropped (millions of runs, refusals are expected).
#include "engine/core/Log.h"

#include <string_view>

inline void SilenceLog()
{
    static const bool silenced = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)silenced;
}
