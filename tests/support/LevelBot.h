#pragma once
// A small player for the sort-puzzle level, reading only what the game's state dump shows: each
// shelf (`CupBoard`: its layers, the front layer, its lock), the slot anchors "postion1…3" and the
// goods (`GoodItem`) standing in front. It asks the level solver for the next move on the board
// as it is now and turns it into a drag from the good's centre onto the target slot's anchor.
#include "Solver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The dump's node with exactly this path in the active scene or the kept one, or null.
inline const nlohmann::json* FindNode(const nlohmann::json& dump, const std::string& path)
{
    for (const nlohmann::json& node : dump["nodes"]) {
        if (node["path"] == path) return &node;
    }
    return nullptr;
}

// Active nodes carrying a component of this type, in dump order.
// True when the node at `path` is there and active in the hierarchy.
inline bool IsShown(const nlohmann::json& dump, const std::string& path)
{
    const nlohmann::json* node = FindNode(dump, path);
    return node && node->value("activeInHierarchy", false);
}

inline std::vector<const nlohmann::json*> NodesWith(const nlohmann::json& dump, const std::string& type)
{
    std::vector<const nlohmann::json*> found;
    for (const nlohmann::json& node : dump["nodes"]) {
        if (node.value("activeInHierarchy", false) && node.contains("components") && node["components"].contains(type)) {
            found.push_back(&node);
        }
    }
    return found;
}

inline const nlohmann::json* Component(const nlohmann::json& dump, const std::string& path, const std::string& type)
{
    const nlohmann::json* node = FindNode(dump, path);
    if (!node || !node->contains("components") || !(*node)["components"].contains(type)) return nullptr;
    return &(*node)["components"][type];
}

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

inline std::optional<Point> Centre(const nlohmann::json& node)
{
    if (!node.contains("rect")) return std::nullopt;
    const nlohmann::json& r = node["rect"];
    return Point{r[0].get<float>() + r[2].get<float>() / 2.0f, r[1].get<float>() + r[3].get<float>() / 2.0f};
}

// One shelf as the bot sees it: its slot anchors and the goods in its front layer, slot by slot.
// A shelf of a sliding list is only reached inside the list's window (`window`).
struct ShelfView {
    std::string path;
    std::vector<std::optional<Point>> anchors;   // "postion1…3"
    std::vector<std::optional<Point>> goods;     // the good standing at each front slot
    std::optional<std::array<float, 4>> window;  // x, y, width, height on screen
};

struct BoardView {
    levels::Layout layout;  // shelves in dump order, front layer first; falling columns last
    std::vector<ShelfView> shelves;
    int goodsLeft = 0;  // goods on the board, front layers and behind
};

inline bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

