/*
 * Slides a strip of three pages sideways and keeps the tab bar in step with it. Start fits the
 * strip to the panel and makes the first selection; after that ClickBtn does each switch, moving
 * content and then calling SelectTab for the tab widths and icons. The shared state is choseNum:
 * it is -1 until the first selection, and ClickBtn sets it before SelectTab because LayoutTabs
 * reads it.
 */
#include "meta/ChosePanel.h"

#include "meta/AreaPanel.h"
#include "meta/StarBoxPanel.h"

#include "framework/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SkeletonGraphic.h"

#include <nlohmann/json.hpp>

const engine::OperationTable& ChosePanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&ChosePanel::ClickBtn>("ClickBtn"),
                                              }};
    return table;
}

engine::Node* ChosePanel::Page(int p) const
{
    engine::Node* pages = content.Get();
    if (!pages || p < 0 || static_cast<std::size_t>(p) >= pages->ChildCount()) return nullptr;
    return pages->GetChild(static_cast<std::size_t>(p));
}

void ChosePanel::Start()
{
    engine::RectTransform* own = engine::RectTransform::Of(GetNode());
    const glm::vec2 size = own ? own->Size() : glm::vec2(1080.0f, 1920.0f);
    sceenw = size.x;
    if (engine::RectTransform* pages = engine::RectTransform::Of(content.Get())) {
        pages->SetSize({3.0f * size.x, size.y});
    }
    for (int p = 0; p < kPageCount; ++p) {
        engine::Node* page = Page(p);
        engine::RectTransform* rect = engine::RectTransform::Of(page);
        if (!rect) {
            engine::Log::Error("ChosePanel: page {} is missing", p);
            continue;
        }
        rect->SetSize(size);
        const glm::vec3 at = page->LocalPosition();
        // This comes to (p - 1) times the width: on a panel 1080 wide the pages stand at -1080, 0
        // and 1080.
        page->SetLocalPosition({size.x * 0.5f + size.x * static_cast<float>(p) - size.x * 1.5f, at.y, at.z});
    }
    for (std::size_t i = 0; i < aniList.size() && i < aniBaseY_.size(); ++i) {
        // The resting heights must be taken before the first ClickBtn, which lifts the chosen
        // icon.
        if (engine::SkeletonGraphic* ani = aniList[i].Get()) aniBaseY_[i] = ani->GetNode()->LocalPosition().y;
    }
    ClickBtn(kStartPage);
    // The bar is part of the screen: no opening sound.
    InitLanguageText();
}

void ChosePanel::Update()
{
    engine::CanvasGroup* group = bar.Get();
    if (!group) return;
    const IMainScreenHud* hud = IMainScreenHud::Find();
    // Set again on each update, so the bar takes taps once more when the guide is gone. Without a
    // HUD it takes them too.
    group->blocksRaycasts = !(hud && hud->IsGuideShowing());
}

void ChosePanel::ClickBtn(int p)
{
    if (p == choseNum || p < 0 || p >= kPageCount) return;
    // The first selection is the panel setting itself up, not a tap.
    if (choseNum >= 0) SoundManager::PlaySound("button0");
    const int previous = choseNum;
    choseNum = p;
    // Activated before the slide so that it can be seen coming in; the old page stays active until
    // the slide ends.
    if (engine::Node* page = Page(p)) page->SetActive(true);
    if (engine::Node* pages = content.Get()) {
        engine::DOKill(pages);
        // The opposite of the page's own offset: page 2 stands at 1080, so content moves to -1080
        // to centre it.
        const float x = sceenw * static_cast<float>(1 - p);
        // Goes over all the pages, not just the previous one, because a slide cut short by another
        // tap can leave an extra page active.
        auto leaveOnlyChosen = [this, p] {
            for (int other = 0; other < kPageCount; ++other) {
                if (engine::Node* page = Page(other)) page->SetActive(other == p);
            }
        };
        if (previous < 0) {
            const glm::vec3 at = pages->LocalPosition();
            pages->SetLocalPosition({x, at.y, at.z});
            leaveOnlyChosen();
        } else {
            engine::DOLocalMoveX(pages, x, kSlideSeconds).SetTarget(pages).OnComplete(leaveOnlyChosen);
        }
    }
    if (p == 2) {
        // Task progress may have moved on since the page was last open. If its rows are not built
        // yet, the call does nothing.
        if (AreaPanel* areas = Page(2) ? Page(2)->GetComponent<AreaPanel>() : nullptr) areas->UpdateAreaList();
    }
    SelectTab(p, previous);
}

void ChosePanel::LayoutTabs()
{
    float left = -sceenw * 0.5f;
    for (std::size_t i = 0; i < btnList.size(); ++i) {
        engine::RectTransform* rect = engine::RectTransform::Of(btnList[i].Get());
        if (!rect) continue;
        // One wide tab and two narrow ones fill the bar exactly: 0.44 + 0.28 + 0.28 = 1. At 1080
        // with tab 1 chosen, the widths are 302.4, 475.2 and 302.4, centred at -388.8, 0 and
        // 388.8.
        const float width = (static_cast<int>(i) == choseNum ? kSelectedWidth : kNormalWidth) * sceenw;
        rect->SetSize({width, kTabHeight});
        const glm::vec2 at = rect->AnchoredPosition();
        rect->SetAnchoredPosition({left + width * 0.5f, at.y});
        left += width;
    }
}

void ChosePanel::SelectTab(int p, int previous)
{
    LayoutTabs();
    for (int i = 0; i < static_cast<int>(btnList.size()); ++i) {
        engine::Node* tab = btnList[static_cast<std::size_t>(i)].Get();
        if (!tab) continue;
        const bool chosen = i == p;
        if (engine::Node* n = tab->Find("chosebg")) n->SetActive(chosen);
        if (engine::Node* n = tab->Find("name")) n->SetActive(chosen);
        if (engine::Node* n = tab->Find("bg")) n->SetActive(!chosen);
        if (i >= kPageCount || static_cast<std::size_t>(i) >= aniList.size()) continue;
        engine::SkeletonGraphic* ani = aniList[static_cast<std::size_t>(i)].Get();
        // Only the icon being chosen and the one being left are touched; otherwise the third would
        // replay its "a2" animation on each switch.
        if (!ani || (!chosen && i != previous)) continue;
        engine::Node* node = ani->GetNode();
        const std::size_t k = static_cast<std::size_t>(i);
        const glm::vec3 at = node->LocalPosition();
        const float scale = chosen ? kSelectedScale[k] : kNormalScale[k];
        // Measured from the stored height, not the current one, so lifts do not add up over
        // repeated switches.
        node->SetLocalPosition({at.x, aniBaseY_[k] + (chosen ? kLift[k] : 0.0f), at.z});
        node->SetLocalScale({scale, scale, 1.0f});
        ani->SetAnimation(0, chosen ? "a1" : "a2", false);
    }
}

void ChosePanel::DumpState(nlohmann::ordered_json& out) const
{
    out["choseNum"] = choseNum;
    out["sceenw"] = sceenw;
}
