/*
 * Drives a running game server over loopback HTTP and checks its JSON answers for signing, guest
 * and Google logins, progress storage, malformed input and browser origins. Apart from the
 * cross-origin test, the tests run once per store backend on a fixture that opens a fresh store,
 * starts the server on its own thread and supplies a clock that moves only when a test changes it.
 * A login returns a userid and an accesstoken, and later progress calls pass both back, the userid
 * in the body and the token as a header. Signed and Visitor build correctly signed calls, while
 * Call takes headers as given so that a test can spoil them. Both record the HTTP status and raw
 * text of the last answer in the fixture, so checks on those must follow the call they are about.
 */
#include "tools/server/GameServer.h"

#include "engine/net/Md5.h"
#include "engine/net/WebRequest.h"
#include "tests/server/GameServerFixture.h"
#include "tools/server/IdTokenVerifier.h"
#include "tools/server/ServerStore.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using servertest::DeviceHeaders;
using servertest::Json;
using servertest::kAppKey;
using servertest::kAppSecret;
using servertest::kStartTime;
using GameServerTest = servertest::GameServerTest;
// Runs each GameServerTest case once on SQLite and once on PostgreSQL, so an expectation here has
// to hold for both stores. The fixture skips the PostgreSQL run when that database is unavailable.
INSTANTIATE_TEST_SUITE_P(Stores, GameServerTest, testing::Values(servertest::Backend::Sqlite, servertest::Backend::Postgres),
                         servertest::BackendName);

// Paths for the signature test to walk. An endpoint added to the server is covered there only once
// it is listed here.
const char* const kEndpoints[] = {
    "v1/index/getCurrentTime",   "v1/token/visitor",        "v1/token/googleLoginValid",
    "v1/UserGameProgress/index", "v1/UserGameProgress/add", "v1/index/version",
};

// The fixture's clock stands still, so the time can be compared exactly instead of within a
// tolerance.
TEST_P(GameServerTest, CurrentTimeComesInTheEnvelope)
{
    const Json answer = Signed("v1/index/getCurrentTime");
    EXPECT_EQ(lastStatus_, 200);
    // A search with rfind from position 0 can match only at the start. The raw text is checked
    // because the order of the members, error before msg, is part of what is being tested.
    EXPECT_EQ(lastRaw_.rfind("{\"error\":0,\"msg\":", 0), 0u) << lastRaw_;
    EXPECT_EQ(answer["data"]["current_time"], kStartTime);
}

TEST_P(GameServerTest, VersionAnswersTheConfiguredVersion)
{
    const Json answer = Signed("v1/index/version");
    EXPECT_EQ(answer["error"], 0);
    // The expected values are those the fixture puts into the server's config. Comparing the whole
    // object also fails on an additional member.
    EXPECT_EQ(answer["data"], (Json{{"version", "2.3.4"}, {"version_statue", 1}}));
}

