/*
 * Resets the engine first, then removes the game's services and reinstalls only the links.
 */
#include "boot/ResetGameForTests.h"

#include "boot/GameServices.h"

#include "engine/platform/ResetForTests.h"

#include <utility>

void ResetGameForTests(std::string activeScene)
{
    engine::ResetForTests(std::move(activeScene));
    GameServices::Unregister();
    GameServices::Link();
}
