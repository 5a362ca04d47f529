// Collapse lanes cut within the cut of their source (see the header): the list the cutting stages
// make of them, and their insertion into the source's path.
#include "pocket_lanes/collapse_detours.hpp"

#include "pocket/lane_table.hpp"
#include "pocket_arrays/chain_elements.hpp"
#include "pocket_arrays/elem_lane_crossings.hpp"
#include "pocket_arrays/loop_inside.hpp"
#include "pocket_arrays/nearest_points.hpp"
#include "pocket_arrays/pk_element.hpp"
#include "pocket_arrays/pk_tolerance.hpp"
#include "pocket_arrays/pocket_prepare.hpp"
#include "pocket_arrays/pocket_work.hpp"
#include "pocket_arrays/pokarr_convert.hpp"
#include "pocket_arrays/pokarr_measures.hpp"
#include "pocket_arrays/pokarr_work.hpp"
#include "pocket_lanes/engine_codes.hpp"
#include "pocket_lanes/live_lane_reach.hpp"
#include "pocket_lanes/wall_band.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kPlanar = 2;

// Appends (x, y) unless it is the array's last point.
void add_point(double x, double y, pokarr& a, int& status)
{
    const double p[3] = {x, y, 0.0};
    if (a.count > 0) {
        const double last[2] = {a.x[a.count - 1], a.y[a.count - 1]};
        if (pk_eq_pnt2(p, last) != 0) return;
    }
    pokarr_add_pnt(p, a, status);
}

// Appends element e of a path (a line or an arc) as it runs on to (x, y) from the array's last
// point, unless it would have no length.
void add_element_to(const chain_element& e, double x, double y, pokarr& a, int& status)
{
    if (!e.arc) {
        add_point(x, y, a, status);
        return;
    }
    const double p[2] = {x, y};
    if (pk_arc_ends_where_it_starts(a, p)) return;
    pokarr_add_arc(x, y, nullptr, e.cx, e.cy, e.r, e.dir, a, status);
}

// Where a detour lane joins the path: its vertex entry, the path's element there, the point's
// parameter on the element and the point.
struct attachment {
    int lane = 0;
    int vertex = -1;
    // The entry where the detour's way out ends (out along it from `vertex` and back the same
    // way), -1 when the detour is gone round whole.
    int run_end = -1;
    // Whether the way out comes back by the line from its end to `vertex` (off_stretches).
    bool chord_back = false;
    // Whether the way out runs back along the loop from `vertex` to `run_end` (a wall of a horn
    // end gone out along from the stretch's last entry, off_stretches).
    bool backward = false;
    int element = 0;
    double t = 0.0;
    double point[3] = {0.0, 0.0, 0.0};
    double distance = 1.0e300;
};

// The path's elements in their order with their boxes, read once for all the detours of the
// path. A path with many detours also orders them by the boxes' left sides, with the widest box's
// width: a detour asks about a vertex or two, and only the elements whose left sides lie within
// that width (and the reach) of its box can come near it. With a few detours the sort costs more
// than a scan of every element for each.
constexpr int kOrderedFromDetours = 8;

struct path_elements {
    std::vector<boxed_chain_element> boxed;  // in the path's order
    std::vector<int> by_left;                // places in `boxed` by box[0]; empty: scan them all
    double widest = 0.0;
};

void boxed_elements(const pokarr& path, int detours, path_elements& elements)
{
    std::vector<boxed_chain_element>& boxed = elements.boxed;
    boxed.clear();
    elements.widest = 0.0;
    for (int i = 1; i < path.count;) {
        const chain_element e = chain_element_at(path.x, path.y, path.count, i);
        if (!e.valid) break;
        boxed.push_back(boxed_chain_element_of(path.x, path.y, e));
        i = e.next;
    }
    elements.by_left.clear();
    if (detours < kOrderedFromDetours) return;
    for (const boxed_chain_element& b : boxed) elements.widest = std::max(elements.widest, b.box[2] - b.box[0]);
    elements.by_left.resize(boxed.size());
    for (std::size_t k = 0; k < boxed.size(); ++k) elements.by_left[k] = static_cast<int>(k);
    std::sort(elements.by_left.begin(), elements.by_left.end(), [&boxed](int a, int b) {
        return boxed[static_cast<std::size_t>(a)].box[0] < boxed[static_cast<std::size_t>(b)].box[0];
    });
}

// Whether every point of the box lies off the arc's circle by more than the margin: the box's
// nearest point from the centre beyond the circle, or its farthest point within it.
bool off_circle(const chain_element& e, const double* box, double margin)
{
    const double dx = std::max({box[0] - e.cx, 0.0, e.cx - box[2]});
    const double dy = std::max({box[1] - e.cy, 0.0, e.cy - box[3]});
    const double fx = std::max(std::abs(box[0] - e.cx), std::abs(box[2] - e.cx));
    const double fy = std::max(std::abs(box[1] - e.cy), std::abs(box[3] - e.cy));
    const double r = std::abs(e.r), outside = r + margin, inside = r - margin;
    return dx * dx + dy * dy > outside * outside || (inside > 0.0 && fx * fx + fy * fy < inside * inside);
}

// Whether the element lies clearly farther than `reach` from every point of the box (x min, y min,
// x max, y max): apart from its own box widened by twice the reach, or for an arc, off its circle
// by more than that (an arc's ends lie on its circle well within the reach). The margin keeps
// every element that the distance measured below could find within the reach, so squared
// distances serve as well as exact ones.
inline bool clearly_apart(const boxed_chain_element& b, const double* box, double reach)
{
    const double margin = 2.0 * reach;
    if (box[0] > b.box[2] + margin || box[2] < b.box[0] - margin || box[1] > b.box[3] + margin ||
        box[3] < b.box[1] - margin)
        return true;
    return b.e.arc && off_circle(b.e, box, margin);
}

