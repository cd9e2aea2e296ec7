// The collection book, the profile panel, the settings and the language chooser against their
// packaged templates and the shipped tables.
#include "tests/support/PopupFixture.h"

#include "meta/ChoseLanguage.h"
#include "meta/SetHeadPanel.h"
#include "meta/SettingPanel.h"
#include "meta/TujianPanel.h"

#include "host/NativeDriverInfo.h"

#include "data/SaveDataKey.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"

#include "engine/platform/Device.h"
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

namespace {

// Opens the book, profile, settings and language panels from their packaged templates, presses
// their buttons, and checks both what they draw and what they leave in the player data and
// PlayerPrefs. A test opens a panel, runs a frame so it can build itself, then finds entries by
// item id or picture name through the helpers here, not by fixed positions. The tests lean on the
// pop-up fixture's shared state: data_ for the save, ui_ for pop-ups and tips, and its records of
// ads, sounds and scene switches. Where a panel is opened more than once, the earlier one is
// closed and frames are run first, because data_ and the tip outlive the panel.
class MetaPanelsTest : public PopupTest {
protected:
    std::string SceneName() const override { return "MainScene"; }

    void TearDown() override
    {
        // A test may have installed an opener that captures its own locals by reference. Those are
        // gone by the time this runs, so the opener must not stay behind for later tests.
        engine::Device::SetUrlOpener(nullptr);
        PopupTest::TearDown();
    }

    // A null root or a missing path reads as inactive, so an EXPECT_TRUE also proves that the node
    // is there, while an EXPECT_FALSE does not tell a hidden node from an absent one.
    static bool Active(const engine::Node* root, const std::string& path)
    {
        const engine::Node* node = root ? root->Find(path) : nullptr;
        return node && node->ActiveSelf();
    }

    // The book's entry of an item: the block of its chain, then its place in the chain.
    engine::Node* BookEntry(TujianPanel* book, int itemId)
    {
        for (std::size_t c = 0; c < book->_tujianList.size(); ++c) {
            const std::vector<TujianInfo>& chain = book->_tujianList[c];
            for (std::size_t i = 0; i < chain.size(); ++i) {
                if (chain[i].itemId != itemId) continue;
                // Blocks() runs parallel to _tujianList, and the children of "cont" run parallel
                // to the chain, so the two indexes found in the data also locate the node. Sorting
                // or filtering one side alone would make this return the wrong entry.
                engine::Node* cont = book->Blocks()[c]->Find("cont");
                return cont ? cont->Children()[i].get() : nullptr;
            }
        }
        return nullptr;
    }

    // The profile entry showing pic (pictures or frames).
    static engine::Node* HeadEntry(SetHeadPanel* panel, const std::string& pic, bool frame = false)
    {
        // The node list is indexed like the info list of the same kind, so the index of the
        // matching picture selects its node. An unknown picture gives null, which Tap reports as a
        // failure.
        const std::vector<HeadInfo*>& list = frame ? panel->headklist : panel->headlist;
        const auto& entries = frame ? panel->HeadkEntries() : panel->HeadEntries();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->pic == pic) return entries[i].Get();
        }
        return nullptr;
    }
    // Returns the record the panel itself lists, not a copy, so a test can keep the pointer across
    // taps and read the new state from it afterwards.
    static HeadInfo* Head(SetHeadPanel* panel, const std::string& pic, bool frame = false)
    {
        for (HeadInfo* info : frame ? panel->headklist : panel->headlist) {
            if (info->pic == pic) return info;
        }
        return nullptr;
    }
    // The button must sit on the node itself, not on a child. A failed ASSERT leaves only this
    // helper; the calling test carries on with its next line.
    static void Tap(engine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        auto* button = node->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << node->Name();
        button->Click();
    }

    // The user id is fixed because the settings test looks for it in the "ID:4711" line; the
    // nickname is what the profile panel shows and edits.
    void SignIn(const std::string& nickname)
    {
        ASSERT_TRUE(
            data_->SetLoginInfo(nlohmann::json{{"userid", 4711}, {"nickname", nickname}}.dump(), LoginState::VISITORLOGIN));
    }
};

// Counts the deliveries of an event; the event's data is ignored.
struct HeadEvents {
    int count = 0;
    void On(const EventData&) { ++count; }
};

