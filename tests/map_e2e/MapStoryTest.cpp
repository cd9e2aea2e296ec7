// The story of the map played on the real game binary: from a save one step before each beat,
// the beat's item is tapped, the camera glides to its story object and the beat's story opens;
// and a pinch zooms the map within its limits. The saves are the game's own records, written
// through its save store.
//
// With SHELFTOWN_STORY_SHOTS set to a folder, each beat also leaves pictures there: the map
// before the tap, the object while it is repaired or hit, and the story over it.
#include "tests/support/GameRun.h"

#include "data/GameDataManager.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"
#include "data/SceneData.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Plays each story beat in a game process of its own, started from a save built for that beat. The
// suite first lets the game create a new map once and keeps that record in base_; PrepareSave
// copies it, moves the copy to the beat's progress and writes it to the beat's folder. The tests
// then send taps, pinches and wheel turns and judge the result from dumps of the node tree. The
// preference store is open in the test just while records are read or written, and closed before a
// game starts on that folder.
constexpr const char* kOfflineButton = "OpenConnectFaile(Clone)/popupview/offline";

// The pointer leads into the dump passed in, so that dump must outlive it. Null means no node has
// the path.
const nlohmann::json* NodeAt(const nlohmann::json& dump, const std::string& path)
{
    for (const auto& node : dump["nodes"]) {
        if (node.value("path", "") == path) return &node;
    }
    return nullptr;
}

glm::vec2 World(const nlohmann::json& node) { return {node["world"][0].get<float>(), node["world"][1].get<float>()}; }

// The centre (canvas px) of the open map object carrying itemid, if one is shown.
std::optional<glm::vec2> ObjectCentre(const nlohmann::json& dump, int itemid)
{
    // The first match wins, so the item should be on the map once for the answer to be clear.
    for (const auto& node : dump["nodes"]) {
        if (!node.value("activeInHierarchy", false) || !node.contains("rect")) continue;
        const auto& components = node["components"];
        if (!components.contains("SceneItem") || components["SceneItem"].value("itemid", 0) != itemid) continue;
        const auto& rect = node["rect"];
        return glm::vec2(rect[0].get<float>() + rect[2].get<float>() * 0.5f, rect[1].get<float>() + rect[3].get<float>() * 0.5f);
    }
    return std::nullopt;
}

// The story the dialogue panel shows, 0 when none is open.
int ShownStory(const nlohmann::json& dump)
{
    for (const auto& node : dump["nodes"]) {
        if (node.value("activeInHierarchy", false) && node["components"].contains("StoryPanel")) {
            return node["components"]["StoryPanel"].value("storyId", 0);
        }
    }
    return 0;
}

// Gives 0 without a camera; the pinch test rejects that before it compares sizes.
float CameraSize(const nlohmann::json& dump)
{
    const nlohmann::json* camera = NodeAt(dump, "Main Camera");
    return camera ? (*camera)["components"]["Camera"]["orthographicSize"].get<float>() : 0.0f;
}

// The save state just before a beat, the item that sets it off, and what must follow.
struct Beat {
    const char* name;
    int itemid;      // tapped
    int repairLine;  // progress one step before
    // Ids of the small monsters already beaten, in order.
    std::vector<int> killed;
    int crossbowstate;
    int tasksDone;       // tasks 101 … 100 + tasksDone are complete and collected
    const char* object;  // where the camera goes
    int story;
};

// Each row starts from what the rows above would leave. repair1 raises the repair line from 0 to
// 1, so monster1 starts at 1; monster1 adds 1 to the killed list, so repair2 starts with it; after
// the crossbow row its state is 1. The story is 1001 plus the number of finished tasks: monster2
// has three, which gives 1004.
const Beat kBeats[] = {
    {"repair1", 3101, 0, {}, 0, 0, "MainSceneView/story/RepairItem1", 1001},
    {"monster1", 2001, 1, {}, 0, 1, "MainSceneView/story/SmallMonster1/monster", 1002},
    {"repair2", 3102, 1, {1}, 0, 2, "MainSceneView/story/RepairItem2", 1003},
    {"monster2", 2001, 2, {1}, 0, 3, "MainSceneView/story/SmallMonster2/monster", 1004},
    {"repair3", 3103, 2, {1, 2}, 0, 4, "MainSceneView/story/RepairItem3", 1005},
    {"crossbow", 3201, 3, {1, 2}, 0, 5, "MainSceneView/story/Crossbow", 1006},
    {"repair4", 3104, 3, {1, 2}, 1, 6, "MainSceneView/story/RepairItem4", 1007},
    {"boss", 3202, 4, {1, 2}, 1, 7, "MainSceneView/story/Crossbow/boss", 1008},
};

class MapStoryTest : public ::testing::Test {
protected:
    // Static, because the suite's setup needs the folder before any test object exists.
    static fs::path Root() { return fs::temp_directory_path() / ("shelftown-story-e2e-" + std::to_string(getpid())); }

    static std::vector<std::string> Arguments(const fs::path& data)
    {
        return {"--headless", "--seed", "11", "--dt", "0.05", "--data-dir", data.string(), "--assets", SHELFTOWN_TEST_ASSETS};
    }

