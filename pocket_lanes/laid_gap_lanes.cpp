// Gap lanes where the lanes as laid on the part surfaces leave surface uncut: the live lanes laid,
// the pocket measured against them in plan, and a small lane laid at each spot left.
#include "pocket_lanes/laid_gap_lanes.hpp"

#include "pocket/lane_table.hpp"
#include "pocket_arrays/loop_inside.hpp"
#include "pocket_arrays/pokarr_work.hpp"
#include "pocket_lanes/engine_codes.hpp"
#include "pocket_lanes/lane_coverage.hpp"
#include "pocket_lanes/lane_linking.hpp"
#include "pocket_lanes/moves/surface_grid_seams.hpp"
#include "surfaces/surface_grid.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The gap lane's half-diagonal, as a share of the reach: small beside the step, so that the lane
// laid stands where its point is, but a loop the cutting stage keeps.
constexpr double kGapLaneShare = 0.05;

// The lanes the pocket is measured against: each live lane as laid (or as it is), and the gap
// lanes as laid.
struct laid_cover {
    std::vector<std::unique_ptr<pokarr_work>> arrays;
    std::vector<const pokarr*> lanes;

    pokarr& add()
    {
        arrays.push_back(std::make_unique<pokarr_work>(lane_array_dimension()));
        return arrays.back()->a;
    }
    void keep() { lanes.push_back(&arrays.back()->a); }
};

// The lane laid onto the part surfaces as the cutting stage lays it; false when nothing was laid.
bool lay(const pokarr& lane, pokarr& laid)
{
    int status = 0;
    lane_project(lane, laid, status);
    return status == 0 && laid.count > 0;
}

// Every live lane after the contours into the cover, laid where it can be; the number laid.
int lay_live_lanes(laid_cover& cover)
{
    const lane_table& lt = lane_table_block;
    int laid_count = 0;
    for (int n = lt.island_count + 2; n <= lt.count; ++n) {
        if (!live_lane_with_points(n)) continue;
        pokarr_work lane(lane_array_dimension());
        int status = 0;
        lane_to_pokarr(n, lane.a, status);
        if (status != 0 || lane.a.count == 0) continue;
        pokarr& laid = cover.add();
        if (lay(lane.a, laid))
            ++laid_count;
        else
            pokarr_move(lane.a, laid, status);
        if (status == 0) cover.keep();
    }
    return laid_count;
}

// The innermost live branch lane holding the point in plan (the highest pass); the outer contour
// when none does.
int holding_lane(const plan_point& p)
{
    const lane_table& lt = lane_table_block;
    int holder = 1;
    for (int n = lt.island_count + 2; n <= lt.count; ++n) {
        if (!live_lane_with_points(n) || lt.level[n] >= kLevelSeparator ||
            (holder != 1 && lt.status[n] <= lt.status[holder]))
            continue;
        pokarr_work lane(lane_array_dimension());
        int status = 0, result = 0;
        lane_to_pokarr(n, lane.a, status);
        if (status != 0 || lane.a.count < 3) continue;
        inside_loop inside;
        inside_loop_make(lane.a, inside);
        pnt_in_inside_loop(p[0], p[1], inside, result, status);
        if (status == 0 && result == kLoopInside) holder = n;
    }
    return holder;
}

// Whether a point of the laid lane stands within reach of p in plan.
bool reaches(const pokarr& laid, const plan_point& p, double reach)
{
    for (int i = 0; i < laid.count; ++i)
        if (std::hypot(laid.x[i] - p[0], laid.y[i] - p[1]) <= reach) return true;
    return false;
}

// The gap lane at p on a branch of its own, with its closing lane.
void add_gap_lane(const plan_point& p, const pokarr& lane, int& branch_count, int& status)
{
    const lane_table& lt = lane_table_block;
    const int parent = holding_lane(p);
    const int pass = std::max(lt.status[parent], 0) + 1;
    const int level = ++branch_count;
    lane_add(pass, level, parent, parent, 0, lt.offset[parent], 0, lane, status);
    if (status == 0) lane_add_empty(pass + 1, level, lt.count, status);
}

}  // namespace

bool gap_lane_round(const double* point, double half, pokarr& lane)
{
    const surface_grid& g = surface_grid_block;
    int status = 0;
    pokarr_reset(lane, 5, status);
    constexpr double kCorners[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (const auto& c : kCorners) {
        double q[3] = {point[0] + half * c[0], point[1] + half * c[1], 0.0};
        double height = 0.0;
        surface_grid_seam_table().grid_height_at(q[0] + g.shift[0], q[1] + g.shift[1], height, status);
        if (status == 0) {
            q[2] = height - g.shift[2];
            pokarr_add_pnt(q, lane, status);
        }
        if (status != 0) {
            lane.count = 0;
            return false;
        }
    }
    return true;
}

bool fill_laid_gaps(double reach, int& branch_count, int& status)
{
    status = 0;
    laid_cover cover;
    if (lay_live_lanes(cover) == 0) return true;
    std::vector<plan_point> unreached;
    const auto left = [&] {
        std::vector<plan_point> gaps = pocket_gaps_in_plane(cover.lanes, reach);
        std::erase_if(gaps, [&](const plan_point& p) {
            return std::find(unreached.begin(), unreached.end(), p) != unreached.end();
        });
        return gaps;
    };
    for (std::vector<plan_point> gaps = left(); !gaps.empty(); gaps = left()) {
        const plan_point p = gaps.front();
        pokarr_work lane(lane_array_dimension());
        pokarr& laid = cover.add();
        if (!gap_lane_round(p.data(), kGapLaneShare * reach, lane.a) || !lay(lane.a, laid) ||
            !reaches(laid, p, reach)) {
            unreached.push_back(p);
            continue;
        }
        cover.keep();
        add_gap_lane(p, lane.a, branch_count, status);
        if (status != 0) {
            status = kEngineTableFull;
            return false;
        }
    }
    return unreached.empty();
}
