#pragma once
// Everything process-wide the game sets up, in one list (GameServices.cpp): the links between its
// layers (language rows and sound switches read from the player's data, the sign-in told to the
// host), what start-up installs (the settings, the scene switch through the loading scene, the
// host's rewarded advertisements, the kept service nodes) and the process state that starts
// empty (the event bus, the map's link for the HUD, the device record, the start-up flag, the
// next scene, the global values, the sound output).
//
// Start-up runs Register, which installs the list in order; Unregister puts every entry back as a
// fresh process has it, in reverse order. The test reset is Unregister then Link, so each test
// begins from what every program built on the game has.
//
// The services themselves (GameDataManager, UIManager, NetManager, ObjectPoolManager,
// SoundManager, AdManager) register as the single Instance when they wake and unregister when they
// go (framework/SingleInstance.h).
#include "boot/GameSettings.h"

#include <string>
#include <string_view>
#include <vector>

class GameServices {
public:
    static constexpr const char* kGameManagerNode = "GameManager";

    // The whole list, at the game's start-up (the settings with `serverOverride` when not empty).
    static void Register(const GameSettings& settings, const std::string& serverOverride);
    // Every entry back to a fresh process's, last installed first.
    static void Unregister();
    // Only the links between the layers; every program on the game has them (RegisterGameComponents).
    static void Link();

    // Makes whichever of the kept service nodes does not exist yet: "AdManager" (AdManager, the
    // node the host addresses) and "GameManager" (GameDataManager, NetManager).
    static void EnsureCreated();

    // The entries' names, in install order.
    static std::vector<std::string_view> Names();
};
