/*
 * Evaluates Bézier curves by repeated blending: neighbouring control points are mixed pairwise
 * until one point is left. The fixed forms build on each other, the cubic from two quadratics and
 * the quadratic from linear blends, while the list form reduces a copy of its points. Both
 * GetBeizerPointList forms sample these at even steps of t, which are not even distances along the
 * curve. t is not clamped, so values outside 0 to 1 extrapolate.
 */
#include "framework/BezierUtils.h"

#include "engine/core/Log.h"

glm::vec3 BezierUtils::BezierPoint(const glm::vec3& p0, const glm::vec3& p1, float t) { return (1.0f - t) * p0 + t * p1; }

glm::vec3 BezierUtils::BezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t)
{
    return BezierPoint(BezierPoint(p0, p1, t), BezierPoint(p1, p2, t), t);
}

glm::vec3 BezierUtils::BezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t)
{
    return BezierPoint(BezierPoint(p0, p1, p2, t), BezierPoint(p1, p2, p3, t), t);
}

glm::vec3 BezierUtils::BezierPoint(float t, const std::vector<glm::vec3>& points)
{
    if (points.empty()) {
        engine::Log::Error("BezierPoint: no control points");
        return glm::vec3(0.0f);
    }
    // The same reduction as the fixed forms, done in place level by level.
    std::vector<glm::vec3> level = points;
    // Each pass leaves count - 1 valid points at the front, and level[i + 1] is read before it is
    // overwritten. For x values 0, 10, 20 at t = 0.5 the passes give 5, 15 and then 10.
    for (std::size_t count = level.size(); count > 1; --count) {
        for (std::size_t i = 0; i + 1 < count; ++i) level[i] = BezierPoint(level[i], level[i + 1], t);
    }
    return level.front();
}

std::vector<glm::vec3> BezierUtils::GetBeizerPointList(const glm::vec3& startPoint, const glm::vec3& controlPoint,
                                                       const glm::vec3& endPoint, int segmentNum)
{
    std::vector<glm::vec3> points;
    if (segmentNum < 1) return points;
    points.reserve(static_cast<std::size_t>(segmentNum));
    for (int i = 1; i <= segmentNum; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segmentNum);
        points.push_back(i == segmentNum ? endPoint : BezierPoint(startPoint, controlPoint, endPoint, t));
    }
    return points;
}

std::vector<glm::vec3> BezierUtils::GetBeizerPointList(int segmentNum, const std::vector<glm::vec3>& points)
{
    std::vector<glm::vec3> list;
    // A segment count below 1 returns quietly, while missing points are logged; the test also
    // guards points.back() below.
    if (segmentNum < 1 || points.empty()) {
        if (points.empty()) engine::Log::Error("GetBeizerPointList: no control points");
        return list;
    }
    list.reserve(static_cast<std::size_t>(segmentNum));
    for (int i = 1; i <= segmentNum; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segmentNum);
        list.push_back(i == segmentNum ? points.back() : BezierPoint(t, points));
    }
    return list;
}
