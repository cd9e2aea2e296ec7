#pragma once
// What the HTTP client sends to the game server and reads back, besides the sign-in record
// (data/LoginInfo.h) and the progress pair (data/GameServerData.h).
#include "data/GameServerData.h"

#include "engine/json/JsonRecord.h"

#include <string>
#include <vector>

enum class HttpMethod : int {
    GET = 0,
    POST = 1,
    PUT = 2,
    DELETE = 3,
};

// A progress upload or download request.
struct UpLoadInfo {
    int userid = 0;
    int module_id = 0;
    std::string scene;
};
ST_JSON_RECORD(UpLoadInfo, userid, module_id, scene)

// The Google sign-in request.
struct AndroidLoginInfo {
    std::string google_id;
    std::string nickname;
    std::string avatar;
    std::string email;
    // The host's ID token for the account; a server that does not trust google_id verifies it.
    // Secret: never logged.
    std::string id_token;
};
ST_JSON_RECORD(AndroidLoginInfo, google_id, nickname, avatar, email, id_token)

struct LoginSceneInfo {
    // The module of the game's own progress (the only one it uploads).
    static constexpr int kGameModule = 1;

    int module_id = 0;
    GameServerData scene;
    // The copy's revision on the server; -1 when the server keeps none (an older server).
    int revision = -1;
    // The id of the device that uploaded the copy ("" when it sent none).
    std::string device_id;
};
ST_JSON_RECORD(LoginSceneInfo, module_id, scene, revision, device_id)

// The progress download answer.
struct LoadGameInfo {
    std::vector<LoginSceneInfo> list;
};
ST_JSON_RECORD(LoadGameInfo, list)
