// The configuration assets the game ships with load through the same code and answer the
// lookups the game relies on at start-up.
#include "config/ConfigAsset.h"
#include "config/GlobalGameConfig.h"
#include "config/PropConfig.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ShippedConfig, LoadsWithoutErrorsAndAnswersTheStartUpLookups)
{
    engine::Resources::SetRoot(SHELFTOWN_SOURCE_DIR "/assets");
    engine::LogCapture log;
    const auto config = GlobalGameConfig::Load();
    const auto props = PropConfig::Load();
    ASSERT_TRUE(config.has_value());
    ASSERT_TRUE(props.has_value());
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();  // no repeated ids, nothing missing

    ASSERT_GE(config->chapterConfigs.size(), 70u);
    EXPECT_EQ(config->GetChapterConfig(0)->level(), 1);
    EXPECT_EQ(config->GetChapterConfig(69)->level(), 70);
    EXPECT_EQ(config->GetComboByNum(1000), &config->comboConfigs.back());

    const ItemConfig* box = config->FindItemConfig(501);  // the level box
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->type, 5);
    EXPECT_NE(config->GetDropConfig(box->drop_id), nullptr);
    EXPECT_NE(config->FindItemConfig(1010), nullptr);

    EXPECT_FALSE(config->GetStoryConfigs(1000).empty());  // played on the first start
    EXPECT_FALSE(config->GetMapTileConfigs(1).empty());
    EXPECT_GE(config->GetAreaList().size(), 2u);
    const auto hasPicture = [&](const char* pic) {
        return std::any_of(config->headInfos.begin(), config->headInfos.end(),
                           [pic](const HeadInfo& head) { return head.pic == pic; });
    };
    EXPECT_TRUE(hasPicture("head_0"));
    EXPECT_TRUE(hasPicture("headk_0"));
    for (int kind = 0; kind <= 6; ++kind) {
        EXPECT_NE(props->GetPropConfigInfo(static_cast<PropType>(kind)), nullptr) << kind;
    }
}
