/*
 * Checks a folder of exported game assets and collects a list of problems and skipped-check notes.
 * JSON tables are read against fixed column layouts into rows of typed fields; table checks then
 * test ranges, unique ids and references between tables. Along the way the checks gather the names
 * of the pictures and tiles that the data refers to, and a last optional step looks for those
 * files on disk. Order matters: id sets and the item lookup are filled by early checks and read by
 * later ones. Bad data never stops the run early; it adds a message and the remaining checks go
 * on.
 */
#include "Validator.h"

#include "Grammar.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace validate {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The JSON type a column must have. Int rejects 3.0, because the parser stores it as a
// floating-point value, while Number takes whole and fractional values alike.
enum class Kind { Int, Text, Number };

// One required column. There are no optional columns: ReadRow reports each listed one that a row
// lacks, so adding an entry to a layout makes it mandatory in every row of that table.
struct FieldSpec {
    const char* name;
    Kind kind;
};

// A table whose rows are read under plain names accepts "_name" too (as the loader does);
// a table whose stored names carry the underscore lists them with it and accepts nothing else.
struct TableSpec {
    const char* name;
    std::vector<FieldSpec> fields;
};

// The order of this list is part of the rule: ReadTables compares it with the order of the keys in
// the file, so moving an entry here changes which files pass. The column names are also the keys
// the checks pass to Row::Int and Row::Text, and a name that differs there reads as 0 or empty
// text without any message.
const std::vector<TableSpec>& GameTables()
{
    // Built once on first use and shared by reference after that, as are the other fixed lists
    // below.
    static const std::vector<TableSpec> tables = {
        {"comboConfigs",
         {{"combotime", Kind::Int}, {"duration", Kind::Int}, {"rewardstar", Kind::Int}, {"wenziPic", Kind::Text}}},
        {"chapterConfigs", {{"_level", Kind::Int}, {"_difficulty", Kind::Int}, {"_totaltime", Kind::Int}}},
        {"shopInfos",
         {{"id", Kind::Int}, {"type", Kind::Int}, {"meiyuan", Kind::Text}, {"chanpinId", Kind::Text}, {"biaoti", Kind::Text}}},
        {"languages",
         {{"id", Kind::Int},
          {"zhongwen", Kind::Text},
          {"yingwen", Kind::Text},
          {"deyu", Kind::Text},
          {"riyu", Kind::Text},
          {"fanti", Kind::Text},
          {"fayu", Kind::Text},
          {"hanyu", Kind::Text}}},
        {"mapTileConfigs",
         {{"_pos", Kind::Text},
          {"_itemId", Kind::Int},
          {"_isMove", Kind::Int},
          {"_lockicon", Kind::Text},
          {"_unlockicon", Kind::Text},
          {"_needyangguang", Kind::Int},
          {"_changjing", Kind::Int},
          {"_quyu", Kind::Int}}},
        {"itemConfigs",
         {{"id", Kind::Int},
          {"itemname", Kind::Int},
          {"type", Kind::Int},
          {"can_compose", Kind::Int},
          {"add_coin", Kind::Int},
          {"add_yangguang", Kind::Int},
          {"drop_id", Kind::Int},
          {"pic", Kind::Int},
          {"compose_type", Kind::Int},
          {"is_donghua", Kind::Int},
          {"texiao", Kind::Text}}},
        {"mapCloudOpenConfigs",
         {{"changjing", Kind::Int}, {"quyu", Kind::Int}, {"need_dikuai", Kind::Int}, {"reward", Kind::Text}}},
        {"headInfos",
         {{"id", Kind::Int},
          {"typeBig", Kind::Int},
          {"type", Kind::Int},
          {"canshu", Kind::Int},
          {"pic", Kind::Text},
          {"state", Kind::Int},
          {"cdTimes", Kind::Int}}},
        {"dropConfigs",
         {{"dropid", Kind::Int}, {"fixeddrop", Kind::Text}, {"randomdropnum", Kind::Text}, {"randomdrop", Kind::Text}}},
        {"itemChangConfigs", {{"_id", Kind::Int}, {"_change", Kind::Text}, {"_chang1", Kind::Text}}},
        {"tujianInfos",
         {{"changjing", Kind::Int},
          {"type", Kind::Int},
          {"paixu", Kind::Int},
          {"itemId", Kind::Int},
          {"coin_reward", Kind::Int},
          {"add_show", Kind::Int},
          {"big_name", Kind::Int},
          {"desc", Kind::Int}}},
        {"chapterTaskInfos",
         {{"id", Kind::Int},
          {"changjing", Kind::Int},
          {"type", Kind::Int},
          {"jindu", Kind::Int},
          {"needTask", Kind::Int},
          {"icon", Kind::Int},
          {"bigName", Kind::Int},
          {"name", Kind::Int},
          {"rewardCoin", Kind::Int},
          {"rewardAixin", Kind::Int},
          {"compTime", Kind::Int},
          {"state", Kind::Int},
          {"chufaJuqing", Kind::Int}}},
        {"storyConfigs",
         {{"_id", Kind::Int},
          {"_paixu", Kind::Int},
          {"_speakid", Kind::Int},
          {"_position", Kind::Int},
          {"_story", Kind::Int},
          {"_apperaType", Kind::Int},
          {"_apperaCanShu", Kind::Int},
          {"_normalBili1", Kind::Number},
          {"_zhihuiBili2", Kind::Number},
          {"_speakname", Kind::Int},
          {"_zhongxindian", Kind::Number}}},
    };
    return tables;
}

