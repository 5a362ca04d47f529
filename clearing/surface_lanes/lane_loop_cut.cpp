// Small loops of a laid lane, cut out before its moves are checked or written, and the crossings
// of a lane laid on the part surfaces, of any length. The search runs
// over a store of entries (lane points with their normals, or a pocket array's entries) that
// gives their XY and moves one entry over another.
#include "clearing/surface_lanes/lane_loop_cut.hpp"

#include "surfaces/surface_grid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace {

// The loops a lane laid across a fold makes (the tool touching one flank, then the other) are
// cut where their path is at most this many tool diameters (or cells, for a smaller tool) long.
constexpr float kLoopReachDiameters = 2.0f;

// Single-precision lane points, their normals beside them when given.
struct lane_pnt_store {
    lane_pnt* points;
    lane_pnt* normals;
    double x(int k) const { return points[k][0]; }
    double y(int k) const { return points[k][1]; }
    bool same(int a, int b) const { return points[a] == points[b]; }
    void copy(int from, int to) const
    {
        points[to] = points[from];
        if (normals != nullptr) normals[to] = normals[from];
    }
    void place(int k, const lane_pnt& point, const lane_pnt& normal) const
    {
        points[k] = point;
        if (normals != nullptr) normals[k] = normal;
    }
};

// The entries of a pocket array of dimension 3 or 4.
struct pokarr_store {
    pokarr& lane;
    double x(int k) const { return lane.x[k]; }
    double y(int k) const { return lane.y[k]; }
    bool same(int a, int b) const { return lane.x[a] == lane.x[b] && lane.y[a] == lane.y[b] && lane.z[a] == lane.z[b]; }
    void copy(int from, int to) const { pokarr_copy_entry(lane, from, to); }
};

// The string as the tool runs it. A closed string (its last point on its first) runs on from its
// start again, so that a loop may begin before its seam and end after it: its points are then
// indexed past the end, modulo the points that differ (`period`).
template <class Store> struct lane_string {
    const Store& store;
    int count;
    bool closed;

    int period() const { return closed ? count - 1 : count; }
    int at(int k) const { return k % period(); }
    double dist_xy(int a, int b) const
    {
        return std::hypot(store.x(at(a)) - store.x(at(b)), store.y(at(a)) - store.y(at(b)));
    }
    // Twice the signed area of the triangle of points a, b, c in XY.
    double turn_of(int a, int b, int c) const
    {
        const int i = at(a), j = at(b), k = at(c);
        return (store.x(j) - store.x(i)) * (store.y(k) - store.y(i)) -
               (store.y(j) - store.y(i)) * (store.x(k) - store.x(i));
    }
    // Whether the segments from points a and c cross in XY (touching is not crossing).
    bool cross_xy(int a, int c) const
    {
        return turn_of(a, a + 1, c) * turn_of(a, a + 1, c + 1) < 0.0 &&
               turn_of(c, c + 1, a) * turn_of(c, c + 1, a + 1) < 0.0;
    }
    // The segments a loop can start with: each of a closed string, up to the third last of an open one.
    int starts() const { return closed ? period() : count - 3; }
    // Whether segment j (from `first` on) may end a loop from `first`: it must exist and, on a
    // closed string, not come round to the segment before `first`, which meets it at a point.
    bool may_end(int first, int j) const { return closed ? j - first <= period() - 2 : j + 1 < count; }
};

// A loop: the segments that cross (the second as lane_string indexes it) and the length in XY
// of the path between them.
struct lane_loop {
    int first = 0, last = 0;
    double along = 0.0;
};

// The loop that starts with the segment from `first` and ends with a segment crossing it within
// the reach along the string; last equal to first when there is none. Neighbouring segments
// share a point and are not searched.
template <class Store> lane_loop loop_from(const lane_string<Store>& s, int first, double reach)
{
    lane_loop loop{first, first, 0.0};
    for (int j = first + 2; s.may_end(first, j); ++j) {
        loop.along += s.dist_xy(j - 1, j);
        if (loop.along > reach) break;
        if (s.cross_xy(first, j)) {
            loop.last = j;
            return loop;
        }
    }
    loop.last = first;
    return loop;
}

