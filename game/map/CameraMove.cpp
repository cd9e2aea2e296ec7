/*
 * Turns pointer, touch, wheel and key input into movement and size of one orthographic camera.
 * Start caches the camera and the edges of the boundary collider, and LateUpdate then runs drag,
 * pinch, wheel and keys in turn on the same camera node. These moves pass through
 * ClamepedCameraPos, which needs the current orthographic size, so a zoom sets the size before it
 * clamps. Glides run as tweens on the camera's node and are killed before another input takes
 * over, or the two would write the same position.
 */
#include "map/CameraMove.h"

#include "map/MainSceneView.h"

#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/GlobalData.h"
#include "framework/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// std::clamp with a range that may be empty: then the middle of the two ends.
float ClampOrCentre(float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5f; }

}  // namespace

void CameraMove::Start()
{
    // The cached reference is still empty here, so this runs the fallbacks of MainCamera once and
    // keeps the result.
    _maincamera = MainCamera();
    if (engine::Camera* camera = _maincamera.Get()) {
        halfHeight = camera->orthographicSize;
        halfWidth = camera->orthographicSize * camera->Aspect();
        m_othrSize = camera->orthographicSize;
    }
    EventManager::Listen<EventType::MOVECAMERAEVENT>(this, &CameraMove::OnMoveCameraEvent);
    subscribed_ = true;
    // The edges are read once. Without a collider they stay 0, and for any positive view size
    // ClamepedCameraPos then answers x = 0 and y = 0.
    if (engine::Collider2D* bound = boundaryCollider.Get()) {
        const engine::Bounds2D box = bound->Bounds();
        _minx = box.min.x;
        _maxx = box.max.x;
        _miny = box.min.y;
        _maxy = box.max.y;
    } else {
        engine::Log::Error("{}", kNoBoundaryError);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBgMusic();
}

void CameraMove::OnDestroy()
{
    // The flag covers a component destroyed before Start ran, which has no subscription to take
    // back.
    if (subscribed_) EventManager::Unlisten<EventType::MOVECAMERAEVENT>(this, &CameraMove::OnMoveCameraEvent);
    subscribed_ = false;
}

// Tries the cached camera, then one on this node, then the scene's main camera. The result can be
// null, so callers test it.
engine::Camera* CameraMove::MainCamera() const
{
    if (engine::Camera* camera = _maincamera.Get()) return camera;
    if (engine::Camera* own = GetComponent<engine::Camera>()) return own;
    return engine::Camera::Main();
}

// Without a camera the raw screen position comes back with z = 0, so the result is then in screen
// units.
glm::vec3 CameraMove::GetWorldPostion() const
{
    engine::Camera* camera = MainCamera();
    const glm::vec3 mouse = engine::Input::mousePosition();
    if (!camera) return glm::vec3(mouse.x, mouse.y, 0.0f);
    // The camera looks along +z from its own z, so the plane z = 0 is -z in front of it.
    const float depth = -camera->GetNode()->Position().z;
    glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(mouse.x, mouse.y, depth));
    world.z = 0.0f;
    return world;
}

glm::vec3 CameraMove::GetScreenPos(const glm::vec3& world) const
{
    engine::Camera* camera = MainCamera();
    return camera ? camera->WorldToScreenPoint(world) : world;
}

// orthographicSize is half the view's height, and times the aspect half its width. With size 5,
// aspect 2 and a boundary from -20 to 20, x is held in -10 to 10; with a boundary from -8 to 8 the
// range is 2 to -2, which is empty, and x becomes 0.
glm::vec3 CameraMove::ClamepedCameraPos(const glm::vec3& position) const
{
    engine::Camera* camera = MainCamera();
    const float size = camera ? camera->orthographicSize : 0.0f;
    const float aspect = camera ? camera->Aspect() : 1.0f;
    return {ClampOrCentre(position.x, _minx + size * aspect, _maxx - size * aspect),
            ClampOrCentre(position.y, _miny + size, _maxy - size), position.z};
}

// Writes the position at once, neither clamping it nor stopping a glide: both are up to the
// caller.
void CameraMove::MoveCamera(const glm::vec3& to) const
{
    if (engine::Camera* camera = MainCamera()) camera->GetNode()->SetPosition(to);
}

// Keeps m_othrSize and the camera's own size equal, because the pinch computes from the first and
// the wheel from the second.
void CameraMove::SetSize(float size)
{
    m_othrSize = size;
    if (engine::Camera* camera = MainCamera()) camera->orthographicSize = size;
}

// --- Per frame ------------------------------------------------------------------------------

void CameraMove::LateUpdate()
{
    // Pan goes first because it updates _ismousedown, which PanWithKeys reads in the same frame.
    Pan();
    ZoomOnPhone();
    ZoomOnPlayer();
    PanWithKeys();
}