TEST_F(MetaPanelsTest, EmptyBookShowsEveryChainGreyWithoutGiftsAndSizesLongChains)
{
    auto* book = OpenPanel<TujianPanel>("TujianPanel");
    ASSERT_NE(book, nullptr);
    Frame();
    // The expected chains are taken from the loaded tables rather than written out here, so a
    // changed row changes the expectation with it.
    const auto chains = data_->gameConfig.GetTujianByScene(1);
    ASSERT_EQ(book->Blocks().size(), chains.size());
    bool sawShort = false;
    bool sawLong = false;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        engine::Node* block = book->Blocks()[c].Get();
        SCOPED_TRACE(TextAt(block, "name"));
        EXPECT_EQ(TextAt(block, "name"), CommonUtils::GetLanguageText(chains[c].front()->big_name));
        const auto& entries = block->Find("cont")->Children();
        ASSERT_EQ(entries.size(), chains[c].size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            engine::Node* entry = entries[i].get();
            EXPECT_FALSE(Active(entry, "libao"));
            EXPECT_TRUE(Active(entry, "icon"));
            EXPECT_EQ(entry->Find("icon")->GetComponent<engine::Image>()->material, "material/Custom_Gray");
            EXPECT_EQ(entry->Find("icon")->GetComponent<engine::Image>()->sprite,
                      "ItemIcon/" + std::to_string(chains[c][i]->itemId));
            EXPECT_EQ(TextAt(entry, "level"), "Lv." + std::to_string(chains[c][i]->paixu));
            // Every entry says what it is.
            const ItemConfig* item = data_->gameConfig.FindItemConfig(chains[c][i]->itemId);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(TextAt(entry, "name"), CommonUtils::GetLanguageText(item->itemname));
            EXPECT_FALSE(TextAt(entry, "name").empty());
            // The last entry of a chain shows "di" and the others show "jtd". In a chain of five,
            // entries 0 to 3 have "jtd" and entry 4 has "di".
            const bool last = i + 1 == entries.size();
            EXPECT_EQ(Active(entry, "jtd"), !last);
            EXPECT_EQ(Active(entry, "di"), last);
        }
        const glm::vec2 size = engine::RectTransform::Of(block)->Size();
        // A chain of five or more entries gets the larger fixed block; one of four keeps the size
        // of the template typeItem.
        if (entries.size() >= 5) {
            sawLong = true;
            EXPECT_EQ(size, glm::vec2(918.0f, 557.0f));
        } else {
            sawShort = true;
            EXPECT_EQ(size, engine::RectTransform::Of(book->typeItem.Get())->Size());
        }
    }
    // Without this check, tables with chains of one kind would leave a branch of the size test
    // unrun and the test would still pass.
    EXPECT_TRUE(sawShort && sawLong) << "the shipped book has short and long chains";
}

TEST_F(MetaPanelsTest, GiftIsCollectedOnceAndTheEntryThenShowsItsIcon)
{
    // Status 1 is an item whose gift is waiting, which is what makes IsHaveReward true; collecting
    // moves it to 2. It is set before the book opens, so the entry is built with the gift showing.
    data_->UpdateItemTujianStatue(1011, 1);
    ASSERT_TRUE(data_->tujianData.IsHaveReward());
    const int gold = Player().gold;
    auto* book = OpenPanel<TujianPanel>("TujianPanel");
    Frame();
    engine::Node* entry = BookEntry(book, 1011);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(Active(entry, "libao"));
    EXPECT_FALSE(Active(entry, "icon"));

    Tap(entry->Find("libao"));
    Tap(entry->Find("libao"));  // a second press before the frame ends finds the gift taken
    // Two presses were made, but the sum holds a single coin_reward.
    EXPECT_EQ(Player().gold, gold + data_->gameConfig.GeTujianById(1011)->coin_reward);
    EXPECT_EQ(data_->tujianData.GetTujianStatue(1011), 2);
    EXPECT_FALSE(data_->tujianData.IsHaveReward());
    EXPECT_FALSE(Active(entry, "libao"));
    EXPECT_TRUE(Active(entry, "icon"));
    EXPECT_EQ(entry->Find("icon")->GetComponent<engine::Image>()->material, "");
    EXPECT_EQ(Count("button_shouji"), 1);
    // The test asks for no save, so finding status 2 in the stored JSON shows that collecting
    // wrote it.
    const auto stored = nlohmann::json::parse(engine::PlayerPrefs::GetString(SaveDataKey::tujianDataKey));
    EXPECT_EQ(stored["tujianRewardList"][0]["statue"], 2);
}

