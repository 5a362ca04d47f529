// The coverage tests on the surface grid: inside one lane after its offset, surface farther than
// the reach, in space, from every live lane and outside the lanes the offset made (not the
// collapse lanes, whose insides no later offset reaches) is uncovered; over the pocket, the points
// farther than the reach in plan from lanes as laid on the part are its gaps.
#include "lane_coverage_support.hpp"

#include "pocket_lanes/lane_coverage.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kReach = 2.01;

// The plan distance from p to the segment ab.
double plan_distance(const xy& p, const xy& a, const xy& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dd = dx * dx + dy * dy;
    const double t = dd > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / dd, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

TEST_F(LaneCoverage, SurfaceInsideTheLaneBeyondTheReachOfEveryLaneIsUncovered)
{
    const auto flat = [](double, double) { return 1.0; };
    // A plane rising 2 for every 1 across x: a width in plan stands sqrt(5) times as long in space.
    const auto steep = [](double x, double) { return 1.0 + 2.0 * x; };
    struct inner {
        double x0, y0, x1, y1;
        int status, type;
    };
    const struct {
        const char* what;
        std::function<double(double, double)> height;
        double source_x1;           // the source lane runs round 1..source_x1 x 1..19
        std::vector<inner> inside;  // lanes the offset made
        bool uncovered;
    } rows[] = {
        {"the offset a step inside leaves nothing", flat, 19.0, {{3, 3, 17, 17, 3, 0}}, false},
        {"the offset gave nothing", flat, 19.0, {}, true},
        {"the offset kept one half", flat, 19.0, {{3, 3, 9, 17, 3, 0}}, true},
        {"two pieces a step inside, one each side of a neck",
         flat,
         19.0,
         {{3, 3, 9, 17, 3, 0}, {11, 3, 17, 17, 3, 0}},
         false},
        {"a collapse lane inside covers only its own band", flat, 19.0, {{3, 3, 17, 17, 3, kContourCollapse}}, true},
        {"a lane merged away covers nothing", flat, 19.0, {{3, 3, 17, 17, 0, 0}}, true},
        {"a lane 3.6 wide in plan holds no point beyond the reach", flat, 4.6, {}, false},
        {"the same lane on a steep plane is 8 wide in space", steep, 4.6, {}, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        grid_of(r.height);
        lane_table_reset();
        lane_table_block.island_count = 0;
        add_rectangle(0, 0, 20, 20, 1, 0, r.height);  // the outer contour
        add_rectangle(1, 1, r.source_x1, 19, 2, 0, r.height);
        for (const inner& l : r.inside) add_rectangle(l.x0, l.y0, l.x1, l.y1, l.status, l.type, r.height);
        EXPECT_EQ(lane_leaves_uncovered(2, 3, kReach), r.uncovered);
    }
    // A lane that is not in the table answers no.
    EXPECT_FALSE(lane_leaves_uncovered(99, 3, kReach));
}

// The gaps over the pocket 0..20 x 0..20 that lanes laid on the part leave, against a brute force
// over the grid's cells split in two (the lattice of the reach): the lanes' rectangles, and lanes
// of one point, measured in plan whatever the height.
TEST_F(LaneCoverage, PocketGapsInPlaneAreThePointsBeyondTheReachOfTheLaidLanes)
{
    const auto flat = [](double, double) { return 1.0; };
    const auto steep = [](double x, double) { return 1.0 + 2.0 * x; };
    struct laid {
        std::vector<xy> corners;  // a rectangle from the first to the second corner, or one point
    };
    const auto rect = [](double a, double b) { return laid{{{a, a}, {b, b}}}; };
    const struct {
        const char* what;
        std::function<double(double, double)> height;
        std::vector<laid> lanes;
        int gaps;  // -1: some
    } rows[] = {
        {"lanes two apart leave nothing", flat, {rect(1, 19), rect(3, 17), rect(5, 15), rect(7, 13), rect(9, 11)}, 0},
        {"on a steep plane too: the tool cuts round its tip in plan",
         steep,
         {rect(1, 19), rect(3, 17), rect(5, 15), rect(7, 13), rect(9, 11)},
         0},
        {"without the two innermost the middle is left", steep, {rect(1, 19), rect(3, 17), rect(5, 15)}, 144},
        {"a lane of one point in the middle leaves the corners",
         flat,
         {rect(1, 19), rect(3, 17), rect(5, 15), laid{{{10, 10}}}},
         -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        grid_of(r.height);
        lane_table_reset();
        lane_table_block.island_count = 0;
        add_rectangle(0, 0, 20, 20, 1, 0, r.height);
        std::vector<pokarr> arrays(r.lanes.size());
        std::vector<const pokarr*> lanes;
        std::vector<std::pair<xy, xy>> segments;
        for (std::size_t k = 0; k < r.lanes.size(); ++k) {
            pokarr_init(3, arrays[k]);
            const std::vector<xy>& c = r.lanes[k].corners;
            if (c.size() == 2) {
                rectangle_of(c[0].x, c[0].y, c[1].x, c[1].y, r.height, arrays[k]);
                const xy corners[4] = {c[0], {c[1].x, c[0].y}, c[1], {c[0].x, c[1].y}};
                for (int i = 0; i < 4; ++i) segments.push_back({corners[i], corners[(i + 1) % 4]});
            } else {
                int status = 0;
                const double q[3] = {c[0].x, c[0].y, r.height(c[0].x, c[0].y)};
                pokarr_add_pnt(q, arrays[k], status);
                segments.push_back({c[0], c[0]});
            }
            lanes.push_back(&arrays[k]);
        }
        std::vector<plan_point> expected;
        for (double y = 0.25; y < 20.0; y += 0.5)
            for (double x = 0.25; x < 20.0; x += 0.5) {
                double nearest = 1e30;
                for (const auto& [a, b] : segments) nearest = std::min(nearest, plan_distance({x, y}, a, b));
                if (nearest > kReach) expected.push_back({x, y});
            }
        if (r.gaps >= 0)
            EXPECT_EQ(static_cast<int>(expected.size()), r.gaps);
        else
            EXPECT_FALSE(expected.empty());
        EXPECT_EQ(pocket_gaps_in_plane(lanes, kReach), expected);
        for (pokarr& a : arrays) pokarr_free(a);
    }
}
