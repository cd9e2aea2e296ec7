/*
 * Answers lookups over the loaded configuration tables. Items and languages go through hash
 * indexes from id to row position, which BuildDictionaries fills after parsing; the other lookups
 * scan their table with FirstMatch or AllMatches, take a row by position, or group rows in one
 * pass. Results point into the table vectors, so changing a table can invalidate both the returned
 * pointers and the indexes.
 */
#include "config/GlobalGameConfig.h"

#include "config/ConfigAsset.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <algorithm>

namespace {

// Keeps table order and collects addresses, so the table must be an lvalue that outlives the
// result; no match gives an empty list.
template <class Row, class Match>
std::vector<const Row*> AllMatches(const std::vector<Row>& table, Match match)
{
    std::vector<const Row*> found;
    for (const Row& row : table) {
        if (match(row)) {
            found.push_back(&row);
        }
    }
    return found;
}

template <class Row, class Match>
const Row* FirstMatch(const std::vector<Row>& table, Match match)
{
    const auto found = std::find_if(table.begin(), table.end(), match);
    return found == table.end() ? nullptr : &*found;
}

// Stores positions instead of row pointers, so an index copied or moved along with its config
// still refers to that config's own table.
template <class Row>
std::unordered_map<int, std::size_t> IndexById(const std::vector<Row>& table, const char* tableName)
{
    std::unordered_map<int, std::size_t> index;
    for (std::size_t position = 0; position < table.size(); ++position) {
        // emplace leaves an existing entry untouched and returns it, which is how the first row
        // keeps the id. Ids 7, 9, 7 report row 3 as the repeat and row 1 as the first, counted
        // from 1.
        const auto [existing, added] = index.emplace(table[position].id, position);
        if (!added) {
            engine::Log::Error("Configuration error: {} id {} appears again at row {} (first at row {}); the first row is used",
                               tableName, table[position].id, position + 1, existing->second + 1);
        }
    }
    return index;
}

}  // namespace

std::optional<GlobalGameConfig> GlobalGameConfig::FromJsonText(std::string_view text, std::string* error)
{
    auto config = engine::json::FromJsonText<GlobalGameConfig>(text, error);
    if (config) {
        // The indexes are not among the fields of the JSON record, so without this step
        // FindItemConfig and FindLanguageInfo would find nothing in a freshly parsed config.
        config->BuildDictionaries();
    }
    return config;
}

std::optional<GlobalGameConfig> GlobalGameConfig::Load() { return LoadConfigAsset<GlobalGameConfig>(kAssetPath); }

// Each assignment replaces the whole map, so ids removed from a table do not linger in its index.
void GlobalGameConfig::BuildDictionaries()
{
    itemIndex_ = IndexById(itemConfigs, "itemConfigs");
    languageIndex_ = IndexById(languages, "languages");
}

const ItemConfig* GlobalGameConfig::FindItemConfig(int id) const
{
    const auto found = itemIndex_.find(id);
    // The stored position is used without a range check, so it must come from a build made after
    // the last change to the table.
    return found == itemIndex_.end() ? nullptr : &itemConfigs[found->second];
}

const LanguageInfo* GlobalGameConfig::FindLanguageInfo(int id) const
{
    const auto found = languageIndex_.find(id);
    return found == languageIndex_.end() ? nullptr : &languages[found->second];
}

// One story id can span several rows. They come back in table order; paixu is not consulted.
std::vector<const StoryConfig*> GlobalGameConfig::GetStoryConfigs(int storyId) const
{
    return AllMatches(storyConfigs, [storyId](const StoryConfig& row) { return row.id() == storyId; });
}

std::vector<const MapTileConfig*> GlobalGameConfig::GetMapTileConfigs(int sceneid) const
{
    return AllMatches(mapTileConfigs, [sceneid](const MapTileConfig& row) { return row.changjing() == sceneid; });
}

