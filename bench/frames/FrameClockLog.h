#pragma once
// The file the frame clock (FrameClock.cpp, inside the game) and the benchmark share: a header
// with the number of marks, then the marks, one at the start of each frame.
#include <cstddef>
#include <cstdint>

namespace frame_clock {

struct FrameMark {
    std::uint64_t cpuNs = 0;   // the main thread's CPU time
    std::uint64_t wallNs = 0;  // CLOCK_MONOTONIC
};

struct Header {
    std::uint64_t count = 0;
    std::uint64_t reserved = 0;
};

// Enough for three hours of frames at 60 a second.
constexpr std::size_t kMaxMarks = 1u << 20;
constexpr std::size_t kFileBytes = sizeof(Header) + kMaxMarks * sizeof(FrameMark);

inline FrameMark* Marks(Header* header) { return reinterpret_cast<FrameMark*>(header + 1); }
inline const FrameMark* Marks(const Header* header) { return reinterpret_cast<const FrameMark*>(header + 1); }

}  // namespace frame_clock
