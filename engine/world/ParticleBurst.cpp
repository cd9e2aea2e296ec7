/*
 * Simulates and draws a burst of short-lived sprites. Play emits a batch into particles_, Update
 * ages and moves it and removes the dead, and CollectQuads turns the survivors into quads without
 * moving them. playing_ only decides what happens once the list is empty: emit again when looping,
 * otherwise switch off.
 */
#include "engine/world/ParticleBurst.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/world/WorldFields.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleBurst::Awake()
{
    if (playOnAwake) Play();
}

void ParticleBurst::Play()
{
    playing_ = true;
    Emit();
}

void ParticleBurst::Stop() { playing_ = false; }

void ParticleBurst::Clear() { particles_.clear(); }

void ParticleBurst::OnDisable()
{
    particles_.clear();
    playing_ = false;
}

void ParticleBurst::Emit()
{
    const glm::vec3 origin = GetNode() ? GetNode()->Position() : glm::vec3(0.0f);
    for (int i = 0; i < count; ++i) {
        // The random offset covers half the spread on either side: direction 90 with spread 60
        // gives angles from 60 to 120 degrees.
        const float angle = glm::radians(directionDegrees + Random::Range(-0.5f, 0.5f) * spreadDegrees);
        const float magnitude = speed * Random::Range(0.5f, 1.0f);
        particles_.push_back(Particle{origin, glm::vec2(std::cos(angle), std::sin(angle)) * magnitude, 0.0f});
    }
}

void ParticleBurst::Update()
{
    const float dt = Time::deltaTime;
    for (Particle& p : particles_) {
        p.ageSeconds += dt;
        // Velocity changes before position, so this frame's gravity already affects this frame's
        // move.
        p.velocity.y -= gravity * dt;
        p.position += glm::vec3(p.velocity * dt, 0.0f);
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.ageSeconds >= lifetime; });
    if (particles_.empty() && playing_) {
        if (loop) {
            Emit();
        } else {
            playing_ = false;
        }
    }
}

void ParticleBurst::CollectQuads(std::vector<WorldQuad>& out) const
{
    const Texture* texture = sprite_.Get();
    if (!texture || particles_.empty()) return;
    glm::vec2 base = size;
    // One non-positive side is enough to replace both, so a width without a height has no effect.
    if (base.x <= 0.0f || base.y <= 0.0f) {
        base = glm::vec2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())) /
               WorldTextures::kPixelsPerUnit;
    }
    for (const Particle& p : particles_) {
        const float t = lifetime > 0.0f ? std::clamp(p.ageSeconds / lifetime, 0.0f, 1.0f) : 1.0f;
        // Scale 1 to 0 at age 0.15 of 0.6 gives t = 0.25 and a scale of 0.75.
        const float s = startScale + (endScale - startScale) * t;
        if (s <= 0.0f) continue;
        WorldQuad quad;
        quad.texture = texture;
        quad.center = p.position;
        quad.size = base * s;
        quad.tint = startColor + (endColor - startColor) * t;
        out.push_back(quad);
    }
}

void ParticleBurst::DumpState(nlohmann::ordered_json& out) const
{
    out["playing"] = playing_;
    out["particles"] = particles_.size();
}

}  // namespace engine
