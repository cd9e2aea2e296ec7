#pragma once
// Scenes come from scene files: the scene "MainScene" is the template at "scene/MainScene",
// whose root carries "scene": "MainScene" and whose root's children become the scene's roots.
namespace engine {

// Makes SceneManager::LoadScene / LoadSceneAsync build scenes from scene files. The app calls
// it once at start-up, after Resources::SetRoot.
void InstallSceneSource();

}  // namespace engine
