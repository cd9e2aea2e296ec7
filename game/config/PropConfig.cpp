/*
 * Loads the booster table and finds a row by its kind with a linear scan, without an index to
 * rebuild when the rows change.
 */
#include "config/PropConfig.h"

#include "config/ConfigAsset.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <algorithm>

std::optional<PropConfig> PropConfig::FromJsonText(std::string_view text, std::string* error)
{
    return engine::json::FromJsonText<PropConfig>(text, error);
}

std::optional<PropConfig> PropConfig::Load() { return LoadConfigAsset<PropConfig>(kAssetPath); }

const PropConfigInfo* PropConfig::GetPropConfigInfo(PropType propType) const
{
    const auto found = std::find_if(propConfigs.begin(), propConfigs.end(),
                                    [propType](const PropConfigInfo& row) { return row.propType == propType; });
    // The pointer refers into propConfigs and holds only while that vector is unchanged.
    return found == propConfigs.end() ? nullptr : &*found;
}
