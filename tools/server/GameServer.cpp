#include "tools/server/GameServer.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/Md5.h"
#include "tools/server/ContentPages.h"
#include "tools/server/HttpServer.h"
#include "tools/server/IdTokenVerifier.h"
#include "tools/server/ServerStore.h"

#include <openssl/crypto.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <regex>

namespace server {
namespace {

using Json = nlohmann::ordered_json;

// The request headers the game sends (engine/net callers in game/online), allowed across origins.
constexpr const char* kCorsAllowedHeaders =
    "Content-Type, appkey, timestamp, platformOS, apptoken, drivers, packageName, uuid, version, country, "
    "accesstoken";

struct Answer {
    int error = kApiOk;
    std::string msg = "success";
    Json data = Json::object();
};

Answer Fail(int error, std::string msg)
{
    Answer answer;
    answer.error = error;
    answer.msg = std::move(msg);
    return answer;
}

Answer Fail(int error, std::string msg, Json data)
{
    Answer answer = Fail(error, std::move(msg));
    answer.data = std::move(data);
    return answer;
}

Answer Succeed(Json data)
{
    Answer answer;
    answer.data = std::move(data);
    return answer;
}

// Worker threads log through here so lines never interleave.
template <class... Args>
void LogLine(engine::LogLevel level, fmt::format_string<Args...> format, Args&&... args)
{
    static std::mutex mutex;
    const std::string line = fmt::format(format, std::forward<Args>(args)...);
    std::lock_guard lock(mutex);
    engine::Log::Write(level, line);
}

// Request paths reach the log; control characters would let a caller forge log lines.
std::string Printable(std::string_view text)
{
    std::string printable;
    for (const char c : text.substr(0, 200)) printable.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    return printable;
}

std::string Dump(const Json& value) { return engine::json::Dump(value); }

// Outside JSON, parsed with the nesting bound; null when it is not JSON or nests too deep.
Json ParseOutside(std::string_view text)
{
    std::optional<Json> parsed = engine::json::Parse(text);
    return parsed ? std::move(*parsed) : Json();
}

// Takes the answer: its data can be as large as an account's whole progress, and is moved, not copied.
void WriteAnswer(HttpResponse& res, Answer answer)
{
    Json envelope = Json::object();
    envelope["error"] = answer.error;
    envelope["msg"] = answer.msg;
    envelope["data"] = std::move(answer.data);
    res.body = Dump(envelope);
    res.contentType = "application/json; charset=utf-8";
}

// The envelope for an HTTP-level failure (unknown path, a request breaking a limit, a crash, a full server).
HttpResponse ErrorAnswer(int status)
{
    HttpResponse res;
    res.status = status;
    const int error = status == 404 ? kApiUnknownEndpoint : status == 500 || status == 503 ? kApiInternal : kApiBadRequest;
    const char* msg = status == 404   ? "unknown endpoint"
                      : status == 408 ? "request too slow"
                      : status == 413 ? "body too large"
                      : status == 431 ? "headers too large"
                      : status == 500 ? "internal error"
                      : status == 501 ? "transfer coding not supported"
                      : status == 503 ? "server busy, try again later"
                                      : "bad request";
    WriteAnswer(res, Fail(error, msg));
    return res;
}

bool SameSecret(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// An integer field: a JSON integer, or a decimal text (the game's records may carry either).
std::optional<int64_t> ReadInt(const Json& body, const char* key)
{
    const auto found = body.find(key);
    if (found == body.end()) return std::nullopt;
    if (found->is_number_integer()) return found->get<int64_t>();
    if (found->is_string()) {
        const std::string& text = found->get_ref<const std::string&>();
        int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
    }
    return std::nullopt;
}

bool FitsInt32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// A text field; missing or null reads as "", anything else but a string is refused.
std::optional<std::string> ReadText(const Json& body, const char* key)
{
    const auto found = body.find(key);
    if (found == body.end() || found->is_null()) return std::string();
    if (!found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// Text the store keeps: UTF-8 without NUL, which both databases hold byte for byte.
bool IsStorable(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos) return false;
    std::string again;
    for (const char32_t codePoint : engine::DecodeUtf8(text)) engine::AppendUtf8(again, codePoint);
    return again == text;
}

// The device headers, when every one is storable text.
std::optional<DeviceInfo> DeviceFrom(const HttpRequest& req)
{
    DeviceInfo device;
    device.appkey = req.Header("appkey");
    device.uuid = req.Header("uuid");
    device.drivers = req.Header("drivers");
    device.version = req.Header("version");
    device.platformOS = req.Header("platformOS");
    for (const std::string* text : {&device.appkey, &device.uuid, &device.drivers, &device.version, &device.platformOS}) {
        if (!IsStorable(*text)) return std::nullopt;
    }
    return device;
}

// The sign-in answer, in the order of the game's login record.
Json LoginInfoJson(const Account& account)
{
    Json data = Json::object();
    data["userid"] = account.userid;
    data["nickname"] = account.nickname;
    data["avatar"] = account.avatar;
    data["level"] = account.level;
    data["app_svip_level_dateline"] = 0;
    data["last_login_time"] = account.lastLoginTime;
    data["appkey"] = account.appkey;
    data["uuid"] = account.uuid;
    data["accesstoken"] = account.accesstoken;
    data["expires"] = account.expires;
    data["drivers"] = account.drivers;
    data["version"] = account.version;
    data["platformOS"] = account.platformOS;
    return data;
}

// The uploaded record is either the player record itself (what the game sends) or a whole
// {"playerdata", "sceneData"} pair; either way the answer carries both, sceneData defaulting
// to an empty record.
Json GameServerDataFrom(const Json& uploaded)
{
    Json pair = Json::object();
    const auto player = uploaded.find("playerdata");
    if (player != uploaded.end() && player->is_object()) {
        pair["playerdata"] = *player;
        const auto scene = uploaded.find("sceneData");
        pair["sceneData"] = scene != uploaded.end() && scene->is_object() ? *scene : Json::object();
    } else {
        pair["playerdata"] = uploaded;
        pair["sceneData"] = Json::object();
    }
    return pair;
}

// A key of the record that holds a non-negative integer, else 0.
int64_t CountOf(const Json& record, const char* key)
{
    const auto found = record.find(key);
    if (found == record.end() || !found->is_number_integer()) return 0;
    const int64_t value = found->get<int64_t>();
    return value > 0 ? value : 0;
}

// What a refused upload is told about the cloud copy it lost to: enough for the game to show
// the choice between the two before it downloads the copy itself.
Json ConflictSummary(const StoredProgress& current)
{
    Json player = Json::object();
    if (!current.scene.empty()) {
        const Json uploaded = ParseOutside(current.scene);
        if (uploaded.is_object()) player = GameServerDataFrom(uploaded)["playerdata"];
    }
    Json data = Json::object();
    data["revision"] = current.revision;
    data["level"] = CountOf(player, "level");
    data["stars"] = CountOf(player, "star");
    data["gold"] = CountOf(player, "gold");
    data["updated_at"] = current.updatedAt;
    data["device_id"] = current.deviceId;
    return data;
}

}  // namespace

GameServer::GameServer(GameServerConfig config, ServerStore& store) : config_(std::move(config)), store_(store)
{
    if (!config_.clock) config_.clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    Route();
    http_ = std::make_unique<HttpServer>(
        config_.limits, [this](const HttpRequest& req, HttpResponse& res) { Serve(req, res); },
        [this](const HttpRefusal& refusal) { return RefusalAnswer(refusal); });
}

GameServer::~GameServer() { Stop(); }

int GameServer::Bind(const std::string& address, int port) { return http_->Bind(address, port); }

bool GameServer::Listen() { return http_->Listen(); }

void GameServer::Stop() { http_->Stop(); }

bool GameServer::IsRunning() const { return http_->IsRunning(); }

HttpResponse GameServer::RefusalAnswer(const HttpRefusal& refusal) const
{
    HttpResponse res = ErrorAnswer(refusal.status);
    if (refusal.method.empty()) {
        LogLine(engine::LogLevel::Warning, "request refused -> HTTP {}: {}", refusal.status, Printable(refusal.reason));
    } else {
        LogLine(engine::LogLevel::Warning, "{} {} refused -> HTTP {}: {}", Printable(refusal.method), Printable(refusal.path),
                refusal.status, Printable(refusal.reason));
    }
    // A refused request may not have got as far as its Origin header; naming the one allowed
    // origin is harmless to any other, and lets the page read why it was refused.
    if (!config_.webOrigin.empty()) {
        res.headers.emplace_back("Vary", "Origin");
        res.headers.emplace_back("Access-Control-Allow-Origin", config_.webOrigin);
    }
    return res;
}

void GameServer::Serve(const HttpRequest& req, HttpResponse& res)
{
    if (config_.webOrigin.empty()) return Dispatch(req, res);
    // A browser page on the configured origin may call the API: its preflights are answered and
    // every answer to it carries the origin. Other origins get nothing the browser would accept.
    const bool fromPage = req.Header("Origin") == config_.webOrigin;
    if (req.method == "OPTIONS") {
        if (!fromPage) {
            res.status = 403;
            res.contentType = "text/plain";
            res.body = "origin not allowed";
            LogLine(engine::LogLevel::Warning, "OPTIONS {} from another origin -> HTTP 403", Printable(req.path));
        } else {
            res.status = 204;
            res.contentType.clear();
            res.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST");
            res.headers.emplace_back("Access-Control-Allow-Headers", kCorsAllowedHeaders);
            res.headers.emplace_back("Access-Control-Max-Age", "600");
        }
    } else {
        Dispatch(req, res);
    }
    res.headers.emplace_back("Vary", "Origin");
    if (fromPage) res.headers.emplace_back("Access-Control-Allow-Origin", config_.webOrigin);
}

void GameServer::Dispatch(const HttpRequest& req, HttpResponse& res)
{
    if (req.method == "POST") {
        if (const auto found = posts_.find(req.path); found != posts_.end()) return found->second(req, res);
    } else if (req.method == "GET") {
        static const std::regex contentPage(R"(/v1/index/otherGameContent/itemid/(\d+))");
        std::smatch match;
        if (std::regex_match(req.path, match, contentPage)) return AnswerContentPage(match[1].str(), req, res);
    }
    res = ErrorAnswer(404);
    LogLine(engine::LogLevel::Warning, "{} {} -> HTTP 404", Printable(req.method), Printable(req.path));
}

void GameServer::Route()
{
    using Handler = std::function<Answer(const HttpRequest&, const Json& body, int64_t now)>;

    // Every endpoint: signature first, then a JSON object body (empty means {}), then the handler.
    const auto endpoint = [this](const std::string& path, Handler handler) {
        posts_["/" + path] = [this, path, handler](const HttpRequest& req, HttpResponse& res) {
            Answer answer;
            const std::string timestamp = req.Header("timestamp");
            const std::string expected = engine::AppToken(config_.appKey, config_.appSecret, timestamp);
            if (!SameSecret(req.Header("appkey"), config_.appKey) || !SameSecret(req.Header("apptoken"), expected)) {
                answer = Fail(kApiBadSignature, "invalid signature");
            } else {
                const Json body = req.body.empty() ? Json::object() : ParseOutside(req.body);
                if (!body.is_object()) {
                    answer = Fail(kApiBadRequest, "body is not a JSON object");
                } else {
                    answer = handler(req, body, config_.clock());
                }
            }
            LogLine(answer.error == kApiOk ? engine::LogLevel::Info : engine::LogLevel::Warning, "POST /{} -> error {}{}", path,
                    answer.error, answer.error == kApiOk ? std::string() : ": " + answer.msg);
            WriteAnswer(res, std::move(answer));
        };
    };

    endpoint("v1/index/getCurrentTime", [](const HttpRequest&, const Json&, int64_t now) {
        return Succeed(Json{{"current_time", now}});
    });

    endpoint("v1/index/version", [this](const HttpRequest&, const Json&, int64_t) {
        Json data = Json::object();
        data["version"] = config_.appVersion;
        data["version_statue"] = config_.versionStatue;
        return Succeed(std::move(data));
    });

    endpoint("v1/token/visitor", [this](const HttpRequest& req, const Json&, int64_t now) {
        const std::optional<DeviceInfo> device = DeviceFrom(req);
        if (!device) return Fail(kApiBadRequest, "device headers must be UTF-8 texts");
        if (device->uuid.empty()) return Fail(kApiBadRequest, "uuid header missing");
        const std::optional<Account> account = store_.VisitorLogin(*device, now, config_.tokenLifetimeSeconds);
        if (!account) return Fail(kApiInternal, "could not sign in");
        return Succeed(LoginInfoJson(*account));
    });

    endpoint("v1/token/googleLoginValid", [this](const HttpRequest& req, const Json& body, int64_t now) {
        GoogleProfile profile;
        const std::optional<std::string> googleId = ReadText(body, "google_id");
        const std::optional<std::string> nickname = ReadText(body, "nickname");
        const std::optional<std::string> avatar = ReadText(body, "avatar");
        const std::optional<std::string> email = ReadText(body, "email");
        if (!googleId || !nickname || !avatar || !email) return Fail(kApiBadRequest, "fields must be texts");
        const std::optional<DeviceInfo> device = DeviceFrom(req);
        if (!device || !IsStorable(*googleId) || !IsStorable(*nickname) || !IsStorable(*avatar) || !IsStorable(*email)) {
            return Fail(kApiBadRequest, "texts must be UTF-8 without NUL");
        }
        if (googleId->empty()) return Fail(kApiBadRequest, "google_id missing");
        if (!config_.trustGoogleId) {
            const std::optional<std::string> idToken = ReadText(body, "id_token");
            const std::optional<std::string> subject =
                idToken && config_.idTokenVerifier ? config_.idTokenVerifier->Verify(*idToken, now) : std::nullopt;
            if (!subject || *subject != *googleId) return Fail(kApiBadIdToken, "Google ID token missing or invalid");
        }
        profile.googleId = *googleId;
        profile.nickname = *nickname;
        profile.avatar = *avatar;
        profile.email = *email;
        const std::optional<Account> account = store_.GoogleLogin(profile, *device, now, config_.tokenLifetimeSeconds);
        if (!account) return Fail(kApiInternal, "could not sign in");
        return Succeed(LoginInfoJson(*account));
    });

    // The caller's token decides whose progress it may touch.
    const auto tokenUser = [this](const HttpRequest& req, int64_t now) {
        return store_.UserForToken(req.Header("accesstoken"), now);
    };

    endpoint("v1/UserGameProgress/index", [this, tokenUser](const HttpRequest& req, const Json& body, int64_t now) {
        const std::optional<int64_t> userid = ReadInt(body, "userid");
        if (!userid || *userid <= 0 || !FitsInt32(*userid)) return Fail(kApiBadRequest, "userid missing");
        const std::optional<int64_t> caller = tokenUser(req, now);
        if (!caller) return Fail(kApiInternal, "database unavailable");
        if (*caller == 0) return Fail(kApiBadToken, "access token missing or expired");
        const std::optional<bool> mayRead = store_.MayRead(*caller, *userid);
        if (!mayRead) return Fail(kApiInternal, "database unavailable");
        if (!*mayRead) return Fail(kApiForeignUser, "access token does not belong to this user");

        // The caller's own copy of each module, else the newest one of the guests linked to it:
        // a Google account sees its progress from whichever device uploaded it.
        const std::optional<std::vector<StoredProgress>> progress = store_.AccountProgress(*caller);
        if (!progress) return Fail(kApiInternal, "database unavailable");
        Json list = Json::array();
        for (const StoredProgress& stored : *progress) {
            const Json uploaded = ParseOutside(stored.scene);
            if (!uploaded.is_object()) continue;  // only objects are ever stored
            Json entry = Json::object();
            entry["module_id"] = stored.moduleId;
            entry["scene"] = GameServerDataFrom(uploaded);
            entry["revision"] = stored.revision;
            entry["updated_at"] = stored.updatedAt;
            entry["device_id"] = stored.deviceId;
            list.push_back(std::move(entry));
        }
        return Succeed(Json{{"list", std::move(list)}});
    });

    endpoint("v1/UserGameProgress/add", [this, tokenUser](const HttpRequest& req, const Json& body, int64_t now) {
        const std::optional<int64_t> userid = ReadInt(body, "userid");
        const std::optional<int64_t> moduleId = ReadInt(body, "module_id");
        if (!userid || *userid <= 0 || !FitsInt32(*userid)) return Fail(kApiBadRequest, "userid missing");
        if (!moduleId || *moduleId < 0 || !FitsInt32(*moduleId)) return Fail(kApiBadRequest, "module_id missing");
        // Older games send no base revision; null counts as none.
        ProgressUpload upload;
        if (const auto base = body.find("base_revision"); base != body.end() && !base->is_null()) {
            upload.baseRevision = ReadInt(body, "base_revision");
            if (!upload.baseRevision || *upload.baseRevision < 0) return Fail(kApiBadRequest, "base_revision is not a revision");
        }
        const std::optional<std::string> deviceId = ReadText(body, "device_id");
        if (!deviceId || !IsStorable(*deviceId)) return Fail(kApiBadRequest, "device_id must be a text");
        const std::optional<int64_t> caller = tokenUser(req, now);
        if (!caller) return Fail(kApiInternal, "database unavailable");
        if (*caller == 0) return Fail(kApiBadToken, "access token missing or expired");
        if (*caller != *userid) return Fail(kApiForeignUser, "access token does not belong to this user");

        // "scene" is the record's JSON text; an object is taken as it is.
        Json uploaded;
        const auto scene = body.find("scene");
        if (scene != body.end() && scene->is_string()) {
            uploaded = ParseOutside(scene->get_ref<const std::string&>());
        } else if (scene != body.end() && scene->is_object()) {
            uploaded = *scene;
        }
        if (!uploaded.is_object()) return Fail(kApiBadRequest, "scene is not a JSON record");

        const Json pair = GameServerDataFrom(uploaded);
        const Json& player = pair["playerdata"];
        if (const auto found = player.find("level"); found != player.end() && found->is_number_integer()) {
            const int64_t value = found->get<int64_t>();
            if (FitsInt32(value)) upload.level = static_cast<int>(value);
        }
        upload.userid = *userid;
        upload.moduleId = static_cast<int>(*moduleId);
        upload.scene = Dump(uploaded);
        upload.deviceId = *deviceId;
        const SaveResult saved = store_.SaveProgress(upload, now);
        switch (saved.outcome) {
        case SaveOutcome::Saved:
            return Succeed(Json{{"revision", saved.revision}});
        case SaveOutcome::Conflict:
            return Fail(kApiProgressConflict, "progress conflict: the cloud copy is newer", ConflictSummary(saved.current));
        case SaveOutcome::TooManyModules:
            return Fail(kApiTooManyModules, "too many progress modules");
        case SaveOutcome::Failed:
            break;
        }
        return Fail(kApiInternal, "could not save progress");
    });
}

}  // namespace server
