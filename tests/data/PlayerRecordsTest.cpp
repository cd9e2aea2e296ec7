/*
 * Checks the saved JSON form of the player's records and the small operations that change them.
 * The record tests turn a value into JSON, compare key names and order with literal lists, or the
 * whole text with a literal string, and read text back to compare it with a value. The helpers in
 * the unnamed namespace supply the sample player, the expected keys and the round trip that the
 * first test applies to one record after another. The operation tests build small records by hand
 * and call the methods directly, passing in the current time or the config rows, so results don't
 * depend on a clock.
 */
#include "data/GameServerData.h"
#include "data/HeadData.h"
#include "data/LoginInfo.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"
#include "data/SceneData.h"
#include "data/TujianData.h"

#include "engine/json/JsonCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::json::FromJsonText;
using engine::json::ToJsonText;

namespace {

// Goes one level deep only, so nested records need a call of their own on an element. Text that
// does not parse, or is not an object, gives an empty list, which then fails against the expected
// keys.
std::vector<std::string> TopLevelKeys(const std::string& text)
{
    std::vector<std::string> keys;
    const auto parsed = engine::json::Parse(text);
    if (parsed && parsed->is_object()) {
        for (const auto& [key, value] : parsed->items()) {
            keys.push_back(key);
        }
    }
    return keys;
}

// The literal key list is needed beside the equality check: a key renamed for both writing and
// reading would still round-trip, yet no longer match stored saves. A field left at its default
// compares equal even if it was lost, so samples should set other values.
template <class T>
void ExpectRoundTrip(const T& record, const std::vector<std::string>& keys)
{
    const std::string text = ToJsonText(record);
    EXPECT_EQ(TopLevelKeys(text), keys) << text;
    const auto back = FromJsonText<T>(text);
    // Stops before the empty optional is dereferenced below. It returns from this helper only, so
    // the calling test goes on with its next record.
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_TRUE(*back == record) << text;
}

// The arguments fill propnum_free and propnum around a fixed isopen of true, following the
// record's field order.
PropData Booster(PropType type, int free, int paid, bool selected = false) { return PropData{type, free, true, paid, selected}; }

// Flags that default to true are set to false here, so that losing them shows. sceneid,
// isBuyXiangouPay, isOpenMusicEffect and showntips keep their defaults; for these the key list
// does the checking.
PlayerData SamplePlayer()
{
    PlayerData player;
    player.freshLifetime = 1700000000;
    player.life = 3;
    player.gold = 1234;
    player.star = 56;
    player.totalstars = 1500;
    player.level = 12;
    player.hammmerprop = Booster(PropType::HAMMER, 1, 4, true);
    player.timeupprop = Booster(PropType::TIMEUP, 0, 2);
    player.starbuffprop = Booster(PropType::STARBUFF, 1, 0);
    player.levelhammerprop = Booster(PropType::LEVELHAMMER, 1, 0);
    player.magicprop = Booster(PropType::MAGICPROP, 0, 9);
    player.timestopprop = Booster(PropType::TIMESTOP, 1, 1);
    player.shfuffleorderprop = Booster(PropType::SHFUFFLEORDER, 0, 3);
    player.chestprogress = 4;
    player.victories = 2;
    player.isBuyNewPlayerPay = true;
    player.playAdTime = 1700000100;
    player.isOpenBgMusic = false;
    player.isOpenShake = false;
    player.useHeadImg = "head_3";
    player.useHeadkImg = "headk_2";
    player.guidindex = 7;
    player.levelboxnum = 3;
    player.owedboxes = {{OwedBox::kStarBox, 50, PropType::TIMEUP, 1}, {OwedBox::kLevelBox, 100, PropType::HAMMER, 0}};
    return player;
}

// These spellings are the stored keys, so they must stay letter for letter: a key the reader does
// not find leaves its field at the default. The order is the order of writing.
const std::vector<std::string> kPlayerKeys = {"freshLifetime",
                                              "life",
                                              "gold",
                                              "star",
                                              "totalstars",
                                              "level",
                                              "sceneid",
                                              "hammmerprop",
                                              "timeupprop",
                                              "starbuffprop",
                                              "levelhammerprop",
                                              "magicprop",
                                              "timestopprop",
                                              "shfuffleorderprop",
                                              "chestprogress",
                                              "victories",
                                              "isBuyNewPlayerPay",
                                              "isBuyXiangouPay",
                                              "playAdTime",
                                              "isOpenBgMusic",
                                              "isOpenMusicEffect",
                                              "isOpenShake",
                                              "useHeadImg",
                                              "useHeadkImg",
                                              "guidindex",
                                              "levelboxnum",
                                              "owedboxes",
                                              "showntips"};

// The sample scene leaves some of these unset, opentiles for one, and their keys must be written
// all the same.
const std::vector<std::string> kSceneKeys = {"sceneItemDatas",     "opentiles",         "openclouds",    "sceneFloatDatas",
                                             "unlocktileenergies", "killsmallmonsters", "currentkillid", "opentilenum",
                                             "openmaxclound",      "repairLine",        "crossbowstate", "monsterbosskilled",
                                             "chapterTaskDatas"};

}  // namespace