// Spoils one part of a correct header set at a time, so a refusal can be traced to that part. The
// five cases on six endpoints make thirty calls.
TEST_P(GameServerTest, BadSignatureIsRefusedOnEveryEndpoint)
{
    struct Case {
        const char* what;
        httplib::Headers headers;
    };
    httplib::Headers wrongKey = DeviceHeaders("d");
    // The header container is a multimap: emplace alone would add a second appkey beside the good
    // one, so the old value is erased first.
    wrongKey.erase("appkey");
    wrongKey.emplace("appkey", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    httplib::Headers wrongToken = DeviceHeaders("d");
    wrongToken.erase("apptoken");
    // Key and time stamp match the other headers; only the secret differs.
    wrongToken.emplace("apptoken", engine::AppToken(kAppKey, "not-the-secret", "1699999999"));
    httplib::Headers otherTimestamp = DeviceHeaders("d");
    otherTimestamp.erase("timestamp");
    // The apptoken was computed for 1699999999, so sending 1 as the time stamp leaves a
    // well-formed signature that belongs to other input.
    otherTimestamp.emplace("timestamp", "1");
    httplib::Headers noToken = DeviceHeaders("d");
    noToken.erase("apptoken");
    const Case cases[] = {
        {"no headers", {}},
        {"wrong app key", wrongKey},
        {"signed with another secret", wrongToken},
        {"signature of another time stamp", otherTimestamp},
        {"no apptoken", noToken},
    };
    // Carries the fields of both the login and the progress calls, so a missing field is not what
    // gets the request refused. No accesstoken is sent either, so the progress endpoints must
    // report the signature before they report the token.
    const std::string body = Json{{"userid", 1}, {"module_id", 1}, {"scene", "{}"}, {"google_id", "g"}}.dump();
    for (const Case& c : cases) {
        for (const char* endpoint : kEndpoints) {
            const Json answer = Call(endpoint, body, c.headers);
            EXPECT_EQ(answer["error"], server::kApiBadSignature) << c.what << " on " << endpoint;
            EXPECT_EQ(answer["msg"], "invalid signature");
        }
    }
}

// The signature is computed over an empty time stamp, and the server must accept it whether the
// header is present but empty or missing.
TEST_P(GameServerTest, EmptyTimestampSignsLikeAnyOther)
{
    // The device record's time stamp defaults to "": the header then arrives empty or not at all.
    httplib::Headers headers = DeviceHeaders("d", "");
    EXPECT_EQ(Call("v1/index/getCurrentTime", "", headers)["error"], 0);
    // The apptoken stays as it was signed for the empty text; a server that treated a missing time
    // stamp differently from an empty one would fail here.
    headers.erase("timestamp");
    EXPECT_EQ(Call("v1/index/getCurrentTime", "", headers)["error"], 0);
}

TEST_P(GameServerTest, VisitorLoginIsOneAccountPerDevice)
{
    const Json first = Visitor("device-1");
    const Json again = Visitor("device-1");
    const Json other = Visitor("device-2");

    // The members in the order they must arrive. Json is the ordered variant, which keeps the
    // order of the received text, so the walk below compares position as well as name.
    const char* const fields[] = {"userid",          "nickname", "avatar",    "level",       "app_svip_level_dateline",
                                  "last_login_time", "appkey",   "uuid",      "accesstoken", "expires",
                                  "drivers",         "version",  "platformOS"};
    // Has to stop the test on a mismatch: the loop indexes fields by the answer's members and
    // would run past the array if the answer had more.
    ASSERT_EQ(first.size(), std::size(fields));
    size_t index = 0;
    for (auto it = first.begin(); it != first.end(); ++it, ++index) EXPECT_EQ(it.key(), fields[index]);

    EXPECT_GT(first["userid"].get<int>(), 0);
    EXPECT_EQ(first["uuid"], "device-1");
    EXPECT_EQ(first["appkey"], kAppKey);
    EXPECT_EQ(first["accesstoken"].get<std::string>().size(), 32u);
    // The fixture sets a token lifetime of 3600 seconds, so a login at 1700000000 expires at
    // 1700003600.
    EXPECT_EQ(first["expires"], kStartTime + 3600);
    // The clock has not moved between the two logins, so the second one must return the same
    // account and the same token that is still valid.
    EXPECT_EQ(again["userid"], first["userid"]);
    EXPECT_EQ(again["accesstoken"], first["accesstoken"]);
    EXPECT_NE(other["userid"], first["userid"]);
    EXPECT_NE(other["accesstoken"], first["accesstoken"]);
}

TEST_P(GameServerTest, VisitorLoginRenewsAnExpiredToken)
{
    const Json first = Visitor("device-1");
    // Twice the 3600 second lifetime, so the first token is well past its end. The account must
    // stay the same while the token changes, and the new expiry counts from the moved clock:
    // 1700007200 + 3600 = 1700010800.
    now_ += 7200;
    const Json later = Visitor("device-1");
    EXPECT_EQ(later["userid"], first["userid"]);
    EXPECT_NE(later["accesstoken"], first["accesstoken"]);
    EXPECT_EQ(later["expires"], now_.load() + 3600);
}

// The account follows the google_id and not the device: the same id from a second uuid gives the
// same userid, and signing in on a device with a guest does not reuse the guest's userid.
TEST_P(GameServerTest, GoogleLoginIsKeyedByGoogleId)
{
    const Json guest = Visitor("device-1");
    const Json body{{"google_id", "g-42"}, {"nickname", "Ann"}, {"avatar", "a.png"}, {"email", "ann@example.org"}};
    const Json first = Signed("v1/token/googleLoginValid", body, "device-1");
    ASSERT_EQ(first["error"], 0) << first;
    const Json onAnotherPhone = Signed("v1/token/googleLoginValid", body, "device-2");

    EXPECT_NE(first["data"]["userid"], guest["userid"]);
    EXPECT_EQ(first["data"]["nickname"], "Ann");
    EXPECT_EQ(first["data"]["avatar"], "a.png");
    EXPECT_EQ(onAnotherPhone["data"]["userid"], first["data"]["userid"]);

    // An empty id, a missing one and a number instead of a text are all bad requests, so none of
    // them can become an account key.
    EXPECT_EQ(Signed("v1/token/googleLoginValid", Json{{"google_id", ""}})["error"], server::kApiBadRequest);
    EXPECT_EQ(Signed("v1/token/googleLoginValid", Json::object())["error"], server::kApiBadRequest);
    EXPECT_EQ(Signed("v1/token/googleLoginValid", Json{{"google_id", 17}})["error"], server::kApiBadRequest);
}

TEST_P(GameServerTest, ProgressAddThenIndexReturnsTheStoredRecord)
{
    const Json guest = Visitor("device-1");
    const int64_t userid = guest["userid"];
    const std::string token = guest["accesstoken"];
    const Json player{{"freshLifetime", 0}, {"life", 4}, {"gold", 250}, {"star", 9}, {"level", 6}};

    // An account without progress gets an empty list, not an error or a missing member.
    EXPECT_EQ(Signed("v1/UserGameProgress/index", IndexOf(userid), "device-1", token)["data"], (Json{{"list", Json::array()}}))
        << "nothing stored yet";

    // The scene travels as JSON text inside the JSON body, hence the dump, but comes back from
    // index as a parsed object.
    const Json added = Signed("v1/UserGameProgress/add", Upload(userid, player.dump()), "device-1", token);
    ASSERT_EQ(added["error"], 0) << added;

    const Json index = Signed("v1/UserGameProgress/index", IndexOf(userid), "device-1", token);
    ASSERT_EQ(index["error"], 0) << index;
    const Json& list = index["data"]["list"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["module_id"], 1);
    // The upload was a bare player record with no playerdata member. The server files it under
    // playerdata and adds an empty sceneData, so readers see one shape for both kinds of upload.
    EXPECT_EQ(list[0]["scene"]["playerdata"], player);
    EXPECT_EQ(list[0]["scene"]["sceneData"], Json::object());

    // A newer upload replaces the old one; a whole pair is passed through as it is.
    const Json pair{{"playerdata", {{"gold", 1}}}, {"sceneData", {{"cloudid", 3}}}};
    ASSERT_EQ(Signed("v1/UserGameProgress/add", Upload(userid, pair.dump()), "device-1", token)["error"], 0);
    const Json replaced = Signed("v1/UserGameProgress/index", IndexOf(userid), "device-1", token)["data"]["list"];
    // Still one entry: an upload for the same user and module overwrites the record instead of
    // adding to a history.
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["scene"], pair);

    // The second upload holds only gold, so the 6 expected here comes from the first one: an
    // upload without a level must not reset the account's level.
    EXPECT_EQ(Visitor("device-1")["level"], 6) << "the account's level follows the last upload";
}

