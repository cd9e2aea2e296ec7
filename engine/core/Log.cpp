/*
 * Filters log lines by level and hands them to the installed sink, or to stderr when there is
 * none. LogCapture installs its own sink for as long as it lives and then puts the previous one
 * back, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

Log::Sink& CurrentSink()
{
    static Log::Sink sink;
    return sink;
}

LogLevel& MinimumLevel()
{
    static LogLevel level = LogLevel::Info;
    return level;
}

const char* LevelTag(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "I";
    case LogLevel::Warning:
        return "W";
    case LogLevel::Error:
        return "E";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line)
{
    if (static_cast<int>(level) < static_cast<int>(MinimumLevel())) return;
    if (const Sink& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

LogCapture::LogCapture(bool forward) : forward_(forward)
{
    // The sink holds this, so the capture must stay at one address. Lines below the minimum level
    // are dropped in Write and never get here.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
        lines_.emplace_back(line);
        if (!forward_) return;
        if (previous_) {
            previous_(level, line);
        } else {
            std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(line.size()), line.data());
        }
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view fragment) const
{
    for (const std::string& line : lines_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
