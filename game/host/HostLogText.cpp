#include "host/HostLogText.h"

#include "engine/json/JsonCodec.h"

#include <fmt/format.h>

#include <algorithm>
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
        const bool isEmptyText = inner.is_string() && inner.get_ref<const std::string&>().empty();
        if (HostLogText::IsSecretKey(key) && !isEmptyText) {
            inner = HostLogText::kHidden;
        } else if (key == "uuid" && inner.is_string()) {
            inner = HostLogText::ShortUuid(inner.get_ref<const std::string&>());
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

std::string HostLogText::ShortUuid(std::string_view uuid)
{
    // At most 4 characters, and never more than half of a short one.
    const std::size_t shown = std::min<std::size_t>(4, uuid.size() / 2);
    std::size_t end = shown;
    // Whole characters only: a log line stays valid UTF-8 whatever the host sent.
    while (end < uuid.size() && (static_cast<unsigned char>(uuid[end]) & 0xC0) == 0x80) ++end;
    return std::string(uuid.substr(0, end)) + "\u2026";
}

std::string HostLogText::Redacted(std::string_view answer)
{
    std::optional<engine::json::Json> parsed = engine::json::Parse(answer);
    if (!parsed || !parsed->is_object()) return fmt::format("<{} bytes, not a JSON object>", answer.size());
    HideSecrets(*parsed);
    return engine::json::Dump(*parsed);
}