// Keeps the grabbed world point under the pointer. With the anchor at x = 2, the pointer at 3 and
// the camera at 0, the target is -1. Halfway there the camera is at -0.5 and a resting pointer
// reads 2.5, which gives -1 again, so recomputing during the glide does not shift the target.
void CameraMove::Pan()
{
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        // A press on the UI takes no anchor and starts no pan.
        if (CommonUtils::IsPointerOverUIObject()) return;
        _ismousedown = true;
        _lastmousepos = GetWorldPostion();
    }
    // Two touches pinch; the pan waits and takes its anchor again when one lifts.
    const bool pinching = engine::Input::touchCount() >= 2;
    if (_ismousedown && pinching) _lastmousepos = GetWorldPostion();
    if (_ismousedown && !pinching && engine::Input::GetMouseButton(0) && !GlobalData::indragingitem) {
        const glm::vec3 p = GetWorldPostion();
        if (glm::length(glm::vec2(p - _lastmousepos)) >= kPanThreshold) {
            engine::Node* node = camera->GetNode();
            const glm::vec3 target = ClamepedCameraPos(node->Position() - (p - _lastmousepos));
            engine::DOKill(node);
            // The glide may end after this component is gone, so the callback looks it up through
            // a Ref instead of using this.
            const engine::Ref<CameraMove> self(this);
            engine::DOMove(node, target, kPanSeconds).OnComplete([self] {
                if (CameraMove* move = self.Get()) move->_lastmousepos = move->GetWorldPostion();
            });
        }
    }
    if (engine::Input::GetMouseButtonUp(0)) _ismousedown = false;
}

// Compares the finger distance with the one stored at the last accepted step. Fingers moving apart
// give a positive d and a smaller size, which zooms in.
void CameraMove::ZoomOnPhone()
{
    if (engine::Input::touchCount() < 2) return;
    const engine::Touch touch1 = engine::Input::GetTouch(0);
    const engine::Touch touch2 = engine::Input::GetTouch(1);
    // The second finger's landing sets the baseline, so a new pinch is not measured against the
    // previous one.
    if (touch2.phase == engine::TouchPhase::Began) {
        m_oldTouch1 = touch1;
        m_oldTouch2 = touch2;
        return;
    }
    if (touch1.phase != engine::TouchPhase::Moved && touch2.phase != engine::TouchPhase::Moved) return;
    const float oldDistance = glm::distance(m_oldTouch1.position, m_oldTouch2.position);
    const float newDistance = glm::distance(touch1.position, touch2.position);
    const float d = newDistance - oldDistance;
    // Returns before the baseline moves, so slow changes add up: two steps of 8 points count as 16
    // and pass the threshold of 15.
    if (std::abs(d) < kPinchThreshold) return;
    m_oldTouch1 = touch1;
    m_oldTouch2 = touch2;
    // The baseline has already moved, so fingers that turn back at a size limit are measured from
    // where they turned.
    if (d > 0.0f && m_othrSize <= minothersize) return;
    if (d < 0.0f && m_othrSize >= maxothersize) return;
    const float dt = engine::Time::deltaTime;
    // With size 6, d = 20, dt = 0.02 and the default rates, 6 - 80 is clamped to 4, and the next
    // line goes 0.36 of the way, to 5.28. Its cap of 1 keeps a long frame from overshooting the
    // target.
    const float target = std::clamp(m_othrSize - d * dt * static_cast<float>(zoomRate), minothersize, maxothersize);
    SetSize(m_othrSize + (target - m_othrSize) * std::min(1.0f, dt * zoomDampening));
    // A larger view near the map's edge would reach past the boundary: every step is clamped
    // (and a pan still gliding to a place chosen for the old size stops).
    if (engine::Camera* camera = MainCamera()) {
        engine::DOKill(camera->GetNode());
        MoveCamera(ClamepedCameraPos(camera->GetNode()->Position()));
    }
}

void CameraMove::ZoomOnPlayer()
{
    // An axis value of 0.1 makes one notch, or 0.5 of size; a positive value zooms in.
    const float notches = engine::Input::GetAxis("Mouse ScrollWheel") * 10.0f;
    if (notches == 0.0f || CommonUtils::IsPointerOverUIObject()) return;
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    const float size = std::clamp(camera->orthographicSize - notches * kWheelStep, minothersize, maxothersize);
    // At a limit the size does not change, and a glide under way is left running.
    if (size == camera->orthographicSize) return;
    // Keep the world point under the pointer where it is on the screen.
    const glm::vec3 anchor = GetWorldPostion();
    engine::Node* node = camera->GetNode();
    const glm::vec3 eye = node->Position();
    // From size 5 to 4.5 the ratio is 0.9. With the pointer at x = 10 and the camera at 0 the
    // camera moves to 1, so their distance shrinks from 10 to 9 just as the view does. The anchor
    // has to be read before SetSize, since the size enters the conversion.
    const float ratio = size / camera->orthographicSize;
    const glm::vec3 moved(anchor.x + (eye.x - anchor.x) * ratio, anchor.y + (eye.y - anchor.y) * ratio, eye.z);
    engine::DOKill(node);
    // Comes before the clamp, which reads the new size from the camera.
    SetSize(size);
    MoveCamera(ClamepedCameraPos(moved));
}

