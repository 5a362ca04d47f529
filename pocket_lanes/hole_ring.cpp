// The ring round a hole lane, found through the lane table's links, whether the hole is clear of
// every island, and whether a ring's islands reach a point. Every merge records the two lanes it was made from as the
// new lanes' links, so the lanes a merged island lane was made from are its ancestors along both links; a hole lane's
// first link leads to the lane it was cut from.
#include "pocket_lanes/hole_ring.hpp"

#include "pocket/lane_table.hpp"
#include "pocket_arrays/chain_elements.hpp"
#include "pocket_arrays/chord_loop.hpp"
#include "pocket_arrays/loop_inside.hpp"
#include "pocket_arrays/nearest_points.hpp"
#include "pocket_arrays/pk_element.hpp"
#include "pocket_arrays/pocket_work.hpp"
#include "pocket_arrays/pokarr_work.hpp"
#include "pocket_lanes/engine_codes.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The chords that stand for a loop's arcs keep within this share of the pocket's tolerance of
// them: a distance between two sampled loops is then true within a quarter of the tolerance.
constexpr double kChordShare = 0.125;

// The island lane hole L was cut from: back along first links past the holes (lanes with a group)
// that later merges cut L from. 0 when the links lead nowhere.
int hole_source(int lane_l)
{
    const lane_table& lt = lane_table_block;
    int n = lane_l;
    // Links lead to older lanes: a link that does not is a damaged table, and the walk stops.
    while (lane_valid(n) && lt.group[n] != 0) {
        const int from = lt.link1[n];
        if (!lane_valid(from) || from >= n) return 0;
        n = from;
    }
    return lane_valid(n) ? n : 0;
}

// What the lane table says of the islands (contour rows 2 .. last), found in one pass over the
// table when a hole first comes near an island, for every island the hole is held against.
struct island_states {
    bool made = false;
    // Whether the island was ignored (its first offset vanished): its level was closed by an
    // empty lane hung from the contour. By contour row.
    std::vector<char> ignored;
    // The newest live lane of each of the contours' levels, by level less first_level.
    int first_level = 0;
    std::vector<int> newest;
    // The lane each island's first offset was merged into (merged_into), by contour row.
    std::vector<int> merged;
    // The ancestors of the ring lane last asked about: the islands merged into one ring share it.
    ring_ancestors ring;
};

void island_states_merged(int last, island_states& states);

void island_states_make(int last, island_states& states)
{
    const lane_table& lt = lane_table_block;
    states.made = true;
    states.ignored.assign(static_cast<std::size_t>(last) + 1, 0);
    int low = 0, high = -1;
    for (int n = 2; n <= last; ++n) {
        low = n == 2 ? lt.level[n] : std::min(low, lt.level[n]);
        high = n == 2 ? lt.level[n] : std::max(high, lt.level[n]);
    }
    states.first_level = low;
    states.newest.assign(static_cast<std::size_t>(std::max(0, high - low + 1)), 0);
    for (int k = 1; k <= lt.count; ++k) {
        const int row = lt.parent[k];
        if (lt.status[k] < 0 && row >= 2 && row <= last && row < k && lt.level[k] == lt.level[row] &&
            states.ignored[static_cast<std::size_t>(row)] == 0) {
            int points = 0;
            lane_npnts(k, points);
            if (points == 0) states.ignored[static_cast<std::size_t>(row)] = 1;
        }
        if (lane_live(k) && lt.level[k] >= low && lt.level[k] <= high)
            states.newest[static_cast<std::size_t>(lt.level[k] - low)] = k;
    }
    island_states_merged(last, states);
}

// The lane that island lanes merged from lane `from` became: the last of the island lanes that
// name it, or a lane that came of it, as a link (0 when none does).
int merged_into(int from)
{
    const lane_table& lt = lane_table_block;
    int last = 0;
    for (int k = from + 1, current = from; k <= lt.count; ++k) {
        if (lt.level[k] <= kLevelIsland || (lt.link1[k] != current && lt.link2[k] != current)) continue;
        current = last = k;
    }
    return last;
}

