#pragma once
// The sign-in record ("loginInfoKey"): the server's sign-in answer plus how the player is signed in.
// accesstoken is a secret: never log this record.
#include "engine/json/JsonRecord.h"

#include <string>

enum class LoginState : int {
    NOTLOGGEDIN = 0,
    VISITORLOGIN = 1,
    USERLOGIN = 2,
};

struct LoginInfo {
    int userid = 0;
    std::string nickname;
    std::string avatar;
    int level = 0;
    int app_svip_level_dateline = 0;
    int last_login_time = 0;
    std::string appkey;
    std::string uuid;
    std::string accesstoken;
    int expires = 0;
    std::string drivers;
    std::string version;
    std::string platformOS;
    LoginState loginState = LoginState::NOTLOGGEDIN;
    // Whether `nickname` is the account's (a sign-in answer's) rather than one the player chose.
    // A record stored before this was kept reads false: its name is kept as the player's.
    bool nicknameFromAccount = false;

    bool operator==(const LoginInfo&) const = default;
};
ST_JSON_RECORD(LoginInfo, userid, nickname, avatar, level, app_svip_level_dateline, last_login_time, appkey, uuid, accesstoken,
               expires, drivers, version, platformOS, loginState, nicknameFromAccount)
