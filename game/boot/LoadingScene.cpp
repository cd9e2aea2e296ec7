/*
 * Drives the loading screen up to the scene change. Awake measures the bar and empties it, Start
 * runs the start-up sequence if this process has not begun it, and StartLoadingScene launches the
 * coroutine that fills the bar and lets the target scene in. The coroutine scales the width that
 * Awake kept.
 */
#include "boot/LoadingScene.h"

#include "boot/InitGameManager.h"
#include "boot/SceneSwitcher.h"

#include "framework/CommonUtils.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace {

// A background load reports 0.9 once it only waits for its activation.
constexpr float kLoadedProgress = 0.9f;

}  // namespace

// A reported 0.45 gives a half-full bar (0.45 / 0.9); a finished load's 1.0 would give 1.11 and is
// clamped to 1.
float LoadingScene::BarProgress(float reportedProgress) { return std::clamp(reportedProgress / kLoadedProgress, 0.0f, 1.0f); }

void LoadingScene::Awake()
{
    if (!logEnabled) engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::RectTransform* bar = barrect.Get();
    if (!bar) {
        engine::Log::Error("LoadingScene: no progress bar set");
        return;
    }
    const glm::vec2 size = bar->Size();
    // The laid-out width counts as the full bar, so it is read before the bar is set to zero.
    totalw = size.x;
    bar->SetSize({0.0f, size.y});
}

void LoadingScene::Start()
{
    if (InitGameManager::IsInit) {
        StartLoadingScene();
        return;
    }
    InitGameManager* manager = engine::FindObjectOfType<InitGameManager>();
    if (!manager) {
        engine::Log::Error("LoadingScene: no InitGameManager in the scene; loading without the start-up sequence");
        StartLoadingScene();
        return;
    }
    const engine::Ref<LoadingScene> self(this);
    manager->InitGame([self] {
        if (LoadingScene* screen = self.Get()) screen->StartLoadingScene();
    });
}

void LoadingScene::StartLoadingScene()
{
    // A repeated call must not start a second load.
    if (loadStarted_) return;
    loadStarted_ = true;
    CommonUtils::SetTextLanguageId(progressText.Get(), kLoadingTextId);
    loadStartTime = engine::Time::time;
    const std::string& target = SceneSwitcher::currentscene.empty() ? SceneName::MainScene : SceneSwitcher::currentscene;
    // The coroutine takes its own copy of the name, so a later change of currentscene does not
    // reach the running load.
    StartCoroutine(LoadSceneAsync(target));
}

engine::Routine LoadingScene::LoadSceneAsync(std::string sceneName)
{
    engine::Log::Info("LoadingScene: loading {}", sceneName);
    const std::shared_ptr<engine::AsyncOperation> operation = engine::SceneManager::LoadSceneAsync(sceneName);
    operation->allowSceneActivation = false;
    while (!operation->isDone) {
        if (engine::RectTransform* bar = barrect.Get()) {
            bar->SetSize({BarProgress(operation->progress) * totalw, bar->Size().y});
        }
        // Time counts from StartLoadingScene, without the start-up sequence: at a minLoadTime of
        // 0.1, a load ready after 0.03 s still waits until 0.1 s.
        if (operation->progress >= kLoadedProgress && engine::Time::time - loadStartTime >= minLoadTime) {
            operation->allowSceneActivation = true;
        }
        co_await engine::nextFrame();
    }
}
