#pragma once
// The panel of a failed server-time request at start-up: what went wrong, "Retry" (asks for the
// server time again) and "Play offline" (goes on to the game on the device clock).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string_view>

class InitGameManager;

namespace engine {
class Text;
}

class ConnectFailePanel : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ConnectFailePanel";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;

    static constexpr int kTitleTextId = 1300;
    static constexpr int kRetryTextId = 1301;
    static constexpr int kOfflineTextId = 1302;
    static constexpr int kMessageTextId = 1303;

    engine::Ref<engine::Text> tmp_title;
    engine::Ref<engine::Text> tmp_desc;
    engine::Ref<engine::Text> tmp_retry;
    engine::Ref<engine::Text> tmp_offline;
    engine::Ref<InitGameManager> owner;

    void ClickRetry();
    void ClickPlayOffline();

protected:
    void Start() override;
};
