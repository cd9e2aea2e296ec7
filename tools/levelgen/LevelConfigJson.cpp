/*
 * Converts level configs and solution moves between JSON and the puzzle model. A config parsed by
 * ReadJsonFile goes to LayoutFromLevelConfig; if it has falling columns, ColumnCapacities must
 * first work out their capacities from the panel template, since the config does not hold them.
 * LevelConfigFromLayout goes the other way and sorts the shelves into four lists. Moves name
 * shelves by index, so they fit a layout only while its shelf order is kept.
 */
#include "LevelConfigJson.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace levels {
namespace {

// Appends to the layout, so the order of calls decides the shelf indices. A null list counts as
// empty, and line stays -1 for shelves that do not slide. Fields of the wrong type throw, which
// the caller catches.
bool ReadShelves(const nlohmann::json& list, Layout& layout, std::string& error, int line = -1)
{
    if (list.is_null()) return true;
    if (!list.is_array()) {
        error = "shelf list is not an array";
        return false;
    }
    for (const nlohmann::json& cupboard : list) {
        ShelfData shelf;
        shelf.type = cupboard.value("type", 0);
        shelf.adlock = cupboard.value("adlock", 0);
        shelf.line = line;
        // Only falling shelves get a column, and its number is the position of their line in the
        // config.
        if (line >= 0 && shelf.type == kVerticalColumnShelf) shelf.column = line;
        for (const nlohmann::json& layer : cupboard.value("layeritems", nlohmann::json::array())) {
            shelf.layers.push_back(layer.value("itemids", std::vector<int>{}));
        }
        layout.shelves.push_back(std::move(shelf));
    }
    return true;
}

}  // namespace

// Every failure ends up in why, whether found by a check or thrown by the JSON library, and a
// half-filled layout is then dropped. The error string is written only on failure and may be null.
std::optional<Layout> LayoutFromLevelConfig(const nlohmann::json& config, std::string* error,
                                            const std::vector<int>& columnCapacity)
{
    std::string why;
    Layout layout;
    try {
        bool ok = ReadShelves(config.value("cupboardDatas", nlohmann::json()), layout, why);
        // Vertical lines come before horizontal ones, and both number their lines from 0. Once one
        // list fails, ok stops the remaining reads, so the first message is kept.
        for (const char* sliding : {"verticalCupboards", "horizontalCupboards"}) {
            const nlohmann::json lines = config.value(sliding, nlohmann::json::array());
            for (size_t n = 0; ok && n < lines.size(); ++n) {
                ok = ReadShelves(lines[n].value("cupboardDatas", nlohmann::json::array()), layout, why, static_cast<int>(n));
            }
        }
        if (ok) ReadShelves(config.value("singleCupBoarddatas", nlohmann::json()), layout, why);
        int columns = 0;
        // The highest column number decides how many capacities are needed. With columns 0 to 2 in
        // use, two capacities are refused, and of four only the first three are kept.
        for (const ShelfData& shelf : layout.shelves) columns = std::max(columns, shelf.column + 1);
        if (why.empty() && columns > 0) {
            if (static_cast<int>(columnCapacity.size()) < columns) {
                why = "falling columns without their capacities";
            } else {
                layout.columnCapacity.assign(columnCapacity.begin(), columnCapacity.begin() + columns);
            }
        }
    } catch (const nlohmann::json::exception& e) {
        why = e.what();
    }
    if (!why.empty()) {
        if (error != nullptr) *error = why;
        return std::nullopt;
    }
    return layout;
}