    // The store is closed even when saving fails, so a later Open starts from a closed store.
    static bool WritePlayer(const fs::path& data)
    {
        PlayerData player;
        player.guidindex = 7;  // past the first story and the guides
        if (!engine::PlayerPrefs::Open(data.string())) return false;
        const bool ok = GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player);
        engine::PlayerPrefs::Close();
        return ok;
    }

    static std::optional<nlohmann::json> StartOnMap(GameRun& game)
    {
        // The offline button has to show before it can be tapped; the second's wait after the
        // scene change gives the map time to settle before the dump.
        game.Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
        game.Send({{"tapNode", kOfflineButton}});
        game.Send({{"waitScene", "MainScene"}, {"timeout", 60}});
        game.Send({{"wait", 1.0}});
        return game.Dump();
    }

    // The map a new player's first start stores: made once by the game itself.
    static void SetUpTestSuite()
    {
        fs::remove_all(Root());
        const fs::path data = Root() / "base" / "data";
        fs::create_directories(data);
        // A plain return leaves base_ empty, and the tests report that through their first
        // assertion.
        if (!WritePlayer(data)) return;
        GameRun game(Root() / "base", Arguments(data));
        // The order matters: a game that didn't reach the map isn't asked to quit, and the map is
        // read below just after a clean exit.
        if (!StartOnMap(game) || game.Quit(0) != 0) {
            baseLog_ = game.LogTail();
            return;
        }
        if (!engine::PlayerPrefs::Open(data.string())) return;
        base_ = GameDataManager::ReadSaveData<SceneData>(SaveDataKey::SceneKey(0));
        engine::PlayerPrefs::Close();
    }
    static void TearDownTestSuite()
    {
        // One failed test anywhere in the program keeps the folders.
        if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(Root());
    }

    // A data folder holding the base map moved on to the beat: its progress, the earlier tasks
    // done, and the beat's item on an open cell.
    static std::optional<fs::path> PrepareSave(const Beat& beat)
    {
        if (!base_) return std::nullopt;
        // Works on a copy, so one beat's changes don't leak into the next.
        SceneData scene = *base_;
        scene.repairLine = beat.repairLine;
        scene.killsmallmonsters = beat.killed;
        // The current kill id follows the list's length: with monsters 1 and 2 beaten it is 2.
        scene.currentkillid = static_cast<int>(beat.killed.size());
        scene.crossbowstate = beat.crossbowstate;
        // For monster2, with three tasks done, tasks 101 to 103 get their full count and state 3,
        // task 104 gets state 0, and later ones stay as the base map has them.
        for (ChapterTaskData& task : scene.chapterTaskDatas) {
            const int k = task.taskId - 100;
            if (k >= 1 && k <= beat.tasksDone) {
                task.completenum = task.neednum;
                task.state = 3;
            } else if (k == beat.tasksDone + 1) {
                task.state = 0;
            }
        }
        SceneItemData* cell = nullptr;
        for (SceneItemData& record : scene.sceneItemDatas) {
            // Takes the first open cell, then trades it once for the first empty open one. With
            // open cells holding 1010, 0 and 0, the second is chosen; with no empty cell the first
            // open one is used and its item is overwritten.
            if (record.isopen && (!cell || (cell->itemid != 0 && record.itemid == 0))) cell = &record;
        }
        if (!cell) return std::nullopt;
        cell->itemid = beat.itemid;
        const fs::path data = Root() / beat.name / "data";
        fs::create_directories(data);
        // WritePlayer opens and closes the store itself, so it has to finish before the store is
        // opened for the scene record.
        if (!WritePlayer(data) || !engine::PlayerPrefs::Open(data.string())) return std::nullopt;
        const bool ok = GameDataManager::SavePlayerData(SaveDataKey::SceneKey(0), scene);
        engine::PlayerPrefs::Close();
        if (!ok) return std::nullopt;
        return data;
    }

    static void Shot(GameRun& game, const std::string& name)
    {
        // Without the variable no command is sent, so a normal run takes no pictures.
        if (const char* folder = std::getenv("SHELFTOWN_STORY_SHOTS")) {
            fs::create_directories(folder);
            game.Send({{"screenshot", (fs::path(folder) / (name + ".png")).string()}});
        }
    }

    // Filled once by SetUpTestSuite and shared by the tests, which saves a first start for each of
    // them.
    static inline std::optional<SceneData> base_;
    // Holds the end of the game's log when the first start failed, so the tests can print it.
    static inline std::string baseLog_;
};

