// A seeded monkey over `--script -`: random taps on buttons, random taps and drags anywhere,
// random waits, in every scene the game reaches, for a span of game time. Checked from the
// dumps along the way and the store at the end: gold and lives never negative, no input mask
// left up, a level's goods conserved but for clears, the map's cell records kept, no error line
// but the known ones, a clean quit.
// SHELFTOWN_SOAK_SECONDS (game seconds, default 90) and SHELFTOWN_SOAK_SEED (default 1) size it;
// SHELFTOWN_SOAK_LEVEL (levels already won, default 0: a new player) starts it further on, past
// the first-time guides, with gold and boosters to spend.
#include "FaultSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace {

// Error lines a run may write without a fault of its own: a pop-up whose template is not in the
// packaged assets yet (the asset validator owns those; the soak lists them), an ad or purchase
// the desktop host cannot make.
bool IsExpectedError(const std::string& line)
{
    for (const char* known : {"加载失败prefab/", "purchase", "ad ", "Ad "}) {
        if (line.find(known) != std::string::npos) return true;
    }
    return false;
}

std::optional<long> NumberIn(const std::string& text)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Every good id of a layout (0 is an empty slot), counted per id.
void CountLayoutGoods(const nlohmann::json& value, std::map<int, int>& goods)
{
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (key == "itemids" && member.is_array()) {
                for (const nlohmann::json& id : member) {
                    if (id.is_number_integer() && id.get<int>() != 0) ++goods[id.get<int>()];
                }
            } else {
                CountLayoutGoods(member, goods);
            }
        }
    } else if (value.is_array()) {
        for (const nlohmann::json& member : value) CountLayoutGoods(member, goods);
    }
}

std::optional<int> LayoutGoods(int level)
{
    std::ifstream file(std::string(SHELFTOWN_TEST_ASSETS) + "/ConfigData/levelconfig/level" + std::to_string(level) + ".json");
    const nlohmann::json layout = nlohmann::json::parse(file, nullptr, false);
    if (layout.is_discarded()) return std::nullopt;
    std::map<int, int> goods;
    CountLayoutGoods(layout, goods);
    int total = 0;
    for (const auto& [id, count] : goods) total += count;
    return total;
}

// The goods of the level run in a dump: on every shelf of the level panel (its current layer and
// the layers behind; a layer before the current one is out of play) and on the stored shelves a
// falling column has still to bring, per shown id. Empty when the dump shows no level panel.
struct LevelGoods {
    int level = 0;
    int clearedsets = 0;
    std::map<int, int> kinds;
    int total = 0;
};

std::optional<LevelGoods> ReadLevelGoods(const nlohmann::json& dump)
{
    std::string panelPath;
    LevelGoods goods;
    for (const nlohmann::json& node : dump["nodes"]) {
        const nlohmann::json& components = node["components"];
        for (const char* type : {"LevelPanel", "LeveDownPanel"}) {
            if (!components.contains(type) || !components[type].contains("clearedsets")) continue;
            panelPath = node.value("path", std::string()) + "/";
            goods.level = components[type].value("level", 0);
            goods.clearedsets = components[type].value("clearedsets", 0);
        }
    }
    if (panelPath.size() <= 1) return std::nullopt;
    const auto add = [&goods](const nlohmann::json& layer) {
        for (const nlohmann::json& id : layer) {
            if (id.get<int>() == 0) continue;
            ++goods.kinds[id.get<int>()];
            ++goods.total;
        }
    };
    for (const nlohmann::json& node : dump["nodes"]) {
        if (!node.value("path", std::string()).starts_with(panelPath)) continue;
        for (const auto& [type, state] : node["components"].items()) {
            if (type == "CupBoard" || type == "SingleCupBoard") {
                const int front = std::max(0, state.value("curlayer", 0));
                for (std::size_t layer = static_cast<std::size_t>(front); layer < state["layers"].size(); ++layer)
                    add(state["layers"][layer]);
            } else if (type == "ColumnScroll") {
                for (const nlohmann::json& stored : state["stored"]) {
                    for (const nlohmann::json& layer : stored["layers"]) add(layer);
                }
            }
        }
    }
    return goods;
}