TEST_F(MetaPanelsTest, PictureNeedingThreeAdsCountsUpAndCanBeChosenAfterTheThird)
{
    auto* panel = OpenPanel<SetHeadPanel>("SetHeadPanel");
    Frame();
    HeadInfo* info = Head(panel, "head_4");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->canshu, 3);
    engine::Node* entry = HeadEntry(panel, "head_4");
    ASSERT_NE(entry, nullptr);
    // Each pass reads the label before watching its own ad: "0/3", first ad, "1/3", second ad,
    // "2/3", third ad. The third one removes the "ad" node, so there is no "3/3" to look for.
    for (const char* shown : {"0/3", "1/3", "2/3"}) {
        EXPECT_TRUE(Active(entry, "ad"));
        EXPECT_EQ(TextAt(entry, "ad/num"), shown);
        // A locked picture cannot be chosen.
        Tap(entry);
        EXPECT_EQ(panel->choseHeadPic, "head_0");
        Tap(entry->Find("ad"));
    }
    EXPECT_EQ(adsPlayed_, 3);
    EXPECT_FALSE(Active(entry, "ad"));
    // State 2 is a picture that may be chosen; the frame test below expects the same value after a
    // purchase.
    EXPECT_EQ(info->state, 2);
    Tap(entry);
    EXPECT_EQ(panel->choseHeadPic, "head_4");
    EXPECT_TRUE(Active(entry, "chose"));
    EXPECT_FALSE(Active(HeadEntry(panel, "head_0"), "chose"));
    // The preview shows the picture being chosen, before it is saved.
    EXPECT_EQ(panel->headImg->sprite, "UIIcon/head_4");

    // The progress is saved at once; the choice only on save.
    const auto stored = nlohmann::json::parse(engine::PlayerPrefs::GetString(SaveDataKey::headDataKey));
    // Becomes true only if the row of head_4 carries both the three counted ads and state 2; a
    // missing row leaves it false.
    bool found = false;
    for (const auto& row : stored["headList"]) {
        if (row["_pic"] == "head_4") found = row["_cdTimes"] == 3 && row["_state"] == 2;
    }
    EXPECT_TRUE(found) << stored.dump();
    EXPECT_EQ(Player().useHeadImg, "head_0");
}

TEST_F(MetaPanelsTest, AFailedAdCountsNothing)
{
    adAnswer_ = AdAnswer::Failure;
    auto* panel = OpenPanel<SetHeadPanel>("SetHeadPanel");
    Frame();
    engine::Node* entry = HeadEntry(panel, "head_4");
    Tap(entry->Find("ad"));
    // The ad did run, so it counts as played, but its failure must leave the progress at "0/3".
    EXPECT_EQ(adsPlayed_, 1);
    EXPECT_EQ(TextAt(entry, "ad/num"), "0/3");
}

