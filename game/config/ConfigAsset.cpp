#include "config/ConfigAsset.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"

#include <memory>

std::optional<std::string> ReadConfigAsset(std::string_view path)
{
    // Read once and parsed by the caller, which keeps the tables: the text is not kept cached.
    const std::shared_ptr<engine::TextAsset> asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) return std::nullopt;  // Resources logged "加载失败" + path
    engine::Resources::Unload<engine::TextAsset>(path);
    return asset->text;
}