TEST_F(MapStoryTest, EveryBeatIsPlayedByATapAndOpensItsStory)
{
    ASSERT_TRUE(base_) << "the first start stored no map\n" << baseLog_;
    // An ASSERT that fails ends the test here, so the beats after it don't run; a failed EXPECT
    // lets them go on.
    for (const Beat& beat : kBeats) {
        SCOPED_TRACE(beat.name);
        const auto data = PrepareSave(beat);
        ASSERT_TRUE(data);
        GameRun game(Root() / beat.name, Arguments(*data));
        const auto start = StartOnMap(game);
        ASSERT_TRUE(start) << game.LogTail();
        // With no story open before the tap, the one found later must come from it.
        EXPECT_EQ(ShownStory(*start), 0);
        const auto centre = ObjectCentre(*start, beat.itemid);
        ASSERT_TRUE(centre) << "item " << beat.itemid << " is on the map";
        Shot(game, std::string(beat.name) + "_1_before");

        game.Send({{"tap", {centre->x, centre->y}}});
        // Long enough for the item to vanish and the camera to arrive, while the story check waits
        // for the later dump.
        game.Send({{"wait", 0.9}});
        const auto flown = game.Dump();
        ASSERT_TRUE(flown) << game.LogTail();
        EXPECT_FALSE(ObjectCentre(*flown, beat.itemid)) << "the item flew into its object";
        Shot(game, std::string(beat.name) + "_2_during");
        const nlohmann::json* camera = NodeAt(*flown, "Main Camera");
        // These pointers lead into flown, which stays alive to the end of the loop body; object is
        // used again after the later dump.
        const nlohmann::json* object = NodeAt(*flown, beat.object);
        ASSERT_TRUE(camera && object);
        // At the boss the camera follows the shot and may still be on its way, so its place is
        // checked after the longer wait.
        if (std::string(beat.name) != "boss") {
            EXPECT_NEAR(World(*camera).x, World(*object).x, 0.05f) << "the camera glided to the object";
            EXPECT_NEAR(World(*camera).y, World(*object).y, 0.05f);
        }

        game.Send({{"wait", 4.0}});
        const auto told = game.Dump();
        ASSERT_TRUE(told) << game.LogTail();
        EXPECT_EQ(ShownStory(*told), beat.story) << game.LogTail();
        if (std::string(beat.name) == "boss") {
            const nlohmann::json* eye = NodeAt(*told, "Main Camera");
            ASSERT_TRUE(eye);
            // The boss's place is taken from the earlier dump, the camera's from the new one.
            EXPECT_NEAR(World(*eye).x, World(*object).x, 0.05f) << "the camera followed the shot to the boss";
            EXPECT_NEAR(World(*eye).y, World(*object).y, 0.05f);
        }
        Shot(game, std::string(beat.name) + "_3_story");
        EXPECT_EQ(game.Quit(0), 0) << game.LogTail();
    }
}

TEST_F(MapStoryTest, APinchZoomsTheMapWithinItsLimits)
{
    ASSERT_TRUE(base_) << "the first start stored no map\n" << baseLog_;
    const fs::path data = Root() / "pinch" / "data";
    fs::create_directories(data);
    ASSERT_TRUE(WritePlayer(data));
    {
        ASSERT_TRUE(engine::PlayerPrefs::Open(data.string()));
        // The base map is stored unchanged, since zooming needs no story progress.
        ASSERT_TRUE(GameDataManager::SavePlayerData(SaveDataKey::SceneKey(0), *base_));
        engine::PlayerPrefs::Close();
    }
    GameRun game(Root() / "pinch", Arguments(data));
    const auto start = StartOnMap(game);
    ASSERT_TRUE(start) << game.LogTail();
    const float before = CameraSize(*start);
    ASSERT_GT(before, 0.0f);

    // The fingers move from 200 to 500 apart. A smaller orthographic size shows less of the map,
    // so zooming in lowers the number.
    game.Send({{"pinch", {540, 1100}}, {"from", 200}, {"to", 500}, {"seconds", 0.5}});
    game.Send({{"wait", 0.3}});
    const auto spread = game.Dump();
    ASSERT_TRUE(spread) << game.LogTail();
    EXPECT_LT(CameraSize(*spread), before) << "spreading zooms in";
    EXPECT_GE(CameraSize(*spread), 4.0f);
    Shot(game, "map_zoomed_in");

    // Closing from 900 to 100 four times pushes hard against the far limit, so the check of 8
    // below tests the clamp and not just one gesture.
    for (int i = 0; i < 4; ++i) game.Send({{"pinch", {540, 1100}}, {"from", 900}, {"to", 100}, {"seconds", 0.5}});
    game.Send({{"wait", 0.3}});
    const auto closed = game.Dump();
    ASSERT_TRUE(closed) << game.LogTail();
    EXPECT_GT(CameraSize(*closed), CameraSize(*spread)) << "closing zooms out";
    EXPECT_LE(CameraSize(*closed), 8.0f) << "never past the farthest zoom";
    Shot(game, "map_zoomed_out");

    game.Send({{"wheel", 4}, {"at", {300, 800}}});
    game.Send({{"wait", 0.2}});
    const auto wheeled = game.Dump();
    ASSERT_TRUE(wheeled) << game.LogTail();
    // Compared with the zoomed-out size, where there is room to move closer.
    EXPECT_LT(CameraSize(*wheeled), CameraSize(*closed)) << "the wheel away from the player zooms in";
    EXPECT_EQ(game.Quit(0), 0) << game.LogTail();
}

}  // namespace
