/*
 * Ask puts a request in a queue, and Update, once a frame, either looks after the tip on screen or
 * takes the first request whose target can be pointed at now. RectOf finds the target on screen,
 * IsHeld checks what stands in front of it, Show builds the tip from its template and Place puts
 * arrow and sentence around the target. The player's record and the HUD's functions are
 * process-wide and kept apart from the component, so they can be installed before it exists. The
 * component itself is made by the first request that passes the record's check.
 */
#include "framework/FirstTimeTips.h"

#include "framework/CommonUtils.h"
#include "framework/LoadingManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

FirstTimeTips::Record& RecordSource()
{
    static FirstTimeTips::Record record;
    return record;
}

FirstTimeTips::Hud& HudSource()
{
    static FirstTimeTips::Hud hud;
    return hud;
}

// Compared as an address and not dereferenced here, so it may outlive the HUD it names.
const void*& HudOwner()
{
    static const void* owner = nullptr;
    return owner;
}

// A node counts as inside itself.
bool IsInside(const engine::Node& node, const engine::Node& ancestor)
{
    for (const engine::Node* at = &node; at; at = at->Parent()) {
        if (at == &ancestor) return true;
    }
    return false;
}

FirstTimeTips::ScreenRect ScreenRectOf(const engine::RectTransform& rect, const engine::Canvas& canvas)
{
    // Starts inside out, so the first corner replaces both ends. Taking the least and greatest of
    // the corners also gives an upright box around a rotated or mirrored rectangle.
    FirstTimeTips::ScreenRect out{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
        const glm::vec2 screen = canvas.WorldToScreen(corner);
        out.min = glm::min(out.min, screen);
        out.max = glm::max(out.max, screen);
    }
    return out;
}

bool Overlap(const FirstTimeTips::ScreenRect& a, const FirstTimeTips::ScreenRect& b)
{
    // Rectangles that merely share an edge do not overlap.
    return a.max.x > b.min.x && a.min.x < b.max.x && a.max.y > b.min.y && a.min.y < b.max.y;
}

}  // namespace

void FirstTimeTips::SetRecord(Record record) { RecordSource() = std::move(record); }

void FirstTimeTips::SetHud(const void* owner, Hud hud)
{
    HudOwner() = owner;
    HudSource() = std::move(hud);
}

// When a new HUD calls SetHud before the old one calls ClearHud, the owners differ and the old
// one's call does nothing.
void FirstTimeTips::ClearHud(const void* owner)
{
    if (HudOwner() != owner) return;
    HudOwner() = nullptr;
    HudSource() = {};
}

// Null while there is no UIManager to hang the node on; Ask then returns false and queues nothing.
// The anchors with a zero size delta stretch the node over its parent's whole rectangle.
FirstTimeTips* FirstTimeTips::Get()
{
    if (FirstTimeTips* tips = Instance()) return tips;
    UIManager* ui = UIManager::Instance();
    if (!ui) return nullptr;
    engine::Node* node = engine::Node::Create("firsttimetips", ui->GetNode());
    engine::RectTransform* rect = node->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    return node->AddComponent<FirstTimeTips>();
}

// True means the tip is showing or queued, not that it has been seen. The range check also
// protects kTextIds, which Show indexes by the tip.
bool FirstTimeTips::Ask(FirstTip tip, engine::Node* target, std::function<ScreenRect()> screenRect)
{
    const Record& record = RecordSource();
    if (!target || tip >= FirstTip::Count || !record.isShown || record.isShown(tip)) return false;
    FirstTimeTips* tips = Get();
    if (!tips) return false;
    if (tips->showingTip_ == tip && tips->showing_) return true;
    // Keeps the queue at one entry per tip, so a tip cannot come up a second time from a leftover
    // request.
    for (Asked& asked : tips->waiting_) {
        if (asked.tip != tip) continue;
        // Asked again (the next row of a list): the first target stays while it is there.
        if (!asked.target || !asked.target->ActiveInHierarchy()) {
            asked.target = target;
            asked.screenRect = std::move(screenRect);
        }
        return true;
    }
    tips->waiting_.push_back({tip, target, std::move(screenRect)});
    return true;
}

engine::Node* FirstTimeTips::Showing()
{
    const FirstTimeTips* tips = Instance();
    return tips ? tips->showing_.Get() : nullptr;
}

