// A merge on the map of the real game, and the save that keeps it across a restart.
#include "tests/support/GameRun.h"

#include "data/GameDataManager.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the game twice on one data folder and compares how many items of each id the map holds. The
// fixture first stores a player record; each run then passes the offline screen, reaches the map
// and returns its node tree as JSON, which Objects and CountById turn into counts. The first run
// drags one seedling onto another and must quit before the second reads what was saved.
constexpr const char* kOfflineButton = "OpenConnectFaile(Clone)/popupview/offline";

struct MapObject {
    int itemid = 0;
    std::string cell;
    bool isopen = false;
    glm::vec2 centre{0.0f};  // canvas pixels, top left
};

// Inactive nodes, and those without a SceneItem or a rect, are skipped; closed items are kept with
// isopen false, so a caller that needs open ones has to filter.
std::vector<MapObject> Objects(const nlohmann::json& dump)
{
    std::vector<MapObject> objects;
    for (const auto& node : dump["nodes"]) {
        if (!node.value("activeInHierarchy", false) || !node.contains("components")) continue;
        const auto& components = node["components"];
        if (!components.contains("SceneItem") || !node.contains("rect")) continue;
        const auto& item = components["SceneItem"];
        const auto& rect = node["rect"];
        MapObject o;
        o.itemid = item.value("itemid", 0);
        o.cell = item.value("cell", "");
        o.isopen = item.value("isopen", false);
        // The rect is read as left, top, width, height: 100, 200, 80, 60 gives the centre 140,
        // 230.
        o.centre = {rect[0].get<float>() + rect[2].get<float>() * 0.5f, rect[1].get<float>() + rect[3].get<float>() * 0.5f};
        objects.push_back(o);
    }
    return objects;
}

std::map<int, int> CountById(const std::vector<MapObject>& objects)
{
    std::map<int, int> counts;
    for (const MapObject& o : objects) ++counts[o.itemid];
    return counts;
}

class MapMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of one another's
        // folders.
        dir_ = fs::temp_directory_path() / ("shelftown-map-e2e-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        // Past the first story and the guides, so nothing covers the map.
        PlayerData player;
        player.guidindex = 7;
        ASSERT_TRUE(engine::PlayerPrefs::Open((dir_ / "data").string()));
        ASSERT_TRUE(GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player));
        // The store is closed here so that the game process can open the same folder.
        engine::PlayerPrefs::Close();
    }
    void TearDown() override
    {
        // After a failure the folder stays, so the save and log can be looked at.
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // A game on the map, offline; nullopt (and the log in the failure) when it never got there.
    std::optional<nlohmann::json> StartOnMap(GameRun& game)
    {
        game.Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
        game.Send({{"tapNode", kOfflineButton}});
        game.Send({{"waitScene", "MainScene"}, {"timeout", 60}});
        game.Send({{"wait", 1.0}});
        return game.Dump();
    }

    std::vector<std::string> Arguments() const
    {
        // A fixed seed and time step let both runs play out alike.
        return {"--headless",         "--seed", "11", "--dt", "0.05", "--data-dir", (dir_ / "data").string(), "--assets",
                SHELFTOWN_TEST_ASSETS};
    }

    fs::path dir_;
};

TEST_F(MapMergeTest, ThreeSeedlingsMergeAndTheMapKeepsTheResultAfterARestart)
{
    // Declared outside the two blocks, because the second run is compared with the first one's
    // counts.
    std::map<int, int> before;
    std::map<int, int> after;
    {
        GameRun game(dir_, Arguments());
        const auto start = StartOnMap(game);
        ASSERT_TRUE(start) << game.LogTail();
        const std::vector<MapObject> objects = Objects(*start);
        before = CountById(objects);
        std::vector<MapObject> seedlings;
        for (const MapObject& o : objects) {
            if (o.itemid == 1010 && o.isopen) seedlings.push_back(o);
        }
        ASSERT_GE(seedlings.size(), 3u) << "the map starts with three open seedlings";

        const glm::vec2 from = seedlings[0].centre;
        const glm::vec2 to = seedlings[1].centre;
        // The drag names two seedlings; the third has to be drawn in by the merge.
        game.Send({{"drag", {{from.x, from.y}, {to.x, to.y}}}, {"seconds", 0.6}});
        game.Send({{"wait", 2.0}});
        const auto merged = game.Dump();
        ASSERT_TRUE(merged) << game.LogTail();
        after = CountById(Objects(*merged));
        // Indexing adds a zero for an id no longer on the map, so starting with exactly three
        // seedlings also passes.
        EXPECT_EQ(after[1010], before[1010] - 3) << "three seedlings combine";
        EXPECT_EQ(after[1011], before[1011] + 1) << "into one sprout";
        EXPECT_EQ(game.Quit(0), 0) << game.LogTail();
    }
    {
        GameRun game(dir_, Arguments());
        const auto restarted = StartOnMap(game);
        ASSERT_TRUE(restarted) << game.LogTail();
        const std::map<int, int> kept = CountById(Objects(*restarted));
        // This map is const and can't be indexed with brackets, so a missing id is turned into
        // zero by hand.
        EXPECT_EQ(kept.count(1010) ? kept.at(1010) : 0, after[1010]);
        EXPECT_EQ(kept.count(1011) ? kept.at(1011) : 0, after[1011]);
        EXPECT_EQ(game.Quit(0), 0) << game.LogTail();
    }
}

}  // namespace
