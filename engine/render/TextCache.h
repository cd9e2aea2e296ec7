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

    // The rasterised text for this style, made on a miss. While a label's size changes frame by
    // frame (a pop-up growing open) the text last drawn at a near size is given stretched to the
    // size asked for (valid until the next call), and the text is rasterised again once its size
    // holds for two frames.
    const Entry& Get(std::string_view text, const TextStyle& style);
    // The text's size for this style. While a label's size moves, a size not asked for in the
    // frame before is scaled from an exact measure at a near size instead of laid out.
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

    // A label whose size is in motion: the key of its text drawn last, the size asked for last
    // and since which frame.
    struct Resizing {
        std::string drawnKey;
        float drawnPx = 0.0f;
        float askedPx = 0.0f;
        std::uint64_t askedSince = 0;
        std::uint64_t lastFrame = 0;
    };
    // A text's measures across sizes: the frame each size was last asked for, and the last exact
    // measure (size in pixels, result, frame).
    struct Sizing {
        std::unordered_map<int, std::uint64_t> asked;
        int exactPx = 0;
        glm::vec2 exactSize{0.0f};
        std::uint64_t exactFrame = 0;
    };
    Renderer& renderer_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, Sizing> sizings_;
    std::unordered_map<std::string, Resizing> resizing_;
    Entry stretched_;
    std::string sizeless_;
    std::unordered_map<std::string, glm::vec2> measured_;
    std::uint64_t frame_ = 0;
    std::uint64_t rasterisations_ = 0;
    std::uint64_t fontGeneration_ = 0;
    std::string key_;
};

}  // namespace engine
