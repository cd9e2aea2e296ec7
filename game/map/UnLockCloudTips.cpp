/*
 * Turns a reward string of the form "id,count;id,count" into a row of icon cells and fills the
 * title with the number of cells still to open. The row is built once, with the first child of the
 * reward container as both first cell and template, while the title is refreshed on each call.
 * needNum must be set before ShowRewards, which reads it for the title.
 */
#include "map/UnLockCloudTips.h"

#include "map/IMapHud.h"
#include "map/MapData.h"

#include "data/SceneData.h"
#include "framework/CommonUtils.h"
#include "framework/SoundManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Keeps empty parts: "a;b;" gives "a", "b" and "", and an empty text gives one empty part. Callers
// therefore get at least one element.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

void ReplaceAll(std::string& text, std::string_view what, const std::string& with)
{
    // The search resumes after the inserted text, so a replacement that contains `what` is not
    // replaced again. `what` must not be empty, as an empty search matches at every position and
    // the loop would not end.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

void UnLockCloudTips::ShowRewards(const std::string& rewardstr)
{
    // _rewardstr doubles as the mark that the row is built, so a later call with another string
    // leaves the cells alone. It is set only once there is a template, so a call made before that
    // does not use up the one build.
    if (_rewardstr.empty() && !rewardstr.empty() && rewardcontent && !rewardcontent->Children().empty()) {
        _rewardstr = rewardstr;
        engine::Node* cellTemplate = rewardcontent->Children().front().get();
        const std::vector<std::string> entries = Split(rewardstr, ';');
        // The cells stand in one centred row, a template's width plus a gap apart.
        auto* templateRect = cellTemplate->GetComponent<engine::RectTransform>();
        // The gap is 12 units; a template without a RectTransform counts as 100 wide.
        const float step = (templateRect ? templateRect->sizeDelta.x : 100.0f) + 12.0f;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::vector<std::string> pair = Split(entries[i], ',');
            // A malformed entry is logged and skipped, and its place in the row stays empty
            // because positions follow the entry's index.
            if (pair.size() != 2) {
                engine::Log::Error("UnLockCloudTips: reward entry \"{}\" is not \"id,count\"", entries[i]);
                continue;
            }
            // The first entry fills the template itself and later ones clone it. Clones may start
            // with the first entry's icon and count, which are overwritten below.
            engine::Node* cell = i == 0 ? cellTemplate : engine::Instantiate(cellTemplate, rewardcontent.Get());
            if (!cell) continue;
            if (auto* cellRect = cell->GetComponent<engine::RectTransform>()) {
                // Three entries with a template 100 wide give a step of 112 and offsets of -112, 0
                // and 112. The height is kept from the template.
                const float offset = (static_cast<float>(i) - static_cast<float>(entries.size() - 1) * 0.5f) * step;
                cellRect->SetAnchoredPosition(glm::vec2(offset, cellRect->anchoredPosition.y));
            }
            if (engine::Node* icon = cell->Find("icon")) {
                if (auto* image = icon->GetComponent<engine::Image>()) {
                    image->SetSprite("ItemIcon/" + pair[0]);
                    image->SetNativeSize();
                }
            }
            if (engine::Node* text = cell->Find("text")) CommonUtils::SetText(text->GetComponent<engine::Text>(), "x" + pair[1]);
        }
    }
    const SceneData* scene = MapData::Scene();
    const int opened = scene ? scene->opentilenum : 0;
    std::string line = CommonUtils::GetLanguageText(kTitleText);
    // With needNum 10 and 4 cells opened the title says 6; without a map record nothing counts as
    // opened and it shows needNum.
    ReplaceAll(line, "|param1|", std::to_string(needNum - opened));
    CommonUtils::SetText(title.Get(), line);
}

void UnLockCloudTips::ClickPlayBtn()
{
    Hide();
    SoundManager::PlaySound("button1");
    if (IMapHud* hud = FindMapHud()) hud->ClickLevelBtnEvent();
}

const engine::OperationTable& UnLockCloudTips::Operations() const
{
    // Built on the first call and shared by all instances, as it holds only a name and a member
    // function.
    static const engine::OperationTable table{
        engine::Op<&UnLockCloudTips::ClickPlayBtn>("ClickPlayBtn"),
    };
    return table;
}
