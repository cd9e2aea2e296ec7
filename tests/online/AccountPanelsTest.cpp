// The account panels against the real dev server: the Google sign-in sequence with its retries,
// the choice between this device's progress and the cloud copy, sign-out and the data wipe.
#include "tests/support/AccountFixture.h"

#include "data/PlayerActions.h"
#include "framework/GlobalData.h"

#include <gtest/gtest.h>

namespace {

class AccountPanelsTest : public AccountFixture {};

TEST_F(AccountPanelsTest, CloudProgressComesBackAfterAWipeAndOnASecondDevice)
{
    SignInAsGuest();
    data_->playerData.level = 4;
    data_->playerData.gold = 1234;
    data_->playerData.star = 9;
    data_->SaveRecords();
    Upload();

    // A wiped phone: fresh records, the same device, a new start as a guest.
    ASSERT_TRUE(engine::PlayerPrefs::DeleteAll());
    data_->InitGameData();
    const std::string localScene = engine::json::ToJsonText(data_->sceneData);
    SignInAsGuest();
    ASSERT_EQ(data_->playerData.gold, PlayerData{}.gold);

    HostSignsIn("g-tester");
    SaveDataPanel* panel = OpenSaveData();
    ASSERT_TRUE(panel);
    panel->ClickGoogleLogin();
    ASSERT_TRUE(SignInEnds());
    ASSERT_TRUE(Panel("LoginSuccess")) << "the sign-in failed";
    EXPECT_FALSE(Panel(SaveDataPanel::kLoadingMask));
    EXPECT_EQ(data_->GetLoginState(), LoginState::USERLOGIN);
    EXPECT_TRUE(LoginCoverDataPanel::IsChoicePending());
    Open<LoginSuccess>("LoginSuccess")->ClickContinue();
    Frame();

    // Both copies side by side; nothing is replaced, and nothing uploaded, before the choice.
    LoginCoverDataPanel* cover = Open<LoginCoverDataPanel>("CoverData");
    ASSERT_TRUE(cover);
    EXPECT_EQ(TextAt(cover->GetNode(), "view/right/coinnum"), "x1234");
    EXPECT_EQ(TextAt(cover->GetNode(), "view/right/starnum"), "x9");
    EXPECT_EQ(TextAt(cover->GetNode(), "view/left/coinnum"), "x" + std::to_string(PlayerData{}.gold));
    EXPECT_NE(TextAt(cover->GetNode(), "view/right/playerlevel").find('4'), std::string::npos);
    const int inFlight = net_->InFlight();
    net_->UpLoadGameData();
    EXPECT_EQ(net_->InFlight(), inFlight) << "the local record must not replace the cloud copy before the choice";

    cover->UseCloudCoverEvent();
    EXPECT_TRUE(cover->GetNode()->Find("tips")->ActiveSelf());
    cover->ClickCancleEvent();
    EXPECT_FALSE(cover->GetNode()->Find("tips")->ActiveSelf());
    EXPECT_EQ(data_->playerData.gold, PlayerData{}.gold);
    cover->UseCloudCoverEvent();
    cover->ClickCoverEvent();
    Frame();
    EXPECT_EQ(data_->playerData.level, 4);
    EXPECT_EQ(data_->playerData.gold, 1234);
    EXPECT_EQ(data_->playerData.star, 9);
    EXPECT_EQ(engine::json::ToJsonText(data_->sceneData), localScene) << "the map stays this device's";
    const auto stored = engine::json::FromJsonText<PlayerData>(engine::PlayerPrefs::GetString(SaveDataKey::playerDataKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gold, 1234);
    EXPECT_FALSE(LoginCoverDataPanel::IsChoicePending());
    EXPECT_FALSE(Panel("CoverData"));
    EXPECT_FALSE(Panel("SaveDataPanel"));
    Upload();  // now as the Google account

    // Another phone signs in to the same account and is offered the same progress.
    ASSERT_TRUE(engine::PlayerPrefs::DeleteAll());
    data_->InitGameData();
    UseDevice("device-2");
    SignInAsGuest();
    HostSignsIn("g-tester", "device-2");
    OpenSaveData()->ClickGoogleLogin();
    ASSERT_TRUE(SignInEnds());
    ASSERT_TRUE(Panel("LoginSuccess"));
    Open<LoginSuccess>("LoginSuccess")->ClickContinue();
    Frame();
    cover = Open<LoginCoverDataPanel>("CoverData");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->gameServerData.playerdata.level, 4);
    EXPECT_EQ(cover->gameServerData.playerdata.gold, 1234);
    cover->ClickUseLocalEvent();
    Frame();
    EXPECT_EQ(data_->playerData.gold, PlayerData{}.gold) << "keeping the local progress changes nothing";
    EXPECT_FALSE(LoginCoverDataPanel::IsChoicePending());
}

TEST_F(AccountPanelsTest, EachFailingStepIsRetriedAlone)
{
    SignInAsGuest();
    SaveDataPanel* panel = OpenSaveData();
    ASSERT_TRUE(panel);

    // The host answers without a Google id: retry asks the host again.
    HostSignsIn("");
    panel->ClickGoogleLogin();
    ASSERT_TRUE(SignInEnds());
    ASSERT_TRUE(Panel("LoginFaile"));
    // The player reads why, in the player's language (English here, German below).
    EXPECT_EQ(TextAt(Panel("LoginFaile"), "view/tmp_desc"), "Google sign-in did not finish. Please try again.");
    EXPECT_EQ(host_->CountOf("GoogleLogin"), 1);
    GlobalData::gameLanguage = "dy";
    HostSignsIn("g-retry");
    CommonUtils::SetNetConnectUrl("http://127.0.0.1:1/");  // the token request will fail
    Open<LoginFaile>("LoginFaile")->ClickReTryEvent();
    Frame();
    EXPECT_EQ(host_->CountOf("GoogleLogin"), 2);

    // The token request fails: retry sends it again without asking the host.
    ASSERT_TRUE(StepUntil([] { return Panel("LoginFaile") != nullptr; }));
    EXPECT_FALSE(Panel(SaveDataPanel::kLoadingMask)) << "the mask goes before the failure shows";
    EXPECT_EQ(TextAt(Panel("LoginFaile"), "view/tmp_desc"),
              "Server nicht erreichbar. Prüfe deine Verbindung und versuche es erneut.");
    GlobalData::gameLanguage = "en";
    CommonUtils::SetNetConnectUrl(server_.BaseUrl());
    Open<LoginFaile>("LoginFaile")->ClickReTryEvent();
    Frame();
    EXPECT_TRUE(Panel(SaveDataPanel::kLoadingMask));
    ASSERT_TRUE(SignInEnds());
    EXPECT_EQ(host_->CountOf("GoogleLogin"), 2);

    // Nothing uploaded for anyone: the empty list still signs in, and continue closes both.
    ASSERT_TRUE(Panel("LoginSuccess"));
    EXPECT_EQ(data_->GetLoginState(), LoginState::USERLOGIN);
    EXPECT_FALSE(LoginCoverDataPanel::IsChoicePending());
    Open<LoginSuccess>("LoginSuccess")->ClickContinue();
    Frame();
    EXPECT_FALSE(Panel("CoverData"));
    EXPECT_FALSE(Panel("SaveDataPanel"));
}

TEST_F(AccountPanelsTest, WithoutAGuestAccountTheMaskGoesAndRetryGetsOneFirst)
{
    ASSERT_FALSE(data_->loginInfo);  // the game started offline
    HostSignsIn("g-offline");
    OpenSaveData()->ClickGoogleLogin();
    ASSERT_TRUE(SignInEnds());
    ASSERT_TRUE(Panel("LoginFaile"));
    EXPECT_FALSE(Panel(SaveDataPanel::kLoadingMask));
    Open<LoginFaile>("LoginFaile")->ClickReTryEvent();
    ASSERT_TRUE(SignInEnds());
    EXPECT_TRUE(Panel("LoginSuccess"));
    EXPECT_EQ(data_->GetLoginState(), LoginState::USERLOGIN);
}

// The account's name (the guest's from the server, then the Google account's) names a player who
// chose none; a name the player chose is kept through a Google sign-in and a new guest account.
TEST_F(AccountPanelsTest, TheNameThePlayerChoseOutlivesEverySignIn)
{
    const auto googleSignIn = [this](const char* googleId, const char* device) {
        HostSignsIn(googleId, device);
        OpenSaveData()->ClickGoogleLogin();
        ASSERT_TRUE(SignInEnds());
        ASSERT_TRUE(Panel("LoginSuccess"));
        Open<LoginSuccess>("LoginSuccess")->ClickContinue();
        Frame();
    };
    SignInAsGuest();
    ASSERT_NE(data_->loginInfo->nickname, "Tester");
    googleSignIn("g-named", "device-1");
    EXPECT_EQ(data_->loginInfo->nickname, "Tester") << "no name chosen: the account's";

    // Another phone, whose player chooses a name.
    ASSERT_TRUE(engine::PlayerPrefs::DeleteAll());
    data_->InitGameData();
    UseDevice("device-2");
    SignInAsGuest();
    PlayerActions::SaveProfile(data_->playerData.useHeadImg, data_->playerData.useHeadkImg, "Mika ミカ");
    googleSignIn("g-chosen", "device-2");
    EXPECT_EQ(data_->GetLoginState(), LoginState::USERLOGIN);
    EXPECT_EQ(data_->loginInfo->nickname, "Mika ミカ");
    const auto stored = engine::json::FromJsonText<LoginInfo>(engine::PlayerPrefs::GetString(SaveDataKey::loginInfoKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->nickname, "Mika ミカ");
    // Signed out, the next start makes a new guest: the name stays too.
    UIManager::Instance()->OpenPopup("LoginOut")->GetComponent<LoginOut>()->ClickOkBtn();
    SignInAsGuest();
    EXPECT_EQ(data_->loginInfo->nickname, "Mika ミカ");
}

TEST_F(AccountPanelsTest, SignOutKeepsProgressAndWipeForgetsEverything)
{
    SignInAsGuest();
    data_->playerData.gold = 777;
    data_->SaveRecords();
    const int userid = data_->loginInfo->userid;
    UIManager::Instance()->OpenPopup("LoginOut")->GetComponent<LoginOut>()->ClickOkBtn();
    Frame();
    EXPECT_EQ(data_->GetLoginState(), LoginState::NOTLOGGEDIN);
    EXPECT_EQ(data_->loginInfo->userid, userid);
    EXPECT_EQ(net_->FindHeader("accesstoken"), nullptr);
    EXPECT_EQ(data_->playerData.gold, 777);
    EXPECT_FALSE(Panel("LoginOut"));

    engine::PlayerPrefs::SetString(GlobalData::languageSaveKey, "ry");
    InitGameManager::IsInit = true;
    net_->SetHeader("accesstoken", "t");
    UIManager::Instance()->OpenPopup("DeleteData")->GetComponent<DeleteDataPanel>()->ClickOkBtn();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(GlobalData::languageSaveKey));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(SaveDataKey::playerDataKey));
    EXPECT_FALSE(InitGameManager::IsInit) << "start-up runs again";
    EXPECT_EQ(net_->FindHeader("accesstoken"), nullptr);
    Frame();
    EXPECT_EQ(ActiveScene(), "LoadingScene");
}

}  // namespace