bool FirstTimeTips::IsWaiting(FirstTip tip)
{
    const FirstTimeTips* tips = Instance();
    return tips && std::any_of(tips->waiting_.begin(), tips->waiting_.end(), [tip](const Asked& a) { return a.tip == tip; });
}

void FirstTimeTips::Update()
{
    // One tip at a time: while one shows the queue is not looked at, and the frame that hides it
    // returns too, so the next comes a frame later at the earliest.
    if (showing_) {
        shownFor_ += engine::Time::unscaledDeltaTime;
        // The tap that brought the tip up does not take it away; the next one anywhere does.
        const bool tapped = engine::Time::frameCount > shownAtFrame_ && engine::Input::GetMouseButtonDown(0);
        // Only a target that is gone ends the tip. One that merely moves out of view gives no
        // rectangle, and the tip stays at its last place until a tap or the time limit.
        if (tapped || shownFor_ >= kSeconds || !showingAsked_.target) {
            HideShowing();
            return;
        }
        // It follows its target: a pop-up still popping in, the camera gliding.
        if (const std::optional<ScreenRect> rect = RectOf(showingAsked_)) Place(*showing_, *rect, !showingOnPopup_);
        return;
    }
    // Must come before the loop, which dereferences each target without a check.
    std::erase_if(waiting_, [](const Asked& asked) { return !asked.target; });
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        // A copy, because the erase below would leave a reference pointing at another entry or
        // past the end. A request that is not ready is passed over, so it does not block those
        // behind it.
        const Asked asked = waiting_[i];
        if (!asked.target->ActiveInHierarchy()) continue;
        const std::optional<ScreenRect> rect = RectOf(asked);
        if (!rect || IsHeld(*asked.target, *rect)) continue;
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        Show(asked, *rect);
        return;
    }
}

bool FirstTimeTips::IsHeld(const engine::Node& target, const ScreenRect& rect) const
{
    if (const Hud& hud = HudSource(); hud.guideShowing && hud.guideShowing()) return true;
    const UIManager* ui = UIManager::Instance();
    // Without the UIManager there is nothing to check against, so the tip goes on waiting.
    if (!ui) return true;
    const engine::Node& root = *ui->GetNode();
    for (const auto& panel : root.Children()) {
        if (!panel->ActiveInHierarchy()) continue;
        const std::string& name = panel->Name();
        // The names are compared letter for letter; a node renamed elsewhere would stop holding
        // tips back.
        if (name == "uimask" || name == "laodingmask" || name == "StoryPanel") return true;
    }
    // A pop-up drawn over the target's middle holds it, unless the target is on that pop-up. A
    // see-through one (the navigation bar's map page) does not.
    const engine::Graphic* top = engine::EventSystem::Raycast((rect.min + rect.max) * 0.5f);
    // Climbs from the graphic that was hit to the direct child of the UIManager's node that
    // contains it. It ends as null when nothing was hit or the graphic lies outside that node.
    const engine::Node* panel = top ? top->GetNode() : nullptr;
    while (panel && panel->Parent() != &root) panel = panel->Parent();
    if (!panel || IsInside(target, *panel)) return false;
    // Only panels listed in popupdic hold a tip; other interface parts over the target do not.
    return ui->popupdic.contains(panel->Name());
}

std::optional<FirstTimeTips::ScreenRect> FirstTimeTips::RectOf(const Asked& asked)
{
    ScreenRect r;
    // Called anew each time, so a tip follows an object that moves on the map.
    if (asked.screenRect) {
        r = asked.screenRect();
    } else {
        const engine::RectTransform* rect = engine::RectTransform::Of(asked.target.Get());
        const engine::Canvas* canvas = engine::Canvas::Of(asked.target.Get());
        if (!rect || !canvas) return std::nullopt;
        r = ScreenRectOf(*rect, *canvas);
    }
    // A target the player cannot see yet (the camera looks elsewhere) waits until it is in view.
    const glm::vec2 middle = (r.min + r.max) * 0.5f;
    const glm::vec2 screen = engine::Screen::Size();
    // Only the middle counts, so a target partly off the edge still qualifies. On a screen 1080
    // wide its middle must lie between 24 and 1056.
    if (middle.x < kMargin || middle.y < kMargin || middle.x > screen.x - kMargin || middle.y > screen.y - kMargin)
        return std::nullopt;
    return r;
}

