// shelftown-levelgen [--out DIR] [--seed N]
// Writes the 70 shipped levels (layouts, panel templates, solutions, table) and the shelf
// and good templates into the packaged resource tree source, deterministically.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "JsonText.h"
#include "LevelConfigJson.h"
#include "LevelGenerator.h"
#include "LevelTemplates.h"

#include "rules/LevelRewards.h"

namespace fs = std::filesystem;
using levels::GeneratedLevel;

namespace {

bool WriteFile(const fs::path& path, const std::string& text)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        fmt::print(stderr, "cannot write {}\n", path.string());
        return false;
    }
    return true;
}

struct Summary {
    int layers = 0;
    int fixed = 0;
    int singles = 0;
    int sliding = 0;
    int locks = 0;
    int goods = 0;
};

Summary Summarise(const levels::Layout& layout)
{
    Summary s;
    for (const levels::ShelfData& shelf : layout.shelves) {
        s.layers += static_cast<int>(shelf.layers.size());
        if (shelf.line >= 0) {
            ++s.sliding;
        } else {
            (shelf.type == levels::kSingleShelf ? s.singles : s.fixed) += 1;
        }
        s.locks += shelf.adlock > 0 ? 1 : 0;
    }
    s.goods = levels::CountGoods(layout);
    return s;
}

std::string ArrangementText(const GeneratedLevel& g)
{
    const levels::LevelPlan& p = g.plan;
    switch (p.arrangement) {
    case levels::Arrangement::kPlain:
        return "-";
    case levels::Arrangement::kRow:
        return fmt::format("sliding row of {} (kind 4)", p.slidingPerLine);
    case levels::Arrangement::kOpenColumns:
        return fmt::format("2 sliding columns of {} (kind 6)", p.slidingPerLine);
    case levels::Arrangement::kClosedColumns:
        return fmt::format("2 sliding columns of {} (kind 5, no drops)", p.slidingPerLine);
    case levels::Arrangement::kFallingColumns:
        return fmt::format("alternate panel: {} falling columns of {}, {} standing (kind 2)", p.fallingColumns, p.fallingStored,
                           p.fallingCapacity);
    }
    return "-";
}

// The countdown against the level, every fifth level: the allowance a solution move and the
// seconds a move the countdown gives above the look at the board.
std::string TimeCurve(const std::vector<GeneratedLevel>& all)
{
    std::string md = fmt::format(
        "## Time limits\n\n"
        "Each countdown is {:.0f} s to look at the board plus an allowance for every move of the\n"
        "level's solution, tightening from {:.1f} s a move on level 1 to {:.1f} s on level {}, rounded\n"
        "up to tens of seconds and never under {} s; the win streak adds its bonus on top at play time\n"
        "(10 × v × (v + 1) / 2 s for v wins in a row). The last column is what the countdown leaves a\n"
        "move once the look is taken off:\n\n"
        "| level | solution moves | allowance (s a move) | totaltime (s) | seconds a move |\n"
        "|---:|---:|---:|---:|---:|\n",
        levels::kLookSeconds, levels::kFirstMoveSeconds, levels::kLastMoveSeconds, levels::kLevelCount, levels::kFloorSeconds);
    for (const GeneratedLevel& g : all) {
        const int n = g.plan.level;
        if (n != 1 && n % 5 != 0) continue;
        const int moves = static_cast<int>(g.solution.size());
        const double given = moves > 0 ? (g.totalTime - levels::kLookSeconds) / moves : 0.0;
        md += fmt::format("| {} | {} | {:.2f} | {} | {:.1f} |\n", n, moves, levels::MoveAllowance(n), g.totalTime, given);
    }
    return md;
}

std::string LevelTable(const std::vector<GeneratedLevel>& all)
{
    std::string md =
        "# Levels\n\n"
        "Written by `shelftown-levelgen`; do not edit by hand. Every level is proven winnable by the\n"
        "solver in `tools/levelgen`; the solution length is the number of drags of the stored\n"
        "solution (`ConfigData/levelconfig/solutions`). Locked shelves open after 4 merges.\n"
        "Sliding rows and columns glide endlessly and keep all their shelves; on the alternate panel\n"
        "a kind-2 shelf that empties or clears leaves its column and the next stored one comes in.\n"
        "`nandu` is the level's grade (one more for every 15 solution moves); the win gold is what\n"
        "the win pop-up pays before its multiplier (`assets/README.md`).\n\n"
        "| level | difficulty | shelves (fixed + single) | sliding shelves | arrangement | layers | goods | kinds | empty slots "
        "| locks | singles | solution moves | totaltime (s) | nandu | win gold |\n"
        "|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const GeneratedLevel& g : all) {
        const Summary s = Summarise(g.layout);
        const int slots = s.layers * 3;
        md += fmt::format("| {} | {} | {} + {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} |\n", g.plan.level,
                          g.plan.difficulty, s.fixed, s.singles, s.sliding, ArrangementText(g), s.layers, s.goods,
                          levels::DistinctGoods(g.layout).size(), slots - s.goods, s.locks, s.singles, g.solution.size(),
                          g.totalTime, g.nandu, puzzle::WinGold(g.plan.difficulty, g.nandu));
    }
    return md + "\n" + TimeCurve(all);
}

