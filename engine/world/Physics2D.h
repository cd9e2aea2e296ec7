#pragma once
// The map's 2D queries and trigger contacts, without bodies or forces.
//
// Point queries answer topmost first, as the player sees it: a collider whose node (or a node
// below it) draws something ranks by the topmost such drawable — sorting layer value, then
// sorting order, then hierarchy order, all descending; colliders with nothing drawn come after
// all of those, in reverse hierarchy order. Trigger colliders are found too.
//
// Triggers: once a frame (the engine's AfterRoutines hook, after tweens moved things), every pair
// of live colliders of different nodes where at least one is a trigger and the shapes overlap is
// a contact. A new contact calls OnTriggerEnter2D on the ITriggerHandler components of both nodes;
// a contact that ends calls OnTriggerExit2D on both. Contacts end when the shapes part (seen at
// the next step) or at once when either collider is disabled, deactivated or destroyed.
#include "engine/core/Engine.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Collider2D;

class Physics2D {
public:
    static constexpr int kAllLayers = ~0;

    // The topmost collider at the point; null when none. `layerMask` filters by node layer bits.
    static Collider2D* OverlapPoint(glm::vec2 point, int layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapPointAll(glm::vec2 point, int layerMask = kAllLayers);

    // Finds new and ended trigger contacts and calls their handlers (the system does this).
    static void StepTriggers();
    // Ends the contacts of a collider that stops taking part (Collider2D::OnDisable calls it).
    static void EndContactsOf(Collider2D& collider);
    // Forgets every contact without calling anyone (between tests, on shutdown).
    static void ResetTriggers();
    // Number of current trigger contacts.
    static std::size_t ContactCount();

    // The engine system that steps triggers; add it with Engine::AddSystem.
    static System& TriggerSystem();
};

}  // namespace engine
