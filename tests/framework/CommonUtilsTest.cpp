/*
 * Checks the framework's helpers for localized text, shuffling, Bezier curves and the server URL
 * by calling them directly, with no game running. Several of them read or change process-wide
 * state: the language source and code, the random generator, the log and the URL. A test that
 * touches such state therefore sets it up first, and the language fixture and the URL test put it
 * back for the tests that follow. The curve tests compare separate entry points with one another
 * as well as with values worked out by hand.
 */
#include "framework/BezierUtils.h"
#include "framework/CommonUtils.h"
#include "framework/GlobalData.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Compares axis by axis with an absolute tolerance, so a miss on one axis does not hide the
// others. A NaN coordinate fails too, because its difference is never within eps.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class LanguageTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The initializer is positional and gives each column a different text, so reading a wrong
        // column cannot pass unnoticed.
        rows[431] = LanguageInfo{431, "中文", "English", "Deutsch", "日本語", "繁體", "Français", "한국어"};
        // The lambda captures this and hands out pointers into rows, so it must not outlive the
        // fixture.
        CommonUtils::SetLanguageSource([this](int id) -> const LanguageInfo* {
            auto it = rows.find(id);
            return it == rows.end() ? nullptr : &it->second;
        });
    }
    void TearDown() override
    {
        // Drops the source before rows is destroyed; otherwise a later lookup would go through a
        // dangling fixture pointer.
        CommonUtils::SetLanguageSource({});
        GlobalData::gameLanguage.clear();
    }
    std::map<int, LanguageInfo> rows;
};

TEST_F(LanguageTextTest, EachCodeReadsItsColumnAndOtherCodesReadEnglish)
{
    // Codes match exactly: "CN" is not "cn", and German is reached by "dy", while "de" falls back
    // to English like the empty code.
    const struct {
        const char* code;
        const char* text;
    } table[] = {
        {"cn", "中文"},   {"ft", "繁體"},   {"en", "English"}, {"fy", "Français"}, {"dy", "Deutsch"},
        {"ry", "日本語"}, {"hy", "한국어"}, {"de", "English"}, {"", "English"},    {"CN", "English"},
    };
    for (const auto& row : table) {
        GlobalData::gameLanguage = row.code;
        EXPECT_EQ(CommonUtils::GetLanguageText(431), row.text) << "code '" << row.code << "'";
    }
}

TEST_F(LanguageTextTest, MissingRowLogsOnceAndGivesEmptyText)
{
    engine::LogCapture log;
    EXPECT_EQ(CommonUtils::GetLanguageText(99999), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("99999"));
}

TEST(CopyAndShuffleTest, ReturnsAPermutationAndLeavesTheInput)
{
    engine::Random::Seed(7);
    const std::vector<int> input{1, 2, 3};
    for (int round = 0; round < 20; ++round) {
        std::vector<int> shuffled = CommonUtils::CopyAndShuffle(input);
        EXPECT_EQ(input, (std::vector<int>{1, 2, 3}));
        // The input is already ascending, so sorting the copy must give it back exactly; a lost or
        // doubled element would show.
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, input);
    }
}

TEST(CopyAndShuffleTest, SameSeedGivesSameOrderAndEveryOrderAppears)
{
    const std::vector<int> input{1, 2, 3, 4, 5, 6, 7, 8};
    engine::Random::Seed(42);
    const auto first = CommonUtils::CopyAndShuffle(input);
    // The first shuffle advanced the shared generator, so it has to be seeded again to repeat the
    // order.
    engine::Random::Seed(42);
    EXPECT_EQ(CommonUtils::CopyAndShuffle(input), first);

    // Over many draws of three elements every one of the six orders turns up.
    std::map<std::vector<int>, int> seen;
    engine::Random::Seed(1);
    // An even shuffle gives each order about 100 of the 600 draws, and the fixed seed makes the
    // outcome repeatable.
    for (int i = 0; i < 600; ++i) ++seen[CommonUtils::CopyAndShuffle(std::vector<int>{1, 2, 3})];
    EXPECT_EQ(seen.size(), 6u);
}

TEST(CopyAndShuffleTest, ShortListsComeBackUnchanged)
{
    EXPECT_TRUE(CommonUtils::CopyAndShuffle(std::vector<int>{}).empty());
    EXPECT_EQ(CommonUtils::CopyAndShuffle(std::vector<int>{5}), std::vector<int>{5});
    // A struct with no ordering shows that the template does not need one; only the element count
    // is checked here.
    struct Shelf {
        int id = 0;
        bool operator==(const Shelf&) const = default;
    };
    engine::Random::Seed(3);
    auto shelves = CommonUtils::CopyAndShuffle(std::vector<Shelf>{{1}, {2}, {3}, {4}});
    EXPECT_EQ(shelves.size(), 4u);
}