// Rounding slack of the bounds below: the distance measured to an element never falls short of
// them by more than this at the coordinates of a pocket.
constexpr double kBoundSlack = 1.0e-9;

// Whether the element lies farther than `reach` from (px, py) by bounds cheaper than the distance
// itself: the point's distance from the element's box, and for an arc from its circle.
bool beyond_reach(const boxed_chain_element& b, double px, double py, double reach)
{
    const double limit = reach + kBoundSlack;
    const double dx = std::max({b.box[0] - px, 0.0, px - b.box[2]});
    const double dy = std::max({b.box[1] - py, 0.0, py - b.box[3]});
    if (dx * dx + dy * dy > limit * limit) return true;
    if (!b.e.arc) return false;
    const double cx = px - b.e.cx, cy = py - b.e.cy;
    return std::abs(std::sqrt(cx * cx + cy * cy) - std::abs(b.e.r)) > limit;
}

// The point of the path nearest to (px, py) among the candidate elements within `reach` (an
// element of 0 when none is; the first of equally near elements in the path's order). Elements
// beyond the reach are passed by: none of them could be nearer than one within it.
attachment nearest_within(const pokarr& path, const std::vector<const boxed_chain_element*>& candidates, double px,
                          double py, double reach)
{
    attachment best;
    for (const boxed_chain_element* b : candidates) {
        if (beyond_reach(*b, px, py, reach)) continue;
        double nx = 0.0, ny = 0.0, t = 0.0;
        chain_element_nearest(path.x, path.y, b->e, px, py, nx, ny, t);
        const double distance = std::hypot(px - nx, py - ny);
        if (!(distance < best.distance)) continue;
        best.element = b->e.start + 1, best.t = t, best.distance = distance;
        best.point[0] = nx, best.point[1] = ny;
    }
    return best;
}

// The box of the loop's vertices (the element ends that a detour may join at).
void vertex_box(const pokarr& loop, double* box)
{
    box[0] = box[1] = 1.0e300;
    box[2] = box[3] = -1.0e300;
    for (int i = 1; i < loop.count;) {
        const chain_element e = chain_element_at(loop.x, loop.y, loop.count, i);
        if (!e.valid) break;
        i = e.next;
        box[0] = std::min(box[0], loop.x[e.end]), box[1] = std::min(box[1], loop.y[e.end]);
        box[2] = std::max(box[2], loop.x[e.end]), box[3] = std::max(box[3], loop.y[e.end]);
    }
}

// The detour's first vertex within the working tolerance of the candidate elements, else its
// vertex nearest to the path (`whole_path` then set: the answer depends on every element of it).
attachment first_joining_vertex(const pokarr& loop, const pokarr& path,
                                const std::vector<const boxed_chain_element*>& candidates, bool& whole_path)
{
    const double on_path = pocket_work_block.working_tolerance;
    attachment best;
    for (int pass = 0; pass < 2 && best.vertex < 0; ++pass) {
        if (pass == 0 && candidates.empty()) continue;
        for (int i = 1; i < loop.count;) {
            const chain_element e = chain_element_at(loop.x, loop.y, loop.count, i);
            if (!e.valid) break;
            i = e.next;
            attachment a;
            if (pass == 0) {
                a = nearest_within(path, candidates, loop.x[e.end], loop.y[e.end], on_path);
                if (a.element == 0 || a.distance > on_path) continue;
            } else {
                whole_path = true;
                const double q[3] = {loop.x[e.end], loop.y[e.end], 0.0};
                a.element = 0;
                pokarr_nearest_pnt(kPlanar, q, path, a.element, a.t, a.point, a.distance);
                if (a.element < 1 || !(a.distance < best.distance)) continue;
            }
            a.vertex = e.end;
            best = a;
            if (pass == 0) break;
        }
    }
    return best;
}

// The length of an element, and for an arc its sweep and start angle.
double element_length(const pokarr& loop, const chain_element& e, double& start_angle, double& sweep)
{
    const double sx = loop.x[e.start], sy = loop.y[e.start], ex = loop.x[e.end], ey = loop.y[e.end];
    if (!e.arc) return std::hypot(ex - sx, ey - sy);
    start_angle = std::atan2(sy - e.cy, sx - e.cx);
    arc_sweep(e.dir, e.cx, e.cy, sx, sy, ex, ey, sweep);
    return std::abs(e.r) * sweep;
}

double cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

// Whether (px, py) lies within `reach` of an arc element: of one of its ends, or of its circle in a
// direction from the centre that the arc sweeps over (counter-clockwise from the first end to the
// second, the other way round for a clockwise arc). A whole circle (ends together) is measured
// the long way.
bool near_arc(const pokarr& path, const chain_element& e, double px, double py, double reach)
{
    const double s[2] = {path.x[e.start], path.y[e.start]}, t[2] = {path.x[e.end], path.y[e.end]};
    if (std::hypot(px - s[0], py - s[1]) <= reach || std::hypot(px - t[0], py - t[1]) <= reach) return true;
    const double qx = px - e.cx, qy = py - e.cy;
    if (std::abs(std::hypot(qx, qy) - std::abs(e.r)) > reach) return false;
    if (pk_eq_pnt2(s, t) != 0) {
        double nx = 0.0, ny = 0.0, u = 0.0;
        chain_element_nearest(path.x, path.y, e, px, py, nx, ny, u);
        return std::hypot(px - nx, py - ny) <= reach;
    }
    double ax = s[0] - e.cx, ay = s[1] - e.cy, bx = t[0] - e.cx, by = t[1] - e.cy;
    if (e.dir < 0) std::swap(ax, bx), std::swap(ay, by);
    if (cross(ax, ay, bx, by) >= 0.0) return cross(ax, ay, qx, qy) >= 0.0 && cross(qx, qy, bx, by) >= 0.0;
    return !(cross(bx, by, qx, qy) > 0.0 && cross(qx, qy, ax, ay) > 0.0);
}