TEST_P(GameServerTest, ProgressNeedsTheTokenOfThatUser)
{
    const Json alice = Visitor("device-a");
    const Json bob = Visitor("device-b");
    const int64_t bobId = bob["userid"];
    const std::string aliceToken = alice["accesstoken"];
    // Gives Bob a record with gold 5. The refused uploads below try to write gold 0, so the final
    // read can tell whether one of them got through.
    ASSERT_EQ(Signed("v1/UserGameProgress/add", Upload(bobId, "{\"gold\":5}"), "device-b",
                     bob["accesstoken"].get<std::string>())["error"],
              0);

    struct Case {
        const char* what;
        std::string token;
        int error;
    };
    // A valid token of somebody else and a token that is no good at all are reported with
    // different errors.
    const Case cases[] = {
        {"another user's token", aliceToken, server::kApiForeignUser},
        {"no token", "", server::kApiBadToken},
        {"an unknown token", "0123456789abcdef0123456789abcdef", server::kApiBadToken},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Signed("v1/UserGameProgress/add", Upload(bobId, "{\"gold\":0}"), "device-a", c.token)["error"], c.error)
            << c.what;
        const Json index = Signed("v1/UserGameProgress/index", IndexOf(bobId), "device-a", c.token);
        EXPECT_EQ(index["error"], c.error) << c.what;
        // The refusal must also not leak the record. It still needs a data member, since reading a
        // missing key from a const Json object is not allowed.
        EXPECT_FALSE(index["data"].contains("list")) << c.what;
    }
    // One second more than the 3600 second lifetime, with no login in between that would renew the
    // token.
    now_ += 3601;
    EXPECT_EQ(Signed("v1/UserGameProgress/index", IndexOf(bobId), "device-b", bob["accesstoken"])["error"], server::kApiBadToken)
        << "an expired token";

    // Turning the clock back makes Bob's original token valid again, so the stored record can be
    // read without a new login.
    now_ -= 3601;
    const Json stored = Signed("v1/UserGameProgress/index", IndexOf(bobId), "device-b", bob["accesstoken"]);
    EXPECT_EQ(stored["data"]["list"][0]["scene"]["playerdata"]["gold"], 5) << "refused uploads changed nothing";
}

