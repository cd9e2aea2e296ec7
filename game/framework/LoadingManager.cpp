/*
 * Turns short asset names into paths under fixed folders and loads pop-up templates and pictures
 * from them, sizing each picture's image to fit. It also passes scene changes to an installed
 * switcher, or straight to the engine, and lists what to preload for a scene.
 */
#include "framework/LoadingManager.h"

#include "engine/assets/Preloader.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <utility>

namespace {

// Empty until SetSceneSwitcher is called; SwitchScene tests for that.
LoadingManager::SceneSwitcher& Switcher()
{
    static LoadingManager::SceneSwitcher switcher;
    return switcher;
}

}  // namespace

std::shared_ptr<engine::Template> LoadingManager::LoadPopupUI(std::string_view popupname)
{
    return LoadAsset<engine::Template>(std::string(kPrefabFolder) + std::string(popupname));
}

void LoadingManager::LoadIcon(std::string_view assetPath, engine::Image* image, glm::vec2 fixsize)
{
    LoadPicture(std::string(kGoodIconFolder) + std::string(assetPath), image, fixsize);
}

void LoadingManager::LoadUIImage(std::string_view assetPath, engine::Image* image, glm::vec2 fixsize)
{
    LoadPicture(std::string(kUIIconFolder) + std::string(assetPath), image, fixsize);
}

// Scales by the smaller ratio, so the whole picture fits and keeps its proportions. A 200 by 100
// picture in 100 by 100 has ratios 0.5 and 1 and becomes 100 by 50. Small pictures are enlarged
// too: 50 by 50 in 100 by 200 becomes 100 by 100. A fixsize of zero both ways keeps the picture's
// own size.
glm::vec2 LoadingManager::FitSize(glm::vec2 picture, glm::vec2 fixsize)
{
    if (fixsize == glm::vec2(0.0f) || picture.x <= 0.0f || picture.y <= 0.0f) return picture;
    const float sx = fixsize.x / picture.x;
    const float sy = fixsize.y / picture.y;
    if (sx < sy) return {fixsize.x, sx * picture.y};
    return {sy * picture.x, fixsize.y};
}

void LoadingManager::LoadPicture(std::string path, engine::Image* image, glm::vec2 fixsize)
{
    if (!image) {
        engine::Log::Error("picture {} has no image to go into", path);
        return;
    }
    // Loaded here for its pixel size; the image is given the path. When loading fails, the image
    // keeps its former sprite and size.
    const std::shared_ptr<engine::Texture> picture = LoadAsset<engine::Texture>(path);
    if (!picture) return;
    // The sprite is the whole picture, pivot at its centre: the image draws it over its rect.
    image->SetSprite(path);
    engine::RectTransform* rect = engine::RectTransform::Of(image->GetNode());
    if (!rect) return;
    const glm::vec2 size{static_cast<float>(picture->Width()), static_cast<float>(picture->Height())};
    rect->SetSize(FitSize(size, fixsize));
}

void LoadingManager::SetSceneSwitcher(SceneSwitcher switcher) { Switcher() = std::move(switcher); }

void LoadingManager::SwitchScene(const std::string& sceneName)
{
    // An installed switcher takes over entirely: the engine's LoadScene is then not called from
    // here.
    if (Switcher()) {
        Switcher()(sceneName);
        return;
    }
    engine::SceneManager::LoadScene(sceneName);
}

// Scene names are matched exactly, and a scene not named here adds nothing.
void LoadingManager::PreloadForScene(std::string_view sceneName)
{
    // The same folder LoadPopupUI reads from, so the panel names below are the ones it takes.
    const auto prefab = [](std::string_view name) { return std::string(kPrefabFolder) + std::string(name); };
    if (sceneName == "MainScene") {
        // The map's objects and tiles, and the panels the main screen opens as it starts.
        engine::Preloader::AddPictures("ItemIcon", true);
        engine::Preloader::AddPictures("maptile", true);
        for (const char* panel : {"mainpanel", "ChosePanel", "StoryPanel", "guide"})
            engine::Preloader::AddPicturesNamedIn(prefab(panel), true);
        // The main screen's pop-ups, loaded in the idle time of the frames after the switch.
        for (const char* panel : {"TujianPanel", "SetHeadPanel", "ShopPanel", "ChapterPanel", "SettingPanel", "StarBoxPanel",
                                  "GetMoreLifePanel", "LevelDifficulty"})
            engine::Preloader::AddPicturesNamedIn(prefab(panel));
    } else if (sceneName == "LevelScene") {
        engine::Preloader::AddPictures("GoodIcon", true);
    }
}
