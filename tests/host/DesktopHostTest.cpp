// The Linux host: its device record, its language and its dialogs, answered through the bridge.
#include "tests/support/GameTestEnv.h"

#include "host/AdManager.h"
#include "host/DesktopHost.h"
#include "host/DesktopHostDialog.h"

#include "engine/core/Node.h"
#include "engine/json/JsonCodec.h"
#include "engine/ui/Selectable.h"

namespace {

class DesktopHostTest : public GameTestEnv {
protected:
    // The channel is given a plain pointer and host_ keeps ownership. It is set before the bridge
    // is added, since the bridge picks up the current host when it is created.
    void SetUp() override
    {
        GameTestEnv::SetUp();
        host_ = MakeHost();
        engine::HostChannel::SetCurrent(host_.get());
        engine::Node* node = engine::Node::Create(AdManager::kNodeName);
        engine::SceneManager::DontDestroyOnLoad(node);
        bridge_ = node->AddComponent<AdManager>();
        Frame();
    }
    // The channel is cleared before host_ is destroyed with the fixture, so it is not left
    // pointing at a dead host.
    void TearDown() override
    {
        GameTestEnv::TearDown();
        engine::HostChannel::SetCurrent(nullptr);
    }
    // Hosts made here share one data directory, so making a second one stands for restarting the
    // program on the same machine. The short ad of 0.5 s keeps the frame counts in the ad test
    // small.
    std::unique_ptr<DesktopHost> MakeHost(bool adsFail = false) const
    {
        DesktopHostSettings settings;
        settings.language = "ja";
        settings.dataDir = (Dir() / "data").string();
        settings.appVersion = "3.2.1";
        settings.appKey = "desk-key";
        settings.appSecret = "desk-secret";
        settings.adsFail = adsFail;
        settings.adSeconds = 0.5f;
        return std::make_unique<DesktopHost>(settings);
    }
    // Buttons are found by their path, for example "<dialog>/panel/cancel", so the dialog must
    // already be open; callers step a frame first. A failed ASSERT in a helper leaves just the
    // helper, and the calling test goes on.
    static void Click(const char* dialog, const char* button)
    {
        engine::Node* node = engine::SceneManager::FindNode(std::string(dialog) + "/panel/" + button);
        ASSERT_NE(node, nullptr) << dialog << "/" << button;
        node->GetComponent<engine::Button>()->Click();
    }

