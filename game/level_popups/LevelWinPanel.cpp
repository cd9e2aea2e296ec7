/*
 * Shows a won run, records the win and pays its gold. SetPanel fills the texts, adds the time
 * bonus to the shared run record, commits the win and starts the flight that turns the remaining
 * time into stars. Until a button is pressed, Update keeps the multiplied gold in step with the
 * needle. The three exits share the gate in BeginPay, so only the first press counts, and each
 * ends in ReturnHome, which hands the record to PopupHost and switches scene.
 */
#include "level_popups/LevelWinPanel.h"

#include "level_popups/AdvancedPingPong.h"
#include "level_popups/PopupHost.h"
#include "level_popups/PopupUtils.h"

#include "level/LevelMessagePanel.h"

#include "data/GameDataManager.h"
#include "data/PlayerActions.h"
#include "framework/CommonUtils.h"
#include "framework/LoadingManager.h"
#include "framework/TimeUtil.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <string>

const engine::OperationTable& LevelWinPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&LevelWinPanel::ClickWatchAd>("ClickWatchAd"),
                                                  engine::Op<&LevelWinPanel::ClickComplete>("ClickComplete"),
                                                  engine::Op<&LevelWinPanel::GoBackToHome>("GoBackToHome"),
                                              }};
    return table;
}

void LevelWinPanel::InitPanel()
{
    BasePanel::InitPanel();
    if (engine::Node* mask = GetNode()->Find("mask")) mask->SetActive(false);
}

// Call it once per run: each call adds the bonus to the record again and commits another win.
void LevelWinPanel::SetPanel(std::shared_ptr<LevelPanelInfo> panelInfo)
{
    _panelInfo = std::move(panelInfo);
    if (!_panelInfo) return;
    LevelPanelInfo& run = *_panelInfo;
    const int gold = run.GetAddGold();
    CommonUtils::SetText(tmp_remainingtime.Get(), TimeUtil::FormatTime(run.remaining_time));
    CommonUtils::SetText(tmp_level.Get(), PopupUtils::TextWithParam(kLevelTextId, std::to_string(run.level)));
    CommonUtils::SetText(tmp_star.Get(), std::to_string(run.add_star));
    CommonUtils::SetText(tmp_gold.Get(), std::to_string(gold));
    // A first value only; Update replaces it with the needle's multiple while nothing is paid.
    CommonUtils::SetText(tmp_adgold.Get(), std::to_string(2 * gold));

    const int bonus = TimeBonus(run.remaining_time);
    // Added after the star text is written. With 12 stars and a bonus of 5 the text reads 12,
    // WinLevel gets 17, and the text changes to 17 when the flight lands.
    run.add_star += bonus;

    GameDataManager* data = PopupUtils::Data("LevelWinPanel");
    if (!data) return;
    // The level, its stars, the box and chest counters, the first guide step and a full chest
    // counted off: one commit.
    const bool chestFull = PlayerActions::WinLevel(run.add_star, kWinsPerBox);
    // The bar shows the chest this win filled, before it is counted off.
    const int chest = data->playerData.chestprogress + (chestFull ? kWinsPerBox : 0);

    CommonUtils::SetText(tmp_boxslider.Get(), std::to_string(chest) + "/" + std::to_string(kWinsPerBox));
    if (engine::RectTransform* bar = sliderbar.Get()) {
        // Cast before dividing, as integer division would leave the bar empty until the chest is
        // full.
        const float filled = static_cast<float>(chest) / static_cast<float>(kWinsPerBox);
        bar->SetSizeDelta({filled * kBoxBarWidth, kBoxBarHeight});
    }

    StartCoroutine(TimeBonusFlight(bonus));

    if (chestFull) {
        if (engine::Node* box = PopupUtils::ShowPanel("OpenBoxPanel")) box->SendMessage("SetPanel", engine::Value(0));
    }
}

