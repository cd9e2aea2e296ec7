#pragma once
// Bézier curves by repeated linear interpolation, for objects that fly along a bent path.
#include <glm/glm.hpp>

#include <vector>

class BezierUtils {
public:
    static glm::vec3 BezierPoint(const glm::vec3& p0, const glm::vec3& p1, float t);
    static glm::vec3 BezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);
    static glm::vec3 BezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t);
    // Any number of control points; one point is returned as is. An empty list logs an error and
    // gives the origin.
    static glm::vec3 BezierPoint(float t, const std::vector<glm::vec3>& points);

    // segmentNum points of the quadratic curve at t = i / segmentNum, i = 1 … segmentNum: the start
    // point is left out, the last point is endPoint. segmentNum < 1 gives no points.
    static std::vector<glm::vec3> GetBeizerPointList(const glm::vec3& startPoint, const glm::vec3& controlPoint,
                                                     const glm::vec3& endPoint, int segmentNum);
    static std::vector<glm::vec3> GetBeizerPointList(int segmentNum, const std::vector<glm::vec3>& points);
};