// Whether (px, py) lies within `reach` of one of the candidate elements.
bool near_candidates(const pokarr& path, const std::vector<const boxed_chain_element*>& candidates, double px,
                     double py, double reach)
{
    for (const boxed_chain_element* b : candidates) {
        if (beyond_reach(*b, px, py, reach)) continue;
        if (b->e.arc) {
            if (near_arc(path, b->e, px, py, reach)) return true;
            continue;
        }
        double nx = 0.0, ny = 0.0, t = 0.0;
        chain_element_nearest(path.x, path.y, b->e, px, py, nx, ny, t);
        if (std::hypot(px - nx, py - ny) <= reach) return true;
    }
    return false;
}

// A stretch of a detour off the path: from the entry where it leaves the path round to the one
// where it comes back, gone out along and back by the line between them (`chord`) or the same way.
struct off_stretch {
    int from = 0, to = 0;
    double out = 0.0, line = 0.0;  // the stretch's length and the line's
    bool chord = false;
    // A stretch of two walls cut as one of them out and back (side_reached): the entry where the
    // walls meet, and whether the wall gone along is the second, out from `to`.
    int spur = -1;
    bool backward = false;
};

// The room of the run search, kept from one detour to the next.
// Whether the line between two vertices of a detour lane runs inside it (chord_inside), kept per
// lane and pair of vertices: the answer depends on the lane alone, which stays as it is while the
// detours are listed, and stage 1 lays the same source out from many entries, each time asking
// again of the same detours' stretches off it.
struct chord_answers {
    using key = std::array<std::uint64_t, 5>;  // the lane, then the two vertices' coordinates
    std::map<key, bool> known;
};

struct run_scratch {
    std::vector<chain_element> elements;
    std::vector<double> length, along;  // along: the element's length when it lies along the path
    std::vector<double> start_angle, sweep;
    std::vector<off_stretch> stretches;
    int lane = 0;  // the detour lane whose loop is measured
    chord_answers chords;
};

// The longest run of elements with a length in `along`, round past the loop's end (a run starts
// after an element with none): its length, first and last element; every element when all have one.
double longest_run(const std::vector<double>& along, std::size_t& first, std::size_t& last)
{
    const std::size_t n = along.size();
    double longest = 0.0;
    if (std::all_of(along.begin(), along.end(), [](double a) { return a > 0.0; })) {
        first = 0, last = n - 1;
        for (const double a : along) longest += a;
        return longest;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (along[k] <= 0.0 || along[(k + n - 1) % n] > 0.0) continue;
        double length = 0.0;
        std::size_t end = k;
        for (std::size_t m = k; along[m] > 0.0; m = (m + 1) % n) length += along[m], end = m;
        if (length > longest) longest = length, first = k, last = end;
    }
    return longest;
}

// The lengths of the loop's elements (r.length), and in r.along those of the elements that lie
// along the path, 0 for the others: an element lies along it when its ends and its middle lie
// within the working tolerance of the candidate elements. The middles are asked about only for
// elements whose ends lie on it. Answers the loop's length.
double along_path(const pokarr& loop, const pokarr& path, const std::vector<const boxed_chain_element*>& candidates,
                  run_scratch& r)
{
    const double on_path = pocket_work_block.working_tolerance;
    chain_elements_of(loop.x, loop.y, loop.count, r.elements);
    const std::size_t n = r.elements.size();
    r.length.assign(n, 0.0), r.start_angle.assign(n, 0.0), r.sweep.assign(n, 0.0);
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        r.length[k] = element_length(loop, r.elements[k], r.start_angle[k], r.sweep[k]);
        total += r.length[k];
    }
    // The loop is closed: element k starts where element k - 1 ends, and a vertex off the path
    // takes both its elements off.
    r.along = r.length;
    for (std::size_t k = 0; k < n; ++k) {
        const chain_element& e = r.elements[k];
        if (near_candidates(path, candidates, loop.x[e.start], loop.y[e.start], on_path)) continue;
        r.along[(k + n - 1) % n] = 0.0;
        r.along[k] = 0.0;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (r.along[k] <= 0.0) continue;
        const chain_element& e = r.elements[k];
        double mx = 0.5 * (loop.x[e.start] + loop.x[e.end]), my = 0.5 * (loop.y[e.start] + loop.y[e.end]);
        if (e.arc) {
            const double middle = r.start_angle[k] + e.dir * 0.5 * r.sweep[k];
            mx = e.cx + std::abs(e.r) * std::cos(middle), my = e.cy + std::abs(e.r) * std::sin(middle);
        }
        if (!near_candidates(path, candidates, mx, my, on_path)) r.along[k] = 0.0;
    }
    return total;
}

