#pragma once
// Rasterised strings, kept while they are drawn. A label that shows the same text with the same
// style frame after frame is laid out and rasterised once; entries unused for a while are dropped.
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class TextCache {
public:
    struct Entry {
        std::shared_ptr<Texture> texture;  // null for empty or invisible text
        glm::vec2 size{0.0f};              // canvas pixels
        std::uint64_t lastUsedFrame = 0;
        bool missingGlyphs = false;  // drawn again when the font chain changes
    };

    explicit TextCache(Renderer& renderer) : renderer_(renderer) {}

    // The rasterised text for this style, made on a miss.
    const Entry& Get(std::string_view text, const TextStyle& style);
    glm::vec2 Measure(std::string_view text, const TextStyle& style);

    // Once a frame: forgets entries not drawn for `kKeepFrames` frames.
    void EndFrame();
    void Clear();

    std::size_t Size() const { return entries_.size(); }
    // Strings laid out and rasterised since start (tests and benchmarks watch it).
    std::uint64_t RasterisationCount() const { return rasterisations_; }

    static constexpr std::uint64_t kKeepFrames = 600;

private:
    // Forgets what was drawn or measured with glyphs missing once the font chain has changed.
    void FollowFontChain();

    Renderer& renderer_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, glm::vec2> measured_;
    std::uint64_t frame_ = 0;
    std::uint64_t rasterisations_ = 0;
    std::uint64_t fontGeneration_ = 0;
    std::string key_;
};

}  // namespace engine
