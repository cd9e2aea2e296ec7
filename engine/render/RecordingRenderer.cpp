/*
 * Turns drawing calls into a list of plain entries instead of pixels. Drawing and clip methods go
 * through Record, which appends an entry and bumps a lifetime total, and then fill in the fields
 * of their kind. Clear restarts the list and the clip depth but leaves the totals running.
 * Textures get their size from a PNG header or from the caller, and text measuring is handed to
 * the TextCache built with the renderer.
 */
#include "engine/render/RecordingRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/TextCache.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

std::uint32_t BigEndian32(const unsigned char* p)
{
    // Widened before shifting, since a top byte of 0x80 or more would overflow a signed int. Bytes
    // 00 00 04 38 give 4 × 256 + 56 = 1080.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// Width and height from a PNG's IHDR chunk, which always comes first after the signature.
bool ReadPngSize(const std::string& file, int& width, int& height)
{
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach the end of the height: signature 8, chunk length 4, chunk type 4 (at 12),
    // width 4 (at 16), height 4 (at 20). A shorter file fails the read.
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(header, kSignature, sizeof kSignature) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t w = BigEndian32(header + 16);
    const std::uint32_t h = BigEndian32(header + 20);
    // Sides of 1 to 65536 pass, so the casts to int cannot overflow; on failure the outputs stay
    // untouched.
    if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

RecordingRenderer::RecordingRenderer(glm::vec2 logicalSize, float outputScale)
    : logicalSize_(logicalSize), outputScale_(outputScale), text_(std::make_unique<TextCache>(*this))
{
}

RecordingRenderer::~RecordingRenderer()
{
    // Another renderer may have become active since; its cache and registration are then left
    // alone.
    if (Active() == this) {
        TextureCache::Clear();
        SetActive(nullptr);
    }
}

void RecordingRenderer::MakeActive()
{
    SetActive(this);
    TextureCache::RegisterLoader();
}

// The reference points into calls_ and is good only until the next Record or clear, so callers
// fill it at once.
RecordingRenderer::Call& RecordingRenderer::Record(Op op)
{
    // Indexed by the enum's value: a new Op needs kOpCount raised with it.
    ++totals_[static_cast<std::size_t>(op)];
    Call& call = calls_.emplace_back();
    call.op = op;
    call.clipDepth = clipDepth_;
    return call;
}

std::size_t RecordingRenderer::Count(Op op) const
{
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [op](const Call& c) { return c.op == op; }));
}

std::size_t RecordingRenderer::DrawCount() const
{
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) {
        // Lists what is not a draw, so a new Op counts as one unless added here.
        return c.op != Op::Clear && c.op != Op::Present && c.op != Op::PushClip && c.op != Op::PopClip;
    }));
}

void RecordingRenderer::Clear(const Color& color)
{
    // Emptied first, so the Clear itself is the first entry, at depth 0 even if the last frame
    // left clips pushed.
    calls_.clear();
    clipDepth_ = 0;
    Record(Op::Clear).color = color;
}

void RecordingRenderer::Present()
{
    Record(Op::Present);
    text_->EndFrame();
}

void RecordingRenderer::DrawTexture(const engine::Texture& texture, const SpriteDraw& draw)
{
    Call& call = Record(Op::Texture);
    // Only the address is kept: the entry does not keep the texture alive.
    call.texture = &texture;
    call.sprite = draw;
}

void RecordingRenderer::FillRect(const RectF& rect, const Color& color)
{
    Call& call = Record(Op::FillRect);
    call.rect = rect;
    call.color = color;
}

void RecordingRenderer::DrawRectOutline(const RectF& rect, const Color& color, float thicknessPx)
{
    Call& call = Record(Op::RectOutline);
    call.rect = rect;
    call.color = color;
    call.thicknessPx = thicknessPx;
}

void RecordingRenderer::DrawRoundedRect(const RectF& rect, float radiusPx, const Color& fill, const Color& outline,
                                        float outlineThicknessPx)
{
    Call& call = Record(Op::RoundedRect);
    call.rect = rect;
    call.radiusPx = radiusPx;
    call.color = fill;
    call.outline = outline;
    call.thicknessPx = outlineThicknessPx;
}

void RecordingRenderer::DrawNineSlice(const engine::Texture& texture, const RectF& source, const glm::vec4& border,
                                      const RectF& rect, const Color& tint, bool grey, float borderScale)
{
    Call& call = Record(Op::NineSlice);
    call.texture = &texture;
    call.source = source;
    // Stored already scaled: a border of 20 at borderScale 0.5 is recorded as 10.
    call.border = border * borderScale;
    call.rect = rect;
    call.color = tint;
    call.grey = grey;
}

void RecordingRenderer::DrawText(std::string_view text, const RectF& rect, const TextStyle& style)
{
    Call& call = Record(Op::Text);
    call.text.assign(text);
    call.rect = rect;
    call.style = style;
    call.color = style.color;
}

glm::vec2 RecordingRenderer::MeasureText(std::string_view text, const TextStyle& style) { return text_->Measure(text, style); }

void RecordingRenderer::PushClip(const RectF& rect)
{
    // Recorded before the depth rises, while PopClip lowers it first, so a matching pair carries
    // the same depth: push 0, a fill inside 1, pop 0.
    Record(Op::PushClip).rect = rect;
    ++clipDepth_;
}

void RecordingRenderer::PopClip()
{
    // A stray pop leaves no entry and no count, and the depth never goes negative.
    if (clipDepth_ == 0) {
        Log::Warning("PopClip without a PushClip");
        return;
    }
    --clipDepth_;
    Record(Op::PopClip);
}

bool RecordingRenderer::SaveScreenshot(const std::string& pngFile)
{
    Log::Warning("screenshot {} not written: the recording renderer keeps no pixels", pngFile);
    return false;
}

std::shared_ptr<engine::Texture> RecordingRenderer::MakeTexture(int width, int height, std::string name) const
{
    std::shared_ptr<engine::Texture> t(new engine::Texture());
    t->name_ = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->maker_ = this;
    return t;
}

std::shared_ptr<engine::Texture> RecordingRenderer::LoadTextureFile(const std::string& file)
{
    int width = 0;
    int height = 0;
    if (!ReadPngSize(file, width, height)) {
        Log::Error("加载失败 {}: not a readable PNG", file);
        return nullptr;
    }
    return MakeTexture(width, height, file);
}

std::shared_ptr<engine::Texture> RecordingRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba,
                                                                  std::string name)
{
    // The pixels are only checked for null, never read.
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    return MakeTexture(width, height, std::move(name));
}

}  // namespace engine
