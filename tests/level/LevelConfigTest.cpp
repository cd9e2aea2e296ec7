// The stored layout's operations and the relabelling draw.
#include "level/LevelConfig.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// Builds a shelf with one layer per inner list. The type and kindtype decide how the sorting
// functions below group it.
CupboardData Board(std::vector<std::vector<int>> layers, int type = 0, int kindtype = 0)
{
    CupboardData board;
    board.type = type;
    board.kindtype = kindtype;
    for (auto& ids : layers) {
        LayerData layer;
        layer.itemids = std::move(ids);
        board.AddLayer(layer);
    }
    return board;
}

// Applies the draw to every slot in layer order. Id 0 is an empty slot and is not part of the map,
// and at() throws for an id that the draw left out.
std::vector<int> Relabelled(const CupboardData& board, const std::map<int, int>& dic)
{
    std::vector<int> out;
    for (const LayerData& layer : board.layeritems) {
        for (const int id : layer.itemids) out.push_back(id == 0 ? 0 : dic.at(id));
    }
    return out;
}

TEST(LevelConfigTest, RelabellingIsAPermutationOfTheLevelsOwnIdsAndKeepsPatterns)
{
    LevelConfig config;
    // The two shelves hold opposite patterns, AAB and BBA, of the same two ids.
    config.cupboardDatas = {Board({{5, 5, 7}}), Board({{7, 7, 5}})};
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        const std::map<int, int> dic = config.GetDeduceGoodDic();
        ASSERT_EQ(dic.size(), 2u);
        std::set<int> images;
        // Two keys whose images are again 5 and 7 means that no two ids were merged and none came
        // from outside the level.
        for (const auto& [from, to] : dic) images.insert(to);
        EXPECT_EQ(images, (std::set<int>{5, 7}));
        const std::vector<int> a = Relabelled(config.cupboardDatas[0], dic);
        const std::vector<int> b = Relabelled(config.cupboardDatas[1], dic);
        // For a draw that swaps the ids, the shelves become 7 7 5 and 5 5 7. Equal slots stay
        // equal, and the same good matches across shelves.
        EXPECT_EQ(a[0], a[1]);
        EXPECT_NE(a[0], a[2]);
        EXPECT_EQ(b[0], b[1]);
        EXPECT_EQ(b[0], a[2]);
        EXPECT_EQ(b[2], a[0]);
    }
}

