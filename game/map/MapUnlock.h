#pragma once
// How the map opens: energy from merges flows into one locked cell at a time (the current unlock
// tile, the first locked record in record order) and opens it at its cost; the tile map shows
// locked and just-opened cells; the clouds over the map count the cells opened and lift one after
// another.
#include "map/MapData.h"
#include "map/SceneDataOps.h"

#include <glm/glm.hpp>

#include <optional>

namespace engine {
class Node;
}

class MainSceneView;
struct MapTileConfig;

class MapUnlock {
public:
    static constexpr const char* kUnlockFlyPath = "prefab/sceneuiprefab/prefab_unlockfly";

    explicit MapUnlock(MainSceneView& view) : view_(view) {}
    MapUnlock(const MapUnlock&) = delete;
    MapUnlock& operator=(const MapUnlock&) = delete;

    // The cell energy goes to, or none.
    std::optional<Cell> curunlcoktile;

    // At the map's start: every locked cell shows its locked tile, and the first locked one is
    // the current unlock tile.
    void ShowLockedTiles();
    // The cloud the first start names current: the first of the scene's clouds that is there and
    // not open, when none is current yet; 0 otherwise.
    int FirstCloudToName() const;
    void InitSceneCloud();
    void SortYunOrder(engine::Node* cloud);

    // The current unlock tile and its cost, as MapData takes them.
    MapData::UnlockTile CurrentTile() const;
    // Energy from a merge at worldpos: one action (MapData::AddUnLockEnergies), then its flight.
    void AddUnLockEnergies(int addvalue, const glm::vec3& worldpos);
    // What an addition of `addvalue` did, shown: the opened cell's tile, the next unlock tile,
    // the energy flying from worldpos into the object on the cell it went to.
    void ShowEnergy(const MapData::EnergyResult& result, int addvalue, const glm::vec3& worldpos);

private:
    const MapTileConfig* RowOf(Cell cell) const;

    MainSceneView& view_;
};
