#pragma once
// The process-wide services, made once and kept across scene loads: the host bridge on the node
// the host addresses ("AdManager"), the saved data and the HTTP client on "GameManager".
class GameServices {
public:
    static constexpr const char* kGameManagerNode = "GameManager";
    // Creates whichever of them does not exist yet.
    static void EnsureCreated();
};
