// The navigation bar, a purchase through the desktop store and a task reward, on the real game.
#include "tests/support/GameRun.h"

#include "data/GameDataManager.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"
#include "data/SceneData.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Drives one game through the shop and the task list and follows the gold from screen to screen.
// The fixture stores a player with 300 gold and a map record with two tasks, then closes the store
// so the game can load them. The test buys the starter pack through the store's dialog, goes back
// to the map and collects task 101's reward. After each step it dumps the node tree and reads
// labels and visibility by node path.
constexpr const char* kOfflineButton = "OpenConnectFaile(Clone)/popupview/offline";
constexpr const char* kBar = "UIManager/ChosePanel";
// A starting sum of its own, so the later totals show both that the save was loaded and that the
// gains were added to it.
constexpr int kGold = 300;

// Finds hidden nodes too; use Shown when the player must be able to see it. The result points into
// the dump.
const nlohmann::json* NodeAt(const nlohmann::json& dump, const std::string& path)
{
    for (const auto& node : dump["nodes"]) {
        if (node.value("path", "") == path) return &node;
    }
    return nullptr;
}

// A missing label gives a text that names its path, so a failed comparison tells which node was
// absent instead of showing an empty string.
std::string TextAt(const nlohmann::json& dump, const std::string& path)
{
    const nlohmann::json* node = NodeAt(dump, path);
    if (!node || !node->contains("components") || !(*node)["components"].contains("Text")) return "<no label " + path + ">";
    return (*node)["components"]["Text"].value("text", "");
}

// False both for a node that is missing and for one that is there but inactive.
bool Shown(const nlohmann::json& dump, const std::string& path)
{
    const nlohmann::json* node = NodeAt(dump, path);
    return node && node->value("activeInHierarchy", false);
}

class ShopAndTasksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("shelftown-shop-e2e-" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left, so the game loads just
        // the records written below.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        // Past the first story and the guides; the first task done and waiting for its reward.
        PlayerData player;
        player.guidindex = 7;
        player.gold = kGold;
        SceneData scene;
        scene.chapterTaskDatas = {{101, 1, 1, 1, 1001}, {102, 0, 2, 1, 1002}};
        ASSERT_TRUE(engine::PlayerPrefs::Open((dir_ / "data").string()));
        ASSERT_TRUE(GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player));
        ASSERT_TRUE(GameDataManager::SavePlayerData(SaveDataKey::SceneKey(0), scene));
        engine::PlayerPrefs::Close();
    }
    void TearDown() override
    {
        // The folder is kept after a failure, with the save and log of the failed run.
        if (!HasFailure()) fs::remove_all(dir_);
    }

    std::vector<std::string> Arguments() const
    {
        return {"--headless",         "--seed", "5", "--dt", "0.05", "--data-dir", (dir_ / "data").string(), "--assets",
                SHELFTOWN_TEST_ASSETS};
    }

    fs::path dir_;
};

TEST_F(ShopAndTasksTest, BuyAPackInTheShopAndCollectATaskReward)
{
    GameRun game(dir_, Arguments());
    game.Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
    game.Send({{"tapNode", kOfflineButton}});
    game.Send({{"waitScene", "MainScene"}, {"timeout", 60}});
    // The scene can be ready before the bar is, so the bar is awaited on its own.
    game.Send({{"waitNode", kBar}, {"timeout", 20}});
    game.Send({{"wait", 1.0}});
    const auto start = game.Dump();
    ASSERT_TRUE(start) << game.LogTail();
    // Page 1 is the map; the default of -1 makes a missing field fail.
    EXPECT_EQ((*NodeAt(*start, kBar))["components"]["ChosePanel"].value("choseNum", -1), 1);
    EXPECT_TRUE(Shown(*start, "UIManager/mainpanel/easylevelbtn"));
    // The log must not hold the game's message for a failed load.
    EXPECT_EQ(game.Log().find("加载失败"), std::string::npos) << game.LogTail();

    // The shop page; the starter pack through the store's confirmation.
    const std::string shop = std::string(kBar) + "/content/page0";
    game.Send({{"tapNode", std::string(kBar) + "/bar/tab0"}});
    game.Send({{"wait", 1.0}});
    game.Send({{"tapNode", shop + "/list/content/item10/buybtn"}});
    // Buying opens a confirmation first, and the pack is paid out after it is accepted.
    game.Send({{"waitNode", "DesktopHostDialog/panel/confirm"}, {"timeout", 10}});
    game.Send({{"tapNode", "DesktopHostDialog/panel/confirm"}});
    game.Send({{"wait", 1.5}});
    const auto bought = game.Dump();
    ASSERT_TRUE(bought) << game.LogTail();
    // 300 at the start plus the pack's 2000 gives 2300, which the shop and the map's top bar must
    // both show.
    const std::string paid = std::to_string(kGold + 2000);
    EXPECT_EQ(TextAt(*bought, shop + "/top/gold/num"), paid);
    EXPECT_EQ(TextAt(*bought, "UIManager/mainpanel/topcontent/tmp_gold"), paid);
    EXPECT_FALSE(Shown(*bought, "UIManager/laodingmask"));
    // Checks that the node is gone from the tree, not just hidden.
    EXPECT_EQ(NodeAt(*bought, shop + "/list/content/item10"), nullptr) << "the starter pack is sold once";
    // Another pack still in the list shows that the list was not simply emptied.
    EXPECT_NE(NodeAt(*bought, shop + "/list/content/item20"), nullptr);

    // Back to the map, the tasks, the waiting reward.
    game.Send({{"tapNode", std::string(kBar) + "/bar/tab1"}});
    game.Send({{"wait", 1.0}});
    game.Send({{"tapNode", "UIManager/mainpanel/rightcontent/taskbtn"}});
    game.Send({{"waitNode", "UIManager/ChapterPanel/popupview/list/content/task101/collectbtn"}, {"timeout", 10}});
    // The button sits in the row of task 101, the one saved as finished.
    game.Send({{"tapNode", "UIManager/ChapterPanel/popupview/list/content/task101/collectbtn"}});
    game.Send({{"wait", 2.0}});
    const auto collected = game.Dump();
    ASSERT_TRUE(collected) << game.LogTail();
    // The task adds 100 to the 2300 from the shop, so 2400 is shown.
    EXPECT_EQ(TextAt(*collected, "UIManager/mainpanel/topcontent/tmp_gold"), std::to_string(kGold + 2000 + 100));
    EXPECT_TRUE(Shown(*collected, "UIManager/ChapterPanel/popupview/list/content/task101/mask"));
    // The record saved with two tasks gained the chapter's others on loading.
    EXPECT_EQ(TextAt(*collected, "UIManager/ChapterPanel/popupview/count/num").rfind("1/", 0), 0u);
    // The save had two tasks, so a total of 2 would mean the others were not added.
    EXPECT_NE(TextAt(*collected, "UIManager/ChapterPanel/popupview/count/num"), "1/2");
    EXPECT_EQ(game.Quit(0), 0) << game.LogTail();
}

}  // namespace