void FirstTimeTips::Show(const Asked& asked, const ScreenRect& target)
{
    engine::Node* tip = engine::Instantiate(LoadingManager::LoadPopupUI("prefab_firsttip"), GetNode());
    // Leaves before the record is touched, so the tip still counts as not shown and may be asked
    // for again.
    if (!tip) {
        engine::Log::Warning("FirstTimeTips: the tip template \"prefab/prefab_firsttip\" is missing; the tip is not shown");
        return;
    }
    // Panels added to the UIManager's node since the last tip would otherwise come after this one
    // among its children.
    GetNode()->SetAsLastSibling();
    showing_ = tip;
    showingTip_ = asked.tip;
    shownFor_ = 0.0f;
    shownAtFrame_ = engine::Time::frameCount;
    // The tip's number picks the row: CloudCounter is 2, which gives 2082.
    if (engine::Node* label = tip->Find("box/text"))
        CommonUtils::SetTextLanguageId(label->GetComponent<engine::Text>(), kTextIds[static_cast<int>(asked.tip)]);
    // On a pop-up the HUD lies beneath it: only the screen's edges bound the sentence then.
    bool onPopup = false;
    if (const UIManager* ui = UIManager::Instance()) {
        const engine::Node* panel = asked.target.Get();
        while (panel && panel->Parent() && panel->Parent() != ui->GetNode()) panel = panel->Parent();
        onPopup = panel && ui->popupdic.contains(panel->Name());
    }
    // The request has already left the queue; this copy is what Update follows the target by.
    showingAsked_ = asked;
    showingOnPopup_ = onPopup;
    Place(*tip, target, !onPopup);
    if (engine::Node* icon = tip->Find("arrow/icon"))
        engine::DOLocalMoveY(icon, kArrowBob, kArrowBobSeconds).SetLoops(-1, engine::LoopType::Yoyo);
    // Marked as it shows: a kill while it shows does not bring it back.
    if (const Record& record = RecordSource(); record.markShown) record.markShown(asked.tip);
}