std::vector<const MapCloudOpenConfig*> GlobalGameConfig::GetMapCloudOpenConfigs(int sceneid) const
{
    return AllMatches(mapCloudOpenConfigs, [sceneid](const MapCloudOpenConfig& row) { return row.changjing == sceneid; });
}

const ComboConfig* GlobalGameConfig::GetComboByNum(int combonum) const
{
    if (combonum < 1 || comboConfigs.empty()) {
        engine::Log::Error("GetComboByNum: no combo row for count {} ({} rows)", combonum, comboConfigs.size());
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(combonum);
    // With 5 rows, a count of 3 gives index 2 and a count of 9 gives index 4. The check above
    // keeps the subtraction from wrapping below zero.
    return &comboConfigs[std::min(comboConfigs.size(), count) - 1];
}

const ChapterConfig* GlobalGameConfig::GetChapterConfig(int chapter) const
{
    if (chapter < 0 || static_cast<std::size_t>(chapter) >= chapterConfigs.size()) {
        engine::Log::Error("GetChapterConfig: no level row at position {} ({} rows)", chapter, chapterConfigs.size());
        return nullptr;
    }
    return &chapterConfigs[static_cast<std::size_t>(chapter)];
}

const DropConfig* GlobalGameConfig::GetDropConfig(int dropid) const
{
    return FirstMatch(dropConfigs, [dropid](const DropConfig& row) { return row.dropid == dropid; });
}

const ItemChangConfig* GlobalGameConfig::GetItemChangConfig(int itemid) const
{
    return FirstMatch(itemChangConfigs, [itemid](const ItemChangConfig& row) { return row.id() == itemid; });
}

std::vector<std::vector<const TujianInfo*>> GlobalGameConfig::GetTujianByScene(int sceneid) const
{
    // groupTypes[i] is the type of the rows in groups[i]; the two lists must grow together,
    // because a position found in one indexes the other. Rows of types 2, 1, 2 give two groups:
    // the first and third row, then the second.
    std::vector<int> groupTypes;
    std::vector<std::vector<const TujianInfo*>> groups;
    for (const TujianInfo& row : tujianInfos) {
        if (row.changjing != sceneid) {
            continue;
        }
        const auto known = std::find(groupTypes.begin(), groupTypes.end(), row.type);
        if (known == groupTypes.end()) {
            groupTypes.push_back(row.type);
            groups.emplace_back();
            groups.back().push_back(&row);
        } else {
            groups[static_cast<std::size_t>(known - groupTypes.begin())].push_back(&row);
        }
    }
    // A scene without rows gives an empty outer list; an inner group is created only together with
    // its first row, so none is empty.
    return groups;
}

// The scene is not compared, so an item listed under several scenes gives its first row in the
// table.
const TujianInfo* GlobalGameConfig::GeTujianById(int itemId) const
{
    return FirstMatch(tujianInfos, [itemId](const TujianInfo& row) { return row.itemId == itemId; });
}

std::vector<const TujianInfo*> GlobalGameConfig::GetTujianTypeList(int sceneid, int type) const
{
    return AllMatches(tujianInfos,
                      [sceneid, type](const TujianInfo& row) { return row.changjing == sceneid && row.type == type; });
}

std::vector<const ChapterTaskInfo*> GlobalGameConfig::GetChapterTaskByScene(int sceneid) const
{
    return AllMatches(chapterTaskInfos, [sceneid](const ChapterTaskInfo& row) { return row.changjing == sceneid; });
}

std::vector<const ChapterTaskInfo*> GlobalGameConfig::GetAreaList() const
{
    std::vector<const ChapterTaskInfo*> areas;
    for (const ChapterTaskInfo& row : chapterTaskInfos) {
        // The result list doubles as the record of scenes already met. Rows of scenes 1, 1, 2, 1
        // give the first and third row.
        const bool seen = std::any_of(areas.begin(), areas.end(),
                                      [&row](const ChapterTaskInfo* area) { return area->changjing == row.changjing; });
        if (!seen) {
            areas.push_back(&row);
        }
    }
    return areas;
}
