// The shop against its packaged template, buying through the host bridge and a scripted host.
#include "MetaFixture.h"

#include "level_popups/LevelBuyPanel.h"
#include "meta/ShopActivityItem.h"
#include "meta/ShopNormalItem.h"
#include "meta/ShopPanel.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"

#include <array>

namespace {

// Still fits a 32-bit int, whose largest value is 2,147,483,647, with room for the seconds the
// tests add.
constexpr int kNow = 1'800'000'000;

// Holds the server clock at a known start and records which booster types are announced, so that
// purchases can be compared before and after.
class ShopTest : public MetaTest {
protected:
    void SetUp() override
    {
        MetaTest::SetUp();
        // The seconds already run are taken off, so that server time plus running time comes to
        // kNow: after 12 s of running, servertime is set to 1,799,999,988.
        GlobalData::servertime = kNow - static_cast<int>(engine::Time::realtimeSinceStartup);
        EventManager::addEventListener(EventType::BUYPROPEVENT, EventHandler(&counter_, &Counter::On));
    }

    struct Counter {
        std::vector<int> types;
        void On(const EventData& e)
        {
            // Types are kept in the order they arrive, because the order of the announcements is
            // tested as well as their number. An event without a booster payload is ignored.
            if (const PropData* prop = e.Payload<EventType::BUYPROPEVENT>()) types.push_back(static_cast<int>(prop->type));
        }
    } counter_;

