// Holes of merged island lanes cut back to the branch lanes and to the islands. Where island
// lanes merge in a ring, the hole the ring leaves becomes a branch lane of its own, bounded by the
// island lanes alone. A ring of islands standing by the wall closes beyond the outer contour's
// lane, so that the hole reaches past it toward the wall: only its parts inside the branch lane it
// crosses are material the pass may cut. An island merged into the ring after the hole was cut
// reaches into the hole: the part of the hole outside the island's first offset is what is left.
#include "pocket_lanes/lane_merge.hpp"

#include "pocket/lane_table.hpp"
#include "pocket_arrays/loop_inside.hpp"
#include "pocket_arrays/pk_element.hpp"
#include "pocket_arrays/pk_search.hpp"
#include "pocket_arrays/pocket_state.hpp"
#include "pocket_arrays/pocket_work.hpp"
#include "pocket_arrays/pokarr_convert.hpp"
#include "pocket_arrays/pokarr_measures.hpp"
#include "pocket_arrays/pokarr_work.hpp"
#include "pocket_lanes/common_loops.hpp"
#include "pocket_lanes/engine_codes.hpp"
#include "pocket_lanes/hole_ring.hpp"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int kCounterClockwise = 1;
constexpr int kPlanar = 2;
constexpr int kStageOne = 1;

// The lane's loop; answers whether it runs counter-clockwise (its region inside).
bool region_inside(int lane, pokarr& loop, int& status)
{
    lane_to_pokarr(lane, loop, status);
    if (status != 0) {
        status = kEngineArrayFailed;
        return false;
    }
    double area = 0.0;
    int direction = 0;
    pokarr_area_dir(loop, area, direction);
    return direction == kCounterClockwise;
}

// The parts of hole lane h inside the branch lanes before lane `first_new` that it crosses;
// `crossed` false when it crosses none (the hole stays as it is); `held` whether it lies inside
// one of them without crossing it.
void hole_parts(int h, pokarr& hole, int first_new, loop_buffer& parts, int& link, bool& crossed, bool& held,
                int& status)
{
    crossed = held = false;
    pokarr_work branch;
    for (int n = 1; n < first_new && status == 0; ++n) {
        if (n == h || !live_branch_lane(n)) continue;
        const bool inside = region_inside(n, branch.a, status);
        if (status != 0 || !inside || lane_boxes_apart(h, hole, n, branch.a, status)) continue;
        int crossings = 0;
        if (!comlup_inside_loops(hole, branch.a, parts, crossings)) status = kEngineArrayFailed;
        if (crossings > 0) {
            crossed = true;
            link = n;
        } else if (status == 0 && !held) {
            held = points_against_loop(hole, branch.a, status) != kLoopOutside;
        }
    }
}

// Hole h replaced by its parts: the first keeps its level, each other one opens a new branch.
void replace_hole(int h, int link, const loop_buffer& parts, int& branch_count, int& status)
{
    lane_table& lt = lane_table_block;
    const int stage = lt.status[h];
    lt.status[h] = 0;
    pokarr_work part;
    for (int k = 1, first = 0; k <= parts.loops && status == 0; first += parts.counts[k++]) {
        pokarr_replace(parts.counts[k], parts.points, first, part.a, status);
        if (status != 0) {
            status = kEngineArrayFailed;
            return;
        }
        const int level = k == 1 ? lt.level[h] : ++branch_count;
        lane_add(stage, level, lt.parent[h], h, link, lt.offset[h], lt.contour_type[h], part.a, status);
        if (status == 0) lt.group[lt.count] = lt.group[h];
    }
}

// The first offset of the island of contour row n: the lane offset from the contour itself.
// 0 when the island has none.
int island_first_lane(int n)
{
    const lane_table& lt = lane_table_block;
    for (int k = lt.island_count + 2; k <= lt.count; ++k)
        if (lt.link1[k] == n && lt.link2[k] == 0 && lt.parent[k] == n && lt.level[k] == lt.level[n]) return k;
    return 0;
}

// One loop of `from` (1-based) read into `loop`. Status 0, or 11 when it cannot be read.
void buffer_loop(const loop_buffer& from, int k, pokarr& loop, int& status)
{
    int start = 0;
    for (int i = 1; i < k; ++i) start += from.counts[i];
    pokarr_replace(from.counts[k], from.points, start, loop, status);
    if (status != 0) status = kEngineArrayFailed;
}

// Every piece of a hole cut round the first offset `island` (lane `first`, turned counter-clockwise):
// a piece that crosses it is replaced by all its loops outside it. A piece the cut keeps nothing of,
// or that the offset does not cross, stays where it keeps out of the offset (loop_reaches_into_islands:
// crossings that decide nothing, where the offset only touches it; an offset apart, or standing in
// it) and is dropped where it reaches in, a lane along it would run there. A piece whose cut cannot
// be made stays as it is: the test of what is left against the islands judges it. `changed` set
// when a piece was replaced or dropped. Status 0, or 11 when a loop cannot be read or kept.
void cut_pieces_by_island(loop_buffer& pieces, int first, pokarr& island, bool& changed, int& status)
{
    double area = 0.0;
    int direction = 0;
    pokarr_area_dir(island, area, direction);
    if (direction != kCounterClockwise) pokarr_reverse(island);
    auto kept = std::make_unique<loop_buffer>();
    auto parts = std::make_unique<loop_buffer>();
    pokarr_work piece, part;
    for (int k = 1; k <= pieces.loops && status == 0; ++k) {
        buffer_loop(pieces, k, piece.a, status);
        if (status != 0) break;
        int crossings = 0;
        const bool made = comlup_outside_loops(piece.a, island, *parts, crossings);
        if (made && crossings > 0 && parts->loops > 0) {
            for (int p = 1; p <= parts->loops && status == 0; ++p) {
                buffer_loop(*parts, p, part.a, status);
                if (status == 0) loop_buffer_add(*kept, part.a, kCounterClockwise, status);
            }
            changed = true;
        } else if (made && loop_reaches_into_islands(first, island, piece.a, status)) {
            changed = true;
        } else if (status == 0) {
            loop_buffer_add(*kept, piece.a, kCounterClockwise, status);
        }
        loop_buffer_clear(*parts);
    }
    loop_buffer_clear(pieces);
    if (status != 0) {
        status = kEngineArrayFailed;
        loop_buffer_clear(*kept);
        return;
    }
    std::swap(pieces, *kept);
}

