#pragma once
// A small burst effect (merge sparkles, box openings, new-object stars): `count` copies of a
// sprite fly out of the node in random directions, fall with `gravity`, shrink or grow from
// `startScale` to `endScale` and blend from `startColor` to `endColor` over `lifetime`. Particles
// live in world space (moving the node after the burst leaves them where they are). Randomness is
// the engine's seeded generator, so a headless run repeats exactly.
#include "engine/world/WorldDrawable.h"
#include "engine/world/WorldTextures.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ParticleBurst : public WorldDrawable {
public:
    static constexpr std::string_view kTypeName = "ParticleBurst";
    std::string_view TypeName() const override { return kTypeName; }

    int count = 12;
    float lifetime = 0.6f;
    // World units per second; each particle takes between half and all of it.
    float speed = 2.0f;
    // Degrees around +x the directions spread over (360: all around; 90 upwards: spread 90, angle 90).
    float spreadDegrees = 360.0f;
    float directionDegrees = 90.0f;
    // World units per second², pulling down.
    float gravity = 0.0f;
    float startScale = 1.0f;
    float endScale = 0.0f;
    Color startColor{1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // A particle's world size at scale 1; (0, 0) takes the picture's size at 100 pixels per unit.
    glm::vec2 size{0.0f};
    // A new burst starts when the last particle of the previous one dies.
    bool loop = false;
    bool playOnAwake = false;

    void SetSprite(std::string_view path) { sprite_.SetPath(path); }
    const std::string& Sprite() const { return sprite_.Path(); }
    void SetTexture(std::shared_ptr<Texture> texture) { sprite_.Set(std::move(texture)); }

    // Emits a new burst (particles already flying keep flying).
    void Play();
    // No new bursts; flying particles finish.
    void Stop();
    void Clear();
    bool IsPlaying() const { return playing_; }
    std::size_t AliveCount() const { return particles_.size(); }

    void CollectQuads(std::vector<WorldQuad>& out) const override;
    void DumpState(nlohmann::ordered_json& out) const override;

    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec2 velocity{0.0f};
        float ageSeconds = 0.0f;
    };
    const std::vector<Particle>& Particles() const { return particles_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Emit();

    LazyTexture sprite_;
    std::vector<Particle> particles_;
    bool playing_ = false;
};

}  // namespace engine