// merged_into of every contour row 2 .. last in one pass over the table: each row follows the
// lanes that name the lane it stands at as a link, from the lanes after it on. Rows that come to
// stand at one lane follow the same lanes from there on: they are a set (joined by their roots,
// root_of), which stands at one lane (at, by set) and moves on whole; set_at gives the set
// standing at a lane (-1: none).
void island_states_merged(int last, island_states& states)
{
    const lane_table& lt = lane_table_block;
    std::vector<int> set_at(static_cast<std::size_t>(std::max(lt.count, last)) + 1, -1);
    std::vector<int> parent, at, set_of_row(static_cast<std::size_t>(last) + 1, -1);
    const auto root_of = [&parent](int set) {
        while (parent[static_cast<std::size_t>(set)] != set) {
            const int up = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(set)])];
            parent[static_cast<std::size_t>(set)] = up;
            set = up;
        }
        return set;
    };
    // The set standing at lane `from` moves to lane k, joining the set already there.
    const auto move_set = [&](int from, int k) {
        const int set = set_at[static_cast<std::size_t>(from)];
        set_at[static_cast<std::size_t>(from)] = -1;
        int& there = set_at[static_cast<std::size_t>(k)];
        if (there < 0) {
            there = set;
            at[static_cast<std::size_t>(set)] = k;
        } else {
            parent[static_cast<std::size_t>(set)] = there;
        }
    };
    for (int k = 2; k <= lt.count; ++k) {
        if (lt.level[k] > kLevelIsland)
            for (const int from : {lt.link1[k], lt.link2[k]})
                if (from >= 2 && from < k && set_at[static_cast<std::size_t>(from)] >= 0) move_set(from, k);
        if (k > last) continue;
        int& there = set_at[static_cast<std::size_t>(k)];
        if (there < 0) {
            there = static_cast<int>(parent.size());
            parent.push_back(there);
            at.push_back(k);
        }
        set_of_row[static_cast<std::size_t>(k)] = there;
    }
    states.merged.assign(static_cast<std::size_t>(last) + 1, 0);
    for (int row = 2; row <= last; ++row) {
        const int stands = at[static_cast<std::size_t>(root_of(set_of_row[static_cast<std::size_t>(row)]))];
        if (stands != row) states.merged[static_cast<std::size_t>(row)] = stands;
    }
}

// An island whose first offset was merged into the lane of an island of another level (a speck's
// offset taken in by its neighbour's) stands where that lane stands.
bool merged_apart_from_ring(int n, int lane_l)
{
    const int merged = merged_into(n);
    return merged != 0 && lane_live(merged) && !lane_is_ring_of_hole(merged, lane_l);
}

// The island's current lane through the states (see island_apart_from_ring_known), 0 when none lives.
int island_lane_known(int n, const island_states& states)
{
    const int k = states.newest[static_cast<std::size_t>(lane_table_block.level[n] - states.first_level)];
    if (k > n) return k;
    const int merged = states.merged[static_cast<std::size_t>(n)];
    return merged != 0 && lane_live(merged) ? merged : 0;
}

// island_apart_from_ring through the states: the newest live lane of the island's level, when
// newer than its contour, is the island's current lane.
// An island merged into another's lane is asked of that lane's ring through the same kept
// ancestors: the specks taken in by one neighbour share its lane.
bool island_apart_from_ring_known(int n, int lane_l, island_states& states)
{
    const int k = island_lane_known(n, states);
    if (k == 0) return false;
    if (states.ring.lane != k) ring_ancestors_find(k, states.ring);
    return !ring_ancestors_hold_hole(states.ring, lane_l);
}

// Whether an island whose own lane is gone (taken in by another island's lane that held it, with
// no merge to link them) lies inside a live island lane other than the ring round hole L: its
// contour (`contour`, boxed in `box`) is then covered by that lane, which meets the hole in the
// merges as a lane of its own, as an island apart from the ring does.
bool held_apart_from_ring(const pokarr& contour, const double* box, int lane_l, island_states& states, int& status)
{
    const lane_table& lt = lane_table_block;
    pokarr_work holder(lane_array_dimension());
    for (const int k : states.newest) {
        if (k == 0 || lt.group[k] != 0 || !lane_live(k)) continue;
        // A lane holds the contour only when its box holds the contour's box; a cached box is
        // asked before the lane is read.
        double holder_box[4];
        const auto box_holds = [&] {
            return box[0] >= holder_box[0] && box[1] >= holder_box[1] && box[2] <= holder_box[2] &&
                   box[3] <= holder_box[3];
        };
        if (lane_box_cached(k, holder_box) && !box_holds()) continue;
        lane_to_pokarr(k, holder.a, status);
        if (status != 0) {
            status = kEngineArrayFailed;
            return false;
        }
        lane_box(k, -1, holder.a, holder_box, status);
        if (status != 0) return false;
        if (!box_holds()) continue;
        if (points_against_loop(contour, holder.a, status) != kLoopInside || status != 0) continue;
        if (states.ring.lane != k) ring_ancestors_find(k, states.ring);
        if (!ring_ancestors_hold_hole(states.ring, lane_l)) return true;
    }
    return false;
}

}  // namespace