// Flies a copy of the star counter, labelled with the bonus, from the time text to where the
// counter will stand once the rows have closed up. It is only for show: the record holds the bonus
// already.
engine::Routine LevelWinPanel::TimeBonusFlight(int bonus)
{
    co_await engine::wait(kFlightDelaySeconds);
    engine::Text* star = tmp_star.Get();
    engine::Text* time = tmp_remainingtime.Get();
    // Leaving here skips the flight and the final text update, but loses no stars.
    if (!star || !time || !star->GetNode()->Parent()) co_return;
    engine::Node* counter = star->GetNode()->Parent();
    engine::Node* panel = GetNode();
    engine::Node* copy = engine::Instantiate(*counter, panel);
    if (engine::Node* label = copy->Find("tmp_star")) {
        CommonUtils::SetText(label->GetComponent<engine::Text>(), std::to_string(bonus));
    }
    copy->SetLocalScale(glm::vec3(0.8f));
    copy->SetPosition(time->GetNode()->Position());
    // The time has become stars: its row leaves with it (a row reading 00:00 would say the
    // level was won with no time left), and the rows close up over the gap.
    time->GetNode()->SetActive(false);
    glm::vec3 counterTo = counter->Position();
    if (engine::Node* row = GetNode()->Find(kTimeRow)) {
        row->SetActive(false);
        const float shift = CloseRowGap(*row);
        if (const engine::Node* rows = counter->Parent()) {
            // The counter has only begun to move, so its target is worked out from its present
            // local position plus the shift; aiming at its current place would miss it.
            counterTo = rows->TransformPoint(counter->LocalPosition() + glm::vec3(0.0f, shift, 0.0f));
        }
    }

    // The copy is a child of the panel and follows a local path, so both ends are converted to the
    // panel's space.
    const glm::vec3 from = panel->InverseTransformPoint(copy->Position());
    const glm::vec3 to = panel->InverseTransformPoint(counterTo);
    std::vector<glm::vec3> path = CommonUtils::GenerateBezierPath(from, to, 10, 1.0f);
    // The sequence lasts 0.5 s, and the panel or the copy may go in that time; the callback tests
    // both.
    engine::Ref<LevelWinPanel> self(this);
    engine::Ref<engine::Node> flying(copy);
    engine::Tweens::Sequence()
        .Append(engine::DOLocalPath(copy, std::move(path), 0.3f).SetEase(engine::Ease::Linear))
        .Append(engine::DOScale(copy, 1.0f, 0.2f))
        .AppendCallback([self, flying] {
            // Comes before the panel check, so the early return cannot leave the copy behind.
            if (engine::Node* node = flying.Get()) engine::Destroy(node);
            LevelWinPanel* me = self.Get();
            if (!me || !me->_panelInfo) return;
            CommonUtils::SetText(me->tmp_star.Get(), std::to_string(me->_panelInfo->add_star));
            // The level's own counter, under the pop-up, ends on the same number.
            if (LevelMessagePanel* bar = engine::FindObjectOfType<LevelMessagePanel>()) bar->UpdateStar();
        })
        .SetTarget(copy);
}

// Slides the other rows together over the given row and returns the shift of the star counter, or
// 0 if the counter is not among them. With rows at 100, 40 and -20 and the middle one removed, the
// gap is 60, so the top goes to 70 and the bottom to 10, again 60 apart.
float LevelWinPanel::CloseRowGap(const engine::Node& row)
{
    engine::Node* rows = row.Parent();
    if (!rows) return 0.0f;
    const float y = row.LocalPosition().y;
    // The row's share of the column: from it to the next row below.
    float below = y;
    for (std::size_t i = 0; i < rows->ChildCount(); ++i) {
        const engine::Node* other = rows->GetChild(i);
        const float otherY = other->LocalPosition().y;
        // While below equals y no lower row has been found; after that only a nearer one replaces
        // it. Hidden rows do not count. If the given row is the lowest, below stays y and the
        // shift is zero.
        if (other != &row && other->ActiveSelf() && otherY < y && (below == y || otherY > below)) below = otherY;
    }
    // Half of it from above and half from below, so the column stays centred in the panel.
    const float half = (y - below) * 0.5f;
    float counterShift = 0.0f;
    for (std::size_t i = 0; i < rows->ChildCount(); ++i) {
        engine::Node* other = rows->GetChild(i);
        if (other == &row) continue;
        const float otherY = other->LocalPosition().y;
        const float shift = otherY > y ? -half : half;
        // Hidden rows are moved too, which keeps their place in the column.
        engine::DOLocalMoveY(other, otherY + shift, kCloseGapSeconds);
        if (tmp_star && other == tmp_star->GetNode()->Parent()) counterShift = shift;
    }
    return counterShift;
}

int LevelWinPanel::Multiple() const
{
    const AdvancedPingPong* needle = _advancedpingping.Get();
    // Without a needle the multiple for a position outside the marks applies.
    return needle ? needle->GetMultiple() : AdvancedPingPong::kOutsideMultiple;
}

void LevelWinPanel::Update()
{
    // Stops once paid, so the amount on screen stays the amount given.
    if (!_panelInfo || isPaid_) return;
    const int m = Multiple();
    CommonUtils::SetText(tmp_adgold.Get(), std::to_string(m * _panelInfo->GetAddGold()));
    CommonUtils::SetText(tmp_get.Get(), CommonUtils::GetLanguageText(kGetTextId) + " x" + std::to_string(m));
}

