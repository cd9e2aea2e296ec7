// Answers of a hostile game server: the envelope, then the records the game reads out of
// "data" (the sign-in answer and the downloaded progress).
#include "fuzz/FuzzSupport.h"
#include "data/GameServerData.h"
#include "data/LoginInfo.h"
#include "data/SavedRecord.h"
#include "online/NetAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceLog();
    const NetAnswer answer = ReadNetAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!answer.isSuccess) return 0;
    std::string error;
    (void)RecordFromJson<LoginInfo>(answer.data, &error);
    (void)RecordFromJson<GameServerData>(answer.data, &error);
    if (answer.data.is_object()) {
        if (const auto list = answer.data.find("list"); list != answer.data.end() && list->is_array()) {
            for (const auto& entry : *list) {
                if (entry.is_object() && entry.contains("scene")) (void)RecordFromJson<GameServerData>(entry["scene"], &error);
            }
        }
    }
    return 0;
}
