#pragma once
// The account panels opened from the settings: the cloud-save panel with the Google sign-in
// sequence, its success and failure pop-ups, the choice between the progress on this device and
// the one on the server, sign-out and the wipe of all local data.
//
// They live beside the HTTP client because the sign-in is a chain of its requests; the settings
// panel only opens them by name.
#include "online/NetRecords.h"

#include "data/LoginInfo.h"
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Node;
class Text;
}  // namespace engine

struct GooGleUserInfo;
struct PlayerData;

// The cloud-save panel ("SaveDataPanel"). The sign-in runs in steps; a failing step opens
// "LoginFaile" whose retry repeats exactly that step.
class SaveDataPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "SaveDataPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr const char* kLoadingMask = "laodingmask";

    engine::Ref<engine::Node> notLoggedin;
    engine::Ref<engine::Node> loggedin;
    engine::Ref<engine::Node> iosLoginBtn;
    AndroidLoginInfo androidLoginInfo;
    LoginInfo tempLoginInfo;

    void InitPanel() override;
    // Step 1: ask the host for a Google sign-in.
    void ClickGoogleLogin();
    void ClickLoginOut();
    // Steps 2-3: the host's answer.
    void OnHostLoginSuccess(const GooGleUserInfo& info);
    // Step 4: the Google token request.
    void AndroidLogin();
    // Step 6.
    void LoginAndroidSuccess(const nlohmann::ordered_json& data);
    // Step 7: the progress download for the account in force before this sign-in.
    void GetServerGameDatas();
    // Step 9.
    void OnGetServerDataSuccess(const nlohmann::ordered_json& data);
    // Why a step failed, as the player is told: the host's sign-in, or the server's requests.
    enum class FailReason { Host, Server };
    // Removes the mask and opens "LoginFaile" with this retry and the reason's text.
    void OnLoginFaile(std::function<void()> retry, FailReason reason);

private:
    // Without a guest account there is no user id to download for: get the guest account of
    // this device first, then sign in again so the server links it to the Google account.
    void RetryWithGuestAccount();
    void ShowLoadingMask(bool show);
};

class LoginSuccess : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "LoginSuccess";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }

    engine::Ref<engine::Text> tmp_desc;

    void InitPanel() override;
    void ClickContinue();

protected:
    std::string_view PopupViewPath() const override { return "view"; }
};

class LoginFaile : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "LoginFaile";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    // What the player reads under the title, in the player's language.
    static constexpr int kHostFailText = 2078;
    static constexpr int kServerFailText = 2079;

    engine::Ref<engine::Text> tmp_desc;
    std::function<void()> retryrcall;

    void InitPanel() override;
    // The text of a failure of the host's sign-in, or of the server's requests (the default).
    void SetReason(SaveDataPanel::FailReason reason);
    void ClickReTryEvent();

protected:
    std::string_view PopupViewPath() const override { return "view"; }

private:
    SaveDataPanel::FailReason reason_ = SaveDataPanel::FailReason::Server;
};

// The progress choice ("CoverData"): this device on the left, the cloud copy on the right.
class LoginCoverDataPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "LoginCoverDataPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Set while a downloaded cloud copy waits for the player's choice; the progress upload
    // stays off meanwhile so the server's copy is not replaced before the player has chosen.
    static bool IsChoicePending();

    GameServerData gameServerData;

    void InitPanel() override;
    void ClickUseLocalEvent();
    void UseCloudCoverEvent();
    void ClickCoverEvent();
    void ClickCancleEvent();

private:
    void FillColumn(std::string_view column, const PlayerData& record);

protected:
    std::string_view PopupViewPath() const override { return "view"; }
};

class LoginOut : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "LoginOut";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }

    void ClickOkBtn();
    void ClickCancelBtn();
};

// "DeleteData": wipes the preference store and starts the game again from the loading scene.
class DeleteDataPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "DeleteDataPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }

    void ClickOkBtn();
};
