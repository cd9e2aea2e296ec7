// Level layouts: any text reads as a layout or is refused, and a layout that reads writes and
// reads back the same.
#include "fuzz/FuzzSupport.h"
#include "level/LevelConfigText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceLog();
    std::string error;
    const auto config = LevelConfigFromText(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!config) return 0;
    const auto again = LevelConfigFromText(engine::json::ToJsonText(*config), error);
    if (!again || engine::json::ToJsonText(*again) != engine::json::ToJsonText(*config)) std::abort();
    return 0;
}
