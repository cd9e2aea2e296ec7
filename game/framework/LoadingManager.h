#pragma once
// Loads packaged resources by path and puts pictures into UI images at a fitted size. A missing
// resource is logged once by the resource layer ("加载失败" + path) and yields null.
#include "engine/assets/Resources.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Image;
class Template;
}  // namespace engine

class LoadingManager {
public:
    static constexpr std::string_view kPrefabFolder = "prefab/";
    static constexpr std::string_view kGoodIconFolder = "GoodIcon/";
    static constexpr std::string_view kUIIconFolder = "UIIcon/";

    // The asset at the path ("ConfigData/propconfig", "prefab/uimask"), or null.
    template <class T>
    static std::shared_ptr<T> LoadAsset(std::string_view path)
    {
        return engine::Resources::Load<T>(path);
    }
    // The panel template "prefab/" + popupname (loaded, not instantiated).
    static std::shared_ptr<engine::Template> LoadPopupUI(std::string_view popupname);

    // Shows "GoodIcon/" + assetPath (LoadIcon) or "UIIcon/" + assetPath (LoadUIImage) in the
    // image. fixsize (0, 0): the picture's own size; otherwise the picture fitted inside fixsize,
    // aspect kept. A missing picture leaves the image as it was.
    static void LoadIcon(std::string_view assetPath, engine::Image* image, glm::vec2 fixsize = {0.0f, 0.0f});
    static void LoadUIImage(std::string_view assetPath, engine::Image* image, glm::vec2 fixsize = {0.0f, 0.0f});

    // The size a w × h picture takes in the fixsize box: touching the box on one side; on a tie
    // the height sets the scale. fixsize (0, 0) gives the picture's size.
    static glm::vec2 FitSize(glm::vec2 picture, glm::vec2 fixsize);

    // What a scene about to load will show beyond what its file names, loaded ahead while the
    // loading screen shows (the map's objects and tiles, the main screen's panels, a level's
    // goods) and, after it, the pictures the main screen's pop-ups open with.
    static void PreloadForScene(std::string_view sceneName);

    // The switch to another scene. Start-up installs the scene flow's switch through the loading
    // scene; without one (empty) the scene is loaded directly.
    using SceneSwitcher = std::function<void(const std::string& sceneName)>;
    static void SetSceneSwitcher(SceneSwitcher switcher);
    static void SwitchScene(const std::string& sceneName);

private:
    static void LoadPicture(std::string path, engine::Image* image, glm::vec2 fixsize);
};