// Where a detour runs along the path for part of its way round (a horn's end cut out of the next
// offset is bounded by the source on one side), going round it whole cuts that part of the path a
// second time. When its longest run along the path is longer than the rest of it, the detour goes
// out along the rest and back the same way instead: the same moves are cut, the shorter part
// twice rather than the longer. The way out: from the entry where that run ends (`vertex`) round
// to the one where it starts (`run_end`); none (-1) when going round is shorter. Answers the
// length the detour's cut adds to the path either way.
double run_off_path(const run_scratch& r, double total, int& vertex, int& run_end)
{
    vertex = run_end = -1;
    if (r.elements.size() < 2) return total;
    std::size_t first = 0, last = 0;
    // A detour along the path all the way round is gone round as it is.
    const double longest = longest_run(r.along, first, last);
    if (!(total - longest < longest) || !(longest < total)) return total;
    vertex = r.elements[last].end;
    run_end = r.elements[first].start;
    return 2.0 * (total - longest);
}

// Whether the line from (sx, sy) to (ex, ey), two vertices of the loop, runs inside it: it
// crosses no element of the loop away from its ends, and its middle lies inside. The region a
// detour encloses is cleared by the tool going round it; a move across it cannot gouge.
constexpr int kChordCrossingRoom = 8;

bool chord_inside(const pokarr& loop, double sx, double sy, double ex, double ey)
{
    double xs[kChordCrossingRoom], ys[kChordCrossingRoom];
    int crossings = 0;
    elem_lane_crossings(kElementLine, sx, sy, ex, ey, 0.0, 0.0, 0.0, 0.0, loop.x, loop.y, loop.count,
                        kChordCrossingRoom, xs, ys, crossings);
    const double on_loop = pocket_work_block.working_tolerance;
    for (int k = 0; k < crossings; ++k)
        if (std::hypot(xs[k] - sx, ys[k] - sy) > on_loop && std::hypot(xs[k] - ex, ys[k] - ey) > on_loop) return false;
    int where = kLoopOutside, status = 0;
    pnt_in_pokarr(0.5 * (sx + ex), 0.5 * (sy + ey), loop, where, status);
    return status == 0 && where == kLoopInside;
}

// chord_inside for the loop of detour lane `lane`, answered once per pair of vertices.
bool chord_inside_known(chord_answers& chords, int lane, const pokarr& loop, double sx, double sy, double ex, double ey)
{
    const chord_answers::key key{static_cast<std::uint64_t>(lane), std::bit_cast<std::uint64_t>(sx),
                                 std::bit_cast<std::uint64_t>(sy), std::bit_cast<std::uint64_t>(ex),
                                 std::bit_cast<std::uint64_t>(ey)};
    const auto [at, added] = chords.known.try_emplace(key, false);
    if (added) at->second = chord_inside(loop, sx, sy, ex, ey);
    return at->second;
}

// How near a live lane must pass the foot of a wall of a horn end on the path for the points about
// the foot to lie as near the lane as the foot: rounding at the coordinates of a pocket.
constexpr double kOnLane = 1.0e-9;
// The smallest cell of the band about a wall left out that is split further, as a share of the
// distance a cut clears: a band that needs smaller ones has the wall cut.
constexpr double kSmallestCell = 1.0 / 64.0;
// How far the chords that stand for the arcs of the walls and lanes may stand from them, as a share
// of the distance a cut clears: a chord reaches that much less.
constexpr double kChordSag = 1.0 / 256.0;

// What the choice of one wall of a horn end asks: the live lanes about the detour, the distance
// within which a cut clears (half the step and the tolerance) and the smallest cell of the band
// about a wall that is split further (wall_band_reached).
struct spur_judge {
    live_lane_reach live;
    std::vector<int> near;
    std::vector<band_piece> pieces;
    std::vector<wall_band_cell> cells;
    double clears = 0.0, smallest = 0.0;
    // The answers of side_reached by the detour lane, whether it was read the other way round, and
    // the walls left and kept: the cut of a lane is laid again and again while stage 1 measures
    // where to enter it, and the answer depends on the detour and the live lanes alone.
    int lane = 0;
    bool reversed = false;
    std::unordered_map<std::uint64_t, bool> answers;
};

// The band about element k of the loop.
wall_band band_of(const pokarr& loop, const run_scratch& r, std::size_t k)
{
    const chain_element& e = r.elements[k];
    if (!e.arc) return wall_band_line(loop.x[e.start], loop.y[e.start], loop.x[e.end], loop.y[e.end]);
    return wall_band_arc(e.cx, e.cy, e.r, r.start_angle[k], e.dir * r.sweep[k]);
}

// Whether every point within the judge's distance of the wall `dropped` of the loop lies within
// that distance of the wall `kept` or of a live lane as well: then the wall need not be cut. The
// points beyond the dropped wall's ends: about the end it shares with the kept wall (its end when
// `shared_at_end`, else its start) they lie as near the kept wall; about its foot, they lie as near
// a live lane through the foot (the path's own).
bool walls_reached(const pokarr& loop, const run_scratch& r, std::size_t dropped, std::size_t kept, bool shared_at_end,
                   spur_judge& judge)
{
    // An arc whose ends meet reads as no sweep at all: its band is not measured.
    if (r.elements[dropped].arc && !(r.sweep[dropped] > 0.0)) return false;
    const wall_band band = band_of(loop, r, dropped);
    double box[4];
    wall_band_box(band, judge.clears, box);
    live_lanes_read(judge.live);
    live_lanes_near_box(judge.live, box, judge.clears, judge.near);
    const int foot = shared_at_end ? r.elements[dropped].start : r.elements[dropped].end;
    if (!live_lanes_nearer(judge.live, judge.near, loop.x[foot], loop.y[foot], kOnLane)) return false;
    const double sag = kChordSag * judge.clears;
    judge.pieces.clear();
    band_pieces_add(loop.x, loop.y, r.elements[kept], judge.clears, sag, box, judge.pieces);
    live_lanes_pieces(judge.live, judge.near, box, judge.clears, sag, judge.pieces);
    return wall_band_reached(band, judge.clears, judge.smallest, judge.pieces, judge.cells);
}

