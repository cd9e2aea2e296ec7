#pragma once
// The host of the Linux build: what the Android activity does for the game, done on the desktop.
//   "getLanguage"         the --lang code, else the language of the user's locale
//   "TouristsNativeLogin" the device record: a uuid made once and kept in the data directory,
//                         platform "linux", the app version, the locale's country, a fresh time
//                         stamp and the server key pair from the settings
//   "PlayAdVideo"         an overlay standing for the advertisement: a countdown, then the reward;
//                         closing it early (or the adsFail switch) fails it
//   "shopBuyRequest"      a store dialog: confirm pays, cancel fails
//   "GoogleLogin"         a sign-in dialog for a local test account (google_id stable per data
//                         directory); cancel fails
//   "getVerName"          answers the app version; "setUserid", "openAdFrom", "hideSplash" are
//                         noted in the log (there is no splash or consent form on the desktop)
// Answers go to the bridge's node through HostChannel::Deliver, so they arrive on a later frame
// as they do on the phone.
#include "host/HostQueryChannel.h"
#include "host/HostSettings.h"
#include "host/NativeDriverInfo.h"

#include <string>

using DesktopHostSettings = HostSettings;

class DesktopHost final : public HostQueryChannel {
public:
    static constexpr const char* kIdentityFile = "desktop-host.json";

    explicit DesktopHost(DesktopHostSettings settings);

    void Call(std::string_view method, const std::vector<std::string>& args) override;
    std::string Query(std::string_view method, const std::vector<std::string>& args) override;

    // The device record as "TouristsNativeLogin" answers it (time stamp of now).
    NativeDriverInfo DeviceRecord() const;
    GooGleUserInfo TestAccount() const;
    const std::string& Uuid() const { return uuid_; }
    const std::string& GoogleId() const { return googleId_; }

    // Switches advertisements to failing (scripts and the settings file reach it).
    void SetAdsFail(bool fail) { settings_.adsFail = fail; }

    // "fr" from "fr_FR.UTF-8" (LC_ALL, LC_MESSAGES, LANG in that order); "en" without a locale.
    static std::string LocaleLanguage();
    // "fr" from "fr_FR.UTF-8"; "us" when the locale names no country.
    static std::string LocaleCountry();

private:
    void LoadOrCreateIdentity();
    static void Answer(const char* operation, std::string argument = {});

    DesktopHostSettings settings_;
    std::string uuid_;
    std::string googleId_;
};
