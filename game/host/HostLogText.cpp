#include "host/HostLogText.h"

#include "engine/json/JsonCodec.h"

#include <fmt/format.h>

#include <array>

namespace {

void HideSecrets(engine::json::Json& value)
{
    if (value.is_array()) {
        for (auto& element : value) HideSecrets(element);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, inner] : value.items()) {
        if (HostLogText::IsSecretKey(key) && !(inner.is_string() && inner.get_ref<const std::string&>().empty())) {
            inner = HostLogText::kHidden;
        } else {
            HideSecrets(inner);
        }
    }
}

}  // namespace

bool HostLogText::IsSecretKey(std::string_view key)
{
    static constexpr std::array<std::string_view, 7> kSecretKeys = {"appkey",   "app_secret", "accesstoken", "google_token",
                                                                    "apptoken", "token",      "id_token"};
    for (const std::string_view secret : kSecretKeys) {
        if (key == secret) return true;
    }
    return false;
}

std::string HostLogText::Redacted(std::string_view answer)
{
    std::optional<engine::json::Json> parsed = engine::json::Parse(answer);
    if (!parsed || !parsed->is_object()) return fmt::format("<{} bytes, not a JSON object>", answer.size());
    HideSecrets(*parsed);
    return engine::json::Dump(*parsed);
}
