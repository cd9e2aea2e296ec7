#include "framework/BasePanel.h"

#include "framework/CommonUtils.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/core/Node.h"
#include "engine/core/NumberText.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

const engine::OperationTable& BasePanel::Table()
{
    static const engine::OperationTable table{
        engine::Op<&BasePanel::ClickCloseEvent>("ClickCloseEvent"),
        engine::Op<&BasePanel::PopupView>("PopupView"),
        engine::Op<&BasePanel::ScaleView>("ScaleView"),
    };
    return table;
}

void BasePanel::Start()
{
    SoundManager::PlaySound("openJiemian");
    InitPanel();
}

void BasePanel::InitPanel() { InitLanguageText(); }

void BasePanel::InitLanguageText()
{
    for (const engine::Ref<engine::Text>& label : languageLists) {
        int id = 0;
        if (!label || !engine::ParseWholeInt(label->GetText(), id)) continue;
        CommonUtils::SetTextLanguageId(label.Get(), id);
    }
}

void BasePanel::PopupView()
{
    engine::Node* view = GetNode() ? GetNode()->Find(PopupViewPath()) : nullptr;
    if (!view) return;
    // A pop-in still running (the panel reopened quickly) ends first, so S is the resting scale.
    engine::DOKill(view, true);
    const glm::vec3 rest = view->LocalScale();
    view->SetLocalScale(rest + glm::vec3(kPopupGrow));
    engine::DOScale(view, rest, kPopupSeconds);
}

// The panels of the game all pop in through PopupView; this is kept as the hook a panel may use
// for a scale-only entrance.
void BasePanel::ScaleView() {}

void BasePanel::ClickCloseEvent()
{
    SoundManager::PlaySound("button0");
    // The manager that opened the panel is its parent; Instance covers panels placed by hand.
    UIManager* ui = GetNode()->GetComponentInParent<UIManager>();
    if (!ui) ui = UIManager::Instance();
    if (ui) ui->RemovePopup(GetNode()->Name(), true);
}