// A gold price asks before it is paid; a yes pays, tells so and puts the frame on.
TEST_F(MetaPanelsTest, FrameIsBoughtOnlyWithEnoughGoldAndAfterAYes)
{
    // The cases sit on the edge of the 500 price. With 499 there is no question, just a tip, so
    // answer is null; with exactly 500 the question comes, and a yes leaves 0 gold while a cancel
    // leaves all 500.
    struct Case {
        int gold;
        bool asks;
        const char* answer;  // the button pressed on the question
        bool bought;
        int goldAfter;
    } const cases[] = {
        {499, false, nullptr, false, 499},
        {500, true, "cancelbtn", false, 500},
        {500, true, "okbtn", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gold << " " << (c.answer ? c.answer : "-"));
        // The frame's record lives in data_ and outlasts the panel, so each case first puts it
        // back to unbought at 500, keeping its id. That makes the cases independent of their order
        // and of the price in the tables.
        for (HeadInfo& row : data_->headData.headList) {
            if (row.pic == "headk_4") row = HeadInfo{row.id, 2, 3, 500, "headk_4", 1, 0};
        }
        Player().gold = c.gold;
        auto* panel = OpenPanel<SetHeadPanel>("SetHeadPanel");
        Frame();
        // Frames are on the second tab, so its toggle has to be switched on before the frame's
        // entry can be used.
        panel->toggleList[1]->SetIsOn(true);
        EXPECT_FALSE(panel->panelList[0]->ActiveSelf());
        EXPECT_TRUE(panel->panelList[1]->ActiveSelf());
        EXPECT_TRUE(Active(panel->toggleList[1]->GetNode(), "Background/Checkmark"));
        engine::Node* entry = HeadEntry(panel, "headk_4", true);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(TextAt(entry, "coin/num"), "500");
        Tap(entry->Find("coin"));
        EXPECT_EQ(panel->IsAskingToBuy(), c.asks);
        EXPECT_EQ(Player().gold, c.gold) << "nothing is paid on the first tap";
        if (c.asks) {
            EXPECT_EQ(TextAt(panel->GetNode(), "confirm/box/text"), "Buy it for 500 gold?");
            Press(panel->GetNode(), std::string("confirm/box/") + c.answer);
            EXPECT_FALSE(panel->IsAskingToBuy());
        } else {
            ASSERT_TRUE(ui_->textTip);
            EXPECT_EQ(TextAt(ui_->textTip.Get(), "text"), "Not enough gold!");
        }
        EXPECT_EQ(Player().gold, c.goldAfter);
        EXPECT_EQ(Head(panel, "headk_4", true)->state, c.bought ? 2 : 1);
        EXPECT_EQ(Active(entry, "coin"), !c.bought);
        if (c.bought) {
            ASSERT_TRUE(ui_->textTip);
            EXPECT_EQ(TextAt(ui_->textTip.Get(), "text"), "Purchase complete!");
            EXPECT_EQ(panel->choseHeadkPic, "headk_4");
            EXPECT_EQ(panel->headkImg->sprite, "UIIcon/headk_4");
        }
        // Tapping the entry shows the lock from the other side: an unbought frame leaves headk_0
        // chosen, a bought one stays on.
        Tap(entry);
        EXPECT_EQ(panel->choseHeadkPic, c.bought ? "headk_4" : "headk_0");
        // The next case opens a new panel and reads the shared ui_->textTip again. Without the
        // wait, a tip left over from this case could satisfy that check.
        ui_->RemovePopup("SetHeadPanel", true);
        StepSeconds(1.1f);  // the tip goes
    }
}

