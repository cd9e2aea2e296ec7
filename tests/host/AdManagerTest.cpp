// The host bridge's answer rules, driven through a scripted host.
#include "tests/support/GameTestEnv.h"
#include "tests/support/ScriptedHost.h"

#include "host/AdManager.h"

#include "data/GameDataManager.h"
#include "data/SaveDataKey.h"
#include "framework/UIManager.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

class AdManagerTest : public GameTestEnv {
protected:
    // The host has to exist before the bridge is added, because the bridge takes its host when it
    // is created. The UIManager node with its canvas is needed for the loading mask that purchases
    // put up.
    void SetUp() override
    {
        GameTestEnv::SetUp();
        host_ = std::make_unique<ScriptedHost>();
        engine::Node* ui = engine::Node::Create("UIManager");
        ui->AddComponent<engine::RectTransform>();
        ui->AddComponent<engine::Canvas>();
        ui->AddComponent<UIManager>();
        engine::Node* node = engine::Node::Create(AdManager::kNodeName);
        engine::SceneManager::DontDestroyOnLoad(node);
        bridge_ = node->AddComponent<AdManager>();
        // One frame lets the bridge start up, so tests begin with hideSplash already in the host's
        // call list.
        Frame();
    }
    // The base teardown runs while the scripted host is still in place; destroying the host then
    // leaves the process without one, as the off-device test shows by doing the same early.
    void TearDown() override
    {
        GameTestEnv::TearDown();
        host_.reset();
    }

    // A panel marked for destruction can still be found by name until the frame ends, so being
    // present is not enough: it must be active and not on its way out. Without a UIManager the
    // answer is false.
    static bool MaskShown()
    {
        engine::Node* mask = UIManager::Instance() ? UIManager::Instance()->GetPanelByName(AdManager::kLoadingMask) : nullptr;
        return mask && mask->ActiveInHierarchy() && !mask->IsDestroying();
    }

    std::unique_ptr<ScriptedHost> host_;
    AdManager* bridge_ = nullptr;
};

TEST_F(AdManagerTest, SplashIsHiddenBeforeTheFirstFrame) { EXPECT_EQ(host_->CountOf("hideSplash"), 1); }

TEST_F(AdManagerTest, DeviceLanguageIsMappedToTheGameCodeAndStored)
{
    struct Case {
        const char* device;
        const char* game;
    };
    // Every shipped language is reached from its device code; a locale's language part decides,
    // its region only for Chinese; what the game has no texts for is English.
    const Case cases[] = {{"ja", "ry"},          {"zh", "cn"},         {"de", "dy"},    {"fr", "fy"},
                          {"en", "en"},          {"ko", "hy"},         {"zh-TW", "ft"}, {"zh-Hant", "ft"},
                          {"zh-HK", "ft"},       {"zh_Hant_TW", "ft"}, {"zh-CN", "cn"}, {"zh-Hans", "cn"},
                          {"ko_KR.UTF-8", "hy"}, {"fr_CA", "fy"},      {"DE", "dy"},    {"C", "en"},
                          {"POSIX", "en"},       {"", "en"},           {"es", "en"}};
    // Case and encoding suffix do not matter: "DE" gives "dy", and "ko_KR.UTF-8" is cut to "ko"
    // and gives "hy". For Chinese the script or region decides: "zh_Hant_TW" gives "ft", while
    // plain "zh" gives "cn". "C", "POSIX", an empty code and "es" fall back to "en".
    for (const Case c : cases) {
        // Without this the language stored by the previous row would be used and the device would
        // not be asked.
        engine::PlayerPrefs::DeleteAll();
        host_->deviceLanguage = c.device;
        int continued = 0;
        bridge_->GetDefaultLanguage([&] { ++continued; });
        EXPECT_EQ(GlobalData::gameLanguage, c.game) << c.device;
        EXPECT_EQ(engine::PlayerPrefs::GetString(GlobalData::languageSaveKey), c.game) << c.device;
        // The continuation has run by the time the call returns; no frame is stepped here.
        EXPECT_EQ(continued, 1) << c.device;
    }
}