// Signing in with Google links the guest of the same device to the account. The link grants
// reading only, and the first account to sign in on the device keeps it.
TEST_P(GameServerTest, GoogleTokenReadsTheGuestProgressOfItsDevice)
{
    // Signing in, the game fetches the guest's progress with the new account's token.
    const Json guest = Visitor("device-1");
    const int64_t guestId = guest["userid"];
    ASSERT_EQ(Signed("v1/UserGameProgress/add", Upload(guestId, "{\"gold\":77}"), "device-1",
                     guest["accesstoken"].get<std::string>())["error"],
              0);
    // Both accounts get valid tokens, but only g-1 signed in from the guest's device. The second
    // one shows that being a Google account is not enough to read a guest.
    const Json google = Signed("v1/token/googleLoginValid", Json{{"google_id", "g-1"}}, "device-1")["data"];
    const Json strangerGoogle = Signed("v1/token/googleLoginValid", Json{{"google_id", "g-2"}}, "device-9")["data"];

    const Json index = Signed("v1/UserGameProgress/index", IndexOf(guestId), "device-1", google["accesstoken"]);
    ASSERT_EQ(index["error"], 0) << index;
    EXPECT_EQ(index["data"]["list"][0]["scene"]["playerdata"]["gold"], 77);

    EXPECT_EQ(Signed("v1/UserGameProgress/index", IndexOf(guestId), "device-9", strangerGoogle["accesstoken"])["error"],
              server::kApiForeignUser);
    EXPECT_EQ(Signed("v1/UserGameProgress/add", Upload(guestId, "{}"), "device-1", google["accesstoken"])["error"],
              server::kApiForeignUser)
        << "reading a linked guest does not allow writing it";

    // A second Google account sending the same uuid does not take the guest over; the first
    // one, signing in again, keeps it.
    const Json taker = Signed("v1/token/googleLoginValid", Json{{"google_id", "g-3"}}, "device-1")["data"];
    // The second account's login itself must succeed; only the link to the guest is withheld.
    // Without a token here, the refusal below would prove nothing about the link.
    ASSERT_TRUE(taker.contains("accesstoken"));
    EXPECT_EQ(Signed("v1/UserGameProgress/index", IndexOf(guestId), "device-1", taker["accesstoken"])["error"],
              server::kApiForeignUser);
    const Json again = Signed("v1/token/googleLoginValid", Json{{"google_id", "g-1"}}, "device-1")["data"];
    EXPECT_EQ(Signed("v1/UserGameProgress/index", IndexOf(guestId), "device-1", again["accesstoken"])["error"], 0);
}

