#include "host/DesktopHostDialog.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

namespace {

using engine::Node;

Node* UiNode(const std::string& name, Node* parent, glm::vec2 anchoredPosition, glm::vec2 size)
{
    Node* node = Node::Create(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchoredPosition);
    return node;
}

engine::Text* Label(Node* parent, const std::string& name, const std::string& text, glm::vec2 position, glm::vec2 size,
                    float fontSize)
{
    Node* node = UiNode(name, parent, position, size);
    auto* label = node->AddComponent<engine::Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->color = {0.15f, 0.12f, 0.1f, 1.0f};
    label->raycastTarget = false;
    return label;
}

void AddButton(Node* parent, const std::string& name, const std::string& text, glm::vec2 position, const char* sprite,
               DesktopHostDialog* dialog, void (DesktopHostDialog::*click)())
{
    Node* node = UiNode(name, parent, position, {300.0f, 124.0f});
    auto* image = node->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->border = {60.0f, 0.0f, 60.0f, 0.0f};
    auto* button = node->AddComponent<engine::Button>();
    engine::Ref<DesktopHostDialog> target(dialog);
    button->onClickListeners.Add([target, click] {
        if (DesktopHostDialog* live = target.Get()) (live->*click)();
    });
    engine::Text* label = Label(node, "text", text, {0.0f, 4.0f}, {260.0f, 100.0f}, 44.0f);
    label->color = {1.0f, 1.0f, 1.0f, 1.0f};
    label->bold = true;
}

// The full-screen canvas, its dimmed backdrop and the centred panel.
Node* Frame(const char* name, glm::vec2 panelSize, DesktopHostDialog*& dialog)
{
    Node* root = Node::Create(name);
    engine::SceneManager::DontDestroyOnLoad(root);
    root->AddComponent<engine::RectTransform>();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = DesktopHostDialog::kSortingOrder;
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    dialog = root->AddComponent<DesktopHostDialog>();

    Node* backdrop = UiNode("backdrop", root, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto* backRect = backdrop->GetComponent<engine::RectTransform>();
    backRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    backRect->SetSizeDelta({0.0f, 0.0f});
    auto* dim = backdrop->AddComponent<engine::Image>();
    dim->SetSprite("UIIcon/ui_mask");
    dim->color = {0.0f, 0.0f, 0.0f, 0.7f};

    Node* panel = UiNode("panel", root, {0.0f, 0.0f}, panelSize);
    auto* back = panel->AddComponent<engine::Image>();
    back->SetSprite("UIIcon/ui_panel");
    back->border = {64.0f, 64.0f, 64.0f, 64.0f};
    return panel;
}

}  // namespace

const engine::OperationTable& DesktopHostDialog::Operations() const
{
    static const engine::OperationTable table{
        engine::Op<&DesktopHostDialog::ClickConfirm>("ClickConfirm"),
        engine::Op<&DesktopHostDialog::ClickCancel>("ClickCancel"),
    };
    return table;
}

DesktopHostDialog* DesktopHostDialog::ShowAd(float seconds, Answer answer)
{
    DesktopHostDialog* dialog = nullptr;
    Node* panel = Frame(kAdNodeName, {900.0f, 900.0f}, dialog);
    dialog->answer_ = std::move(answer);
    dialog->remainingSeconds_ = seconds;
    dialog->counting_ = true;
    Label(panel, "title", "Advertisement", {0.0f, 300.0f}, {800.0f, 120.0f}, 72.0f)->bold = true;
    Label(panel, "message", "A rewarded video would play here.", {0.0f, 150.0f}, {800.0f, 120.0f}, 44.0f);
    dialog->countdown_ = Label(panel, "countdown", "", {0.0f, 0.0f}, {800.0f, 120.0f}, 56.0f);
    AddButton(panel, "cancel", "Close", {0.0f, -280.0f}, "UIIcon/ui_btn_secondary", dialog, &DesktopHostDialog::ClickCancel);
    dialog->Update();
    return dialog;
}

DesktopHostDialog* DesktopHostDialog::ShowQuestion(const std::string& title, const std::string& message,
                                                   const std::string& confirmText, const std::string& cancelText, Answer answer)
{
    DesktopHostDialog* dialog = nullptr;
    Node* panel = Frame(kDialogNodeName, {900.0f, 760.0f}, dialog);
    dialog->answer_ = std::move(answer);
    Label(panel, "title", title, {0.0f, 240.0f}, {800.0f, 120.0f}, 64.0f)->bold = true;
    Label(panel, "message", message, {0.0f, 40.0f}, {800.0f, 240.0f}, 44.0f);
    AddButton(panel, "confirm", confirmText, {-180.0f, -240.0f}, "UIIcon/ui_btn_primary", dialog,
              &DesktopHostDialog::ClickConfirm);
    AddButton(panel, "cancel", cancelText, {180.0f, -240.0f}, "UIIcon/ui_btn_secondary", dialog, &DesktopHostDialog::ClickCancel);
    return dialog;
}

void DesktopHostDialog::Update()
{
    if (!counting_ || answered_) return;
    remainingSeconds_ -= engine::Time::unscaledDeltaTime;
    if (remainingSeconds_ <= 0.0f) {
        Close(true);
        return;
    }
    if (engine::Text* label = countdown_.Get()) {
        label->SetText(fmt::format("Reward in {}", static_cast<int>(std::ceil(remainingSeconds_))));
    }
}

void DesktopHostDialog::ClickConfirm() { Close(true); }
void DesktopHostDialog::ClickCancel() { Close(false); }

void DesktopHostDialog::Close(bool accepted)
{
    if (answered_) return;
    answered_ = true;
    engine::Destroy(GetNode());
    if (Answer answer = std::exchange(answer_, nullptr)) answer(accepted);
}