void CameraMove::PanWithKeys()
{
    const glm::vec2 axis(engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical"));
    // A held press has priority over the keys.
    if (axis == glm::vec2(0.0f) || _ismousedown) return;
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    engine::Node* node = camera->GetNode();
    // Twice the orthographic size is the view's full height, so panning looks equally fast at each
    // zoom: size 5 and 0.02 s give a step of 0.3 units.
    const float step = kKeyPanSpeed * 2.0f * camera->orthographicSize * engine::Time::deltaTime;
    engine::DOKill(node);
    MoveCamera(ClamepedCameraPos(node->Position() + glm::vec3(axis * step, 0.0f)));
}

// --- Asked for by others --------------------------------------------------------------------

void CameraMove::OnMoveCameraEvent(const glm::vec3& to)
{
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    engine::Node* node = camera->GetNode();
    engine::DOKill(node);
    // Just x and y of the requested point are used; z comes from kGlideZ.
    engine::DOMove(node, glm::vec3(to.x, to.y, kGlideZ), kGlideSeconds).SetEase(engine::Ease::Linear);
}

// Without a camera the object still follows the pointer, but the view does not scroll.
void CameraMove::SetDragItemPos(engine::Node* node) const
{
    if (!node) return;
    const glm::vec3 p = GetWorldPostion();
    node->SetPosition(glm::vec3(p.x, p.y, node->Position().z));
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    const glm::vec2 screen = engine::Screen::Size();
    const glm::vec3 lowLeft = camera->ScreenToWorldPoint(glm::vec3(0.0f, 0.0f, kEdgeDepth));
    const glm::vec3 upRight = camera->ScreenToWorldPoint(glm::vec3(screen.x, screen.y, kEdgeDepth));
    glm::vec2 size(0.0f);
    // The bounds give the extent alone; the edges below are laid around the pointer. Without a
    // collider the size is 0, and the pointer itself has to pass the edge.
    if (const engine::Collider2D* collider = node->GetComponent<engine::Collider2D>()) size = collider->Bounds().Size();
    const float left = p.x - size.x * 0.5f;
    const float right = p.x + size.x * 0.5f;
    const float bottom = p.y - size.y * 0.5f;
    const float top = p.y + size.y * 0.5f;
    float dx = 0.0f;
    // An item 2 wide at x = 9.5 ends at 10.5, so a view ending at 10 scrolls by 0.5. If it sticks
    // out on both sides, the left edge decides here and the top edge below.
    if (left - lowLeft.x < 0.0f) {
        dx = left - lowLeft.x;
    } else if (right - upRight.x > 0.0f) {
        dx = right - upRight.x;
    }
    float dy = 0.0f;
    if (top - upRight.y > 0.0f) {
        dy = top - upRight.y;
    } else if (bottom - lowLeft.y < 0.0f) {
        dy = bottom - lowLeft.y;
    }
    // While a guide shows its hole the view holds still: the hole and what it lights stay where
    // the guide put them (the camera glided to show them whole first).
    const MainSceneView* view = engine::FindObjectOfType<MainSceneView>();
    const engine::Node* guide = view ? view->FindNode("guidemask") : nullptr;
    if (guide && guide->ActiveInHierarchy()) dx = dy = 0.0f;
    if (dx != 0.0f || dy != 0.0f) {
        engine::Node* eye = camera->GetNode();
        MoveCamera(ClamepedCameraPos(eye->Position() + glm::vec3(dx, dy, 0.0f)));
    }
    engine::Log::Info("drag at ({:.2f}, {:.2f}) item [{:.2f}, {:.2f}]x[{:.2f}, {:.2f}] view [{:.2f}, {:.2f}]x[{:.2f}, {:.2f}]",
                      p.x, p.y, left, right, bottom, top, lowLeft.x, upRight.x, lowLeft.y, upRight.y);
}

void CameraMove::DumpState(nlohmann::ordered_json& out) const
{
    out["m_othrSize"] = m_othrSize;
    // The order is both x edges, then both y edges.
    out["bounds"] = {_minx, _maxx, _miny, _maxy};
    out["_ismousedown"] = _ismousedown;
}
