#pragma once
// The desktop host's stand-ins for what the phone shows over the game: a rewarded advertisement
// (a few seconds with a countdown, closable early, which forfeits the reward) and the store's and
// the sign-in's confirmation dialogs. Each is a full-screen canvas in front of every game canvas,
// kept across scene loads, that removes itself when answered.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Node;
class Text;
}  // namespace engine

class DesktopHostDialog : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "DesktopHostDialog";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;

    // In front of every canvas the game's templates use.
    static constexpr int kSortingOrder = 30000;
    static constexpr const char* kAdNodeName = "DesktopHostAd";
    static constexpr const char* kDialogNodeName = "DesktopHostDialog";

    using Answer = std::function<void(bool accepted)>;

    // The advertisement: answers true after `seconds`, false when closed before.
    static DesktopHostDialog* ShowAd(float seconds, Answer answer);
    // A question with two buttons ("confirm", "cancel" are the buttons' node names).
    static DesktopHostDialog* ShowQuestion(const std::string& title, const std::string& message, const std::string& confirmText,
                                           const std::string& cancelText, Answer answer);

    // The buttons' operations (also reachable by scripts through the nodes "confirm"/"cancel").
    void ClickConfirm();
    void ClickCancel();

    float RemainingSeconds() const { return remainingSeconds_; }

protected:
    void Update() override;

private:
    void Close(bool accepted);

    Answer answer_;
    engine::Ref<engine::Text> countdown_;
    float remainingSeconds_ = 0.0f;
    bool counting_ = false;
    bool answered_ = false;
};