TEST_F(MetaPanelsTest, SavingKeepsTheChoiceAndTheNameAndAnEmptyNameKeepsTheOldOne)
{
    SignIn("Hana");
    HeadEvents events;
    EventManager::addEventListener(EventType::SETHEADEVENT, EventHandler(&events, &HeadEvents::On));
    // The cases build on one another through the shared login: the blank inputs must leave "Hana"
    // in place, so the case that really changes the name comes last.
    struct Case {
        const char* typed;
        const char* kept;
    } const cases[] = {{"", "Hana"}, {"   ", "Hana"}, {"小花", "小花"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* panel = OpenPanel<SetHeadPanel>("SetHeadPanel");
        Frame();
        EXPECT_EQ(panel->nameTf->text, data_->loginInfo->nickname);
        Tap(HeadEntry(panel, "head_1"));
        panel->nameTf->SetText("");
        // TypeText is static and takes no field, so the name field must have the focus before
        // anything is typed.
        panel->nameTf->Focus();
        engine::InputField::TypeText(c.typed);
        Press(panel->GetNode(), "popupview/content/savebtn");
        Frame();
        EXPECT_EQ(data_->loginInfo->nickname, c.kept);
        EXPECT_EQ(Player().useHeadImg, "head_1");
        EXPECT_FALSE(IsOpen("SetHeadPanel"));
    }
    // One event for each of the three saves, including the two whose typed name was dropped, since
    // those still kept the picture.
    EXPECT_EQ(events.count, 3);
    const auto stored = nlohmann::json::parse(engine::PlayerPrefs::GetString(SaveDataKey::loginInfoKey));
    EXPECT_EQ(stored["nickname"], "小花");
}

TEST_F(MetaPanelsTest, ClosingWithoutSavingDiscardsTheChoiceAndWithoutASignInTheNameIsReadOnly)
{
    auto* panel = OpenPanel<SetHeadPanel>("SetHeadPanel");
    Frame();
    // No SignIn was made in this test. The name is locked, but pictures can still be picked, as
    // the next tap shows.
    EXPECT_FALSE(panel->nameTf->interactable);
    Tap(HeadEntry(panel, "head_1"));
    EXPECT_EQ(panel->choseHeadPic, "head_1");
    Press(panel->GetNode(), "popupview/closebtn");
    Frame();
    EXPECT_EQ(Player().useHeadImg, "head_0");
    // The pick belonged to the closed panel alone, so a newly opened one must start from the saved
    // head_0. The pointer is taken again because the old panel has been closed.
    panel = OpenPanel<SetHeadPanel>("SetHeadPanel");
    Frame();
    EXPECT_EQ(panel->choseHeadPic, "head_0");
}

TEST_F(MetaPanelsTest, SettingsShowSwitchesTheIdLineAndOnlyTheDoorsThatExist)
{
    auto* panel = OpenPanel<SettingPanel>("SettingPanel");
    Frame();
    EXPECT_EQ(panel->tmp_version->GetText(), SettingPanel::VersionLine(0, HostGlobals::driverInfo.version));
    // A search by rfind from position 0 can match only at the very start, which makes this a
    // prefix test. It pins the wording of the line, while the comparison above would follow a
    // change in VersionLine.
    EXPECT_EQ(panel->tmp_version->GetText().rfind("ID:0    v", 0), 0u);
    // Compared with HasPopup rather than a fixed value, so the check holds whether or not the
    // account panels are packaged.
    EXPECT_EQ(panel->saveDataBtn->ActiveSelf(), UIManager::HasPopup("SaveDataPanel"));
    EXPECT_EQ(panel->deleteBtn->ActiveSelf(), UIManager::HasPopup("DeleteData"));
    ui_->RemovePopup("SettingPanel", true);
    Frame();

    SignIn("Hana");
    panel = OpenPanel<SettingPanel>("SettingPanel");
    Frame();
    EXPECT_EQ(panel->tmp_version->GetText().rfind("ID:4711    v", 0), 0u);
    // Pointers to members tie each switch to its saved flag and its image, so one loop can test
    // all three.
    struct Case {
        const char* button;
        bool PlayerData::*flag;
        engine::Ref<engine::Image> SettingPanel::*image;
    } const cases[] = {
        {"music/switch", &PlayerData::isOpenBgMusic, &SettingPanel::musicBtn},
        {"sound/switch", &PlayerData::isOpenMusicEffect, &SettingPanel::effectBtn},
        {"vibrate/switch", &PlayerData::isOpenShake, &SettingPanel::shakeBtn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_TRUE(Player().*c.flag);
        EXPECT_EQ((panel->*c.image)->material, "");
        // The first press turns the switch off, which must clear the flag, grey the image and
        // write the save; the second press brings the flag back.
        Press(panel->GetNode(), std::string("popupview/content/") + c.button);
        EXPECT_FALSE(Player().*c.flag);
        EXPECT_EQ((panel->*c.image)->material, "material/Custom_Gray");
        const auto stored = nlohmann::json::parse(engine::PlayerPrefs::GetString(SaveDataKey::playerDataKey));
        // Picks the JSON key that belongs to the button. The comparison goes through std::string
        // because button is a char pointer, and == on two pointers would compare addresses, not
        // text.
        EXPECT_FALSE(stored[c.button == std::string("music/switch")   ? "isOpenBgMusic"
                            : c.button == std::string("sound/switch") ? "isOpenMusicEffect"
                                                                      : "isOpenShake"]
                         .get<bool>());
        Press(panel->GetNode(), std::string("popupview/content/") + c.button);
        EXPECT_TRUE(Player().*c.flag);
    }
}

TEST_F(MetaPanelsTest, AccountDoorsShowOnlyOnceTheirPanelsArePackagedAndThenOpenThem)
{
    // A resource tree with the settings alone, then with stand-ins for the account panels.
    const std::filesystem::path root = dir_.Path() / "assets";
    std::filesystem::create_directories(root / "prefab");
    std::filesystem::copy(SHELFTOWN_TEST_ASSETS "/prefab/uikit", root / "prefab/uikit");
    std::filesystem::copy_file(SHELFTOWN_TEST_ASSETS "/prefab/SettingPanel.json", root / "prefab/SettingPanel.json");
    // From here templates are looked up in the test's own directory, which holds the settings and
    // the uikit but neither account panel, so both buttons must be hidden.
    engine::Resources::SetRoot(root);
    auto* panel = OpenPanel<SettingPanel>("SettingPanel");
    Frame();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->saveDataBtn->ActiveSelf());
    EXPECT_FALSE(panel->deleteBtn->ActiveSelf());
    ui_->RemovePopup("SettingPanel", true);
    Frame();

    // One existing template is copied under both names. The file's name is what makes a button
    // appear; its content just has to load.
    for (const char* door : {"SaveDataPanel", "DeleteData"}) {
        std::filesystem::copy_file(SHELFTOWN_TEST_ASSETS "/prefab/AppVersionUpdate.json",
                                   root / "prefab" / (std::string(door) + ".json"));
    }
    // The settings are opened anew once the files are in place; a panel already open is not
    // expected to notice them.
    panel = OpenPanel<SettingPanel>("SettingPanel");
    Frame();
    EXPECT_TRUE(panel->saveDataBtn->ActiveSelf());
    EXPECT_TRUE(panel->deleteBtn->ActiveSelf());
    Press(panel->GetNode(), "popupview/content/savedatabtn");
    EXPECT_TRUE(IsOpen("SaveDataPanel"));
    Press(panel->GetNode(), "popupview/content/deletebtn");
    EXPECT_TRUE(IsOpen("DeleteData"));
    // SetRoot is static, so without this a later test could search for its templates in this
    // test's directory.
    engine::Resources::SetRoot(SHELFTOWN_TEST_ASSETS);
}

TEST_F(MetaPanelsTest, SettingsOpenThePagesOnTheContentSiteAndTheLanguageChooser)
{
    std::vector<std::string> opened;
    // Records the address and reports success, so no browser is started.
    engine::Device::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    CommonUtils::SetContentUrl("https://content.example/site");
    auto* panel = OpenPanel<SettingPanel>("SettingPanel");
    Frame();
    Press(panel->GetNode(), "popupview/content/agreementbtn");
    Press(panel->GetNode(), "popupview/content/privacybtn");
    // Comparing the whole list also fixes the order and shows that each press opened exactly one
    // page.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://content.example/site/v1/index/otherGameContent/itemid/192",
                                                "https://content.example/site/v1/index/otherGameContent/itemid/191"}));
    CommonUtils::SetContentUrl("");
    Press(panel->GetNode(), "popupview/content/languagebtn");
    EXPECT_TRUE(IsOpen("ChoseLanguage"));
}