// walls_reached, asked once for each detour lane, way round and pair of walls.
bool side_reached(const pokarr& loop, const run_scratch& r, std::size_t dropped, std::size_t kept, bool shared_at_end,
                  spur_judge& judge)
{
    const std::uint64_t key = static_cast<std::uint64_t>(judge.lane) << 33 | std::uint64_t{judge.reversed} << 32 |
                              static_cast<std::uint64_t>(dropped & 0xffffu) << 16 | (kept & 0xffffu);
    const auto known = judge.answers.find(key);
    if (known != judge.answers.end()) return known->second;
    const bool reached = walls_reached(loop, r, dropped, kept, shared_at_end, judge);
    judge.answers.emplace(key, reached);
    return reached;
}

// A stretch of two walls off the path whose first is element `first` of the loop (a horn end whose
// third side runs along the path): where one wall cut out and back costs less than `cost` and the
// live lanes and that wall clear all the other one clears, the stretch is cut so (the shorter wall
// asked first). Answers the length the stretch then adds, else `cost`.
double one_wall(const run_scratch& r, std::size_t first, double cost, const pokarr& loop, spur_judge& judge,
                off_stretch& s)
{
    const std::size_t second = (first + 1) % r.elements.size();
    const bool second_shorter = r.length[second] < r.length[first];
    for (const std::size_t kept : {second_shorter ? second : first, second_shorter ? first : second}) {
        const double spur = 2.0 * r.length[kept];
        const std::size_t dropped = kept == first ? second : first;
        if (!(spur < cost) || !side_reached(loop, r, dropped, kept, dropped == first, judge)) continue;
        s.spur = r.elements[first].end;
        s.backward = kept == second;
        return spur;
    }
    return cost;
}

// The detour cut as its stretches off the path, each out from the path and back, the stretches
// along the path left to the path's own cut: each comes back by the line between its ends where
// that is shorter and runs inside the detour, else the same way. Answers the length this adds to
// the path; infinite when no element lies along the path, or every element does, or when it could
// not come below `limit` even with every line taken (then no line is asked whether it runs inside).
double off_stretches(const pokarr& loop, run_scratch& r, double limit, spur_judge& judge,
                     std::vector<off_stretch>& stretches)
{
    stretches.clear();
    const std::vector<double>& along = r.along;
    const std::size_t n = along.size();
    const auto is_along = [&along](std::size_t k) { return along[k] > 0.0; };
    constexpr double kNone = std::numeric_limits<double>::infinity();
    if (std::all_of(along.begin(), along.end(), [](double a) { return a > 0.0; }) ||
        std::none_of(along.begin(), along.end(), [](double a) { return a > 0.0; }))
        return kNone;
    double bound = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        if (is_along(k) || !is_along((k + n - 1) % n)) continue;
        off_stretch s{r.elements[k].start, 0, 0.0, 0.0, false};
        std::size_t last = k;
        for (std::size_t m = k; !is_along(m); m = (m + 1) % n) s.out += r.length[m], last = m;
        s.to = r.elements[last].end;
        s.line = std::hypot(loop.x[s.to] - loop.x[s.from], loop.y[s.to] - loop.y[s.from]);
        const std::size_t second = (k + 1) % n;
        const bool two_walls = last == second && second != k;
        bound += std::min(s.out + std::min(s.out, s.line),
                          two_walls ? 2.0 * std::min(r.length[k], r.length[second]) : kNone);
        if (two_walls) s.spur = static_cast<int>(k);  // the first wall's place until side_reached
        stretches.push_back(s);
    }
    if (!(bound < limit)) return kNone;
    double added = 0.0;
    for (off_stretch& s : stretches) {
        s.chord = s.line < s.out && chord_inside_known(r.chords, r.lane, loop, loop.x[s.to], loop.y[s.to],
                                                       loop.x[s.from], loop.y[s.from]);
        double cost = s.out + (s.chord ? s.line : s.out);
        const int first = s.spur;
        s.spur = -1;
        if (first >= 0) cost = one_wall(r, static_cast<std::size_t>(first), cost, loop, judge, s);
        added += cost;
    }
    return added;
}

// Appends a join for each stretch off the path, where it leaves the path; none, answering false,
// when one of them finds no element of the path within the working tolerance.
bool stretch_joins(const pokarr& loop, const pokarr& path, const std::vector<const boxed_chain_element*>& candidates,
                   const std::vector<off_stretch>& stretches, int lane, std::vector<attachment>& joins)
{
    const double on_path = pocket_work_block.working_tolerance;
    const std::size_t before = joins.size();
    for (const off_stretch& s : stretches) {
        const int from = s.backward ? s.to : s.from;
        attachment at = nearest_within(path, candidates, loop.x[from], loop.y[from], on_path);
        if (at.element == 0) {
            joins.resize(before);
            return false;
        }
        at.vertex = from, at.run_end = s.spur >= 0 ? s.spur : s.to, at.lane = lane;
        at.chord_back = s.spur < 0 && s.chord;
        at.backward = s.backward;
        joins.push_back(at);
    }
    return true;
}