// Runs every frame while a tip shows, so it starts afresh from the target and keeps nothing
// between calls. It works by trial: it really moves the box, measures it on screen, and then keeps
// or undoes the move.
void FirstTimeTips::Place(engine::Node& tip, const ScreenRect& target, bool clearOfHud) const
{
    const engine::Canvas* canvas = engine::Canvas::Of(GetNode());
    engine::Node* box = tip.Find("box");
    engine::Node* arrow = tip.Find("arrow");
    const engine::RectTransform* boxRect = engine::RectTransform::Of(box);
    const engine::RectTransform* arrowRect = engine::RectTransform::Of(arrow);
    if (!canvas || !boxRect || !arrowRect) return;
    // The arrow's tip at the top of the target, the sentence above it; below when there is no
    // room above.
    const float arrowHalf = arrowRect->Size().y * 0.5f;
    const float boxHalf = boxRect->Size().y * 0.5f;
    const float middleX = (target.min.x + target.max.x) * 0.5f;
    // With an arrow 100 high and a box 80 high, both pivoted at the centre, the arrow sits at 50
    // and the box at 140, so the box begins where the arrow ends. A dir of -1 mirrors this below
    // the target. The box's sideways shift is reset to 0.
    auto placeSide = [&](int dir) {
        tip.SetPosition(canvas->ScreenToWorld({middleX, dir > 0 ? target.max.y : target.min.y}));
        arrow->SetLocalPosition({0.0f, static_cast<float>(dir) * arrowHalf, 0.0f});
        arrow->SetLocalEulerAngles({0.0f, 0.0f, dir > 0 ? 0.0f : 180.0f});
        box->SetLocalPosition({0.0f, static_cast<float>(dir) * (2.0f * arrowHalf + boxHalf), 0.0f});
    };
    const glm::vec2 screen = engine::Screen::Size();
    // Turns a distance in screen points into the tip's local units. Subtracting two converted
    // points cancels the tip's own position and leaves the scale.
    const auto screenToLocalX = [&](float dx) {
        const glm::vec3 a = tip.InverseTransformPoint(canvas->ScreenToWorld({0.0f, 0.0f}));
        const glm::vec3 b = tip.InverseTransformPoint(canvas->ScreenToWorld({dx, 0.0f}));
        return b.x - a.x;
    };
    const std::vector<ScreenRect> covered = clearOfHud && HudSource().covered ? HudSource().covered() : std::vector<ScreenRect>{};
    // Up first, then down; on each side the sentence slides sideways into the screen and off the
    // HUD's bars and buttons. The first side where it is on screen and clear of them wins; when
    // neither is, the one that covers the least of them.
    const auto coveredArea = [&](const ScreenRect& r) {
        // Each HUD rectangle is grown by the margin first. An overlap of 30 by 20 adds 600, and
        // where HUD rectangles overlap each other the area counts once for each.
        float area = 0.0f;
        for (const ScreenRect& hud : covered) {
            const glm::vec2 lo = glm::max(r.min, hud.min - glm::vec2(kMargin));
            const glm::vec2 hi = glm::min(r.max, hud.max + glm::vec2(kMargin));
            if (hi.x > lo.x && hi.y > lo.y) area += (hi.x - lo.x) * (hi.y - lo.y);
        }
        return area;
    };
    // 0 means that no side has fitted yet.
    int bestDir = 0;
    float bestX = 0.0f;
    float bestArea = 0.0f;
    for (const int dir : {1, -1}) {
        placeSide(dir);
        ScreenRect r = ScreenRectOf(*boxRect, *canvas);
        const float dx = engine::ShiftInside(r.min.x, r.max.x, kMargin, screen.x - kMargin);
        box->SetLocalPosition(box->LocalPosition() + glm::vec3(screenToLocalX(dx), 0.0f, 0.0f));
        r = ScreenRectOf(*boxRect, *canvas);
        // The box slides sideways only, so a side where it runs off the top or bottom is given up.
        if (r.min.y < kMargin || r.max.y > screen.y - kMargin) continue;
        for (const ScreenRect& hud : covered) {
            if (!Overlap(r, {hud.min - glm::vec2(kMargin), hud.max + glm::vec2(kMargin)})) continue;
            // Beside the button, on whichever side keeps the sentence on screen.
            const float left = hud.min.x - kMargin - r.max.x;
            const float right = hud.max.x + kMargin - r.min.x;
            // Left is preferred. For a button from 400 to 500 and a box from 450 to 750, left is
            // -374 and right is 74; left puts the box at 76 to 376, inside the margin, so it is
            // taken.
            const float move = r.min.x + left >= kMargin ? left : right;
            if (r.max.x + move > screen.x - kMargin || r.min.x + move < kMargin) continue;
            const glm::vec3 before = box->LocalPosition();
            box->SetLocalPosition(before + glm::vec3(screenToLocalX(move), 0.0f, 0.0f));
            const ScreenRect moved = ScreenRectOf(*boxRect, *canvas);
            // Moving off one button may land on another, so a move stays only if the total covered
            // area shrinks.
            if (coveredArea(moved) >= coveredArea(r)) {
                box->SetLocalPosition(before);
            } else {
                r = moved;
            }
        }
        const float area = coveredArea(r);
        // The strict comparison leaves a tie with the upper side, which is tried first.
        if (bestDir == 0 || area < bestArea) {
            bestDir = dir;
            bestX = box->LocalPosition().x;
            bestArea = area;
        }
        if (area == 0.0f) break;
    }
    // The loop leaves the box wherever the last trial put it, so the winning side is laid out
    // again and its sideways shift restored.
    if (bestDir != 0) {
        placeSide(bestDir);
        box->SetLocalPosition({bestX, box->LocalPosition().y, 0.0f});
    } else {
        // Neither side fits in height: above the target, without any shift.
        placeSide(1);
    }
}

void FirstTimeTips::HideShowing()
{
    if (showing_) {
        // The bobbing loops without end, so it is stopped before its node is destroyed.
        if (engine::Node* icon = showing_->Find("arrow/icon")) engine::DOKill(icon);
        engine::Destroy(showing_.Get());
    }
    showing_ = nullptr;
    showingTip_ = FirstTip::Count;
    // Also lets go of the caller's screenRect function and whatever it captured.
    showingAsked_ = {};
}

void FirstTimeTips::OnDestroy() { UnregisterInstance(this); }

void FirstTimeTips::DumpState(nlohmann::ordered_json& out) const
{
    // -1 stands for no tip, since 0 is a real one.
    out["showing"] = showing_ ? static_cast<int>(showingTip_) : -1;
    auto& waiting = out["waiting"];
    waiting = nlohmann::ordered_json::array();
    for (const Asked& asked : waiting_) waiting.push_back(static_cast<int>(asked.tip));
}
