/*
 * Supplies shared helpers for texts, curved flights and server addresses. Language text goes from
 * an id through the installed lookup to a row, then to the column chosen by
 * GlobalData::gameLanguage. The lookup and the two base URLs live in function-local statics, so
 * they are built on first use whatever the start-up order, and the setters replace them for the
 * whole program. SetLanguageSource has to run before texts are fetched, since without a lookup
 * each id counts as missing.
 */
#include "framework/CommonUtils.h"

#include "framework/GlobalData.h"

#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace {

CommonUtils::LanguageLookup& LanguageSource()
{
    static CommonUtils::LanguageLookup lookup;
    return lookup;
}

std::string& NetConnectUrl()
{
    static std::string url = CommonUtils::kDevServerUrl;
    return url;
}

std::string& ContentUrl()
{
    static std::string url;
    return url;
}

}  // namespace

void CommonUtils::SetLanguageSource(LanguageLookup lookup) { LanguageSource() = std::move(lookup); }

const std::string& CommonUtils::LanguageColumn(const LanguageInfo& row, std::string_view code)
{
    if (code == "cn") return row.zhongwen;
    if (code == "ft") return row.fanti;
    if (code == "fy") return row.fayu;
    if (code == "dy") return row.deyu;
    if (code == "ry") return row.riyu;
    if (code == "hy") return row.hanyu;
    // "en" has no test of its own: it lands here together with unknown codes, which IsGameLanguage
    // can tell apart.
    return row.yingwen;
}

bool CommonUtils::IsGameLanguage(std::string_view code)
{
    for (const std::string_view game : kGameLanguages) {
        if (code == game) return true;
    }
    return false;
}

std::string CommonUtils::GetLanguageText(int id)
{
    // Calling an unset std::function throws, so an uninstalled lookup is tested first and handled
    // like a missing row.
    const LanguageInfo* row = LanguageSource() ? LanguageSource()(id) : nullptr;
    if (!row) {
        engine::Log::Error("language text {} has no row in the language table", id);
        return {};
    }
    return LanguageColumn(*row, GlobalData::gameLanguage);
}

void CommonUtils::SetText(engine::Text* label, std::string text)
{
    if (!label) return;
    label->SetText(std::move(text));
    label->lineSpacing = kLineSpacing;
}

void CommonUtils::SetTextLanguageId(engine::Text* label, int id) { SetText(label, GetLanguageText(id)); }

bool CommonUtils::IsPointerOverUIObject() { return engine::EventSystem::IsPointerOverUI(); }

glm::vec3 CommonUtils::CalculateCubicBezier(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                            float t)
{
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

std::vector<glm::vec3> CommonUtils::GenerateBezierPath(const glm::vec3& start, const glm::vec3& end, int segments,
                                                       float randomRadius)
{
    // Returning just the two ends also keeps the division by segments below away from zero.
    if (segments < 1) return {start, end};
    const glm::vec3 control1 = start + engine::Random::InsideUnitSphere() * randomRadius;
    const glm::vec3 control2 = end + engine::Random::InsideUnitSphere() * randomRadius;
    std::vector<glm::vec3> path;
    path.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        path.push_back(CalculateCubicBezier(start, control1, control2, end, t));
    }
    // Exact ends, whatever the rounding of the polynomial.
    path.front() = start;
    path.back() = end;
    return path;
}

glm::vec3 CommonUtils::CalcControlPosUp(const glm::vec3& startPos, const glm::vec3& endPos, float offset,
                                        const glm::vec3& otherDir)
{
    const glm::vec3 d = endPos - startPos;
    // This is otherDir with its part along d removed, times the squared length of d. For d =
    // (2,0,0) and otherDir = (1,1,0) it gives (0,4,0), so an offset of 3 lifts the midpoint by 3
    // in y.
    const glm::vec3 up = glm::cross(d, glm::cross(otherDir, d));
    const glm::vec3 mid = (startPos + endPos) * 0.5f;
    const float length = glm::length(up);
    // The negated comparison sends a NaN length out here too, before the division.
    if (!(length > 1e-12f)) return mid;
    return mid + up / length * offset;
}

std::string CommonUtils::GetNetConnectUrl() { return NetConnectUrl(); }

void CommonUtils::SetNetConnectUrl(std::string url)
{
    if (url.empty()) {
        engine::Log::Error("server url setting is empty; keeping {}", NetConnectUrl());
        return;
    }
    if (url.back() != '/') url.push_back('/');
    NetConnectUrl() = std::move(url);
}

// Resolved on each call, so a later SetNetConnectUrl shows through as long as no content URL is
// set.
std::string CommonUtils::GetContentUrl() { return ContentUrl().empty() ? NetConnectUrl() : ContentUrl(); }

void CommonUtils::SetContentUrl(std::string url)
{
    // An empty url is stored as it is and brings back the fallback to the game server, whereas
    // SetNetConnectUrl refuses one.
    if (!url.empty() && url.back() != '/') url.push_back('/');
    ContentUrl() = std::move(url);
}
