#pragma once
// What the map's story objects (repair line, small monsters, crossbow) share: the live map
// record and controller, the flight of a tapped item into an object, the camera glide request
// and the story a completed chapter task opens.
#include "data/SceneData.h"
#include "map/MapData.h"

#include <glm/glm.hpp>

#include <functional>

#include <string_view>

namespace engine {
class Component;
class Node;
class SkeletonAnimation;
}  // namespace engine

class MainSceneView;
class SceneItem;

namespace story {

// GameDataManager's live map record; null (with one log line naming `who`) when there is none.
SceneData* LiveScene(const char* who);
MainSceneView* MapView();

// Asks the camera to glide to a world point (MOVECAMERAEVENT).
void MoveCameraTo(const glm::vec3& world);

// The tapped item draws above the map, flies to `target` in `moveSeconds`, shrinks to nothing in
// 0.2 s, then `done` runs. The item is marked busy for the flight: a second tap on it, a drag or
// a merge cannot take it meanwhile.
void FlyInto(SceneItem& item, const glm::vec3& target, float moveSeconds, std::function<void()> done);

// A story object's step with a tapped item: the item flies into `target` (FlyInto); when it
// arrives, and `owner` (the story object) is still there, the step is taken (MapData's
// TakeStoryStep, one action, the item's cell filled in), the map shows it (the item gone, the
// items that changed form) and `then` runs the object's own show. `who` names the object in
// the log line when the map record is gone.
void FlyInAndTakeStep(const engine::Component& owner, SceneItem& item, const glm::vec3& target, float moveSeconds,
                      MapData::StoryStep step, const char* who, std::function<void()> then);

// Opens the story of a chapter task at once when the task is complete and has one.
void PlayTaskComplete(int taskid);

void SetShown(engine::Node* node, bool shown);

// Plays a one-shot animation and runs `then` when it completes; at once when there is no
// animation to play (missing node or unknown name, which the animation logs).
void PlayOnce(engine::SkeletonAnimation* ani, std::string_view name, std::function<void()> then);
// Plays a looping animation; nothing without one.
void PlayLoop(engine::SkeletonAnimation* ani, std::string_view name);

}  // namespace story
