#pragma once
// The game's thirteen tuning tables ("ConfigData/gameconfig1"), read once at start-up.
// Lookups scan the tables in stored order and return the rows themselves (pointers into the
// tables: valid while this config lives and is not modified); list lookups always return a new,
// possibly empty, list; single-row lookups return nullptr when nothing matches.
#include "config/ConfigRows.h"
#include "engine/json/JsonRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GlobalGameConfig {
public:
    static constexpr const char* kAssetPath = "ConfigData/gameconfig1";

    std::vector<ComboConfig> comboConfigs;
    std::vector<ChapterConfig> chapterConfigs;
    std::vector<ShopInfo> shopInfos;
    std::vector<LanguageInfo> languages;
    std::vector<MapTileConfig> mapTileConfigs;
    std::vector<ItemConfig> itemConfigs;
    std::vector<MapCloudOpenConfig> mapCloudOpenConfigs;
    std::vector<HeadInfo> headInfos;
    std::vector<DropConfig> dropConfigs;
    std::vector<ItemChangConfig> itemChangConfigs;
    std::vector<TujianInfo> tujianInfos;
    std::vector<ChapterTaskInfo> chapterTaskInfos;
    std::vector<StoryConfig> storyConfigs;

    // Parses the tables and builds the id dictionaries. Nothing, with the reason in *error,
    // when the text is not a valid configuration.
    static std::optional<GlobalGameConfig> FromJsonText(std::string_view text, std::string* error = nullptr);
    // Reads kAssetPath from the configuration assets; logs and returns nothing on failure.
    static std::optional<GlobalGameConfig> Load();

    // Rebuilds the item and language dictionaries (after changing the tables by hand).
    // A repeated id is a configuration error: one error line names it, the first row keeps the id
    // (the same row a scan in table order finds), and the building goes on with the next rows.
    void BuildDictionaries();

    // Dictionary lookups by id; nullptr when absent.
    const ItemConfig* FindItemConfig(int id) const;
    const LanguageInfo* FindLanguageInfo(int id) const;

    std::vector<const StoryConfig*> GetStoryConfigs(int storyId) const;
    std::vector<const MapTileConfig*> GetMapTileConfigs(int sceneid) const;
    std::vector<const MapCloudOpenConfig*> GetMapCloudOpenConfigs(int sceneid) const;
    // Row min(size, combonum) - 1; counts past the end give the last row. nullptr (with an
    // error line) for combonum < 1 or an empty table.
    const ComboConfig* GetComboByNum(int combonum) const;
    // Row at position chapter (from 0); nullptr (with an error line) when there is none.
    const ChapterConfig* GetChapterConfig(int chapter) const;
    const DropConfig* GetDropConfig(int dropid) const;
    const ItemChangConfig* GetItemChangConfig(int itemid) const;
    // One group per distinct type, groups in order of first appearance, rows in table order.
    std::vector<std::vector<const TujianInfo*>> GetTujianByScene(int sceneid) const;
    const TujianInfo* GeTujianById(int itemId) const;
    std::vector<const TujianInfo*> GetTujianTypeList(int sceneid, int type) const;
    std::vector<const ChapterTaskInfo*> GetChapterTaskByScene(int sceneid) const;
    // The first task of each distinct scene, in order of first appearance.
    std::vector<const ChapterTaskInfo*> GetAreaList() const;

private:
    std::unordered_map<int, std::size_t> itemIndex_;      // id -> position in itemConfigs
    std::unordered_map<int, std::size_t> languageIndex_;  // id -> position in languages
};
ST_JSON_RECORD(GlobalGameConfig, comboConfigs, chapterConfigs, shopInfos, languages, mapTileConfigs, itemConfigs,
               mapCloudOpenConfigs, headInfos, dropConfigs, itemChangConfigs, tujianInfos, chapterTaskInfos, storyConfigs)
