#include "host/DesktopHost.h"

#include "host/AdManager.h"
#include "host/DesktopHostDialog.h"

#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"
#include "engine/platform/Device.h"

#include <fmt/format.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

struct DesktopIdentity {
    std::string uuid;
    std::string google_id;
};
ST_JSON_RECORD(DesktopIdentity, uuid, google_id)

std::string RandomHex(std::size_t digits)
{
    std::random_device device;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string text;
    for (std::size_t i = 0; i < digits; ++i) text += "0123456789abcdef"[nibble(device)];
    return text;
}

// A version-4 uuid in its usual 8-4-4-4-12 form.
std::string NewUuid()
{
    std::string hex = RandomHex(32);
    hex[12] = '4';
    hex[16] = "89ab"[std::string("0123456789abcdef").find(hex[16]) % 4];
    return fmt::format("{}-{}-{}-{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 4), hex.substr(16, 4),
                       hex.substr(20));
}

std::string LocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX") return value;
    }
    return {};
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string PlatformModel()
{
    utsname name{};
    if (uname(&name) != 0) return "Linux";
    return fmt::format("{} {}", name.sysname, name.machine);
}

}  // namespace

DesktopHost::DesktopHost(DesktopHostSettings settings) : settings_(std::move(settings)) { LoadOrCreateIdentity(); }

std::string DesktopHost::LocaleLanguage()
{
    const std::string locale = LocaleName();
    const std::string language = Lower(locale.substr(0, locale.find_first_of("_.@")));
    if (language.empty()) return "en";
    // Chinese needs its region: "zh_TW" is Traditional, "zh_CN" Simplified.
    if (language == "zh" && locale.find('_') != std::string::npos) return "zh-" + LocaleCountry();
    return language;
}

std::string DesktopHost::LocaleCountry()
{
    const std::string locale = LocaleName();
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string::npos) return "us";
    const std::string country = Lower(locale.substr(underscore + 1, locale.find_first_of(".@", underscore) - underscore - 1));
    return country.empty() ? "us" : country;
}

void DesktopHost::LoadOrCreateIdentity()
{
    namespace fs = std::filesystem;
    const fs::path file = fs::path(settings_.dataDir) / kIdentityFile;
    DesktopIdentity identity;
    if (std::ifstream in(file); in) {
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (auto stored = engine::json::FromJsonText<DesktopIdentity>(text.str(), &error)) {
            identity = *stored;
        } else {
            engine::Log::Error("desktop host: {} cannot be read ({}); making a new device identity", file.string(), error);
        }
    }
    const bool isNew = identity.uuid.empty() || identity.google_id.empty();
    if (identity.uuid.empty()) identity.uuid = NewUuid();
    if (identity.google_id.empty()) identity.google_id = "desktop-" + RandomHex(20);
    uuid_ = identity.uuid;
    googleId_ = identity.google_id;
    if (!isNew) return;
    std::error_code ignored;
    fs::create_directories(settings_.dataDir, ignored);
    std::ofstream out(file, std::ios::trunc);
    out << engine::json::ToJsonText(identity);
    if (!out) engine::Log::Error("desktop host: cannot keep the device identity in {}", file.string());
}

NativeDriverInfo DesktopHost::DeviceRecord() const
{
    NativeDriverInfo record;
    record.platformOs = PlatformModel();
    record.drivers = "linux";
    record.packageName = "town.shelf.desktop";
    record.uuid = uuid_;
    record.version = settings_.appVersion;
    record.country = LocaleCountry();
    record.appkey = settings_.appKey;
    record.app_secret = settings_.appSecret;
    record.timestamp = std::to_string(engine::Device::UtcSeconds());
    return record;
}

GooGleUserInfo DesktopHost::TestAccount() const
{
    GooGleUserInfo account;
    const NativeDriverInfo device = DeviceRecord();
    account.country = device.country;
    account.drivers = device.drivers;
    account.platformOs = device.platformOs;
    account.timeStamp = device.timestamp;
    account.uuid = device.uuid;
    account.nickname = "Test Player";
    account.version = device.version;
    account.packageName = device.packageName;
    account.google_id = googleId_;
    account.google_token = "desktop-token-" + googleId_;
    account.email = "test.player@example.com";
    return account;
}

void DesktopHost::Answer(const char* operation, std::string argument)
{
    engine::HostChannel::Deliver(AdManager::kNodeName, operation, std::move(argument));
}

std::string DesktopHost::Query(std::string_view method, const std::vector<std::string>& args)
{
    if (method == "getLanguage") return settings_.language.empty() ? LocaleLanguage() : settings_.language;
    Call(method, args);
    return {};
}

void DesktopHost::Call(std::string_view method, const std::vector<std::string>& args)
{
    if (method == "TouristsNativeLogin") {
        Answer("TouristsNativeLoginSuccessCall", engine::json::ToJsonText(DeviceRecord()));
    } else if (method == "PlayAdVideo") {
        if (settings_.adsFail) {
            engine::Log::Info("desktop host: advertisements are switched to fail");
            Answer("PlayAdFaile");
            return;
        }
        DesktopHostDialog::ShowAd(settings_.adSeconds, [](bool watched) { Answer(watched ? "playAdsOver" : "PlayAdFaile"); });
    } else if (method == "shopBuyRequest") {
        const std::string price = args.empty() ? std::string("?") : args.front();
        DesktopHostDialog::ShowQuestion(
            "Store", fmt::format("Buy this item for {}?\n(desktop test store: nothing is charged)", price), "Buy", "Cancel",
            [](bool bought) { Answer("androidPurchaseSuccessful", bought ? "1" : "0"); });
    } else if (method == "GoogleLogin") {
        const GooGleUserInfo account = TestAccount();
        DesktopHostDialog::ShowQuestion("Google sign-in", fmt::format("Sign in as {}\n{}?", account.nickname, account.email),
                                        "Sign in", "Cancel", [account](bool accepted) {
                                            if (accepted) {
                                                Answer("GooGleNativeIosLoginSuccess", engine::json::ToJsonText(account));
                                            } else {
                                                Answer("GooGleNativeIosLoginFail");
                                            }
                                        });
    } else if (method == "getVerName") {
        Answer("VersionLocal", settings_.appVersion);
    } else if (method == "setUserid") {
        engine::Log::Info("desktop host: user id {}", args.empty() ? std::string("?") : args.front());
    } else if (method == "openAdFrom" || method == "hideSplash") {
        engine::Log::Info("desktop host: {} (nothing to show on the desktop)", method);
    } else if (method == "getLanguage") {
        engine::Log::Error("desktop host: getLanguage answers through Query");
    } else {
        engine::Log::Error("desktop host: unknown host method {}", method);
    }
}