// Where the detour joins the path: the start of its way out when it has one, else its first
// vertex on the path (or nearest to it); or, where that cuts less, one join for each of its
// stretches off the path (off_stretches), appended to `joins` as well. `whole_path` is set where
// the path's elements beyond the candidates were searched.
void joining(const pokarr& loop, const pokarr& path, const std::vector<const boxed_chain_element*>& candidates,
             run_scratch& scratch, spur_judge& judge, int lane, std::vector<attachment>& joins, bool& whole_path)
{
    int vertex = -1, run_end = -1;
    if (!candidates.empty()) {
        const double total = along_path(loop, path, candidates, scratch);
        const double whole = run_off_path(scratch, total, vertex, run_end);
        if (off_stretches(loop, scratch, whole, judge, scratch.stretches) < whole &&
            stretch_joins(loop, path, candidates, scratch.stretches, lane, joins))
            return;
    }
    attachment at;
    if (vertex < 0) {
        at = first_joining_vertex(loop, path, candidates, whole_path);
    } else {
        const double on_path = pocket_work_block.working_tolerance;
        at = nearest_within(path, candidates, loop.x[vertex], loop.y[vertex], on_path);
        at.vertex = vertex;
        at.run_end = run_end;
    }
    at.lane = lane;
    if (at.vertex >= 0) joins.push_back(at);
}

// The path's elements that may come within the working tolerance of the loop's vertices, in the
// path's order (which decides between equally near elements): those clearly apart from the box of
// its vertices left out.
void candidates_of(const pokarr& loop, const path_elements& elements,
                   std::vector<const boxed_chain_element*>& candidates)
{
    const double on_path = pocket_work_block.working_tolerance;
    double box[4];
    vertex_box(loop, box);
    candidates.clear();
    if (elements.by_left.empty()) {
        for (const boxed_chain_element& b : elements.boxed)
            if (!clearly_apart(b, box, on_path)) candidates.push_back(&b);
        return;
    }
    // An element whose left side lies beyond these bounds is apart from the box by its own box
    // (the bounds hold the margin of clearly_apart twice over, against rounding at the edge).
    const double margin = 4.0 * on_path, from = box[0] - margin - elements.widest, to = box[2] + margin;
    const auto left = [&elements](int k) { return elements.boxed[static_cast<std::size_t>(k)].box[0]; };
    auto k = std::lower_bound(elements.by_left.begin(), elements.by_left.end(), from,
                              [&left](int a, double x) { return left(a) < x; });
    for (; k != elements.by_left.end() && left(*k) <= to; ++k) {
        const boxed_chain_element& b = elements.boxed[static_cast<std::size_t>(*k)];
        if (!clearly_apart(b, box, on_path)) candidates.push_back(&b);
    }
    std::sort(candidates.begin(), candidates.end());
}

// The joins of a detour lane found against one set of candidate elements, with what they depend
// on: the detour as read (the other way round from the path or not; a lane keeps its points while
// the detours stay listed), the judge's distances, the working tolerance and every candidate's
// ends, way and circle, in the path's order, to the bit. `element` of each join is
// the place of its element among the candidates + 1 (0: none).
struct joins_found {
    std::vector<std::uint64_t> key;
    std::vector<attachment> joins;
};

// The joins found by detour lane. Stage 1 lays one source out from every entry it tries, each
// time restarted there, and asks again where its detours join it: away from the entry, a detour
// meets the same elements in the same order, and its joins are those found before, on the
// elements at the same places among the candidates. Two sets are kept for each lane: the first
// found (most entries lie away from the detour), and the last of the others; and only those of
// the detours of the source cut last.
constexpr std::size_t kJoinsKept = 2;
struct known_joins {
    int source = 0;
    std::unordered_map<int, std::vector<joins_found>> by_lane;
    std::vector<std::uint64_t> key;  // of the candidates being asked about
};

void joins_key(const pokarr& loop, const pokarr& path, const std::vector<const boxed_chain_element*>& candidates,
               const spur_judge& judge, std::vector<std::uint64_t>& key)
{
    key.clear();
    const auto bits = [&key](double v) { key.push_back(std::bit_cast<std::uint64_t>(v)); };
    key.push_back(static_cast<std::uint64_t>(loop.count) << 1 | (judge.reversed ? 1 : 0));
    bits(judge.clears);
    bits(judge.smallest);
    bits(pocket_work_block.working_tolerance);
    for (const boxed_chain_element* b : candidates) {
        const chain_element& e = b->e;
        key.push_back(static_cast<std::uint64_t>(e.arc) << 32 | static_cast<std::uint32_t>(e.dir));
        bits(path.x[e.start]), bits(path.y[e.start]), bits(path.x[e.end]), bits(path.y[e.end]);
        if (e.arc) bits(e.r), bits(e.cx), bits(e.cy);
    }
}

// Keeps the joins that joining appended from `before` on, their elements as places among the
// candidates; none where one lies on an element that is no candidate.
void keep_joins(const std::vector<const boxed_chain_element*>& candidates, const std::vector<attachment>& joins,
                std::size_t before, std::vector<std::uint64_t> key, std::vector<joins_found>& found)
{
    joins_found kept{std::move(key), {joins.begin() + static_cast<std::ptrdiff_t>(before), joins.end()}};
    for (attachment& at : kept.joins) {
        if (at.element == 0) continue;
        const auto place = std::find_if(candidates.begin(), candidates.end(),
                                        [&at](const boxed_chain_element* b) { return b->e.start + 1 == at.element; });
        if (place == candidates.end()) return;
        at.element = static_cast<int>(place - candidates.begin()) + 1;
    }
    if (found.size() >= kJoinsKept)
        found.back() = std::move(kept);
    else
        found.push_back(std::move(kept));
}

