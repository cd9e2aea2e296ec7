// Cloud progress revisions: an upload is stored only on top of the copy it was based on, a
// refused one learns what the cloud holds, and an account keeps a bounded number of modules.
#include "tests/server/GameServerFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <thread>
#include <vector>

namespace {

using servertest::DeviceHeaders;
using servertest::Json;
using servertest::kStartTime;
class ProgressRevisionTest : public servertest::GameServerTest {};

constexpr int kConflict = server::kApiProgressConflict;

INSTANTIATE_TEST_SUITE_P(Stores, ProgressRevisionTest,
                         testing::Values(servertest::Backend::Sqlite, servertest::Backend::Postgres), servertest::BackendName);

TEST_P(ProgressRevisionTest, AnUploadIsStoredOnlyOnTopOfTheRevisionItWasBasedOn)
{
    const Json guest = Visitor("device-1");
    const int64_t userid = guest["userid"];
    const std::string token = guest["accesstoken"];
    struct Step {
        const char* what;
        std::optional<int64_t> base;  // none: an older game's upload
        int moduleId;
        int error;
        int64_t revision;  // the new revision, or the cloud copy's on a conflict
    };
    const Step steps[] = {
        {"an older game's first upload", std::nullopt, 1, 0, 1},
        {"an older game over its own upload", std::nullopt, 1, 0, 2},
        {"a device that last saw revision 1", 1, 1, kConflict, 2},
        {"a device at the current revision", 2, 1, 0, 3},
        {"an older game over a revision-aware upload", std::nullopt, 1, kConflict, 3},
        {"a device with no copy while the cloud has one", 0, 1, kConflict, 3},
        {"a base ahead of the cloud", 9, 1, kConflict, 3},
        {"the next device at the current revision", 3, 1, 0, 4},
        {"a base on a module the cloud lacks", 4, 2, kConflict, 0},
        {"the first copy of another module", 0, 2, 0, 1},
    };
    int64_t lastAccepted[3] = {-1, -1, -1};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        Json body = UploadAt(userid, step.base.value_or(0), Json{{"level", i}}, "phone-" + std::to_string(i), step.moduleId);
        if (!step.base) body.erase("base_revision");
        const Json answer = Signed("v1/UserGameProgress/add", body, "device-1", token);
        EXPECT_EQ(lastStatus_, 200) << step.what;
        EXPECT_EQ(answer["error"], step.error) << step.what << ": " << answer;
        EXPECT_EQ(answer["data"]["revision"], step.revision) << step.what << ": " << answer;
        if (step.error == 0) lastAccepted[step.moduleId] = static_cast<int64_t>(i);
    }

    // The index holds each module's last accepted upload, with its revision and who wrote it.
    const Json list = Signed("v1/UserGameProgress/index", IndexOf(userid), "device-1", token)["data"]["list"];
    ASSERT_EQ(list.size(), 2u) << list;
    for (const Json& entry : list) {
        const int moduleId = entry["module_id"];
        EXPECT_EQ(entry["scene"]["playerdata"]["level"], lastAccepted[moduleId]) << entry;
        EXPECT_EQ(entry["revision"], moduleId == 1 ? 4 : 1) << entry;
        EXPECT_EQ(entry["updated_at"], kStartTime) << entry;
        EXPECT_EQ(entry["device_id"], "phone-" + std::to_string(lastAccepted[moduleId])) << entry;
    }
}

