#include "LevelConfigJson.h"

#include <fstream>

namespace levels {
namespace {

bool ReadShelves(const nlohmann::json& list, Layout& layout, std::string& error) {
  if (list.is_null()) return true;
  if (!list.is_array()) {
    error = "shelf list is not an array";
    return false;
  }
  for (const nlohmann::json& cupboard : list) {
    ShelfData shelf;
    shelf.type = cupboard.value("type", 0);
    shelf.adlock = cupboard.value("adlock", 0);
    for (const nlohmann::json& layer : cupboard.value("layeritems", nlohmann::json::array())) {
      shelf.layers.push_back(layer.value("itemids", std::vector<int>{}));
    }
    layout.shelves.push_back(std::move(shelf));
  }
  return true;
}

}  // namespace

std::optional<Layout> LayoutFromLevelConfig(const nlohmann::json& config, std::string* error) {
  std::string why;
  Layout layout;
  try {
    for (const char* sliding : {"verticalCupboards", "horizontalCupboards"}) {
      if (config.contains(sliding) && !config[sliding].empty()) why = std::string(sliding) + " is not empty";
    }
    if (why.empty() && ReadShelves(config.value("cupboardDatas", nlohmann::json()), layout, why)) {
      ReadShelves(config.value("singleCupBoarddatas", nlohmann::json()), layout, why);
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

nlohmann::ordered_json LevelConfigFromLayout(const Layout& layout, int nandu) {
  nlohmann::ordered_json fixed = nlohmann::ordered_json::array();
  nlohmann::ordered_json single = nlohmann::ordered_json::array();
  int fixedNumber = 0;
  int singleNumber = 0;
  for (const ShelfData& shelf : layout.shelves) {
    const bool isSingle = shelf.type == kSingleShelf;
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (size_t l = 0; l < shelf.layers.size(); ++l) {
      const std::vector<int>& slots = shelf.layers[l];
      nlohmann::ordered_json layer;
      layer["itemids"] = slots;
      layer["layerid"] = static_cast<int>(l);
      for (int i = 0; i < kMaxSlots; ++i) {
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
    cupboard["layerid"] = isSingle ? ++singleNumber : ++fixedNumber;
    cupboard["nandu"] = nandu;
    cupboard["kindtype"] = 0;
    (isSingle ? single : fixed).push_back(std::move(cupboard));
  }
  nlohmann::ordered_json config;
  config["leveltype"] = 0;
  config["cupboardDatas"] = std::move(fixed);
  config["verticalCupboards"] = nlohmann::ordered_json::array();
  config["horizontalCupboards"] = nlohmann::ordered_json::array();
  config["singleCupBoarddatas"] = std::move(single);
  return config;
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string* error) {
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

nlohmann::ordered_json MovesToJson(const std::vector<Move>& moves) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Move& m : moves) list.push_back({m.fromShelf, m.fromSlot, m.toShelf, m.toSlot});
  return list;
}

std::vector<Move> MovesFromJson(const nlohmann::json& moves) {
  std::vector<Move> list;
  for (const nlohmann::json& m : moves) {
    if (!m.is_array() || m.size() != 4) continue;
    list.push_back(Move{m[0].get<int>(), m[1].get<int>(), m[2].get<int>(), m[3].get<int>()});
  }
  return list;
}

}  // namespace levels
