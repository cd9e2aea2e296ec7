#pragma once
// What the map's story objects (repair line, small monsters, crossbow) share: the live map
// record and controller, the flight of a tapped item into an object, the camera glide request
// and the story a completed chapter task opens.
#include "data/SceneData.h"

#include <glm/glm.hpp>

#include <functional>

#include <string_view>

namespace engine {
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

// Opens the story of a chapter task at once when the task is complete and has one.
void PlayTaskComplete(int taskid);

void SetShown(engine::Node* node, bool shown);

// Plays a one-shot animation and runs `then` when it completes; at once when there is no
// animation to play (missing node or unknown name, which the animation logs).
void PlayOnce(engine::SkeletonAnimation* ani, std::string_view name, std::function<void()> then);
// Plays a looping animation; nothing without one.
void PlayLoop(engine::SkeletonAnimation* ani, std::string_view name);

}  // namespace story