TEST_P(ProgressRevisionTest, ARefusedUploadLearnsWhatTheCloudCopyHolds)
{
    const Json guest = Visitor("device-1");
    const int64_t userid = guest["userid"];
    const std::string token = guest["accesstoken"];
    struct Case {
        const char* what;
        Json stored;
        Json summary;  // level, stars, gold of the conflict answer
    };
    const Case cases[] = {
        {"a player record", Json{{"level", 9}, {"star", 31}, {"gold", 1200}, {"life", 5}},
         Json{{"level", 9}, {"stars", 31}, {"gold", 1200}}},
        {"a whole pair", Json{{"playerdata", {{"level", 4}, {"star", 2}, {"gold", 7}}}, {"sceneData", Json::object()}},
         Json{{"level", 4}, {"stars", 2}, {"gold", 7}}},
        {"a record without those fields", Json{{"life", 2}, {"gold", "many"}}, Json{{"level", 0}, {"stars", 0}, {"gold", 0}}},
    };
    int64_t revision = 0;
    for (const Case& c : cases) {
        now_ += 60;
        const int64_t writtenAt = now_;
        const Json saved = Signed("v1/UserGameProgress/add", UploadAt(userid, revision, c.stored, "phone-b"), "device-1", token);
        ASSERT_EQ(saved["error"], 0) << c.what << ": " << saved;
        revision = saved["data"]["revision"];

        now_ += 60;
        const Json refused =
            Signed("v1/UserGameProgress/add", UploadAt(userid, revision - 1, Json{{"level", 1}}, "phone-a"), "device-1", token);
        EXPECT_EQ(lastStatus_, 200);
        EXPECT_EQ(refused["error"], kConflict) << c.what;
        EXPECT_EQ(refused["msg"], "progress conflict: the cloud copy is newer");
        Json expected = Json::object();
        expected["revision"] = revision;
        expected["level"] = c.summary["level"];
        expected["stars"] = c.summary["stars"];
        expected["gold"] = c.summary["gold"];
        expected["updated_at"] = writtenAt;
        expected["device_id"] = "phone-b";
        EXPECT_EQ(refused["data"].dump(), expected.dump()) << c.what;
    }
    const Json list = Signed("v1/UserGameProgress/index", IndexOf(userid), "device-1", token)["data"]["list"];
    EXPECT_EQ(list[0]["scene"]["playerdata"], cases[2].stored) << "refused uploads changed nothing";
}

// A Google account reads its linked guests' copies before it has one of its own: that copy is
// shown with revision 0, the base of the account's first upload.
TEST_P(ProgressRevisionTest, AGoogleAccountStartsItsOwnRevisionsFromAGuestsCopy)
{
    const Json guest = Visitor("device-1");
    const int64_t guestId = guest["userid"];
    ASSERT_EQ(Signed("v1/UserGameProgress/add", UploadAt(guestId, 0, Json{{"level", 5}}, "phone"), "device-1",
                     guest["accesstoken"].get<std::string>())["error"],
              0);
    ASSERT_EQ(Signed("v1/UserGameProgress/add", UploadAt(guestId, 1, Json{{"level", 6}}, "phone"), "device-1",
                     guest["accesstoken"].get<std::string>())["error"],
              0);
    const Json google = Signed("v1/token/googleLoginValid", Json{{"google_id", "g-1"}}, "device-1")["data"];
    const std::string token = google["accesstoken"];

    const Json seen = Signed("v1/UserGameProgress/index", IndexOf(guestId), "device-1", token)["data"]["list"];
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["scene"]["playerdata"]["level"], 6);
    EXPECT_EQ(seen[0]["revision"], 0);
    EXPECT_EQ(seen[0]["device_id"], "phone");

    const Json first =
        Signed("v1/UserGameProgress/add", UploadAt(google["userid"], 0, Json{{"level", 6}}, "phone"), "device-1", token);
    EXPECT_EQ(first["error"], 0) << first;
    EXPECT_EQ(first["data"]["revision"], 1);
    const Json own = Signed("v1/UserGameProgress/index", IndexOf(google["userid"]), "device-1", token)["data"]["list"];
    EXPECT_EQ(own[0]["revision"], 1);
}

