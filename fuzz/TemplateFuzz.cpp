// Template and scene files: any document must load as a template or be refused with a log line.
// No component types are registered here (that would pull in the whole engine): a component
// reads as an unknown type, the nodes, names, children and scene keys are all parsed.
#include "fuzz/FuzzSupport.h"
#include "engine/assets/Template.h"
#include "engine/json/JsonCodec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceLog();
    const std::optional<engine::json::Json> document =
        engine::json::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    if (const auto loaded = engine::Template::FromJson("fuzz/template", *document)) {
        (void)loaded->RootName();
        (void)loaded->SceneName();
    }
    return 0;
}
