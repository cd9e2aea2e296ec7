// Template and scene files: any document must load as a template or be refused with a log line.
// The engine's own components are registered; game components read as unknown types.
#include "fuzz/FuzzSupport.h"
#include "engine/assets/Template.h"
#include "engine/json/JsonCodec.h"
#include "engine/platform/EngineComponents.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceLog();
    static const bool registered = [] {
        engine::RegisterEngineComponents();
        return true;
    }();
    (void)registered;
    const std::optional<engine::json::Json> document =
        engine::json::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    if (const auto loaded = engine::Template::FromJson("fuzz/template", *document)) {
        (void)loaded->RootName();
        (void)loaded->SceneName();
    }
    return 0;
}
