#pragma once
// The update notice the main screen opens when the server reports a newer version: a message
// and a button to close it.
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class AppVersionUpdate : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "AppVersionUpdate";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr int kMessageTextId = 2026;

    engine::Ref<engine::Text> tmp_desctf;

    void InitPanel() override;
};