// Of the two ways round a closed string between the crossing segments, the shorter is the loop:
// the other way, from the loop's last segment over the seam back to its first, when that is.
template <class Store> lane_loop shorter_way(const lane_string<Store>& s, const lane_loop& loop)
{
    if (!s.closed) return loop;
    double round = 0.0;
    for (int k = 0; k < s.period(); ++k) round += s.dist_xy(k, k + 1);
    const double ends = s.dist_xy(loop.first, loop.first + 1) + s.dist_xy(loop.last, loop.last + 1);
    const double other = round - loop.along - ends;
    if (!(other < loop.along)) return loop;
    const int first = loop.last % s.period(), back = loop.first % s.period();
    return {first, back > first ? back : back + s.period(), other};
}

// Cuts the loop whose points first + 1 to last go (indexed as lane_string does), so that the move
// from point first runs to the point after last. A loop across a closed string's seam takes the
// seam with it: the string then starts at the point after the loop and closes on it again.
template <class Store> void cut_loop(lane_string<Store>& s, int first, int last)
{
    if (last < s.count - 1 || !s.closed) {
        for (int k = last + 1; k < s.count; ++k) s.store.copy(k, k - (last - first));
        s.count -= last - first;
        return;
    }
    // The loop runs from point first + 1 over the seam (the last point, a copy of the first) to
    // point `wrapped` of the start.
    const int wrapped = last - s.period();
    for (int k = wrapped + 1; k <= first; ++k) s.store.copy(k, k - wrapped - 1);
    s.store.copy(0, first - wrapped);
    s.count = first - wrapped + 1;
}

// Cuts the way round between crossing segments first and last (indexed as lane_string does) and
// puts the crossing in its place: the point after `first` becomes the crossing (`place` sets the
// point numbered k to it), and the move from it runs on to the point after `last`. Over the seam
// the string starts and ends at the crossing.
template <class Store, class Place>
void cut_keeping_crossing(lane_string<Store>& s, int first, int last, const Place& place)
{
    // The point `last` survives the cut as the point after `first`, or as the string's seam.
    const bool across_seam = last >= s.count - 1;
    cut_loop(s, first, last - 1);
    const int seam[2] = {0, s.count - 1}, after[1] = {first + 1};
    for (const int k : across_seam ? std::span<const int>(seam) : std::span<const int>(after)) place(k);
}

// Where segment i of the string crosses segment j in XY, the parameter along segment i.
template <class Store> double crossing_along(const lane_string<Store>& s, int i, int j)
{
    const int a = s.at(i), b = s.at(i + 1), c = s.at(j), d = s.at(j + 1);
    const double ux = s.store.x(b) - s.store.x(a), uy = s.store.y(b) - s.store.y(a);
    const double vx = s.store.x(d) - s.store.x(c), vy = s.store.y(d) - s.store.y(c);
    const double det = ux * vy - uy * vx;
    return std::clamp(((s.store.x(c) - s.store.x(a)) * vy - (s.store.y(c) - s.store.y(a)) * vx) / det, 0.0, 1.0);
}

// The crossing of the loop's segments laid onto the surfaces by `lay`: the point on the first
// segment (its height interpolated along it) with the normal of its start; nothing when the
// string has no normals or nothing is met there.
std::optional<std::array<lane_pnt, 2>> laid_crossing(const lane_string<lane_pnt_store>& s, const lane_loop& loop,
                                                     const crossing_lay& lay)
{
    if (!lay || s.store.normals == nullptr) return std::nullopt;
    const int a = s.at(loop.first), b = s.at(loop.first + 1);
    const auto t = static_cast<float>(crossing_along(s, loop.first, loop.last));
    const lane_pnt &p = s.store.points[a], &q = s.store.points[b];
    std::array<lane_pnt, 2> laid = {p + t * (q - p), s.store.normals[a]};
    if (!lay(laid[0], laid[1])) return std::nullopt;
    return laid;
}