// A detour lane shares a point with its source where the horn it fills ends: its first vertex
// within the working tolerance of the path joins there; else its vertex nearest to the path. The
// path's elements clearly apart from every vertex are left out once, before the vertices are
// tried one by one; the joins found before against the same candidates are taken again
// (known_joins).
void attach(const pokarr& loop, const pokarr& path, const path_elements& elements,
            std::vector<const boxed_chain_element*>& candidates, run_scratch& scratch, spur_judge& judge, int lane,
            known_joins& known, std::vector<attachment>& joins)
{
    candidates_of(loop, elements, candidates);
    joins_key(loop, path, candidates, judge, known.key);
    std::vector<joins_found>& found = known.by_lane[judge.lane];
    for (const joins_found& f : found) {
        if (f.key != known.key) continue;
        for (attachment at : f.joins) {
            at.element = at.element > 0 ? candidates[static_cast<std::size_t>(at.element - 1)]->e.start + 1 : 0;
            at.lane = lane;
            joins.push_back(at);
        }
        return;
    }
    const std::size_t before = joins.size();
    bool whole_path = false;
    joining(loop, path, candidates, scratch, judge, lane, joins, whole_path);
    if (!whole_path) keep_joins(candidates, joins, before, known.key, found);
}

// Appends the loop's entries after v up to entry `to` (round past the loop's end when `to` comes
// before v; the closing entry 0 passed over).
void append_round(const pokarr& loop, int v, int to, pokarr& out, int& status)
{
    if (to > v) {
        pokarr_append(to - v, loop, v + 1, out, status);
        return;
    }
    if (v + 1 < loop.count) pokarr_append(loop.count - v - 1, loop, v + 1, out, status);
    if (status == 0 && to >= 1) pokarr_append(to, loop, 1, out, status);
}

// Appends, from the path, the detour joined at `at` (its lane read into `loop`, running the other
// way round from the path): the path's element up to the point, out to the detour's vertex, round
// the detour from it (or out along its run off the path and back, `run` holding the way out) and
// back to the point.
void add_detour(const pokarr& loop, const attachment& at, const chain_element& e, pokarr& run, pokarr& out, int& status)
{
    const int v = at.vertex;
    add_element_to(e, at.point[0], at.point[1], out, status);
    if (status == 0) add_point(loop.x[v], loop.y[v], out, status);
    if (at.run_end < 0) {
        if (status == 0) append_round(loop, v, v, out, status);
    } else {
        pokarr_reset(run, loop.count + 1, status);
        const int from = at.backward ? at.run_end : v, to = at.backward ? v : at.run_end;
        if (status == 0) add_point(loop.x[from], loop.y[from], run, status);
        if (status == 0) append_round(loop, from, to, run, status);
        if (status == 0 && at.backward) pokarr_reverse(run);
        if (status == 0) pokarr_append(run.count - 1, run, 1, out, status);
        if (status == 0 && at.chord_back) {
            add_point(loop.x[v], loop.y[v], out, status);
        } else {
            if (status == 0) pokarr_reverse(run);
            if (status == 0) pokarr_append(run.count - 1, run, 1, out, status);
        }
    }
    if (status == 0) add_point(at.point[0], at.point[1], out, status);
}

// Entries a join adds to the path besides its detour's own: the element up to the join and its
// rest (an arc record each), the way out and back, with a margin.
constexpr int kJoinRoom = 16;

// The path with the detours joined to it (`joins` in their order along the path, two on one
// element by their parameters), made in one walk along the path: the entries up to an element
// that a detour joins, the element up to each join and the detour there, the rest of the element.
void insert_detours(const std::deque<pokarr_work>& loops, const std::vector<attachment>& joins, pokarr& run,
                    pokarr& out, pokarr& path, int& status)
{
    // Room for the whole path at once: appended piece by piece, it would move at every piece.
    int room = path.count + kJoinRoom * static_cast<int>(joins.size());
    for (const attachment& at : joins)
        room += (at.run_end < 0 ? 1 : 2) * loops[static_cast<std::size_t>(at.lane)].a.count;
    pokarr_reset(out, room, status);
    if (status != 0) return;
    int copied = 0;      // the path's entries before this one are in `out`
    chain_element open;  // the element joined last, whose rest is still to come
    auto finish = [&]() {
        if (!open.valid || status != 0) return;
        add_element_to(open, path.x[open.end], path.y[open.end], out, status);
        copied = open.end + 1;
        open.valid = false;
    };
    for (const attachment& at : joins) {
        const chain_element e = chain_element_at(path.x, path.y, path.count, at.element);
        if (at.vertex < 0 || !e.valid) continue;
        if (open.valid && open.start != e.start) finish();
        if (status == 0 && !open.valid) {
            if (copied < e.start + 1) pokarr_append(e.start + 1 - copied, path, copied, out, status);
            copied = e.start + 1;
            open = e;
        }
        if (status == 0) add_detour(loops[static_cast<std::size_t>(at.lane)].a, at, e, run, out, status);
        if (status != 0) return;
    }
    finish();
    if (status == 0 && copied < path.count) pokarr_append(path.count - copied, path, copied, out, status);
    if (status != 0) return;
    // A path in room of its own hands that room on to the next path; other paths take a copy.
    if (path.kind >= 0 && out.kind >= 0)
        pokarr_swap(out, path, status);
    else
        pokarr_move(out, path, status);
}

// The direction of a path or a detour lane by its area: either may cross itself by a hair where its
// walls meet at a cusp, and at its lowest-left point the turn then tells the wrong way. The area
// and the direction are cached in the header of `loop`.
int area_direction(pokarr& loop)
{
    double area = 0.0;
    int direction = 0;
    pokarr_area_dir(loop, area, direction);
    return direction;
}

}  // namespace

