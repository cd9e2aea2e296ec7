/*
 * Records the target before loading the loading scene, which reads it.
 */
#include "boot/SceneSwitcher.h"

#include "engine/core/Scene.h"

void SceneSwitcher::SwitchScene(const std::string& sceneName)
{
    currentscene = sceneName;
    engine::SceneManager::LoadScene(SceneName::LoadingScene);
}