TEST(LevelConfigTest, RelabellingDrawsOverEveryListAndLeavesALoneIdAlone)
{
    LevelConfig lone;
    // A single id can only map to itself, and the zeros add no key.
    lone.cupboardDatas = {Board({{9, 9, 9}, {0, 0, 0}})};
    EXPECT_EQ(lone.GetDeduceGoodDic(), (std::map<int, int>{{9, 9}}));

    LevelConfig all;
    // Each of the four lists brings an id of its own, so leaving one list out would lose a key. Id
    // 1 appears in two lists but gets one entry.
    all.cupboardDatas = {Board({{1, 0, 0}})};
    all.singleCupBoarddatas = {Board({{2, 2, 2}}, 3)};
    SlidingCupBoard column;
    column.AddCupBoardDatas(Board({{3, 1, 0}}, 2));
    all.verticalCupboards = {column};
    SlidingCupBoard row;
    row.AddCupBoardDatas(Board({{4, 4, 4}}, 4));
    all.horizontalCupboards = {row};
    const std::map<int, int> dic = all.GetDeduceGoodDic();
    std::set<int> keys, values;
    for (const auto& [from, to] : dic) {
        keys.insert(from);
        values.insert(to);
    }
    EXPECT_EQ(keys, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(values, keys);
}

TEST(LevelConfigTest, RecordOperations)
{
    // A negative item means no slot and is dropped, whereas 0 is kept as an empty slot, so 4, -1,
    // 0 gives two ids.
    LayerData layer;
    layer.item1 = 4;
    layer.item2 = -1;
    layer.item3 = 0;
    layer.InitItemIds();
    EXPECT_EQ(layer.itemids, (std::vector<int>{4, 0}));

    // Adding the same index twice keeps one entry.
    layer.AddToSelectIndex(2);
    layer.AddToSelectIndex(2);
    EXPECT_EQ(layer.selectindexs, (std::vector<int>{2}));

    const CupboardData board = Board({{3, 0, 3}, {1, 3, 2}});
    // Ids come back without zeros or repeats, in the order first met: 3, 0, 3, 1, 3, 2 gives 3, 1,
    // 2.
    EXPECT_EQ(board.AllGoodIds(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(LevelConfig::GetCupBoardsGoodIds(std::vector<CupboardData>{board, Board({{2, 5, 0}})}),
              (std::vector<int>{3, 1, 2, 5}));
    SlidingCupBoard a, b;
    a.AddCupBoardDatas(Board({{1, 2, 0}}));
    b.AddCupBoardDatas(Board({{2, 1, 0}}));
    // The overload for sliding shelves does not drop repeats between columns, unlike the one for
    // plain shelves.
    EXPECT_EQ(LevelConfig::GetCupBoardsGoodIds(std::vector<SlidingCupBoard>{a, b}), (std::vector<int>{1, 2, 2, 1}));
    EXPECT_TRUE(LevelConfig::GetCupBoardsGoodIds(std::vector<SlidingCupBoard>{}).empty());
}

TEST(LevelConfigTest, ParseKindTypeGroupsByAscendingKindInStoredOrder)
{
    const std::vector<CupboardData> list = {Board({{1}}, 2, 3), Board({{2}}, 2, 1), Board({{3}}, 0, 0), Board({{4}}, 2, 3)};
    // Starts with one entry to show that the output list is replaced rather than appended to.
    std::vector<SlidingCupBoard> columns = {SlidingCupBoard{}};
    LevelConfig::ParseKindType(list, 2, columns);
    ASSERT_EQ(columns.size(), 2u);
    ASSERT_EQ(columns[0].cupboardDatas.size(), 1u);
    // Kind 1 comes before kind 3 although it is stored later. Within kind 3 the stored order
    // holds, so id 1 precedes id 4.
    EXPECT_EQ(columns[0].cupboardDatas[0].layeritems[0].itemids[0], 2);
    ASSERT_EQ(columns[1].cupboardDatas.size(), 2u);
    EXPECT_EQ(columns[1].cupboardDatas[0].layeritems[0].itemids[0], 1);
    EXPECT_EQ(columns[1].cupboardDatas[1].layeritems[0].itemids[0], 4);

    // No shelf has type 4, so the earlier result is cleared instead of being left behind.
    LevelConfig::ParseKindType(list, 4, columns);
    EXPECT_TRUE(columns.empty());
}

TEST(LevelConfigTest, InitLevelConfigSplitsAFlatListAndTakesOneVerticalKind)
{
    struct Case {
        std::vector<int> types;
        std::size_t fixed, single, vertical, horizontal;
    };
    // Type 0 is fixed, 3 single and 4 horizontal, while 2, 5 and 6 are all vertical and yield one
    // column between them. The last row's two type 4 shelves share a kindtype and so form one row.
    const Case cases[] = {
        {{0, 0, 3}, 2, 1, 0, 0},
        {{0, 2, 5, 6, 4}, 1, 0, 1, 1},
        {{5, 6}, 0, 0, 1, 0},
        {{6, 4, 4}, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        std::vector<CupboardData> flat;
        for (const int type : c.types) flat.push_back(Board({{1, 1, 1}}, type));
        LevelConfig config;
        config.InitLevelConfig(flat);
        EXPECT_EQ(config.cupboardDatas.size(), c.fixed);
        EXPECT_EQ(config.singleCupBoarddatas.size(), c.single);
        EXPECT_EQ(config.verticalCupboards.size(), c.vertical);
        EXPECT_EQ(config.horizontalCupboards.size(), c.horizontal);
    }
}

}  // namespace
