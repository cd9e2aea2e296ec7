#pragma once
// A sliding column ("verticalLoop" + n) or row ("horizontalslist" + n) of the level panel: one
// shelf per stored shelf, in a shuffled order, gliding at a gentle constant speed in an endless
// loop (columns downwards, rows to the right). A shelf that leaves one end comes back at the other
// with its goods as they are; the list's RectMask2D hides the seam. The list stands still while a
// good is carried from one of its shelves or over it, so a drop lands where the pointer lets go.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class CupBoard;
struct CupboardData;

class InfiniteScrollList : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "InfiniteScrollList";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr std::string_view kVerticalPrefix = "verticalLoop";

    std::string itemprefab = "prefab/cupboard";  // template of one shelf
    float spacing = 10.0f;                       // gap between shelves, in UI units
    float speed = 30.0f;                         // UI units a second; negative runs the other way

    // Builds one shelf per entry of a shuffled copy of `datas`; the records stay the asset's.
    void InitItemCount(const std::vector<CupboardData*>& datas);
    std::vector<engine::Ref<CupBoard>> GetCupBoards() const { return items_; }

    bool IsVertical() const;
    int ItemCount() const { return static_cast<int>(items_.size()); }
    float Offset() const { return offset_; }
    bool IsPaused() const;
    // Distance between shelf centres along the list.
    float Pitch() const { return pitch_; }
    // Places every shelf for the current offset.
    void LayoutItems();
    // The world point lies in the list's window (shelves outside it are hidden under the mask).
    bool Contains(const glm::vec3& world) const;
    // The list a shelf glides in, or null.
    static const InfiniteScrollList* Of(const CupBoard& shelf);

protected:
    void Update() override;

private:
    std::vector<CupboardData*> datas_;
    std::vector<engine::Ref<CupBoard>> items_;
    float offset_ = 0.0f;
    float pitch_ = 0.0f;
};
