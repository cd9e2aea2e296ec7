/*
 * Carries messages both ways between the game and its host. Requests go out by method name on the
 * channel picked up in Awake, and answers come back as calls to the methods listed in Operations.
 * A request keeps its callbacks in members, and the answering method reads the host's text and
 * runs them. Callbacks of one kind share one slot, so a newer request replaces those of a pending
 * one. The stored or queried language is handled within a single call instead, and purchases also
 * keep a mask panel up through UIManager until the result arrives.
 */
#include "host/AdManager.h"

#include "host/HostLogText.h"
#include "host/HostQueryChannel.h"

#include "data/GameDataManager.h"
#include "framework/CommonUtils.h"
#include "framework/GlobalData.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"
#include "engine/platform/HostChannel.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Used when no host can say what the device language is.
constexpr const char* kFallbackLanguage = "en";

// An empty result means the text did not parse as the record, with the reason in error; callers
// test it before reading any field.
template <class Record>
std::optional<Record> ParseHostRecord(const std::string& text, std::string& error)
{
    return engine::json::FromJsonText<Record>(text, &error);
}

}  // namespace

const engine::OperationTable& AdManager::Operations() const
{
    using engine::Op;
    // Built once, on the first call. The text is the name an incoming call uses and is separate
    // from the C++ name, so renaming a method must leave its text alone.
    static const engine::OperationTable table{
        Op<&AdManager::TouristsNativeLoginSuccessCall>("TouristsNativeLoginSuccessCall"),
        Op<&AdManager::playAdsOver>("playAdsOver"),
        Op<&AdManager::PlayAdFaile>("PlayAdFaile"),
        Op<&AdManager::androidPurchaseSuccessful>("androidPurchaseSuccessful"),
        Op<&AdManager::purchaseStart>("purchaseStart"),
        Op<&AdManager::purchaseSuccessful>("purchaseSuccessful"),
        Op<&AdManager::purchaseFail>("purchaseFail"),
        Op<&AdManager::GooGleNativeIosLoginSuccess>("GooGleNativeIosLoginSuccess"),
        Op<&AdManager::GooGleNativeIosLoginFail>("GooGleNativeIosLoginFail"),
        Op<&AdManager::AppleNativeLoginSuccess>("AppleNativeLoginSuccess"),
        Op<&AdManager::AppleNativeLoginFail>("AppleNativeLoginFail"),
        Op<&AdManager::LanguageInit>("LanguageInit"),
        Op<&AdManager::VersionLocal>("VersionLocal"),
        Op<&AdManager::VersionCall>("VersionCall"),
    };
    return table;
}

void AdManager::Awake()
{
    RegisterInstance(this);
    // Later host calls use the channel that is current at this moment; it may be null, which
    // CallHost and the language query both handle.
    jc = engine::HostChannel::Current();
    jo = jc;
}

void AdManager::Start() { HideSplash(); }

void AdManager::OnDestroy() { UnregisterInstance(this); }

void AdManager::CallHost(std::string_view method, std::vector<std::string> args, bool guarded)
{
    if (!jo) {
        // guarded only silences this message. The request is dropped either way, and no callback
        // runs because of it.
        if (!guarded) engine::Log::Error("host call {}: no host activity, nobody will answer", method);
        return;
    }
    jo->Call(method, args);
}

// --- Game to host -------------------------------------------------------------------------

std::string AdManager::MapDeviceLanguage(std::string_view deviceCode)
{
    // Cuts off an encoding or modifier and brings the rest to one form: "zh_TW.UTF-8" becomes
    // "zh-tw". Without a '.' or '@' the whole code is kept.
    std::string code(deviceCode.substr(0, deviceCode.find_first_of(".@")));
    // Going through unsigned char matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::replace(code.begin(), code.end(), '_', '-');
    const std::string_view whole(code);
    const std::string_view language = whole.substr(0, whole.find('-'));
    // Chinese is the one language where the rest of the code counts: "zh-tw" gives "ft", while
    // "zh" or "zh-cn" gives "cn".
    if (language == "zh") {
        for (const std::string_view traditional : {"-tw", "-hk", "-mo", "-hant"}) {
            if (whole.find(traditional) != std::string_view::npos) return "ft";
        }
        return "cn";
    }
    static constexpr std::pair<std::string_view, const char*> kMapped[] = {
        {"en", "en"}, {"fr", "fy"}, {"de", "dy"}, {"ja", "ry"}, {"ko", "hy"}};
    for (const auto& [device, game] : kMapped) {
        // Only the part before the first '-' is compared, so "ja-jp" gives "ry". An unlisted
        // language such as "pt-br", or an empty code, falls through to "en".
        if (language == device) return game;
    }
    return kFallbackLanguage;
}

