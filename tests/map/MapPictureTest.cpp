// The map's tiles and clouds are drawn from cached pictures: drawn offscreen with the shipped
// pictures, opening a cell and lifting a cloud change the picture where they are, and the cached
// picture stays the one the map draws without its cache.
#include "MapSceneSupport.h"

#include "map/MapCloud.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/world/Camera.h"
#include "engine/world/LayerCache.h"
#include "engine/world/Tilemap.h"
#include "engine/world/World.h"
#include "engine/world/WorldDrawable.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Share of the pixels inside (or outside) `box` (output pixels) with a channel off by more than
// 32 from every pixel of the other picture within `slack` pixels (1 forgives the whole-pixel
// placement of a layer drawn from its cache).
double ChangedShare(const engine::PixelImage& a, const engine::PixelImage& b, const SDL_Rect& box, bool inside, int slack = 0)
{
    auto near = [](glm::u8vec4 p, glm::u8vec4 q) {
        for (int k = 0; k < 3; ++k) {
            if (std::abs(int(p[k]) - int(q[k])) > 32) return false;
        }
        return true;
    };
    std::size_t changed = 0;
    std::size_t total = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const bool in = x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h;
            if (in != inside) continue;
            ++total;
            bool matched = false;
            for (int dy = -slack; dy <= slack && !matched; ++dy) {
                for (int dx = -slack; dx <= slack && !matched; ++dx) {
                    const int qx = std::clamp(x + dx, 0, b.width - 1);
                    const int qy = std::clamp(y + dy, 0, b.height - 1);
                    matched = near(a.At(x, y), b.At(qx, qy));
                }
            }
            if (!matched) ++changed;
        }
    }
    return total ? static_cast<double>(changed) / static_cast<double>(total) : 0.0;
}

}  // namespace

class MapPictureTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        renderer_ = engine::SdlRenderer::CreateOffscreen(540, 960);
        ASSERT_TRUE(renderer_);
        renderSystem_ = std::make_unique<engine::RenderSystem>(*renderer_);
        engine::World::Install(renderSystem_.get());
    }
    void TearDown() override
    {
        engine::World::Uninstall();
        MapSceneTest::TearDown();
        engine::TextureCache::Clear();
        renderSystem_.reset();
        renderer_.reset();
    }

    engine::LayerCache* Cache() const { return view_->tilemap->GetNode()->GetComponent<engine::LayerCache>(); }
    MapCloud* Cloud(int id) const
    {
        engine::Node* node = view_->GetNode()->Find("Grid/Tilemap/yun" + std::to_string(id));
        return node ? node->GetComponent<MapCloud>() : nullptr;
    }
    void LookAt(const glm::vec3& world)
    {
        engine::Camera::Main()->GetNode()->SetPosition({world.x, world.y, -10.0f});
        StepFrames(1);
    }
    // The cached picture (without the objects on the cells, which are not cached and move on
    // their own), checked against the frame drawn without the cache.
    engine::PixelImage Picture(const std::string& what)
    {
        std::vector<engine::WorldDrawable*> hidden;
        for (engine::WorldDrawable* d :
             view_->GetNode()->Find("itemparent")->GetComponentsInChildren<engine::WorldDrawable>(false)) {
            if (!d->Enabled()) continue;
            d->SetEnabled(false);
            hidden.push_back(d);
        }
        Cache()->SetEnabled(false);
        renderSystem_->DrawFrame();
        const engine::PixelImage direct = renderer_->ReadPixels();
        Cache()->SetEnabled(true);
        renderSystem_->DrawFrame();
        const engine::PixelImage cached = renderer_->ReadPixels();
        for (engine::WorldDrawable* d : hidden) d->SetEnabled(true);
        const SDL_Rect none{0, 0, 0, 0};
        EXPECT_LT(ChangedShare(direct, cached, none, false, 1), 0.0005) << what << ": cached and direct pictures differ";
        return cached;
    }
    // Output pixels around a world point, `half` pixels each way.
    SDL_Rect BoxAround(const glm::vec3& world, int half) const
    {
        const glm::vec2 canvas = CanvasPx(world);
        const float scale = renderer_->OutputScale();
        return {static_cast<int>(canvas.x * scale) - half, static_cast<int>(canvas.y * scale) - half, 2 * half, 2 * half};
    }

    std::unique_ptr<engine::SdlRenderer> renderer_;
    std::unique_ptr<engine::RenderSystem> renderSystem_;
};

