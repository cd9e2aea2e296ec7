#pragma once
// A player for the sort-puzzle level that sees only the state dump: each shelf (`CupBoard`: its
// layers from the front one on, its kind, its lock), its slot anchors "postion1…3", and the goods
// (`GoodItem`) standing on those anchors. The level solver plays the board as dumped, so the
// shuffled shelf order and the relabelled goods of this play need no mapping.
#include "Solver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace level_e2e {

inline const nlohmann::json* FindNode(const nlohmann::json& dump, const std::string& path)
{
    for (const nlohmann::json& node : dump["nodes"]) {
        if (node.value("path", std::string()) == path) return &node;
    }
    return nullptr;
}

inline bool IsShown(const nlohmann::json& dump, const std::string& path)
{
    const nlohmann::json* node = FindNode(dump, path);
    return node && node->value("activeInHierarchy", false);
}

// The component's dumped state on the node at `path`, or null.
inline const nlohmann::json* Component(const nlohmann::json& dump, const std::string& path, const std::string& type)
{
    const nlohmann::json* node = FindNode(dump, path);
    if (!node || !node->contains("components") || !(*node)["components"].contains(type)) return nullptr;
    return &(*node)["components"][type];
}

inline std::vector<const nlohmann::json*> ShownNodesWith(const nlohmann::json& dump, const std::string& type)
{
    std::vector<const nlohmann::json*> found;
    for (const nlohmann::json& node : dump["nodes"]) {
        if (node.value("activeInHierarchy", false) && node.contains("components") && node["components"].contains(type)) {
            found.push_back(&node);
        }
    }
    return found;
}

struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
};

inline std::optional<ScreenPoint> RectCentre(const nlohmann::json& node)
{
    if (!node.contains("rect")) return std::nullopt;
    const nlohmann::json& r = node["rect"];
    return ScreenPoint{r[0].get<float>() + r[2].get<float>() / 2.0f, r[1].get<float>() + r[3].get<float>() / 2.0f};
}

struct ShelfOnScreen {
    std::string path;
    std::vector<std::optional<ScreenPoint>> anchors;  // "postion1…3"
    std::vector<std::optional<ScreenPoint>> goods;    // the front good on each anchor
};

struct DumpedBoard {
    levels::Layout layout;  // shelves in dump order, front layer first
    std::vector<ShelfOnScreen> shelves;
    int goodsLeft = 0;
};

inline DumpedBoard ReadBoard(const nlohmann::json& dump)
{
    constexpr float kSameSpotPx = 2.0f;
    DumpedBoard board;
    const std::vector<const nlohmann::json*> goods = ShownNodesWith(dump, "GoodItem");
    for (const nlohmann::json* node : ShownNodesWith(dump, "CupBoard")) {
        const nlohmann::json& state = (*node)["components"]["CupBoard"];
        levels::ShelfData shelf;
        shelf.type = state.value("type", 0);
        const nlohmann::json& layers = state["layers"];
        for (std::size_t layer = static_cast<std::size_t>(std::max(0, state.value("curlayer", 0)));
             layer < layers.size(); ++layer) {
            shelf.layers.push_back(layers[layer].get<std::vector<int>>());
            for (const int id : shelf.layers.back()) board.goodsLeft += id > 0 ? 1 : 0;
        }
        if (state.value("locked", false)) {
            shelf.adlock = std::max(1, state.value("adlock", 0) - state.value("unlocknum", 0));
        }

        ShelfOnScreen view;
        view.path = (*node)["path"].get<std::string>();
        const std::size_t slots = shelf.layers.empty() ? 0 : shelf.layers.front().size();
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const nlohmann::json* anchor = FindNode(dump, view.path + "/postion" + std::to_string(slot + 1));
            view.anchors.push_back(anchor ? RectCentre(*anchor) : std::nullopt);
            view.goods.push_back(std::nullopt);
        }
        for (const nlohmann::json* good : goods) {
            if (good->value("path", std::string()).rfind(view.path + "/", 0) != 0) continue;
            const std::optional<ScreenPoint> at = RectCentre(*good);
            if (!at) continue;
            for (std::size_t slot = 0; slot < view.anchors.size(); ++slot) {
                const std::optional<ScreenPoint>& anchor = view.anchors[slot];
                if (anchor && std::abs(anchor->x - at->x) < kSameSpotPx && std::abs(anchor->y - at->y) < kSameSpotPx) {
                    view.goods[slot] = at;
                }
            }
        }
        board.layout.shelves.push_back(std::move(shelf));
        board.shelves.push_back(std::move(view));
    }
    return board;
}

// The drag that plays the first move of a solution of this board; nothing, with `why`, when
// the solver finds none or the dump lacks the good or the anchor the move needs.
inline std::optional<nlohmann::json> NextDrag(const DumpedBoard& board, std::string& why)
{
    const levels::SolveResult result = levels::Solve(board.layout);
    if (result.status != levels::SolveStatus::kSolved || result.moves.empty()) {
        why = "the solver has no move for the dumped board";
        return std::nullopt;
    }
    const levels::Move move = result.moves.front();
    const ShelfOnScreen& from = board.shelves.at(static_cast<std::size_t>(move.fromShelf));
    const ShelfOnScreen& to = board.shelves.at(static_cast<std::size_t>(move.toShelf));
    const std::optional<ScreenPoint> good = from.goods.at(static_cast<std::size_t>(move.fromSlot));
    const std::optional<ScreenPoint> anchor = to.anchors.at(static_cast<std::size_t>(move.toSlot));
    if (!good || !anchor) {
        why = "no good on " + from.path + " slot " + std::to_string(move.fromSlot + 1) + " or no anchor on " + to.path;
        return std::nullopt;
    }
    return nlohmann::json{{"drag", {{good->x, good->y}, {anchor->x, anchor->y}}}, {"seconds", 0.3}};
}

}  // namespace level_e2e
