// Software drawing: pictures drawn stretched at the same size frame after frame (story
// portraits, a level's backdrop, panels at rest) are stretched once into a copy of that size and
// then copied 1:1. A copy is made when a picture is drawn at one size (and mirroring) in three
// frames running, or many times in one frame, so a size that animates (a pop-up growing open)
// is stretched as it goes.
// Copies take at most kPreScaledBytes; those not drawn lately go first.
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftBlit.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

std::size_t BytesOf(const SDL_Surface* s) { return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0; }

// Mirrors a picture in place.
void Mirror(SDL_Surface* s, bool flipX, bool flipY)
{
    auto* rows = static_cast<std::uint8_t*>(s->pixels);
    if (flipX) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * s->pitch);
            std::reverse(row, row + s->w);
        }
    }
    if (flipY) {
        for (int y = 0; y < s->h / 2; ++y) {
            std::swap_ranges(rows + static_cast<std::ptrdiff_t>(y) * s->pitch,
                             rows + static_cast<std::ptrdiff_t>(y) * s->pitch + static_cast<std::ptrdiff_t>(s->w) * 4,
                             rows + static_cast<std::ptrdiff_t>(s->h - 1 - y) * s->pitch);
        }
    }
}

}  // namespace

const SDL_Surface* SdlRenderer::PreScaled(const Texture& texture, const SDL_Surface* pixels, const SDL_Rect& src, int w, int h,
                                          bool flipX, bool flipY, bool grey)
{
    if (static_cast<long long>(w) * h < kPreScaledMinPixels || (w == src.w && h == src.h && !flipX && !flipY)) return nullptr;
    const Texture::ScaledKey key{src.x, src.y, src.w, src.h, w, h, flipX, flipY, grey};
    Texture::ScaledCopy& copy = texture.scaled_;
    Texture::ScaledSlot* slot = nullptr;
    for (Texture::ScaledSlot& s : copy.slots) {
        if (s.key == key && (s.pixels || s.frames > 0)) slot = &s;
    }
    if (!slot) {
        // A new size takes the slot asked for longest ago.
        slot = copy.slots[0].frame <= copy.slots[1].frame ? &copy.slots[0] : &copy.slots[1];
        DropSlot(texture, *slot);
        *slot = Texture::ScaledSlot{key, nullptr, frame_, 1, 1};
        return nullptr;
    }
    if (slot->pixels) {
        slot->frame = frame_;
        return slot->pixels;
    }
    if (slot->frame == frame_) {
        // Drawn many times in one frame at one size (the pieces of the clouds composed into the
        // map's chunks): stretched once for all of them.
        if (++slot->drawsThisFrame < kPreScaledDrawsInAFrame) return nullptr;
    } else {
        slot->frames = slot->frame + 1 == frame_ ? slot->frames + 1 : 1;
        slot->frame = frame_;
        slot->drawsThisFrame = 1;
        // Asked for in three frames running: this is the size it stays at (an animation's
        // frames, a picture or two at a time, do not get copies).
        if (slot->frames < 3) return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (bytes > kPreScaledBytes) return nullptr;
    while (preScaledBytes_ + bytes > kPreScaledBytes && !preScaled_.empty()) {
        // The copies drawn longest ago go; copies still in use stay, and this picture is stretched
        // as it is drawn instead (making and dropping copies frame after frame would cost more).
        auto lastDrawn = [](const Texture* t) { return std::max(t->scaled_.slots[0].frame, t->scaled_.slots[1].frame); };
        const auto oldest = std::min_element(preScaled_.begin(), preScaled_.end(),
                                             [&](const Texture* a, const Texture* b) { return lastDrawn(a) < lastDrawn(b); });
        if (lastDrawn(*oldest) + kPreScaledIdleFrames > frame_) return nullptr;
        DropPreScaled(**oldest);
    }
    SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!made) {
        Log::Error("a stretched copy of {} ({}x{}) could not be made: {}", texture.Name(), w, h, SDL_GetError());
        return nullptr;
    }
    // The stretch itself, without blending: the copy keeps the picture's own straight alpha.
    BlitScaled(pixels, src, {0, 0, w, h}, made, {0, 0, w, h}, SDL_Color{255, 255, 255, 255}, true);
    Mirror(made, flipX, flipY);
    slot->pixels = made;
    if (!copy.owner) preScaled_.push_back(&texture);
    copy.owner = this;
    preScaledBytes_ += BytesOf(made);
    return made;
}

void SdlRenderer::DropSlot(const Texture& texture, Texture::ScaledSlot& slot)
{
    if (!slot.pixels) return;
    preScaledBytes_ -= std::min(preScaledBytes_, BytesOf(slot.pixels));
    SDL_FreeSurface(slot.pixels);
    slot.pixels = nullptr;
    if (!texture.scaled_.HasPixels()) {
        texture.scaled_.owner = nullptr;
        std::erase(preScaled_, &texture);
    }
}

void SdlRenderer::DropPreScaled(const Texture& texture)
{
    for (Texture::ScaledSlot& slot : texture.scaled_.slots) DropSlot(texture, slot);
}

void SdlRenderer::TrimPreScaled()
{
    // Copies not drawn for a few seconds are let go.
    constexpr std::uint64_t kUnusedFrames = 300;
    const std::vector<const Texture*> owners = preScaled_;
    for (const Texture* t : owners) {
        for (Texture::ScaledSlot& slot : t->scaled_.slots) {
            if (slot.pixels && slot.frame + kUnusedFrames < frame_) DropSlot(*t, slot);
        }
    }
}

void SdlRenderer::ReleasePreScaled()
{
    for (const Texture* t : preScaled_) {
        for (Texture::ScaledSlot& slot : t->scaled_.slots) {
            SDL_FreeSurface(slot.pixels);
            slot.pixels = nullptr;
        }
        t->scaled_.owner = nullptr;
    }
    preScaled_.clear();
    preScaledBytes_ = 0;
}

}  // namespace engine