TEST(MonkeySoakTest, RandomPlayKeepsTheGameSound)
{
    GameServerProcess server;
    ASSERT_TRUE(server.IsUp());
    const long gameSeconds = faults::EnvNumber("SHELFTOWN_SOAK_SECONDS", 90);
    const long seed = faults::EnvNumber("SHELFTOWN_SOAK_SEED", 1);
    const faults::fs::path dir = faults::fs::temp_directory_path() / ("shelftown-soak-" + std::to_string(getpid()));
    faults::fs::remove_all(dir);
    std::mt19937 random(static_cast<unsigned>(seed));
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    const auto between = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };

    if (const long startLevel = faults::EnvNumber("SHELFTOWN_SOAK_LEVEL", 0); startLevel > 0) {
        // A first start makes the records the game makes; then the player is moved on.
        {
            std::unique_ptr<GameRun> first = faults::StartGame(dir, server, seed);
            e2e::LevelRoad firstRoad(*first);
            ASSERT_TRUE(faults::WaitForScene(*first, firstRoad, "MainScene")) << firstRoad.Error() << "\n" << first->LogTail();
            ASSERT_EQ(first->Quit(0), 0) << first->LogTail();
        }
        ASSERT_TRUE(faults::ChangeStoredPlayer(dir / "data", [startLevel](PlayerData& player) {
            player.level = static_cast<int>(startLevel);
            player.guidindex = faults::kGuidesDone;
            player.gold = 100000;
            for (PropData* prop : {&player.hammmerprop, &player.timeupprop, &player.starbuffprop, &player.levelhammerprop,
                                   &player.magicprop, &player.timestopprop, &player.shfuffleorderprop}) {
                prop->propnum = 20;
            }
        }));
    }

    std::unique_ptr<GameRun> game = faults::StartGame(dir, server, seed);
    e2e::LevelRoad road(*game);
    ASSERT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();

    std::map<std::string, int> actionsPerScene;
    std::map<std::string, double> maskUpSince;
    std::map<int, std::optional<int>> layoutGoods;  // level -> goods its layout deals
    std::optional<std::size_t> mapCells;            // cell records once the map first started
    bool wipeOffered = false;                       // the delete-data panel was on screen
    int levelChecks = 0;
    int mapChecks = 0;
    int actions = 0;
    double time = 0.0;
    while (time < static_cast<double>(gameSeconds)) {
        ASSERT_TRUE(road.DumpNow()) << "the game stopped or hung after " << actions << " actions\n" << game->LogTail();
        const nlohmann::json& dump = road.Last();
        time = dump.value("time", 0.0);
        const std::string scene = dump.value("scene", std::string());
        ++actionsPerScene[scene];

        // The HUD's counters and any input mask that stays up.
        for (const char* counter : {"UIManager/mainpanel/topcontent/tmp_gold", "UIManager/mainpanel/topcontent/tmp_life"}) {
            const nlohmann::json* node = e2e::FindNode(dump, counter);
            if (const auto value = node ? NumberIn(node->value("text", std::string())) : std::nullopt) {
                ASSERT_GE(*value, 0) << counter << " at " << time << " s";
            }
        }
        std::set<std::string> masksUp;
        // A purchase keeps its loading mask up while the host's store dialog waits for the player's
        // answer (it stands above the mask and takes taps); that wait is not a stuck mask.
        const nlohmann::json* storeDialog = e2e::FindNode(dump, "DesktopHostDialog");
        const bool hostWaits = storeDialog && storeDialog->value("activeInHierarchy", false);
        for (const nlohmann::json& node : dump["nodes"]) {
            if (hostWaits) break;
            const std::string path = node.value("path", std::string());
            if ((path.ends_with("/uimask") || path.ends_with("/laodingmask")) && node.value("activeInHierarchy", false)) {
                masksUp.insert(path);
                const double since = maskUpSince.try_emplace(path, time).first->second;
                ASSERT_LT(time - since, 20.0) << path << " has blocked input since " << since << " s";
            }
        }
        std::erase_if(maskUpSince, [&](const auto& entry) { return !masksUp.contains(entry.first); });

        // A level's goods: those left plus three per cleared set make the layout's goods, and
        // every kind still comes in whole sets (a kind one or two short can never clear).
        if (const std::optional<LevelGoods> goods = ReadLevelGoods(dump)) {
            auto dealt = layoutGoods.find(goods->level);
            if (dealt == layoutGoods.end()) dealt = layoutGoods.emplace(goods->level, LayoutGoods(goods->level)).first;
            if (dealt->second) {
                ++levelChecks;
                ASSERT_EQ(goods->total + 3 * goods->clearedsets, *dealt->second)
                    << "level " << goods->level << " at " << time << " s: " << goods->total << " goods left after "
                    << goods->clearedsets << " cleared sets, " << *dealt->second << " dealt";
                for (const auto& [id, count] : goods->kinds) {
                    ASSERT_EQ(count % 3, 0) << "level " << goods->level << " at " << time << " s: " << count << " goods of id "
                                            << id;
                }
            }
        }

        // The map's cell records: made once, on the map's first start, then never added or removed
        // (goods, open flags and places change inside them). Only a wipe of the local data starts
        // them over, and the map then makes the same number again.
        const faults::MapRecords map = faults::ReadMapRecords(dir / "data");
        ASSERT_LE(map.keys, 1) << "more than one map record at " << time << " s";
        if (map.cells.value_or(0) > 0) {
            ++mapChecks;
            if (!mapCells) mapCells = *map.cells;
            ASSERT_EQ(*map.cells, *mapCells) << "the map's cell records changed at " << time << " s";
        } else if (mapCells) {
            ASSERT_TRUE(wipeOffered) << "the map's " << *mapCells << " cell records went at " << time << " s";
        }
        wipeOffered = e2e::IsShown(dump, "UIManager/DeleteData") || (wipeOffered && map.cells.value_or(0) == 0);

        // The next action: now and then a player's step (the story, a level's play button, a
        // solver move, the win pop-up) so that the monkey also gets into levels and through them;
        // else mostly a button on screen, else anywhere, sometimes a drag.
        std::vector<const nlohmann::json*> buttons = e2e::NodesWith(dump, "Button");
        std::erase_if(buttons, [](const nlohmann::json* node) { return !node->contains("rect"); });
        if (chance(0.2)) {
            ASSERT_TRUE(faults::PlayOneStep(*game, road)) << "the game stopped after " << actions << " actions\n"
                                                          << game->LogTail();
        } else if (!buttons.empty() && chance(0.6)) {
            const nlohmann::json* button = buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)];
            game->Send({{"tapNode", (*button)["path"]}});
        } else if (scene == "LevelScene" && chance(0.5)) {
            std::string why;
            if (const auto drag = e2e::NextDrag(e2e::ReadBoard(dump), why, 0.3, true)) game->Send(*drag);
        } else if (chance(0.7)) {
            game->Send({{"tap", {between(0, 1080), between(0, 1920)}}});
        } else {
            game->Send({{"drag", {{between(0, 1080), between(0, 1920)}, {between(0, 1080), between(0, 1920)}}},
                        {"seconds", between(0.1f, 0.6f)}});
        }
        game->Send({{"wait", between(0.05f, 1.0f)}});
        ++actions;
    }
    EXPECT_EQ(game->Quit(0), 0) << game->LogTail();

    std::istringstream log(game->Log());
    std::set<std::string> missingPanels;
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("[E]", 0) != 0) continue;
        if (!IsExpectedError(line)) ADD_FAILURE() << "error line: " << line;
        if (const size_t at = line.find("加载失败prefab/"); at != std::string::npos) missingPanels.insert(line.substr(at));
    }
    for (const std::string& missing : missingPanels)
        std::printf("soak: a button opened a missing template: %s\n", missing.c_str());
    const faults::StoreCheck check = faults::CheckStore(dir / "data");
    for (const std::string& problem : check.problems) ADD_FAILURE() << problem;
    ASSERT_TRUE(check.player);
    EXPECT_GE(check.player->gold, 0);
    EXPECT_GE(check.player->life, 0);
    EXPECT_EQ(check.sceneRecords, 1) << "map records in the store";
    if (mapCells) {
        EXPECT_EQ(faults::ReadMapRecords(dir / "data").cells, mapCells) << "the map's cell records at the end";
    }

    std::string scenes;
    for (const auto& [name, count] : actionsPerScene) scenes += " " + name + "=" + std::to_string(count);
    std::printf(
        "soak: seed %ld, %.0f game s, %d actions (%s), level %d, gold %d, life %d, peak %ld KiB, "
        "%d goods checks, %d map checks (%zu cells)\n",
        seed, time, actions, scenes.c_str(), check.player->level, check.player->gold, check.player->life, game->PeakRssKiB(),
        levelChecks, mapChecks, mapCells.value_or(0));
    if (!HasFailure()) faults::fs::remove_all(dir);
}

}  // namespace
