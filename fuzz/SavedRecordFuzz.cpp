// Saved records as the store hands them back: any text must read as a record or as corrupt,
// and a record that reads must write and read back the same.
#include "fuzz/FuzzSupport.h"
#include "data/GameServerData.h"
#include "data/HeadData.h"
#include "data/LoginInfo.h"
#include "data/PlayerData.h"
#include "data/SavedRecord.h"
#include "data/SceneData.h"
#include "data/TujianData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class T>
void RoundTrip(std::string_view text)
{
    const SavedRecord<T> saved = ParseSavedRecord<T>(text);
    if (saved.status != SavedRecordStatus::Loaded) return;
    const SavedRecord<T> again = ParseSavedRecord<T>(engine::json::ToJsonText(*saved.record));
    if (again.status != SavedRecordStatus::Loaded || !(*again.record == *saved.record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<PlayerData>(text);
    RoundTrip<SceneData>(text);
    RoundTrip<LoginInfo>(text);
    RoundTrip<GameServerData>(text);
    RoundTrip<HeadData>(text);
    RoundTrip<TujianData>(text);
    return 0;
}
