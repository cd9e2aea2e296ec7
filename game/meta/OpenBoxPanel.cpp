/*
 * Shows a reward box opening and pays its reward out once. SetPanel or ShowOwedBox fixes the
 * reward in boxReard; when the "stand2" animation completes, OnBoxAnimationEnd fills the slots
 * from it. ClickGetBtn, reached by a tap or from the advertisement callback, sets isGet, commits
 * the reward, starts the flying icons and closes the panel after a delay. ShownGold and ShownProps
 * give both the figures on screen and the amounts paid, so the two agree.
 */
#include "meta/OpenBoxPanel.h"

#include "meta/StarBoxPanel.h"

#include "level_popups/PopupHost.h"

#include "meta/MetaData.h"

#include "config/PropConfig.h"
#include "data/PlayerActions.h"
#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/LoadingManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

const engine::OperationTable& OpenBoxPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&OpenBoxPanel::SetPanel>("SetPanel"),
                                                  engine::Op<&OpenBoxPanel::ClickGetBtn>("ClickGetBtn"),
                                                  engine::Op<&OpenBoxPanel::ClickAdBtn>("ClickAdBtn"),
                                              }};
    return table;
}

std::vector<PropType> OpenBoxPanel::Candidates(int index) { return OwedBox::Candidates(index); }

namespace {

BoxReard RewardOf(const OwedBox& box) { return BoxReard{box.gold, box.propType, box.propnum}; }

}  // namespace

BoxReard OpenBoxPanel::Roll(int index) { return RewardOf(OwedBox::Roll(index)); }

void OpenBoxPanel::InitPanel()
{
    BasePanel::InitPanel();
    CommonUtils::SetText(linquTf.Get(), CommonUtils::GetLanguageText(kGetTextId) + " x2");
    // Should InitPanel run again on the same panel, a second set of handlers would fill the slots
    // twice for each completion.
    if (listening_) return;
    listening_ = true;
    engine::Ref<OpenBoxPanel> self(this);
    for (const engine::Ref<engine::SkeletonGraphic>& box : boxanis) {
        engine::SkeletonGraphic* graphic = box.Get();
        if (!graphic) continue;
        engine::Ref<engine::SkeletonGraphic> boxRef(graphic);
        graphic->OnComplete([self, boxRef](engine::TrackEntry& entry) {
            OpenBoxPanel* me = self.Get();
            if (me && boxRef) me->OnBoxAnimationEnd(boxRef.Get(), entry);
        });
    }
}

// "stand1" leads into "stand2", whose end starts the looping "stand4" and brings up the reward.
// Completions of "stand4" match neither branch, so the loop runs on without refilling the slots.
void OpenBoxPanel::OnBoxAnimationEnd(engine::SkeletonGraphic* box, const engine::TrackEntry& entry)
{
    if (entry.AnimationName() == "stand1") {
        box->SetAnimation(0, "stand2", false);
    } else if (entry.AnimationName() == "stand2") {
        box->SetAnimation(0, "stand4", true);
        FillSlots();
    }
}

void OpenBoxPanel::SetPanel(int index)
{
    boxIndex = index;
    for (std::size_t i = 0; i < boxanis.size(); ++i) {
        engine::SkeletonGraphic* box = boxanis[i].Get();
        if (!box) continue;
        const bool mine = static_cast<int>(i) == index;
        box->GetNode()->SetActive(mine);
        if (mine) box->SetAnimation(0, "stand2", false);
    }
    // Cleared first, so a box left from an earlier call is not paid off when no owed box of this
    // kind is found.
    owed_.reset();
    if (const PlayerData* player = MetaData::Player()) {
        for (const OwedBox& box : player->owedboxes) {
            if (box.boxIndex != index) continue;
            owed_ = box;
            break;
        }
    }
    boxReard = owed_ ? RewardOf(*owed_) : Roll(index);
}

void OpenBoxPanel::ShowOwedBox(const OwedBox& box)
{
    // SetPanel must go first: it picks the first owed box of the kind, or rolls a reward, and the
    // next two lines replace that with the box given.
    SetPanel(box.boxIndex);
    owed_ = box;
    boxReard = RewardOf(box);
}

// Doubling needs both flags: a rolled 50 reads 50 until it is taken, and 100 once ClickAdBtn has
// set isDouble and ClickGetBtn isGet. boxReard itself stays as rolled, so nothing is doubled
// twice.
int OpenBoxPanel::ShownGold() const { return isGet && isDouble ? 2 * boxReard.gold : boxReard.gold; }
int OpenBoxPanel::ShownProps() const { return isGet && isDouble ? 2 * boxReard.propnum : boxReard.propnum; }

