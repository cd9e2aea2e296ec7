/*
 * Bakes a skeleton recipe into numbered PNG frames and a JSON file that lists them. BakeSkeleton
 * draws the subject once, asks Pose for the placement at each moment, and lets several threads run
 * DrawFrame and save the results. Pose is pure arithmetic on a time from 0 to 1, and DrawFrame
 * only reads the shared subject, so frames can be made in any order. Glyphs is used only before
 * the threads start.
 */
#include "Skeletons.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Pictures.h"

namespace bake {
namespace {

constexpr float kPi = 3.14159265f;

// Burst and falling link are painted before the subject and so lie behind it; sparkles come last
// and lie on top.
Canvas DrawFrame(const Canvas& subject, const Frame& f, int px)
{
    Canvas frame(px, px);
    float cx = px * 0.5f + f.dx, cy = px * 0.55f + f.dy;
    if (f.pivotY != 0.0f) {
        // Rotating about a point below the centre moves the centre along an arc around it.
        const float arm = f.pivotY * subject.Height();
        // With an arm of 30 px and an angle of -0.7 rad the centre moves about 19 px left and 7 px
        // down, which keeps the pivot point still.
        cx += std::sin(f.angleRad) * arm;
        cy += arm - std::cos(f.angleRad) * arm;
    }
    if (f.burst > 0.0f) {
        // A flash ring and stars that fly out of the centre and fade.
        const float fade = 1.0f - f.burst * f.burst;
        frame.Fill(shape::Ring(px * 0.5f, px * 0.55f, px * (0.12f + 0.3f * f.burst), px * 0.05f * (1.0f - f.burst) + 1.0f),
                   Color{1.0f, 1.0f, 0.9f, 0.8f * fade});
        for (int s = 0; s < 10; ++s) {
            const float a = s * kPi / 5 + 0.3f;
            const float dist = px * (0.12f + 0.34f * f.burst);
            const float r = px * 0.07f * (1.0f - 0.5f * f.burst);
            const Color gold = s % 2 ? Color{1.0f, 0.55f, 0.3f, fade} : Color{1.0f, 0.85f, 0.2f, fade};
            const Sdf star = shape::Star(px * 0.5f + std::cos(a) * dist, px * 0.55f + std::sin(a) * dist, r, r * 0.45f, 5, a);
            frame.Fill(shape::Inflate(star, 1.5f), Color{1, 1, 1, fade});
            frame.Fill(star, gold);
        }
    }
    // Zero is a valid start of the fall, so a negative value means no link.
    if (f.piece >= 0.0f) {
        // The link drops from the subject's lower edge with gravity, turning and fading.
        const float fall = f.piece * f.piece;
        // The squared term makes the fall speed up: in a 192 px frame the link is at y 138 at the
        // start, 157 halfway and 215 at the end, below the bottom edge.
        const float lx = px * 0.5f + px * 0.08f * f.piece, ly = px * 0.72f + px * 0.4f * fall;
        const float r = px * 0.07f;
        const float alpha = 1.0f - f.piece * 0.7f;
        const float turn = 1.2f * f.piece;
        const float ex = std::cos(turn) * r * 0.55f, ey = std::sin(turn) * r * 0.55f;
        const Sdf link = shape::Subtract(shape::Capsule(lx - ex, ly - ey, lx + ex, ly + ey, r * 0.75f),
                                         shape::Capsule(lx - ex, ly - ey, lx + ex, ly + ey, r * 0.35f));
        frame.Fill(shape::Inflate(link, 1.5f), Color{0.35f, 0.38f, 0.45f, alpha});
        frame.Fill(link, Color{0.78f, 0.82f, 0.88f, alpha});
    }
    frame.DrawTransformed(subject, cx, cy, f.scaleX, f.scaleY, f.angleRad, f.opacity);
    if (f.sparkle >= 0.0f) {
        for (int s = 0; s < 4; ++s) {
            // The four sparkles run a quarter cycle apart. Their size follows half a sine wave,
            // zero at both ends, so the wrap from 1 back to 0 causes no visible jump.
            const float phase = std::fmod(f.sparkle + s * 0.25f, 1.0f);
            const float size = px * 0.045f * std::sin(kPi * phase);
            if (size < 0.5f) continue;
            const float a = s * kPi / 2 + 0.8f;
            frame.Fill(
                shape::Star(px * 0.5f + std::cos(a) * px * 0.36f, px * 0.5f + std::sin(a) * px * 0.34f, size, size * 0.35f, 4, 0),
                Color{1, 1, 1, 0.95f});
        }
    }
    return frame;
}

}  // namespace

// Rounds to whole frames, 1 s giving 12. The minimum of 2 keeps the division by n - 1 in
// BakeSkeleton valid for very short animations.
int FrameCount(const AnimationSpec& animation)
{
    return std::max(2, static_cast<int>(std::lround(animation.seconds * kSkeletonFps)));
}

// Offsets are in pixels, with y growing downwards, so a negative dy lifts the subject. Fields a
// motion does not set keep their Frame defaults.
Frame Pose(Motion motion, float t, float framePx)
{
    Frame f;
    const float s = std::sin(2 * kPi * t);
    switch (motion) {
    case Motion::Idle:
        f.scaleX = f.scaleY = 1.0f + 0.02f * s;
        break;
    case Motion::Bob:
        f.dy = -framePx * 0.03f * s;
        f.scaleY = 1.0f + 0.03f * std::sin(4 * kPi * t);
        f.scaleX = 1.0f - 0.02f * std::sin(4 * kPi * t);
        break;
    case Motion::Bounce: {
        const float jump = 4 * t * (1 - t);
        f.dy = -framePx * 0.16f * jump;
        // Nonzero only while the jump is below a third of its height, roughly the first and last 9
        // % of the time.
        const float squash = std::max(0.0f, 1.0f - jump * 3.0f);  // squash near the ground
        f.scaleX = 1.0f + 0.1f * squash;
        f.scaleY = 1.0f - 0.1f * squash;
        break;
    }
    case Motion::Shake:
        // The (1 - t) factor damps the swing, so the subject comes to rest exactly at t = 1.
        f.angleRad = 0.28f * std::sin(6 * kPi * t) * (1 - t);
        f.dx = framePx * 0.03f * std::sin(8 * kPi * t) * (1 - t);
        break;
    case Motion::Drop:
        // A jolt, and a chain link falls off below the subject.
        f.dy = framePx * 0.03f * std::sin(kPi * std::min(1.0f, t * 3.0f));
        f.angleRad = 0.12f * std::sin(5 * kPi * t) * (1 - t);
        f.piece = t;
        break;
    case Motion::Burst:
        f.scaleX = f.scaleY = 1.0f + 0.45f * t;
        f.opacity = 1.0f - t * t;
        f.burst = t;
        break;
    case Motion::Swing: {
        // Wind up, strike, settle.
        const float a =
            t < 0.4f ? -0.7f * (t / 0.4f) : (t < 0.55f ? -0.7f + 1.1f * ((t - 0.4f) / 0.15f) : 0.4f * (1 - (t - 0.55f) / 0.45f));
        f.angleRad = a;
        f.pivotY = 0.3f;  // swing about the handle
        f.burst = (t > 0.55f) ? (t - 0.55f) / 0.45f * 0.6f : 0.0f;
        break;
    }
    case Motion::Spin:
        f.angleRad = 2 * kPi * t;
        f.scaleX = f.scaleY = 1.0f + 0.05f * std::sin(4 * kPi * t);
        break;
    case Motion::Pulse:
        f.scaleX = f.scaleY = 1.0f + 0.12f * std::sin(kPi * t) * std::sin(kPi * t);
        f.sparkle = t;
        break;
    case Motion::Wobble:
        f.angleRad = 0.18f * s;
        f.dx = framePx * 0.04f * s;
        f.dy = -framePx * 0.02f * std::cos(2 * kPi * t);
        f.sparkle = t;
        break;
    }
    return f;
}

// Returns false if the folder, any frame or the JSON could not be written. A failed frame does not
// stop the others or the JSON.
bool BakeSkeleton(Glyphs& glyphs, const SkeletonSpec& recipe, const std::string& outDir)
{
    namespace fs = std::filesystem;
    const int px = recipe.framePx;
    // The subject takes about 60 % of the frame, leaving room to move, grow and burst.
    const int subjectPx = static_cast<int>(px * 0.62f);
    const Canvas subject = Sticker(glyphs, recipe.emoji, subjectPx, 0.86f, recipe.name);
    const std::string frameDir = "spine/" + recipe.name;
    std::error_code ec;
    // Also creates the parent "spine" folder that the JSON file is written to later.
    fs::create_directories(fs::path(outDir) / frameDir, ec);
    if (ec) {
        std::fprintf(stderr, "bake: cannot create %s: %s\n", (fs::path(outDir) / frameDir).c_str(), ec.message().c_str());
        return false;
    }
    nlohmann::ordered_json doc;
    doc["fps"] = kSkeletonFps;
    doc["skins"] = nlohmann::ordered_json::array({"default"});
    nlohmann::ordered_json animations = nlohmann::ordered_json::object();
    // Frames are independent once the subject is drawn: list them, then draw and encode them
    // on all cores. Each frame's bytes depend only on its pose, so the order does not matter.
    struct FrameJob {
        Frame pose;
        std::string sprite;
    };
    std::vector<FrameJob> jobs;
    for (const AnimationSpec& anim : recipe.animations) {
        const int n = FrameCount(anim);
        nlohmann::ordered_json frames = nlohmann::ordered_json::array();
        for (int k = 0; k < n; ++k) {
            // A loop stops one step short of 1, since that pose would repeat the first: with 12
            // frames it ends at 11/12, a one-shot at exactly 1.
            const float t = anim.loop ? static_cast<float>(k) / n : static_cast<float>(k) / (n - 1);
            const std::string sprite = frameDir + "/" + anim.name + "_" + std::to_string(k);
            jobs.push_back({Pose(anim.motion, t, static_cast<float>(px)), sprite});
            frames.push_back(sprite);
        }
        nlohmann::ordered_json entry;
        // Taken from the rounded frame count, not the requested seconds: 0.7 s becomes 8 frames
        // and is stored as 0.667.
        entry["duration"] = static_cast<double>(n) / kSkeletonFps;
        entry["loop"] = anim.loop;
        entry["frames"] = frames;
        animations[anim.name] = entry;
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        // The atomic counter hands each index to exactly one thread. The job list must be complete
        // before this point, as it is read without a lock.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const Canvas frame = DrawFrame(subject, jobs[i].pose, px);
            if (!SavePng(frame, (fs::path(outDir) / (jobs[i].sprite + ".png")).string())) ok = false;
        }
    };
    // hardware_concurrency may return 0, which the clamp turns into 1. The calling thread works
    // too, so the pool holds one thread fewer.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The workers hold references to locals, so they must be joined before the result is read or
    // the function returns.
    for (std::thread& t : pool) t.join();
    doc["animations"] = animations;
    const fs::path jsonPath = fs::path(outDir) / (SkeletonPath(recipe.name) + ".json");
    std::ofstream out(jsonPath, std::ios::binary | std::ios::trunc);
    out << doc.dump(1) << "\n";
    if (!out) {
        std::fprintf(stderr, "bake: cannot write %s\n", jsonPath.c_str());
        return false;
    }
    return ok.load();
}

}  // namespace bake
