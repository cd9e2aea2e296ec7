#pragma once
// Assets loaded ahead of their first use, a few each frame in the time the frame has left, so
// that a scene or a pop-up does not stop a frame to decode its pictures when it first shows.
// Loads go through Resources (a preloaded asset is simply already in its cache); a load asked
// for twice is done once. Loads queued for a scene hold the scene's background load back
// (SceneManager::LoadSceneAsync) until they are done.
//
// Off until the app turns it on (runs that draw no frames need no pictures ahead of time); off,
// adding does nothing.
#include "engine/assets/Resources.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Preloader {
public:
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // One asset of type T; `forScene`: a scene load waits for it.
    template <class T>
    static void Add(std::string path, bool forScene = false)
    {
        AddJob(
            std::move(path), [](const std::string& p) { Resources::Load<T>(p); }, forScene);
    }
    // A picture (a ".png" under the resource root), made by whatever reads pictures.
    static void AddPicture(std::string path, bool forScene = false);
    // Every picture of a folder (not below it).
    static void AddPictures(std::string_view folder, bool forScene = false);
    // Every picture a JSON asset (a template, a scene file) names among its strings: what it
    // shows once it is built. Other JSON assets it names are handed to the expanders.
    static void AddPicturesNamedIn(std::string_view jsonPath, bool forScene = false);
    // What an asset named in a template shows first, for the kinds other folders know (the first
    // frames of a skeleton's animations); each adds the pictures' paths to `pictures`.
    using Expander = std::function<void(const std::string& jsonPath, std::vector<std::string>& pictures)>;
    static void AddExpander(Expander expander);

    // What the game adds for a scene about to load (the pictures its saved state will show),
    // beside the pictures the scene file names; empty: nothing more.
    static void SetSceneExtras(std::function<void(std::string_view scene)> extras);
    // Queues what the scene file names and the game's extras for a scene about to load.
    static void PrepareScene(std::string_view scene, std::string_view sceneFile);

    // Runs queued loads until `budgetMs` milliseconds have passed (one at least when there are
    // any). False when nothing is left.
    static bool Run(double budgetMs);
    static std::size_t Pending();
    // Loads a scene load is waiting for.
    static std::size_t PendingForScene();
    static void Clear();

    // Resource paths (extension dropped) of the files in a folder of the resource tree.
    static std::vector<std::string> FilesIn(std::string_view folder, std::string_view extension);

private:
    static void AddJob(std::string path, std::function<void(const std::string&)> load, bool forScene);
};

}  // namespace engine