namespace {

void SetChildText(engine::Node* slot, const char* child, const std::string& text)
{
    engine::Node* node = slot ? slot->Find(child) : nullptr;
    if (node) CommonUtils::SetText(node->GetComponent<engine::Text>(), text);
}

}  // namespace

void OpenBoxPanel::FillSlots()
{
    engine::Node* goldSlot = rewardlist.size() > 0 ? rewardlist[0].Get() : nullptr;
    engine::Node* propSlot = rewardlist.size() > 1 ? rewardlist[1].Get() : nullptr;
    if (goldSlot) {
        SetChildText(goldSlot, "num", std::to_string(ShownGold()));
        goldSlot->SetActive(true);
    }
    if (!propSlot) return;
    if (boxReard.propnum <= 0) {
        propSlot->SetActive(false);
        return;
    }
    propSlot->SetActive(true);
    if (engine::Node* icon = propSlot->Find("Image")) {
        const PropConfig* props = MetaData::Props();
        const PropConfigInfo* row = props ? props->GetPropConfigInfo(boxReard.propType) : nullptr;
        if (row) LoadingManager::LoadUIImage(row->iconname, icon->GetComponent<engine::Image>());
    }
    SetChildText(propSlot, "num", "x" + std::to_string(ShownProps()));
}

void OpenBoxPanel::ClickGetBtn()
{
    if (isGet) return;
    // Set before the amounts are worked out, since ShownGold and ShownProps double only when it is
    // set. It also turns away a second tap during the closing delay.
    isGet = true;
    // The gold, the boosters and the box no longer owed: one commit.
    PlayerActions::TakeBoxReward(owed_, ShownGold(), boxReard.propType, boxReard.propnum > 0 ? ShownProps() : 0);

    engine::Node* goldSlot = rewardlist.size() > 0 ? rewardlist[0].Get() : nullptr;
    SetChildText(goldSlot, "num", std::to_string(ShownGold()));
    if (IMainScreenHud* hud = IMainScreenHud::Find(); hud && goldSlot) {
        hud->FlyGoldItem("gold", goldSlot->Position(), kFlyGoldCount);
    }

    if (boxReard.propnum > 0) {
        engine::Node* propSlot = rewardlist.size() > 1 ? rewardlist[1].Get() : nullptr;
        SetChildText(propSlot, "num", "x" + std::to_string(ShownProps()));
        FlyBooster();
    }
    StartCoroutine(CloseLater());
}

// Lets copies of the icon and the count rise 120 units and grow from 0.6 to 0.9 in 0.3 seconds,
// then destroys them; the originals stay in the slot. That is shorter than the 0.5 second close
// delay ClickGetBtn starts next.
void OpenBoxPanel::FlyBooster()
{
    engine::Node* propSlot = rewardlist.size() > 1 ? rewardlist[1].Get() : nullptr;
    if (!propSlot) return;
    const struct {
        const char* child;
        glm::vec3 rise;
    } parts[] = {{"Image", {0.0f, 120.0f, 0.0f}}, {"num", {30.0f, 120.0f, 0.0f}}};
    for (const auto& part : parts) {
        engine::Node* original = propSlot->Find(part.child);
        if (!original) continue;
        engine::Node* clone = engine::Instantiate(*original, propSlot);
        clone->SetLocalPosition(original->LocalPosition());
        clone->SetLocalScale(glm::vec3(0.6f));
        engine::DOLocalMove(clone, original->LocalPosition() + part.rise, 0.3f);
        engine::Ref<engine::Node> cloneRef(clone);
        engine::DOScale(clone, glm::vec3(0.9f), 0.3f).OnComplete([cloneRef] {
            if (engine::Node* node = cloneRef.Get()) engine::Destroy(node);
        });
    }
}

void OpenBoxPanel::ClickAdBtn()
{
    if (isGet) return;
    engine::Ref<OpenBoxPanel> self(this);
    // The panel may be gone, or the reward taken undoubled, by the time the advertisement ends;
    // either way the callback pays nothing more.
    PopupHost::PlayRewardAds([self] {
        OpenBoxPanel* me = self.Get();
        if (!me || me->isGet) return;
        me->isDouble = true;
        me->ClickGetBtn();
    });
}

engine::Routine OpenBoxPanel::CloseLater()
{
    co_await engine::wait(kCloseDelaySeconds);
    if (UIManager* ui = UIManager::Instance()) ui->RemovePopup(GetNode()->Name(), true);
}

// gold and propnum are the rolled amounts, so they read the same after a doubled take.
void OpenBoxPanel::DumpState(nlohmann::ordered_json& out) const
{
    out["boxIndex"] = boxIndex;
    out["gold"] = boxReard.gold;
    out["propType"] = static_cast<int>(boxReard.propType);
    out["propnum"] = boxReard.propnum;
    out["isGet"] = isGet;
    out["owed"] = owed_.has_value();
}