inline BoardView ReadBoard(const nlohmann::json& dump)
{
    BoardView board;
    const std::vector<const nlohmann::json*> goods = NodesWith(dump, "GoodItem");
    // Falling columns: their standing shelves are read with the column, the stored ones after them.
    const std::vector<const nlohmann::json*> columns = NodesWith(dump, "ColumnScroll");
    const std::vector<const nlohmann::json*> lists = NodesWith(dump, "InfiniteScrollList");
    const auto inColumn = [&columns](const std::string& path) {
        for (const nlohmann::json* column : columns) {
            if (StartsWith(path, (*column)["path"].get<std::string>() + "/")) return true;
        }
        return false;
    };
    std::vector<const nlohmann::json*> shelfNodes;
    // Single shelves dump their state under their own type, in the same form.
    std::vector<const nlohmann::json*> shelvesInDump = NodesWith(dump, "CupBoard");
    for (const nlohmann::json* node : NodesWith(dump, "SingleCupBoard")) shelvesInDump.push_back(node);
    for (const nlohmann::json* node : shelvesInDump) {
        if (!inColumn((*node)["path"].get<std::string>())) shelfNodes.push_back(node);
    }
    std::vector<int> columnOf(shelfNodes.size(), -1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string path = (*columns[c])["path"].get<std::string>();
        for (const nlohmann::json& name : (*columns[c])["components"]["ColumnScroll"]["shelves"]) {
            if (const nlohmann::json* shelf = FindNode(dump, path + "/" + name.get<std::string>())) {
                shelfNodes.push_back(shelf);
                columnOf.push_back(static_cast<int>(c));
            }
        }
    }
    for (std::size_t n = 0; n < shelfNodes.size(); ++n) {
        const nlohmann::json* node = shelfNodes[n];
        const nlohmann::json& components = (*node)["components"];
        const nlohmann::json& state = components.contains("CupBoard") ? components["CupBoard"] : components["SingleCupBoard"];
        levels::ShelfData shelf;
        shelf.type = state.value("type", 0);
        shelf.column = columnOf[n];
        const int front = state.value("curlayer", 0);
        const nlohmann::json& layers = state["layers"];
        for (int layer = std::max(front, 0); layer < static_cast<int>(layers.size()); ++layer) {
            std::vector<int> ids = layers[static_cast<std::size_t>(layer)].get<std::vector<int>>();
            for (const int id : ids) board.goodsLeft += id > 0 ? 1 : 0;
            shelf.layers.push_back(std::move(ids));
            // A falling shelf plays its front layer only.
            if (shelf.column >= 0) break;
        }
        if (state.value("locked", false)) shelf.adlock = std::max(1, state.value("adlock", 0) - state.value("unlocknum", 0));

        ShelfView view;
        view.path = (*node)["path"].get<std::string>();
        for (const nlohmann::json* list : lists) {
            if (StartsWith(view.path, (*list)["path"].get<std::string>() + "/") && list->contains("rect")) {
                const nlohmann::json& r = (*list)["rect"];
                view.window = std::array<float, 4>{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            }
        }
        const std::size_t slots = shelf.layers.empty() ? 0 : shelf.layers.front().size();
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const nlohmann::json* anchor = FindNode(dump, view.path + "/postion" + std::to_string(slot + 1));
            view.anchors.push_back(anchor ? Centre(*anchor) : std::nullopt);
            view.goods.push_back(std::nullopt);
        }
        // A front good stands on its slot's anchor: the same centre.
        for (const nlohmann::json* good : goods) {
            if (good->value("path", std::string()).rfind(view.path + "/", 0) != 0) continue;
            const std::optional<Point> at = Centre(*good);
            if (!at) continue;
            for (std::size_t slot = 0; slot < view.anchors.size(); ++slot) {
                const std::optional<Point>& anchor = view.anchors[slot];
                if (anchor && std::abs(anchor->x - at->x) < 2.0f && std::abs(anchor->y - at->y) < 2.0f) view.goods[slot] = at;
            }
        }
        board.layout.shelves.push_back(std::move(shelf));
        board.shelves.push_back(std::move(view));
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const nlohmann::json& column = (*columns[c])["components"]["ColumnScroll"];
        board.layout.columnCapacity.push_back(column.value("totalcount", 1));
        for (const nlohmann::json& stored : column["stored"]) {
            levels::ShelfData shelf;
            shelf.type = stored.value("type", 0);
            shelf.adlock = stored.value("adlock", 0);
            shelf.column = static_cast<int>(c);
            for (const nlohmann::json& layer : stored["layers"]) {
                std::vector<int> ids = layer.get<std::vector<int>>();
                for (const int id : ids) board.goodsLeft += id > 0 ? 1 : 0;
                if (shelf.layers.empty() && std::any_of(ids.begin(), ids.end(), [](int id) { return id > 0; })) {
                    shelf.layers.push_back(std::move(ids));
                }
            }
            board.layout.shelves.push_back(std::move(shelf));
            board.shelves.push_back(ShelfView{});
        }
    }
    return board;
}

// NextDrag's answer when the move needs a sliding shelf that is out of sight: wait and look again.
inline constexpr std::string_view kOutOfSight = "the next move needs a sliding shelf out of sight";

// The point lies inside the shelf's window, a little way in (a sliding list keeps moving until
// the drag begins).
inline bool Reachable(const ShelfView& shelf, const std::optional<Point>& point)
{
    if (!point) return false;
    if (!shelf.window) return true;
    constexpr float kMargin = 40.0f;
    const std::array<float, 4>& w = *shelf.window;
    return point->x >= w[0] + kMargin && point->x <= w[0] + w[2] - kMargin && point->y >= w[1] + kMargin &&
           point->y <= w[1] + w[3] - kMargin;
}

std::optional<nlohmann::json> DragFor(const BoardView& board, const levels::Move& move, std::string& why, double dragSeconds);

// The board after one move on shelves without falling columns: a full front clears, an empty
// front gives way to the next layer holding a good.
inline levels::Layout AfterMove(levels::Layout layout, const levels::Move& move)
{
    std::vector<std::vector<int>>& to = layout.shelves[static_cast<std::size_t>(move.toShelf)].layers;
    std::vector<std::vector<int>>& from = layout.shelves[static_cast<std::size_t>(move.fromShelf)].layers;
    to.front()[static_cast<std::size_t>(move.toSlot)] = from.front()[static_cast<std::size_t>(move.fromSlot)];
    from.front()[static_cast<std::size_t>(move.fromSlot)] = 0;
    const auto settle = [](std::vector<std::vector<int>>& layers) {
        while (layers.size() > 1) {
            const std::vector<int>& front = layers.front();
            const bool empty = std::all_of(front.begin(), front.end(), [](int id) { return id == 0; });
            const bool full = front.size() >= 3 && front[0] != 0 &&
                              std::all_of(front.begin(), front.end(), [&front](int id) { return id == front[0]; });
            if (!empty && !full) return;
            layers.erase(layers.begin());
        }
        std::vector<int>& last = layers.front();
        if (last.size() >= 3 && last[0] != 0 &&
            std::all_of(last.begin(), last.end(), [&last](int id) { return id == last[0]; })) {
            std::fill(last.begin(), last.end(), 0);
        }
    };
    settle(to);
    settle(from);
    return layout;
}

