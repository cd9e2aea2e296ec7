#pragma once
// A booster button: shows a booster's stock, free uses and selection, takes one use from stock,
// and opens the get-more pop-up when the stock is empty. Serves the pre-level choice and the
// in-level bar alike.
#include "config/PropType.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <optional>

struct PropData;

namespace engine {
class Text;
}

// What "GetMorePropPanel" implements to receive the booster it offers.
class IGetMorePropPanel {
public:
    virtual ~IGetMorePropPanel() = default;
    virtual void SetPropData(PropData* data) = 0;
};

class PropScript : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "PropScript";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kFreeTextId = 190;
    static constexpr int kLevelShortTextId = 790;  // "Lv."
    static constexpr int kUnlocksAtTextId = 2201;  // "Unlocks at level |param1|"

    engine::Ref<engine::Text> tmp_num;
    engine::Ref<engine::Text> tmp_free;
    engine::Ref<engine::Node> selectobj;
    engine::Ref<engine::Node> freeobj;
    engine::Ref<engine::Node> numobj;
    engine::Ref<engine::Node> addobj;
    // A locked booster's badge with the level that unlocks it (optional in a template).
    engine::Ref<engine::Node> lockobj;
    engine::Ref<engine::Text> tmp_lock;
    // The player's record shown (lives in the player record).
    PropData* _propData = nullptr;
    bool isselect = false;
    std::optional<PropType> slotType_;

    PropData* propData() const { return _propData; }
    void propData(PropData* record);
    // The booster the button stands for, known from its slot even before its record exists (a
    // record is created only when its booster unlocks).
    void propData(PropData* record, PropType slot);

    void UpdateObj();
    void ClickBtnEvent();
    void OpenGetMorePanel();
    bool IsCanUse();
    void ConfirmSelect();
    bool IsLocked() const;
    // The level a locked booster opens at (the level after the one that unlocks it); 0 if none.
    int UnlockLevel() const;
    // Says when a locked booster opens.
    void ShowLockedTip() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnBuyProp(const PropData& changed);
    static void Show(const engine::Ref<engine::Node>& node, bool shown);
};
