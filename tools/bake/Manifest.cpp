/*
 * Supplies the lists that say what gets baked: items, goods, skeletons, interface icons, map
 * tiles, sounds and fonts. LoadItemArt reads the items from JSON or falls back to a built-in set,
 * and the caller passes that list on to Skeletons and PicturePaths, so one item brings both an
 * icon and an idle animation. The lists that don't depend on items are mostly function-local
 * statics, built on first use and returned by reference. PicturePaths and SoundPaths turn names
 * into resource paths without an extension.
 */
#include "Manifest.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <set>

namespace bake {

// Stands in when no usable item file exists. It yields 62 items: 43 in chains and 19 with ids
// below 1000.
std::vector<ItemArt> PlaceholderItemArt()
{
    // Chains of one kind each, growing in size or value along the chain.
    const std::vector<std::pair<int, std::vector<std::string>>> chains = {
        {1010, {"1F331", "1F33F", "1F340", "1F337", "1F33C", "1F33B", "1FAB4", "1F333"}},
        {1020, {"1F95A", "1F373", "1F95E", "1F96A", "1F32E", "1F35D", "1F371", "1F382"}},
        {1030, {"1FAB5", "1F9F1", "1FAA8", "1F6D6", "1F3E0", "1F3E1", "1F3F0"}},
        {1040, {"1F41A", "1F41F", "1F420", "1F421", "1F419", "1F422", "1F433"}},
        {1050, {"1F36C", "1F36D", "1F36B", "1F369", "1F9C1", "1F370"}},
        {1060, {"1F388", "1FA80", "1FA81", "1F9F8", "1F682", "1F3A0", "1F3A1"}},
    };
    std::vector<ItemArt> items;
    // An id is the chain's first id plus the position, so the eight entries from 1010 end at 1017.
    // First ids lie ten apart, so a chain longer than ten would run into the ids of the next one.
    for (const auto& [first, emojis] : chains) {
        for (size_t i = 0; i < emojis.size(); ++i) items.push_back({first + static_cast<int>(i), emojis[i], "", ""});
    }
    // The strings after the id are emoji, badge and tint. Items that share an emoji are told apart
    // by the last two: 601 and 602 use the same one, but 602 has the badge "2", and 504 is 501
    // with a tint.
    const std::vector<ItemArt> special = {
        {501, "1F381", "", ""},        {502, "1F4E6", "", ""}, {503, "1F9F0", "", ""},  {504, "1F381", "", "#7E57C2"},
        {505, "1F381", "", "#FFB300"}, {601, "1FA99", "", ""}, {602, "1FA99", "2", ""}, {603, "1F4B0", "", ""},
        {604, "1F48E", "", ""},        {605, "1F3C6", "", ""}, {701, "1F528", "", ""},  {702, "1F528", "2", ""},
        {703, "1F6E0", "", ""},        {801, "23F3", "", ""},  {802, "231B", "", ""},   {803, "23F0", "", ""},
        {901, "1F3F9", "", ""},        {902, "1F3AF", "", ""}, {903, "1F6E1", "", ""},
    };
    items.insert(items.end(), special.begin(), special.end());
    return items;
}

// A file that can't be opened gives the placeholders silently, while one that isn't a JSON array
// is logged first. Bad rows are skipped one by one. fromFile may be null; it is set to true once
// the array has been read, even if every row was skipped and the list is empty.
std::vector<ItemArt> LoadItemArt(const std::string& path, bool* fromFile)
{
    if (fromFile) *fromFile = false;
    std::ifstream in(path);
    if (!in) return PlaceholderItemArt();
    // The last argument turns parse exceptions off, so a syntax error arrives as a discarded value
    // and is tested below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        std::fprintf(stderr, "bake: %s is not a JSON array of items; using the placeholder items\n", path.c_str());
        return PlaceholderItemArt();
    }
    std::vector<ItemArt> items;
    std::set<int> seen;
    for (const auto& row : doc) {
        // contains() has to come before each [] because row is const, and nlohmann's const
        // operator[] requires the key to exist.
        if (!row.is_object() || !row.contains("id") || !row["id"].is_number_integer() || !row.contains("emoji") ||
            !row["emoji"].is_string()) {
            std::fprintf(stderr, "bake: %s: skipping an item without integer \"id\" and string \"emoji\": %s\n", path.c_str(),
                         row.dump().c_str());
            continue;
        }
        ItemArt art;
        art.id = row["id"].get<int>();
        art.emoji = row["emoji"].get<std::string>();
        // Badge and tint are optional; a value that isn't a string is treated as absent and the
        // item is kept.
        if (row.contains("badge") && row["badge"].is_string()) art.badge = row["badge"].get<std::string>();
        if (row.contains("tint") && row["tint"].is_string()) art.tint = row["tint"].get<std::string>();
        // Ids become resource names such as ItemIcon/1010 and ani_1010, so a second row with the
        // same id would claim the same paths.
        if (!seen.insert(art.id).second) {
            std::fprintf(stderr, "bake: %s: item %d listed twice; keeping the first\n", path.c_str(), art.id);
            continue;
        }
        items.push_back(std::move(art));
    }
    if (fromFile) *fromFile = true;
    return items;
}

