/*
 * Turns a JSON settings file into process-wide configuration. Load parses the file at a path,
 * which DefaultFile can supply, and Apply hands the values on to the network and device-record
 * defaults. A file that is not found or not readable shows as an empty path or an empty optional,
 * which the caller has to check.
 */
#include "boot/GameSettings.h"

#include "host/NativeDriverInfo.h"

#include "framework/CommonUtils.h"

#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <filesystem>
#include <fstream>
#include <sstream>

ST_JSON_RECORD(GameSettings, server_url, content_url, app_key, app_secret, desktop_ads_fail, desktop_ad_seconds)

std::optional<GameSettings> GameSettings::Load(const std::string& file)
{
    std::ifstream in(file);
    if (!in) {
        engine::Log::Error("settings file {} cannot be opened", file);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<GameSettings> settings = engine::json::FromJsonText<GameSettings>(text.str(), &error);
    if (!settings) engine::Log::Error("settings file {} cannot be read: {}", file, error);
    return settings;
}

std::string GameSettings::DefaultFile()
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // Two folders above the program's own: /a/build/bin/game gives /a/config/dev.settings.json.
    const fs::path file = program.parent_path() / ".." / ".." / "config" / "dev.settings.json";
    return fs::exists(file, error) ? fs::weakly_canonical(file, error).string() : std::string();
}

void GameSettings::Apply(const std::string& serverOverride) const
{
    const std::string& url = serverOverride.empty() ? server_url : serverOverride;
    // Request paths are appended directly to this URL, so it must end in a slash. With no URL from
    // either source the current one stays.
    if (!url.empty()) CommonUtils::SetNetConnectUrl(url.back() == '/' ? url : url + "/");
    CommonUtils::SetContentUrl(content_url);
    NativeDriverInfo::SetDefaultKeys(app_key, app_secret);
}