std::string AdManager::GameLanguageFor(std::string_view code)
{
    // A code the game already uses passes unchanged; anything else is read as a device code, so
    // the result is always usable.
    return CommonUtils::IsGameLanguage(code) ? std::string(code) : MapDeviceLanguage(code);
}

void AdManager::GetDefaultLanguage(std::function<void()> callback)
{
    GetLanguageBack = std::move(callback);
    if (engine::PlayerPrefs::HasKey(GlobalData::languageSaveKey)) {
        const std::string stored = engine::PlayerPrefs::GetString(GlobalData::languageSaveKey);
        GlobalData::gameLanguage = GameLanguageFor(stored);
        // Written back only when the stored value had to be converted, so a valid choice is left
        // alone.
        if (GlobalData::gameLanguage != stored) {
            engine::Log::Warning("stored language \"{}\" is no game language; using \"{}\"", stored, GlobalData::gameLanguage);
            GameDataManager::SaveLanguage(GlobalData::gameLanguage);
        }
    } else {
        std::string device;
        // The cast gives null both for a missing channel and for one that cannot answer queries.
        // The device code then stays empty, which maps to the fallback.
        if (auto* host = dynamic_cast<HostQueryChannel*>(jo)) {
            device = host->Query("getLanguage", {});
        } else {
            engine::Log::Error("host call getLanguage: no host answers it; using \"{}\"", kFallbackLanguage);
        }
        GlobalData::gameLanguage = MapDeviceLanguage(device);
        GameDataManager::SaveLanguage(GlobalData::gameLanguage);
    }
    // The callback stays stored after this, and LanguageInit runs it again when the host reports a
    // language.
    if (GetLanguageBack) GetLanguageBack();
}

void AdManager::GetDriveNativeInfo(std::function<void(const NativeDriverInfo&)> callback)
{
    engine::Log::Info("TRACE_LOG:進行游戲登錄");
    // Stored before the host is called, so an answer arriving during the call already finds it.
    GetDriveInfoBack = std::move(callback);
    CallHost("TouristsNativeLogin", {}, false);
}

void AdManager::PlayRewardAds(std::function<void()> success, std::function<void()> failure)
{
    adsoverfun = std::move(success);
    adfailefun = std::move(failure);
    CallHost("PlayAdVideo", {}, false);
}

void AdManager::BuyAndroidDiamond(const std::string& price, BuySuccessFull callback)
{
    // Puts up the mask that purchaseSuccessful and purchaseFail take down.
    purchaseStart();
    CallHost("shopBuyRequest", {price}, true);
    buysuccess = std::move(callback);
}

void AdManager::LoginBackCallNative()
{
    const GameDataManager* data = GameDataManager::Instance();
    // Without a data manager or login record the host is sent "0".
    const int userid = data && data->loginInfo ? data->loginInfo->userid : 0;
    CallHost("setUserid", {std::to_string(userid)}, true);
}

void AdManager::BackGooGleIosNativeLogin(std::function<void(const GooGleUserInfo&)> success, std::function<void()> failure)
{
    CallHost("GoogleLogin", {}, false);
    GooGleNativeIosLoginSuccessCall = std::move(success);
    GooGleNativeIosLoginFailCall = std::move(failure);
}

void AdManager::BackAppleNativeLogin(std::function<void(const AppleUserInfo&)> success, std::function<void()> failure)
{
    AppleNativeLoginSuccessCall = std::move(success);
    AppleNativeLoginFailCall = std::move(failure);
}

void AdManager::OpenEuropeanAd() { CallHost("openAdFrom", {}, true); }

void AdManager::VersionInit(std::function<void(const std::string&)> callback)
{
    // VersionLocal runs this with the version text it receives.
    versionCallBack = std::move(callback);
    CallHost("getVerName", {}, true);
}

void AdManager::HideSplash() { CallHost("hideSplash", {}, true); }

// --- Host to game -------------------------------------------------------------------------

void AdManager::TouristsNativeLoginSuccessCall(std::string jsoninfo)
{
    engine::Log::Info("TRACE_LOG:游客信息返回{}", HostLogText::Redacted(jsoninfo));
    std::string error;
    const std::optional<NativeDriverInfo> info = ParseHostRecord<NativeDriverInfo>(jsoninfo, error);
    if (!info) {
        engine::Log::Error("TRACE_LOG Invalid argument: {}", error);
        return;
    }
    // A record without a uuid cannot identify the player, so the login callback is not run; the
    // same holds for text that does not parse.
    if (info->uuid.empty()) return;
    engine::Log::Info("TRACE_LOG:转化jsoninfo.uuid{}", HostLogText::ShortUuid(info->uuid));
    if (GetDriveInfoBack) {
        // A copy: the continuation may ask for the record again.
        const auto callback = GetDriveInfoBack;
        callback(*info);
    }
}

