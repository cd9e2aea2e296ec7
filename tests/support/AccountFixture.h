#pragma once
// A game process for the account panels: the panel manager, the host bridge on a scripted host,
// the data owner and the HTTP client, pointed at a real dev server on a loopback port.
#include "tests/support/GameServerProcess.h"
#include "tests/support/GameTestEnv.h"
#include "tests/support/ScriptedHost.h"

#include "online/AccountPanels.h"
#include "online/NetManager.h"

#include "data/GameDataManager.h"
#include "data/SaveDataKey.h"
#include "framework/UIManager.h"
#include "host/AdManager.h"

#include "engine/core/Node.h"
#include "engine/json/JsonCodec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class AccountFixture : public GameTestEnv {
protected:
    using Json = nlohmann::ordered_json;

    void SetUp() override
    {
        GameTestEnv::SetUp();
        ASSERT_TRUE(server_.IsUp());
        host_ = std::make_unique<ScriptedHost>();
        engine::Node* ui = engine::Node::Create("UIManager");
        ui->AddComponent<engine::RectTransform>();
        ui->AddComponent<engine::Canvas>();
        ui->AddComponent<UIManager>();
        engine::Node* bridge = engine::Node::Create(AdManager::kNodeName);
        engine::SceneManager::DontDestroyOnLoad(bridge);
        bridge->AddComponent<AdManager>();
        engine::Node* manager = engine::Node::Create("GameManager");
        engine::SceneManager::DontDestroyOnLoad(manager);
        data_ = manager->AddComponent<GameDataManager>();
        net_ = manager->AddComponent<NetManager>();
        Frame();
        data_->InitGameData();
        CommonUtils::SetNetConnectUrl(server_.BaseUrl());
        UseDevice("device-1");
    }
    void TearDown() override
    {
        GameTestEnv::TearDown();
        host_.reset();
    }

    // A phone's device record and the guest account the server keeps for it.
    void UseDevice(const std::string& uuid)
    {
        NativeDriverInfo device;
        device.appkey = GameServerProcess::kAppKey;
        device.app_secret = GameServerProcess::kAppSecret;
        device.timestamp = "1700000000";
        device.uuid = uuid;
        HostGlobals::driverInfo = device;
        net_->InitNetWork();
    }
    void SignInAsGuest()
    {
        bool done = false;
        net_->VisitorLogin([&](const Json& login) {
            done = data_->SetLoginInfo(login.dump(), LoginState::VISITORLOGIN);
            net_->SetHeader("accesstoken", data_->loginInfo->accesstoken);
        });
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }
    // What the host answers to "GoogleLogin": the test account, or one without an id.
    void HostSignsIn(const std::string& googleId, const std::string& uuid = "device-1")
    {
        GooGleUserInfo account;
        account.google_id = googleId;
        account.nickname = "Tester";
        account.email = "tester@example.com";
        account.uuid = uuid;
        account.drivers = "android";
        host_->autoAnswers["GoogleLogin"] = {"GooGleNativeIosLoginSuccess", engine::json::ToJsonText(account)};
    }

    SaveDataPanel* OpenSaveData()
    {
        engine::Node* node = UIManager::Instance()->OpenPopup("SaveDataPanel");
        Frame();
        return node ? node->GetComponent<SaveDataPanel>() : nullptr;
    }
    static engine::Node* Panel(const std::string& name)
    {
        engine::Node* node = UIManager::Instance()->GetPanelByName(name);
        return node && node->ActiveInHierarchy() && !node->IsDestroying() ? node : nullptr;
    }
    template <class T>
    static T* Open(const std::string& name)
    {
        engine::Node* node = Panel(name);
        return node ? node->GetComponent<T>() : nullptr;
    }
    static std::string TextAt(engine::Node* root, const std::string& path)
    {
        engine::Node* node = root ? root->Find(path) : nullptr;
        engine::Text* text = node ? node->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : std::string("<none>");
    }
    // Steps until the sign-in reached a success or a failure panel.
    bool SignInEnds()
    {
        return StepUntil([] { return Panel("LoginSuccess") || Panel("LoginFaile"); });
    }
    // An upload of the player record that the server accepts (after the comparison with the
    // cloud copy a first upload for an account waits for, or behind one already in flight).
    void Upload()
    {
        const auto accepted = [this] {
            int count = 0;
            for (const std::string& line : Log().Lines()) count += line.find("上传数据成功") != std::string::npos ? 1 : 0;
            return count;
        };
        const int before = accepted();
        net_->UpLoadGameData();
        ASSERT_TRUE(StepUntil([&] { return net_->InFlight() == 0 && accepted() > before; }));
    }

    GameServerProcess server_;
    std::unique_ptr<ScriptedHost> host_;
    GameDataManager* data_ = nullptr;
    NetManager* net_ = nullptr;
};
