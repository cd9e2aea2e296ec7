#pragma once
// The sound device. Init opens the mixer once (headless runs use SDL's "dummy" driver, which
// needs no sound card). When it cannot open, one line is logged and every sound call from then on
// is a silent no-op: the game plays the same with or without sound.
namespace engine {

class Audio {
public:
    static constexpr int kChannels = 32;

    // True when the device is open. `headless` selects the dummy driver.
    static bool Init(bool headless = false);
    static void Shutdown();
    static bool IsAvailable();
};

}  // namespace engine
