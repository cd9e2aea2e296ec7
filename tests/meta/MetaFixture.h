#pragma once
// The main screen's meta panels against their packaged templates: the pop-up fixture on the map
// scene, a HUD that records what it is asked to show, and a scripted host behind the bridge for
// purchases.
#include "tests/support/PopupFixture.h"
#include "tests/support/ScriptedHost.h"

#include "data/ChapterTasks.h"
#include "framework/CommonUtils.h"
#include "framework/TimeUtil.h"
#include "host/AdManager.h"
#include "meta/StarBoxPanel.h"

#include "engine/platform/HostChannel.h"

#include <memory>
#include <string>
#include <vector>

// Stands in for the main screen's HUD.
class RecordingHud : public engine::Component, public IMainScreenHud {
public:
    static constexpr std::string_view kTypeName = "RecordingHud";
    std::string_view TypeName() const override { return kTypeName; }

    struct Flight {
        std::string item;
        int count = 0;
    };
    std::vector<Flight> flights;
    int arrows = 0;

    void UpdateStarBoxBtn() override {}
    void ClickLevelBtnEvent() override {}
    void FlyGoldItem(const std::string& itemId, const glm::vec3&, int money) override { flights.push_back({itemId, money}); }
    void ShowEnterLevelArrow() override { ++arrows; }
    bool IsGuideShowing() const override { return guiding; }
    bool guiding = false;
};

class MetaTest : public PopupTest {
protected:
    std::string SceneName() const override { return "MainScene"; }

    void SetUp() override
    {
        PopupTest::SetUp();
        host_ = std::make_unique<ScriptedHost>();
        engine::Node* bridge = engine::Node::Create(AdManager::kNodeName);
        bridge_ = bridge->AddComponent<AdManager>();
        hud_ = engine::Node::Create("mainpanel")->AddComponent<RecordingHud>();
        Frame();
    }
    void TearDown() override
    {
        PopupTest::TearDown();
        host_.reset();
    }

    // A frame as the app runs it: the host's answers first.
    static void HostFrame()
    {
        engine::HostChannel::DrainDeliveries();
        Frame();
    }

    SceneData& Scene() { return data_->sceneData; }
    ChapterTaskData* Task(int id) { return ChapterTasks::GetChapterTaskData(Scene(), id); }
    void SetTask(int id, int state, int completenum)
    {
        ChapterTaskData* task = Task(id);
        ASSERT_NE(task, nullptr) << id;
        task->state = state;
        task->completenum = completenum;
    }
    bool MaskShown() const { return IsOpen(AdManager::kLoadingMask); }
    bool TipShown(int textId) const
    {
        engine::Node* tip = ui_->textTip.Get();
        engine::Text* label = tip ? tip->GetComponentInChildren<engine::Text>(true) : nullptr;
        return label && label->GetText() == CommonUtils::GetLanguageText(textId);
    }

    std::unique_ptr<ScriptedHost> host_;
    AdManager* bridge_ = nullptr;
    RecordingHud* hud_ = nullptr;
};
