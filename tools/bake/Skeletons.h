#pragma once
// Writes skeleton animation data in the engine's JSON format with its frame pictures:
// "spine/<name>_SkeletonData.json" plus "spine/<name>/<animation>_<k>.png".

#include <string>

#include "Glyphs.h"
#include "Manifest.h"

namespace bake {

struct Frame {
    float dx = 0.0f, dy = 0.0f;  // px offset of the subject
    float scaleX = 1.0f, scaleY = 1.0f;
    float angleRad = 0.0f;
    float opacity = 1.0f;
    float burst = 0.0f;     // 0 none; 0..1 progress of a star burst
    float sparkle = -1.0f;  // < 0 none; phase of twinkling sparkles
    float pivotY = 0.0f;    // rotation pivot below the centre, in subject heights
    float piece = -1.0f;    // < 0 none; 0..1 progress of a chain link falling off
};

// The pose of a motion at t in [0, 1] (loops never reach 1).
Frame Pose(Motion motion, float t, float framePx);

// Bakes one skeleton into outDir; false when a file could not be written.
bool BakeSkeleton(Glyphs& glyphs, const SkeletonSpec& recipe, const std::string& outDir);
int FrameCount(const AnimationSpec& animation);

}  // namespace bake