void AdManager::playAdsOver()
{
    if (adsoverfun) {
        // Runs from a copy because the callback may ask for another advertisement, which would
        // overwrite the stored function while it is still executing.
        const auto callback = adsoverfun;
        callback();
    }
}

void AdManager::PlayAdFaile()
{
    if (adfailefun) {
        const auto callback = adfailefun;
        callback();
    }
}

void AdManager::androidPurchaseSuccessful(std::string result)
{
    // Only the exact text "1" counts as success; "0", an empty string or anything else ends as a
    // failure.
    if (result == "1") {
        purchaseSuccessful();
    } else {
        purchaseFail();
    }
}

void AdManager::purchaseStart()
{
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Error("purchase: no panel manager in this scene to show {}", kLoadingMask);
        return;
    }
    ui->ShowPopup(kLoadingMask, true);
}

void AdManager::purchaseSuccessful()
{
    // The mask is destroyed before the callback runs, so a purchase started from the callback gets
    // a new mask that stays up.
    if (UIManager* ui = UIManager::Instance()) ui->RemovePopup(kLoadingMask, true);
    // Cleared before it runs: the callback may start the next purchase.
    if (BuySuccessFull callback = std::exchange(buysuccess, nullptr)) callback();
}

void AdManager::purchaseFail()
{
    if (UIManager* ui = UIManager::Instance()) ui->RemovePopup(kLoadingMask, true);
}

void AdManager::GooGleNativeIosLoginSuccess(std::string jsoninfo)
{
    engine::Log::Info("nativelog:native返回登录成功{}", HostLogText::Redacted(jsoninfo));
    std::string error;
    const std::optional<GooGleUserInfo> info = ParseHostRecord<GooGleUserInfo>(jsoninfo, error);
    if (!info) engine::Log::Error("Google sign-in answer is not a user record: {}", error);
    // A record that fails to parse, an empty id and a missing success callback all lead to the
    // failure path below.
    if (info && !info->google_id.empty() && GooGleNativeIosLoginSuccessCall) {
        const auto callback = std::exchange(GooGleNativeIosLoginSuccessCall, nullptr);
        callback(*info);
        return;
    }
    GooGleNativeIosLoginFail();
}

void AdManager::GooGleNativeIosLoginFail()
{
    // Taking the callback out of its slot means a second failure report runs nothing.
    if (auto callback = std::exchange(GooGleNativeIosLoginFailCall, nullptr)) callback();
}

void AdManager::AppleNativeLoginSuccess(std::string jsoninfo)
{
    engine::Log::Info("Data**  {}", HostLogText::Redacted(jsoninfo));
    std::string error;
    const std::optional<AppleUserInfo> info = ParseHostRecord<AppleUserInfo>(jsoninfo, error);
    // An empty record stands in for text that did not parse, so the log line below has fields to
    // read.
    const AppleUserInfo shown = info.value_or(AppleUserInfo{});
    engine::Log::Info("{} {} {}     Data**", shown.apple_client_user, shown.drivers, shown.platformOs);
    // The order matters: info is tested before it is dereferenced.
    const bool accepted = info && !info->apple_client_user.empty() && AppleNativeLoginSuccessCall;
    engine::Log::Info("{}", accepted ? "1 + Data**" : "0 +Data**");
    if (accepted) {
        const auto callback = std::exchange(AppleNativeLoginSuccessCall, nullptr);
        callback(*info);
        return;
    }
    AppleNativeLoginFail();
}

void AdManager::AppleNativeLoginFail()
{
    if (auto callback = std::exchange(AppleNativeLoginFailCall, nullptr)) callback();
}

void AdManager::LanguageInit(std::string code)
{
    // The host may send a game code or a device code; both end as a game language, saved before
    // the callback runs so that the callback already sees it.
    GlobalData::gameLanguage = GameLanguageFor(code);
    GameDataManager::SaveLanguage(GlobalData::gameLanguage);
    if (GetLanguageBack) {
        const auto callback = GetLanguageBack;
        callback();
    }
}

void AdManager::VersionLocal(std::string version)
{
    if (versionCallBack) {
        const auto callback = versionCallBack;
        callback(version);
    }
}

// Does nothing, but Operations refers to it, so the host's call by this name has a method to
// reach.
void AdManager::VersionCall() {}
