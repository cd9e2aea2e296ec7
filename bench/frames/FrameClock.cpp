// A clock put into the game process with LD_PRELOAD: it marks the start of every frame and
// writes the main thread's CPU time and the wall time there into a file the benchmark mapped.
// The frame loop drains SDL's events at the top of each frame (SDL_PollEvent until it answers
// 0), so a frame starts at the first SDL_PollEvent after one that answered 0. Any build of the
// game can be timed this way, the ones from before the benchmark included, without changing it.
//
// FRAME_CLOCK_FILE names the file: FrameClockLog.h's header, then one FrameMark a frame.
#include "bench/frames/FrameClockLog.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

union SDL_Event;

namespace {

using PollEvent = int (*)(SDL_Event*);

PollEvent gNextPoll = nullptr;
frame_clock::Header* gLog = nullptr;
bool gTried = false;
bool gDrained = true;

std::uint64_t Nanoseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(t.tv_nsec);
}

void OpenLog()
{
    gTried = true;
    const char* path = std::getenv("FRAME_CLOCK_FILE");
    if (!path || !*path) return;
    const int fd = open(path, O_RDWR);
    if (fd < 0) return;
    void* mapped = mmap(nullptr, frame_clock::kFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return;
    gLog = static_cast<frame_clock::Header*>(mapped);
}

void MarkFrame()
{
    if (!gTried) OpenLog();
    if (!gLog || gLog->count >= frame_clock::kMaxMarks) return;
    frame_clock::FrameMark& mark = frame_clock::Marks(gLog)[gLog->count];
    mark.cpuNs = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
    mark.wallNs = Nanoseconds(CLOCK_MONOTONIC);
    // Published after the mark is written: the reader never sees a half-written one.
    __atomic_store_n(&gLog->count, gLog->count + 1, __ATOMIC_RELEASE);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int SDL_PollEvent(SDL_Event* event)
{
    if (!gNextPoll) gNextPoll = reinterpret_cast<PollEvent>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    if (gDrained) MarkFrame();
    const int answer = gNextPoll ? gNextPoll(event) : 0;
    gDrained = answer == 0;
    return answer;
}
