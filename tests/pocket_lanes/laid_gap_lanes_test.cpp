// Gap lanes where the lanes as laid on the part leave the pocket uncut: the lanes are laid by a
// stand-in for the part surfaces' projection that moves every point away from the pocket's middle
// (as a ball pushed along the normals moves the lanes either side of a crest down its flanks).
#include "lane_coverage_support.hpp"

#include "pocket_arrays/pokarr_work.hpp"
#include "pocket_lanes/laid_gap_lanes.hpp"
#include "pocket_lanes/lane_coverage.hpp"
#include "pocket_lanes/moves/surface_grid_seams.hpp"

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kReach = 2.01;
constexpr double kMiddle = 10.0;

// How far the stand-in moves a point at distance d from the middle, away from it; a negative
// answer fails the projection.
std::function<double(double)> push;

void push_from_middle(int, int, int, int, const pokarr& input, pokarr& output, pokarr&, int& status)
{
    status = 0;
    pokarr_reset(output, input.count, status);
    for (int i = 0; i < input.count && status == 0; ++i) {
        const double dx = input.x[i] - kMiddle, dy = input.y[i] - kMiddle, d = std::hypot(dx, dy);
        const double by = push(d);
        if (by < 0.0) {
            status = -1;
            return;
        }
        const double q[3] = {input.x[i] + (d > 0.0 ? by * dx / d : by), input.y[i] + (d > 0.0 ? by * dy / d : 0.0),
                             input.z[i]};
        pokarr_add_pnt(q, output, status);
    }
}

class LaidGapLanes : public LaneCoverage {
protected:
    void SetUp() override
    {
        LaneCoverage::SetUp();
        saved_ = surface_grid_seam_table().lane_on_srf;
        surface_grid_seam_table().lane_on_srf = push_from_middle;
    }
    void TearDown() override
    {
        surface_grid_seam_table().lane_on_srf = saved_;
        LaneCoverage::TearDown();
    }

private:
    decltype(surface_grid_seams::lane_on_srf) saved_ = nullptr;
};

}  // namespace

// The square round a point on the grid: its corners at the grid's height, closed; none over a hole.
TEST_F(LaneCoverage, GapLaneIsASmallSquareOnTheGrid)
{
    const auto steep = [](double x, double y) { return 1.0 + 2.0 * x + 0.5 * y; };
    grid_of(steep);
    pokarr lane;
    pokarr_init(3, lane);
    const double point[2] = {4.3, 6.2};
    ASSERT_TRUE(gap_lane_round(point, 0.1, lane));
    const double corners[5][2] = {{4.4, 6.2}, {4.3, 6.3}, {4.2, 6.2}, {4.3, 6.1}, {4.4, 6.2}};
    ASSERT_EQ(lane.count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(lane.x[i], corners[i][0], 1e-12);
        EXPECT_NEAR(lane.y[i], corners[i][1], 1e-12);
        EXPECT_NEAR(lane.z[i], steep(corners[i][0], corners[i][1]), 1e-5);
    }
    // A node without surface under a corner's cell.
    surface_grid_block.heights[static_cast<std::size_t>(11 * 31 + 9)] = kGridNoSurfaceHeight;
    ++surface_grid_block.generation;
    EXPECT_FALSE(gap_lane_round(point, 0.1, lane));
    EXPECT_EQ(lane.count, 0);
    pokarr_free(lane);
}

// Lanes round the middle of the pocket 0..20, two apart from 2..18 to the innermost 8..12 (with one
// at 1..19 for the pocket's corners), given by their corners: laid unmoved they cover it; moved 0.5
// apart they leave the lattice's four middle points 2.1 from every lane, and one gap lane there, on a
// branch of its own under the innermost lane, covers it; where the tool cannot stand near the
// middle nothing reaches it and the pocket is left uncovered; without a part surface (nothing can
// be laid) the grid's cover stands.
TEST_F(LaidGapLanes, SpotsTheLaidLanesLeaveGetALaneOfTheirOwn)
{
    const auto flat = [](double, double) { return 1.0; };
    const struct {
        const char* what;
        std::function<double(double)> push;
        bool filled;
        int lanes_added;
    } rows[] = {
        {"laid where they stand", [](double) { return 0.0; }, true, 0},
        {"moved 0.5 apart", [](double) { return 0.5; }, true, 1},
        {"the middle out of the tool's reach", [](double d) { return d < 1.0 ? 3.0 : 0.5; }, false, 0},
        {"nothing can be laid", [](double) { return -1.0; }, true, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        push = r.push;
        grid_of(flat);
        lane_table_reset();
        lane_table_block.island_count = 0;
        add_rectangle(0, 0, 20, 20, 1, 0, flat);
        add_rectangle(1, 1, 19, 19, 2, 0, flat);
        for (int k = 0; k < 4; ++k) add_rectangle(2 * k + 2, 2 * k + 2, 18 - 2 * k, 18 - 2 * k, k + 3, 0, flat);
        const int before = lane_table_block.count;
        int branch_count = 3, status = 0;
        EXPECT_EQ(fill_laid_gaps(kReach, branch_count, status), r.filled);
        EXPECT_EQ(status, 0);
        const lane_table& lt = lane_table_block;
        ASSERT_EQ(lt.count, before + 2 * r.lanes_added);
        EXPECT_EQ(branch_count, 3 + r.lanes_added);
        if (r.lanes_added == 0) continue;
        // The gap lane: pass 7 under the innermost lane (pass 6), level 4, then its closing lane.
        const int gap = before + 1;
        EXPECT_EQ(lt.status[gap], 7);
        EXPECT_EQ(lt.level[gap], 4);
        EXPECT_EQ(lt.parent[gap], before);
        EXPECT_EQ(lt.status[gap + 1], -8);
        EXPECT_EQ(lt.level[gap + 1], 4);
        EXPECT_EQ(lt.link1[gap + 1], gap);
        // Laid with the others, nothing is left.
        std::vector<pokarr> laid(static_cast<std::size_t>(gap - 1));
        std::vector<const pokarr*> lanes;
        for (int n = 2; n <= gap; ++n) {
            pokarr_work lane(3);
            pokarr_init(3, laid[static_cast<std::size_t>(n - 2)]);
            lane_to_pokarr(n, lane.a, status);
            push_from_middle(0, 0, 0, 0, lane.a, laid[static_cast<std::size_t>(n - 2)], lane.a, status);
            lanes.push_back(&laid[static_cast<std::size_t>(n - 2)]);
        }
        EXPECT_TRUE(pocket_gaps_in_plane(lanes, kReach).empty());
        for (pokarr& a : laid) pokarr_free(a);
    }
}
