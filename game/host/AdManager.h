#pragma once
// The game's one channel to the Android host: advertisements, store purchases, Google sign-in,
// the device record, the device language, the splash screen and the advertising-choices form.
// The game calls host methods by name; the host answers later with named operations on the node
// that carries this component (kNodeName), each with one text argument.
//
// Every kind of request keeps one pending continuation: a new request replaces the waiting one.
// Ad, device-record, language and version continuations stay set after use (a repeated host
// answer runs them again); purchase and sign-in continuations are cleared when used.
#include "host/NativeDriverInfo.h"

#include "framework/SingleInstance.h"

#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class HostChannel;
}

using BuySuccessFull = std::function<void()>;
using RewardCallBack = std::function<void()>;

class AdManager : public engine::Component, public SingleInstance<AdManager> {
public:
    // The node the host addresses its callbacks to; start-up keeps it across scene loads.
    static constexpr const char* kNodeName = "AdManager";
    static constexpr std::string_view kTypeName = "AdManager";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;

    // The host's player class and its current activity: both null off-device. Every outgoing call
    // goes to jo; guarded calls are skipped without it.
    engine::HostChannel* jc = nullptr;
    engine::HostChannel* jo = nullptr;

    std::function<void()> GetLanguageBack;
    BuySuccessFull buysuccess;
    std::function<void(const AppleUserInfo&)> AppleNativeLoginSuccessCall;
    std::function<void()> AppleNativeLoginFailCall;
    std::function<void(const GooGleUserInfo&)> GooGleNativeIosLoginSuccessCall;
    std::function<void()> GooGleNativeIosLoginFailCall;
    std::function<void(const NativeDriverInfo&)> GetDriveInfoBack;
    std::function<void()> adsoverfun;
    std::function<void()> adfailefun;
    std::function<void(const std::string&)> versionCallBack;

    // --- Game to host ---------------------------------------------------------------------
    // The stored language choice, else the device language mapped to a game code and stored;
    // then the continuation, at once.
    void GetDefaultLanguage(std::function<void()> callback);
    void GetDriveNativeInfo(std::function<void(const NativeDriverInfo&)> callback);
    void PlayRewardAds(std::function<void()> success, std::function<void()> failure);
    void BuyAndroidDiamond(const std::string& price, BuySuccessFull callback);
    void LoginBackCallNative();
    void BackGooGleIosNativeLogin(std::function<void(const GooGleUserInfo&)> success, std::function<void()> failure);
    void BackAppleNativeLogin(std::function<void(const AppleUserInfo&)> success, std::function<void()> failure);
    void OpenEuropeanAd();
    void VersionInit(std::function<void(const std::string&)> callback);
    void HideSplash();

    // The game's code for a device language or locale ("ja", "ko_KR.UTF-8", "zh-Hant-TW"): "ja" ->
    // "ry", "de" -> "dy", "ko" -> "hy", "fr" -> "fy", "en" -> "en", "zh" -> "cn" except Traditional
    // Chinese ("zh-TW", "zh-HK", "zh-MO", "zh-Hant") -> "ft"; anything else, "C", "POSIX" and ""
    // included, -> "en" (the game has no texts for it).
    static std::string MapDeviceLanguage(std::string_view deviceCode);
    // A code read back from the store or sent by the host: a game code stays, any other is
    // taken for a device code and mapped.
    static std::string GameLanguageFor(std::string_view code);

    // --- Host to game (named operations) ---------------------------------------------------
    void TouristsNativeLoginSuccessCall(std::string jsoninfo);
    void playAdsOver();
    void PlayAdFaile();
    void androidPurchaseSuccessful(std::string result);
    void purchaseStart();
    void purchaseSuccessful();
    void purchaseFail();
    void GooGleNativeIosLoginSuccess(std::string jsoninfo);
    void GooGleNativeIosLoginFail();
    void AppleNativeLoginSuccess(std::string jsoninfo);
    void AppleNativeLoginFail();
    void LanguageInit(std::string code);
    void VersionLocal(std::string version);
    void VersionCall();

    static constexpr const char* kLoadingMask = "laodingmask";

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // An outgoing call. Guarded calls are skipped off-device; the others log that there is
    // nobody to answer.
    void CallHost(std::string_view method, std::vector<std::string> args, bool guarded);
};
