// Level layouts: any text reads as a layout or is refused, and a layout that reads survives
// the steps the level builds its shelves with.
#include "fuzz/FuzzSupport.h"
#include "level/LevelConfig.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceLog();
    std::string error;
    const auto config = LevelConfig::FromText(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!config) return 0;
    for (const int type : LevelConfig::GetKindTypes(config->cupboardDatas)) {
        std::vector<SlidingCupBoard> sliding;
        LevelConfig::ParseKindType(config->cupboardDatas, type, sliding);
        (void)LevelConfig::GetCupBoardsGoodIds(sliding);
    }
    LevelConfig copy = *config;
    copy.InitLevelConfig(config->cupboardDatas);
    (void)LevelConfig::GetCupBoardsGoodIds(copy.cupboardDatas);
    (void)LevelConfig::GetCupBoardsGoodIds(copy.verticalCupboards);
    (void)copy.GetDeduceGoodDic();
    return 0;
}