// Cuts the loop found. A string laid on the surfaces with `lay` keeps the crossing in the loop's
// place: the refinement thins a straight run of the lane to one long move, and the move from the
// loop's first point to the point after it would cut across the corner the loop stood at (a tool
// touching a flank that rises steeply to two walls steps back along the lane at the corner, and
// the move after runs the length of the other wall). A string without it (a lane laid on the grid,
// a point at every grid line) runs from the loop's first point to the point after it.
template <class Store> void cut_found(lane_string<Store>& s, const lane_loop& loop, const crossing_lay& lay)
{
    if constexpr (std::is_same_v<Store, lane_pnt_store>) {
        if (const auto laid = laid_crossing(s, loop, lay)) {
            cut_keeping_crossing(s, loop.first, loop.last, [&](int k) { s.store.place(k, (*laid)[0], (*laid)[1]); });
            return;
        }
    }
    cut_loop(s, loop.first, loop.last);
}

template <class Store> void loops_cut(const Store& store, int& count, double reach, const crossing_lay& lay)
{
    const bool closed = count >= 2 && store.same(0, count - 1);
    lane_string<Store> s{store, count, closed};
    for (int i = 0; i < s.starts();) {
        const lane_loop found = loop_from(s, i, reach);
        if (found.last == i) {
            ++i;
            continue;
        }
        // The segment from i is searched again; after a cut across the seam the string starts anew.
        const lane_loop loop = shorter_way(s, found);
        const bool across_seam = s.closed && loop.last >= s.count - 1;
        cut_found(s, loop, lay);
        if (across_seam) i = 0;
    }
    count = s.count;
}

// Twice the signed XY area of the polygon of points `from` to `to` (indexed as lane_string does),
// closed from the last back to the first.
template <class Store> double way_area(const lane_string<Store>& s, int from, int to)
{
    double area = 0.0;
    for (int k = from; k <= to; ++k) {
        const int i = s.at(k), j = s.at(k < to ? k + 1 : from);
        area += s.store.x(i) * s.store.y(j) - s.store.x(j) * s.store.y(i);
    }
    return area;
}

// A lens: two strands of a closed string that run side by side in XY (a narrow neck of the lane,
// its two sides a few hundredths apart) and that the tool's pushes carried across each other, there
// and back. They cross at segments `first` and `last` (the way round between them is the whole
// lobe beyond the neck), and again at segments `inner` and `inner_last` within that way: the points
// first + 1 to inner of the one strand and inner_last + 1 to last of the other (either run may be
// empty, its strand crossing twice on one segment) lie between the two crossings, and `area` is
// twice the area in XY they bound with the crossings.
struct lane_lens {
    int first = 0, inner = 0, inner_last = 0, last = 0;
    double area = 0.0;
};

// Where segments i and j of the string cross in XY.
template <class Store> std::array<double, 2> crossing_xy(const lane_string<Store>& s, int i, int j)
{
    const int a = s.at(i), b = s.at(i + 1);
    const double t = crossing_along(s, i, j);
    return {s.store.x(a) + t * (s.store.x(b) - s.store.x(a)), s.store.y(a) + t * (s.store.y(b) - s.store.y(a))};
}

// Twice the area in XY of the lens: from the first crossing along the one strand to the second,
// and back along the other.
template <class Store> double lens_area(const lane_string<Store>& s, const lane_lens& lens)
{
    std::vector<std::array<double, 2>> ring = {crossing_xy(s, lens.first, lens.last)};
    for (int k = lens.first + 1; k <= lens.inner; ++k) ring.push_back({s.store.x(s.at(k)), s.store.y(s.at(k))});
    ring.push_back(crossing_xy(s, lens.inner, lens.inner_last));
    for (int k = lens.inner_last + 1; k <= lens.last; ++k) ring.push_back({s.store.x(s.at(k)), s.store.y(s.at(k))});
    double area = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const auto &p = ring[k], &q = ring[(k + 1) % ring.size()];
        area += p[0] * q[1] - q[0] * p[1];
    }
    return std::fabs(area);
}

