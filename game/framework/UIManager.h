#pragma once
// The panels of one scene: opens pop-ups by name under its own node, keeps them by name, brings
// them to the front, hides or destroys them; shows one short text tip at a time and the
// input-blocking mask; takes the back key for the scene (BackKey.h).
#include "framework/SingleInstance.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class UIManager : public engine::Component, public SingleInstance<UIManager> {
public:
    static constexpr std::string_view kTypeName = "UIManager";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kTextTipSeconds = 1.0f;

    // opennow: open at once; otherwise through the wait queue (which opens it at once as well).
    void ShowPopup(const std::string& popupname, bool opennow);
    void OpenWaitPopup();
    // Reuses the kept instance or makes one from its template; then shows it, named popupname,
    // in front of every other panel. Null when the template is missing.
    engine::Node* OpenPopup(const std::string& popupname);
    // "levelprefab/" + name for level panels, else the name (both under "prefab/").
    static std::string GetLoadPaths(const std::string& popupname);
    // Whether the panel's template is packaged (a door to a panel shows only when it is).
    static bool HasPopup(const std::string& popupname);
    engine::Node* GetPanelByName(const std::string& popupname) const;
    // destorynow false: hidden and kept (reopening shows the same instance); true: destroyed.
    void RemovePopup(const std::string& popupname, bool destorynow);
    // Shows "StoryPanel", hands it the story id and the callback for when the dialogue closes.
    void OpenStory(int storyid, bool now, std::function<void(int)> closecallback);
    void ShowUIMask();
    void HideUIMask();
    // The language text of textId for a second; a tip asked for while one shows is dropped.
    void ShowTextTips(int textId);
    // The same tip with a text already in the current language (one with its parameter filled in).
    void ShowTextTipsText(const std::string& text);

    // The canvas match for a screen: height (1) when H / W (whole division) is under 2, else width (0).
    static float CanvasMatchFor(int screenWidth, int screenHeight);

    std::map<std::string, engine::Ref<engine::Node>> popupdic;
    std::deque<std::string> waitQueues;
    engine::Ref<engine::Node> textTip;

protected:
    void Awake() override;
    // The back key (the phone's back button, Escape): BackKey.h.
    void Update() override;
    void OnDestroy() override { UnregisterInstance(this); }
};
