/*
 * Shows how many layers a shelf has left, as a number and as a row of segments copied from a
 * template, and hides the goods waiting behind the current layer. UpdateLayerText works out the
 * count and hands it to ShowBarImg, which rebuilds the whole row.
 */
#include "level/SingleCupBoard.h"

#include "framework/CommonUtils.h"

#include "engine/assets/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <string>

void SingleCupBoard::HideNextGoodShow()
{
    std::vector<GridNode>* behind = GetGridNodeBylayer(_curlayer + 1);
    if (!behind) return;
    for (GridNode& slot : *behind) {
        if (engine::Node* good = slot.nodeobj.Get()) good->SetActive(false);
    }
}

void SingleCupBoard::UpdateLayerText()
{
    const int layers = static_cast<int>(gridnodelayer.size());
    // The current layer counts as left, so 5 layers with _curlayer 2 show 3. That sum never falls
    // below 1 on the last layer, hence the separate case for an emptied shelf.
    if (_curlayer == layers - 1 && AllCurIsEmpty()) {
        ShowBarImg(0);
        CommonUtils::SetText(layertf.Get(), "0");
        return;
    }
    const int left = layers - _curlayer;
    CommonUtils::SetText(layertf.Get(), std::to_string(left));
    ShowBarImg(left);
}

void SingleCupBoard::ShowBarImg(int len)
{
    engine::Node* parent = GetNode()->Find("barparent");
    if (!parent) return;
    for (const auto& child : parent->Children()) engine::Destroy(child.get());
    const engine::RectTransform* segment = barrect.Get();
    if (!segment) return;
    // Segments stand side by side from the bar's left edge.
    const float width = segment->Size().x;
    const float left = engine::RectTransform::Of(parent) ? engine::RectTransform::Of(parent)->Rect().x : 0.0f;
    for (int i = 0; i < len; ++i) {
        engine::Node* copy = engine::Instantiate(*segment->GetNode(), parent);
        if (!copy) continue;
        copy->SetActive(true);
        // With width 20 and left -50 the segments land at x -40, -16 and 8.
        copy->SetLocalPosition({left + width * 0.5f + static_cast<float>(i) * (width + kBarGap), 0.0f, 0.0f});
    }
}

int SingleCupBoard::BarCount() const
{
    const engine::Node* parent = GetNode()->Find("barparent");
    if (!parent) return 0;
    int count = 0;
    // Segments replaced by ShowBarImg can still be listed while they are being destroyed, so they
    // are skipped.
    for (const auto& child : parent->Children()) count += child->IsDestroying() ? 0 : 1;
    return count;
}

void SingleCupBoard::DumpState(nlohmann::ordered_json& out) const
{
    CupBoard::DumpState(out);
    out["layertext"] = layertf ? layertf->GetText() : std::string();
    out["bar"] = BarCount();
}
