// The first-time tips on the real scenes: each shows at its moment, once, in the player's
// language, lets taps through and does not come back after a restart; one asked for while a
// pop-up covers its target waits for it.
#include "MapSceneSupport.h"

#include "map/MapCloud.h"

#include "data/PlayerActions.h"
#include "data/RecordFormat.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"
#include "framework/CommonUtils.h"
#include "framework/FirstTimeTips.h"
#include "framework/GlobalData.h"
#include "framework/UIManager.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <functional>

namespace {

// The fixture joins the tips to the player's record and adds three helpers: one starts over from
// the store, one moves the view, and two texts can be compared, the one on screen and the one the
// language table gives.
class FirstTimeTipsTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        // The tips reach the player's record only through these two callbacks. The enum value is
        // passed as a plain number, the same one the tests use as the bit position in showntips.
        FirstTimeTips::SetRecord({[](FirstTip tip) { return PlayerActions::IsTipShown(static_cast<int>(tip)); },
                                  [](FirstTip tip) { PlayerActions::MarkTipShown(static_cast<int>(tip)); }});
    }
    void TearDown() override
    {
        // The callbacks and the language are static and outlive the fixture, so both are reset
        // here; otherwise the next test would start with this one's.
        FirstTimeTips::SetRecord({});
        GlobalData::gameLanguage.clear();
        MapSceneTest::TearDown();
    }

    // The records read back from the store, as at the next start; each moment loads its scene.
    void Restart() { data_->InitGameData(); }

    // Centres the main camera on a world point. Its z is kept, so only the part of the map in view
    // changes, and the two frames let the scene react to it.
    void LookAt(const glm::vec3& world)
    {
        engine::Node* eye = engine::Camera::Main()->GetNode();
        eye->SetPosition({world.x, world.y, eye->Position().z});
        StepFrames(2);
    }

    // A missing tip gives "<no tip>", while Expected gives "<no row>" for a missing row. The two
    // differ on purpose: if both are missing, the comparison still fails.
    static std::string TipText()
    {
        engine::Node* tip = FirstTimeTips::Showing();
        engine::Node* label = tip ? tip->Find("box/text") : nullptr;
        const engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<no tip>";
    }
    // Reads the column of the current gameLanguage, so the language must be set before this is
    // called.
    std::string Expected(FirstTip tip) const
    {
        const LanguageInfo* row = data_->GetLanguageById(FirstTimeTips::kTextIds[static_cast<int>(tip)]);
        return row ? CommonUtils::LanguageColumn(*row, GlobalData::gameLanguage) : "<no row>";
    }
};

}  // namespace