// The id names the picture file, GoodIcon/1 to GoodIcon/60, and does not depend on a row's
// position. Reordering rows only moves them in lists and on the contact sheet, but changing an id
// changes a path. The name is used there as part of the label.
const std::vector<GoodArt>& Goods()
{
    static const std::vector<GoodArt> goods = {
        {1, "1F34E", "apple"},      {2, "1F34C", "banana"},      {3, "1F347", "grapes"},      {4, "1F353", "strawberry"},
        {5, "1F349", "watermelon"}, {6, "1F34D", "pineapple"},   {7, "1F352", "cherries"},    {8, "1F351", "peach"},
        {9, "1F95D", "kiwi"},       {10, "1F34B", "lemon"},      {11, "1F350", "pear"},       {12, "1F965", "coconut"},
        {13, "1F35E", "bread"},     {14, "1F9C0", "cheese"},     {15, "1F355", "pizza"},      {16, "1F354", "burger"},
        {17, "1F369", "donut"},     {18, "1F36A", "cookie"},     {19, "1F9C1", "cupcake"},    {20, "1F370", "cake"},
        {21, "1F366", "ice cream"}, {22, "1F36D", "lollipop"},   {23, "1F950", "croissant"},  {24, "1F32D", "hot dog"},
        {25, "1F955", "carrot"},    {26, "1F33D", "corn"},       {27, "1F36B", "chocolate"},  {28, "1F95A", "egg"},
        {29, "2615", "coffee"},     {30, "1F95B", "milk"},       {31, "1F9C3", "juice box"},  {32, "1F964", "soda"},
        {33, "1F375", "tea"},       {34, "1F37C", "bottle"},     {35, "1F9F8", "teddy"},      {36, "1FA80", "yo-yo"},
        {37, "26BD", "football"},   {38, "1F3C0", "basketball"}, {39, "1F388", "balloon"},    {40, "1FA81", "kite"},
        {41, "1F3B2", "die"},       {42, "1F9E9", "puzzle"},     {43, "1F697", "toy car"},    {44, "270F", "pencil"},
        {45, "1F58D", "crayon"},    {46, "1F4CF", "ruler"},      {47, "1F4CE", "paperclip"},  {48, "2702", "scissors"},
        {49, "1F4D2", "notebook"},  {50, "1F4D0", "set square"}, {51, "1F36F", "honey"},      {52, "1F968", "pretzel"},
        {53, "1F951", "avocado"},   {54, "1F966", "broccoli"},   {55, "1F9CB", "bubble tea"}, {56, "1FAD6", "teapot"},
        {57, "1F58C", "brush"},     {58, "1F392", "backpack"},   {59, "1F3AE", "gamepad"},    {60, "1F680", "rocket"},
    };
    return goods;
}