TEST_F(AdManagerTest, StoredLanguageIsUsedWithoutAskingTheHostAndAStoredDeviceCodeIsMapped)
{
    struct Case {
        const char* stored;
        const char* game;
    };
    // "fr", "c" and "ko" are what an earlier build stored for French, a C locale and Korean.
    for (const Case c : {Case{"fy", "fy"}, {"hy", "hy"}, {"fr", "fy"}, {"c", "en"}, {"ko", "hy"}, {"zh-TW", "ft"}}) {
        engine::PlayerPrefs::SetString(GlobalData::languageSaveKey, c.stored);
        // "ja" would map to "ry", which no row expects, so a row that asked the device by mistake
        // would fail.
        host_->deviceLanguage = "ja";
        bridge_->GetDefaultLanguage(nullptr);
        EXPECT_EQ(GlobalData::gameLanguage, c.game) << c.stored;
        // The mapped code is written back: a stored "fr" becomes "fy", and the next start finds a
        // game code.
        EXPECT_EQ(engine::PlayerPrefs::GetString(GlobalData::languageSaveKey), c.game) << c.stored;
    }
    EXPECT_EQ(host_->CountOf("getLanguage"), 0);
}

TEST_F(AdManagerTest, HostLanguageInitIsStoredAsAGameCodeAndRunsTheLanguageContinuation)
{
    int continued = 0;
    bridge_->GetDefaultLanguage([&] { ++continued; });
    ScriptedHost::Answer("LanguageInit", "ja");
    Frame();
    EXPECT_EQ(GlobalData::gameLanguage, "ry");
    EXPECT_EQ(engine::PlayerPrefs::GetString(GlobalData::languageSaveKey), "ry");
    // One run comes from GetDefaultLanguage itself and one from the host's answer, so the
    // continuation is kept after its first run instead of being used up.
    EXPECT_EQ(continued, 2);
    // A code that is already a game code passes through the mapping unchanged.
    ScriptedHost::Answer("LanguageInit", "ft");
    Frame();
    EXPECT_EQ(GlobalData::gameLanguage, "ft");
}

TEST_F(AdManagerTest, FailedPurchaseRemovesTheMaskAndALaterSuccessRunsOnlyItsOwnCallback)
{
    int first = 0;
    int second = 0;
    bridge_->BuyAndroidDiamond("$0.99", [&] { ++first; });
    EXPECT_TRUE(MaskShown());
    EXPECT_EQ(host_->LastArgs("shopBuyRequest"), std::vector<std::string>{"$0.99"});
    // "0" is the failure answer and "1" the success. Answers are queued and handled in a frame, so
    // the mask is checked after stepping.
    ScriptedHost::Answer("androidPurchaseSuccessful", "0");
    StepFrames(2);
    EXPECT_FALSE(MaskShown());
    // The failure must also drop the first callback; otherwise the later success for the second
    // purchase could pay out the first one too.
    EXPECT_EQ(first, 0);

    bridge_->BuyAndroidDiamond("$4.99", [&] { ++second; });
    EXPECT_TRUE(MaskShown());
    ScriptedHost::Answer("androidPurchaseSuccessful", "1");
    // Both successes are queued before a frame runs. The first takes the callback away, so the
    // second finds nothing to pay.
    ScriptedHost::Answer("androidPurchaseSuccessful", "1");
    StepFrames(2);
    EXPECT_FALSE(MaskShown());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "a success answered twice pays once";
}

TEST_F(AdManagerTest, EveryAdWatchedToTheEndRunsTheReward)
{
    int rewards = 0;
    int failures = 0;
    bridge_->PlayRewardAds([&] { ++rewards; }, [&] { ++failures; });
    EXPECT_EQ(host_->CountOf("PlayAdVideo"), 1);
    ScriptedHost::Answer("playAdsOver");
    ScriptedHost::Answer("playAdsOver");
    ScriptedHost::Answer("PlayAdFaile");
    Frame();
    // Unlike a purchase, the reward callback stays registered after it runs, so a second finished
    // ad pays again. It even leaves the failure callback usable, which the third answer shows.
    EXPECT_EQ(rewards, 2);
    EXPECT_EQ(failures, 1);
}