// A first move whose good and target slot are both in sight and after which the board has a
// win shorter than `moves` (so the bot never goes round in circles).
inline std::optional<levels::Move> ReachableWinningMove(const BoardView& board, const levels::SolveOptions& options,
                                                        std::size_t moves)
{
    const int count = static_cast<int>(board.shelves.size());
    for (int f = 0; f < count; ++f) {
        const levels::ShelfData& source = board.layout.shelves[static_cast<std::size_t>(f)];
        if (source.adlock > 0 || source.layers.empty()) continue;
        for (int fs = 0; fs < static_cast<int>(source.layers.front().size()); ++fs) {
            if (source.layers.front()[static_cast<std::size_t>(fs)] == 0 ||
                !Reachable(board.shelves[static_cast<std::size_t>(f)],
                           board.shelves[static_cast<std::size_t>(f)].goods.at(static_cast<std::size_t>(fs)))) {
                continue;
            }
            for (int t = 0; t < count; ++t) {
                const levels::ShelfData& target = board.layout.shelves[static_cast<std::size_t>(t)];
                if (t == f || target.adlock > 0 || target.layers.empty() || !levels::AcceptsDrops(target.type)) continue;
                const std::vector<int>& front = target.layers.front();
                const auto empty = std::find(front.begin(), front.end(), 0);
                if (empty == front.end()) continue;
                const int ts = static_cast<int>(empty - front.begin());
                if (!Reachable(board.shelves[static_cast<std::size_t>(t)],
                               board.shelves[static_cast<std::size_t>(t)].anchors.at(static_cast<std::size_t>(ts))))
                    continue;
                const levels::Move move{f, fs, t, ts};
                const levels::SolveResult after = levels::Solve(AfterMove(board.layout, move), options);
                if (after.status == levels::SolveStatus::kSolved && after.moves.size() < moves) {
                    return move;
                }
            }
        }
    }
    return std::nullopt;
}

// The script command that plays the first move of a solution from this board, or nothing when
// the solver finds none or the dump lacks a node the move needs. `quick`: a quick solution on
// every board, for players who need a good move rather than the shortest road (the shortest
// takes seconds a move on the big fixed boards of the later levels).
inline std::optional<nlohmann::json> NextDrag(const BoardView& board, std::string& why, double dragSeconds = 0.3,
                                              bool quick = false)
{
    levels::SolveOptions options;
    // Sliding and falling boards are bigger: a quick solution rather than the shortest.
    const bool moving =
        !board.layout.columnCapacity.empty() ||
        std::any_of(board.shelves.begin(), board.shelves.end(), [](const ShelfView& v) { return v.window.has_value(); });
    if (moving || quick) {
        options.weight = 4;
        options.maxStates = 300'000;
        options.focusedMoves = true;
    }
    levels::SolveResult result = levels::Solve(board.layout, options);
    if (result.status == levels::SolveStatus::kUnknown && !options.focusedMoves) {
        // The shortest road ran past the search bound on a big board: a quick one will do.
        options.weight = 4;
        options.maxStates = 300'000;
        options.focusedMoves = true;
        result = levels::Solve(board.layout, options);
    }
    if (result.status == levels::SolveStatus::kSolved && !result.moves.empty()) {
        const levels::Move& move = result.moves.front();
        const ShelfView& from = board.shelves.at(static_cast<std::size_t>(move.fromShelf));
        const ShelfView& to = board.shelves.at(static_cast<std::size_t>(move.toShelf));
        if (!Reachable(from, from.goods.at(static_cast<std::size_t>(move.fromSlot))) ||
            !Reachable(to, to.anchors.at(static_cast<std::size_t>(move.toSlot)))) {
            // Another first move in sight that still wins, or wait for the shelf to come round.
            const std::optional<levels::Move> other =
                board.layout.columnCapacity.empty() ? ReachableWinningMove(board, options, result.moves.size()) : std::nullopt;
            if (!other) {
                why = std::string(kOutOfSight);
                return std::nullopt;
            }
            return DragFor(board, *other, why, dragSeconds);
        }
    }
    if (result.status != levels::SolveStatus::kSolved || result.moves.empty()) {
        why = result.status == levels::SolveStatus::kUnsolvable ? "the dumped board cannot be won"
                                                                : "no solution for the dumped board";
        return std::nullopt;
    }
    return DragFor(board, result.moves.front(), why, dragSeconds);
}

inline std::optional<nlohmann::json> DragFor(const BoardView& board, const levels::Move& move, std::string& why,
                                             double dragSeconds)
{
    const ShelfView& from = board.shelves.at(static_cast<std::size_t>(move.fromShelf));
    const ShelfView& to = board.shelves.at(static_cast<std::size_t>(move.toShelf));
    const std::optional<Point> good = from.goods.at(static_cast<std::size_t>(move.fromSlot));
    const std::optional<Point> anchor = to.anchors.at(static_cast<std::size_t>(move.toSlot));
    if (!good || !anchor) {
        why = "no good node at " + from.path + " slot " + std::to_string(move.fromSlot) + " or no anchor at " + to.path;
        return std::nullopt;
    }
    return nlohmann::json{{"drag", {{good->x, good->y}, {anchor->x, anchor->y}}}, {"seconds", dragSeconds}};
}

}  // namespace e2e