// For "fairy" this gives spine/fairy_SkeletonData, next to the folder spine/fairy/ from which the
// contact sheets read the frames.
std::string SkeletonPath(const std::string& name) { return "spine/" + name + "_SkeletonData"; }

// Builds the list afresh on each call: the fixed skeletons first, then one named "ani_" plus the
// id for each item. Names go into paths, so they must be unique. Item loops take only the emoji,
// so items that differ by badge or tint get the same subject here.
std::vector<SkeletonSpec> Skeletons(const std::vector<ItemArt>& items)
{
    using M = Motion;
    std::vector<SkeletonSpec> list;
    // Adding a skeleton is one line: name, subject, frame size, then (animation, motion, seconds, loop).
    auto add = [&](std::string name, std::string emoji, int px, std::vector<AnimationSpec> anims) {
        list.push_back({std::move(name), std::move(emoji), px, std::move(anims)});
    };

    // The shelf lock: each one-shot has a matching "-stand" idle loop.
    std::vector<AnimationSpec> lock;
    const std::vector<std::pair<std::string, M>> lockShots = {
        {"dianji", M::Shake},    {"diaoluo1-1", M::Drop}, {"diaoluo2-1", M::Drop}, {"diaoluo1-2", M::Drop},
        {"diaoluo2-2", M::Drop}, {"zhakai1", M::Burst},   {"zhakai2", M::Burst}};
    // Each of the seven shots adds two animations, 14 in all: "dianji" plays once for 0.5 seconds
    // and "dianji-stand" loops over 1 second. Deriving the second name from the first keeps the
    // pair matched.
    for (const auto& [name, motion] : lockShots) {
        lock.push_back({name, motion, 0.5f, false});
        lock.push_back({name + "-stand", M::Bob, 1.0f, true});
    }
    add("adlock", "1F512", 192, lock);

    add("prop_hammer", "1F528", 224, {{"stand1", M::Swing, 0.75f, false}, {"stand", M::Bob, 1.0f, true}});
    add("prop_clock", "23F0", 224, {{"stand1", M::Shake, 0.75f, false}, {"stand2", M::Pulse, 1.0f, true}});
    add("prop_timestop", "23F1", 224, {{"stand1", M::Pulse, 1.0f, false}, {"stand", M::Bob, 1.0f, true}});
    add("prop_star", "2B50", 224, {{"stand1", M::Burst, 0.75f, false}, {"stand", M::Spin, 1.0f, true}});
    add("prop_magic", "1FA84", 224, {{"stand", M::Wobble, 1.0f, true}, {"stand1", M::Burst, 0.75f, false}});
    add("prop_shuffle", "1F500", 224, {{"stand1", M::Spin, 0.75f, false}, {"stand", M::Bob, 1.0f, true}});

    // Story speakers (`_speakid` 1 … 4), each in the look the map gives them: Pip the fairy, Hana
    // the young shopkeeper, Mayor Bun the rabbit (the captive in the tower), Grub the villain (the
    // map's boss). Track 1 plays "stand2" in a loop.
    const std::vector<std::string> speakers = {"1F9DA", "1F467", "1F430", "1F479"};
    // Numbering starts at 1 to match the speaker ids, so speakers[0] becomes speekid_1. The order
    // of the vector decides who speaks under which id.
    for (size_t i = 0; i < speakers.size(); ++i) {
        add("speekid_" + std::to_string(i + 1), speakers[i], 256,
            {{"stand2", M::Bob, 1.5f, true}, {"stand1", M::Bounce, 0.75f, false}});
    }

    // Map scene actors.
    add("repair", "1F3DA", 224,
        {{"stand-a1", M::Shake, 0.75f, false}, {"stand-a2", M::Bob, 1.0f, true}, {"stand-a3", M::Bounce, 1.0f, true}});
    add("fairy", "1F9DA", 192, {{"a2", M::Wobble, 1.0f, false}, {"a3", M::Burst, 0.75f, false}});
    add("monster", "1F47E", 192, {{"a1", M::Bob, 1.0f, true}, {"a3", M::Shake, 0.5f, false}});
    add("crossbow", "1F3F9", 224,
        {{"stand-a1", M::Swing, 0.75f, false}, {"stand-a2", M::Bob, 1.0f, true}, {"stand-a3", M::Pulse, 1.0f, true}});
    add("boss", "1F479", 256, {{"a1", M::Bob, 1.0f, true}, {"a3", M::Shake, 0.5f, false}});
    add("captive", "1F430", 192, {{"a1", M::Bob, 1.0f, true}, {"a2", M::Bounce, 1.0f, true}});
    add("throne", "1F451", 224, {{"stand-a3", M::Pulse, 1.5f, true}});
    add("chosetab", "1F3E0", 160, {{"a1", M::Bounce, 0.5f, false}, {"a2", M::Bob, 1.0f, true}});
    // The navigation bar's tabs: shop, town, areas.
    const std::vector<std::string> tabs = {"1F6CD", "1F3E1", "1F5FA"};
    // Numbered from 0, unlike the speakers: the three tabs become chosetab_0 to chosetab_2, beside
    // the plain "chosetab" above.
    for (size_t i = 0; i < tabs.size(); ++i) {
        add("chosetab_" + std::to_string(i), tabs[i], 160, {{"a1", M::Bounce, 0.5f, false}, {"a2", M::Bob, 1.0f, false}});
    }
    add("openbox_1", "1F381", 256,
        {{"stand1", M::Bob, 1.0f, true}, {"stand2", M::Shake, 0.75f, false}, {"stand4", M::Pulse, 1.0f, true}});
    add("openbox_2", "1F4E6", 256,
        {{"stand1", M::Bob, 1.0f, true}, {"stand2", M::Shake, 0.75f, false}, {"stand4", M::Pulse, 1.0f, true}});

    // Animated map objects: any item may be marked animated, so each gets its idle loop.
    for (const ItemArt& item : items) add("ani_" + std::to_string(item.id), item.emoji, 160, {{"a1", M::Bob, 0.67f, true}});
    return list;
}