TEST_P(ProgressRevisionTest, AnAccountStoresAtMostEightModules)
{
    const Json guest = Visitor("device-1");
    const int64_t userid = guest["userid"];
    const std::string token = guest["accesstoken"];
    for (int moduleId = 0; moduleId < server::kMaxProgressModules; ++moduleId) {
        ASSERT_EQ(Signed("v1/UserGameProgress/add", UploadAt(userid, 0, Json{{"level", 1}}, "p", moduleId * 1000), "device-1",
                         token)["error"],
                  0);
    }
    Json older = Upload(userid, "{}");
    older["module_id"] = 12345;
    const Json refusals[] = {UploadAt(userid, 0, Json{{"level", 1}}, "p", 77), older};
    for (const Json& body : refusals) {
        const Json answer = Signed("v1/UserGameProgress/add", body, "device-1", token);
        EXPECT_EQ(answer["error"], server::kApiTooManyModules) << body;
        EXPECT_EQ(answer["msg"], "too many progress modules");
    }
    EXPECT_EQ(Signed("v1/UserGameProgress/add", UploadAt(userid, 1, Json{{"level", 2}}, "p", 7000), "device-1", token)["error"],
              0)
        << "a stored module stays writable at the cap";
    EXPECT_EQ(Signed("v1/UserGameProgress/index", IndexOf(userid), "device-1", token)["data"]["list"].size(),
              static_cast<size_t>(server::kMaxProgressModules));
}

// Many devices upload at once, each on its own connection: the server's one conditional write
// lets exactly the upload based on the current revision through.
TEST_P(ProgressRevisionTest, OfAHundredConcurrentUploadsOnlyTheOneOnTheCurrentRevisionIsStored)
{
    const Json guest = Visitor("device-1");
    const int64_t userid = guest["userid"];
    const std::string token = guest["accesstoken"];
    ASSERT_EQ(Signed("v1/UserGameProgress/add", UploadAt(userid, 0, Json{{"level", 0}}, "first"), "device-1", token)["error"], 0);
    constexpr int kUploads = 100;
    struct Round {
        const char* what;
        int64_t current;
        int fresh;  // which upload carries the current base; -1: all of them do
    };
    const Round rounds[] = {{"all on the current base", 1, -1}, {"one on the current base, the rest stale", 2, 37}};
    for (const Round& round : rounds) {
        std::vector<Json> answers(kUploads);
        std::vector<std::thread> devices;
        for (int i = 0; i < kUploads; ++i) {
            devices.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", port_);
                client.set_read_timeout(30);
                httplib::Headers headers = DeviceHeaders("device-1");
                headers.emplace("accesstoken", token);
                const int64_t base = round.fresh < 0 || round.fresh == i ? round.current : round.current - 1;
                const Json body = UploadAt(userid, base, Json{{"level", i}}, "phone-" + std::to_string(i));
                const httplib::Result result = client.Post("/v1/UserGameProgress/add", headers, body.dump(), "application/json");
                if (result) answers[static_cast<size_t>(i)] = Json::parse(result->body, nullptr, false);
            });
        }
        for (std::thread& device : devices) device.join();

        int winner = -1;
        int refused = 0;
        for (int i = 0; i < kUploads; ++i) {
            const Json& answer = answers[static_cast<size_t>(i)];
            ASSERT_TRUE(answer.is_object()) << round.what << ": upload " << i << " got no answer";
            const int64_t revision = answer["data"].value("revision", int64_t{-1});
            if (answer["error"] == 0) {
                EXPECT_EQ(winner, -1) << round.what << ": a second upload was stored";
                EXPECT_EQ(revision, round.current + 1) << round.what;
                winner = i;
            } else if (answer["error"] == kConflict) {
                // A stale upload may be refused before or after the fresh one is stored.
                EXPECT_TRUE(revision == round.current || revision == round.current + 1) << round.what << ": " << answer;
                ++refused;
            }
        }
        EXPECT_EQ(refused, kUploads - 1) << round.what;
        if (round.fresh >= 0) {
            EXPECT_EQ(winner, round.fresh) << round.what;
        }
        const Json list = Signed("v1/UserGameProgress/index", IndexOf(userid), "device-1", token)["data"]["list"];
        EXPECT_EQ(list[0]["scene"]["playerdata"]["level"], winner) << round.what;
        EXPECT_EQ(list[0]["revision"], round.current + 1) << round.what;
    }
}

}  // namespace
