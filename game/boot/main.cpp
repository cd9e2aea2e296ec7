// shelftown: the game executable. Parses the command line, starts the app and the game, runs it.
#include "boot/GameStartup.h"

#include "engine/platform/App.h"

#include <cstdio>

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
    engine::App app(parsed.options);
    if (const int failed = app.Init(); failed != 0) return failed;
    std::unique_ptr<HostQueryChannel> host = GameStartup::Start(app.Options(), &app);
    const int code = app.Run();
    GameStartup::ShutDown(std::move(host));
    return code;
}