// Hole L replaced by the pieces its cut back left (replace_hole, without a second link: a hole
// cut back is not cut again). What is left must be clear of every island: where a piece is not (an
// island that the cut took nothing of reaches into it), the hole stays as it was, the pieces
// closed, and the branch merge judges it. No piece left: every part of the hole lay within the
// first offsets, and it ends.
hole_back_cut replace_cut_hole(int lane_l, const loop_buffer& pieces, int& branch_count, int& status)
{
    lane_table& lt = lane_table_block;
    const int stage = lt.status[lane_l], branches = branch_count, first_new = lt.count + 1;
    replace_hole(lane_l, 0, pieces, branch_count, status);
    if (status != 0) return hole_back_cut::kept;
    if (pieces.loops == 0) return hole_back_cut::ended;
    bool meets = false;
    for (int k = first_new; k <= lt.count && !meets && status == 0; ++k) meets = hole_meets_island(k, status);
    if (status == 0 && !meets) return hole_back_cut::replaced;
    for (int k = first_new; k <= lt.count; ++k) lt.status[k] = 0;
    lt.status[lane_l] = stage;
    branch_count = branches;
    return hole_back_cut::kept;
}

}  // namespace

hole_back_cut cut_hole_back(int lane_l, int& branch_count, int& status)
{
    status = 0;
    lane_table& lt = lane_table_block;
    // A hole already cut back (no second link) is not cut again: the cut left it clear of every
    // island's first offset, and a crossing found again lies within the crossing search's own
    // tolerance.
    if (pocket_state_block.pocket_dimension != kPlanar || lt.link2[lane_l] == 0) return hole_back_cut::kept;
    pokarr_work hole, island;
    if (!region_inside(lane_l, hole.a, status)) return hole_back_cut::kept;
    auto pieces = std::make_unique<loop_buffer>();
    loop_buffer_add(*pieces, hole.a, kCounterClockwise, status);
    if (status != 0) status = kEngineArrayFailed;
    bool changed = false;
    const int last = std::min(lt.count, lt.island_count + 1);
    for (int n = 2; n <= last && status == 0; ++n) {
        // An island whose first offset is still a lane of its own, or was merged into a lane
        // that stands apart from the ring, meets the hole in the merges themselves; only those
        // merged into the ring are cut out here.
        const int first = island_first_lane(n);
        if (first == 0 || lane_live(first)) continue;
        lane_to_pokarr(first, island.a, status);
        if (status != 0) {
            status = kEngineArrayFailed;
            break;
        }
        const bool apart = island.a.count < 1 || lane_boxes_apart(lane_l, hole.a, first, island.a, status);
        if (status != 0) break;
        if (apart || island_apart_from_ring(n, lane_l)) continue;
        cut_pieces_by_island(*pieces, first, island.a, changed, status);
    }
    hole_back_cut cut = hole_back_cut::kept;
    if (status == 0 && changed) cut = replace_cut_hole(lane_l, *pieces, branch_count, status);
    loop_buffer_clear(*pieces);
    return status == 0 ? cut : hole_back_cut::kept;
}

bool hole_crosses_branch_lane(pokarr& hole, int& status)
{
    status = 0;
    if (pocket_state_block.pocket_dimension != kPlanar || hole.count < 2) return false;
    const lane_table& lt = lane_table_block;
    double box[4];
    pokarr_box(hole, box);
    pokarr_work branch;
    for (int n = 1; n <= lt.count; ++n) {
        if (lt.group[n] != 0 || !live_branch_lane(n) || lane_box_known_apart(box, n)) continue;
        const bool inside = region_inside(n, branch.a, status);
        if (status != 0) return false;
        if (!inside) continue;
        const int crossings = comlup_crossings(hole, branch.a);
        if (crossings < 0) status = kEngineArrayFailed;
        if (crossings != 0) return crossings > 0;
    }
    return false;
}

void clip_holes_to_branches(int first_new, int& branch_count, int& status)
{
    status = 0;
    if (pocket_state_block.pocket_dimension != kPlanar) return;
    const int last = lane_table_block.count;
    pokarr_work hole;
    for (int h = first_new; h <= last && status == 0; ++h) {
        if (lane_table_block.group[h] == 0 || !live_branch_lane(h)) continue;
        const bool inside = region_inside(h, hole.a, status);
        if (status != 0 || !inside) continue;
        auto parts = std::make_unique<loop_buffer>();
        int link = 0;
        bool crossed = false, held = false;
        hole_parts(h, hole.a, first_new, *parts, link, crossed, held, status);
        if (status == 0 && crossed) replace_hole(h, link, *parts, branch_count, status);
        // The first offsets' merges run while the lanes of the first pass are the branch lanes: a
        // hole that a ring of islands by the wall closes wholly outside them lies between the
        // outer contour's first lane and the wall, where the tool may not go.
        if (status == 0 && !crossed && !held && pocket_work_block.island_stage == kStageOne)
            lane_table_block.status[h] = 0;
        loop_buffer_clear(*parts);
    }
}
