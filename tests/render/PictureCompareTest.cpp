// The GPU-against-software check on made-up pictures: it forgives what the two paths may differ
// by (a one-pixel shift) and names each fault a GPU path can have.
#include "tests/render/PictureCompare.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using picture_compare::Compare;
using picture_compare::Picture;

// A busy picture: colour stripes and a grid of squares, like a screen of the game.
Picture Scene(int shiftX = 0)
{
    // 320 × 480 divides evenly into 10 × 15 blocks of 32, so no case depends on a partial block.
    Picture p;
    p.width = 320;
    p.height = 480;
    p.rgb.resize(static_cast<std::size_t>(p.width * p.height * 3));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Only the pattern moves, not the picture's size: inside the picture, the pixel at x
            // shows what stood at x - shiftX.
            const int sx = x - shiftX;
            std::uint8_t* px = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
            // Squares are 20 pixels wide and alternate like a chessboard: at (0, 0) the sum is 0,
            // a square; at (20, 0) it is 1, stripes.
            const bool square = (sx / 20 + y / 20) % 2 == 0;
            px[0] = static_cast<std::uint8_t>(square ? 230 : (sx * 7) % 200);
            px[1] = static_cast<std::uint8_t>(square ? 120 : (y * 3) % 180);
            px[2] = static_cast<std::uint8_t>(square ? 20 : 90);
        }
    }
    return p;
}

void Fill(Picture& p, int x0, int y0, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            std::uint8_t* px = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
            px[0] = r;
            px[1] = g;
            px[2] = b;
        }
    }
}

TEST(PictureCompareTest, ForgivesAOnePixelShiftAndNamesEachFault)
{
    const Picture reference = Scene();
    struct Case {
        const char* name;
        std::function<Picture()> drawn;
        const char* problem;  // empty: within tolerance
    };
    const Case cases[] = {
        {"the same picture", [] { return Scene(); }, ""},
        {"shifted by a pixel", [] { return Scene(1); }, ""},
        {"shifted by three pixels", [] { return Scene(3); }, "block"},
        {"an icon missing",
         [] {
             Picture p = Scene();
             // The block at (96, 192) holds 28 × 24 pixels of this patch. Where it hides a square,
             // the mean difference is (170 + 60 + 40) / 3 = 90, far over the block limit.
             Fill(p, 100, 200, 36, 36, 60, 60, 60);
             return p;
         },
         "block"},
        {"red and blue swapped",
         [] {
             Picture p = Scene();
             // Swapping back restores the reference exactly, so the second mean is 0 and the swap
             // is named before the block check runs.
             for (std::size_t i = 0; i < p.rgb.size(); i += 3) std::swap(p.rgb[i], p.rgb[i + 2]);
             return p;
         },
         "swapped"},
        {"black",
         [] {
             Picture p = Scene();
             // The size stays the same, so the check reaches the colour count, which finds 1.
             Fill(p, 0, 0, p.width, p.height, 0, 0, 0);
             return p;
         },
         "blank"},
        {"another size",
         [] {
             Picture p = Scene();
             p.height -= 1;
             // The bytes are cut along with the height, so the picture stays consistent and only
             // its size is at fault.
             p.rgb.resize(static_cast<std::size_t>(p.width * p.height * 3));
             return p;
         },
         "sizes differ"},
    };
    for (const Case& c : cases) {
        const picture_compare::Verdict v = Compare(reference, c.drawn());
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(v.ok) << c.name << ": " << v.problem;
        } else {
            EXPECT_FALSE(v.ok) << c.name;
            // Failing is not enough: the message must contain the word for this fault, so a
            // picture refused for another reason fails the test.
            EXPECT_NE(v.problem.find(c.problem), std::string::npos) << c.name << ": " << v.problem;
        }
    }
}

}  // namespace
