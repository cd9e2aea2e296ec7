/*
 * Tells the component registry which types the world layer offers and which template keys fill
 * which members. Plain public members are bound by member pointer, values behind accessors go
 * through a getter and setter pair, and the tile list has its own reader and writer.
 * RegisterWorldComponents is the single entry point and runs the per-type helpers for the
 * drawables. The quoted keys are what templates contain, so renaming one breaks existing
 * templates, while a member can be renamed freely.
 */
#include "engine/world/WorldComponents.h"

#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "engine/world/Grid.h"
#include "engine/world/LayerCache.h"
#include "engine/world/ParticleBurst.h"
#include "engine/world/SkeletonAnimation.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/Tilemap.h"
#include "engine/world/WorldFields.h"

#include "engine/assets/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {
namespace {

// "tiles": [{"cell": [x, y], "tile": "maptile/tile_grass"}, ...]
bool ReadTiles(Tilemap& map, const FieldJson& in, std::string& error)
{
    // Entries are added to whatever the map already holds, because nothing is cleared first.
    if (!in.is_array()) {
        error = "expected an array of {\"cell\": [x, y], \"tile\": path}";
        return false;
    }
    for (const FieldJson& entry : in) {
        const auto cell = entry.find("cell");
        const auto tile = entry.find("tile");
        // The order of these tests matters. find on a non-object gives end(), and both iterators
        // are compared with end() before they are dereferenced; the size is checked before
        // elements 0 and 1 are read. A coordinate such as 1.0 is refused because it is not stored
        // as an integer, and elements past the second are ignored.
        if (!entry.is_object() || cell == entry.end() || tile == entry.end() || !cell->is_array() || cell->size() < 2 ||
            !(*cell)[0].is_number_integer() || !(*cell)[1].is_number_integer() || !tile->is_string()) {
            // Tiles from entries before the bad one have already been set on the map.
            error = "a tile needs \"cell\": [x, y] and \"tile\": path";
            return false;
        }
        // SetTile's rules apply: a later entry for the same cell replaces the earlier one, and an
        // empty path removes the tile.
        map.SetTile({(*cell)[0].get<int>(), (*cell)[1].get<int>(), 0}, tile->get<std::string>());
    }
    return true;
}

void WriteTiles(const Tilemap& map, FieldJson& out)
{
    // Starting from an explicit array makes an empty map write [] instead of null.
    out = FieldJson::array();
    // Tiles gives cells by y, then x, so the output does not depend on the order in which tiles
    // were set. The nested braces become an object because each pair starts with a string, while
    // {cell.x, cell.y} becomes an array.
    for (const auto& [cell, path] : map.Tiles()) out.push_back({{"cell", {cell.x, cell.y}}, {"tile", path}});
}

ComponentTypeBuilder<ParticleBurst> RegisterParticleBurst()
{
    auto builder = ComponentRegistry::Register<ParticleBurst>();
    world_fields::SortingFields(builder);
    // The sprite path is private to the component, so it is read and written through accessors
    // instead of a member pointer.
    world_fields::StringField<ParticleBurst>(
        builder, "sprite", [](ParticleBurst& p, const std::string& v) { p.SetSprite(v); },
        [](const ParticleBurst& p) { return p.Sprite(); });
    builder.Field("count", &ParticleBurst::count)
        .Field("lifetime", &ParticleBurst::lifetime)
        .Field("speed", &ParticleBurst::speed)
        .Field("spreadDegrees", &ParticleBurst::spreadDegrees)
        .Field("directionDegrees", &ParticleBurst::directionDegrees)
        .Field("gravity", &ParticleBurst::gravity)
        .Field("startScale", &ParticleBurst::startScale)
        .Field("endScale", &ParticleBurst::endScale)
        .Field("startColor", &ParticleBurst::startColor)
        .Field("endColor", &ParticleBurst::endColor)
        .Field("size", &ParticleBurst::size)
        .Field("loop", &ParticleBurst::loop)
        .Field("playOnAwake", &ParticleBurst::playOnAwake);
    return builder;
}

ComponentTypeBuilder<SkeletonAnimation> RegisterSkeletonAnimation()
{
    auto builder = ComponentRegistry::Register<SkeletonAnimation>();
    // The same helper serves each of the four drawables registered here, which keeps their sorting
    // keys alike.
    world_fields::SortingFields(builder);
    builder.Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
        .Field("initialSkinName", &SkeletonAnimation::initialSkinName)
        .Field("animationName", &SkeletonAnimation::animationName)
        .Field("loop", &SkeletonAnimation::loop)
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Field("unscaledTime", &SkeletonAnimation::unscaledTime)
        .Field("color", &SkeletonAnimation::color)
        .Field("flipX", &SkeletonAnimation::flipX)
        .Field("scale", &SkeletonAnimation::scale);
    return builder;
}

ComponentTypeBuilder<SpriteRenderer> RegisterSpriteRenderer()
{
    using world_fields::StringField;
    auto builder = ComponentRegistry::Register<SpriteRenderer>();
    StringField<SpriteRenderer>(
        builder, "sprite", [](SpriteRenderer& s, const std::string& v) { s.SetSprite(v); },
        [](const SpriteRenderer& s) { return s.Sprite(); });
    // The material is kept as a name; only the exact text of kGreyMaterial makes the sprite grey.
    StringField<SpriteRenderer>(
        builder, "material", [](SpriteRenderer& s, const std::string& v) { s.SetMaterial(v); },
        [](const SpriteRenderer& s) { return s.Material(); });
    world_fields::SortingFields(builder);
    builder.Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("size", &SpriteRenderer::size)
        .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit);
    return builder;
}

ComponentTypeBuilder<Tilemap> RegisterTilemap()
{
    auto builder = ComponentRegistry::Register<Tilemap>();
    world_fields::SortingFields(builder);
    // "tiles" is the one key here without a single member behind it, hence the custom pair of
    // functions.
    builder.Field("color", &Tilemap::color)
        .Field("tileAnchor", &Tilemap::tileAnchor)
        .Field("pixelsPerUnit", &Tilemap::pixelsPerUnit)
        .Custom("tiles", ReadTiles, WriteTiles);
    return builder;
}

}  // namespace

void RegisterWorldComponents()
{
    ComponentRegistry::Register<Camera>()
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("clearBackground", &Camera::clearBackground);
    ComponentRegistry::Register<BoxCollider2D>()
        .Field("offset", &BoxCollider2D::offset)
        .Field("isTrigger", &BoxCollider2D::isTrigger)
        .Field("size", &BoxCollider2D::size);
    ComponentRegistry::Register<CircleCollider2D>()
        .Field("offset", &CircleCollider2D::offset)
        .Field("isTrigger", &CircleCollider2D::isTrigger)
        .Field("radius", &CircleCollider2D::radius);
    ComponentRegistry::Register<Grid>()
        .Field("cellSize", &Grid::cellSize)
        .Field("cellGap", &Grid::cellGap)
        .Field("cellLayout", &Grid::cellLayout);
    // No fields are bound, so only the type itself becomes known to the registry.
    ComponentRegistry::Register<LayerCache>();
    // The helpers bind their fields before returning, so the builders they hand back can be
    // dropped.
    RegisterParticleBurst();
    RegisterSkeletonAnimation();
    RegisterSpriteRenderer();
    RegisterTilemap();
}

}  // namespace engine