    std::unique_ptr<DesktopHost> host_;
    AdManager* bridge_ = nullptr;
};

TEST_F(DesktopHostTest, DeviceRecordKeepsItsUuidPerDataDirectoryAndCarriesTheSettings)
{
    const NativeDriverInfo first = host_->DeviceRecord();
    // A separate host has no memory of the first, so an equal uuid must have come from the shared
    // data directory.
    const NativeDriverInfo again = MakeHost()->DeviceRecord();
    // The usual text form of a UUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(first.uuid.size(), 36u);
    EXPECT_EQ(first.uuid, again.uuid);
    EXPECT_EQ(host_->GoogleId(), MakeHost()->GoogleId());
    EXPECT_EQ(first.drivers, "linux");
    EXPECT_EQ(first.version, "3.2.1");
    EXPECT_EQ(first.appkey, "desk-key");
    EXPECT_EQ(first.app_secret, "desk-secret");
    // The timestamp is UTC seconds as decimal text; the margin of 5 covers the time between the
    // two readings.
    EXPECT_NEAR(std::stoll(first.timestamp), engine::Device::UtcSeconds(), 5);

    NativeDriverInfo received;
    bridge_->GetDriveNativeInfo([&](const NativeDriverInfo& info) { received = info; });
    Frame();
    EXPECT_EQ(received.uuid, first.uuid);
    EXPECT_FALSE(Log().Contains("desk-secret"));
    EXPECT_FALSE(Log().Contains("desk-key"));
}

TEST_F(DesktopHostTest, LanguageComesFromTheCommandLineThroughTheMapping)
{
    bridge_->GetDefaultLanguage(nullptr);
    // The setting "ja" goes through the same mapping as a phone's language and comes out as "ry".
    EXPECT_EQ(GlobalData::gameLanguage, "ry");
}

TEST_F(DesktopHostTest, AdRewardsAfterItsCountdownAndFailsWhenClosedOrSwitchedOff)
{
    int rewards = 0;
    int failures = 0;
    bridge_->PlayRewardAds([&] { ++rewards; }, [&] { ++failures; });
    Frame();
    ASSERT_NE(engine::SceneManager::FindNode(DesktopHostDialog::kAdNodeName), nullptr);
    // Ten frames must stay below the ad's 0.5 s and forty must pass it. At 60 frames a second, for
    // example, that is about 0.17 s and 0.67 s.
    StepFrames(10);
    EXPECT_EQ(rewards, 0) << "not before the countdown ends";
    StepFrames(30);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(engine::SceneManager::FindNode(DesktopHostDialog::kAdNodeName), nullptr);

    bridge_->PlayRewardAds([&] { ++rewards; }, [&] { ++failures; });
    Frame();
    Click(DesktopHostDialog::kAdNodeName, "cancel");
    // Steps well past the countdown, to show that a closed ad does not pay out later.
    StepFrames(40);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(failures, 1);

    host_->SetAdsFail(true);
    bridge_->PlayRewardAds([&] { ++rewards; }, [&] { ++failures; });
    // With ads switched off the failure arrives without a click and without waiting for the
    // countdown.
    StepFrames(2);
    EXPECT_EQ(failures, 2);
}

TEST_F(DesktopHostTest, StoreAndSignInDialogsAnswerByTheButtonPressed)
{
    int paid = 0;
    bridge_->BuyAndroidDiamond("$2.99", [&] { ++paid; });
    Frame();
    Click(DesktopHostDialog::kDialogNodeName, "cancel");
    StepFrames(2);
    // The cancelled purchase pays nothing, so the 1 expected after the second dialog belongs to
    // the confirmed purchase alone.
    EXPECT_EQ(paid, 0);
    bridge_->BuyAndroidDiamond("$2.99", [&] { ++paid; });
    Frame();
    Click(DesktopHostDialog::kDialogNodeName, "confirm");
    StepFrames(2);
    EXPECT_EQ(paid, 1);

    std::string googleId;
    int failures = 0;
    bridge_->BackGooGleIosNativeLogin([&](const GooGleUserInfo& user) { googleId = user.google_id; }, [&] { ++failures; });
    Frame();
    Click(DesktopHostDialog::kDialogNodeName, "confirm");
    StepFrames(2);
    EXPECT_EQ(googleId, host_->GoogleId());
    bridge_->BackGooGleIosNativeLogin([&](const GooGleUserInfo&) {}, [&] { ++failures; });
    Frame();
    Click(DesktopHostDialog::kDialogNodeName, "cancel");
    StepFrames(2);
    // The counter is shared by both sign-ins: 1 means that the confirmed one did not report a
    // failure and the cancelled one did so once.
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(Log().Contains("desktop-token-")) << "the sign-in token never reaches the log";
}

TEST_F(DesktopHostTest, VersionIsAnsweredAndTheRestIsNoted)
{
    std::string version;
    bridge_->VersionInit([&](const std::string& text) { version = text; });
    bridge_->OpenEuropeanAd();
    Frame();
    EXPECT_EQ(version, "3.2.1");
    EXPECT_TRUE(Log().Contains("desktop host: openAdFrom"));
    // This call came from the bridge during SetUp; the host just writes a line for it, as it does
    // for openAdFrom.
    EXPECT_TRUE(Log().Contains("desktop host: hideSplash"));
}

TEST(DesktopHostLocaleTest, LanguageAndCountryComeFromTheLocale)
{
    struct Case {
        const char* locale;
        const char* language;
        const char* country;
    };
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    // getenv returns pointers into the environment, which setenv may overwrite, so the text is
    // copied. The pointers in saved are used afterwards just to tell an unset variable from an
    // empty one.
    const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    // LC_ALL takes precedence over both of these; removing them keeps the machine's own locale out
    // of the result.
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    // The encoding after the dot is dropped and the country is put in lower case. With no country
    // the answer is "us", and "C" reads as English. Chinese keeps its region in the language,
    // "zh-tw" against "zh-cn", because the game's mapping needs it to choose between "ft" and
    // "cn".
    for (const Case c : {Case{"fr_FR.UTF-8", "fr", "fr"},
                         {"de_AT", "de", "at"},
                         {"ja", "ja", "us"},
                         {"C", "en", "us"},
                         {"zh_TW.UTF-8", "zh-tw", "tw"},
                         {"zh_CN.UTF-8", "zh-cn", "cn"},
                         {"ko_KR.UTF-8", "ko", "kr"}}) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(DesktopHost::LocaleLanguage(), c.language) << c.locale;
        EXPECT_EQ(DesktopHost::LocaleCountry(), c.country) << c.locale;
    }
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Puts the process environment back for later tests; a variable that was not set is removed
    // again instead of being left empty.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            setenv(names[i], keep[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

}  // namespace