// Reading the result back gives fixed, vertical, horizontal, then single shelves. A layout in
// another order returns with different shelf indices, and moves recorded against it would no
// longer fit.
nlohmann::ordered_json LevelConfigFromLayout(const Layout& layout, int nandu)
{
    nlohmann::ordered_json fixed = nlohmann::ordered_json::array();
    nlohmann::ordered_json single = nlohmann::ordered_json::array();
    nlohmann::ordered_json vertical = nlohmann::ordered_json::array();
    nlohmann::ordered_json horizontal = nlohmann::ordered_json::array();
    int fixedNumber = 0;
    int singleNumber = 0;
    int slidingNumber = 0;
    for (const ShelfData& shelf : layout.shelves) {
        const bool isSingle = shelf.type == kSingleShelf;
        const bool isSliding = shelf.line >= 0;
        nlohmann::ordered_json layers = nlohmann::ordered_json::array();
        for (size_t l = 0; l < shelf.layers.size(); ++l) {
            const std::vector<int>& slots = shelf.layers[l];
            nlohmann::ordered_json layer;
            layer["itemids"] = slots;
            layer["layerid"] = static_cast<int>(l);
            for (int i = 0; i < kMaxSlots; ++i) {
                // The numbered fields are always written up to kMaxSlots, with -1 for a slot the
                // layer lacks, while itemids keeps the layer's real length. With kMaxSlots at 3,
                // slots {5, 7} would give 5, 7, -1.
                layer["item" + std::to_string(i + 1)] = i < static_cast<int>(slots.size()) ? slots[i] : -1;
            }
            layer["paixu"] = static_cast<int>(l);
            layer["selectindexs"] = nlohmann::ordered_json::array();
            layers.push_back(std::move(layer));
        }
        nlohmann::ordered_json cupboard;
        cupboard["layeritems"] = std::move(layers);
        cupboard["type"] = shelf.type;
        cupboard["adlock"] = shelf.adlock;
        // Three independent counters, each starting at 1. The sliding one runs on across lines and
        // is shared by vertical and horizontal shelves.
        cupboard["layerid"] = isSingle ? ++singleNumber : isSliding ? ++slidingNumber : ++fixedNumber;
        cupboard["nandu"] = nandu;
        // Counted from 1 so that 0 can mean a shelf that does not slide. LayoutFromLevelConfig
        // takes the line from the list position instead.
        cupboard["kindtype"] = isSliding ? shelf.line + 1 : 0;
        if (isSliding) {
            nlohmann::ordered_json& lines = IsVerticalKind(shelf.type) ? vertical : horizontal;
            while (static_cast<int>(lines.size()) <= shelf.line) {
                nlohmann::ordered_json line;
                line["cupboardDatas"] = nlohmann::ordered_json::array();
                lines.push_back(std::move(line));
            }
            lines[static_cast<size_t>(shelf.line)]["cupboardDatas"].push_back(std::move(cupboard));
            continue;
        }
        (isSingle ? single : fixed).push_back(std::move(cupboard));
    }
    nlohmann::ordered_json config;
    // Falling columns are marked only by this flag; their capacities are not stored.
    config["leveltype"] = layout.columnCapacity.empty() ? 0 : 1;
    config["cupboardDatas"] = std::move(fixed);
    config["verticalCupboards"] = std::move(vertical);
    config["horizontalCupboards"] = std::move(horizontal);
    config["singleCupBoarddatas"] = std::move(single);
    return config;
}

// The result follows the order of columnlist, not that of the children, because callers index it
// by column. A panel without components gives an empty list. Wrongly typed values throw to the
// caller.
std::vector<int> ColumnCapacities(const nlohmann::json& panel, double shelfHeight)
{
    std::vector<int> capacities;
    if (!panel.contains("components") || panel["components"].empty()) return capacities;
    const nlohmann::json& controller = panel["components"][0];
    for (const nlohmann::json& ref : controller.value("columnlist", nlohmann::json::array())) {
        const std::string name = ref.value("node", "");
        for (const nlohmann::json& child : panel.value("children", nlohmann::json::array())) {
            if (child.value("name", "") != name) continue;
            double scale = 1;
            double spacing = 0;
            for (const nlohmann::json& component : child.value("components", nlohmann::json::array())) {
                if (component.value("type", "") != "ColumnScroll") continue;
                scale = component.value("scaledt", 1.0);
                spacing = component.value("spacing", 0.0);
            }
            const double height = child["rect"]["sizeDelta"][1].get<double>();
            const double item = scale * (shelfHeight + spacing);
            // With height 1000, scale 0.5, shelf height 300 and spacing 20, one shelf takes 160,
            // so 6.25 rounds up to 7 and the result is 8. An exact fit of 960 gives 6 + 1 = 7.
            capacities.push_back(static_cast<int>(std::ceil(height / item)) + 1);
        }
    }
    return capacities;
}

// Handles both an unopenable file and malformed JSON by returning nullopt, with the path in the
// message so that the caller need not add it.
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        if (error != nullptr) *error = "cannot open " + path;
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        if (error != nullptr) *error = path + ": " + e.what();
        return std::nullopt;
    }
}

nlohmann::ordered_json MovesToJson(const std::vector<Move>& moves)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The braces build one nested array of four numbers per move.
    for (const Move& m : moves) list.push_back({m.fromShelf, m.fromSlot, m.toShelf, m.toSlot});
    return list;
}

std::vector<Move> MovesFromJson(const nlohmann::json& moves)
{
    std::vector<Move> list;
    for (const nlohmann::json& m : moves) {
        // Entries that are not arrays of four are skipped without an error, so the list may come
        // out shorter than the input. A non-numeric element inside a four-entry array throws
        // instead.
        if (!m.is_array() || m.size() != 4) continue;
        list.push_back(Move{m[0].get<int>(), m[1].get<int>(), m[2].get<int>(), m[3].get<int>()});
    }
    return list;
}

}  // namespace levels
