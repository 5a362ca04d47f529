// The coverage test inside one lane after its offset, on the surface grid: surface inside the lane
// farther than the reach, in space, from every live lane and outside the lanes the offset made
// (not the collapse lanes, whose insides no later offset reaches) is uncovered.
#include "lane_test_support.hpp"

#include "pocket/lane_table.hpp"
#include "pocket_lanes/lane_coverage.hpp"
#include "surfaces/surface_grid.hpp"

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kReach = 2.01;

class LaneCoverage : public LaneTest {
protected:
    void SetUp() override
    {
        LaneTest::SetUp();
        pocket_state_block.pocket_dimension = 3;
        lane_table_reset();
    }
    void TearDown() override
    {
        surface_grid_block = surface_grid{};
        LaneTest::TearDown();
    }
};

// A grid of 31 by 31 unit cells from (-5, -5) with the height of each node.
void grid_of(const std::function<double(double, double)>& height)
{
    surface_grid_block = surface_grid{};
    surface_grid& g = surface_grid_block;
    g.x0 = g.y0 = -5.0;
    g.h = 1.0;
    g.nx = g.ny = 31;
    for (int row = 0; row < g.ny; ++row)
        for (int col = 0; col < g.nx; ++col)
            g.heights.push_back(static_cast<float>(height(g.x0 + col * g.h, g.y0 + row * g.h)));
    ++g.generation;
}

// A lane of the table round the rectangle, its points on the surface.
void add_rectangle(double x0, double y0, double x1, double y1, int lane_status, int contour_type,
                   const std::function<double(double, double)>& height)
{
    pokarr a;
    pokarr_init(3, a);
    int status = 0;
    for (const xy& p : {xy{x0, y0}, xy{x1, y0}, xy{x1, y1}, xy{x0, y1}}) {
        const double q[3] = {p.x, p.y, height(p.x, p.y)};
        pokarr_add_pnt(q, a, status);
    }
    lane_add(lane_status, 1, 0, 0, 0, 0.0, contour_type, a, status);
    ASSERT_EQ(status, 0);
    pokarr_free(a);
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
