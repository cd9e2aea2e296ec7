#pragma once
// A single shelf: a deep stack that never takes dropped goods, shows no masked layer behind, and
// counts its remaining layers on a label and a bar of segments.
#include "level/CupBoard.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

class SingleCupBoard : public CupBoard {
public:
    static constexpr std::string_view kTypeName = "SingleCupBoard";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kBarGap = 4.0f;

    engine::Ref<engine::Text> layertf;
    engine::Ref<engine::RectTransform> barrect;

    void HideNextGoodShow() override;
    void UpdateLayerText() override;
    void ShowBarImg(int len);
    // Segments shown now (those not being destroyed).
    int BarCount() const;
};
