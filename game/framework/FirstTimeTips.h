#pragma once
// Short first-time tips: one sentence on a dark backing and a bobbing arrow pointing at the thing
// it explains, shown once per player at the moment that thing first matters. They never block:
// nothing of the tip catches a tap, and it goes on the next tap anywhere or after a few seconds.
//
// A tip asked for while a guide, the story, a mask or a pop-up in front of its target is up
// waits for them to go; one asked for while another tip shows waits its turn. "Shown" is the
// player's record (PlayerData::showntips), reached through the source the start-up installs.
#include "framework/SingleInstance.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}  // namespace engine

// The tips, in the order of their bits in the player record: never reorder, only append.
enum class FirstTip {
    EnergyGained = 0,        // the map: the first energy a merge earned
    LockedCellTapped = 1,    // the map: the first locked tile tapped
    CloudCounter = 2,        // the map: the first cloud counter in view
    StoryObjectDropped = 3,  // the map: the first story item out of a box
    LockedShelf = 4,         // a level: the first locked shelf's badge
    BoosterOffer = 5,        // a level's start pop-up: the boosters offered before it
    TaskGo = 6,              // the tasks panel: a task's "Go"
    Count
};

class FirstTimeTips : public engine::Component, public SingleInstance<FirstTimeTips> {
public:
    static constexpr std::string_view kTypeName = "FirstTimeTips";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kSeconds = 5.0f;          // a tip goes by itself after this long
    static constexpr float kArrowBob = 18.0f;        // canvas units
    static constexpr float kArrowBobSeconds = 0.6f;  // one way
    static constexpr float kMargin = 24.0f;          // screen points kept free at the edges and the HUD
    // The language row of each tip's sentence.
    static constexpr std::array<int, static_cast<int>(FirstTip::Count)> kTextIds = {2080, 2081, 2082, 2083, 2084, 2085, 2086};

    // A rectangle in screen points (origin bottom left).
    struct ScreenRect {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
    };
    // Whether a tip was shown, and marking one shown (one commit). Without a source no tip shows.
    struct Record {
        std::function<bool(FirstTip)> isShown;
        std::function<void(FirstTip)> markShown;
    };
    static void SetRecord(Record record);
    // What the screen's HUD adds: whether one of its guides shows, and the rectangles its bars
    // and buttons cover (a tip keeps clear of them). Empty functions: no guide, nothing covered.
    // The HUD that set it takes it away again (a later HUD's stays).
    struct Hud {
        std::function<bool()> guideShowing;
        std::function<std::vector<ScreenRect>()> covered;
    };
    static void SetHud(const void* owner, Hud hud);
    static void ClearHud(const void* owner);

    // The one door: show `tip` pointing at `target` when it has not been shown before. The arrow
    // points at the top of the target's rectangle on its canvas (at its bottom when the sentence
    // has no room above), or of `screenRect()` for a target that is no interface element (an
    // object on the map). The tip waits while the target is inactive or off screen and is
    // dropped, not marked, when the target goes. False when it was shown before (or no record is
    // installed) and nothing is asked.
    static bool Ask(FirstTip tip, engine::Node* target, std::function<ScreenRect()> screenRect = {});

    // The tip showing now, if any (tests, the shots).
    static engine::Node* Showing();
    static bool IsWaiting(FirstTip tip);

protected:
    void Awake() override { RegisterInstance(this); }
    void Update() override;
    void OnDestroy() override;

private:
    struct Asked {
        FirstTip tip = FirstTip::Count;
        engine::Ref<engine::Node> target;
        std::function<ScreenRect()> screenRect;
    };
    static FirstTimeTips* Get();
    bool IsHeld(const engine::Node& target, const ScreenRect& rect) const;
    static std::optional<ScreenRect> RectOf(const Asked& asked);
    void Show(const Asked& asked, const ScreenRect& target);
    void Place(engine::Node& tip, const ScreenRect& target, bool clearOfHud) const;
    void HideShowing();

    std::vector<Asked> waiting_;
    engine::Ref<engine::Node> showing_;
    FirstTip showingTip_ = FirstTip::Count;
    Asked showingAsked_;
    bool showingOnPopup_ = false;
    float shownFor_ = 0.0f;
    long long shownAtFrame_ = 0;
};