TEST_P(GameServerTest, MalformedRequestsAreRefused)
{
    const Json guest = Visitor("device-1");
    const int64_t userid = guest["userid"];
    const std::string token = guest["accesstoken"];
    struct Case {
        const char* what;
        std::string body;
    };
    // The headers carry a good signature and the user's own token, so the body is the only thing
    // wrong in each case. The oversized userid is 2^40 = 1099511627776, which is beyond 32 bits.
    const Case cases[] = {
        {"body not JSON", "{nope"},
        {"body an array", "[1,2]"},
        {"scene not JSON", Upload(userid, "not json").dump()},
        {"scene empty", Upload(userid, "").dump()},
        {"scene a number", Json{{"userid", userid}, {"module_id", 1}, {"scene", 5}}.dump()},
        {"no userid", Json{{"module_id", 1}, {"scene", "{}"}}.dump()},
        {"userid too large", Upload(int64_t{1} << 40, "{}").dump()},
        {"no module_id", Json{{"userid", userid}, {"scene", "{}"}}.dump()},
        {"base_revision negative", UploadAt(userid, -1, Json::object(), "d").dump()},
        {"base_revision not a number",
         Json{{"userid", userid}, {"module_id", 1}, {"scene", "{}"}, {"base_revision", "one"}}.dump()},
        {"base_revision a fraction", Json{{"userid", userid}, {"module_id", 1}, {"scene", "{}"}, {"base_revision", 1.5}}.dump()},
        {"device_id not a text", Json{{"userid", userid}, {"module_id", 1}, {"scene", "{}"}, {"device_id", 5}}.dump()},
    };
    httplib::Headers headers = DeviceHeaders("device-1");
    headers.emplace("accesstoken", token);
    for (const Case& c : cases) {
        const Json answer = Call("v1/UserGameProgress/add", c.body, headers);
        EXPECT_EQ(answer["error"], server::kApiBadRequest) << c.what;
    }
    // An empty list shows that no refused body left a partial record behind.
    EXPECT_EQ(Signed("v1/UserGameProgress/index", IndexOf(userid), "device-1", token)["data"]["list"].size(), 0u);

    // An unknown path is also answered in the JSON envelope, but with HTTP status 404, so a client
    // can read the error member as usual.
    const Json unknown = Signed("v1/index/nothing");
    EXPECT_EQ(lastStatus_, 404);
    EXPECT_EQ(unknown["error"], server::kApiUnknownEndpoint);
}

