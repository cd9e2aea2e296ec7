#pragma once
// The profile panel: two tabs of profile pictures and picture frames (free, unlocked by rewarded
// advertisements, or bought with gold) and the player's name. Unlock progress is saved at once;
// the choice and the name only when the player saves, and the HUD then redraws them.
#include "framework/BasePanel.h"

#include "config/HeadInfo.h"

#include "engine/core/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class InputField;
class Node;
class Toggle;
}  // namespace engine

class SetHeadPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "SetHeadPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kPictures = 1;
    static constexpr int kFrames = 2;
    static constexpr int kNotEnoughGoldTextId = 431;
    static constexpr int kConfirmTextId = 2076;  // "Buy it for |param1| gold?"
    static constexpr int kBoughtTextId = 2077;   // "Purchase complete!"
    // The question asked before gold is spent: the child "confirm" of the panel with "box/text",
    // "box/icon" and the buttons "box/okbtn" (ConfirmBuy) and "box/cancelbtn" (CancelBuy).
    static constexpr const char* kConfirmPath = "confirm";

    engine::Ref<engine::InputField> nameTf;
    engine::Ref<engine::Image> headImg;
    engine::Ref<engine::Image> headkImg;
    std::vector<engine::Ref<engine::Toggle>> toggleList;
    std::vector<engine::Ref<engine::Node>> panelList;
    engine::Ref<engine::Node> headItem;
    engine::Ref<engine::Node> headCont;
    engine::Ref<engine::Node> headkItem;
    engine::Ref<engine::Node> headkCont;

    // Entries of the saved head list (owned by the player record), in drawing order.
    std::vector<HeadInfo*> headlist;
    std::vector<HeadInfo*> headklist;
    std::string choseHeadPic;
    std::string choseHeadkPic;
    std::optional<std::string> newName;
    int headAdIndex = -1;
    int headkAdIndex = -1;

    void InitPanel() override;
    void OnValueChanged(bool isOn, int index);
    void End_Value(const std::string& text);
    void ClickHeadItem(int index);
    void ClickHeadkItem(int index);
    void ClickHeadAdBtn(int index);
    void ClickHeadkAdBtn(int index);
    void ClickHeadBuyBtn(int index);
    void ClickHeadkBuyBtn(int index);
    void ClickSaveBtn();
    void SelectKuang();
    // The answers to the purchase question.
    void ConfirmBuy();
    void CancelBuy();
    bool IsAskingToBuy() const;

    // Owned first, then by id.
    static void SortList(std::vector<HeadInfo*>& list);

    // The entry nodes of each list, in the order of headlist / headklist.
    const std::vector<engine::Ref<engine::Node>>& HeadEntries() const { return headEntries_; }
    const std::vector<engine::Ref<engine::Node>>& HeadkEntries() const { return headkEntries_; }

private:
    // One list (pictures or frames) and what belongs to it.
    struct Side {
        std::vector<HeadInfo*>& list;
        std::vector<engine::Ref<engine::Node>>& entries;
        std::string& chosen;
        int& adIndex;
    };
    Side SideOf(int typeBig);
    void BuildList(int typeBig, engine::Node* item, engine::Node* cont);
    void DrawItem(int typeBig, int index);
    void ChooseItem(int typeBig, int index);
    void WatchAd(int typeBig, int index);
    void Buy(int typeBig, int index);
    void ShowTab(bool isOn, int index);
    // The preview shows the picture and frame being chosen.
    void ShowPreview();
    void HideConfirm();

    // The entry the purchase question is about (typeBig 0: none).
    struct Pending {
        int typeBig = 0;
        int index = -1;
    };
    Pending pending_;

    std::vector<engine::Ref<engine::Node>> headEntries_;
    std::vector<engine::Ref<engine::Node>> headkEntries_;
    bool built_ = false;
};
