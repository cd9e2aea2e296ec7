#pragma once
// What the executable does between the app's start and its first frame: the settings, the
// preference store, the platform host (host/PlatformHost.h), the game's services and hooks
// (GameServices), the scene files, the UI event system and render pass, and the first scene.
// Tests and benchmarks start the game the same way.
#include "host/HostQueryChannel.h"

#include <memory>

namespace engine {
class App;
struct AppOptions;
}  // namespace engine

class GameStartup {
public:
    // `app` may be null (tests drive the frames themselves): then no render pass is installed.
    // The returned host is the current host channel until ShutDown.
    static std::unique_ptr<HostQueryChannel> Start(const engine::AppOptions& options, engine::App* app);
    // The quit upload, then the host channel and the preference store are let go.
    static void ShutDown(std::unique_ptr<HostQueryChannel> host);
};
