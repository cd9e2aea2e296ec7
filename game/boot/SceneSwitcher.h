#pragma once
// Switching between the map and a level: every switch passes through "LoadingScene", which then
// loads `currentscene` in the background.
#include <string>

struct SceneName {
    static inline const std::string LoadingScene = "LoadingScene";
    static inline const std::string MainScene = "MainScene";
    static inline const std::string LevelScene = "LevelScene";
};

class SceneSwitcher {
public:
    // The scene the loading scene loads next; "MainScene" at process start.
    static inline std::string currentscene = SceneName::MainScene;

    // currentscene = sceneName, then "LoadingScene" replaces the current scene.
    static void SwitchScene(const std::string& sceneName);
};
