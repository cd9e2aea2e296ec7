/*
 * Opens panels from templates as children of its own node and remembers each under its pop-up
 * name, so that later calls can find, hide, reuse or destroy it. ShowPopup and OpenStory both end
 * in OpenPopup, the one place where panels are made. The map holds refs, so a panel destroyed
 * elsewhere leaves an entry that reads as gone, and lookups check for it. Text tips stay outside
 * the map: they have a single slot, which a timed routine empties.
 */
#include "framework/UIManager.h"

#include "framework/BackKey.h"
#include "framework/BasePanel.h"
#include "framework/CommonUtils.h"
#include "framework/LoadingManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

namespace {

// The tip is taken by value because the routine outlives the call that started it, and its ref
// tells whether the node still exists after the wait.
engine::Routine DestroyTipLater(engine::Ref<engine::Node> tip, engine::Ref<engine::Node>* slot, float seconds)
{
    co_await engine::wait(seconds);
    if (engine::Node* node = tip.Get()) engine::Destroy(node);
    // The slot lives in the manager that owns this routine, which is alive while the routine runs.
    if (*slot == tip.Get()) slot->Reset();
}

}  // namespace

float UIManager::CanvasMatchFor(int screenWidth, int screenHeight)
{
    // Keeps the division below from dividing by zero.
    if (screenWidth <= 0) return 1.0f;
    // For example 1080 x 1920 divides to 1 and matches the height, while 1080 x 2400 divides to 2
    // and matches the width.
    return screenHeight / screenWidth < 2 ? 1.0f : 0.0f;
}

void UIManager::Awake()
{
    RegisterInstance(this);
    if (auto* scaler = GetNode()->GetComponentInParent<engine::CanvasScaler>()) {
        scaler->matchWidthOrHeight = CanvasMatchFor(engine::Screen::width, engine::Screen::height);
        scaler->Refresh();
    }
}

void UIManager::Update()
{
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) BackKey::Press(*this);
}

void UIManager::ShowPopup(const std::string& popupname, bool opennow)
{
    if (opennow) {
        OpenPopup(popupname);
        return;
    }
    // The new name goes to the back but the front one is opened, so with names already waiting an
    // earlier panel appears first.
    waitQueues.push_back(popupname);
    OpenWaitPopup();
}

void UIManager::OpenWaitPopup()
{
    if (waitQueues.empty()) return;
    // A copy, since pop_front destroys the string; the name is off the queue before its panel
    // opens.
    const std::string next = waitQueues.front();
    waitQueues.pop_front();
    OpenPopup(next);
}

engine::Node* UIManager::OpenPopup(const std::string& popupname)
{
    engine::Node* panel = nullptr;
    if (auto it = popupdic.find(popupname); it != popupdic.end()) {
        panel = it->second.Get();
        // Destroyed behind the manager's back: start again from the template.
        if (!panel || panel->IsDestroying()) {
            popupdic.erase(it);
            panel = nullptr;
        }
    }
    if (!panel) {
        // The path may carry a folder, but the map key and node name stay the plain popupname, so
        // callers never deal with the folder.
        panel = engine::Instantiate(LoadingManager::LoadPopupUI(GetLoadPaths(popupname)), GetNode());
        if (!panel) return nullptr;
        popupdic[popupname] = panel;
    }
    panel->SetName(popupname);
    panel->SetActive(true);
    panel->SetAsLastSibling();
    return panel;
}

std::string UIManager::GetLoadPaths(const std::string& popupname)
{
    // "levelpanel" may stand anywhere in the name: "levelpanel3" becomes
    // "levelprefab/levelpanel3".
    if (popupname.find("levelpanel") != std::string::npos) return "levelprefab/" + popupname;
    return popupname;
}

bool UIManager::HasPopup(const std::string& popupname)
{
    // Has to build the same path as OpenPopup does through LoadPopupUI, or the answer would not
    // match what opening finds.
    return engine::Resources::Exists<engine::Template>(std::string(LoadingManager::kPrefabFolder) + GetLoadPaths(popupname));
}

engine::Node* UIManager::GetPanelByName(const std::string& popupname) const
{
    auto it = popupdic.find(popupname);
    if (it == popupdic.end()) return nullptr;
    engine::Node* panel = it->second.Get();
    // A hidden panel is returned as well; only a missing or dying one gives null.
    return panel && !panel->IsDestroying() ? panel : nullptr;
}

void UIManager::RemovePopup(const std::string& popupname, bool destorynow)
{
    auto it = popupdic.find(popupname);
    if (it == popupdic.end()) return;
    engine::Node* panel = it->second.Get();
    if (!destorynow) {
        if (panel) panel->SetActive(false);
        return;
    }
    // The entry goes first, so reopening the name builds a new panel instead of finding the one
    // being destroyed.
    popupdic.erase(it);
    if (panel) engine::Destroy(panel);
}

void UIManager::OpenStory(int storyid, bool now, std::function<void(int)> closecallback)
{
    ShowPopup("StoryPanel", now);
    engine::Node* panel = GetPanelByName("StoryPanel");
    if (!panel) return;
    // The story component is found by interface, and the first match takes both the id and the
    // callback. The panel has already been activated by then, so its id arrives after it is shown.
    for (const auto& component : panel->Components()) {
        if (auto* story = dynamic_cast<IStoryPanel*>(component.get())) {
            story->SetStoryId(storyid);
            story->CloseCallBack = std::move(closecallback);
            return;
        }
    }
    engine::Log::Error("StoryPanel has no story component");
}

void UIManager::ShowUIMask() { ShowPopup("uimask", true); }

// Hidden rather than destroyed, so the next ShowUIMask reuses the same node.
void UIManager::HideUIMask() { RemovePopup("uimask", false); }

void UIManager::ShowTextTips(int textId) { ShowTextTipsText(CommonUtils::GetLanguageText(textId)); }

void UIManager::ShowTextTipsText(const std::string& text)
{
    if (textTip) return;
    engine::Node* tip = engine::Instantiate(LoadingManager::LoadPopupUI("prefab_text"), GetNode());
    if (!tip) return;
    // Filling the slot is what makes further requests drop out at the top, until DestroyTipLater
    // empties it.
    textTip = tip;
    CommonUtils::SetText(tip->GetComponentInChildren<engine::Text>(true), text);
    StartCoroutine(DestroyTipLater(tip, &textTip, kTextTipSeconds));
}

void UIManager::DumpState(nlohmann::ordered_json& out) const
{
    auto& panels = out["popupdic"];
    panels = nlohmann::ordered_json::object();
    for (const auto& [name, node] : popupdic) {
        // A hidden panel is still in memory; "gone" marks an entry whose node was destroyed
        // without RemovePopup.
        panels[name] = node ? (node->ActiveSelf() ? "shown" : "hidden") : "gone";
    }
    out["textTip"] = static_cast<bool>(textTip);
}