TEST_F(MetaPanelsTest, LanguageChooserMarksTheCurrentCodeAndEveryChoiceReloads)
{
    // marked is the index of the button expected to be highlighted, or -1 when none is, as for
    // "fr". With -1 the loop below expects "di" on all seven buttons.
    struct Case {
        const char* current;
        int marked;
    } const cases[] = {{"en", 0}, {"hy", 4}, {"ft", 6}, {"fr", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        GlobalData::gameLanguage = c.current;
        auto* chooser = OpenPanel<ChoseLanguage>("ChoseLanguage");
        Frame();
        ASSERT_EQ(chooser->btns.size(), 7u);
        EXPECT_EQ(chooser->ChosenIndex(), c.marked);
        for (int i = 0; i < 7; ++i) {
            engine::Node* button = chooser->btns[static_cast<std::size_t>(i)]->GetNode();
            EXPECT_EQ(Active(button, "chose"), i == c.marked) << i;
            EXPECT_EQ(Active(button, "gou"), i == c.marked) << i;
            EXPECT_EQ(Active(button, "di"), i != c.marked) << i;
            EXPECT_EQ(TextAt(button, "text"), chooser->strs[static_cast<std::size_t>(i)]);
        }
        ui_->RemovePopup("ChoseLanguage", true);
        Frame();
    }

    // The language already in use reloads too, so every text is drawn again.
    GlobalData::gameLanguage = "ry";
    auto* chooser = OpenPanel<ChoseLanguage>("ChoseLanguage");
    Frame();
    for (int i : {3, 5}) {
        // Cleared before each click, so the list compared below must hold exactly one reload of
        // the scene, caused by this choice.
        switches_.clear();
        chooser->btns[static_cast<std::size_t>(i)]->Click();
        EXPECT_EQ(GlobalData::gameLanguage, chooser->languages[static_cast<std::size_t>(i)]);
        // The code in use and the stored one must agree, so that the choice is there after a
        // restart.
        EXPECT_EQ(engine::PlayerPrefs::GetString(GlobalData::languageSaveKey), GlobalData::gameLanguage);
        EXPECT_EQ(switches_, std::vector<std::string>{"MainScene"});
        EXPECT_EQ(chooser->ChosenIndex(), i);
    }
}

}  // namespace