TEST(PlayerRecords, EveryRecordReadsBackEqualWithItsKeysInOrder)
{
    ExpectRoundTrip(SamplePlayer(), kPlayerKeys);
    ExpectRoundTrip(Booster(PropType::SHFUFFLEORDER, 1, 2, true), {"type", "propnum_free", "isopen", "propnum", "isselect"});
    ExpectRoundTrip(SamplePlayer().owedboxes[0], {"boxIndex", "gold", "propType", "propnum"});

    HeadData heads;
    heads.headList = {{1, 1, 1, 0, "head_0", 2, 0}, {7, 2, 2, 3, "headk_4", 1, 2}};
    ExpectRoundTrip(heads, {"headList"});
    // The stored names carry an underscore that the members lack: id is saved as _id, cdTimes as
    // _cdTimes.
    EXPECT_EQ(TopLevelKeys(ToJsonText(heads.headList[1])),
              (std::vector<std::string>{"_id", "_typeBig", "_type", "_canshu", "_pic", "_state", "_cdTimes"}));

    TujianData book;
    book.tujianRewardList = {{1010, 1}, {1011, 2}};
    ExpectRoundTrip(book, {"tujianRewardList"});
    EXPECT_EQ(TopLevelKeys(ToJsonText(book.tujianRewardList[0])), (std::vector<std::string>{"itemId", "statue"}));

    // Fourteen values for fifteen keys: nicknameFromAccount comes last and takes its default. The
    // values are positional, so a field inserted in the middle would shift those after it.
    LoginInfo login{42,      "Player", "https://a/b.png", 3,       0,         1700000000,           "key", "uuid-1",
                    "token", 86400,    "pixel",           "1.0.0", "android", LoginState::USERLOGIN};
    ExpectRoundTrip(login,
                    {"userid", "nickname", "avatar", "level", "app_svip_level_dateline", "last_login_time", "appkey", "uuid",
                     "accesstoken", "expires", "drivers", "version", "platformOS", "loginState", "nicknameFromAccount"});
    // The enum is stored as its number. Renumbering LoginState would still round-trip but change
    // the meaning of existing saves, so the 2 is pinned.
    EXPECT_NE(ToJsonText(login).find("\"loginState\":2"), std::string::npos);

    SceneData scene;
    scene.sceneItemDatas = {{1010, "3,-2,0", true, "(1.5, -0.8, 0.0)", 0}, {0, "4,-2,0", false, "(2.0, -0.8, 0.0)", 20}};
    scene.openclouds = {1, 2};
    // One entry, whose first member is itself a list: itemids 1010 and 1011 share a single
    // worldpos.
    scene.sceneFloatDatas = {{{1010, 1011}, "(0.5, 0.5, -1.0)"}};
    scene.killsmallmonsters = {1};
    scene.currentkillid = 1;
    scene.openmaxclound = 3;
    scene.repairLine = 2;
    scene.monsterbosskilled = true;
    scene.chapterTaskDatas = {{1, 0, 0, 1, 1000}, {2, 1, 2, 2, 0}};
    ExpectRoundTrip(scene, kSceneKeys);
    EXPECT_EQ(TopLevelKeys(ToJsonText(scene.sceneItemDatas[0])),
              (std::vector<std::string>{"itemid", "localpos", "isopen", "worldpos", "unlockenergies"}));
    EXPECT_EQ(TopLevelKeys(ToJsonText(scene.sceneFloatDatas[0])), (std::vector<std::string>{"itemids", "worldpos"}));
    EXPECT_EQ(TopLevelKeys(ToJsonText(scene.chapterTaskDatas[0])),
              (std::vector<std::string>{"taskId", "completenum", "state", "neednum", "openstoryid"}));

    ExpectRoundTrip(GameServerData{SamplePlayer(), scene}, {"playerdata", "sceneData"});
}

