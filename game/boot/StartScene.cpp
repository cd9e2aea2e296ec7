/*
 * Sends the app to the loading scene, without reloading it when already active.
 */
#include "boot/StartScene.h"

#include "boot/SceneSwitcher.h"

#include "engine/core/Scene.h"

void StartScene::Initialize()
{
    if (engine::SceneManager::GetActiveScene().Name() == SceneName::LoadingScene) return;
    engine::SceneManager::LoadScene(SceneName::LoadingScene);
}