    // The frame after opening lets the panel do its first update before a test looks into its
    // list.
    ShopPanel* OpenShop()
    {
        auto* shop = OpenPanel<ShopPanel>("ShopPanel");
        Frame();
        return shop;
    }
    // Entries are found by node name, id 80 as "item80". The result is null once an entry has left
    // the list, which the tests use to check removal.
    static engine::Node* Entry(ShopPanel* shop, int id) { return shop->content->Find("item" + std::to_string(id)); }
    // Returns a copy of the seven counts, so a snapshot taken before a purchase isn't changed by
    // it. Every type from 0 to 6 needs a record, since the pointer is used unchecked.
    std::array<int, 7> Boosters()
    {
        std::array<int, 7> n{};
        for (int t = 0; t < 7; ++t) n[static_cast<std::size_t>(t)] = Player().GetPropData(static_cast<PropType>(t))->propnum;
        return n;
    }
    // The host frame after the answer lets the game take it in before the caller checks anything.
    void Answer(const std::string& operation, const std::string& argument = {})
    {
        ScriptedHost::Answer(operation, argument);
        HostFrame();
    }
};

TEST_F(ShopTest, PaidPacksGrantTheirGoldBoostersAndLives)
{
    // Booster counts by PropType: hammer, time-up, star buff, level hammer, magic, time stop, shuffle.
    struct Case {
        int id;
        // Gold, boosters and lives are what the purchase adds, not the totals afterwards.
        int gold;
        std::array<int, 7> boosters;
        int lives;
        // True where the entry shows cont3 in place of cont1; checked just for entries that carry
        // a ShopActivityItem.
        bool cont3;
    } const cases[] = {
        {30, 2500, {0, 0, 0, 1, 1, 1, 1}, 0, true},   {40, 5500, {1, 1, 1, 1, 1, 1, 1}, 0, false},
        {20, 4000, {1, 1, 1, 1, 1, 1, 1}, 5, false},  {10, 2000, {0, 0, 0, 1, 1, 1, 1}, 3, false},
        {60, 25000, {4, 4, 4, 4, 4, 4, 4}, 4, false}, {90, 1000, {0, 0, 0, 0, 0, 0, 0}, 0, false},
    };
    // One shop and one player serve all the cases, so gold, boosters and request counts pile up
    // from case to case.
    ShopPanel* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine::Node* entry = Entry(shop, c.id);
        ASSERT_NE(entry, nullptr);
        if (auto* pack = entry->GetComponent<ShopActivityItem>()) {
            EXPECT_EQ(pack->cont3->ActiveSelf(), c.cont3);
            EXPECT_EQ(pack->cont1->ActiveSelf(), !c.cont3);
        }
        const int gold = Player().gold;
        const int lives = Player().life;
        const std::array<int, 7> before = Boosters();
        counter_.types.clear();
        Press(entry, "buybtn");
        EXPECT_TRUE(MaskShown());
        // The address difference is the index of the case: for the third it is 2, so three
        // requests are expected in all. This works because c is a reference into the array and not
        // a copy.
        EXPECT_EQ(host_->CountOf("shopBuyRequest"), static_cast<int>(&c - cases) + 1);
        if (c.id == 20) {
            EXPECT_EQ(host_->LastArgs("shopBuyRequest"), std::vector<std::string>{"4.99"});
        }
        Answer("androidPurchaseSuccessful", "1");
        EXPECT_FALSE(MaskShown());
        // The player is told the purchase went through.
        ASSERT_TRUE(ui_->textTip);
        EXPECT_EQ(TextAt(ui_->textTip.Get(), "text"), "Purchase complete!");
        EXPECT_EQ(Player().gold, gold + c.gold);
        EXPECT_EQ(Player().life, lives + c.lives);
        const std::array<int, 7> after = Boosters();
        // Compared as differences because earlier packs count too: magic goes from 0 to 1 with
        // pack 30 and from 1 to 2 with pack 40, a gain of 1 each time.
        for (std::size_t t = 0; t < 7; ++t) EXPECT_EQ(after[t] - before[t], c.boosters[t]) << "booster type " << t;
        if (entry->GetComponent<ShopActivityItem>()) {
            // Every booster record is announced, in the order hammer, time-up, star buff, level
            // hammer, magic, time stop, shuffle (records of boosters never had are still empty).
            ASSERT_EQ(counter_.types.size(), 7u);
            // Pack 30 is bought first and grants nothing of types 0 to 2, so their records are
            // still empty then. Pack 40 comes next and grants one of each, so from there on the
            // full order can be checked.
            if (c.id != 30) {
                EXPECT_EQ(counter_.types, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
            }
        } else {
            EXPECT_TRUE(counter_.types.empty());
        }
    }
    // Both flags are set by now: packs 10 and 20 were among the purchases.
    EXPECT_TRUE(Player().isBuyNewPlayerPay);
    EXPECT_TRUE(Player().isBuyXiangouPay);
    // The bought entries don't leave at the moment of purchase, so time has to pass before the
    // list is checked.
    StepSeconds(0.6f);
    EXPECT_EQ(Entry(shop, 10), nullptr) << "a bought one-time pack leaves the list";
    EXPECT_EQ(Entry(shop, 20), nullptr);
    EXPECT_NE(Entry(shop, 30), nullptr);
}

TEST_F(ShopTest, OneTimePacksAreNotSoldTwice)
{
    ShopPanel* shop = OpenShop();
    engine::Node* pack = Entry(shop, 10);
    // The entry is still on show here, so the press itself has to check the flag; hiding the pack
    // when the list is built isn't enough.
    Player().isBuyNewPlayerPay = true;  // bought elsewhere since the list was built
    Press(pack, "buybtn");
    EXPECT_EQ(host_->CountOf("shopBuyRequest"), 0);
    EXPECT_FALSE(MaskShown());

    ui_->RemovePopup("ShopPanel", true);
    Frame();
    // Reopening builds the list anew, now without pack 10. Pack 20 stays because it has a flag of
    // its own.
    shop = OpenShop();
    EXPECT_EQ(Entry(shop, 10), nullptr);
    EXPECT_NE(Entry(shop, 20), nullptr);
}

TEST_F(ShopTest, FailedCancelledAndRepeatedAnswersGrantNothingMore)
{
    ShopPanel* shop = OpenShop();
    engine::Node* pack = Entry(shop, 40);
    const int gold = Player().gold;
    // There are two ways to fail: the success operation with the argument "0", and the separate
    // failure operation. Both have to lift the mask and grant nothing.
    for (const auto& [operation, argument] :
         {std::pair<std::string, std::string>{"androidPurchaseSuccessful", "0"}, {"purchaseFail", ""}}) {
        SCOPED_TRACE(operation + " " + argument);
        Press(pack, "buybtn");
        EXPECT_TRUE(MaskShown());
        Answer(operation, argument);
        EXPECT_FALSE(MaskShown());
        EXPECT_EQ(Player().gold, gold);
        EXPECT_FALSE(ui_->textTip) << "no success told for a purchase that failed";
    }
    // A later purchase that succeeds pays its own goods once, however often the host says so.
    Press(Entry(shop, 90), "buybtn");
    Answer("androidPurchaseSuccessful", "1");
    Answer("androidPurchaseSuccessful", "1");
    // Exactly 1000 more shows two things: the repeated answer didn't pay a second time, and the
    // 5500 of the failed pack 40 weren't paid late.
    EXPECT_EQ(Player().gold, gold + 1000);
}

TEST_F(ShopTest, PaidGoodsArriveWhenTheShopClosedBeforeTheHostAnswered)
{
    ShopPanel* shop = OpenShop();
    Press(Entry(shop, 20), "buybtn");
    ui_->RemovePopup("ShopPanel", true);
    Frame();
    // Read after the shop is gone, so the 4000 can come only from the answer, and paying it out
    // can't depend on the open panel.
    const int gold = Player().gold;
    Answer("androidPurchaseSuccessful", "1");
    EXPECT_EQ(Player().gold, gold + 4000);
    EXPECT_TRUE(Player().isBuyXiangouPay);
}

TEST_F(ShopTest, FreeGiftWaitsTenMinutesAndPaysOnce)
{
    // The wait includes its last second: 600 s after the previous gift the remainder is 0 and
    // still counts as waiting, while at 601 s it drops below zero and the gift is ready.
    EXPECT_GE(ShopNormalItem::RemainingSeconds(kNow - 600, kNow), 0);
    EXPECT_LT(ShopNormalItem::RemainingSeconds(kNow - 601, kNow), 0);

    // Placed exactly on that boundary, so the entry shows 00:00 but is still grey and a press
    // plays no ad.
    Player().playAdTime = kNow - 600;
    ShopPanel* shop = OpenShop();
    engine::Node* gift = Entry(shop, 80);
    ASSERT_NE(gift, nullptr);
    auto* item = gift->GetComponent<ShopNormalItem>();
    EXPECT_EQ(item->freeTf->GetText(), "00:00");
    EXPECT_EQ(gift->Find("freebtn")->GetComponent<engine::Image>()->material, "material/Custom_Gray");
    Press(gift, "freebtn");
    EXPECT_EQ(adsPlayed_, 0);

    StepSeconds(1.1f);  // a second later the gift is ready and moves up
    EXPECT_EQ(item->freeTf->GetText(), CommonUtils::GetLanguageText(190));
    // A ready gift sits seventh from the end; in a list of nine children that is index 2. Counting
    // from the end keeps the check independent of how many entries come before.
    EXPECT_EQ(gift->GetSiblingIndex(), static_cast<int>(shop->content->ChildCount()) - 7);
    EXPECT_EQ(gift->Find("freebtn")->GetComponent<engine::Image>()->material, "");
    EXPECT_TRUE(gift->Find("freebtn/ad")->ActiveSelf());

    const int gold = Player().gold;
    // An ad that fails pays nothing but doesn't use the gift up either: the next press, with a
    // successful ad, still pays 80.
    adAnswer_ = AdAnswer::Failure;
    Press(gift, "freebtn");
    EXPECT_EQ(Player().gold, gold);
    adAnswer_ = AdAnswer::Success;
    Press(gift, "freebtn");
    EXPECT_EQ(Player().gold, gold + 80);
    // The new wait starts at the time of payment, so the third press finds the full 600 s ahead
    // and the label reads 10:00.
    EXPECT_EQ(Player().playAdTime, TimeUtil::GetNowTime());
    Press(gift, "freebtn");
    EXPECT_EQ(Player().gold, gold + 80) << "the next gift waits another ten minutes";
    EXPECT_EQ(item->freeTf->GetText(), "10:00");
    EXPECT_EQ(gift->GetSiblingIndex(), static_cast<int>(shop->content->ChildCount()) - 1) << "a waiting gift goes last";
}

TEST_F(ShopTest, LightsSwingUntilAnyPackGoes)
{
    ShopPanel* shop = OpenShop();
    engine::Node* light = Entry(shop, 20)->Find("dz");
    ASSERT_TRUE(light->ActiveSelf());
    StepSeconds(1.0f);
    // Relies on signed angles: with values from 0 to 360 a swing to this side would never read
    // below zero.
    EXPECT_LT(light->LocalEulerAngles().z, 0.0f);
    // The removed pack is a different one from the pack whose light is watched; losing an entry
    // stops the lights of those that remain.
    engine::Destroy(Entry(shop, 30));
    Frame();
    const float stopped = light->LocalEulerAngles().z;
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(light->LocalEulerAngles().z, stopped);
}

// Uses the level scene, where the shop is reached through a notice and not from the main scene.
class LevelShopTest : public MetaTest {
protected:
    std::string SceneName() const override { return "LevelScene"; }
};

TEST_F(LevelShopTest, NotEnoughGoldLeadsToTheShop)
{
    Player().gold = 10;
    // The check does more than answer: when the gold falls short, as with 10 against 800, it also
    // opens the notice that the next lines look for.
    EXPECT_FALSE(data_->GetGoldIsEnough(800));
    engine::Node* notice = ui_->GetPanelByName("LevelBuyPanel");
    ASSERT_NE(notice, nullptr);
    Frame();
    Press(notice, "popupview/content/okbtn");
    Frame();
    EXPECT_FALSE(IsOpen("LevelBuyPanel"));
    ASSERT_TRUE(IsOpen("ShopPanel"));
    engine::Node* shop = ui_->GetPanelByName("ShopPanel");
    EXPECT_TRUE(shop->Find("closebtn")->ActiveSelf());
    EXPECT_NE(shop->GetComponent<ShopPanel>()->content->Find("item90"), nullptr);
}

}  // namespace
