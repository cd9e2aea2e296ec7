#pragma once
// The rows of the game's configuration tables (GlobalGameConfig). Read-only after loading.
// Rows whose stored names carry a leading underscore keep them as fields and expose accessors
// without it; the other rows are read under their plain names (an underscored spelling in the
// asset is accepted too). HeadInfo has its own header: the player's save carries it.
#include "config/HeadInfo.h"
#include "engine/json/JsonRecord.h"

#include <string>
#include <vector>

struct ComboConfig {
    int combotime = 0;  // combo count of the row (the row's position decides, not this)
    int duration = 0;
    int rewardstar = 0;
    std::string wenziPic;
};
ST_JSON_RECORD_LENIENT(ComboConfig, combotime, duration, rewardstar, wenziPic)

struct ChapterConfig {
    int _level = 0;
    int _difficulty = 0;
    int _totaltime = 0;  // seconds

    int level() const { return _level; }
    int difficult() const { return _difficulty; }
    int totaltime() const { return _totaltime; }
};
ST_JSON_RECORD(ChapterConfig, _level, _difficulty, _totaltime)

struct ShopInfo {
    int id = 0;
    int type = 0;
    std::string meiyuan;
    std::string chanpinId;
    std::string biaoti;
};
ST_JSON_RECORD_LENIENT(ShopInfo, id, type, meiyuan, chanpinId, biaoti)

struct LanguageInfo {
    int id = 0;
    std::string zhongwen;
    std::string yingwen;
    std::string deyu;
    std::string riyu;
    std::string fanti;
    std::string fayu;
    std::string hanyu;
};
ST_JSON_RECORD_LENIENT(LanguageInfo, id, zhongwen, yingwen, deyu, riyu, fanti, fayu, hanyu)

struct MapTileConfig {
    std::string _pos;  // "x,y,0"
    int _itemId = 0;
    int _isMove = 0;
    std::string _lockicon;
    std::string _unlockicon;
    int _needyangguang = 0;
    int _changjing = 0;
    int _quyu = 0;

    const std::string& pos() const { return _pos; }
    int itemId() const { return _itemId; }
    int isMove() const { return _isMove; }
    const std::string& iconLocked() const { return _lockicon; }
    const std::string& iconUnlock() const { return _unlockicon; }
    int need_yangguang() const { return _needyangguang; }
    int changjing() const { return _changjing; }
    int quyu() const { return _quyu; }
};
ST_JSON_RECORD(MapTileConfig, _pos, _itemId, _isMove, _lockicon, _unlockicon, _needyangguang, _changjing, _quyu)

struct ItemConfig {
    int id = 0;
    int itemname = 0;  // language text id
    int type = 0;
    int can_compose = 0;
    int add_coin = 0;
    int add_yangguang = 0;
    int drop_id = 0;
    int pic = 0;
    int compose_type = 0;
    int is_donghua = 0;
    std::string texiao;
};
ST_JSON_RECORD_LENIENT(ItemConfig, id, itemname, type, can_compose, add_coin, add_yangguang, drop_id, pic, compose_type,
                       is_donghua, texiao)

struct MapCloudOpenConfig {
    int changjing = 0;
    int quyu = 0;
    int need_dikuai = 0;
    std::string reward;
};
ST_JSON_RECORD_LENIENT(MapCloudOpenConfig, changjing, quyu, need_dikuai, reward)

// A box's drop table: fixed entries ("id,count;id,count"), and random groups: group i of
// randomdropnum ("min,max~min,max") says how many copies of the one id picked from group i of
// randomdrop ("id,weight;id,weight~...") the roll yields.
struct DropConfig {
    int dropid = 0;
    std::string fixeddrop;
    std::string randomdropnum;
    std::string randomdrop;

    // One roll: the fixed entries in order, then each random group's copies. A text that does
    // not follow the grammar gives an empty roll and one error line naming the dropid.
    std::vector<int> GetDropList() const;
    // The id text of the entry picked from one weighted group ("id,weight;id,weight"): entries
    // sorted by weight (stable), a running-sum pick with probability weight / total; the first
    // sorted entry when the weights add up to 0. Empty when the group does not parse.
    static std::string GetByWeight(const std::string& str);
};
ST_JSON_RECORD_LENIENT(DropConfig, dropid, fixeddrop, randomdropnum, randomdrop)

struct ItemChangConfig {
    int _id = 0;
    std::string _change;  // replacement ids separated by "|"
    std::string _chang1;

    int id() const { return _id; }
    const std::string& change() const { return _change; }
    const std::string& change1() const { return _chang1; }

    // The id at position repairline - 1 of change. 0, with an error line, when there is no
    // such position or it is not a number.
    int GetRepairChangId(int repairline) const;
};
ST_JSON_RECORD(ItemChangConfig, _id, _change, _chang1)

struct TujianInfo {
    int changjing = 0;
    int type = 0;
    int paixu = 0;
    int itemId = 0;
    int coin_reward = 0;
    int add_show = 0;
    int big_name = 0;
    int desc = 0;
};
ST_JSON_RECORD_LENIENT(TujianInfo, changjing, type, paixu, itemId, coin_reward, add_show, big_name, desc)

struct ChapterTaskInfo {
    int id = 0;
    int changjing = 0;
    int type = 0;
    int jindu = 0;
    int needTask = 0;
    int icon = 0;
    int bigName = 0;
    int name = 0;
    int rewardCoin = 0;
    int rewardAixin = 0;
    int compTime = 0;
    int state = 0;
    int chufaJuqing = 0;
};
ST_JSON_RECORD_LENIENT(ChapterTaskInfo, id, changjing, type, jindu, needTask, icon, bigName, name, rewardCoin, rewardAixin,
                       compTime, state, chufaJuqing)

struct StoryConfig {
    int _id = 0;
    int _paixu = 0;
    int _speakid = 0;
    int _position = 0;
    int _story = 0;
    int _apperaType = 0;
    int _apperaCanShu = 0;
    float _normalBili1 = 0.0f;
    float _zhihuiBili2 = 0.0f;
    int _speakname = 0;
    float _zhongxindian = 0.0f;

    int id() const { return _id; }
    int paixu() const { return _paixu; }
    int speakId() const { return _speakid; }
    int position() const { return _position; }
    int story() const { return _story; }
    int apperaType() const { return _apperaType; }
    int apperaCanshu() const { return _apperaCanShu; }
    float normalBili1() const { return _normalBili1; }
    float zhihuiBili2() const { return _zhihuiBili2; }
    int speakName() const { return _speakname; }
    float zhongxindian() const { return _zhongxindian; }
};
ST_JSON_RECORD(StoryConfig, _id, _paixu, _speakid, _position, _story, _apperaType, _apperaCanShu, _normalBili1, _zhihuiBili2,
               _speakname, _zhongxindian)
