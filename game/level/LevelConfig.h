#pragma once
// The stored layout of one sort-puzzle level ("ConfigData/levelconfig/level" + N): fixed shelves,
// single shelves and the sliding columns and rows, each a stack of layers of slots. The records
// are loaded once through Resources and shared; shelves keep pointers into them and never copy.
// Stored keys are the plain field names (an underscored spelling is read too).
#include "rules/PuzzleRules.h"

#include "engine/json/JsonRecord.h"

#include <map>
#include <memory>
#include <vector>

// One layer of a shelf: a good id per slot (0 = empty).
struct LayerData {
    std::vector<int> itemids;
    int layerid = 0;  // authoring number; unread
    int item1 = 0;    // authoring form of the slots: -1 = no slot
    int item2 = 0;
    int item3 = 0;
    int paixu = 0;  // authoring order; unread
    // Slots already taken by a sliding column's restocking.
    std::vector<int> selectindexs;

    // Authoring step: itemids from item1..item3, a slot of -1 does not exist.
    void InitItemIds();
    void AddToSelectIndex(int index);
};
ST_JSON_RECORD_LENIENT(LayerData, itemids, layerid, item1, item2, item3, paixu, selectindexs)

// One shelf: its layers (index 0 in front), its kind and its lock.
struct CupboardData {
    std::vector<LayerData> layeritems;
    int type = 0;
    int adlock = 0;    // > 0: locked until this many merges were counted for it
    int layerid = 0;   // authoring number; unread
    int nandu = 0;     // the level's difficulty grade, the same on every shelf (LevelConfig::Nandu)
    int kindtype = 0;  // sliding shelves of one type and kindtype form one column or row

    void AddLayer(const LayerData& layerData);
    // Distinct non-zero ids over all layers, in the order first met.
    std::vector<int> AllGoodIds() const;
};
ST_JSON_RECORD_LENIENT(CupboardData, layeritems, type, adlock, layerid, nandu, kindtype)

// One sliding column or row: shelves of one type and kindtype, in stored order.
struct SlidingCupBoard {
    std::vector<CupboardData> cupboardDatas;

    void AddCupBoardDatas(const CupboardData& cupboardData);
};
ST_JSON_RECORD(SlidingCupBoard, cupboardDatas)

struct LevelConfig {
    // Shelf kinds.
    static constexpr int kFixed = puzzle::kFixedShelf;
    static constexpr int kVertical = puzzle::kVerticalColumnShelf;
    static constexpr int kSingle = puzzle::kSingleShelf;
    static constexpr int kHorizontal = puzzle::kHorizontalRowShelf;
    static constexpr int kVerticalClosed = puzzle::kVerticalClosedShelf;
    static constexpr int kVerticalOpen = puzzle::kVerticalOpenShelf;

    static constexpr const char* kAssetFolder = "ConfigData/levelconfig/level";

    int leveltype = 0;
    std::vector<CupboardData> cupboardDatas;
    std::vector<SlidingCupBoard> verticalCupboards;
    std::vector<SlidingCupBoard> horizontalCupboards;
    std::vector<CupboardData> singleCupBoarddatas;

    // The shared layout of level N through Resources; null (logged "加载失败" + path, or the
    // reason it cannot be read) when it is missing or unreadable.
    static std::shared_ptr<LevelConfig> Load(int level);
    // A layout from its JSON text: LevelConfigText.h.

    static std::vector<CupboardData> GetTypeList(int type, const std::vector<CupboardData>& boardlist);
    static std::vector<int> GetKindTypes(const std::vector<CupboardData>& cupboards);
    static void ParseKindType(const std::vector<CupboardData>& cupboardlist, int type,
                              std::vector<SlidingCupBoard>& slidingCupBoards);
    // Authoring step: one flat list of shelves split into the asset's lists.
    void InitLevelConfig(const std::vector<CupboardData>& cupboardlist);

    static std::vector<int> GetCupBoardsGoodIds(const std::vector<CupboardData>& cupboards);
    static std::vector<int> GetCupBoardsGoodIds(const std::vector<SlidingCupBoard>& sliderCupboards);

    // The level's difficulty grade: the highest `nandu` of its stored shelves (0 when none has one).
    int Nandu() const;

    // A random permutation of the level's own good ids (each id keeps its count of goods).
    std::map<int, int> GetDeduceGoodDic() const;
};
ST_JSON_RECORD(LevelConfig, leveltype, cupboardDatas, verticalCupboards, horizontalCupboards, singleCupBoarddatas)
