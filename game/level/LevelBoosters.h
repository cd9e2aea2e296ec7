#pragma once
// The boosters of a level run: which goods each one picks and what it does to them, working on a
// LevelPanel and its shelves through their public operations. The level controller's booster
// entry points forward here. A shelf that is still locked is never touched, and the ids found on
// locked shelves stay out of the magic's and the shuffle's choices.
#include "config/PropType.h"

#include "engine/core/Ref.h"

#include <functional>
#include <map>
#include <vector>

class CupBoard;
class LevelPanel;

class LevelBoosters {
public:
    using Shelves = std::vector<engine::Ref<CupBoard>>;

    // Goods the magic may also take beyond the given shelves (stored shelves not built yet): their
    // ids count as lying behind (or on a locked shelf), and `take` (id, count, target) turns up to
    // `count` goods of the id into the target there, returning how many it took.
    struct MagicExtra {
        std::vector<int> behind;
        std::vector<int> locked;
        std::function<int(int, int, int)> take;
    };

    static constexpr int kSceneHammerKinds = 4;
    static constexpr int kLevelHammerKinds = 1;
    static constexpr int kGoodsPerKind = 3;
    static constexpr int kHammerMaxLayer = 1000;
    static constexpr int kMagicMaxLayer = 500;
    static constexpr int kMagicMaxKinds = 3;
    static constexpr int kTimeUpSeconds = 60;
    static constexpr float kHammerComboDelaySeconds = 0.5f;
    static constexpr float kHammerComboStepSeconds = 0.2f;
    static constexpr float kShuffleFlightSeconds = 0.7f;
    static constexpr int kShuffleMaxFill = 3;

    // --- Choosing goods (no pop-ups, no stock) ------------------------------------------------

    // Up to `kindcount` ids of the unlocked shelves' front layers, most frequent first; on equal
    // counts the id met first (shelf by shelf, slot by slot). Only ids of which three goods lie
    // on the unlocked shelves of the list (down to layer offset 1000) are chosen.
    static std::vector<int> GetHammerId(const Shelves& cupboardlist, int kindcount);
    // Selects `totalnum` goods of the id on the unlocked shelves: front layers of all of them
    // first, then one layer deeper at a time, down to layer offset 1000.
    static void SelectAddRemove(int goodid, int totalnum, int layernum, const Shelves& cupboardlist);
    // The magic's selection of one id: like the hammer's, down to layer offset 501.
    static void SetSelectCupBoards(int id, int totalnum, int layer, const Shelves& cupboardlist);
    // The kinds the magic works on: up to three front kinds in random order; with fewer in front,
    // kinds found only behind make up at most two kinds in all. No id of a locked shelf. May be
    // empty.
    static std::vector<int> GetMagicIds(const Shelves& cupboardlist, const MagicExtra* extra = nullptr);

    // What the shuffle's second half computes from the ids alone.
    struct ShufflePlan {
        std::vector<int> dealt;   // the pool P after the shuffle, dealt over the occupied front slots
        std::vector<int> fillup;  // G: ids short of three in the level's front layers
    };
    // P, F and G over the given unlocked shelves; `frontCounts` (A) and `excluded` (X) come from the
    // whole level.
    static ShufflePlan PlanShuffle(const Shelves& shfullleboards, const std::map<int, int>& frontCounts,
                                   const std::vector<int>& excluded);

    // --- Whole boosters ------------------------------------------------------------------------

    // The pre-level chain from `index` on: hammer, time-up, star buff.
    static void UseSceneProp(LevelPanel& panel, int index);
    static void UseTimeUpProp(LevelPanel& panel);
    static void UseStarAddProp(LevelPanel& panel);
    static void UseHammerTool(LevelPanel& panel, int kindcount, const Shelves& cupBoardslist);
    // False (nothing shown, nothing changed) when there is no kind to work on.
    static bool UseMagicTool(LevelPanel& panel, const Shelves& cupboardlist, const MagicExtra* extra = nullptr);
    // The magic has a kind to work on (see GetMagicIds).
    static bool CanUseMagic(const Shelves& cupboardlist, const MagicExtra* extra = nullptr);
    static void TimeStop(LevelPanel& panel);
    // Opens "ShufferPropPanel" and starts the shuffle over the fixed shelves.
    static void UseShuffle(LevelPanel& panel);
    static void ShfullEvent(LevelPanel& panel, const Shelves& shfullleboards);
    static void ClickShfullleEvent(LevelPanel& panel, const Shelves& shfullleboards);

    // Whether an in-level booster has something to work on right now; the bar asks before it
    // takes a use from stock. The magic and the level hammer can come up empty (the hammer when no
    // shown kind can be taken whole).
    static bool CanUse(LevelPanel& panel, PropType type);

    // A magic conversion still waiting in its pop-up is applied at once, so a second booster never
    // works on (or grinds) slots the magic has already picked.
    static void FinishPendingMagic();
};