// Both stores keep texts byte for byte only when they are UTF-8 without NUL: anything else is
// refused alike on both, never stored on one and a database error on the other.
TEST_P(GameServerTest, TextsThatAreNotUtf8AreRefusedOnEveryStore)
{
    // The bad bytes go in the uuid header because a JSON body could not carry them: dump throws on
    // text that is not UTF-8.
    EXPECT_EQ(Signed("v1/token/visitor", nullptr, "device-\xff\xfe")["error"], server::kApiBadRequest);
    // The explicit length 3 keeps the NUL, which would otherwise end the string after A. In the
    // body it is written as an escape, so the JSON is valid and the server meets the NUL only
    // after parsing.
    EXPECT_EQ(Signed("v1/token/googleLoginValid", Json{{"google_id", "g-1"}, {"nickname", std::string("A\0B", 3)}})["error"],
              server::kApiBadRequest);
    const Json guest = Visitor("device-1");
    const Json body = UploadAt(guest["userid"], 0, Json{{"level", 1}}, std::string("phone\0", 6));
    EXPECT_EQ(Signed("v1/UserGameProgress/add", body, "device-1", guest["accesstoken"])["error"], server::kApiBadRequest);
    EXPECT_EQ(Signed("v1/token/visitor", nullptr, "device-\u00e9")["error"], 0) << "UTF-8 beyond ASCII is fine";
}

TEST_P(GameServerTest, TheEngineTransportTalksToTheServer)
{
    // The game's own path: headers in the client's order, an empty JSON POST, polled to the end.
    engine::WebRequestManager manager;
    engine::WebRequest request(engine::WebMethod::Post, "http://127.0.0.1:" + std::to_string(port_) + "/v1/token/visitor");
    const std::string timestamp = "1699999999";
    request.AddHeader("Content-Type", "application/json");
    request.AddHeader("appkey", kAppKey);
    request.AddHeader("timestamp", timestamp);
    request.AddHeader("platformOS", "V1938CT");
    request.AddHeader("apptoken", engine::AppToken(kAppKey, kAppSecret, timestamp));
    request.AddHeader("drivers", "android");
    request.AddHeader("packageName", "mer");
    request.AddHeader("uuid", "333333");
    request.AddHeader("version", ".1");
    request.AddHeader("country", "cn");
    request.SetTimeoutSeconds(10.0f);
    ASSERT_TRUE(manager.Send(request));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The request advances only while the manager is polled, so the test thread has to keep
    // calling it while the server answers on its own thread. The deadline turns a stuck transfer
    // into a failed check below instead of an endless loop.
    while (!request.IsDone() && std::chrono::steady_clock::now() < giveUp) {
        manager.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request.Succeeded()) << request.Error();
    const Json answer = Json::parse(request.Body());
    EXPECT_EQ(answer["error"], 0);
    // The login echoes the uuid and platformOS headers, which shows that they came through the
    // engine's transport intact.
    EXPECT_EQ(answer["data"]["uuid"], "333333");
    EXPECT_EQ(answer["data"]["platformOS"], "V1938CT");
}

}  // namespace

