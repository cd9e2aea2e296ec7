#pragma once
// Reads a packaged configuration asset by resource path ("ConfigData/gameconfig1" ->
// <root>/ConfigData/gameconfig1.json). A stand-in for the engine's Resources loader until
// the game loads configuration through it; only this file changes then.
#include "engine/core/Log.h"

#include <optional>
#include <string>
#include <string_view>

// The packaged resource root ("assets" until set; the app passes --assets).
void SetConfigAssetRoot(std::string root);
const std::string& ConfigAssetRoot();

// The file's text; nothing, with the line "加载失败" + path, when it cannot be read
// (or the path leaves the resource root).
std::optional<std::string> ReadConfigAsset(std::string_view path);

// Reads and parses a configuration asset with T::FromJsonText; nothing, with one line naming the
// asset and the reason, when it is missing or does not parse.
template <class T>
std::optional<T> LoadConfigAsset(std::string_view path)
{
    const std::optional<std::string> text = ReadConfigAsset(path);
    if (!text) return std::nullopt;
    std::string error;
    std::optional<T> config = T::FromJsonText(*text, &error);
    if (!config) engine::Log::Error("Configuration {} is not valid: {}", path, error);
    return config;
}