void ring_ancestors_find(int lane_j, ring_ancestors& ancestors)
{
    const lane_table& lt = lane_table_block;
    ancestors.lane = lane_valid(lane_j) ? lane_j : 0;
    ancestors.seen.assign(static_cast<std::size_t>(ancestors.lane) + 1, 0);
    if (ancestors.lane == 0) return;
    // Links lead to older lanes; each lane is visited once.
    std::vector<int> open{lane_j};
    ancestors.seen[static_cast<std::size_t>(lane_j)] = 1;
    while (!open.empty()) {
        const int n = open.back();
        open.pop_back();
        for (const int from : {lt.link1[n], lt.link2[n]}) {
            if (from < 1 || from >= n || ancestors.seen[static_cast<std::size_t>(from)] != 0) continue;
            ancestors.seen[static_cast<std::size_t>(from)] = 1;
            open.push_back(from);
        }
    }
}

bool ring_ancestors_hold_hole(const ring_ancestors& ancestors, int lane_l)
{
    const int source = hole_source(lane_l);
    if (source == 0 || ancestors.lane == 0 || source > ancestors.lane) return false;
    return ancestors.seen[static_cast<std::size_t>(source)] != 0;
}

bool lane_is_ring_of_hole(int lane_j, int lane_l)
{
    ring_ancestors ancestors;
    ring_ancestors_find(lane_j, ancestors);
    return ring_ancestors_hold_hole(ancestors, lane_l);
}

bool contour_reaches_point(int n, double x, double y, double reach, int& status)
{
    status = 0;
    double box[4];
    if (lane_box_cached(n, box) &&
        (x < box[0] - reach || x > box[2] + reach || y < box[1] - reach || y > box[3] + reach))
        return false;
    pokarr_work contour(lane_array_dimension());
    lane_to_pokarr(n, contour.a, status);
    if (status != 0) {
        status = kEngineArrayFailed;
        return false;
    }
    if (contour.a.count < 2) return false;
    int where = kLoopOutside;
    pnt_in_pokarr(x, y, contour.a, where, status);
    if (status != 0) return false;
    if (where != kLoopOutside) return true;
    const double point[3] = {x, y, 0.0};
    int k = 0;
    double t = 0.0, nearest[3] = {0.0, 0.0, 0.0}, distance = kNoDistance;
    pokarr_nearest_pnt(2, point, contour.a, k, t, nearest, distance);
    return k != 0 && distance < reach;
}

namespace {

// Whether an island among the ring's ancestors (contour rows) holds the point or stands within its
// first offset, the extra offset and `beyond` of it.
bool ancestors_reach_point(const ring_ancestors& islands, double x, double y, double beyond, int& status)
{
    status = 0;
    const lane_table& lt = lane_table_block;
    // The contours are the table's first rows: the outer contour, then one per island.
    const int last = std::min({lt.count, lt.island_count + 1, islands.lane});
    for (int n = 2; n <= last; ++n) {
        if (islands.seen[static_cast<std::size_t>(n)] == 0) continue;
        const bool reached =
            contour_reaches_point(n, x, y, lt.offset[n] + std::fabs(pocket_work_block.extra_offset) + beyond, status);
        if (status != 0) return false;
        if (reached) return true;
    }
    return false;
}

}  // namespace

bool lane_islands_reach_point(int lane_j, double x, double y, int& status)
{
    ring_ancestors islands;
    ring_ancestors_find(lane_j, islands);
    // The pocket's extra offset widens every first offset; the tolerance keeps a point on the
    // outline reached.
    return ancestors_reach_point(islands, x, y, pocket_work_block.tolerance, status);
}