TEST_F(MapPictureTest, OpeningACellAndLiftingACloudRedrawTheCachedMapWhereTheyAre)
{
    data_->gameConfig.mapCloudOpenConfigs[0].need_dikuai = 2;
    LoadMap();
    ASSERT_TRUE(Cache());
    ClearMap();
    for (const SceneItemData& record : std::vector<SceneItemData>(Scene().sceneItemDatas)) {
        if (!record.isopen) Place(SceneDataOps::GetLocalVectorInt(record), 1040);
    }
    auto openNextCell = [&] {
        view_->AddUnLockEnergies(1000 - Scene().unlocktileenergies, glm::vec3(0.0f));
        Scene().unlocktileenergies = 0;
        StepSeconds(1.0f);  // the energy's flight, the cloud's lift
    };

    // A cell opens: its tile changes from the locked to the open picture, and only there.
    ASSERT_TRUE(view_->Unlocking().curunlcoktile.has_value());
    const Cell cell = *view_->Unlocking().curunlcoktile;
    const glm::vec3 cellCentre = view_->gridLayout->GetCellCenterWorld(cell);
    const std::string lockedTile = view_->tilemap->GetTile(cell);
    LookAt(cellCentre);
    const engine::PixelImage closed = Picture("before the cell opens");
    const std::uint64_t composed = Cache()->Compositions();
    openNextCell();
    ASSERT_NE(view_->tilemap->GetTile(cell), lockedTile);
    const engine::PixelImage opened = Picture("after the cell opened");
    EXPECT_GT(Cache()->Compositions(), composed);
    const SDL_Rect around = BoxAround(cellCentre, 110);
    EXPECT_GT(ChangedShare(closed, opened, around, true), 0.05) << "the open tile shows";
    EXPECT_LT(ChangedShare(closed, opened, around, false), 0.002) << "nothing else changed";

    // The next cell is the cloud's last: the cloud lifts and the map under it shows.
    MapCloud* cloud = Cloud(1);
    ASSERT_TRUE(cloud);
    glm::vec3 cloudCentre{0.0f};
    int pieces = 0;
    for (const auto& piece : cloud->GetNode()->Children()) {
        if (piece->Name().rfind("piece", 0) != 0) continue;
        cloudCentre += piece->Position();
        ++pieces;
    }
    ASSERT_GT(pieces, 0);
    cloudCentre /= static_cast<float>(pieces);
    LookAt(cloudCentre);
    const engine::PixelImage covered = Picture("under the cloud");
    openNextCell();
    ASSERT_FALSE(cloud->GetNode()->ActiveSelf()) << "the cloud lifted";
    LookAt(cloudCentre);
    const engine::PixelImage lifted = Picture("after the cloud lifted");
    EXPECT_GT(ChangedShare(covered, lifted, BoxAround(cloudCentre, 60), true), 0.3) << "the map under the cloud shows";
}

TEST_F(MapPictureTest, TheMapBackFromALevelLooksAsBeforeWithThePicturesItKept)
{
    LoadMap();
    ASSERT_TRUE(Cache());
    const glm::vec3 spot = view_->gridLayout->GetCellCenterWorld({1, -1, 0});
    LookAt(spot);
    const engine::PixelImage before = Picture("before the level");

    // The map's scene goes (a level is played) and comes back.
    LoadMap();
    ASSERT_TRUE(Cache());
    EXPECT_EQ(Cache()->Compositions(), 0u);
    LookAt(spot);
    const engine::PixelImage after = Picture("back from the level");
    EXPECT_EQ(Cache()->Compositions(), 0u) << "the pictures kept from before are shown as they are";
    const SDL_Rect none{0, 0, 0, 0};
    EXPECT_LT(ChangedShare(before, after, none, false), 0.0005) << "the same map as before";
}
