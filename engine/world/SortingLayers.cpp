/*
 * Maps layer names to integer draw values through one process-wide table that holds "Default" from
 * the start.
 */
#include "engine/world/SortingLayers.h"

#include "engine/core/Log.h"

#include <map>
#include <set>

namespace engine {
namespace {

struct LayerTable {
    std::map<std::string, int, std::less<>> values{{"Default", SortingLayers::kDefault}};
    std::set<std::string, std::less<>> reportedUnknown;
};

LayerTable& Table()
{
    // Built on the first call, so static initialisers in other files can already use it.
    static LayerTable table;
    return table;
}

}  // namespace

void SortingLayers::Define(std::string name, int value) { Table().values[std::move(name)] = value; }

int SortingLayers::ValueOf(std::string_view name)
{
    LayerTable& table = Table();
    if (const auto it = table.values.find(name); it != table.values.end()) return it->second;
    // insert gives true only for a new name, so a drawable asking repeatedly logs once until Reset
    // clears the set.
    if (table.reportedUnknown.insert(std::string(name)).second) {
        Log::Warning("unknown sorting layer \"{}\", drawing it in \"Default\"", name);
    }
    return kDefault;
}

bool SortingLayers::Has(std::string_view name) { return Table().values.find(name) != Table().values.end(); }

void SortingLayers::Reset() { Table() = LayerTable{}; }

}  // namespace engine