const std::vector<std::string>& MapComboWords()
{
    static const std::vector<std::string> words = {"Nice!", "Great!", "Perfect!"};
    return words;
}

// Each name becomes a picture path under UIIcon/. Numbered families are generated by loops, and
// their ranges differ: head_ and headk_ start at 0, the others at 1.
const std::vector<std::string>& UiIconNames()
{
    // The lambda is called on the spot, so the vector is filled once and can then be const; later
    // calls return the same object.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"gold", "life", "star"};
        for (int i = 1; i <= 7; ++i) n.push_back("tool_" + std::to_string(i));
        for (int i = 0; i <= 12; ++i) n.push_back("head_" + std::to_string(i));
        for (int i = 0; i <= 8; ++i) n.push_back("headk_" + std::to_string(i));
        for (int i = 1; i <= 7; ++i) n.push_back("coin" + std::to_string(i));
        for (int i = 1; i <= 5; ++i) n.push_back("giftPack" + std::to_string(i));
        for (int i = 1; i <= 9; ++i) n.push_back("combo_" + std::to_string(i));
        // A separate family from the one above: combo1 to combo3 have no underscore, while combo_1
        // to combo_9 do.
        for (int i = 1; i <= 3; ++i) n.push_back("combo" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) n.push_back("areaimg_" + std::to_string(i));
        // The "ui_" prefix matters beyond naming: WriteContactSheets uses it to send these
        // pictures to the kit sheet instead of the icon sheet.
        const std::vector<std::string> kit = {
            "ui_panel",      "ui_panel_inner", "ui_ribbon",    "ui_btn_primary", "ui_btn_secondary", "ui_btn_green",
            "ui_btn_red",    "ui_btn_gray",    "ui_btn_close", "ui_tab_on",      "ui_tab_off",       "ui_toggle_on",
            "ui_toggle_off", "ui_bar_back",    "ui_bar_fill",  "ui_pill",        "ui_reddot",        "ui_arrow",
            "ui_finger",     "ui_lock",        "ui_check",     "ui_mask",        "ui_plus",          "ui_music",
            "ui_sound",      "ui_vibrate",     "ui_settings",  "ui_ad",          "ui_shop",          "ui_book",
            "ui_task",       "ui_map",         "ui_pause",     "ui_clock",       "ui_glow",          "ui_shelf",
            "ui_shelf_back", "ui_shelf_glow",  "ui_bg_level",  "ui_bg_loading",  "ui_spark",         "ui_dot",
            "ui_cloudsave"};
        n.insert(n.end(), kit.begin(), kit.end());
        return n;
    }();
    return names;
}

