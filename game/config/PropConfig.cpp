#include "config/PropConfig.h"

#include "config/ConfigAsset.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <algorithm>

std::optional<PropConfig> PropConfig::FromJsonText(std::string_view text, std::string* error)
{
    return engine::json::FromJsonText<PropConfig>(text, error);
}

std::optional<PropConfig> PropConfig::Load()
{
    const std::optional<std::string> text = ReadConfigAsset(kAssetPath);
    if (!text) {
        return std::nullopt;
    }
    std::string error;
    auto config = FromJsonText(*text, &error);
    if (!config) {
        engine::Log::Error("Configuration {} is not valid: {}", kAssetPath, error);
    }
    return config;
}

const PropConfigInfo* PropConfig::GetPropConfigInfo(PropType propType) const
{
    const auto found = std::find_if(propConfigs.begin(), propConfigs.end(),
                                    [propType](const PropConfigInfo& row) { return row.propType == propType; });
    return found == propConfigs.end() ? nullptr : &*found;
}
