#pragma once
// A small player for the sort-puzzle level, reading only what the game's state dump shows: each
// shelf (`CupBoard`: its layers, the front layer, its lock), the slot anchors "postion1…3" and the
// goods (`GoodItem`) standing in front. It asks the level solver for the next move on the board
// as it is now and turns it into a drag from the good's centre onto the target slot's anchor.
#include "Solver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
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
struct ShelfView {
    std::string path;
    std::vector<std::optional<Point>> anchors;  // "postion1…3"
    std::vector<std::optional<Point>> goods;    // the good standing at each front slot
};

struct BoardView {
    levels::Layout layout;  // shelves in dump order, front layer first
    std::vector<ShelfView> shelves;
    int goodsLeft = 0;  // goods on the board, front layers and behind
};

inline BoardView ReadBoard(const nlohmann::json& dump)
{
    BoardView board;
    const std::vector<const nlohmann::json*> goods = NodesWith(dump, "GoodItem");
    for (const nlohmann::json* node : NodesWith(dump, "CupBoard")) {
        const nlohmann::json& state = (*node)["components"]["CupBoard"];
        levels::ShelfData shelf;
        shelf.type = state.value("type", 0);
        const int front = state.value("curlayer", 0);
        const nlohmann::json& layers = state["layers"];
        for (int layer = std::max(front, 0); layer < static_cast<int>(layers.size()); ++layer) {
            std::vector<int> ids = layers[static_cast<std::size_t>(layer)].get<std::vector<int>>();
            for (const int id : ids) board.goodsLeft += id > 0 ? 1 : 0;
            shelf.layers.push_back(std::move(ids));
        }
        if (state.value("locked", false)) shelf.adlock = std::max(1, state.value("adlock", 0) - state.value("unlocknum", 0));

        ShelfView view;
        view.path = (*node)["path"].get<std::string>();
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
    return board;
}

// The script command that plays the first move of a solution from this board, or nothing when
// the solver finds none or the dump lacks a node the move needs.
inline std::optional<nlohmann::json> NextDrag(const BoardView& board, std::string& why, double dragSeconds = 0.3)
{
    const levels::SolveResult result = levels::Solve(board.layout);
    if (result.status != levels::SolveStatus::kSolved || result.moves.empty()) {
        why = "no solution for the dumped board";
        return std::nullopt;
    }
    const levels::Move move = result.moves.front();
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