// Compares the whole text, so a changed default, a new field or a different order fails here. A
// new field has to be added both to this text and to kPlayerKeys.
TEST(PlayerRecords, FreshPlayerIsWrittenWithItsDefaults)
{
    // Type 0 is HAMMER, the type of a booster record nobody has filled in, whichever slot it sits
    // in.
    const std::string empty = R"({"type":0,"propnum_free":0,"isopen":false,"propnum":0,"isselect":false})";
    std::string expected = R"({"freshLifetime":0,"life":5,"gold":0,"star":0,"totalstars":0,"level":0,"sceneid":0,)";
    for (const char* booster :
         {"hammmerprop", "timeupprop", "starbuffprop", "levelhammerprop", "magicprop", "timestopprop", "shfuffleorderprop"}) {
        expected += std::string("\"") + booster + "\":" + empty + ",";
    }
    expected += R"("chestprogress":0,"victories":0,"isBuyNewPlayerPay":false,"isBuyXiangouPay":false,)"
                R"("playAdTime":0,"isOpenBgMusic":true,"isOpenMusicEffect":true,"isOpenShake":true,)"
                R"("useHeadImg":"head_0","useHeadkImg":"headk_0","guidindex":0,"levelboxnum":0,"owedboxes":[],"showntips":0})";
    EXPECT_EQ(ToJsonText(PlayerData{}), expected);
}

// An empty object is valid input, and each key it lacks takes the struct's default. The life of 2
// differs from the default 5, which proves the text was really read.
TEST(PlayerRecords, EmptyBoosterObjectsReadBackAsEmptyHammerRecords)
{
    const auto player =
        FromJsonText<PlayerData>(R"({"life":2,"hammmerprop":{},"timeupprop":{},"starbuffprop":{},"levelhammerprop":{},)"
                                 R"("magicprop":{},"timestopprop":{},"shfuffleorderprop":{}})");
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->life, 2);
    for (const PropData* booster : {&player->hammmerprop, &player->timeupprop, &player->starbuffprop, &player->levelhammerprop,
                                    &player->magicprop, &player->timestopprop, &player->shfuffleorderprop}) {
        EXPECT_EQ(*booster, PropData{});
        EXPECT_EQ(booster->type, PropType::HAMMER);
    }
    EXPECT_EQ(player->useHeadImg, "head_0");
    EXPECT_TRUE(player->isOpenBgMusic);
}

TEST(PlayerRecords, FreshSceneReadsBackWithEmptyLists)
{
    const std::string text = ToJsonText(SceneData{});
    EXPECT_NE(text.find("\"opentiles\":[]"), std::string::npos);
    const auto back = FromJsonText<SceneData>("{}");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, SceneData{});
    // The scene's number is appended to a fixed prefix. That prefix is how existing saves are
    // found, so its spelling must not change.
    EXPECT_EQ(SaveDataKey::SceneKey(0), "scenedatekey0");
    EXPECT_EQ(SaveDataKey::SceneKey(2), "scenedatekey2");
}