// Follows one Google account over two devices, each with its own guest. Which copy counts as the
// cloud progress depends first on whether the account has uploaded itself and only then on which
// guest copy is newest.
TEST_P(GameServerTest, GoogleAccountSeesItsProgressFromEveryDevice)
{
    // Device 1 plays as a guest, then signs in; device 2 signs in to the same account.
    const Json guest1 = Visitor("device-1");
    ASSERT_EQ(Signed("v1/UserGameProgress/add", Upload(guest1["userid"], "{\"level\":5,\"gold\":300}"), "device-1",
                     guest1["accesstoken"].get<std::string>())["error"],
              0);
    const Json google1 = Signed("v1/token/googleLoginValid", Json{{"google_id", "g-1"}}, "device-1")["data"];
    // Puts the second guest's upload ten seconds after the first, so that one is clearly the
    // newest. The step is far below the token lifetime, so the earlier tokens stay valid.
    now_ += 10;
    const Json guest2 = Visitor("device-2");
    ASSERT_EQ(Signed("v1/UserGameProgress/add", Upload(guest2["userid"], "{\"level\":1,\"gold\":10}"), "device-2",
                     guest2["accesstoken"].get<std::string>())["error"],
              0);
    const Json google2 = Signed("v1/token/googleLoginValid", Json{{"google_id", "g-1"}}, "device-2")["data"];
    ASSERT_EQ(google1["userid"], google2["userid"]);

    // Reads a guest's progress with the Google account's token and returns its level. Gives -1
    // unless there is exactly one record, so an empty or doubled list shows up as a wrong level.
    const auto cloudLevel = [&](const Json& guest) {
        const Json index = Signed("v1/UserGameProgress/index", IndexOf(guest["userid"]), "device-2", google2["accesstoken"]);
        EXPECT_EQ(index["error"], 0) << index;
        return index["data"]["list"].size() == 1 ? index["data"]["list"][0]["scene"]["playerdata"]["level"].get<int>() : -1;
    };
    // No upload of the account itself yet: the newest of its devices' guest copies.
    EXPECT_EQ(cloudLevel(guest2), 1);
    // Once the account has its own copy, that copy is the cloud progress, whichever guest asks.
    ASSERT_EQ(Signed("v1/UserGameProgress/add", Upload(google1["userid"], "{\"level\":6}"), "device-1",
                     google2["accesstoken"].get<std::string>())["error"],
              0);
    // Makes the second guest's level 2 newer than the account's own level 6. Both reads below must
    // still give 6, so the account's copy wins by its owner and not by its age.
    now_ += 10;
    ASSERT_EQ(Signed("v1/UserGameProgress/add", Upload(guest2["userid"], "{\"level\":2}"), "device-2",
                     guest2["accesstoken"].get<std::string>())["error"],
              0);
    EXPECT_EQ(cloudLevel(guest1), 6);
    EXPECT_EQ(cloudLevel(guest2), 6);
    // A guest's own token still reads only its own copy.
    const Json own = Signed("v1/UserGameProgress/index", IndexOf(guest2["userid"]), "device-2", guest2["accesstoken"]);
    EXPECT_EQ(own["data"]["list"][0]["scene"]["playerdata"]["level"], 2);
}

// A deployed server: the google_id counts only with an ID token issued for it.
class VerifiedGoogleLoginTest : public GameServerTest {
protected:
    // Shared by the verifier in the config and by the tests that sign tokens; the two must agree
    // for a valid token to pass.
    static constexpr const char* kTokenSecret = "test-id-token-secret";
    // Replaces the fixture's default, which trusts the google_id. SetUp calls this before it
    // builds the server, so the verifier is in place from the first request.
    void Configure(server::GameServerConfig& config) override
    {
        config.trustGoogleId = false;
        config.idTokenVerifier = std::make_shared<server::LocalTokenVerifier>(kTokenSecret);
    }
};

// A derived fixture is a suite of its own and needs its own instantiation. The tests written for
// GameServerTest are not repeated with this configuration.
INSTANTIATE_TEST_SUITE_P(Stores, VerifiedGoogleLoginTest,
                         testing::Values(servertest::Backend::Sqlite, servertest::Backend::Postgres), servertest::BackendName);

TEST_P(VerifiedGoogleLoginTest, OnlyATokenIssuedForTheGoogleIdSignsIn)
{
    const int64_t later = kStartTime + 600;
    const std::string valid = server::LocalTokenVerifier::Sign(kTokenSecret, "g-1", later);
    std::string tampered = valid;
    // Picks a letter that is sure to differ from the one there: A becomes B, and anything else
    // becomes A. The length stays the same, so only the content is damaged.
    tampered[2] = tampered[2] == 'A' ? 'B' : 'A';
    struct Case {
        const char* label;
        Json body;
        int error;
    };
    // The expired token ends exactly at the server's current time, so the moment of expiry already
    // counts as too late. The token for another id is sound in itself and fails only because it
    // was signed for g-1 while the body claims g-2. The valid case has to stay last, because the
    // check after the loop reads the last raw answer.
    const Case cases[] = {
        {"no token", Json{{"google_id", "g-1"}}, server::kApiBadIdToken},
        {"empty token", Json{{"google_id", "g-1"}, {"id_token", ""}}, server::kApiBadIdToken},
        {"not a token", Json{{"google_id", "g-1"}, {"id_token", "desktop-token-g-1"}}, server::kApiBadIdToken},
        {"other secret", Json{{"google_id", "g-1"}, {"id_token", server::LocalTokenVerifier::Sign("guess", "g-1", later)}},
         server::kApiBadIdToken},
        {"tampered", Json{{"google_id", "g-1"}, {"id_token", tampered}}, server::kApiBadIdToken},
        {"expired", Json{{"google_id", "g-1"}, {"id_token", server::LocalTokenVerifier::Sign(kTokenSecret, "g-1", kStartTime)}},
         server::kApiBadIdToken},
        {"issued for another id", Json{{"google_id", "g-2"}, {"id_token", valid}}, server::kApiBadIdToken},
        {"valid", Json{{"google_id", "g-1"}, {"id_token", valid}}, server::kApiOk},
    };
    for (const Case& c : cases) {
        const Json answer = Signed("v1/token/googleLoginValid", c.body);
        EXPECT_EQ(answer["error"], c.error) << c.label << ": " << answer;
    }
    EXPECT_FALSE(lastRaw_.find(valid) != std::string::npos) << "the token is never echoed";
}