bool loop_reaches_into_islands(int lane_j, const pokarr& loop_j, const pokarr& loop, int& status)
{
    status = 0;
    ring_ancestors islands;
    ring_ancestors_find(lane_j, islands);
    inside_loop inside_j;
    inside_loop_make(loop_j, inside_j);
    bool reached = false;
    chain_boundary_points_until(loop, false, [&](double x, double y) {
        int where = kLoopOutside;
        pnt_in_inside_loop(x, y, inside_j, where, status);
        if (status != 0) return true;
        if (where != kLoopInside) return false;
        reached = ancestors_reach_point(islands, x, y, -pocket_work_block.tolerance, status);
        return status != 0 || reached;
    });
    return reached;
}

bool loop_in_hole_of_lane(int lane_j, const pokarr& loop_j, const pokarr& loop, int& status)
{
    status = 0;
    int where = kLoopOutside;
    pnt_in_pokarr(loop.x[0], loop.y[0], loop_j, where, status);
    if (status != 0 || where != kLoopInside) return false;
    if (lane_islands_reach_point(lane_j, loop.x[0], loop.y[0], status) || status != 0) return false;
    return !loop_reaches_into_islands(lane_j, loop_j, loop, status) && status == 0;
}

bool island_apart_from_ring(int n, int lane_l)
{
    const lane_table& lt = lane_table_block;
    // The level's newest live lane is the island's current lane.
    for (int k = lt.count; k > n; --k)
        if (lt.level[k] == lt.level[n] && lane_live(k)) return !lane_is_ring_of_hole(k, lane_l);
    return merged_apart_from_ring(n, lane_l);
}

bool hole_meets_island(int lane_l, int& status)
{
    status = 0;
    const lane_table& lt = lane_table_block;
    pokarr_work hole(lane_array_dimension()), island(lane_array_dimension());
    lane_to_pokarr(lane_l, hole.a, status);
    if (status != 0) {
        status = kEngineArrayFailed;
        return false;
    }
    const double tolerance = pocket_work_block.tolerance;
    const double sagitta = kChordShare * tolerance;
    chord_loop hole_line, island_line;
    chord_loop_make(hole.a, sagitta, hole_line);
    inside_loop inside;
    inside_loop_make(hole.a, inside);
    // The contours are the table's first rows: the outer contour, then one per island.
    const int last = std::min(lt.count, lt.island_count + 1);
    island_states states;
    for (int n = 2; n <= last; ++n) {
        // The island's first offset less the tolerance, with the flattening's error on both loops
        // taken off: a hole that the bounding islands' offsets make keeps its distance.
        const double limit = lt.offset[n] - tolerance + 2.0 * sagitta;
        const double margin = std::max(limit, 0.0);
        double box[4];
        // A contour's box is cached after its first read: most islands stand apart from the hole.
        const bool cached = lt.box_handle != -1 && lt.box_index[n] != -1;
        if (cached) {
            lane_box(n, -1, island.a, box, status);
            if (status != 0) return false;
            if (chord_boxes_apart(hole_line.box, box, margin)) continue;
        }
        lane_to_pokarr(n, island.a, status);
        if (status != 0) {
            status = kEngineArrayFailed;
            return false;
        }
        if (island.a.count < 1) continue;
        if (!cached) {
            lane_box(n, -1, island.a, box, status);
            if (status != 0) return false;
            if (chord_boxes_apart(hole_line.box, box, margin)) continue;
        }
        if (!states.made) island_states_make(last, states);
        if (states.ignored[static_cast<std::size_t>(n)] != 0 || island_apart_from_ring_known(n, lane_l, states))
            continue;
        const bool held_apart =
            island_lane_known(n, states) == 0 && held_apart_from_ring(island.a, box, lane_l, states, status);
        if (status != 0) return false;
        if (held_apart) continue;
        int where = 0;
        pnt_in_inside_loop(island.a.x[0], island.a.y[0], inside, where, status);
        if (status != 0) return false;
        if (where == kLoopInside) return true;
        if (!(limit > 0.0)) continue;
        // An island whose disc the hole's chords keep clear of by the limit is not sampled.
        if (chord_loop_apart_from_disc(hole_line, chord_disc_of(island.a), limit)) continue;
        chord_loop_make(island.a, sagitta, island_line);
        if (chord_loops_nearer(limit, hole_line, island_line)) return true;
    }
    return false;
}
