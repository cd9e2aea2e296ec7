// A seeded monkey over `--script -`: random taps on buttons, random taps and drags anywhere,
// random waits, in every scene the game reaches, for a span of game time. Checked from the
// dumps along the way and the store at the end: gold and lives never negative, no input mask
// left up, the map's record count kept, no error line but the known ones, a clean quit.
// SHELFTOWN_SOAK_SECONDS (game seconds, default 90) and SHELFTOWN_SOAK_SEED (default 1) size it.
#include "FaultSupport.h"

#include <gtest/gtest.h>

#include <charconv>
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

    std::unique_ptr<GameRun> game = faults::StartGame(dir, server, seed);
    e2e::LevelRoad road(*game);
    ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
    const int mapRecordsAtStart = faults::CheckStore(dir / "data").sceneRecords;

    std::map<std::string, int> actionsPerScene;
    std::map<std::string, double> maskUpSince;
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

        // The next action: mostly a button on screen, else anywhere, sometimes a drag.
        std::vector<const nlohmann::json*> buttons = e2e::NodesWith(dump, "Button");
        std::erase_if(buttons, [](const nlohmann::json* node) { return !node->contains("rect"); });
        if (!buttons.empty() && chance(0.6)) {
            const nlohmann::json* button = buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)];
            game->Send({{"tapNode", (*button)["path"]}});
        } else if (scene == "LevelScene" && chance(0.5)) {
            std::string why;
            if (const auto drag = e2e::NextDrag(e2e::ReadBoard(dump), why)) game->Send(*drag);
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
    EXPECT_GE(check.sceneRecords, mapRecordsAtStart) << "a map record was lost";

    std::string scenes;
    for (const auto& [name, count] : actionsPerScene) scenes += " " + name + "=" + std::to_string(count);
    std::printf("soak: seed %ld, %.0f game s, %d actions (%s), level %d, gold %d, life %d, peak %ld KiB\n", seed, time, actions,
                scenes.c_str(), check.player->level, check.player->gold, check.player->life, game->PeakRssKiB());
    if (!HasFailure()) faults::fs::remove_all(dir);
}

}  // namespace