// A page on the configured origin may call the API from a browser; no other origin may, and a
// server without the setting opens itself to none.
TEST(GameServerCorsTest, AnswersOnlyTheConfiguredOrigin)
{
    constexpr const char* kPage = "http://127.0.0.1:8080";
    // One turn with an origin configured and one with an empty setting, each with its own store
    // and server.
    for (const std::string& configured : {std::string(kPage), std::string()}) {
        SCOPED_TRACE("web origin '" + configured + "'");
        // Declared before the server that works on it, so it is destroyed after the server at the
        // end of each turn.
        server::ServerStore store;
        std::string error;
        ASSERT_TRUE(store.Open(":memory:", error)) << error;
        server::GameServerConfig config;
        config.appKey = kAppKey;
        config.appSecret = kAppSecret;
        config.webOrigin = configured;
        server::GameServer server(config, store);
        const int port = server.Bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        // Listen blocks until the server is stopped, so it needs a thread of its own while this
        // one acts as the client.
        std::thread thread([&] { server.Listen(); });
        while (!server.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        httplib::Client client("127.0.0.1", port);

        // Sends what a browser sends before a cross-origin POST with custom headers: an OPTIONS
        // request naming the origin, the method and the headers it wants to use.
        const auto preflight = [&](const char* origin) {
            return client.Options("/v1/token/visitor", {{"Origin", origin},
                                                        {"Access-Control-Request-Method", "POST"},
                                                        {"Access-Control-Request-Headers", "appkey,apptoken"}});
        };
        const httplib::Result allowed = preflight(kPage);
        const httplib::Result foreign = preflight("http://evil.example");
        httplib::Headers headers = DeviceHeaders("cors-device");
        headers.emplace("Origin", kPage);
        const httplib::Result call = client.Post("/v1/index/getCurrentTime", headers, "{}", "application/json");
        ASSERT_TRUE(allowed && foreign && call);
        // The signed call itself succeeds under both settings. Without the allow header it is the
        // browser that keeps the answer from the page, not the server that refuses the call.
        EXPECT_EQ(call->status, 200);
        EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));
        if (configured.empty()) {
            EXPECT_FALSE(allowed->has_header("Access-Control-Allow-Origin"));
            EXPECT_FALSE(call->has_header("Access-Control-Allow-Origin"));
        } else {
            EXPECT_EQ(allowed->status, 204);
            EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), kPage);
            // The signing headers are not among those a browser sends across origins by default,
            // so the preflight answer has to name them or the real call would never leave the
            // page.
            EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Headers").find("apptoken"), std::string::npos);
            EXPECT_EQ(foreign->status, 403);
            EXPECT_EQ(call->get_header_value("Access-Control-Allow-Origin"), kPage);
        }
        // Stop has to come before join, since the thread ends only when Listen returns.
        server.Stop();
        thread.join();
    }
}
