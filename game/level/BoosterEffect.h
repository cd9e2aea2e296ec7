#pragma once
// What the boosters ask of their effect pop-ups (the pop-ups themselves live in level_popups and
// are opened by name): a callback run once the effect's part of the show is over. The magic
// wand's pop-up also takes the shelves and the kind it turns their goods into.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <vector>

class CupBoard;

class BoosterEffect : public engine::Component {
public:
    // Set by the level controller right after it opens the pop-up.
    std::function<void()> callback;
};

class MagicEffect {
public:
    virtual ~MagicEffect() = default;
    // The shelves whose chosen slots turn into kind `id` when the sparks land.
    virtual void SetPanel(const std::vector<engine::Ref<CupBoard>>& cupBoards, int id) = 0;
    virtual bool IsConverting() const = 0;
    virtual const std::vector<engine::Ref<CupBoard>>& Boards() const = 0;
    virtual int TargetKind() const = 0;
};
