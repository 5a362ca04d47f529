// The engine's live lanes read once with a grid of their elements, and the question whether a
// point lies within a distance of the lanes near it.
#include "pocket_lanes/live_lane_reach.hpp"

#include "pocket/lane_table.hpp"
#include "pocket_arrays/chain_elements.hpp"
#include "pocket_arrays/pk_element.hpp"
#include "pocket_arrays/pk_search.hpp"
#include "pocket_arrays/pocket_prepare.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPlanar = 2;

// The box of the lane's points, arc records passed over; an arc's bulge beyond its ends is held
// by widening the box by the largest radius of its arcs.
std::array<double, 4> lane_box(const pokarr& lane)
{
    std::array<double, 4> box{1.0e300, 1.0e300, -1.0e300, -1.0e300};
    double bulge = 0.0;
    for (int i = 0; i < lane.count; ++i) {
        if (pk_is_marker(lane.x[i])) {
            if (i + 1 < lane.count) bulge = std::max(bulge, std::abs(lane.x[i + 1]));
            i += 2;
            continue;
        }
        box[0] = std::min(box[0], lane.x[i]), box[1] = std::min(box[1], lane.y[i]);
        box[2] = std::max(box[2], lane.x[i]), box[3] = std::max(box[3], lane.y[i]);
    }
    box[0] -= bulge, box[1] -= bulge, box[2] += bulge, box[3] += bulge;
    return box;
}

// The lane's grid, made the first time it is asked for.
loop_reach& grid_of(live_lane_reach& live, std::size_t k)
{
    if (live.built[k] == 0) {
        loop_reach_build(live.lanes[k].a, live.grids[k]);
        live.built[k] = 1;
    }
    return live.grids[k];
}

}  // namespace

void live_lanes_read(live_lane_reach& live)
{
    if (live.read) return;
    live.read = true;
    const lane_table& lt = lane_table_block;
    const int last = std::min(pocket_box_block.first_output_lane - 1, lt.count);
    for (int n = 1; n <= last; ++n) {
        if (lt.status[n] <= 0) continue;
        pokarr_work& lane = live.lanes.emplace_back(kPlanar);
        int status = 0;
        lane_to_pokarr(n, lane.a, status);
        if (status != 0 || lane.a.count < 2 || lane.a.dimension != kPlanar) {
            live.lanes.pop_back();
            continue;
        }
        live.grids.emplace_back();
        live.built.push_back(0);
        live.boxes.push_back(lane_box(lane.a));
    }
}

void live_lanes_near_box(const live_lane_reach& live, const double* box, double distance, std::vector<int>& near)
{
    near.clear();
    for (std::size_t k = 0; k < live.boxes.size(); ++k) {
        const std::array<double, 4>& b = live.boxes[k];
        if (box[0] > b[2] + distance || box[2] < b[0] - distance || box[1] > b[3] + distance ||
            box[3] < b[1] - distance)
            continue;
        near.push_back(static_cast<int>(k));
    }
}

bool live_lanes_nearer(live_lane_reach& live, std::vector<int>& near, double px, double py, double distance)
{
    for (std::size_t i = 0; i < near.size(); ++i) {
        const std::size_t k = static_cast<std::size_t>(near[i]);
        const std::array<double, 4>& b = live.boxes[k];
        if (px < b[0] - distance || px > b[2] + distance || py < b[1] - distance || py > b[3] + distance) continue;
        if (!loop_reach_nearer(grid_of(live, k), px, py, distance)) continue;
        // The points asked one after another lie side by side: the lane that reached one is asked
        // first about the next.
        std::rotate(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(i),
                    near.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return true;
    }
    return false;
}

void live_lanes_clear(live_lane_reach& live)
{
    live.lanes.clear();
    live.grids.clear();
    live.built.clear();
    live.boxes.clear();
    live.read = false;
}

void live_lanes_pieces(live_lane_reach& live, const std::vector<int>& near, const double* box, double reach, double sag,
                       std::vector<band_piece>& pieces)
{
    for (const int n : near) {
        const std::size_t k = static_cast<std::size_t>(n);
        const std::array<double, 4>& b = live.boxes[k];
        if (box[0] > b[2] + reach || box[2] < b[0] - reach || box[1] > b[3] + reach || box[3] < b[1] - reach) continue;
        loop_reach& grid = grid_of(live, k);
        pk_elem_index_visit(grid.grid, 1, box[0] - reach, box[1] - reach, box[2] + reach, box[3] + reach, [&](int i) {
            const chain_element e = chain_element_at(grid.x, grid.y, grid.count, i);
            if (e.valid) band_pieces_add(grid.x, grid.y, e, reach, sag, box, pieces);
            return true;
        });
    }
}