// The lens the crossing of segments first and last closes with the way round from first + 1 to
// last: the first segment from `first` on that crosses a segment of that way again, with the last
// such segment it crosses; nothing when there is none.
template <class Store> std::optional<lane_lens> lens_of(const lane_string<Store>& s, int first, int last)
{
    for (int inner = first; inner + 2 <= last; ++inner)
        for (int inner_last = inner == first ? last - 1 : last; inner_last >= inner + 2; --inner_last)
            if (s.cross_xy(inner, inner_last)) {
                lane_lens lens{first, inner, inner_last, last};
                lens.area = lens_area(s, lens);
                return lens;
            }
    return std::nullopt;
}

// Cuts the points of the lens: the one strand runs from point `first` to the point after `inner`,
// the other from point `inner_last` to the point after `last`. The string stays closed, starting
// at its first point left.
template <class Store> void cut_lens(lane_string<Store>& s, const lane_lens& lens)
{
    std::vector<bool> cut(static_cast<std::size_t>(s.period()), false);
    for (int k = lens.first + 1; k <= lens.inner; ++k) cut[static_cast<std::size_t>(s.at(k))] = true;
    for (int k = lens.inner_last + 1; k <= lens.last; ++k) cut[static_cast<std::size_t>(s.at(k))] = true;
    int kept = 0;
    for (int k = 0; k < s.period(); ++k)
        if (!cut[static_cast<std::size_t>(k)]) s.store.copy(k, kept++);
    s.store.copy(0, kept);
    s.count = kept + 1;
}

// Cuts, at the first crossing of segments i and j of a closed string, the way round with the
// smaller area in XY: the points i + 1 to j, or the points j + 1 over the seam to i; or, where the
// way crosses the other way again nearer, the lens between the two crossings when that is smaller
// still (two sides of a narrow neck carried across each other and back: either way round is a
// whole lobe of the lane). False when the string crosses itself nowhere.
template <class Store> bool cut_smaller_way(lane_string<Store>& s)
{
    for (int i = 0; i < s.period(); ++i)
        for (int j = i + 2; s.may_end(i, j); ++j) {
            if (!s.cross_xy(i, j)) continue;
            const double inner = std::fabs(way_area(s, i + 1, j)),
                         outer = std::fabs(way_area(s, j + 1, i + s.period()));
            std::optional<lane_lens> lens = lens_of(s, i, j);
            const std::optional<lane_lens> other = lens_of(s, j, i + s.period());
            if (other && (!lens || other->area < lens->area)) lens = other;
            if (lens && lens->area < std::min(inner, outer))
                cut_lens(s, *lens);
            else if (inner <= outer)
                cut_loop(s, i, j);
            else
                cut_loop(s, j, i + s.period());
            return true;
        }
    return false;
}

// Where segment i of the string crosses segment j in XY: the point on segment i, its height
// interpolated along it.
template <class Store> void crossing_point(const lane_string<Store>& s, const pokarr& lane, int i, int j, double* at)
{
    const int a = s.at(i), b = s.at(i + 1);
    const double ux = lane.x[b] - lane.x[a], uy = lane.y[b] - lane.y[a];
    const double t = crossing_along(s, i, j);
    at[0] = lane.x[a] + t * ux, at[1] = lane.y[a] + t * uy, at[2] = lane.z[a] + t * (lane.z[b] - lane.z[a]);
}

// Cuts the way round between crossing segments first and last (indexed as lane_string does) and
// puts the crossing in its place: the point after `first` becomes the crossing, and the move from
// it runs on to the point after `last`. Over the seam the string starts and ends at the crossing.
void cut_at_crossing(lane_string<pokarr_store>& s, int first, int last)
{
    pokarr& lane = s.store.lane;
    double at[3];
    crossing_point(s, lane, first, last, at);
    cut_keeping_crossing(s, first, last, [&](int k) { lane.x[k] = at[0], lane.y[k] = at[1], lane.z[k] = at[2]; });
}