TEST_F(AdManagerTest, GoogleAnswerWithoutIdFailsAndKeepsTheSuccessPending)
{
    std::vector<std::string> signedIn;
    int failures = 0;
    bridge_->BackGooGleIosNativeLogin([&](const GooGleUserInfo& user) { signedIn.push_back(user.google_id); },
                                      [&] { ++failures; });
    EXPECT_EQ(host_->CountOf("GoogleLogin"), 1);
    // The counts are running totals after the step, not changes made by it.
    struct Step {
        const char* answer;
        int failures;
        std::size_t signedIn;
    };
    // An empty id uses up the failure callback and leaves the success callback waiting, so "g-1"
    // in the third step is still accepted without a new request. By then both are gone, and "g-2"
    // changes neither total.
    const Step steps[] = {
        {R"({"google_id":"","nickname":"A"})", 1, 0},
        {"not json", 1, 0},  // the failure continuation was used up
        {R"({"google_id":"g-1","google_token":"tok-secret-1"})", 1, 1},
        {R"({"google_id":"g-2"})", 1, 1},  // both used up now
    };
    for (const Step& step : steps) {
        ScriptedHost::Answer("GooGleNativeIosLoginSuccess", step.answer);
        Frame();
        EXPECT_EQ(failures, step.failures) << step.answer;
        EXPECT_EQ(signedIn.size(), step.signedIn) << step.answer;
    }
    EXPECT_EQ(signedIn.front(), "g-1");
    EXPECT_FALSE(Log().Contains("tok-secret-1")) << "the sign-in token never reaches the log";
    EXPECT_TRUE(Log().Contains("nativelog:native返回登录成功"));
}

TEST_F(AdManagerTest, AppleAnswersFollowTheSameRuleAndLogTheirVerdict)
{
    int accepted = 0;
    int failures = 0;
    bridge_->BackAppleNativeLogin([&](const AppleUserInfo&) { ++accepted; }, [&] { ++failures; });
    EXPECT_TRUE(host_->Calls().size() == 1u) << "only hideSplash: Apple sign-in sends nothing";
    ScriptedHost::Answer("AppleNativeLoginSuccess", R"({"apple_client_user":"","drivers":"ios"})");
    Frame();
    EXPECT_EQ(failures, 1);
    // The leading digit is the verdict: 0 for a refused answer and 1 for an accepted one. The
    // spacing around the plus sign differs between the two lines and is part of what is matched.
    EXPECT_TRUE(Log().Contains("0 +Data**"));
    ScriptedHost::Answer("AppleNativeLoginSuccess", R"({"apple_client_user":"u1","drivers":"ios","platformOs":"X"})");
    Frame();
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(Log().Contains("u1 ios X     Data**"));
    EXPECT_TRUE(Log().Contains("1 + Data**"));
}

TEST_F(AdManagerTest, DeviceRecordRunsTheContinuationOnlyWithAUuid)
{
    std::vector<NativeDriverInfo> records;
    bridge_->GetDriveNativeInfo([&](const NativeDriverInfo& info) { records.push_back(info); });
    EXPECT_EQ(host_->CountOf("TouristsNativeLogin"), 1);
    EXPECT_TRUE(Log().Contains("TRACE_LOG:進行游戲登錄"));

    // Neither broken JSON nor an empty uuid uses up the continuation: the valid record sent
    // further down still reaches it without a second request.
    ScriptedHost::Answer("TouristsNativeLoginSuccessCall", "{not json");
    Frame();
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(Log().Contains("TRACE_LOG Invalid argument: "));

    ScriptedHost::Answer("TouristsNativeLoginSuccessCall", R"({"uuid":""})");
    Frame();
    EXPECT_TRUE(records.empty());

    ScriptedHost::Answer("TouristsNativeLoginSuccessCall", R"({"uuid":"dev-9","appkey":"K-hidden","app_secret":"S-hidden"})");
    Frame();
    // An ASSERT, because the lines below index the list and would read past its end if it were
    // empty.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].uuid, "dev-9");
    EXPECT_EQ(records[0].platformOs, "V1938CT") << "keys the host leaves out keep their defaults";
    EXPECT_EQ(records[0].appkey, "K-hidden");
    // The uuid is the guest's password: both lines show only its first characters.
    EXPECT_TRUE(Log().Contains("TRACE_LOG:转化jsoninfo.uuidde\u2026"));
    EXPECT_TRUE(Log().Contains("TRACE_LOG:游客信息返回"));
    EXPECT_TRUE(Log().Contains("\"uuid\":\"de\u2026\""));
    for (const char* secret : {"dev-9", "K-hidden", "S-hidden"}) EXPECT_FALSE(Log().Contains(secret)) << secret;
}

