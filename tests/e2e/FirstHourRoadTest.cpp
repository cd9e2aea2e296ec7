// The first hour as a new player walks it, on the real binary against the dev server, driven
// only through taps, drags and waits: the story, the guide, level 1 won, the level box and its
// guide, the box's drops, the drag guide and the first merge, then levels (played by the solver
// bot) and map merges until the first cloud lifts; a restart shows the same map.
#include "tests/e2e/MapBot.h"
#include "tests/support/GameRun.h"
#include "tests/support/GameServerProcess.h"
#include "tests/support/LevelRoad.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

namespace fs = std::filesystem;

constexpr const char* kView = "MainSceneView";
constexpr const char* kHud = "UIManager/mainpanel";
// The levels the bot plays by the shortest road; later ones by a quick one.
constexpr int kShortestRoadLevels = 12;
constexpr const char* kTakeBox = "UIManager/OpenBoxPanel/popupview/content/getbtn";

class FirstHourRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.IsUp()) << "shelftown-server did not start";
        dir_ = fs::temp_directory_path() / ("shelftown-firsthour-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    std::unique_ptr<GameRun> StartGame()
    {
        std::vector<std::string> arguments{"--headless",
                                           "--assets",
                                           SHELFTOWN_TEST_ASSETS,
                                           "--data-dir",
                                           (dir_ / "data").string(),
                                           "--server",
                                           server_.BaseUrl(),
                                           "--settings",
                                           GameServerProcess::kSettings,
                                           "--seed",
                                           "7",
                                           "--dt",
                                           "0.05"};
        // SHELFTOWN_E2E_LANG plays the road in another language, to look at its pictures (tools only).
        if (const char* lang = std::getenv("SHELFTOWN_E2E_LANG")) arguments.insert(arguments.end(), {"--lang", lang});
        return std::make_unique<GameRun>(dir_, std::move(arguments));
    }

    static const nlohmann::json& SceneState(const nlohmann::json& dump)
    {
        static const nlohmann::json none = nlohmann::json::object();
        const nlohmann::json* view = e2e::Component(dump, kView, "MainSceneView");
        return view && view->contains("sceneData") ? (*view)["sceneData"] : none;
    }
    static int Hud(const nlohmann::json& dump, const char* field)
    {
        const nlohmann::json* hud = e2e::Component(dump, kHud, "MainUI");
        return hud ? hud->value(field, -1) : -1;
    }
    static int LockedCells(const nlohmann::json& dump)
    {
        const nlohmann::json* view = e2e::Component(dump, kView, "MainSceneView");
        return view ? view->value("lockedcells", -1) : -1;
    }
    static std::map<std::string, int> Cells(const nlohmann::json& dump)
    {
        std::map<std::string, int> cells;
        const nlohmann::json* view = e2e::Component(dump, kView, "MainSceneView");
        if (view) {
            for (const auto& [cell, id] : (*view)["objects"].items()) cells[cell] = id.get<int>();
        }
        return cells;
    }

    // Closes any pop-up a stray tap opened over the map (its close button), so that the map and
    // the level button take taps again, and takes a reward box the map shows (a full star box
    // pays one out). True when one was closed or taken.
    static bool ClosePopups(GameRun& game, e2e::LevelRoad& road)
    {
        bool closed = false;
        if (road.IsActive(kTakeBox)) {
            game.Send({{"tapNode", kTakeBox}});
            game.Send({{"wait", 1.5}});
            closed = true;
        }
        for (const auto& node : road.Last()["nodes"]) {
            const std::string path = node.value("path", std::string());
            if (path.rfind("UIManager/", 0) != 0 || !node.value("activeInHierarchy", false)) continue;
            const std::size_t at = path.find("/popupview/closebtn");
            if (at == std::string::npos || at + 19 != path.size() || path.find('/', 10) != at) continue;
            game.Send({{"tapNode", path}});
            game.Send({{"wait", 0.6}});
            closed = true;
        }
        return closed && road.DumpNow();
    }

    // Plays the next level from the map: its button, the start pop-up's play button when the
    // level has one, the solver to a win, back home.
    bool PlayNextLevel(GameRun& game, e2e::LevelRoad& road, int level, std::string& why)
    {
        // The level buttons are on the town page of the bottom bar.
        const nlohmann::json* bar = e2e::Component(road.Last(), "UIManager/ChosePanel", "ChosePanel");
        if (bar && bar->value("choseNum", 1) != 1) {
            return (why = "the bottom bar shows page " + std::to_string(bar->value("choseNum", 1)) + ", not the town", false);
        }
        for (const char* button : {"easylevelbtn", "hardlevelbtn", "superhardlevelbtn"}) {
            if (road.IsActive(std::string(kHud) + "/" + button)) {
                road.TapLevelButton(button);
                break;
            }
        }
        game.Send({{"wait", 0.6}});
        if (!road.DumpNow()) return (why = road.Error(), false);
        for (const char* panel : {"LevelSimple", "LevelEasy", "LevelDifficulty"}) {
            const std::string play = std::string("UIManager/") + panel + "/popupview/content/playbtn";
            if (road.IsActive(play)) game.Send({{"tapNode", play}});
        }
        if (!road.WaitScene("LevelScene")) return (why = road.Error(), false);
        game.Send({{"wait", 0.5}});
        // Past the first dozen levels the boards are big: the shortest road takes the solver
        // tens of seconds a move in a sanitized build, a quick one a fraction of that.
        if (!road.PlayToWin(80, level > kShortestRoadLevels)) return (why = road.Error(), false);
        game.Send({{"wait", 1.0}});
        // A win may open a reward box over the win pop-up: it is taken first.
        if (!road.DumpNow()) return (why = road.Error(), false);
        if (road.IsActive(kTakeBox)) {
            game.Send({{"tapNode", kTakeBox}});
            game.Send({{"wait", 2.0}});
        }
        game.Send({{"tapNode", std::string(e2e::LevelRoad::kWinPanel) + "/buttom/completebtn"}});
        if (!road.WaitScene("MainScene")) return (why = road.Error(), false);
        game.Send({{"wait", 2.5}});  // the rewards fly home
        return road.DumpNow() || (why = road.Error(), false);
    }

    // With SHELFTOWN_E2E_SAVE_FIXTURE set, the road ends with the rest of an hour's play (the
    // newcomer pack bought, vibration switched off, a waiting task reward taken) and the store is
    // written there as a save fixture (tests/data/fixtures) once the game has quit.
    static bool PlayTheRestOfTheHour(GameRun& game, e2e::LevelRoad& road, std::string& why)
    {
        const std::string bar = "UIManager/ChosePanel";
        const std::string shop = bar + "/content/page0/list/content";
        game.Send({{"wait", 1.0}});
        if (!road.DumpNow()) return (why = road.Error(), false);
        while (ClosePopups(game, road)) {
        }
        game.Send({{"tapNode", bar + "/bar/tab0"}});
        game.Send({{"wait", 1.0}});
        if (!road.WaitNode(shop + "/item10/buybtn")) return (why = road.Error(), false);
        game.Send({{"tapNode", shop + "/item10/buybtn"}});
        Shot(game, "6-shop");
        if (!road.WaitNode("DesktopHostDialog/panel/confirm")) return (why = road.Error(), false);
        game.Send({{"tapNode", "DesktopHostDialog/panel/confirm"}});
        game.Send({{"wait", 1.5}});
        game.Send({{"tapNode", bar + "/bar/tab1"}});
        game.Send({{"wait", 1.0}});
        game.Send({{"tapNode", std::string(kHud) + "/rightcontent/settingbtn"}});
        if (!road.WaitNode("UIManager/SettingPanel/popupview/content/vibrate/switch")) return (why = road.Error(), false);
        game.Send({{"tapNode", "UIManager/SettingPanel/popupview/content/vibrate/switch"}});
        game.Send({{"tapNode", "UIManager/SettingPanel/popupview/closebtn"}});
        game.Send({{"wait", 1.0}});
        game.Send({{"tapNode", std::string(kHud) + "/rightcontent/taskbtn"}});
        game.Send({{"wait", 1.0}});
        if (!road.DumpNow()) return (why = road.Error(), false);
        for (const auto& node : road.Last()["nodes"]) {
            const std::string path = node.value("path", std::string());
            if (path.rfind("UIManager/ChapterPanel/", 0) == 0 && path.ends_with("/collectbtn") &&
                node.value("activeInHierarchy", false)) {
                game.Send({{"tapNode", path}});
                game.Send({{"wait", 1.5}});
                break;
            }
        }
        game.Send({{"tapNode", "UIManager/ChapterPanel/popupview/closebtn"}});
        game.Send({{"wait", 1.0}});
        return road.DumpNow() || (why = road.Error(), false);
    }

    // Every key of the store with its value, its SQLite type and its format number, as JSON.
    static bool WriteFixture(const fs::path& store, const fs::path& file)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
        nlohmann::ordered_json keys = nlohmann::ordered_json::array();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, typeof(value), value, version FROM prefs ORDER BY key", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            nlohmann::ordered_json row;
            row["key"] = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            row["type"] = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            row["value"] = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            row["version"] = nullptr;
            if (sqlite3_column_type(statement, 3) != SQLITE_NULL) row["version"] = sqlite3_column_int(statement, 3);
            keys.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        std::ofstream out(file);
        out << nlohmann::ordered_json{{"keys", keys}}.dump(1) << "\n";
        return static_cast<bool>(out);
    }

    // With SHELFTOWN_E2E_SHOTS set to a folder, pictures of the road's screens go there.
    static void Shot(GameRun& game, const std::string& name)
    {
        if (const char* folder = std::getenv("SHELFTOWN_E2E_SHOTS")) {
            game.Send({{"screenshot", (fs::path(folder) / (name + ".png")).string()}});
        }
    }

    GameServerProcess server_;
    fs::path dir_;
};

