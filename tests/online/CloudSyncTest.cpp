// Cloud revisions against the real dev server: two phones of one account (two stores in this
// process, one after the other), what a comparison with the cloud copy does to this device's
// progress, a stale upload refused and turned into the choice, the choice offered on the map
// once per cloud revision, and a sign-in whose choice was never stored.
#include "tests/support/AccountFixture.h"

#include "data/CloudProgress.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace {

class CloudSyncTest : public AccountFixture {
protected:
    // Another phone, or the same one again: a store of its own (so a device id of its own) for
    // the device uuid in force, with the records and the header set it holds.
    void UsePhone(const std::string& name)
    {
        engine::PlayerPrefs::Close();
        ASSERT_TRUE(engine::PlayerPrefs::Open((Dir() / name).string()));
        data_->InitGameData();
        net_->InitNetWork();
    }
    // Steps until no request is in flight (a check and the upload it lets go count alike).
    void Settle()
    {
        ASSERT_TRUE(StepUntil([&] { return net_->InFlight() == 0; }));
    }
    void Check()
    {
        net_->CheckCloudProgress();
        Settle();
    }
    void SetPlayer(int level, int gold)
    {
        data_->playerData.level = level;
        data_->playerData.gold = gold;
        data_->SaveRecords();
    }

    struct CloudCopy {
        int revision = -1;
        int level = -1;
    };
    // The account's copy as the server lists it, asked with the header set in force.
    CloudCopy Cloud()
    {
        CloudCopy copy;
        bool done = false;
        UpLoadInfo request;
        request.userid = data_->loginInfo->userid;
        net_->SendRequest(
            CommonUtils::GetNetConnectUrl() + "v1/UserGameProgress/index", HttpMethod::POST, request,
            [&](const Json& answer) {
                done = true;
                for (const Json& entry : answer.value("list", Json::array())) {
                    if (entry.value("module_id", 0) != 1) continue;
                    copy.revision = entry.value("revision", -1);
                    copy.level = entry["scene"]["playerdata"].value("level", -1);
                }
            },
            [&](const std::string&) { done = true; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return copy;
    }
    // The map scene as far as the choice needs it: a scene of that name with its panel manager.
    void EnterMainScene()
    {
        engine::SceneManager::SetSceneSource({[](std::string_view name) { return name == "MainScene"; },
                                              [](std::string_view, engine::Scene& scene) {
                                                  engine::Node* ui = engine::Node::CreateIn(scene, "UIManager");
                                                  ui->AddComponent<engine::RectTransform>();
                                                  ui->AddComponent<engine::Canvas>();
                                                  ui->AddComponent<UIManager>();
                                                  return true;
                                              }});
        engine::SceneManager::LoadScene("MainScene");
        Frame();
        Frame();
    }
};

// What one comparison does, phone B looking at the copy phone A uploaded for their account.
TEST_F(CloudSyncTest, AComparisonKeepsTakesOrOffersTheCloudCopy)
{
    enum class Outcome { Kept, Taken, Offered };
    struct Case {
        const char* name;
        int cloudLevel;  // phone A's upload (0: a new player's record)
        int localLevel;  // phone B's record (0: a new player's)
        bool samePhone;  // B is A itself, which never saw the answer to its own upload
        bool wiped;      // B's data was wiped by the player
        Outcome outcome;
    };
    const Case cases[] = {
        {"equal records", 4, 4, false, false, Outcome::Kept},
        {"a new player here", 4, 0, false, false, Outcome::Taken},
        {"a new player in the cloud", 0, 3, false, false, Outcome::Kept},
        {"progress on both", 5, 2, false, false, Outcome::Offered},
        {"a wiped phone", 5, 0, false, true, Outcome::Offered},
        {"this phone's own upload", 5, 6, true, false, Outcome::Kept},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string uuid = "cmp-" + std::to_string(++index);
        UseDevice(uuid);
        UsePhone(uuid + "-a");
        SignInAsGuest();
        SetPlayer(c.cloudLevel, c.cloudLevel * 100);
        if (c.cloudLevel == 0) data_->playerData.life = 4;  // a new player's record, but not the default one
        Upload();
        ASSERT_EQ(Cloud().revision, 1);

        if (c.samePhone) {
            // The answer was lost: this phone still holds the base it had before.
            CloudProgress::StoreRevision(data_->loginInfo->userid, 0, true, std::string());
        } else {
            UsePhone(uuid + "-b");
            SignInAsGuest();
            if (c.wiped) CloudProgress::MarkWiped();
        }
        SetPlayer(c.localLevel, c.localLevel * 100);
        Check();

        const int expectedLevel = c.outcome == Outcome::Taken ? c.cloudLevel : c.localLevel;
        EXPECT_EQ(data_->playerData.level, expectedLevel);
        EXPECT_EQ(CloudProgress::IsChoicePending(), c.outcome == Outcome::Offered);
        EXPECT_EQ(CloudProgress::Load().revision, 1) << "the base is the copy just looked at";
        EXPECT_EQ(CloudProgress::Load().userid, data_->loginInfo->userid);
        if (c.outcome == Outcome::Offered) {
            const auto parked =
                engine::json::FromJsonText<GameServerData>(engine::PlayerPrefs::GetString(SaveDataKey::gameserverdata));
            ASSERT_TRUE(parked);
            EXPECT_EQ(parked->playerdata.level, c.cloudLevel);
        }
        // What the next upload does: nothing before the choice, or when the record is the
        // server's; this phone's record on top of the copy it was compared with otherwise.
        net_->UpLoadGameData();
        Settle();
        const bool uploads = c.outcome == Outcome::Kept && c.cloudLevel != c.localLevel;
        EXPECT_EQ(Cloud().revision, uploads ? 2 : 1);
        EXPECT_EQ(Cloud().level, uploads ? c.localLevel : c.cloudLevel);
    }
}

TEST_F(CloudSyncTest, TheOlderPhonesStaleUploadIsRefusedAndTurnsIntoTheChoiceOnTheMap)
{
    UseDevice("two-phones");
    UsePhone("old");
    SignInAsGuest();
    SetPlayer(2, 200);
    Upload();

    // The newer phone takes that copy and plays on to level 10.
    UsePhone("new");
    SignInAsGuest();
    Check();
    ASSERT_EQ(data_->playerData.level, 2);
    SetPlayer(10, 1000);
    Upload();
    ASSERT_EQ(Cloud().revision, 2);

    // The old phone plays one level and uploads on its old base: refused, compared, parked.
    UsePhone("old");
    SetPlayer(3, 300);
    net_->UpLoadGameData();
    Settle();
    EXPECT_TRUE(Log().Contains("progress upload refused: the cloud copy is newer (revision 2, level 10)"));
    EXPECT_TRUE(CloudProgress::IsChoicePending());
    EXPECT_EQ(data_->playerData.level, 3) << "nothing replaced before the choice";
    net_->UpLoadGameData();
    Settle();
    EXPECT_EQ(Cloud().revision, 2);
    EXPECT_EQ(Cloud().level, 10) << "the newer progress is never replaced by the older phone's";

    // Offered on the map, with both sides; taking the cloud copy uploads nothing (it is the
    // server's), and the same revision is not offered again.
    EnterMainScene();
    LoginCoverDataPanel* cover = Open<LoginCoverDataPanel>("CoverData");
    ASSERT_TRUE(cover) << "the choice is offered on the map";
    EXPECT_EQ(cover->gameServerData.playerdata.level, 10);
    EXPECT_NE(TextAt(cover->GetNode(), "view/left/playerlevel").find('3'), std::string::npos);
    cover->UseCloudCoverEvent();
    cover->ClickCoverEvent();
    Settle();
    EXPECT_EQ(data_->playerData.level, 10);
    EXPECT_FALSE(CloudProgress::IsChoicePending());
    EXPECT_EQ(Cloud().revision, 2);
    Check();
    EnterMainScene();
    EXPECT_FALSE(Panel("CoverData")) << "one offer per cloud revision";

    // Played on from there, the old phone's uploads are based on the newest copy again.
    SetPlayer(11, 1100);
    Upload();
    EXPECT_EQ(Cloud().revision, 3);
    EXPECT_EQ(Cloud().level, 11);
}

TEST_F(CloudSyncTest, KeepingThisPhoneUploadsItOverTheCopyItWasOfferedAgainst)
{
    UseDevice("keep-local");
    UsePhone("a");
    SignInAsGuest();
    SetPlayer(8, 800);
    Upload();
    UsePhone("b");
    SignInAsGuest();
    SetPlayer(3, 300);
    Check();
    ASSERT_TRUE(CloudProgress::IsChoicePending());

    EnterMainScene();
    LoginCoverDataPanel* cover = Open<LoginCoverDataPanel>("CoverData");
    ASSERT_TRUE(cover);
    cover->ClickUseLocalEvent();
    Settle();
    EXPECT_FALSE(CloudProgress::IsChoicePending());
    EXPECT_EQ(data_->playerData.level, 3);
    EXPECT_EQ(Cloud().revision, 2) << "the player's choice goes to the server at once";
    EXPECT_EQ(Cloud().level, 3);
}

TEST_F(CloudSyncTest, ASignInStoredWithoutItsChoiceComparesBeforeItsFirstUpload)
{
    // Phone A's guest progress reaches the Google account through A's sign-in.
    UseDevice("phone-a");
    UsePhone("a");
    SignInAsGuest();
    SetPlayer(6, 600);
    Upload();
    HostSignsIn("g-kill");
    OpenSaveData()->ClickGoogleLogin();
    ASSERT_TRUE(SignInEnds());
    Open<LoginSuccess>("LoginSuccess")->ClickContinue();
    Frame();
    Open<LoginCoverDataPanel>("CoverData")->ClickUseLocalEvent();
    Settle();
    ASSERT_EQ(Cloud().level, 6);

    // Phone B signs in too, and is killed once its sign-in record is stored but nothing else:
    // no parked copy, no pending choice, no base for the Google account.
    UseDevice("phone-b");
    UsePhone("b");
    SignInAsGuest();
    SetPlayer(2, 200);
    HostSignsIn("g-kill", "phone-b");
    OpenSaveData()->ClickGoogleLogin();
    ASSERT_TRUE(SignInEnds());
    for (const char* panel : {"LoginSuccess", "SaveDataPanel"}) UIManager::Instance()->RemovePopup(panel, true);
    const std::string login = engine::PlayerPrefs::GetString(SaveDataKey::loginInfoKey);
    engine::PlayerPrefs::DeleteKey(SaveDataKey::gameserverdata);
    CloudProgress::SetChoicePending(false);
    engine::PlayerPrefs::DeleteKey(CloudRevision::kKey);

    // The next start uploads nothing before it has compared: the choice comes instead.
    UsePhone("b");
    ASSERT_EQ(data_->GetLoginState(), LoginState::USERLOGIN);
    ASSERT_EQ(engine::PlayerPrefs::GetString(SaveDataKey::loginInfoKey), login);
    net_->UpLoadGameData();
    Settle();
    EXPECT_TRUE(CloudProgress::IsChoicePending());
    EXPECT_EQ(Cloud().level, 6) << "the local level 2 did not replace the cloud's 6";
    EXPECT_EQ(data_->playerData.level, 2);

    // Signing out drops the choice with the account.
    UIManager::Instance()->OpenPopup("LoginOut")->GetComponent<LoginOut>()->ClickOkBtn();
    EXPECT_FALSE(CloudProgress::IsChoicePending());
}

}  // namespace
