/*
 * Builds a row of cells from the configured chain of one type, one cell per entry, and sets each
 * cell's parts by child name. The position in the row decides the background and link parts, and
 * the item type decides the mark on the last cell. Cells are added without clearing earlier ones,
 * so UpdateItems is meant to be called once per strip. CloseAfter starts a separate timer that
 * destroys the whole node.
 */
#include "map/TypeItems.h"

#include "config/ItemType.h"

#include "map/MapData.h"

#include "config/GlobalGameConfig.h"
#include "framework/CommonUtils.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void TypeItems::UpdateItems(int type, int itemType)
{
    const GlobalGameConfig* config = MapData::Config();
    if (!config || !prefabItem || !cont) return;
    const std::vector<const TujianInfo*> rows = config->GetTujianTypeList(1, type);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool last = i + 1 == rows.size();
        engine::Node* cell = engine::Instantiate(*prefabItem, cont.Get());
        if (!cell) continue;
        cell->SetActive(true);
        if (auto* rect = engine::RectTransform::Of(cell)) {
            const float centre = (static_cast<float>(rows.size()) - 1.0f) * 0.5f;
            // Centres the row on the container: three cells stand at -120, 0 and 120, four at
            // -180, -60, 60 and 180.
            rect->SetAnchoredPosition(glm::vec2((static_cast<float>(i) - centre) * kCellSpacing, 0.0f));
        }
        // A child the prefab lacks is skipped, so a cell need not have all the parts.
        const auto show = [cell](const char* name, bool visible) {
            if (engine::Node* n = cell->Find(name)) n->SetActive(visible);
        };
        show("di", !last);
        show("lastdi", last);
        show("jt", !last);
        const ItemType kind = static_cast<ItemType>(itemType);
        // The three marks depend on itemType and appear on the last cell only; a type outside
        // these six leaves them all hidden.
        show("js", last && (kind == ItemType::KILLMONSTER || kind == ItemType::KILLBOSS));
        show("xf", last && (kind == ItemType::REPAIRPART || kind == ItemType::REPAIRCROSSBOW));
        show("ck", last && (kind == ItemType::HAMMERTOOL || kind == ItemType::TIMEUPTOOL));
        if (engine::Node* iconNode = cell->Find("icon")) {
            if (auto* icon = iconNode->GetComponent<engine::Image>()) {
                icon->SetSprite("ItemIcon/" + std::to_string(rows[i]->itemId));
                icon->SetNativeSize();
                // Grey when the collection state is 0; other states show the icon in colour.
                icon->SetGrey(MapData::CollectionStatue(rows[i]->itemId) == 0);
            }
        }
    }
    // The description comes from the first entry and stands for the whole chain.
    if (!rows.empty()) CommonUtils::SetTextLanguageId(descTf.Get(), rows.front()->desc);
}

void TypeItems::CloseAfter(float seconds) { StartCoroutine(CloseRoutine(seconds)); }

engine::Routine TypeItems::CloseRoutine(float seconds)
{
    co_await engine::wait(seconds);
    // Destroys the node that carries this component, so nothing here may use the component
    // afterwards.
    engine::Destroy(GetNode());
}