TEST_F(FirstHourRoadTest, ANewPlayerReachesTheFirstCloudWithoutADeadEnd)
{
    const char* fixture = std::getenv("SHELFTOWN_E2E_SAVE_FIXTURE");
    std::map<std::string, int> mapAtQuit;
    {
        std::unique_ptr<GameRun> game = StartGame();
        e2e::LevelRoad road(*game);
        e2e::MapBot bot(SHELFTOWN_TEST_ASSETS);

        // The story once, the guide at the level button, level 1 won.
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        ASSERT_TRUE(road.WaitNode(e2e::LevelRoad::kStoryPanel)) << road.Error();
        ASSERT_TRUE(road.TapThroughStory()) << road.Error();
        ASSERT_TRUE(road.IsActive(std::string(kHud) + "/guide"));
        road.TapLevelButton();
        ASSERT_TRUE(road.WaitScene("LevelScene")) << road.Error();
        ASSERT_TRUE(road.PlayToWin()) << road.Error();
        game->Send({{"wait", 1.0}});
        game->Send({{"tapNode", std::string(e2e::LevelRoad::kWinPanel) + "/buttom/completebtn"}});
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        game->Send({{"wait", 2.5}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_FALSE(road.IsActive(e2e::LevelRoad::kStoryPanel)) << "the story is not told again";
        const int lockedAtStart = LockedCells(road.Last());
        ASSERT_GT(lockedAtStart, 0);

        // The box guide: the HUD points at the level box, its tap puts the box on the map.
        ASSERT_EQ(Hud(road.Last(), "levelboxnum"), 1);
        ASSERT_TRUE(road.IsActive(std::string(kHud) + "/guide"));
        game->Send({{"tapNode", std::string(kHud) + "/levelbox"}});
        ASSERT_TRUE(road.WaitNode("MainSceneView/guidemask/guide/finger", 3.0)) << road.Error();
        game->Send({{"wait", 1.0}});  // the box has landed
        Shot(*game, "1-box-guide");
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        std::optional<e2e::MapThing> box;
        for (const e2e::MapThing& t : e2e::MapThings(road.Last())) {
            if (t.itemid == 501) box = t;
        }
        ASSERT_TRUE(box) << "the level box stands on the map";
        // It lands where the camera shows it, clear of the HUD's buttons.
        const auto rectOf = [&](const std::string& path) -> std::optional<glm::vec4> {
            const nlohmann::json* node = e2e::FindNode(road.Last(), path);
            if (!node || !node->contains("rect") || !node->value("activeInHierarchy", false)) return std::nullopt;
            const auto& r = (*node)["rect"];
            return glm::vec4(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
        };
        const std::optional<glm::vec4> canvas = rectOf("UIManager");
        ASSERT_TRUE(canvas);
        const float margin = 0.05f * canvas->z;
        const auto insideWithMargin = [&](glm::vec2 p) {
            return p.x > margin && p.y > margin && p.x < canvas->z - margin && p.y < canvas->w - margin;
        };
        EXPECT_TRUE(insideWithMargin(box->centre)) << "the box at " << box->centre.x << "," << box->centre.y;
        for (const char* button : {"/topcontent", "/leftcontent/starbox", "/rightcontent/settingbtn", "/rightcontent/taskbtn",
                                   "/rightcontent/tujianbtn", "/easylevelbtn", "/levelbox"}) {
            const std::optional<glm::vec4> r = rectOf(std::string(kHud) + button);
            if (!r) continue;
            const bool under =
                box->centre.x > r->x && box->centre.x < r->x + r->z && box->centre.y > r->y && box->centre.y < r->y + r->w;
            EXPECT_FALSE(under) << "the box lands under " << button;
        }
        // Objects on the map, seen or not (the drag guide's glide may take some out of sight).
        const auto onMap = [&] {
            int n = 0;
            for (const auto& [cell, id] : Cells(road.Last())) n += id != 0;
            return n;
        };
        const int before = onMap();

        // The box opens under the guide's finger and its items land.
        game->Send(e2e::MapBot::Tap(box->centre));
        game->Send({{"wait", 1.5}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        int boxes = 0;
        for (const e2e::MapThing& t : e2e::MapThings(road.Last())) boxes += t.itemid == 501;
        EXPECT_EQ(boxes, 0) << "the box opened";
        EXPECT_GT(onMap(), before - 1) << "its drops landed";

        // The drag guide's hole is over three seedlings, and the drag it asks for merges them.
        ASSERT_TRUE(road.IsActive("MainSceneView/guidemask/guide/finger")) << "the drag guide";
        Shot(*game, "2-drag-guide");
        std::vector<e2e::MapThing> seedlings;
        for (const e2e::MapThing& t : e2e::MapThings(road.Last())) {
            if (t.itemid == 1010 && t.isopen) seedlings.push_back(t);
        }
        ASSERT_GE(seedlings.size(), 3u);
        const int sprouts = [&] {
            int n = 0;
            for (const e2e::MapThing& t : e2e::MapThings(road.Last())) n += t.itemid == 1011;
            return n;
        }();
        // The drag the guide shows: from the first lit seedling to the second.
        const auto centreOf = [&](const std::string& path) -> std::optional<glm::vec2> {
            const nlohmann::json* node = e2e::FindNode(road.Last(), path);
            if (!node || !node->contains("rect") || !node->value("activeInHierarchy", false)) return std::nullopt;
            const auto& r = (*node)["rect"];
            return glm::vec2(r[0].get<float>() + r[2].get<float>() * 0.5f, r[1].get<float>() + r[3].get<float>() * 0.5f);
        };
        const std::optional<glm::vec2> from = centreOf("MainSceneView/maskbg/sprite1");
        const std::optional<glm::vec2> to = centreOf("MainSceneView/maskbg/sprite2");
        ASSERT_TRUE(from && to) << "the guide lights the seedlings it asks to merge";
        // The hole and the lit seedlings are whole on screen with room around them.
        for (const char* lit : {"MainSceneView/maskbg/sprite1", "MainSceneView/maskbg/sprite2", "MainSceneView/maskbg/sprite3"}) {
            const std::optional<glm::vec2> at = centreOf(lit);
            ASSERT_TRUE(at) << lit;
            EXPECT_TRUE(insideWithMargin(*at)) << lit << " at " << at->x << "," << at->y;
        }
        if (const std::optional<glm::vec4> hole = rectOf(std::string(kHud) + "/guide/maptarget")) {
            EXPECT_TRUE(insideWithMargin({hole->x, hole->y}) && insideWithMargin({hole->x + hole->z, hole->y + hole->w}))
                << "the hole [" << hole->x << "," << hole->y << " " << hole->z << "x" << hole->w << "]";
        } else {
            ADD_FAILURE() << "no hole on the HUD's guide";
        }
        game->Send({{"drag", {{from->x, from->y}, {to->x, to->y}}}, {"seconds", 0.6}});
        game->Send({{"wait", 1.5}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        int sproutsAfter = 0;
        for (const e2e::MapThing& t : e2e::MapThings(road.Last())) sproutsAfter += t.itemid == 1011;
        EXPECT_GT(sproutsAfter, sprouts) << "the guided drag merged the seedlings";
        Shot(*game, "3-after-merge");
        EXPECT_FALSE(road.IsActive("MainSceneView/guidemask")) << "the drag guide is gone";

        // Levels and map play until the first cloud lifts.
        int levels = 1;
        struct Point {
            int levels, cells, clouds;
        };
        std::vector<Point> curve;
        int firstCellAt = LockedCells(road.Last()) < lockedAtStart ? 1 : 0;
        // SHELFTOWN_E2E_LEVELS=n plays on to n levels to measure the pace further (tools only).
        const int measureTo = std::getenv("SHELFTOWN_E2E_LEVELS") ? std::atoi(std::getenv("SHELFTOWN_E2E_LEVELS")) : 0;
        const auto goOn = [&] { return SceneState(road.Last()).value("openmaxclound", 1) == 1 || levels < measureTo; };
        int firstCloudAt = 0;
        for (int round = 0; round < 40 + 3 * measureTo && goOn(); ++round) {
            // The map until the bot finds nothing more to do.
            for (int step = 0; step < 60; ++step) {
                ClosePopups(*game, road);
                const std::optional<nlohmann::json> command = bot.Next(road.Last());
                if (!command) break;
                game->Send(*command);
                game->Send({{"wait", 1.2}});
                ASSERT_TRUE(road.DumpNow()) << road.Error();
                if (SceneState(road.Last()).value("openmaxclound", 1) != 1 && measureTo == 0) break;
            }
            const int locked = LockedCells(road.Last());
            const int clouds = static_cast<int>(SceneState(road.Last()).value("openclouds", nlohmann::json::array()).size());
            curve.push_back({levels, lockedAtStart - locked, clouds});
            if (firstCellAt == 0 && locked < lockedAtStart) firstCellAt = levels;
            if (firstCloudAt == 0 && clouds > 0) firstCloudAt = levels;
            if (!goOn()) break;
            // Any guide or box on the HUD is taken on the way to the next level (unless the map
            // has no room for it: then the level comes first).
            if (const int boxes = Hud(road.Last(), "levelboxnum"); boxes > 0) {
                game->Send({{"tapNode", std::string(kHud) + "/levelbox"}});
                game->Send({{"wait", 1.5}});
                ASSERT_TRUE(road.DumpNow()) << road.Error();
                if (Hud(road.Last(), "levelboxnum") < boxes) continue;
            }
            ClosePopups(*game, road);
            std::string why;
            ASSERT_TRUE(PlayNextLevel(*game, road, levels + 1, why)) << "level " << levels + 1 << ": " << why;
            ++levels;
        }
        const nlohmann::json& scene = SceneState(road.Last());
        ASSERT_GE(scene.value("openmaxclound", 1), 2) << "the first cloud lifted after " << levels << " levels";
        EXPECT_GE(levels, measureTo) << "the road stopped at level " << levels;
        EXPECT_FALSE(road.IsActive("MainSceneView/Grid/Tilemap/yun1"));
        std::cout << "first-hour road: first cell after " << firstCellAt << " levels, first cloud after " << firstCloudAt
                  << " levels, " << bot.MergesTried() << " merges tried, " << bot.BoxesTapped() << " boxes, game time "
                  << road.Last().value("time", 0.0) << " s\n";
        for (const Point& p : curve) {
            std::cout << "  levels " << p.levels << ": cells opened " << p.cells << ", clouds " << p.clouds << "\n";
        }
        EXPECT_LE(firstCellAt, 3) << "the first locked cell opens within three levels";
        EXPECT_LE(firstCloudAt, 12) << "the first cloud lifts within twelve levels";
        game->Send({{"wait", 1.0}});
        Shot(*game, "4-first-cloud-lifted");
        game->Send({{"tapNode", "MainSceneView/Grid/Tilemap/yun2/counter/canvas/bg"}});
        game->Send({{"wait", 0.5}});
        Shot(*game, "5-next-cloud");
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        if (fixture) {
            std::string why;
            ASSERT_TRUE(PlayTheRestOfTheHour(*game, road, why)) << why;
        }
        mapAtQuit = Cells(road.Last());
        EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
    }
    if (fixture) {
        ASSERT_TRUE(WriteFixture(dir_ / "data" / "prefs.db", fixture)) << "cannot write the fixture " << fixture;
        std::cout << "save fixture written to " << fixture << "\n";
    }

    // A restart shows the same map, the cloud still gone.
    std::unique_ptr<GameRun> again = StartGame();
    e2e::LevelRoad road(*again);
    ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
    again->Send({{"wait", 1.0}});
    ASSERT_TRUE(road.DumpNow()) << road.Error();
    EXPECT_EQ(Cells(road.Last()), mapAtQuit);
    EXPECT_FALSE(road.IsActive("MainSceneView/Grid/Tilemap/yun1"));
    EXPECT_FALSE(road.IsActive(e2e::LevelRoad::kStoryPanel));
    EXPECT_EQ(again->Quit(0), 0) << again->LogTail();
}

}  // namespace
