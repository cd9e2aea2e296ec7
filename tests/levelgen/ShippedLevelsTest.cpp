// Every shipped level: its layout loads and can be played, its panel template matches it,
// and its stored solution wins under the rule checker for every order of its locked shelves.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "LevelConfigJson.h"
#include "LevelGenerator.h"
#include "LevelTemplates.h"
#include "RuleChecker.h"

#include "rules/LevelRewards.h"

namespace levels {
namespace {

const std::string kAssets = SHELFTOWN_TEST_ASSETS;

int CountChildren(const nlohmann::json& panel, const std::string& name)
{
    for (const nlohmann::json& child : panel.value("children", nlohmann::json::array())) {
        if (child.value("name", "") == name) return static_cast<int>(child.value("children", nlohmann::json::array()).size());
    }
    return -1;
}

TEST(ShippedLevels, EveryLevelLoadsMatchesItsPanelAndReplaysToAWin)
{
    std::string error;
    const auto solutions = ReadJsonFile(kAssets + "/ConfigData/levelconfig/solutions.json", &error);
    ASSERT_TRUE(solutions) << error;
    const nlohmann::json& list = (*solutions)["levels"];
    ASSERT_EQ(static_cast<int>(list.size()), kLevelCount);
    // The countdown the game plays is the chapter table's, tuned to each level's solution.
    const auto tables = ReadJsonFile(kAssets + "/ConfigData/gameconfig1.json", &error);
    ASSERT_TRUE(tables) << error;
    const nlohmann::json& chapters = (*tables)["chapterConfigs"];
    ASSERT_GE(static_cast<int>(chapters.size()), kLevelCount);

    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const auto config = ReadJsonFile(kAssets + "/ConfigData/levelconfig/level" + std::to_string(n) + ".json", &error);
        ASSERT_TRUE(config) << error;
        const auto panel = ReadJsonFile(kAssets + "/prefab/levelprefab/levelpanel" + std::to_string(n) + ".json", &error);
        ASSERT_TRUE(panel) << error;
        // The falling columns stand as many shelves as the panel's column heights allow.
        const auto layout = LayoutFromLevelConfig(*config, &error, ColumnCapacities(*panel, kShelfHeight));
        ASSERT_TRUE(layout) << error;
        EXPECT_EQ(CheckLayout(*layout), "");
        for (const int id : DistinctGoods(*layout)) {
            EXPECT_GE(id, 1);
            EXPECT_LE(id, kGoodIdCount);
        }

        EXPECT_EQ(panel->value("name", ""), "levelpanel" + std::to_string(n));
        const bool falling = !layout->columnCapacity.empty();
        EXPECT_EQ((*panel)["components"][0].value("type", ""), falling ? "LeveDownPanel" : "LevelPanel");
        EXPECT_EQ((*panel)["components"][0].value("level", 0), n);
        const int fixed = static_cast<int>((*config)["cupboardDatas"].size());
        const int singles = static_cast<int>((*config)["singleCupBoarddatas"].size());
        const int vertical = static_cast<int>((*config)["verticalCupboards"].size());
        const int horizontal = static_cast<int>((*config)["horizontalCupboards"].size());
        if (falling) {
            EXPECT_EQ(fixed + singles + horizontal, 0) << "the alternate panel holds falling columns only";
            EXPECT_EQ(static_cast<int>(layout->columnCapacity.size()), vertical);
        } else {
            EXPECT_EQ(CountChildren(*panel, "fixedcontent"), fixed);
            EXPECT_EQ(CountChildren(*panel, "singlecontent"), singles > 0 ? singles : -1);
            // One sliding list node per stored line; the list builds its shelves itself.
            for (int k = 1; k <= vertical; ++k) EXPECT_EQ(CountChildren(*panel, "verticalLoop" + std::to_string(k)), 0);
            for (int k = 1; k <= horizontal; ++k) EXPECT_EQ(CountChildren(*panel, "horizontalslist" + std::to_string(k)), 0);
        }
        // Sliding rows and columns come in from level 20 on, and only there.
        if (n < 20) {
            EXPECT_EQ(vertical + horizontal, 0);
        }

        const nlohmann::json& entry = list[n - 1];
        ASSERT_EQ(entry.value("level", 0), n);
        EXPECT_EQ(chapters[n - 1].value("_totaltime", 0), entry.value("totaltime", -1));
        const std::vector<Move> moves = MovesFromJson(entry["moves"]);
        ASSERT_EQ(moves.size(), entry["moves"].size());
        // The controller's shelf order is shuffled at run time: try every order of the locks.
        std::vector<int> locked;
        for (int s = 0; s < static_cast<int>(layout->shelves.size()); ++s) {
            if (layout->shelves[s].adlock > 0) locked.push_back(s);
        }
        do {
            std::vector<int> order = locked;
            for (int s = 0; s < static_cast<int>(layout->shelves.size()); ++s) {
                if (layout->shelves[s].adlock == 0) order.push_back(s);
            }
            const ReplayResult replay = Replay(*layout, moves, order);
            EXPECT_EQ(replay.illegalMove, -1) << replay.error;
            EXPECT_TRUE(replay.won);
        } while (std::next_permutation(locked.begin(), locked.end()));
    }
}

// The countdown follows the solution with an allowance a move that tightens with the level, so a
// late level asks for pace; and the win's gold grows with the grade a longer solution earns.
TEST(ShippedLevels, LateLevelsAskForPaceAndLongerLevelsPayMore)
{
    std::string error;
    const auto solutions = ReadJsonFile(kAssets + "/ConfigData/levelconfig/solutions.json", &error);
    ASSERT_TRUE(solutions) << error;
    const auto tables = ReadJsonFile(kAssets + "/ConfigData/gameconfig1.json", &error);
    ASSERT_TRUE(tables) << error;
    struct Level {
        int moves = 0, seconds = 0, difficulty = 0, gold = 0;
    };
    std::vector<Level> levels;
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const auto config = ReadJsonFile(kAssets + "/ConfigData/levelconfig/level" + std::to_string(n) + ".json", &error);
        ASSERT_TRUE(config) << error;
        std::vector<int> grades;
        for (const char* list : {"cupboardDatas", "singleCupBoarddatas"}) {
            for (const nlohmann::json& shelf : (*config)[list]) grades.push_back(shelf.value("nandu", 0));
        }
        for (const char* list : {"verticalCupboards", "horizontalCupboards"}) {
            for (const nlohmann::json& line : (*config)[list]) {
                for (const nlohmann::json& shelf : line["cupboardDatas"]) grades.push_back(shelf.value("nandu", 0));
            }
        }
        ASSERT_FALSE(grades.empty());
        EXPECT_EQ(std::count(grades.begin(), grades.end(), grades.front()), static_cast<long>(grades.size()))
            << "one grade for the whole level";
        EXPECT_GE(grades.front(), puzzle::kMinNandu);
        EXPECT_LE(grades.front(), puzzle::kMaxNandu);
        const nlohmann::json& chapter = (*tables)["chapterConfigs"][n - 1];
        Level level;
        level.moves = static_cast<int>((*solutions)["levels"][n - 1]["moves"].size());
        level.seconds = chapter.value("_totaltime", 0);
        level.difficulty = chapter.value("_difficulty", 0);
        level.gold = puzzle::WinGold(level.difficulty, grades.front());
        EXPECT_GE(level.seconds, kFloorSeconds);
        // From level 40 on, no level gives more than 4 s a solution move beyond the look.
        if (n >= 40) {
            EXPECT_LE((level.seconds - kLookSeconds) / level.moves, 4.0) << level.seconds << " s, " << level.moves;
        }
        levels.push_back(level);
    }
    for (std::size_t a = 0; a < levels.size(); ++a) {
        for (std::size_t b = 0; b < levels.size(); ++b) {
            if (levels[a].difficulty != levels[b].difficulty || levels[a].moves >= levels[b].moves) continue;
            EXPECT_LE(levels[a].gold, levels[b].gold) << "level " << a + 1 << " pays more than the longer level " << b + 1;
        }
    }
    // A level of nearly sixty moves pays more than the first one.
    EXPECT_GT(levels[58].gold, levels[0].gold);
}

}  // namespace
}  // namespace levels
