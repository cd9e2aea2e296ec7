#pragma once
// Offers the reward boxes the player is owed (earned, and not taken before the game last
// stopped) once per start of the game: on the map, when nothing else is open — start-up's
// panels (the cloud choice, the update notice, the sign-in), a story and a first-time guide go
// first. One box at a time, oldest first; taking it (the reward box panel) pays it off, and the
// next one follows. A box still owed when this start has offered each one waits for the next.
#include "engine/core/Component.h"

struct OwedBox;

class OwedBoxOffer : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "OwedBoxOffer";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    // The map settles this long (its start-up panels and story open) before a box is offered.
    static constexpr float kSettleSeconds = 1.0f;

protected:
    void Update() override;

private:
    // Whether a panel other than the bottom bar is open, or a guide runs.
    static bool IsSomethingOpen();
    // The oldest owed box this start has not offered yet; null when there is none (or no records).
    static const OwedBox* NextBox();

    float settled_ = 0.0f;
};