// The slot is matched by the type stored in the record, not by the member's name, and the amount
// goes to propnum. Untouched slots all carry type HAMMER, so a plain search by type for HAMMER
// would hit them too.
TEST(PlayerDataOps, AddPropDataTimeAddsToTheCreatedRecordOfThatKind)
{
    PlayerData player;
    player.magicprop = Booster(PropType::MAGICPROP, 1, 0);
    player.AddPropDataTime(PropType::MAGICPROP, 2);
    EXPECT_EQ(player.magicprop.propnum, 2);
    player.AddPropDataTime(PropType::HAMMER, 1);  // the hammer slot holds a HAMMER record
    EXPECT_EQ(player.hammmerprop.propnum, 1);
    // Slots not created yet hold HAMMER-typed placeholders: they are not hammer records.
    EXPECT_EQ(player.timeupprop.propnum, 0);
    EXPECT_EQ(player.shfuffleorderprop.propnum, 0);
    player.AddPropDataTime(PropType::TIMEUP, 5);  // not created yet: nothing
    // Comparing the whole record shows that neither its type nor isopen was filled in on the way.
    EXPECT_EQ(player.timeupprop, PropData{});
}

// Each call takes one use from a chosen booster. The hammer goes from 1 free and 3 paid to 0 and
// 3, then to 0 and 2; timeup goes from 2 paid to 1, then 0.
TEST(PlayerDataOps, UseScenePropSpendsFreeUsesFirstAndOnlyForChosenBoosters)
{
    PlayerData player;
    player.hammmerprop = Booster(PropType::HAMMER, 1, 3, true);
    player.timeupprop = Booster(PropType::TIMEUP, 0, 2, true);
    player.starbuffprop = Booster(PropType::STARBUFF, 0, 0, true);
    player.magicprop = Booster(PropType::MAGICPROP, 1, 1, true);  // not a pre-level booster
    player.UseSceneProp();
    EXPECT_EQ(player.hammmerprop.propnum_free, 0);
    EXPECT_EQ(player.hammmerprop.propnum, 3);
    EXPECT_EQ(player.timeupprop.propnum, 1);
    EXPECT_EQ(player.starbuffprop.propnum, 0);  // nothing left: stays at 0
    // The choice survives the call, which is why the second call below spends again without
    // choosing anew.
    EXPECT_TRUE(player.hammmerprop.isselect);
    EXPECT_EQ(player.magicprop.propnum_free, 1);
    player.UseSceneProp();
    EXPECT_EQ(player.hammmerprop.propnum, 2);
    EXPECT_EQ(player.timeupprop.propnum, 0);
}

// A period is 1800 seconds. InitLife adds the whole periods that passed while away; UpdateLifeTime
// adds a life once the running period is over.
TEST(PlayerDataOps, LivesRegenerateOnePerPeriod)
{
    const int now = 1700000000;
    // In the second row 3600 + 3000 = 6600 seconds hold three whole periods with 1200 seconds
    // over, so 3 lives become 6. The limit of 5 decides whether lives regenerate, not how many are
    // added.
    const struct {
        int life;
        int secondsAgo;
        int expectedLife;
    } offline[] = {
        {1, 2 * 3600, 5},                       // four whole periods
        {3, 3600 + 50 * 60, 6},                 // three periods, uncapped
        {4, 1799, 4},           {5, 99999, 5},  // full: no regeneration
        {2, -4 * 3600, 2},                      // clock went backwards: nothing taken away
    };
    for (const auto& c : offline) {
        PlayerData player;
        player.life = c.life;
        player.freshLifetime = now - c.secondsAgo;
        player.InitLife(now);
        EXPECT_EQ(player.life, c.expectedLife) << c.life << " lives, " << c.secondsAgo << " s ago";
        // InitLife leaves the start of the period alone even when it adds lives, unlike
        // UpdateLifeTime, which moves it to the time passed in.
        EXPECT_EQ(player.freshLifetime, now - c.secondsAgo);
    }

    PlayerData player;
    player.life = 4;
    player.freshLifetime = now - 1799;
    EXPECT_EQ(player.GetFreshTime(now), 1);
    player.UpdateLifeTime(now);
    EXPECT_EQ(player.life, 4);
    player.UpdateLifeTime(now + 1);
    EXPECT_EQ(player.life, 5);
    EXPECT_EQ(player.freshLifetime, now + 1);
    EXPECT_EQ(player.GetFreshTime(now + 1), 1800);

    player.freshLifetime = 2147483000;  // odd saved values do not overflow
    // The time left would be 1800 + 2147483000 + 2147483000 = 4294967800, beyond an int, so the
    // result stops at the largest int.
    EXPECT_EQ(player.GetFreshTime(-2147483000), 2147483647);
}

