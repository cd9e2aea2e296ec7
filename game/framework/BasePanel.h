#pragma once
// Base of every pop-up panel: plays the opening sound, turns numeric placeholder labels into
// language text, pops the "popupview" child into place each time the panel shows, and closes
// the panel by its own name.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace engine {
class Text;
}

class BasePanel : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "BasePanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }

    static constexpr float kPopupGrow = 0.3f;
    static constexpr float kPopupSeconds = 0.3f;

    // Labels whose layout text is a language text id (set in the panel's layout).
    std::vector<engine::Ref<engine::Text>> languageLists;

    // Panels override InitPanel; the default labels the fixed texts.
    virtual void InitPanel();
    // Grows "popupview" by kPopupGrow and tweens it back to its scale: the dialog shrinks into place.
    virtual void PopupView();
    virtual void ScaleView();
    // The close button: "button0", then the panel is destroyed by its own name.
    virtual void ClickCloseEvent();

    // Each label of languageLists whose text is a whole integer gets that language text; other
    // labels keep theirs, so running it again changes nothing.
    void InitLanguageText();

protected:
    // The dialog that pops in; panels whose layout names it otherwise say so.
    virtual std::string_view PopupViewPath() const { return "popupview"; }
    void OnEnable() override { PopupView(); }
    void Start() override;
};

// What the panel system needs of the story panel: OpenStory hands it the story id and the
// callback to run with that id when the dialogue closes.
class IStoryPanel {
public:
    virtual ~IStoryPanel() = default;
    virtual void SetStoryId(int storyid) = 0;
    std::function<void(int storyid)> CloseCallBack;
};
