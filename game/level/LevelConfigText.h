#pragma once
// A level layout from its JSON text, apart from the asset loader so that the level fuzz target
// reads layouts exactly as the game does. Pulls in the JSON library: include from .cpp files only.
#include "level/LevelConfig.h"

#include "engine/json/JsonCodec.h"

#include <memory>
#include <string>
#include <string_view>

// The layout, or null with the reason in `error` when the text is not one.
inline std::shared_ptr<LevelConfig> LevelConfigFromText(std::string_view text, std::string& error)
{
    auto config = std::make_shared<LevelConfig>();
    const auto document = engine::json::Parse(text, &error);
    if (!document || !engine::json::FromJson(*document, *config, &error)) return nullptr;
    return config;
}