// Rows are matched by id. Saved rows keep their place and progress, and config rows with no match
// go to the end in config order.
TEST(HeadDataOps, MissingConfigRowsAreAppendedAndSavedProgressKept)
{
    std::vector<HeadInfo> config;
    for (int id = 1; id <= 12; ++id) {
        // Ids 1 to 6 get big type 1 and ids 7 to 12 big type 2, while the next field is 2 for all
        // twelve. The six frames found below therefore show that GetHeadListByType filters on the
        // big type.
        config.push_back({id, id <= 6 ? 1 : 2, 2, 3, "head_" + std::to_string(id), 0, 0});
    }
    HeadData saved;
    for (int id = 1; id <= 10; ++id) {
        HeadInfo head = config[static_cast<std::size_t>(id - 1)];
        head.state = 1;
        head.cdTimes = id % 3;
        saved.headList.push_back(head);
    }
    // No config row has id 99, yet it stays: 10 saved rows, this one, and the missing 11 and 12
    // make the 13 expected below.
    saved.headList.push_back({99, 1, 1, 0, "removed_row", 2, 0});
    saved.AddMissingHeads(config);
    ASSERT_EQ(saved.headList.size(), 13u);
    EXPECT_EQ(saved.headList[4].cdTimes, 5 % 3);
    EXPECT_EQ(saved.headList[4].state, 1);
    EXPECT_EQ(saved.headList[10].id, 99);
    EXPECT_EQ(saved.headList[11].id, 11);
    EXPECT_EQ(saved.headList[12].id, 12);
    EXPECT_EQ(saved.headList[12].state, 0);

    HeadData fresh;
    EXPECT_FALSE(fresh.IsInList(1));
    fresh.AddMissingHeads(config);
    EXPECT_EQ(fresh.headList, config);
    EXPECT_TRUE(fresh.IsInList(12));
    const auto frames = fresh.GetHeadListByType(2);
    ASSERT_EQ(frames.size(), 6u);
    // The result points into headList rather than holding copies, so adding heads afterwards can
    // leave the pointers dangling. Index 6 is id 7, the first of big type 2.
    EXPECT_EQ(frames.front(), &fresh.headList[6]);
    EXPECT_TRUE(fresh.GetHeadListByType(3).empty());
}

// An entry's statue goes from 0 (no entry) to 1 (reward waiting) to 2 (taken), with no skipping
// and no way back. The last argument says whether the id belongs to the collection table.
TEST(TujianDataOps, EntriesAreDiscoveredOnceAndOnlyMoveToTaken)
{
    TujianData book;
    // An unknown id reads as 0, and asking does not create an entry: the list is still empty a few
    // lines below.
    EXPECT_EQ(book.GetTujianStatue(1010), 0);
    EXPECT_FALSE(book.IsHaveReward());

    book.ApplyTujianStatue(1010, 2, true);  // never discovered: nothing
    EXPECT_TRUE(book.tujianRewardList.empty());
    book.ApplyTujianStatue(5555, 1, false);  // outside the collection table: never recorded
    EXPECT_TRUE(book.tujianRewardList.empty());

    book.ApplyTujianStatue(1010, 1, true);
    EXPECT_EQ(book.GetTujianStatue(1010), 1);
    EXPECT_TRUE(book.IsHaveReward());
    book.ApplyTujianStatue(1010, 1, true);  // no second entry
    EXPECT_EQ(book.tujianRewardList.size(), 1u);

    book.ApplyTujianStatue(1010, 2, true);
    EXPECT_EQ(book.GetTujianStatue(1010), 2);
    EXPECT_FALSE(book.IsHaveReward());
    book.ApplyTujianStatue(1010, 1, true);  // taken stays taken
    EXPECT_EQ(book.GetTujianStatue(1010), 2);
    EXPECT_EQ(book.tujianRewardList.size(), 1u);
}
