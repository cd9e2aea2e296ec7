#pragma once
// The booster table ("ConfigData/propconfig"): icon, gold price and description per PropType.
#include "config/PropType.h"
#include "engine/json/JsonRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PropConfigInfo {
    PropType propType = PropType::HAMMER;
    std::string iconname;  // picture name under "UIIcon/"
    int buycoin = 0;       // gold price of one booster
    int desclan = 0;       // language text id of the description
};
ST_JSON_RECORD_LENIENT(PropConfigInfo, propType, iconname, buycoin, desclan)

class PropConfig {
public:
    static constexpr const char* kAssetPath = "ConfigData/propconfig";

    std::vector<PropConfigInfo> propConfigs;

    static std::optional<PropConfig> FromJsonText(std::string_view text, std::string* error = nullptr);
    // Reads kAssetPath from the configuration assets; logs and returns nothing on failure.
    static std::optional<PropConfig> Load();

    // First row of that booster kind; nullptr when there is none.
    const PropConfigInfo* GetPropConfigInfo(PropType propType) const;
};
ST_JSON_RECORD(PropConfig, propConfigs)
