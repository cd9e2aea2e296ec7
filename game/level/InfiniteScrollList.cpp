/*
 * Slides a ring of shelves by one shared offset. InitItemCount destroys the old shelves, builds
 * new ones from the shuffled records and sets the pitch; Update then advances the offset unless
 * IsPaused. LayoutItems derives a shelf's place from its index, the pitch and the offset alone, so
 * a shelf that has been destroyed leaves a gap and the others keep their places.
 */
#include "level/InfiniteScrollList.h"

#include "level/CupBoard.h"
#include "level/GoodItem.h"

#include "framework/CommonUtils.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <cmath>

bool InfiniteScrollList::IsVertical() const { return GetNode()->Name().rfind(kVerticalPrefix, 0) == 0; }

void InfiniteScrollList::InitItemCount(const std::vector<CupboardData*>& datas)
{
    for (const engine::Ref<CupBoard>& item : items_) {
        if (CupBoard* alive = item.Get()) engine::Destroy(alive->GetNode());
    }
    items_.clear();
    offset_ = 0.0f;
    datas_ = CommonUtils::CopyAndShuffle(datas);
    for (std::size_t i = 0; i < datas_.size(); ++i) {
        engine::Node* node = engine::Instantiate(itemprefab, GetNode());
        CupBoard* shelf = node ? node->GetComponent<CupBoard>() : nullptr;
        if (!shelf) {
            engine::Log::Error("{}: no shelf template {}", GetNode()->Name(), itemprefab);
            if (node) engine::Destroy(node);
            return;
        }
        node->SetName(GetNode()->Name() + "_" + std::to_string(i));
        shelf->SetCupBoardData(datas_[i]);
        items_.emplace_back(shelf);
    }
    pitch_ = spacing;
    if (!items_.empty()) {
        if (const engine::RectTransform* rect = engine::RectTransform::Of(items_.front()->GetNode())) {
            // The first shelf's scaled size stands for all of them: 200 units high at scale 0.5
            // with a spacing of 10 gives a pitch of 110.
            const glm::vec2 size = rect->Size() * glm::vec2(items_.front()->GetNode()->LocalScale());
            pitch_ += IsVertical() ? size.y : size.x;
        }
    }
    LayoutItems();
}

void InfiniteScrollList::LayoutItems()
{
    const float loop = pitch_ * static_cast<float>(items_.size());
    if (loop <= 0.0f) return;
    const bool vertical = IsVertical();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        CupBoard* shelf = items_[i].Get();
        if (!shelf) continue;
        // With pitch 100 and three shelves, offset 0 gives u = 50, 150, 250 and places -100, 0,
        // 100. At offset 60 the last shelf's 310 wraps to 10, which puts it at -140.
        float u = std::fmod(pitch_ * (static_cast<float>(i) + 0.5f) + offset_, loop);
        // fmod keeps the sign of its first argument, so a negative speed yields negative values
        // that need one loop added.
        if (u < 0.0f) u += loop;
        // Centred on the list: at offset 0 the shelves stand evenly around its middle, and a shelf
        // comes back at the other end as far out as it went.
        const float along = u - loop * 0.5f;
        // A column negates the value because y grows upwards while a positive speed has to move
        // the shelves down.
        shelf->GetNode()->SetLocalPosition(vertical ? glm::vec3(0.0f, -along, 0.0f) : glm::vec3(along, 0.0f, 0.0f));
    }
}

bool InfiniteScrollList::Contains(const glm::vec3& world) const
{
    const engine::RectTransform* rect = engine::RectTransform::Of(GetNode());
    if (!rect) return false;
    const CupBoard::WorldRect area = CupBoard::GetWorldRect(*rect);
    return world.x >= area.origin.x && world.x <= area.origin.x + area.width && world.y >= area.origin.y &&
           world.y <= area.origin.y + area.height;
}

const InfiniteScrollList* InfiniteScrollList::Of(const CupBoard& shelf)
{
    const engine::Node* parent = shelf.GetNode()->Parent();
    return parent ? parent->GetComponent<InfiniteScrollList>() : nullptr;
}

bool InfiniteScrollList::IsPaused() const
{
    const GoodItem* carried = GoodItem::Dragged();
    if (!carried) return false;
    // The shelf is matched through parentcupboard, since the carried node itself has been moved
    // under the level panel and its parent no longer tells where it came from.
    if (const CupBoard* from = carried->parentcupboard.Get()) {
        for (const engine::Ref<CupBoard>& item : items_) {
            if (item.Get() == from) return true;
        }
    }
    return Contains(carried->GetClickPosition());
}

void InfiniteScrollList::Update()
{
    if (items_.empty() || IsPaused()) return;
    const float loop = pitch_ * static_cast<float>(items_.size());
    // Wrapping keeps the offset within one loop, so it does not grow and lose float precision over
    // a long level.
    offset_ = std::fmod(offset_ + speed * engine::Time::deltaTime, loop);
    LayoutItems();
}

void InfiniteScrollList::DumpState(nlohmann::ordered_json& out) const
{
    out["vertical"] = IsVertical();
    out["built"] = ItemCount();
    out["storedleft"] = 0;
    out["offset"] = offset_;
    out["pitch"] = pitch_;
    out["paused"] = IsPaused();
    nlohmann::ordered_json shelves = nlohmann::ordered_json::array();
    for (const engine::Ref<CupBoard>& item : items_) {
        if (const CupBoard* alive = item.Get()) shelves.push_back(alive->GetNode()->Name());
    }
    out["shelves"] = std::move(shelves);
}
