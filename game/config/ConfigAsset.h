#pragma once
// Reads a packaged configuration asset by resource path ("ConfigData/gameconfig1" ->
// <root>/ConfigData/gameconfig1.json). A stand-in for the engine's Resources loader until
// the game loads configuration through it; only this file changes then.
#include <optional>
#include <string>
#include <string_view>

// The packaged resource root ("assets" until set; the app passes --assets).
void SetConfigAssetRoot(std::string root);
const std::string& ConfigAssetRoot();

// The file's text; nothing, with the line "加载失败" + path, when it cannot be read
// (or the path leaves the resource root).
std::optional<std::string> ReadConfigAsset(std::string_view path);
