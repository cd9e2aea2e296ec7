#pragma once
// The collection book: every object of the first map scene, one block per chain. An object not
// made yet shows grey, a newly made one its waiting gift, a collected one plainly; the gift pays
// its gold once.
#include "framework/BasePanel.h"

#include "config/ConfigRows.h"

#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Node;
}

class TujianPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "TujianPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kSceneId = 1;
    // A chain this long takes the two-row block size.
    static constexpr int kLongChain = 5;
    static constexpr float kLongBlockWidth = 918.0f;
    static constexpr float kLongBlockHeight = 557.0f;
    // Entries per row of a block, and the gap between blocks in the scrolled list.
    static constexpr int kEntriesPerRow = 5;
    static constexpr float kBlockGap = 24.0f;
    static constexpr const char* kGrayMaterial = "material/Custom_Gray";

    std::vector<std::vector<TujianInfo>> _tujianList;
    engine::Ref<engine::Node> content;
    engine::Ref<engine::Node> typeItem;
    engine::Ref<engine::Node> prefabItem;

    void InitPanel() override;
    void UpdateTypeObj(engine::Node* block, const std::vector<TujianInfo>& chain);
    void UpdateItem(engine::Node* entry, const TujianInfo& info);
    void GetReward(const TujianInfo& info, engine::Node* entry);

    // The blocks built, in chain order.
    const std::vector<engine::Ref<engine::Node>>& Blocks() const { return blocks_; }

private:
    void LayOutBlocks();

    std::vector<engine::Ref<engine::Node>> blocks_;
};
