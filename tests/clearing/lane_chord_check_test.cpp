// The chord check of lanes laid on the part surfaces, judged against the exact drop of each cutter
// over every triangle.
#include "clearing/surface_lanes/lane_chord_check.hpp"
#include "surfaces/tri_store_least.hpp"
#include "tests/cutter/cutter_test_support.hpp"
#include "tests/cutter/exact_drop_reference.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kTolerance = 0.01f;
constexpr double kTaper = 10.0 * M_PI / 180.0;

// A surface running along y, its height a broken line over x (nodes and heights), made of two
// triangles between each two nodes over y from -3 to 3.
std::vector<float> ridge_corners(const std::vector<float>& xs, const std::vector<float>& zs)
{
    std::vector<float> corners;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const float x0 = xs[k], x1 = xs[k + 1], z0 = zs[k], z1 = zs[k + 1];
        corners.insert(corners.end(), {x0, -3.0f, z0, x1, -3.0f, z1, x1, 3.0f, z1});
        corners.insert(corners.end(), {x0, -3.0f, z0, x1, 3.0f, z1, x0, 3.0f, z0});
    }
    return corners;
}

// Level ground at height 0 with a thin spike of height 0.02 whose tip stands 0.9995 to the side of
// the x axis at x = 0.475, its base 0.005 wide.
std::vector<float> spike_corners()
{
    std::vector<float> corners = ridge_corners({-3.0f, 4.0f}, {0.0f, 0.0f});
    const float x = 0.475f, y = 0.9995f, h = 0.0025f;
    const float base[5][2] = {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}, {x - h, y - h}};
    for (int k = 0; k < 4; ++k)
        corners.insert(corners.end(),
                       {base[k][0], base[k][1], 0.0f, base[k + 1][0], base[k + 1][1], 0.0f, x, y, 0.02f});
    return corners;
}

class LaneChordCheckTest : public CutterTest {};

// The string after the chord check (its normals none).
std::vector<lane_pnt> cleared(const std::vector<lane_pnt>& string)
{
    lane_point_array points, normals;
    int status = 0, count = static_cast<int>(string.size());
    points.open(count, status);
    normals.open(count, status);
    EXPECT_EQ(status, 0);
    if (status != 0) return {};
    std::copy(string.begin(), string.end(), points.base());
    std::fill(normals.base(), normals.base() + count, lane_pnt{0.0f, 0.0f, 0.0f});
    lane_chords_clear(points, &normals, count, status);
    EXPECT_EQ(status, 0);
    return {points.base(), points.base() + count};
}

}  // namespace

// A move of 0.95 along x, its ends on the cutter's drop: the stations stand 0.19 apart. Over the
// ramp the surface rises 0.2 per unit up to x = 1.095, stays level to 1.25 and rises 0.0814 per
// unit beyond: a flat end's rim, 1 ahead of its axis, crosses the first crease halfway to the
// first station, where its height stands 0.0114 over the move, and 0.0038 at the station. Beside
// the spike a flat end's rim, tapered or not, reaches the spike's tip over 0.06 of the move
// between two stations, which stand on the ground, level. Every move that comes out keeps within
// the tolerance of the drop, and every point added lies on it; over a plane nothing is added. The
// move run out and back (a lane collapsed to a stretch) takes the same points back in reverse:
// checked from its other end, its stations differ, and drops a rounding to either side of the line
// made the string cross itself.
TEST_F(LaneChordCheckTest, MovesKeepTheDropWhereARimCrossesAnEdgeBetweenStations)
{
    const test_cutter cutters[] = {{"ball", kCutterBall, 2.0f, 1.0f, 0.0f, 0.0f},
                                   {"flat end", kCutterFlat, 2.0f, 0.0f, 0.0f, 0.0f},
                                   {"bull-nose", kCutterBullNose, 2.0f, 0.5f, 0.0f, 0.0f},
                                   {"tapered flat end", kCutterTapered + kCutterFlat, 2.0f, 0.0f, kTaper, 1.5f},
                                   {"tapered bull-nose", kCutterTapered + kCutterBullNose, 2.0f, 0.5f, kTaper, 1.5f}};
    const struct {
        const char* name;
        std::vector<float> corners;
        bool kept;  // the move must come out as it went in
    } surfaces[] = {
        {"creases", ridge_corners({-3.0f, 1.095f, 1.25f, 4.0f}, {-0.8f, 0.019f, 0.019f, 0.019f + 0.0814f * 2.75f}),
         false},
        {"spike", spike_corners(), false},
        {"plane", ridge_corners({-3.0f, 4.0f}, {-0.3f, 0.4f}), true},
    };
    for (const auto& s : surfaces) {
        const std::vector<float>& corners = s.corners;
        const std::vector<double> exact(corners.begin(), corners.end());
        for (const test_cutter& c : cutters) {
            SCOPED_TRACE(std::string(s.name) + ", " + c.name);
            cutter_to_load_state();
            build_model(corners);
            tri_model_lane_tolerance_set(kTolerance);
            c.make_current();
            const exact_drop_reference reference(c.profile());
            const auto drop = [&](double x) { return reference.drop(exact, x, 0.0); };
            const lane_pnt a = {0.0f, 0.0f, static_cast<float>(drop(0.0))},
                           b = {0.95f, 0.0f, static_cast<float>(drop(0.95))};
            const std::vector<lane_pnt> checked = cleared({a, b});
            const lane_pnt* p = checked.data();
            const int count = static_cast<int>(checked.size());
            EXPECT_EQ(p[0][0], 0.0f);
            EXPECT_EQ(p[count - 1][0], 0.95f);
            EXPECT_TRUE(!s.kept || count == 2) << count << " points";
            for (int k = 0; k < count; ++k) EXPECT_NEAR(p[k][2], drop(p[k][0]), kTolerance) << "point " << k;
            double deepest = 0.0, at = 0.0;
            for (int k = 0; k + 1 < count; ++k) {
                EXPECT_LT(p[k][0], p[k + 1][0]) << "move " << k << " runs back";
                for (int j = 1; j < 200; ++j) {
                    const double t = j / 200.0, x = p[k][0] + t * (p[k + 1][0] - p[k][0]);
                    const double below = drop(x) - (p[k][2] + t * (p[k + 1][2] - p[k][2]));
                    if (below > deepest) deepest = below, at = x;
                }
            }
            EXPECT_LE(deepest, kTolerance) << "at x = " << at << ", " << count << " points";
            // Out and back, the way back passes the same places: the string is the move's
            // string followed by its reverse, bit for bit.
            std::vector<lane_pnt> twice = checked;
            twice.insert(twice.end(), checked.rbegin() + 1, checked.rend());
            EXPECT_EQ(cleared({a, b, a}), twice);
        }
    }
}
