#pragma once
// Compares a picture the GPU renderer drew with the software renderer's picture of the same
// moment, and says in words what is wrong when they differ more than the two paths may.
//
// The two paths filter and place differently: software drawing shrinks each picture once at
// load to the output's scale (area-weighted) and copies it 1:1 at whole output pixels, the GPU
// filters the full-size texture on every draw (bilinear) at fractional places. Edges of
// pictures, glyphs and tile lines therefore differ by up to a pixel. So each pixel is compared
// with the nearest match within one pixel of it in the other picture (both ways), which forgives
// a one-pixel shift or blur but nothing a player would see. The tolerance, in 0..255 units (the
// mean over the three channels):
//   - every block of 32 × 32 output pixels: mean difference ≤ kBlockLimit (a missing icon, a
//     misplaced nine-slice edge or a label at the wrong size is one such block or a few far
//     above it; correct pictures of the game stay under 10);
//   - the whole picture: mean difference ≤ kMeanLimit (correct ones stay under 2).
// Before that, the GPU picture must not be blank (a handful of colours, or black), and its red
// and blue must not be swapped (the swapped picture matching better names the fault).
#include <cstdint>
#include <string>
#include <vector>

namespace picture_compare {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom
};

// Null picture (width 0) when the file cannot be read.
Picture LoadPng(const std::string& file);

constexpr double kBlockLimit = 16.0;
constexpr double kMeanLimit = 3.0;
constexpr int kBlock = 32;

struct Verdict {
    bool ok = false;
    double mean = 0.0;
    double worstBlock = 0.0;
    // Output pixels of the worst block's top-left corner.
    int worstX = 0;
    int worstY = 0;
    // Empty when ok; otherwise what is wrong, in a line.
    std::string problem;
};

Verdict Compare(const Picture& reference, const Picture& drawn);

// Distinct colours on a grid of every 8th pixel.
int ColoursOnGrid(const Picture& picture);

}  // namespace picture_compare