const std::vector<std::string>& MapTileNames()
{
    static const std::vector<std::string> names = {"tile_grass",  "tile_grass2",  "tile_grass3", "tile_path",
                                                   "tile_locked", "tile_locked2", "cloud"};
    return names;
}

// Lists the sound effects only; SoundPaths adds the background music itself. The combo_1 to
// combo_9 names also occur among the interface icons, but don't clash because the folders differ.
const std::vector<std::string>& SoundNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"openJiemian",  "button0",       "button1",  "button2",     "button_shouji",  "PutDownGood",
                                      "jinbao",       "levelWin",      "time_add", "object_tap",  "object_release", "drop_object",
                                      "get_currency", "xiufuwancheng", "shaguai1", "chilunsheng", "add_gold"};
        for (int i = 1; i <= 9; ++i) n.push_back("combo_" + std::to_string(i));
        for (int i = 1; i <= 5; ++i) n.push_back("merge_yin" + std::to_string(i));
        return n;
    }();
    return names;
}

// Pairs a file name with the system path of the font. The paths repeat the defaults in FontPaths,
// which decide what Glyphs draws with, so changing a font in one place leaves the other as it was.
const std::vector<FontFile>& Fonts()
{
    static const std::vector<FontFile> fonts = {
        {"NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
        {"NotoSans-Bold.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"},
        {"wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
        {"NotoColorEmoji.ttf", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},  // text fallback
    };
    return fonts;
}

// Covers single pictures only; skeleton frames are not in the list. With the placeholder items it
// holds 61 goods, 62 items, 102 icons and 7 tiles, 232 paths. The folder prefixes are spelled out
// again in WriteContactSheets, so a renamed folder has to change in both.
std::vector<std::string> PicturePaths(const std::vector<ItemArt>& items)
{
    std::vector<std::string> paths;
    for (const GoodArt& g : Goods()) paths.push_back("GoodIcon/" + std::to_string(g.id));
    // The star has no row in Goods(), so it is added by hand, as on the goods sheet.
    paths.push_back("GoodIcon/star");
    for (const ItemArt& item : items) paths.push_back("ItemIcon/" + std::to_string(item.id));
    for (const std::string& n : UiIconNames()) paths.push_back("UIIcon/" + n);
    for (const std::string& n : MapTileNames()) paths.push_back("maptile/" + n);
    return paths;
}

// Gives 32 paths: the 31 effects from SoundNames, then the background music last.
std::vector<std::string> SoundPaths()
{
    std::vector<std::string> paths;
    for (const std::string& n : SoundNames()) paths.push_back("Music/" + n);
    // The explicit std::string makes + join text even if the constant is a plain character array,
    // which can't be added to a literal.
    paths.push_back(std::string("Music/") + kBackgroundMusic);
    return paths;
}

}  // namespace bake