struct collapse_detour_room {
    std::deque<pokarr_work> loops;  // the detour lanes of the path, the first `used` of them read
    std::size_t used = 0;
    path_elements elements;
    std::vector<const boxed_chain_element*> candidates;
    run_scratch runs;
    spur_judge judge;
    std::vector<attachment> joins;
    known_joins known;
    // The detour lanes as read, their area and direction measured (cached in the header), by lane:
    // a lane keeps its points while the detours stay listed, and stage 1 cuts one source from
    // every entry it tries.
    std::unordered_map<int, pokarr_work> read;
    pokarr_work out{kPlanar};
    pokarr_work run{kPlanar};  // a detour's way out along its run off the path
};

namespace {

// Detour lane n into `loop` as read, its area and direction measured (a lane of fewer than four
// entries unmeasured), read and measured once while the detours stay listed. False when the lane
// cannot be read.
bool read_detour(collapse_detour_room& room, int n, pokarr& loop)
{
    const auto [kept, added] = room.read.try_emplace(n, kPlanar);
    pokarr& read = kept->second.a;
    int status = 0;
    if (added) {
        lane_to_pokarr(n, read, status);
        if (status != 0) {
            room.read.erase(kept);
            return false;
        }
        if (read.count >= 4) area_direction(read);
    }
    pokarr_copy(read, loop, status);
    return status == 0;
}

}  // namespace

collapse_detours::collapse_detours() = default;
collapse_detours::~collapse_detours() = default;
collapse_detours collapse_detours_block;

bool collapse_detour_lane(int n)
{
    const lane_table& lt = lane_table_block;
    return lane_valid(n) && lt.status[n] == 0 && lt.contour_type[n] == kContourCollapse && lane_valid(lt.parent[n]);
}

bool has_collapse_detours(int n)
{
    const collapse_detours& d = collapse_detours_block;
    return n >= 1 && static_cast<std::size_t>(n) < d.first.size() && d.first[static_cast<std::size_t>(n)] != 0;
}

void collapse_detours_list()
{
    collapse_detours& d = collapse_detours_block;
    const int last = std::min(pocket_box_block.first_output_lane - 1, lane_table_block.count);
    // The lanes may have changed since the detours were last listed.
    if (d.room != nullptr) {
        d.room->runs.chords.known.clear();
        live_lanes_clear(d.room->judge.live);
        d.room->judge.answers.clear();
        d.room->known.by_lane.clear();
        d.room->read.clear();
    }
    d.first.assign(static_cast<std::size_t>(std::max(last, 0)) + 1, 0);
    d.next.assign(d.first.size(), 0);
    for (int n = last; n >= 1; --n) {
        if (!collapse_detour_lane(n)) continue;
        const std::size_t p = static_cast<std::size_t>(lane_table_block.parent[n]);
        if (p >= d.first.size()) continue;
        d.next[static_cast<std::size_t>(n)] = d.first[p];
        d.first[p] = n;
    }
}

void collapse_detours_clear()
{
    collapse_detours_block.first.clear();
    collapse_detours_block.next.clear();
    collapse_detours_block.room.reset();
}

void collapse_detours_cut(int lane, pokarr& path, int& status)
{
    status = 0;
    collapse_detours& d = collapse_detours_block;
    if (path.dimension != kPlanar || lane < 1 || static_cast<std::size_t>(lane) >= d.first.size() ||
        d.first[static_cast<std::size_t>(lane)] == 0 || path.count < 4)
        return;
    if (d.room == nullptr) d.room = std::make_unique<collapse_detour_room>();
    collapse_detour_room& room = *d.room;
    pokarr measured = path;  // a direction the area fixes is cached in the header measured, not in the path
    const int direction = area_direction(measured);
    // Each detour runs the other way round from the path; where they join the path is found on
    // the path as it comes, and all go in with one walk along it.
    room.used = 0;
    room.joins.clear();
    if (room.known.source != lane) {
        room.known.by_lane.clear();
        room.known.source = lane;
    }
    const pocket_work& w = pocket_work_block;
    room.judge.clears = 0.5 * w.engine_step + w.tolerance;
    room.judge.smallest = kSmallestCell * room.judge.clears;
    int detours = 0;
    for (int n = d.first[static_cast<std::size_t>(lane)]; n != 0; n = d.next[static_cast<std::size_t>(n)]) ++detours;
    boxed_elements(path, detours, room.elements);
    for (int n = d.first[static_cast<std::size_t>(lane)]; n != 0; n = d.next[static_cast<std::size_t>(n)]) {
        if (room.used == room.loops.size()) room.loops.emplace_back(kPlanar);
        pokarr& loop = room.loops[room.used++].a;
        if (!read_detour(room, n, loop)) {
            status = kEngineArrayFailed;
            return;
        }
        if (loop.count < 4) continue;
        room.runs.lane = n;
        room.judge.lane = n;
        room.judge.reversed = area_direction(loop) == direction;
        if (room.judge.reversed) pokarr_reverse(loop);
        attach(loop, path, room.elements, room.candidates, room.runs, room.judge, static_cast<int>(room.used) - 1,
               room.known, room.joins);
    }
    if (room.joins.empty()) return;
    // In the path's order; joins at one point keep the order of their lanes.
    std::sort(room.joins.begin(), room.joins.end(), [](const attachment& a, const attachment& b) {
        if (a.element != b.element) return a.element < b.element;
        return a.t != b.t ? a.t < b.t : a.lane < b.lane;
    });
    insert_detours(room.loops, room.joins, room.run.a, room.out.a, path, status);
    if (status != 0) status = kEngineArrayFailed;
}
