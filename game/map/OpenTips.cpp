/*
 * Fills the tips of one map object and decides when the map's pop-ups close. SetPanel writes the
 * name and level and shows at most one action, chosen by the item's type; the tap methods pass on
 * to callbacks set from outside. Update asks the dismiss tracker every frame, since a drag is only
 * seen by comparing frames.
 */
#include "map/OpenTips.h"

#include "map/MapData.h"

#include "config/GlobalGameConfig.h"
#include "config/ItemType.h"
#include "framework/CommonUtils.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

bool PopupDismissTracker::ShouldHide()
{
    const glm::vec2 pointer(engine::Input::mousePosition());
    if (engine::Input::GetMouseButtonDown(0)) {
        pressed_ = true;
        pressPoint_ = pointer;
        const engine::Graphic* hit = engine::EventSystem::Raycast(pointer);
        if (!hit || hit->GetNode()->Name() == "Panel") return true;
    }
    // A press at (100, 100) that is now at (103, 104) has moved 5, so it is a drag only if the
    // threshold is below 5. Clearing pressed_ reports one drag once.
    if (pressed_ && engine::Input::GetMouseButton(0) && glm::length(pointer - pressPoint_) > engine::EventSystem::dragThreshold) {
        pressed_ = false;
        return true;
    }
    if (!engine::Input::GetMouseButton(0)) pressed_ = false;
    return false;
}

void OpenTips::SetPanel(const ItemConfig& row)
{
    CommonUtils::SetTextLanguageId(nametf.Get(), row.itemname);
    const GlobalGameConfig* config = MapData::Config();
    const TujianInfo* book = config ? config->GeTujianById(row.id) : nullptr;
    // paixu counts from zero: 2 shows "Lv.3", and an item without a book entry shows "Lv.1".
    CommonUtils::SetText(leveltf.Get(), "Lv." + std::to_string((book ? book->paixu : 0) + 1));
    const ItemType type = TypeOf(row);
    const struct {
        const char* path;
        bool show;
    } actions[] = {
        {"cont/shiqu", type == ItemType::GOLD},
        {"cont/xiufu", type == ItemType::REPAIRPART || type == ItemType::REPAIRCROSSBOW},
        {"cont/jisha", type == ItemType::KILLMONSTER || type == ItemType::KILLBOSS},
        {"cont/chakan", type == ItemType::HAMMERTOOL || type == ItemType::TIMEUPTOOL},
    };
    for (const auto& action : actions) {
        if (engine::Node* node = GetNode()->Find(action.path)) node->SetActive(action.show);
    }
}

void OpenTips::CreateFloatItem()
{
    // An unset callback is skipped, as calling an empty std::function throws.
    if (cunfangCallBack) cunfangCallBack();
}

void OpenTips::CollectGold()
{
    if (shiquCallBack) shiquCallBack();
}

void OpenTips::ShowTypeItems()
{
    if (chakanCallBack) chakanCallBack();
}

void OpenTips::Hide() { engine::Destroy(GetNode()); }

void OpenTips::Update()
{
    if (dismiss_.ShouldHide()) Hide();
}

const engine::OperationTable& OpenTips::Operations() const
{
    static const engine::OperationTable table{
        engine::Op<&OpenTips::CreateFloatItem>("CreateFloatItem"),
        engine::Op<&OpenTips::CollectGold>("CollectGold"),
        engine::Op<&OpenTips::ShowTypeItems>("ShowTypeItems"),
    };
    return table;
}