// The chapter table's countdown of each level ("_totaltime" on its row of "chapterConfigs") is the
// one the generator computed from the stored solution; rows are rewritten in place, one a line.
// Without the table in the output tree there is nothing to tune.
bool SyncCountdowns(const fs::path& file, const std::vector<GeneratedLevel>& all)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    const std::regex row(R"re(\{"_level": (\d+), "_difficulty": (\d+), "_totaltime": (\d+)\})re");
    std::string result;
    std::string line;
    std::istringstream lines(text.str());
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, row)) {
            const int level = std::stoi(m[1].str());
            if (level >= 1 && level <= static_cast<int>(all.size())) {
                line = m.prefix().str() +
                       fmt::format(R"re({{"_level": {}, "_difficulty": {}, "_totaltime": {}}})re", level, m[2].str(),
                                   all[level - 1].totalTime) +
                       m.suffix().str();
            }
        }
        result += line + "\n";
    }
    return WriteFile(file, result);
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path out = fs::path(SHELFTOWN_SOURCE_DIR) / "assets";
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            fmt::print(stderr, "usage: shelftown-levelgen [--out DIR] [--seed N]\n");
            return 2;
        }
    }

    const auto started = std::chrono::steady_clock::now();
    std::vector<GeneratedLevel> all(levels::kLevelCount);
    {
        // Levels are independent and seeded by number, so the work splits freely.
        const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        std::vector<std::thread> pool;
        for (unsigned w = 0; w < workers; ++w) {
            pool.emplace_back([&, w] {
                for (int level = levels::kLevelCount - static_cast<int>(w); level >= 1; level -= static_cast<int>(workers)) {
                    all[level - 1] = levels::GenerateLevel(level, seed);
                }
            });
        }
        for (std::thread& t : pool) t.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    bool ok = true;
    nlohmann::ordered_json solutions = nlohmann::ordered_json::array();
    for (const GeneratedLevel& g : all) {
        const int n = g.plan.level;
        ok = WriteFile(out / "ConfigData/levelconfig" / fmt::format("level{}.json", n),
                       levels::WriteJsonText(levels::LevelConfigFromLayout(g.layout, g.nandu))) &&
             ok;
        ok = WriteFile(out / "prefab/levelprefab" / fmt::format("levelpanel{}.json", n),
                       levels::WriteJsonText(levels::LevelPanelTemplate(n, g.layout, g.solution))) &&
             ok;
        nlohmann::ordered_json entry;
        entry["level"] = n;
        entry["totaltime"] = g.totalTime;
        entry["moves"] = levels::MovesToJson(g.solution);
        solutions.push_back(std::move(entry));
        const Summary s = Summarise(g.layout);
        fmt::print(
            "level {:2} d{} shelves {}+{}+{} layers {:2} goods {:3} kinds {:2} locks {} moves {:3} time {:3}s  "
            "states {:7} draws {}\n",
            n, g.plan.difficulty, s.fixed, s.sliding, s.singles, s.layers, s.goods, levels::DistinctGoods(g.layout).size(),
            s.locks, g.solution.size(), g.totalTime, g.statesStored, g.attempts);
    }
    nlohmann::ordered_json file;
    file["lockcounting"] = "anyorder";
    file["levels"] = std::move(solutions);
    ok = WriteFile(out / "ConfigData/levelconfig/solutions.json", levels::WriteJsonText(file)) && ok;
    ok = WriteFile(out / "prefab/cupboard.json", levels::WriteJsonText(levels::ShelfTemplate())) && ok;
    ok = WriteFile(out / "prefab/singlecupboard.json", levels::WriteJsonText(levels::SingleShelfTemplate())) && ok;
    ok = WriteFile(out / "prefab/goodprefab.json", levels::WriteJsonText(levels::GoodTemplate())) && ok;
    ok = WriteFile(out / "levels.md", LevelTable(all)) && ok;
    ok = SyncCountdowns(out / "ConfigData/gameconfig1.json", all) && ok;
    fmt::print("generated {} levels in {:.1f} s\n", all.size(), seconds);
    return ok ? 0 : 1;
}