TEST_F(AdManagerTest, KeyPairDefaultsComeFromTheSettings)
{
    // The defaults are static and are read when a record is constructed, so they have to be set
    // before the record below is made.
    NativeDriverInfo::SetDefaultKeys("key-from-settings", "secret-from-settings");
    const NativeDriverInfo record;
    EXPECT_EQ(record.appkey, "key-from-settings");
    EXPECT_EQ(record.app_secret, "secret-from-settings");
    // These two do not come from the settings: a fresh record has this fixed uuid and an empty
    // timestamp.
    EXPECT_EQ(record.uuid, "333333");
    EXPECT_EQ(record.timestamp, "");
}

TEST_F(AdManagerTest, SignInRecordChangeSendsTheUserIdToTheHost)
{
    GameDataManager* data = engine::Node::Create("data")->AddComponent<GameDataManager>();
    // No bridge method is called here: storing the sign-in record is enough to make the bridge
    // tell the host. The numeric userid 42 travels as the text "42".
    ASSERT_TRUE(data->SetLoginInfo(R"({"userid":42,"accesstoken":"abc"})", LoginState::VISITORLOGIN));
    EXPECT_EQ(host_->LastArgs("setUserid"), std::vector<std::string>{"42"});
}

TEST_F(AdManagerTest, WithoutAHostGuardedCallsAreSkippedAndAPurchaseKeepsTheMask)
{
    // The host goes first because a bridge looks for it when it is created; the fixture's own
    // bridge was made while it still existed.
    host_.reset();
    engine::Node* node = engine::Node::Create("offdevice");
    // A second bridge made off-device: it has no host activity.
    AdManager* offDevice = node->AddComponent<AdManager>();
    EXPECT_EQ(offDevice->jo, nullptr);
    offDevice->HideSplash();
    offDevice->OpenEuropeanAd();
    offDevice->VersionInit(nullptr);
    offDevice->LoginBackCallNative();
    int paid = 0;
    // The mask goes up whether or not a host is there, and its removal depends on an answer. With
    // nobody to answer, it stays and the callback does not run.
    offDevice->BuyAndroidDiamond("$1.99", [&] { ++paid; });
    StepFrames(2);
    EXPECT_TRUE(MaskShown());
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(Log().Contains("host call hideSplash")) << "guarded calls are skipped silently";
}

TEST_F(AdManagerTest, TheFirstBridgeStaysTheInstanceAndKeepsAcrossSceneLoads)
{
    // A later bridge does not take over the instance, so code that goes through Instance() keeps
    // talking to the node that survives scene loads.
    engine::Node::Create("later")->AddComponent<AdManager>();
    EXPECT_EQ(AdManager::Instance(), bridge_);
    engine::SceneManager::LoadScene("MainScene");
    // The load takes effect in the frame. bridge_ stays valid after it because SetUp marked its
    // node with DontDestroyOnLoad.
    Frame();
    EXPECT_EQ(ActiveScene(), "MainScene");
    EXPECT_EQ(AdManager::Instance(), bridge_);
    int version = 0;
    bridge_->VersionInit([&](const std::string& text) { version += text == "2.0" ? 1 : 0; });
    ScriptedHost::Answer("VersionLocal", "2.0");
    // The version callback is driven by VersionLocal. Had "ignored" replaced its text before the
    // callback ran, the count would stay 0.
    ScriptedHost::Answer("VersionCall", "ignored");
    Frame();
    EXPECT_EQ(version, 1);
}

}  // namespace