// Kept apart from the game tables because it lives in its own file. Run wraps it in a list of one,
// so the table is expected to be the first key there.
const TableSpec& PropTable()
{
    static const TableSpec table = {
        "propConfigs", {{"propType", Kind::Int}, {"iconname", Kind::Text}, {"buycoin", Kind::Int}, {"desclan", Kind::Int}}};
    return table;
}

// Text ids the code shows by number.
const std::vector<int>& FixedTextIds()
{
    static const std::vector<int> ids = {10,  20,   21,   150,  160,  170,  180,  190,  200 + 1, 350,  431,
                                         450, 500,  510,  520,  521,  650,  790,  880,  890,     900,  910,
                                         920, 1010, 1090, 1100, 1211, 1230, 1240, 1250, 1260,    1270, 1280};
    return ids;
}

// Pictures and clips the code loads by fixed name.
const std::vector<std::string>& FixedPictures()
{
    static const std::vector<std::string> names = {"UIIcon/head_0",    "UIIcon/headk_0",   "UIIcon/combo1",    "UIIcon/combo2",
                                                   "UIIcon/combo3",    "UIIcon/gold",      "UIIcon/life",      "UIIcon/coin1",
                                                   "UIIcon/coin2",     "UIIcon/coin3",     "UIIcon/coin4",     "UIIcon/coin5",
                                                   "UIIcon/coin6",     "UIIcon/coin7",     "UIIcon/giftPack1", "UIIcon/giftPack2",
                                                   "UIIcon/giftPack3", "UIIcon/giftPack4", "UIIcon/giftPack5", "GoodIcon/star"};
    return names;
}

// Names without folder or extension; CheckPictures adds "Music/" and tries the allowed extensions.
const std::vector<std::string>& FixedClips()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> clips = {"openJiemian",    "button0",     "button1",      "button2",       "button_shouji",
                                          "PutDownGood",    "jinbao",      "levelWin",     "time_add",      "object_tap",
                                          "object_release", "drop_object", "get_currency", "xiufuwancheng", "shaguai1",
                                          "chilunsheng",    "add_gold"};
        // The numbered clips are generated: combo_1 to combo_9 here, then merge_yin1 to
        // merge_yin5, which with the 17 names above makes 31 clips.
        for (int n = 1; n <= 9; ++n) {
            clips.push_back(fmt::format("combo_{}", n));
        }
        for (int n = 1; n <= 5; ++n) {
            clips.push_back(fmt::format("merge_yin{}", n));
        }
        return clips;
    }();
    return names;
}

// One table row with its fields under the names the checks use (plain or underscored as the
// table layout lists them).
struct Row {
    // Position in the JSON array, counted from 0. It goes into messages as it is, so the first row
    // of a table shows up as "name[0]".
    size_t index = 0;
    // Holds only the fields that were present with the right type. A missing or mistyped one has
    // already been reported by ReadRow and is left out.
    std::map<std::string, Json> fields;

    // Falls back to 0 when the field is absent or not an integer, so checks can run over damaged
    // rows without testing each field. Many checks read 0 as "none", while those that demand a
    // positive value add a second message for such a row.
    int Int(const std::string& name) const
    {
        const auto it = fields.find(name);
        return it != fields.end() && it->second.is_number_integer() ? it->second.get<int>() : 0;
    }
    // The text counterpart of Int: an absent field and an empty string both come back as "". A
    // check that must tell them apart has to look in fields itself, as CheckLanguages does.
    std::string Text(const std::string& name) const
    {
        const auto it = fields.find(name);
        return it != fields.end() && it->second.is_string() ? it->second.get<std::string>() : std::string();
    }
};

// Holds the state of one validation pass. The members build up while Run works and are not reset,
// so each pass needs a new object.
class Checker {
public:
    Checker(fs::path root, Options options) : root_(std::move(root)), options_(options) {}

    // Runs the steps in the order their shared data requires. The two config files are
    // independent: if one cannot be loaded, the checks of the other still run, as do the level and
    // picture steps.
    Report Run()
    {
        const auto game = Load("ConfigData/gameconfig1");
        const auto props = Load("ConfigData/propconfig");
        if (game) {
            ReadTables(*game, GameTables(), "ConfigData/gameconfig1");
        }
        if (props) {
            ReadTables(*props, {PropTable()}, "ConfigData/propconfig");
        }
        if (game) {
            // Has to come before the other checks, since it fills texts_ and items_. With those
            // sets empty, every text or item reference would be reported as unknown.
            CheckIdsUnique();
            CheckLanguages();
            CheckChapters();
            CheckCombos();
            CheckShop();
            // Must precede CheckItemChanges, which asks ItemType for the kind of an item and would
            // get 0 for all of them before this call.
            CheckItems();
            CheckDrops();
            CheckItemChanges();
            CheckMap();
            CheckClouds();
            CheckHeads();
            CheckBook();
            CheckTasks();
            CheckStories();
        }
        if (props) {
            CheckProps();
        }
        // Runs even when pictures are not checked, because it also reports missing or unreadable
        // level files. It stands before CheckPictures since it adds the GoodIcon names to the
        // wanted set.
        ReadLevelGoods();
        if (options_.pictures) {
            CheckPictures();
        }
        // Moves the report out, which leaves the member in an unspecified state; Run is meant to
        // be called once per object.
        return std::move(report_);
    }

private:
    // ---- loading -------------------------------------------------------------------------

