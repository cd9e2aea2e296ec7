#pragma once
// A good on a shelf: shows its picture (masked while it stands in the layer behind), follows the
// pointer while dragged, reports the drop on the event bus, and plays the short flights and
// squashes that end a move. Every good is a pooled node of the pool "goodprefab".
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <glm/glm.hpp>

class CupBoard;

class GoodItem : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    static constexpr std::string_view kTypeName = "GoodItem";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kFlySeconds = 0.15f;
    static constexpr float kSquashSeconds = 0.1f;
    static constexpr float kUnsquashSeconds = 0.05f;
    static constexpr float kPointerDepth = 10.0f;
    static inline const glm::vec3 kSquash{0.1f, -0.2f, 0.0f};
    static inline const glm::vec2 kIconBox{103.5f, 218.5f};

    engine::Ref<CupBoard> parentcupboard;
    glm::vec3 offset{0.0f};
    glm::vec3 starlocalpos{0.0f};
    glm::vec3 startsacle{1.0f};
    engine::Ref<engine::Node> preparent;
    engine::Ref<engine::Node> completeeffect;
    int _goodid = 0;
    bool _ismask = false;

    int GoodId() const { return _goodid; }
    bool IsMask() const { return _ismask; }

    void InitGood(int goodid, bool ismask, CupBoard* cupboard);
    void UpdateMask(bool mask);
    void SetStarScale();
    void ResetItem();
    void SetParenCup(CupBoard* cupboard) { parentcupboard = cupboard; }
    void MoveOut();
    glm::vec3 GetClickPosition() const;
    void MoveBack();
    void DoMoveInAction(const glm::vec3& tpos, engine::Node* ptran, bool ismoveback = false);
    void DoScaleAction();

    void OnBeginDrag(const engine::PointerEventData& event) override;
    void OnDrag(const engine::PointerEventData& event) override;
    void OnEndDrag(const engine::PointerEventData& event) override;

    // The pointer's screen point as a world point at the goods' depth (main camera).
    static glm::vec3 PointerWorld(glm::vec2 screen);
    // The good being carried now (from the drag's start until its drop is handled), or null.
    static GoodItem* Dragged() { return carried_.Get(); }

protected:
    void Awake() override;

private:
    bool dragging_ = false;
    static inline engine::Ref<GoodItem> carried_;
};
