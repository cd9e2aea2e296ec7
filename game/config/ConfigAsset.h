#pragma once
// Reads a configuration asset by resource path ("ConfigData/gameconfig1" ->
// <resource root>/ConfigData/gameconfig1.json) through engine::Resources, so configuration and
// every other asset come from the one resource root.
#include "engine/core/Log.h"

#include <optional>
#include <string>
#include <string_view>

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
