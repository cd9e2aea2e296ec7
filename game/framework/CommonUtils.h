#pragma once
// Helpers every screen shares: language text, label text, the pointer-over-UI test, Bézier
// flights, an unbiased shuffle and the game server's base URL.
#include "config/ConfigRows.h"

#include "engine/core/Random.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Text;
}

class CommonUtils {
public:
    // Where language rows come from: GameDataManager points this at its GetLanguageById.
    using LanguageLookup = std::function<const LanguageInfo*(int id)>;
    static void SetLanguageSource(LanguageLookup lookup);

    // The text of `id` in GlobalData::gameLanguage's column; codes the game does not know
    // (an empty one included) read the English column. An id without a row logs one error
    // line and gives "".
    static std::string GetLanguageText(int id);
    // The column a language code selects.
    static const std::string& LanguageColumn(const LanguageInfo& row, std::string_view code);
    // The seven codes the game ships texts for, in the language chooser's order.
    static constexpr std::string_view kGameLanguages[] = {"en", "fy", "dy", "ry", "hy", "cn", "ft"};
    static bool IsGameLanguage(std::string_view code);

    // Every text the game writes goes through here: sets the label's text and its line spacing
    // (kLineSpacing). A null label is ignored.
    static constexpr float kLineSpacing = -30.0f;
    static void SetText(engine::Text* label, std::string text);
    static void SetTextLanguageId(engine::Text* label, int id);

    // True when the primary pointer is over a UI element that catches the pointer.
    static bool IsPointerOverUIObject();

    // (1−t)³p0 + 3(1−t)²t p1 + 3(1−t)t² p2 + t³p3.
    static glm::vec3 CalculateCubicBezier(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                          float t);
    // segments + 1 points from start to end (exactly), the two control points start and end
    // pushed by random offsets inside a ball of randomRadius.
    static std::vector<glm::vec3> GenerateBezierPath(const glm::vec3& start, const glm::vec3& end, int segments,
                                                     float randomRadius);
    // The midpoint lifted by `offset` perpendicular to the line, in the plane of the line and
    // otherDir, on otherDir's side. When that plane does not exist (otherDir along the line, or
    // start = end) the midpoint itself.
    static glm::vec3 CalcControlPosUp(const glm::vec3& startPos, const glm::vec3& endPos, float offset,
                                      const glm::vec3& otherDir);

    // A shuffled copy (Fisher–Yates from the end, on the engine's random); the input is unchanged.
    template <class T>
    static std::vector<T> CopyAndShuffle(const std::vector<T>& list)
    {
        std::vector<T> copy = list;
        for (int i = static_cast<int>(copy.size()) - 1; i >= 1; --i) {
            const int j = engine::Random::Range(0, i + 1);
            using std::swap;
            swap(copy[static_cast<std::size_t>(i)], copy[static_cast<std::size_t>(j)]);
        }
        return copy;
    }

    // The game server's base URL, always ending in "/". Set from the settings file at start-up.
    // The development server on loopback: the base URL until the settings name another.
    static constexpr const char* kDevServerUrl = "http://127.0.0.1:18080/";
    static std::string GetNetConnectUrl();
    static void SetNetConnectUrl(std::string url);
    // The content site's base URL (user agreement and privacy pages), always ending in "/".
    // Set from the settings file at start-up; the game server's URL until then.
    static std::string GetContentUrl();
    static void SetContentUrl(std::string url);
};