TEST_F(FirstTimeTipsTest, EachTipShowsAtItsMomentOnceInThePlayersLanguageAndLetsTapsThrough)
{
    using Drive = std::function<void()>;
    // Each drive runs twice, before and after a restart, so it sets up all it needs itself,
    // including record fields such as the level, which the restart reads back from the store.
    const struct {
        FirstTip tip;
        const char* language;
        Drive drive;  // brings the moment about, on a fresh scene
    } cases[] = {
        {FirstTip::EnergyGained, "en",
         [this] {
             LoadMap();
             view_->AddUnLockEnergies(1, glm::vec3(0.0f));
         }},
        {FirstTip::LockedCellTapped, "dy",
         [this] {
             LoadMap();
             ClearMap();
             const Cell locked{2, 2, 0};
             Place(locked, 1030);
             StepSeconds(0.75f);
             Tap(StoodAt(locked));
         }},
        {FirstTip::CloudCounter, "fy",
         [this] {
             LoadMap();
             engine::Node* cloud = view_->GetNode()->Find("Grid/Tilemap/yun1");
             // An ASSERT in a lambda leaves only the lambda. The test goes on and then stops at
             // its own check that a tip is showing.
             ASSERT_NE(cloud, nullptr);
             LookAt(cloud->GetComponent<MapCloud>()->tmp_unlock->GetNode()->Position());
         }},
        {FirstTip::StoryObjectDropped, "ry",
         [this] {
             LoadMap();
             ClearMap();
             SceneFloatData held{{3101}, SceneDataOps::PositionText(glm::vec3(0.0f))};
             // The bundle goes into the scene's records as well as the view, so the object
             // released below has a record behind it.
             SceneDataOps::AddSceneFloatData(Scene(), held);
             view_->CreateFloatObj(held);
             StepFrames(1);
             const auto bundles = view_->GetNode()->Find("itemparent")->GetComponentsInChildren<SceneFloatItem>(false);
             ASSERT_EQ(bundles.size(), 1u);
             view_->ReleaseFloatItem(bundles[0]);
         }},
        {FirstTip::LockedShelf, "cn",
         [this] {
             data_->playerData.level = 9;  // level 10 opens with a locked shelf
             engine::SceneManager::LoadScene("LevelScene");
             StepFrames(3);
         }},
        {FirstTip::BoosterOffer, "hy",
         [this] {
             data_->playerData.hammmerprop.isopen = true;
             LoadMap();
             UIManager::Instance()->OpenPopup("LevelSimple");
         }},
        {FirstTip::TaskGo, "ft",
         [this] {
             LoadMap();
             UIManager::Instance()->OpenPopup("ChapterPanel");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tip));
        GlobalData::gameLanguage = c.language;
        // The other tips count as shown, so that only this moment's can come up (the cloud's
        // counter, for one, is in view as the map opens).
        const int bit = 1 << static_cast<int>(c.tip);
        // Clears one bit of the mask: for a tip numbered 2 the bit is 1 << 2 = 4, so that tip
        // alone counts as not yet shown.
        data_->playerData.showntips = record_steps::kFirstHourTips & ~bit;
        c.drive();
        StepFrames(2);
        engine::Node* tip = FirstTimeTips::Showing();
        ASSERT_NE(tip, nullptr) << "the tip shows at its moment; waiting: " << FirstTimeTips::IsWaiting(c.tip);
        EXPECT_EQ(TipText(), Expected(c.tip));
        EXPECT_TRUE(PlayerActions::IsTipShown(static_cast<int>(c.tip)));
        // Parses the stored text instead of looking at data_, which would show the mark even if it
        // had never been saved.
        const SavedRecord<PlayerData> stored =
            ParseSavedRecord<PlayerData>(engine::PlayerPrefs::GetString(SaveDataKey::playerDataKey));
        ASSERT_TRUE(stored.record.has_value());
        EXPECT_NE(stored.record->showntips & bit, 0) << "marked in the store as it shows";
        // Nothing of it takes a tap, and the next tap anywhere takes it away.
        for (const engine::Graphic* graphic : tip->GetComponentsInChildren<engine::Graphic>(true)) {
            EXPECT_FALSE(graphic->raycastTarget) << graphic->GetNode()->Name();
        }
        engine::Input::InjectPointerDown({540.0f, 1800.0f});
        StepFrames(1);
        engine::Input::InjectPointerUp({540.0f, 1800.0f});
        StepFrames(1);
        EXPECT_EQ(FirstTimeTips::Showing(), nullptr);

        // The same moment after a restart: no tip, none waiting.
        Restart();
        // showntips is not set again here: the bit now comes from the store, and that alone must
        // keep the tip away.
        c.drive();
        StepFrames(2);
        EXPECT_EQ(FirstTimeTips::Showing(), nullptr);
        EXPECT_FALSE(FirstTimeTips::IsWaiting(c.tip));
        // Drops what the second drive changed only in memory, so it does not leak into the next
        // case.
        Restart();
    }
}

TEST_F(FirstTimeTipsTest, ATipAskedForUnderAPopupOrTheStoryWaitsForItAndGoesByItself)
{
    const struct {
        const char* what;
        std::function<void()> cover;
        std::function<void()> uncover;
    } cases[] = {
        {"a pop-up over the map", [] { UIManager::Instance()->OpenPopup("SettingPanel"); },
         [] { UIManager::Instance()->RemovePopup("SettingPanel", false); }},
        {"the story", [] { UIManager::Instance()->OpenStory(1000, true, {}); },
         [] { UIManager::Instance()->RemovePopup("StoryPanel", true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, because the tip shown at the end of the first one marks itself
        // in the record.
        data_->playerData.showntips = record_steps::kFirstHourTips & ~(1 << static_cast<int>(FirstTip::EnergyGained));
        LoadMap();
        // The cover must be up before the energy is added; the other way round the tip could show
        // at once.
        c.cover();
        view_->AddUnLockEnergies(1, glm::vec3(0.0f));
        // A full second, far longer than the two frames a free tip is given, so a tip that ignored
        // the cover would be seen.
        StepSeconds(1.0f);
        EXPECT_EQ(FirstTimeTips::Showing(), nullptr);
        EXPECT_TRUE(FirstTimeTips::IsWaiting(FirstTip::EnergyGained));
        EXPECT_FALSE(PlayerActions::IsTipShown(static_cast<int>(FirstTip::EnergyGained))) << "not marked while it waits";

        c.uncover();
        StepFrames(2);
        EXPECT_NE(FirstTimeTips::Showing(), nullptr);
        // No tap is sent, so only the tip's own time can end it; the extra 0.1 s steps past the
        // exact limit.
        StepSeconds(FirstTimeTips::kSeconds + 0.1f);
        EXPECT_EQ(FirstTimeTips::Showing(), nullptr);
    }
}
