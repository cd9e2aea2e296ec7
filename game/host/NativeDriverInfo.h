#pragma once
// The records the Android host sends back: the device record (also the source of the game
// server's request headers) and the two sign-in answers. Every value is text; a key the host
// leaves out keeps the default below.
//
// appkey and app_secret are the game server's key pair. Their defaults come from the settings
// file (SetDefaultKeys) and they must never be shown or logged.
#include "engine/json/JsonRecord.h"

#include <string>

struct NativeDriverInfo {
    // The key pair every new record starts with; the settings loader sets it once at start-up.
    static void SetDefaultKeys(std::string appkey, std::string appSecret);
    static const std::string& DefaultAppKey();
    static const std::string& DefaultAppSecret();

    std::string platformOs = "V1938CT";
    std::string drivers = "android";
    std::string packageName = "mer";
    std::string uuid = "333333";
    std::string version = ".1";
    std::string country = "cn";
    std::string appkey = DefaultAppKey();
    std::string app_secret = DefaultAppSecret();
    std::string timestamp;

    bool operator==(const NativeDriverInfo&) const = default;
};
ST_JSON_RECORD(NativeDriverInfo, platformOs, drivers, packageName, uuid, version, country, appkey, app_secret, timestamp)

// What both sign-in answers carry about the device.
struct BaseUserInfo {
    std::string country;
    std::string drivers;
    std::string platformOs;
    std::string timeStamp;
    std::string uuid;
    std::string nickname;
    std::string version;
    std::string packageName;
};

// A Google sign-in answer; accepted only with a google_id.
struct GooGleUserInfo : BaseUserInfo {
    std::string google_id;
    std::string google_token;  // secret: never logged
    std::string avatar;
    std::string email;
};
ST_JSON_RECORD(GooGleUserInfo, country, drivers, platformOs, timeStamp, uuid, nickname, version, packageName, google_id,
               google_token, avatar, email)

// An Apple sign-in answer; accepted only with an apple_client_user.
struct AppleUserInfo : BaseUserInfo {
    std::string apple_client_user;
};
ST_JSON_RECORD(AppleUserInfo, country, drivers, platformOs, timeStamp, uuid, nickname, version, packageName, apple_client_user)

// The device record in force for the whole process: set when the host answers at start-up, read
// by the HTTP client when it builds its headers and by the Google sign-in, which copies the
// device fields of its answer into it.
struct HostGlobals {
    static inline NativeDriverInfo driverInfo;
};
