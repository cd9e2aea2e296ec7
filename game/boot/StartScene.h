#pragma once
// Whatever scene the app opens first, the game begins in the loading scene.
class StartScene {
public:
    // Loads "LoadingScene" unless it is the active scene already.
    static void Initialize();
};
