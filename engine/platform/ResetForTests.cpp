#include "engine/platform/ResetForTests.h"

#include "engine/assets/Preloader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/HostChannel.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/world/LayerCache.h"
#include "engine/world/Physics2D.h"
#include "engine/world/SortingLayers.h"

#include <utility>

namespace engine {

void ResetForTests(std::string activeScene)
{
    Tweens::KillAll();
    SceneManager::Reset(std::move(activeScene));
    // The pictures a map keeps for its next scene belong to this test's renderer.
    LayerCache::ReleaseKept();
    // Callbacks queued by the last test find no scene objects any more.
    HostChannel::DrainDeliveries();
    RoutineScheduler::Reset();
    Time::Reset();
    Input::Reset();
    Physics2D::ResetTriggers();
    SortingLayers::Reset();
    // Cached templates hold prototype components; they go while the engine is alive.
    Preloader::Clear();
    Resources::Clear();
}

}  // namespace engine