    std::optional<Json> Load(const std::string& path)
    {
        std::ifstream in(root_ / (path + ".json"), std::ios::binary);
        if (!in) {
            Problem(path, "file is missing");
            return std::nullopt;
        }
        // The last argument turns exceptions off, so a syntax error gives a discarded value
        // instead of a throw. The test below catches that case together with valid JSON whose top
        // level is, say, an array.
        Json doc = Json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Problem(path, "is not a JSON object");
            return std::nullopt;
        }
        return doc;
    }

    // Finds each expected table by name, then also checks its place among the keys of the
    // document. This relies on Json being ordered_json, which keeps the keys in file order; the
    // default nlohmann type sorts them by name and would make the positions meaningless.
    void ReadTables(const Json& doc, const std::vector<TableSpec>& specs, const std::string& path)
    {
        size_t expected = 0;
        for (const TableSpec& layout : specs) {
            const auto it = doc.find(layout.name);
            if (it == doc.end() || !it->is_array()) {
                Problem(layout.name, fmt::format("table is missing from {}", path));
                continue;
            }
            // Counted from 0, while the message adds 1 to both numbers. One unknown key at the
            // front of the file shifts everything: the first table is found at position 2 with 1
            // expected, and each following table is reported too.
            const auto position = static_cast<size_t>(std::distance(doc.begin(), it));
            if (position != expected) {
                Problem(layout.name, fmt::format("table is at position {} of {}, expected {}", position + 1, path, expected + 1));
            }
            // Not reached for a missing table, and that is intended to match the file: with one
            // key absent, the later tables sit one place earlier as well, so a single missing
            // table does not cause a position message for each one after it.
            ++expected;
            auto& rows = tables_[layout.name];
            for (size_t i = 0; i < it->size(); ++i) {
                rows.push_back(ReadRow(layout, (*it)[i], i));
            }
        }
    }

    // Returns a row in every case, even an empty one for a value that is not an object. That keeps
    // the row count and the indexes in step with the JSON array.
    Row ReadRow(const TableSpec& layout, const Json& value, size_t index)
    {
        Row row;
        row.index = index;
        if (!value.is_object()) {
            Problem(layout.name, index, "", "row is not an object");
            return row;
        }
        for (const FieldSpec& field : layout.fields) {
            const std::string name = field.name;
            auto it = value.find(name);
            // The plain name is tried first, so it wins when a row carries both "id" and "_id".
            if (it == value.end() && name[0] != '_') {
                it = value.find("_" + name);
            }
            if (it == value.end()) {
                Problem(layout.name, index, name, "field is missing");
                continue;
            }
            const bool fits = field.kind == Kind::Int    ? it->is_number_integer()
                              : field.kind == Kind::Text ? it->is_string()
                                                         : it->is_number();
            if (!fits) {
                Problem(layout.name, index, name,
                        fmt::format("must be {}, is {}",
                                    field.kind == Kind::Int    ? "an integer"
                                    : field.kind == Kind::Text ? "a string"
                                                               : "a number",
                                    it->dump()));
                continue;
            }
            // Stored under the layout's name, not the key that was found, so a value read from
            // "_id" is still reached as "id" by the checks.
            row.fields[name] = *it;
        }
        return row;
    }

    // Not const because operator[] creates an empty entry for a table that was never read. Checks
    // can then loop over a missing table without a special case, and ReadTables has already
    // reported it.
    const std::vector<Row>& Rows(const std::string& table) { return tables_[table]; }

    // ---- reporting -----------------------------------------------------------------------

    void Problem(const std::string& where, const std::string& what)
    {
        report_.problems.push_back(fmt::format("{}: {}", where, what));
    }

    // The form for a single row; an empty field name means the whole row is at fault and drops the
    // field from the message. Example: "shopInfos[2] type: ..." against "shopInfos[2]: ...".
    void Problem(const std::string& table, size_t row, const std::string& field, const std::string& what)
    {
        report_.problems.push_back(field.empty() ? fmt::format("{}[{}]: {}", table, row, what)
                                                 : fmt::format("{}[{}] {}: {}", table, row, field, what));
    }

    // ---- id sets -------------------------------------------------------------------------

    std::set<int> Ids(const std::string& table, const std::string& field)
    {
        // Duplicates collapse in the set, and a row without a usable value contributes 0.
        std::set<int> ids;
        for (const Row& r : Rows(table)) {
            ids.insert(r.Int(field));
        }
        return ids;
    }

    bool HasText(int id) { return texts_.count(id) != 0; }
    bool HasItem(int id) { return items_.count(id) != 0; }

    // Looks up whatever number the field holds, and 0 gets no exemption. Columns checked this way
    // must therefore always name a text.
    void RequireText(const std::string& table, const Row& r, const std::string& field)
    {
        const int id = r.Int(field);
        if (!HasText(id)) {
            Problem(table, r.index, field, fmt::format("text {} is not in languages", id));
        }
    }

    // The id is passed separately because it often comes out of a parsed list and not straight
    // from the column; field only serves the message. Where 0 means "no item", the caller has to
    // test for it first, as CheckMap does.
    void RequireItem(const std::string& table, const Row& r, const std::string& field, int id)
    {
        if (!HasItem(id)) {
            Problem(table, r.index, field, fmt::format("item {} is not in itemConfigs", id));
        }
    }

    // Handles an optional "id,count" list: empty text passes, a malformed one gives a single
    // message with the parser's error. For each entry the item must exist and its icon joins the
    // wanted pictures; the count is not examined here.
    void RequirePairItems(const std::string& table, const Row& r, const std::string& field)
    {
        const std::string text = r.Text(field);
        if (text.empty()) {
            return;
        }
        std::string error;
        const auto pairs = ParsePairList(text, &error);
        if (!pairs) {
            Problem(table, r.index, field, error);
            return;
        }
        for (const Pair& p : *pairs) {
            RequireItem(table, r, field, p.first);
            wantedPictures_.insert("ItemIcon/" + std::to_string(p.first));
        }
    }

    // Reports repeated keys and then builds the text and item sets used by HasText and HasItem.
    // Tables outside the list are not tested here: repeats of a storyConfigs _id pass, and
    // propConfigs is handled in CheckProps.
    void CheckIdsUnique()
    {
        const std::vector<std::pair<std::string, std::string>> keys = {
            {"itemConfigs", "id"},     {"languages", "id"},         {"shopInfos", "id"},       {"headInfos", "id"},
            {"dropConfigs", "dropid"}, {"itemChangConfigs", "_id"}, {"chapterTaskInfos", "id"}};
        for (const auto& [table, field] : keys) {
            std::map<int, size_t> seen;
            for (const Row& r : Rows(table)) {
                // When the key is already there, emplace changes nothing and returns the existing
                // entry, so every repeat names the first row. With id 7 in rows 2, 5 and 9, rows 5
                // and 9 are both reported as repeating row 2.
                const auto [it, fresh] = seen.emplace(r.Int(field), r.index);
                if (!fresh) {
                    Problem(table, r.index, field, fmt::format("id {} repeats row {}", r.Int(field), it->second));
                }
            }
        }
        texts_ = Ids("languages", "id");
        items_ = Ids("itemConfigs", "id");
    }

    // ---- tables --------------------------------------------------------------------------

    void CheckLanguages()
    {
        // These names must match the languages layout in GameTables. A column that the rows do not
        // have is skipped by the test below.
        static const char* columns[] = {"zhongwen", "yingwen", "deyu", "riyu", "fanti", "fayu", "hanyu"};
        for (const Row& r : Rows("languages")) {
            for (const char* column : columns) {
                // The count test avoids a second message for a column that is absent or not a
                // string, which ReadRow has already reported.
                if (r.fields.count(column) != 0 && r.Text(column).empty()) {
                    Problem("languages", r.index, column, fmt::format("text {} is empty", r.Int("id")));
                }
            }
        }
        for (const int id : FixedTextIds()) {
            if (!HasText(id)) {
                Problem("languages", fmt::format("text {} shown by the game is missing", id));
            }
        }
    }

    void CheckChapters()
    {
        const auto& rows = Rows("chapterConfigs");
        // A lower bound only: additional rows are accepted, though each must still satisfy the
        // checks below.
        if (rows.size() < 70) {
            Problem("chapterConfigs", fmt::format("has {} rows, the game has 70 levels", rows.size()));
        }
        for (const Row& r : rows) {
            // Rows are matched to levels by position, so row 0 must say level 1 and row 69 level
            // 70. Inserting a row in the middle makes every later row fail unless the levels are
            // renumbered.
            if (r.Int("_level") != static_cast<int>(r.index) + 1) {
                Problem("chapterConfigs", r.index, "_level",
                        fmt::format("is {}, the row stands for level {}", r.Int("_level"), r.index + 1));
            }
            const int d = r.Int("_difficulty");
            if (d < 1 || d > 3) {
                Problem("chapterConfigs", r.index, "_difficulty", fmt::format("{} is not 1, 2 or 3", d));
            }
            if (r.Int("_totaltime") <= 0) {
                Problem("chapterConfigs", r.index, "_totaltime", "must be a positive number of seconds");
            }
        }
    }

    void CheckCombos()
    {
        if (Rows("comboConfigs").empty()) {
            Problem("comboConfigs", "needs at least one row");
        }
        for (const Row& r : Rows("comboConfigs")) {
            // A named copy is needed, because Split returns views into the text and a temporary
            // would be gone by the time the loop reads them.
            const std::string pics = r.Text("wenziPic");
            if (pics.empty()) {
                continue;
            }
            // Each number names one picture: "1,2" asks for UIIcon/combo_1 and UIIcon/combo_2. The
            // message quotes the whole text, so the loop stops at the first bad part.
            for (const auto part : Split(pics, ',')) {
                if (!ParseInt(part)) {
                    Problem("comboConfigs", r.index, "wenziPic",
                            fmt::format("\"{}\" is not a comma-separated list of numbers", pics));
                    break;
                }
                wantedPictures_.insert("UIIcon/combo_" + std::string(part));
            }
        }
    }

    void CheckShop()
    {
        std::set<int> ids;
        for (const Row& r : Rows("shopInfos")) {
            const int id = r.Int("id");
            ids.insert(id);
            // The type follows from the product id: 10 gives 1, 20 gives 2, 30 to 70 give 3, 80
            // gives 4 and 90 to 140 give 5. For ids outside that series the result has no meaning,
            // and the continue below keeps it from being used.
            const int expected = id == 10 ? 1 : id == 20 ? 2 : id <= 70 ? 3 : id == 80 ? 4 : 5;
            if (id % 10 != 0 || id < 10 || id > 140) {
                Problem("shopInfos", r.index, "id", fmt::format("{} is not a product of the shop (10, 20, ... 140)", id));
                continue;
            }
            if (r.Int("type") != expected) {
                Problem("shopInfos", r.index, "type",
                        fmt::format("product {} has type {}, the shop expects {}", id, r.Int("type"), expected));
            }
            if (r.Text("meiyuan").empty()) {
                Problem("shopInfos", r.index, "meiyuan", "price text is empty");
            }
            // The column is stored as a string but has to contain a text id, so it is parsed
            // before the lookup; the two ways to fail get separate messages.
            const auto title = ParseInt(r.Text("biaoti"));
            if (!title) {
                Problem("shopInfos", r.index, "biaoti", fmt::format("\"{}\" is not a text id", r.Text("biaoti")));
            } else if (!HasText(*title)) {
                Problem("shopInfos", r.index, "biaoti", fmt::format("text {} is not in languages", *title));
            }
        }
        // The other half of the id rule: the loop above rejects unknown products, this one asks
        // for all fourteen from 10 to 140.
        for (int id = 10; id <= 140; id += 10) {
            if (ids.count(id) == 0) {
                Problem("shopInfos", fmt::format("product {} is missing", id));
            }
        }
    }

    // Checks each item alone, then the merge links between items, then two ids that have to exist.
    // At the end it hands its lookup table to itemRows_ for later checks.
    void CheckItems()
    {
        // Points at the rows inside tables_, so the itemConfigs rows must not be added to or moved
        // from here on. For a repeated id the first row wins; CheckIdsUnique has reported the
        // repeat.
        std::map<int, const Row*> byId;
        for (const Row& r : Rows("itemConfigs")) {
            byId.emplace(r.Int("id"), &r);
        }
        for (const Row& r : Rows("itemConfigs")) {
            const int id = r.Int("id");
            wantedPictures_.insert("ItemIcon/" + std::to_string(id));
            RequireText("itemConfigs", r, "itemname");
            const int type = r.Int("type");
            if (type < 1 || type > 9) {
                Problem("itemConfigs", r.index, "type", fmt::format("{} is not an item kind 1..9", type));
            }
            // The item this one merges into, with 0 for an item that does not merge. Both ends of
            // a merge must share the same compose_type.
            const int next = r.Int("can_compose");
            if (next != 0) {
                const auto it = byId.find(next);
                if (it == byId.end()) {
                    Problem("itemConfigs", r.index, "can_compose", fmt::format("item {} is not in itemConfigs", next));
                } else if (it->second->Int("compose_type") != r.Int("compose_type")) {
                    Problem("itemConfigs", r.index, "compose_type",
                            fmt::format("item {} merges into {} of another family ({} vs {})", id, next, r.Int("compose_type"),
                                        it->second->Int("compose_type")));
                }
            }
            // Only asks that some drop table is named; whether it exists is tested in CheckDrops.
            if (type == 5 && r.Int("drop_id") == 0) {
                Problem("itemConfigs", r.index, "drop_id", fmt::format("box {} has no drop table", id));
            }
            // Applies only to the end of a merge chain: a type 6 item that still merges into
            // something may have no add_coin.
            if (type == 6 && next == 0 && r.Int("add_coin") <= 0) {
                Problem("itemConfigs", r.index, "add_coin", fmt::format("gold source {} gives no gold", id));
            }
        }
        // Merge chains must end: follow can_compose from every item.
        for (const Row& r : Rows("itemConfigs")) {
            std::set<int> path;
            int at = r.Int("id");
            while (at != 0 && byId.count(at) != 0) {
                // A failed insert means the walk has come back to an item it already visited. With
                // 1 merging into 2 and 2 into 1, the walk from 1 goes 1, 2, 1 and stops there. An
                // item 3 that leads into this loop gets its own message, so one cycle can yield
                // several.
                if (!path.insert(at).second) {
                    Problem("itemConfigs", r.index, "can_compose",
                            fmt::format("merging from item {} runs in a cycle through {}", r.Int("id"), at));
                    break;
                }
                // A target that is not in the table ends the loop through the count test, and the
                // lookup above has already reported it.
                at = byId.at(at)->Int("can_compose");
            }
        }
        const auto box = byId.find(501);
        if (box == byId.end() || box->second->Int("type") != 5) {
            Problem("itemConfigs", "item 501 (the level box) must exist with type 5");
        }
        if (byId.count(1010) == 0) {
            Problem("itemConfigs", "item 1010 (the drag guide's item) is missing");
        }
        // Comes last because the checks above still use byId, which is left unspecified by the
        // move.
        itemRows_ = std::move(byId);
    }

    // Gives 0 for an unknown id, which matches none of the kinds 1 to 9, so callers can compare
    // the result without checking that the item exists.
    int ItemType(int id) const
    {
        const auto it = itemRows_.find(id);
        return it == itemRows_.end() ? 0 : it->second->Int("type");
    }

    // Verifies the link in both directions: each item inside a drop must exist, and each non-zero
    // drop_id of an item must lead to a drop row.
    void CheckDrops()
    {
        const std::set<int> drops = Ids("dropConfigs", "dropid");
        for (const Row& r : Rows("dropConfigs")) {
            std::string field, error;
            // The parser also names which of the three columns is wrong, so the message points at
            // that column. A row that does not parse is skipped here, but its id still counts as
            // existing for the item check below.
            const auto drop = ParseDrop(r.Text("fixeddrop"), r.Text("randomdropnum"), r.Text("randomdrop"), &field, &error);
            if (!drop) {
                Problem("dropConfigs", r.index, field, fmt::format("drop {}: {}", r.Int("dropid"), error));
                continue;
            }
            for (const Pair& p : drop->fixed) {
                RequireItem("dropConfigs", r, "fixeddrop", p.first);
            }
            for (const DropGroup& g : drop->groups) {
                for (const Pair& p : g.entries) {
                    RequireItem("dropConfigs", r, "randomdrop", p.first);
                }
            }
        }
        for (const Row& r : Rows("itemConfigs")) {
            const int drop = r.Int("drop_id");
            if (drop != 0 && drops.count(drop) == 0) {
                Problem("itemConfigs", r.index, "drop_id", fmt::format("drop {} is not in dropConfigs", drop));
            }
        }
    }

    void CheckItemChanges()
    {
        std::set<int> changed;
        for (const Row& r : Rows("itemChangConfigs")) {
            const int id = r.Int("_id");
            changed.insert(id);
            RequireItem("itemChangConfigs", r, "_id", id);
            const std::string change = r.Text("_change");
            // An empty text still yields one empty part, so for a kind other than 7 it passes the
            // size test and is left to the number test in the loop.
            const auto parts = Split(change, '|');
            // Type 7 needs at least four forms: "11|12|13|14" passes, "11|12" is reported, and
            // more than four are accepted. Any other kind, including an item that is not in the
            // table, must have exactly one part.
            if (ItemType(id) == 7 && parts.size() < 4) {
                Problem("itemChangConfigs", r.index, "_change",
                        fmt::format("repair item {} needs one form per repair (4, joined by '|'), has \"{}\"", id, change));
            }
            if (ItemType(id) != 7 && parts.size() != 1) {
                Problem("itemChangConfigs", r.index, "_change",
                        fmt::format("item {} is read as a single id, has \"{}\"", id, change));
            }
            // Runs even after a wrong number of parts, so unknown ids in the list are reported in
            // the same pass.
            for (const auto part : parts) {
                const auto next = ParseInt(part);
                if (!next) {
                    Problem("itemChangConfigs", r.index, "_change", fmt::format("\"{}\" is not an item id", change));
                    break;
                }
                RequireItem("itemChangConfigs", r, "_change", *next);
            }
            const std::string other = r.Text("_chang1");
            if (!other.empty()) {
                const auto next = ParseInt(other);
                if (!next) {
                    Problem("itemChangConfigs", r.index, "_chang1", fmt::format("\"{}\" is not an item id", other));
                } else {
                    RequireItem("itemChangConfigs", r, "_chang1", *next);
                }
            }
        }
        // The reverse direction: items of type 2, 7, 8 and 9 must have a change row. The set
        // includes ids whose row had other problems, so those do not also show up here as missing.
        for (const Row& r : Rows("itemConfigs")) {
            const int type = r.Int("type");
            if ((type == 2 || type == 7 || type == 8 || type == 9) && changed.count(r.Int("id")) == 0) {
                Problem("itemConfigs", r.index, "type",
                        fmt::format("story item {} (type {}) has no itemChangConfigs row", r.Int("id"), type));
            }
        }
    }

    // Checks every cell on its own and gathers per-scene facts on the way; the start state of
    // scene 1 is judged after the loop.
    void CheckMap()
    {
        std::map<std::pair<int, std::string>, size_t> seen;
        std::map<int, int> openGuideItems;
        std::set<int> scenes;
        for (const Row& r : Rows("mapTileConfigs")) {
            const int scene = r.Int("_changjing");
            scenes.insert(scene);
            const std::string pos = r.Text("_pos");
            if (!ParseCell(pos)) {
                Problem("mapTileConfigs", r.index, "_pos", fmt::format("\"{}\" is not a cell text x,y,0", pos));
            }
            // The scene is part of the key, so the same cell text may occur once in each scene.
            // Cells are compared as text, not as parsed coordinates.
            const auto [it, fresh] = seen.emplace(std::pair{scene, pos}, r.index);
            if (!fresh) {
                Problem("mapTileConfigs", r.index, "_pos",
                        fmt::format("cell {} of scene {} repeats row {}", pos, scene, it->second));
            }
            const int item = r.Int("_itemId");
            if (item != 0) {
                RequireItem("mapTileConfigs", r, "_itemId", item);
            }
            // A non-zero _isMove marks the cell as locked here. Locked cells need both an item and
            // a positive _needyangguang, while open cells may lack either.
            const bool locked = r.Int("_isMove") != 0;
            if (locked && item == 0) {
                // Energy only flows into a locked cell that carries an object.
                Problem("mapTileConfigs", r.index, "_itemId",
                        fmt::format("locked cell {} is empty: energy would never open it", pos));
            }
            if (locked && r.Int("_needyangguang") <= 0) {
                Problem("mapTileConfigs", r.index, "_needyangguang", fmt::format("locked cell {} needs no energy", pos));
            }
            for (const char* field : {"_lockicon", "_unlockicon"}) {
                if (r.Text(field).empty()) {
                    Problem("mapTileConfigs", r.index, field, "tile name is empty");
                } else {
                    wantedTiles_.insert(r.Text(field));
                }
            }
            // Only open cells count, since the total is compared with the three objects that the
            // guide needs at the start.
            if (!locked && item == 1010) {
                ++openGuideItems[scene];
            }
        }
        // Tested first so that a scene without cells gives one message and not also a count of 0.
        if (scenes.count(1) == 0) {
            Problem("mapTileConfigs", "scene 1 has no cells");
        } else if (openGuideItems[1] < 3) {
            Problem("mapTileConfigs",
                    fmt::format("scene 1 starts with {} open objects of item 1010, the drag guide needs 3", openGuideItems[1]));
        }
    }

    void CheckClouds()
    {
        std::map<int, int> nextCloud;
        for (const Row& r : Rows("mapCloudOpenConfigs")) {
            const int quyu = r.Int("quyu");
            // Rows without a positive quyu are left out of the numbering and of the other checks,
            // so they neither use up a number nor break the sequence.
            if (quyu <= 0) {
                continue;
            }
            // try_emplace starts a scene at 1 and leaves an existing counter alone; the reference
            // lets the lines below advance it in place. Scenes are numbered independently, even if
            // their rows are mixed.
            int& expected = nextCloud.try_emplace(r.Int("changjing"), 1).first->second;
            if (quyu != expected) {
                Problem("mapCloudOpenConfigs", r.index, "quyu",
                        fmt::format("cloud {} of scene {} should be {} (ids run from 1 in opening order)", quyu,
                                    r.Int("changjing"), expected));
            }
            // Continues from the id that was found, not the one expected, so one gap gives one
            // message: for 1, 2, 4, 5 only the 4 is reported, and 5 is then what comes next.
            expected = quyu + 1;
            if (r.Int("need_dikuai") <= 0) {
                Problem("mapCloudOpenConfigs", r.index, "need_dikuai", "must be at least 1");
            }
            RequirePairItems("mapCloudOpenConfigs", r, "reward");
        }
    }

    void CheckHeads()
    {
        bool picture = false;
        bool frame = false;
        for (const Row& r : Rows("headInfos")) {
            const int group = r.Int("typeBig");
            if (group != 1 && group != 2) {
                Problem("headInfos", r.index, "typeBig", fmt::format("{} is not 1 (picture) or 2 (frame)", group));
            }
            const int type = r.Int("type");
            if (type < 1 || type > 3) {
                Problem("headInfos", r.index, "type", fmt::format("{} is not 1 (free), 2 (ads) or 3 (gold)", type));
            }
            // A free head (type 1) needs no canshu; any other type must have a positive one.
            if (type != 1 && r.Int("canshu") <= 0) {
                Problem("headInfos", r.index, "canshu", "ads or price must be at least 1");
            }
            const std::string pic = r.Text("pic");
            if (pic.empty()) {
                Problem("headInfos", r.index, "pic", "picture name is empty");
                continue;
            }
            wantedPictures_.insert("UIIcon/" + pic);
            // The default picture and frame only count with their proper typeBig: a head_0 row
            // with typeBig 2 still leaves the default picture missing.
            picture = picture || (pic == "head_0" && group == 1);
            frame = frame || (pic == "headk_0" && group == 2);
        }
        if (!picture) {
            Problem("headInfos", "the default picture head_0 (typeBig 1) is missing");
        }
        if (!frame) {
            Problem("headInfos", "the default frame headk_0 (typeBig 2) is missing");
        }
    }

    void CheckBook()
    {
        std::set<int> listed;
        for (const Row& r : Rows("tujianInfos")) {
            RequireItem("tujianInfos", r, "itemId", r.Int("itemId"));
            RequireText("tujianInfos", r, "big_name");
            RequireText("tujianInfos", r, "desc");
            if (r.Int("changjing") == 1) {
                listed.insert(r.Int("itemId"));
            }
        }
        for (const Row& r : Rows("itemConfigs")) {
            const int type = r.Int("type");
            // Covers items of type 2 to 9 except 5 that merge into something. An item at the end
            // of its chain, with can_compose 0, needs no entry in the book.
            const bool hasTips = type >= 2 && type <= 9 && type != 5 && r.Int("can_compose") != 0;
            if (hasTips && listed.count(r.Int("id")) == 0) {
                Problem("itemConfigs", r.index, "id",
                        fmt::format("item {} shows item tips but has no tujianInfos row of scene 1", r.Int("id")));
            }
        }
    }

    // The first loop checks the rows and records which task each one waits for; the second follows
    // those links. They are separate because a task may wait for one that appears further down the
    // table.
    void CheckTasks()
    {
        const std::set<int> tasks = Ids("chapterTaskInfos", "id");
        const std::set<int> stories = Ids("storyConfigs", "_id");
        std::map<int, int> needs;
        std::set<int> scenes;
        for (const Row& r : Rows("chapterTaskInfos")) {
            scenes.insert(r.Int("changjing"));
            RequireText("chapterTaskInfos", r, "bigName");
            RequireText("chapterTaskInfos", r, "name");
            wantedPictures_.insert("ItemIcon/" + std::to_string(r.Int("icon")));
            wantedPictures_.insert("UIIcon/areaimg_" + std::to_string(r.Int("changjing")));
            const int need = r.Int("needTask");
            if (need != 0 && tasks.count(need) == 0) {
                Problem("chapterTaskInfos", r.index, "needTask", fmt::format("task {} does not exist", need));
            }
            needs[r.Int("id")] = need;
            const int story = r.Int("chufaJuqing");
            if (story != 0 && stories.count(story) == 0) {
                Problem("chapterTaskInfos", r.index, "chufaJuqing", fmt::format("story {} does not exist", story));
            }
            if (r.Int("jindu") <= 0) {
                Problem("chapterTaskInfos", r.index, "jindu", "target must be at least 1");
            }
        }
        for (const Row& r : Rows("chapterTaskInfos")) {
            std::set<int> path;
            // Follows needTask until it reaches 0 or a task that does not exist, which was
            // reported above. Tasks 3 to 2 to 1 to 0 end normally, while 1 and 2 waiting on each
            // other meet a known id and stop at the break.
            for (int at = r.Int("id"); at != 0 && needs.count(at) != 0; at = needs[at]) {
                if (!path.insert(at).second) {
                    Problem("chapterTaskInfos", r.index, "needTask",
                            fmt::format("task {} waits on itself through {}", r.Int("id"), at));
                    break;
                }
            }
        }
        if (scenes.count(1) == 0 || scenes.size() < 2) {
            Problem("chapterTaskInfos", "the area list needs tasks of scene 1 and of at least one more scene");
        }
    }

    void CheckStories()
    {
        // The id set is enough here because only the existence of the story matters, not how many
        // rows it has.
        if (Ids("storyConfigs", "_id").count(1000) == 0) {
            Problem("storyConfigs", "story 1000 (played at the first start) is missing");
        }
        for (const Row& r : Rows("storyConfigs")) {
            RequireText("storyConfigs", r, "_story");
            RequireText("storyConfigs", r, "_speakname");
            if (r.Int("_position") < 1) {
                Problem("storyConfigs", r.index, "_position", "slots count from 1");
            }
        }
    }

    void CheckProps()
    {
        std::map<int, size_t> seen;
        for (const Row& r : Rows("propConfigs")) {
            const int type = r.Int("propType");
            if (type < 0 || type > 6) {
                Problem("propConfigs", r.index, "propType", fmt::format("{} is not a booster 0..6", type));
            }
            // Repeats are checked here since the table is not in the key list of CheckIdsUnique.
            // Unlike in most tables 0 is a real key, so a row whose propType is unusable also
            // counts as booster 0.
            if (!seen.emplace(type, r.index).second) {
                Problem("propConfigs", r.index, "propType", fmt::format("booster {} repeats", type));
            }
            if (r.Int("buycoin") <= 0) {
                Problem("propConfigs", r.index, "buycoin", "price must be at least 1");
            }
            if (r.Text("iconname").empty()) {
                Problem("propConfigs", r.index, "iconname", "icon name is empty");
            } else {
                wantedPictures_.insert("UIIcon/" + r.Text("iconname"));
            }
            // Without languages, for example when the game config could not be loaded, the set is
            // empty and each booster would be reported for a missing text. The check is skipped in
            // that case.
            if (!texts_.empty()) {
                RequireText("propConfigs", r, "desclan");
            }
        }
        for (int type = 0; type <= 6; ++type) {
            if (seen.count(type) == 0) {
                Problem("propConfigs", fmt::format("booster {} has no row", type));
            }
        }
    }

    // ---- levels and pictures -------------------------------------------------------------

    static void CollectGoods(const Json& node, std::set<int>& goods)
    {
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                if (it.key() == "itemids" && it->is_array()) {
                    for (const Json& id : *it) {
                        if (id.is_number_integer() && id.get<int>() > 0) {
                            goods.insert(id.get<int>());
                        }
                    }
                } else {
                    CollectGoods(*it, goods);
                }
            }
        } else if (node.is_array()) {
            for (const Json& child : node) {
                CollectGoods(child, goods);
            }
        }
    }

    void ReadLevelGoods()
    {
        const fs::path folder = root_ / "ConfigData" / "levelconfig";
        // A missing folder gives a note instead of seventy problems. Once the folder exists, each
        // missing level file counts as a problem.
        if (!fs::is_directory(folder)) {
            report_.notes.push_back("no ConfigData/levelconfig: level layouts not checked");
            return;
        }
        for (int level = 1; level <= 70; ++level) {
            const std::string path = fmt::format("ConfigData/levelconfig/level{}", level);
            std::ifstream in(root_ / (path + ".json"), std::ios::binary);
            if (!in) {
                Problem(path, "level layout is missing");
                continue;
            }
            const Json doc = Json::parse(in, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) {
                Problem(path, "is not a JSON object");
                continue;
            }
            CollectGoods(doc, levelGoods_);
        }
        // Done after all levels are read; the set has already merged goods used in several levels,
        // so each icon is requested once.
        for (const int good : levelGoods_) {
            wantedPictures_.insert("GoodIcon/" + std::to_string(good));
        }
    }

    // True as soon as one of the extensions matches, so the list means "any of these" and not "all
    // of these".
    bool HasFile(const std::string& path, std::initializer_list<const char*> extensions) const
    {
        for (const char* ext : extensions) {
            if (fs::is_regular_file(root_ / (path + ext))) {
                return true;
            }
        }
        return false;
    }

    static bool FolderHasFiles(const fs::path& folder)
    {
        // The iterator constructor throws for a folder that does not exist, so this test has to
        // come first.
        if (!fs::is_directory(folder)) {
            return false;
        }
        // A default-constructed iterator is the end marker; a fresh one that equals it has found
        // no entry. Any entry counts, including a subfolder.
        return fs::directory_iterator(folder) != fs::directory_iterator();
    }

    // Compares the names gathered by the earlier checks with the files on disk, so it has to be
    // the last step of Run.
    void CheckPictures()
    {
        // Skipped only if both folders are absent or empty; with one of them filled, everything
        // missing is reported. The early return also leaves out the tiles and clips below.
        if (!FolderHasFiles(root_ / "ItemIcon") && !FolderHasFiles(root_ / "UIIcon")) {
            report_.notes.push_back(
                fmt::format("{} has no baked pictures (ItemIcon/, UIIcon/): picture check skipped", root_.string()));
            return;
        }
        // Joining both sources in one set means that a picture named by the data and also loaded
        // by fixed name is reported once at most.
        std::set<std::string> pictures = wantedPictures_;
        pictures.insert(FixedPictures().begin(), FixedPictures().end());
        for (const std::string& picture : pictures) {
            if (!HasFile(picture, {".png"})) {
                Problem(picture, "picture is missing");
            }
        }
        if (fs::is_directory(root_ / "maptile")) {
            for (const std::string& tile : wantedTiles_) {
                if (!HasFile("maptile/" + tile, {".png", ".json"})) {
                    Problem("maptile/" + tile, "tile asset is missing");
                }
            }
        } else {
            report_.notes.push_back("no maptile/ folder: tile assets not checked");
        }
        for (const std::string& clip : FixedClips()) {
            if (!HasFile("Music/" + clip, {".wav", ".ogg"})) {
                Problem("Music/" + clip, "clip is missing");
            }
        }
    }

    fs::path root_;
    Options options_;
    Report report_;
    // Rows by table name. The map keeps its elements in place when other tables are added, so
    // references from Rows and the pointers in itemRows_ stay valid.
    std::map<std::string, std::vector<Row>> tables_;
    std::set<int> texts_;
    std::set<int> items_;
    // Item id to its row in tables_, not owned. Empty until CheckItems has finished.
    std::map<int, const Row*> itemRows_;
    // Paths relative to the root without the extension, such as "ItemIcon/501". Checks add to it
    // even when pictures are not going to be checked.
    std::set<std::string> wantedPictures_;
    std::set<std::string> wantedTiles_;
    std::set<int> levelGoods_;
};

}  // namespace

Report ValidateAssets(const std::filesystem::path& root, const Options& options) { return Checker(root, options).Run(); }

}  // namespace validate
