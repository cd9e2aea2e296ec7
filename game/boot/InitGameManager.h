#pragma once
// The start-up sequence, run by the loading scene the first time per process: the saved data,
// the language and the device record from the host, the HTTP header set, the server time and,
// when there is no account yet, a guest sign-in; then the loading scene loads its target.
// When the server time cannot be had, the connection-failure panel offers a retry or play
// offline (device clock; guest sign-in and uploads wait for the next start).
#include "framework/GlobalData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string_view>

namespace engine {
class Node;
}

class InitGameManager : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "InitGameManager";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr const char* kConnectFailePanel = "prefab/OpenConnectFaile";

    // False until the sequence has started once in this process; the data wipe sets it back.
    static inline bool& IsInit = GlobalData::startupDone;
    std::function<void()> InitCallBack;

    void InitGame(std::function<void()> callback);
    // The server time request failed: the panel with "Retry" and "Play offline".
    void OpenConnectFaile();
    // The panel's answers.
    void RetryServerTime();
    void PlayOffline();

    // The account check of the sequence: a guest sign-in when there is no usable account.
    static void RequestLoginInfo();

protected:
    void Awake() override;

private:
    void OnLanguage();
    void OnDriverInfo();
    void RequestServerTime();
    void RunInitCallBack();

    engine::Ref<engine::Node> connectFailePanel_;
    bool driverInfoReceived_ = false;
};