// The length in XY of the way from point `from` to point `to` (indexed as lane_string does).
template <class Store> double way_length(const lane_string<Store>& s, int from, int to)
{
    double length = 0.0;
    for (int k = from; k < to; ++k) length += s.dist_xy(k, k + 1);
    return length;
}

// Cuts, at one crossing of segments i and j of the closed string, a fold: the way round that runs
// against the string's own sense in XY (its signed area of the other sign than the whole
// string's), within the bounds: the points i + 1 to j, or j + 1 over the seam to i. False when no
// crossing has such a way.
bool cut_reversed_way(lane_string<pokarr_store>& s, const fold_bounds& bounds)
{
    const double whole = way_area(s, 0, s.period() - 1);
    const auto fold = [&](int from, int to, const double* crossing) {
        const double area = way_area(s, from, to);
        if (!(area * whole < 0.0 && std::fabs(area) <= 2.0 * bounds.most_area &&
              way_length(s, from - 1, to + 1) <= bounds.most_length))
            return false;
        if (!bounds.fold_points) return true;
        std::vector<int> points;
        for (int k = from; k <= to; ++k)
            if (std::hypot(s.store.x(s.at(k)) - crossing[0], s.store.y(s.at(k)) - crossing[1]) > bounds.at_crossing)
                points.push_back(s.at(k));
        return bounds.fold_points(points);
    };
    for (int i = 0; i < s.period(); ++i)
        for (int j = i + 2; s.may_end(i, j); ++j) {
            if (!s.cross_xy(i, j)) continue;
            double crossing[3];
            crossing_point(s, s.store.lane, i, j, crossing);
            if (fold(i + 1, j, crossing)) {
                cut_at_crossing(s, i, j);
                return true;
            }
            if (fold(j + 1, i + s.period(), crossing)) {
                cut_at_crossing(s, j, i + s.period());
                return true;
            }
        }
    return false;
}

}  // namespace

float grid_loop_reach() { return kLoopReachDiameters * surface_grid_block.projection.cell_size; }

float lane_loop_reach()
{
    return std::max(kLoopReachDiameters * surface_grid_block.projection.tool_diameter, grid_loop_reach());
}

void lane_loops_cut(lane_pnt* points, lane_pnt* normals, int& count, float reach, const crossing_lay& lay)
{
    loops_cut(lane_pnt_store{points, normals}, count, reach, lay);
}

void lane_loops_cut(pokarr& lane, double reach)
{
    if ((lane.dimension != 3 && lane.dimension != 4) || lane.z == nullptr) return;
    for (int k = 0; k < lane.count; ++k)
        if (pk_is_marker(lane.x[k])) return;  // an arc record: no lane laid on a surface
    loops_cut(pokarr_store{lane}, lane.count, reach, crossing_lay{});
}

void lane_crossings_cut(lane_pnt* points, lane_pnt* normals, int& count)
{
    const lane_pnt_store store{points, normals};
    if (count < 4 || !store.same(0, count - 1)) return;
    lane_string<lane_pnt_store> s{store, count, true};
    while (s.count >= 4 && cut_smaller_way(s)) {}
    count = s.count;
}

void lane_folds_cut(pokarr& lane, const fold_bounds& bounds, int& cut)
{
    cut = 0;
    if ((lane.dimension != 3 && lane.dimension != 4) || lane.z == nullptr || lane.count < 4) return;
    for (int k = 0; k < lane.count; ++k)
        if (pk_is_marker(lane.x[k])) return;
    const pokarr_store store{lane};
    if (!store.same(0, lane.count - 1)) return;
    lane_string<pokarr_store> s{store, lane.count, true};
    while (s.count >= 4 && cut_reversed_way(s, bounds)) ++cut;
    lane.count = s.count;
}