TEST(BezierTest, CubicMatchesTheBernsteinFormAndItsEnds)
{
    const glm::vec3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 1}, p3{4, 0, 0};
    ExpectNear(CommonUtils::CalculateCubicBezier(p0, p1, p2, p3, 0.0f), p0);
    ExpectNear(CommonUtils::CalculateCubicBezier(p0, p1, p2, p3, 1.0f), p3);
    // At t = 0.5: (p0 + 3p1 + 3p2 + p3) / 8, the same point de Casteljau finds.
    const glm::vec3 half = (p0 + 3.0f * p1 + 3.0f * p2 + p3) / 8.0f;
    // For these points half is (2, 1.5, 0.375), for example x = (0 + 3 + 9 + 4) / 8.
    ExpectNear(CommonUtils::CalculateCubicBezier(p0, p1, p2, p3, 0.5f), half);
    ExpectNear(BezierUtils::BezierPoint(p0, p1, p2, p3, 0.5f), half);
    ExpectNear(BezierUtils::BezierPoint(0.5f, {p0, p1, p2, p3}), half);
}

TEST(BezierTest, GeneratedPathHasSegmentsPlusOnePointsFromStartToEnd)
{
    engine::Random::Seed(9);
    const glm::vec3 start{1.3f, -2.7f, 0.1f}, end{-4.1f, 5.9f, 0.0f};
    const auto path = CommonUtils::GenerateBezierPath(start, end, 10, 2.5f);
    ASSERT_EQ(path.size(), 11u);
    // The ends are compared exactly, not within a tolerance, so rounding at either end of the
    // curve would fail.
    EXPECT_EQ(path.front(), start);
    EXPECT_EQ(path.back(), end);
}

TEST(BezierTest, PointListLeavesOutTheStartAndEndsAtTheEnd)
{
    const glm::vec3 s{0, 0, 0}, c{2, 4, 0}, e{4, 0, 0};
    const auto list = BezierUtils::GetBeizerPointList(s, c, e, 4);
    ASSERT_EQ(list.size(), 4u);
    // Point i sits at t = (i + 1) / 4, so t = 0 is left out; at t = 0.5 the curve passes through
    // (2, 2, 0).
    const float ts[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 4; ++i) ExpectNear(list[static_cast<std::size_t>(i)], BezierUtils::BezierPoint(s, c, e, ts[i]));
    EXPECT_EQ(list.back(), e);

    const auto general = BezierUtils::GetBeizerPointList(4, {s, c, e});
    ASSERT_EQ(general.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) ExpectNear(general[i], list[i]);
}

TEST(BezierTest, GeneralFormEdgeCases)
{
    const glm::vec3 p{3, 4, 5};
    // A single control point is the whole curve, whatever t is. This runs before the capture
    // starts, so the one line counted below belongs to the empty list.
    EXPECT_EQ(BezierUtils::BezierPoint(0.3f, {p}), p);
    engine::LogCapture log;
    EXPECT_EQ(BezierUtils::BezierPoint(0.3f, {}), glm::vec3(0.0f));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(BezierTest, ControlPointRisesPerpendicularOnTheSideOfOtherDir)
{
    // The expected point is the midpoint plus offset along the unit perpendicular. The length of
    // otherDir does not matter: (0, -3, 0) with offset 2 gives y = -2, not -6. For (1, 1, 0) the
    // part along the line drops out and (0, 1, 0) remains, giving (2, 2, 0).
    const struct {
        glm::vec3 start, end;
        float offset;
        glm::vec3 otherDir, expected;
    } table[] = {
        {{0, 0, 0}, {4, 0, 0}, 2.0f, {0, 1, 0}, {2, 2, 0}},
        {{0, 0, 0}, {4, 0, 0}, 2.0f, {0, -3, 0}, {2, -2, 0}},
        {{0, 0, 0}, {4, 0, 0}, 2.0f, {1, 1, 0}, {2, 2, 0}},  // only the perpendicular part counts
        {{1, 1, 0}, {1, 5, 0}, 1.0f, {1, 0, 0}, {2, 3, 0}},
        // No plane: otherDir along the line, or start = end. The midpoint, never NaN.
        {{0, 0, 0}, {4, 0, 0}, 2.0f, {1, 0, 0}, {2, 0, 0}},
        {{1, 2, 3}, {1, 2, 3}, 2.0f, {0, 1, 0}, {1, 2, 3}},
    };
    for (const auto& row : table)
        ExpectNear(CommonUtils::CalcControlPosUp(row.start, row.end, row.offset, row.otherDir), row.expected);
}

TEST(NetConnectUrlTest, AlwaysEndsWithSlash)
{
    // The URL is shared by the whole process, so it is kept here and restored at the end; the
    // checks are EXPECTs, so a failed one still reaches the restore.
    const std::string original = CommonUtils::GetNetConnectUrl();
    EXPECT_EQ(original.back(), '/');
    CommonUtils::SetNetConnectUrl("https://api.example.test/game");
    EXPECT_EQ(CommonUtils::GetNetConnectUrl(), "https://api.example.test/game/");
    CommonUtils::SetNetConnectUrl("https://api.example.test/");
    EXPECT_EQ(CommonUtils::GetNetConnectUrl(), "https://api.example.test/");
    {
        engine::LogCapture log;
        // An empty URL is ignored and the previous one stays, rather than becoming a lone slash.
        CommonUtils::SetNetConnectUrl("");
        EXPECT_EQ(CommonUtils::GetNetConnectUrl(), "https://api.example.test/");
    }
    CommonUtils::SetNetConnectUrl(original);
}

}  // namespace
