/*
 * Connects SceneManager to the resource tree, so that a scene name is checked, built and preloaded
 * as the template "scene/<name>". InstallSceneSource hands over callbacks that do the work later,
 * when a scene is asked for. With preloading off nothing is queued, so the readiness hook finds
 * zero pending loads and holds nothing back.
 */
#include "engine/assets/SceneSource.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Preloader.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <string>

namespace engine {
namespace {

std::string ScenePath(std::string_view name) { return "scene/" + std::string(name); }

}  // namespace

void InstallSceneSource()
{
    SceneManager::SceneSource source;
    source.exists = [](std::string_view name) { return Resources::Exists<Template>(ScenePath(name)); };
    source.build = [](std::string_view name, Scene& scene) {
        const std::shared_ptr<Template> file = Resources::Load<Template>(ScenePath(name));
        if (!file) return false;
        // A mismatch is only logged: the file found by path is built all the same.
        if (file->SceneName() != name) {
            Log::Warning("{}.json: its root names scene '{}', loaded as '{}'", file->Path(), file->SceneName(), name);
        }
        return BuildScene(*file, scene);
    };
    SceneManager::SetSceneSource(std::move(source));
    // The pictures a scene will show are loaded while the loading screen shows, before it switches.
    SceneManager::SetLoadHooks({[](std::string_view name) { Preloader::PrepareScene(name, ScenePath(name)); },
                                [] { return Preloader::PendingForScene() == 0; }});
}

}  // namespace engine
