// shelftown: the game executable. Parses the command line, takes its data directory, starts the
// app and the game, runs it.
#include "boot/GameStartup.h"

#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/Device.h"
#include "engine/prefs/StoreLock.h"

#include <cstdio>

namespace {

// Exit code of a second game started on a data directory that a running one holds.
constexpr int kDataDirectoryInUse = 3;

}  // namespace

int main(int argc, char** argv)
{
    const engine::ParsedCommandLine parsed = engine::ParseCommandLine(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "shelftown: %s\n%s", parsed.error.c_str(), engine::UsageText().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(engine::UsageText().c_str(), stdout);
        return 0;
    }
    // One game per data directory: two would each save their own records over the other's.
    const std::string dataDir = parsed.options.dataDir.empty() ? engine::Device::DefaultDataDirectory() : parsed.options.dataDir;
    engine::StoreLock::Result locked = engine::StoreLock::Result::Failed;
    std::string lockError;
    const std::unique_ptr<engine::StoreLock> lock = engine::StoreLock::Acquire(dataDir, locked, lockError);
    if (locked == engine::StoreLock::Result::InUse) {
        engine::Log::Error("shelftown: another game is running on the data directory {}; this one exits", dataDir);
        if (!parsed.options.headless) {
            engine::Device::ShowErrorMessage("Shelf Town", "Shelf Town is already running.\nClose it before starting it again.");
        }
        return kDataDirectoryInUse;
    }
    if (!lock) engine::Log::Warning("shelftown: the data directory {} cannot be locked ({}); playing on", dataDir, lockError);

    engine::App app(parsed.options);
    if (const int failed = app.Init(); failed != 0) return failed;
    std::unique_ptr<HostQueryChannel> host = GameStartup::Start(app.Options(), &app);
    const int code = app.Run();
    GameStartup::ShutDown(std::move(host));
    return code;
}