void LevelWinPanel::StopNeedle()
{
    if (AdvancedPingPong* needle = _advancedpingping.Get()) needle->PauseSequence();
}

// Gate for all three exits: true once per panel, and only with a record. Callers may use
// _panelInfo unchecked after it, and a second press during the return delay pays nothing.
bool LevelWinPanel::BeginPay()
{
    if (!_panelInfo || isPaid_) return false;
    isPaid_ = true;
    return true;
}

void LevelWinPanel::ClickWatchAd()
{
    if (!BeginPay()) return;
    // Stopped before the multiple is read, so the needle rests on the value that is paid: a
    // multiple of 3 on 20 gold gives 60.
    StopNeedle();
    _panelInfo->totaladdgold = Multiple() * _panelInfo->GetAddGold();
    CommonUtils::SetText(tmp_adgold.Get(), std::to_string(_panelInfo->totaladdgold));
    FlyAddCoin(GetNode()->Find("buttom/getbtn/coin"), GetNode()->Find("buttom/getbtn/addmoney"));
    if (GameDataManager* data = PopupUtils::Data("LevelWinPanel")) data->AddGold(_panelInfo->totaladdgold);
    StartCoroutine(ReturnHome());
}

void LevelWinPanel::ClickComplete()
{
    if (!BeginPay()) return;
    StopNeedle();
    if (engine::Node* mask = GetNode()->Find("mask")) mask->SetActive(false);
    FlyAddCoin(GetNode()->Find("buttom/completebtn/coin"), GetNode()->Find("buttom/completebtn/addmoney"));
    // The plain amount, without the multiple; the record carries it on to the main scene.
    _panelInfo->totaladdgold = _panelInfo->GetAddGold();
    if (GameDataManager* data = PopupUtils::Data("LevelWinPanel")) data->AddGold(_panelInfo->totaladdgold);
    StartCoroutine(ReturnHome());
}

// Leaves without adding gold, but closes the gate so that the other buttons cannot pay during the
// delay.
void LevelWinPanel::GoBackToHome()
{
    if (!BeginPay()) return;
    StartCoroutine(ReturnHome());
}

engine::Routine LevelWinPanel::ReturnHome()
{
    co_await engine::wait(kReturnDelaySeconds);
    // Handed over before the switch, so the record is in place when the main scene comes up.
    PopupHost::SetPanelInfo(_panelInfo);
    LoadingManager::SwitchScene("MainScene");
}

// Animates copies and leaves the originals where they are. A missing node only skips the
// animation; the callers add the gold regardless.
void LevelWinPanel::FlyAddCoin(engine::Node* coin, engine::Node* cointf)
{
    if (!coin || !cointf || !coin->Parent()) return;
    engine::Node* parent = coin->Parent();
    engine::Node* coinCopy = engine::Instantiate(*coin, parent);
    engine::Node* labelCopy = engine::Instantiate(*cointf, parent);
    coinCopy->SetLocalPosition(coin->LocalPosition());
    labelCopy->SetLocalPosition(cointf->LocalPosition());
    glm::vec3 coinTo = coin->LocalPosition() + glm::vec3(0.0f, 200.0f, 0.0f);
    glm::vec3 labelTo = cointf->LocalPosition() + glm::vec3(30.0f, 200.0f, 0.0f);
    coinTo.z = 0.0f;
    labelTo.z = 0.0f;
    engine::DOLocalMove(coinCopy, coinTo, 0.3f);
    engine::DOLocalMove(labelCopy, labelTo, 0.3f);
    // Relative, so 0.3 is added to the scale: a coin at 1 grows to 1.3.
    engine::DOScale(coinCopy, glm::vec3(0.3f), 0.3f).SetRelative();
    engine::Ref<engine::Node> coinRef(coinCopy);
    engine::Ref<engine::Node> labelRef(labelCopy);
    // All the tweens here last 0.3 s, so the end of this one can remove both copies.
    engine::DOScale(labelCopy, glm::vec3(0.3f), 0.3f).SetRelative().OnComplete([coinRef, labelRef] {
        if (engine::Node* n = coinRef.Get()) engine::Destroy(n);
        if (engine::Node* n = labelRef.Get()) engine::Destroy(n);
    });
}

void LevelWinPanel::DumpState(nlohmann::ordered_json& out) const
{
    // Read live from the needle, so before payment it can differ from one dump to the next.
    out["multiple"] = Multiple();
    out["paid"] = isPaid_;
    if (_panelInfo) {
        out["add_star"] = _panelInfo->add_star;
        out["totaladdgold"] = _panelInfo->totaladdgold;
    }
}
