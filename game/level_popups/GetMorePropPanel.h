#pragma once
// Sells one use of a booster for an advertisement or for its gold price.
#include "level/PropScript.h"

#include "config/PropConfig.h"
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class GetMorePropPanel : public BasePanel, public IGetMorePropPanel {
public:
    static constexpr std::string_view kTypeName = "GetMorePropPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }

    // The large booster pictures are drawn smaller here.
    static constexpr float kLargeIconScale = 0.6f;

    engine::Ref<engine::Text> tmp_desctf;
    engine::Ref<engine::Image> prop_img;
    engine::Ref<engine::Text> tmp_gold;
    PropData* _propData = nullptr;
    PropConfigInfo propConfigInfo;

    void SetPropData(PropData* propdata) override;
    void ClickGoldBtn();
    void ClickVideoBtn();

    static bool IsLargeIcon(const std::string& iconname);
};
