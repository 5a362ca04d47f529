// The collapse pass cut once (collapse_pass_cut.hpp): the path's elements as pieces split where
// the two sides of a pass part, the cut from each turn and the shortest of them. The chain cut
// calls collapse_pass_cut_once for the first lane of a chain; stage 1 asks collapse_pass_turns
// where to enter.
#include "pocket_lanes/collapse_pass_cut.hpp"

#include "pocket_arrays/chain_elements.hpp"
#include "pocket_arrays/pk_element.hpp"
#include "pocket_arrays/pk_primitives.hpp"
#include "pocket_arrays/pk_tolerance.hpp"
#include "pocket_arrays/pocket_work.hpp"
#include "pocket_arrays/pokarr_convert.hpp"
#include "pocket_arrays/pokarr_work.hpp"
#include "pocket_lanes/engine_codes.hpp"
#include "pocket_lanes/moves/box_grid.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <queue>
#include <utility>
#include <vector>

namespace {

// A vertex where the way out runs against the way in by more than this cosine turns back: the
// two sides of a loop of no width meet at its ends at a full half turn, and a sharper kink than
// this is no part of a pass that runs on.
constexpr double kTurnBackCosine = -0.9;
// The share of the pocket's tolerance within which the sides of a pass make one line.
constexpr double kNearShare = 0.5;
// Pieces of at most this many times `near` are passed over where a turn is looked for.
constexpr double kShortShare = 2.0;
// A path shorter than this many times `near` has its short pieces and small savings measured
// against this share of its length (path_near).
constexpr double kSmallPathShare = 16.0;
// How far (times near) a stretch left out of the cut may reach on to a vertex of the rest.
constexpr double kJoinShare = 4.0;
// Points tested along each piece of the stretch to be left out: its ends and points between at
// most kSampleSpacing x near apart, at least kFewestSamples and at most kMostSamples spans.
constexpr double kSampleSpacing = 8.0;
constexpr int kFewestSamples = 4, kMostSamples = 64;
// Points tested against a cut's opening stand at most this share of the opening apart: on a lane
// of a few hundredths, points kSampleSpacing x near apart would each count for a third of it.
constexpr double kOpeningSamples = 16.0;
// Halvings of a span between two points tested whose answers differ: the place where a stretch
// run over begins or ends is found to 1/64 of the span.
constexpr int kTransitionHalvings = 6;
// The distance of a point to an arc, measured through its nearest point, may differ from its
// distance to the arc's circle by rounding of this share of the radius.
constexpr double kCircleRounding = 1.0e-9;
// Relative reach of a squared distance around a squared limit within which the distance itself
// decides: far above the few units in the last place by which the two forms can differ.
constexpr double kSquareMargin = 1.0e-12;
// An element of the cut path as the cut-once search handles it: ends, and for an arc its circle
// and way round; split and turned round freely.
struct piece {
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
    bool arc = false;
    double cx = 0.0, cy = 0.0, r = 0.0;
    int dir = 1;
    double length = 0.0;
    double box[4] = {};
    int start = 0;  // the entry of its start in the path it was read from
    // An arc's end angles, measured with its length: the points along it and the nearest points
    // asked of it take them as they are.
    arc_end_angles ends{};
};

void piece_measure(piece& p)
{
    p.box[0] = std::min(p.sx, p.ex), p.box[1] = std::min(p.sy, p.ey);
    p.box[2] = std::max(p.sx, p.ex), p.box[3] = std::max(p.sy, p.ey);
    if (!p.arc) {
        p.length = std::hypot(p.ex - p.sx, p.ey - p.sy);
        return;
    }
    p.ends = arc_angles_of_ends(p.cx, p.cy, p.sx, p.sy, p.ex, p.ey);
    double sweep = p.ends.end - p.ends.start;
    if (p.dir < 0) sweep = -sweep;
    while (sweep < 0.0) sweep += 2.0 * std::numbers::pi;
    p.length = std::fabs(p.r) * sweep;
    const double r = std::fabs(p.r);
    // The arc's box (the whole circle's for ends together) grown by the rounding of points worked
    // out along it: the box is only a quick test before the distance.
    arc_box(p.cx, p.cy, r, p.dir, p.sx, p.sy, p.ex, p.ey, p.box[0], p.box[1], p.box[2], p.box[3]);
    const double grow = kCircleRounding * r;
    p.box[0] -= grow, p.box[1] -= grow, p.box[2] += grow, p.box[3] += grow;
}

// piece_measure of an arc piece, taken from `arcs` where it holds the arc, else measured and kept.
void arc_piece_measure(piece& p, pass_arc_measures& arcs)
{
    bit_key key{static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.dir))};
    const double values[7] = {p.sx, p.sy, p.ex, p.ey, p.cx, p.cy, p.r};
    for (std::size_t k = 0; k < 7; ++k) key[k + 1] = std::bit_cast<std::uint64_t>(values[k]);
    const auto [kept, added] = arcs.arcs.try_emplace(key);
    pass_arc_measures::measured& m = kept->second;
    if (added) {
        piece_measure(p);
        m.start_angle = p.ends.start, m.end_angle = p.ends.end, m.length = p.length;
        std::copy_n(p.box, 4, m.box);
        return;
    }
    p.ends = {m.start_angle, m.end_angle};
    p.length = m.length;
    std::copy_n(m.box, 4, p.box);
}

// The path's elements as pieces, measured; the arcs through `arcs` where it is not null.
bool pieces_of(const pokarr& path, std::vector<piece>& out, pass_arc_measures* arcs = nullptr)
{
    std::vector<chain_element> elements;
    chain_elements_of(path.x, path.y, path.count, elements);
    out.clear();
    out.reserve(elements.size());
    for (const chain_element& e : elements) {
        piece p{path.x[e.start], path.y[e.start], path.x[e.end], path.y[e.end], e.arc, e.cx, e.cy, e.r, e.dir};
        if (e.arc && arcs != nullptr)
            arc_piece_measure(p, *arcs);
        else
            piece_measure(p);
        p.start = e.start;
        out.push_back(p);
    }
    return out.size() >= 2;
}

piece reversed(const piece& p)
{
    piece q = p;
    std::swap(q.sx, q.ex), std::swap(q.sy, q.ey);
    std::swap(q.ends.start, q.ends.end);
    q.dir = -p.dir;
    return q;
}

// The point at fraction t of the piece's length. On an arc the angle goes in proportion: a blend
// of the ends' radial directions does not, and on an arc of 154 degrees the point it gave at 0.99
// stood 1.2 degrees beyond 0.99 of the sweep (the end of a stretch split there, near the cut's
// entry, was taken for running over its opening).
void piece_point(const piece& p, double t, double& x, double& y)
{
    if (p.arc)
        arc_pnt_at_angles(std::fabs(p.r), p.dir, p.cx, p.cy, p.sx, p.sy, p.ex, p.ey, p.ends, t, x, y);
    else
        x = p.sx + t * (p.ex - p.sx), y = p.sy + t * (p.ey - p.sy);
}

// The point (nx, ny) of the piece nearest (x, y): its distance and its place along the piece
// (t, from 0 at the start to 1 at the end; on an arc not in proportion to the length, so the
// point itself is answered for a split).
double piece_nearest(const piece& p, double x, double y, double& t, double& nx, double& ny)
{
    if (!p.arc) {
        const double dx = p.ex - p.sx, dy = p.ey - p.sy, l2 = dx * dx + dy * dy;
        t = l2 > 0.0 ? std::clamp(((x - p.sx) * dx + (y - p.sy) * dy) / l2, 0.0, 1.0) : 0.0;
        nx = p.sx + t * dx, ny = p.sy + t * dy;
        return std::hypot(x - nx, y - ny);
    }
    double distance = 0.0;
    arc_dist_pnt_at_angles(2, x, y, p.r, p.dir, p.cx, p.cy, p.sx, p.sy, p.ex, p.ey, p.ends, distance, nx, ny, t);
    return std::hypot(x - nx, y - ny);
}

// The part of the piece before (x, y), a point on it, and the part after it.
piece piece_before(const piece& p, double x, double y)
{
    piece a = p;
    a.ex = x, a.ey = y;
    piece_measure(a);
    return a;
}

piece piece_after(const piece& p, double x, double y)
{
    piece b = p;
    b.sx = x, b.sy = y;
    piece_measure(b);
    return b;
}

// The two parts of the piece at (x, y), a point on it.
void split_piece(const piece& p, double x, double y, piece& a, piece& b)
{
    a = piece_before(p, x, y);
    b = piece_after(p, x, y);
}

// Splits the pieces where a vertex of the path lies on another piece's inside: where the two
// sides of a pass part (at the foot of a leg), both get a vertex, so that what the rest of the
// path runs over is made of whole pieces.
void split_at_vertices(std::vector<piece>& w, double near)
{
    std::vector<double> vx, vy;
    for (const piece& p : w) vx.push_back(p.sx), vy.push_back(p.sy);
    // The vertices by x: those within a piece's box widened by `near` along x are found without a
    // look at every vertex, and asked in their path order as a look at every one asks them.
    std::vector<std::size_t> by_x(vx.size());
    for (std::size_t k = 0; k < by_x.size(); ++k) by_x[k] = k;
    std::sort(by_x.begin(), by_x.end(), [&vx](std::size_t a, std::size_t b) { return vx[a] < vx[b]; });
    std::vector<std::size_t> within;
    std::vector<piece> out;
    out.reserve(w.size());
    for (const piece& p : w) {
        struct split_point {
            double t, x, y;
        };
        std::vector<split_point> at;
        within.clear();
        const double left = p.box[0] - near, right = p.box[2] + near;
        auto first =
            std::lower_bound(by_x.begin(), by_x.end(), left, [&vx](std::size_t k, double x) { return vx[k] < x; });
        for (; first != by_x.end() && !(vx[*first] > right); ++first)
            if (!(vy[*first] < p.box[1] - near || vy[*first] > p.box[3] + near)) within.push_back(*first);
        std::sort(within.begin(), within.end());
        for (const std::size_t k : within) {
            // A vertex at one of the piece's own ends splits nothing: the distance to its nearest
            // point, at most `near` for a split, is the one that point must keep from that end.
            if ((vx[k] == p.sx && vy[k] == p.sy) || (vx[k] == p.ex && vy[k] == p.ey)) continue;
            split_point q{};
            if (piece_nearest(p, vx[k], vy[k], q.t, q.x, q.y) <= near && std::hypot(q.x - p.sx, q.y - p.sy) > near &&
                std::hypot(q.x - p.ex, q.y - p.ey) > near)
                at.push_back(q);
        }
        std::sort(at.begin(), at.end(), [](const split_point& a, const split_point& b) { return a.t < b.t; });
        piece rest = p;
        for (const split_point& q : at) {
            piece a, b;
            split_piece(rest, q.x, q.y, a, b);
            if (a.length > near && b.length > near) out.push_back(a), rest = b;
        }
        out.push_back(rest);
    }
    w.swap(out);
}

// The way the piece runs at (px, py), a point on it, as a unit vector.
void piece_direction(const piece& p, double px, double py, double& ux, double& uy)
{
    if (p.arc) {
        ux = -p.dir * (py - p.cy), uy = p.dir * (px - p.cx);
    } else {
        ux = p.ex - p.sx, uy = p.ey - p.sy;
    }
    const double length = std::hypot(ux, uy);
    if (length > 0.0) ux /= length, uy /= length;
}

// Whether the way out of the vertex between two pieces runs against the way in.
bool turns_back(const piece& in, const piece& out)
{
    double ix = 0.0, iy = 0.0, ox = 0.0, oy = 0.0;
    piece_direction(in, in.ex, in.ey, ix, iy);
    piece_direction(out, out.sx, out.sy, ox, oy);
    return ix * ox + iy * oy < kTurnBackCosine;
}

// What the search measures short pieces and small savings against on a path of length `whole`:
// `near`, or on a path of a few times `near` (a pass of no width smaller than the tolerance) a
// share of its length. Against `near` every piece of such a path would be short, so that it turned
// back nowhere, and no cut could save more than `near`: the pass was cut there and back.
double path_near(double whole, double near) { return std::min(near, whole / kSmallPathShare); }

double length_of(const std::vector<piece>& w)
{
    double whole = 0.0;
    for (const piece& p : w) whole += p.length;
    return whole;
}

// Whether the closed path turns back where piece k starts. Pieces no longer than kShortShare x
// `scale` (path_near) between the way in and piece k are passed over: a detour put in at the point
// of the path nearest its vertex joins it by such a piece, and the half turn is then spread over
// two or three vertices. A short piece itself starts no turn.
bool turn_at(const std::vector<piece>& w, std::size_t k, double scale)
{
    const double shortest = kShortShare * scale;
    if (!(w[k].length > shortest)) return false;
    for (std::size_t back = 1; back < w.size(); ++back) {
        const piece& in = w[(k + w.size() - back) % w.size()];
        if (in.length > shortest) return turns_back(in, w[k]);
    }
    return false;
}

// The vertices of the closed path where it turns back.
std::size_t turn_count(const std::vector<piece>& w, double near)
{
    const double scale = path_near(length_of(w), near);
    std::size_t turns = 0;
    for (std::size_t k = 0; k < w.size(); ++k)
        if (turn_at(w, k, scale)) ++turns;
    return turns;
}

// Whether the path is only a few times `near` round (path_near below `near`) and turns back
// nowhere: a sliver or a speck that small makes its half turns over two vertices or more, none
// turning back alone, where every piece about them is one that turn_at passes over (a sliver
// 0.017 round in pieces of 0.0012 to 0.0027) or none is (a speck 0.008 round of four pieces),
// and it stands within `near` of itself nearly all round. Every vertex of such a path may start
// its cut: entered anywhere, it runs back over its opening, and no turn starts a cut that does not.
bool small_without_turns(const std::vector<piece>& w, double near)
{
    return path_near(length_of(w), near) < near && turn_count(w, near) == 0;
}

// Whether the point lies off an arc piece's circle by more than `near` (and the rounding of the
// distance to the arc): no point of the arc is then within `near` of it. The box of an arc holds
// its whole circle, so that most points the box lets by are decided here, without the arc's
// nearest point.
bool off_circle(const piece& p, double x, double y, double near)
{
    if (!p.arc) return false;
    const double r = std::fabs(p.r), reach = near + kCircleRounding * std::max(r, near);
    // The square of the distance decides where it lies clear of the limits by far more than the
    // rounding of either form; near them the distance itself does.
    const double dx = x - p.cx, dy = y - p.cy, d2 = dx * dx + dy * dy;
    const double outer = r + reach, inner = r - reach;
    if (d2 > outer * outer * (1.0 + kSquareMargin)) return true;
    if (inner > 0.0 && d2 < inner * inner * (1.0 - kSquareMargin)) return true;
    return std::fabs(std::hypot(dx, dy) - r) > reach;
}

// How many spans the points tested along a piece make: one every `spacing`, within
// kFewestSamples and kMostSamples.
int sample_spans(const piece& p, double spacing)
{
    const double spans = std::ceil(p.length / spacing);
    return std::clamp(std::isfinite(spans) ? static_cast<int>(std::min(spans, 1.0e6)) : kMostSamples, kFewestSamples,
                      kMostSamples);
}

// piece_nearest's point and distance for an arc piece where the place of the point's foot on the
// circle about the arc is clear from cross products, without its angle: within the angle the arc
// turns through by more than kClearTurn (seen from its centre), or outside it by as much. Answers
// false where it is not, and where the foot would be taken for one of the arc's ends.
constexpr double kClearTurn = 1.0e-9;
bool arc_nearest_plain(const piece& p, double x, double y, double& distance, double& nx, double& ny)
{
    const double from_centre = std::hypot(x - p.cx, y - p.cy);
    if (pk_is_zero(from_centre)) return false;
    // The foot as arc_dist_pnt_at_angles works it out.
    const double fx = p.cx + (x - p.cx) * p.r / from_centre;
    const double fy = p.cy + (y - p.cy) * p.r / from_centre;
    if ((pk_eq_val(fx, p.sx) && pk_eq_val(fy, p.sy)) || (pk_eq_val(fx, p.ex) && pk_eq_val(fy, p.ey))) return false;
    // The arc turns counter-clockwise from a to b.
    const bool ccw = p.dir == 1;
    const double ax = (ccw ? p.sx : p.ex) - p.cx, ay = (ccw ? p.sy : p.ey) - p.cy;
    const double bx = (ccw ? p.ex : p.sx) - p.cx, by = (ccw ? p.ey : p.sy) - p.cy;
    const double vx = fx - p.cx, vy = fy - p.cy;
    const double la2 = ax * ax + ay * ay, lb2 = bx * bx + by * by, lv2 = vx * vx + vy * vy;
    const double turn = ax * by - ay * bx, from_a = ax * vy - ay * vx, to_b = vx * by - vy * bx;
    constexpr double k2 = kClearTurn * kClearTurn;
    // The sign of a cross product where it is clear of its limit, else 0.
    const auto side = [](double c, double limit2) { return c * c > limit2 ? (c > 0.0 ? 1 : -1) : 0; };
    const int turns = side(turn, k2 * la2 * lb2), after_a = side(from_a, k2 * la2 * lv2),
              before_b = side(to_b, k2 * lb2 * lv2);
    bool inside = false;
    if (turns > 0) {  // less than a half turn
        if (after_a > 0 && before_b > 0)
            inside = true;
        else if (after_a >= 0 && before_b >= 0)
            return false;
    } else if (turns < 0) {  // more than a half turn: outside only within the gap from b to a
        if (after_a > 0 || before_b > 0)
            inside = true;
        else if (after_a == 0 || before_b == 0)
            return false;
    } else {
        return false;
    }
    if (inside) {
        nx = fx, ny = fy;
    } else if (std::hypot(x - p.sx, y - p.sy) < std::hypot(x - p.ex, y - p.ey)) {
        nx = p.sx, ny = p.sy;
    } else {
        nx = p.ex, ny = p.ey;
    }
    distance = std::hypot(x - nx, y - ny);
    return true;
}

// Whether piece q runs within `near` of the point; (nx, ny) its point nearest it when it does.
bool piece_near(const piece& q, double x, double y, double near, double& nx, double& ny)
{
    if (x < q.box[0] - near || x > q.box[2] + near || y < q.box[1] - near || y > q.box[3] + near) return false;
    if (off_circle(q, x, y, near)) return false;
    double distance = 0.0;
    if (q.arc && arc_nearest_plain(q, x, y, distance, nx, ny)) return distance <= near;
    double t = 0.0;
    return piece_nearest(q, x, y, t, nx, ny) <= near;
}

bool piece_near(const piece& q, double x, double y, double near)
{
    double nx = 0.0, ny = 0.0;
    return piece_near(q, x, y, near, nx, ny);
}

// Which pieces of a path run within `near` of the points tested along each of its pieces, worked
// out a point at a time as they are first asked about and kept: the cuts from every turn and
// from every entry of the same path ask it of the same points over other stretches. `path` is
// the path as split, in its own order; the cut search may take it turned round to start
// elsewhere, each piece `offset` places on (run_over).
// For the cut search turned round by one offset it also keeps, per piece, how far its points have
// been asked and the lowest, over those points, of the highest place (turned round) of a piece
// near the point: whether the rest of the path from a place on runs over the piece is then read
// from what was asked before, and a piece is asked further only as far as a later question needs.
struct pass_over {
    std::size_t asked = 0;  // points asked, from the first
    long lowest = 0;        // over them, the lowest of the highest near place (-1: a point near none)
};
struct pass_reach {
    const std::vector<piece>* path = nullptr;
    double near = 0.0;
    std::vector<int> spans;  // per piece, as sample_spans
    // Per piece, the near pieces of its points asked so far, one after another: point j's are
    // near[ends[j - 1] .. ends[j]) (from 0 for the first).
    struct near_row {
        std::vector<std::uint32_t> near;
        std::vector<std::uint32_t> ends;
        // Once every point of the piece is asked: where its points' lists differ from the list of
        // the point before (the first's included), as points. Most points of a piece are near
        // the same few pieces, and run_over asks every piece again for each place the path is
        // turned round to.
        std::vector<std::uint32_t> changes;
        bool summed = false;
    };
    std::vector<near_row> rows;
    std::size_t over_offset = 0;  // the offset `over` was asked for
    std::vector<pass_over> over;  // per piece of the path
    // A long path's pieces, their boxes widened by `near`, in a grid made at the first point
    // asked: a point then meets only the pieces whose boxes hold it.
    std::unique_ptr<box_grid> grid;
    std::vector<int> met;  // scratch: the pieces a point meets
    // Per piece of the path, whether it turns back where the piece starts (turn_at, against
    // turn_scale; -1 until asked): the path turned round turns back at the same pieces.
    std::vector<signed char> turns;
    double turn_scale = 0.0;
    // Whether every vertex may start the cut (small_without_turns).
    bool every_vertex = false;
};

pass_reach reach_of(const std::vector<piece>& path, double near)
{
    pass_reach r;
    r.path = &path;
    r.near = near;
    r.turn_scale = path_near(length_of(path), near);
    r.every_vertex = small_without_turns(path, near);
    r.spans.resize(path.size());
    for (std::size_t k = 0; k < path.size(); ++k) r.spans[k] = sample_spans(path[k], kSampleSpacing * near);
    r.rows.resize(path.size());
    return r;
}

// Paths of at least this many pieces get their grid.
constexpr std::size_t kGridFromPieces = 32;

// The pieces of the path that may run within `near` of (x, y), in increasing order: every piece
// whose box widened by `near` holds the point is among them.
const std::vector<int>& pieces_about(pass_reach& r, double x, double y)
{
    const std::vector<piece>& w = *r.path;
    if (w.size() < kGridFromPieces) {
        r.met.resize(w.size());
        for (std::size_t k = 0; k < w.size(); ++k) r.met[k] = static_cast<int>(k);
        return r.met;
    }
    if (r.grid == nullptr) {
        std::vector<std::array<double, 4>> boxes;
        for (const piece& p : w)
            boxes.push_back({p.box[0] - r.near, p.box[1] - r.near, p.box[2] + r.near, p.box[3] + r.near});
        r.grid = std::make_unique<box_grid>();
        box_grid_build(boxes, *r.grid);
    }
    const double box[4] = {x, y, x, y};
    box_grid_candidates(*r.grid, box, r.met);
    return r.met;
}

// Room made for the near pieces of each point of a piece at its first point asked: a point is near
// its own piece and the pieces beside it, and on a pass of no width the pieces of the other side.
constexpr std::size_t kNearRoom = 4;

// The pieces near point j (of spans + 1, ends included) tested along piece g of the path.
struct near_list {
    const std::uint32_t* first;
    const std::uint32_t* last;
    const std::uint32_t* begin() const { return first; }
    const std::uint32_t* end() const { return last; }
};
near_list near_pieces(pass_reach& r, std::size_t g, std::size_t j)
{
    pass_reach::near_row& row = r.rows[g];
    const std::vector<piece>& w = *r.path;
    if (row.ends.empty()) {
        // Room for every point of the piece and a few near pieces each, made once.
        const std::size_t points = static_cast<std::size_t>(r.spans[g]) + 1;
        row.ends.reserve(points);
        row.near.reserve(kNearRoom * points);
    }
    while (row.ends.size() <= j) {
        double x = 0.0, y = 0.0;
        piece_point(w[g], static_cast<double>(row.ends.size()) / r.spans[g], x, y);
        for (const int k : pieces_about(r, x, y))
            if (piece_near(w[static_cast<std::size_t>(k)], x, y, r.near))
                row.near.push_back(static_cast<std::uint32_t>(k));
        row.ends.push_back(static_cast<std::uint32_t>(row.near.size()));
    }
    const std::uint32_t from = j == 0 ? 0 : row.ends[j - 1];
    return {row.near.data() + from, row.near.data() + row.ends[j]};
}

// The highest place, in the path turned `offset` places round, of the pieces near point j of
// piece g; -1 when no piece is near it. Piece q stands at place (q - offset) mod n: the pieces
// before the offset at the highest places (n - offset on), so that the highest is the last of them
// where there is one, else the last of all (the lists are in increasing order).
long highest_near(pass_reach& r, std::size_t offset, std::size_t g, std::size_t j)
{
    const std::size_t n = r.path->size(), from = offset % n;
    const near_list near = near_pieces(r, g, j);
    if (near.first == near.last) return -1;
    const std::uint32_t* q = near.last;
    while (q != near.first && q[-1] >= from) --q;
    return q != near.first ? static_cast<long>(q[-1] + n - from) : static_cast<long>(near.last[-1] - from);
}

// Notes where the lists of a piece's points change (near_row::changes), every point asked.
void sum_row(pass_reach::near_row& row)
{
    row.summed = true;
    for (std::size_t j = 0; j < row.ends.size(); ++j) {
        const std::uint32_t begin = j == 0 ? 0 : row.ends[j - 1];
        const std::uint32_t before = j <= 1 ? 0 : row.ends[j - 2];
        const bool same =
            j > 0 && row.ends[j] - begin == begin - before &&
            std::equal(row.near.begin() + begin, row.near.begin() + row.ends[j], row.near.begin() + before);
        if (!same) row.changes.push_back(static_cast<std::uint32_t>(j));
    }
}

// Whether every point tested along piece p of the path turned `offset` places round (piece p is
// piece p + offset of reach's path) lies within `near` of one of its pieces from `from` on.
bool run_over(pass_reach& reach, std::size_t offset, std::size_t p, std::size_t from)
{
    const std::size_t n = reach.path->size();
    if (reach.over.size() != n || reach.over_offset != offset) reach.over.assign(n, {}), reach.over_offset = offset;
    const std::size_t g = (p + offset) % n;
    pass_over& o = reach.over[g];
    const long least = static_cast<long>(from);
    const std::size_t points = static_cast<std::size_t>(reach.spans[g]) + 1;
    pass_reach::near_row& row = reach.rows[g];
    if (row.summed && o.asked < points) {
        // A point whose list is the point's before it adds nothing to the least.
        for (const std::uint32_t j : row.changes) {
            const long highest = highest_near(reach, offset, g, j);
            o.lowest = j == 0 ? highest : std::min(o.lowest, highest);
        }
        o.asked = points;
    }
    for (; o.asked < points && (o.asked == 0 || o.lowest >= least); ++o.asked) {
        const long highest = highest_near(reach, offset, g, o.asked);
        o.lowest = o.asked == 0 ? highest : std::min(o.lowest, highest);
    }
    if (!row.summed && row.ends.size() >= points) sum_row(row);
    return o.lowest >= least;
}

// turn_at for piece p of the path turned `offset` places round (piece p + offset of reach's
// path): the turn before a piece is looked for all round the path, wherever it starts.
bool turn_of(pass_reach& reach, std::size_t offset, std::size_t p)
{
    const std::vector<piece>& w = *reach.path;
    if (reach.turns.size() != w.size()) reach.turns.assign(w.size(), -1);
    const std::size_t g = (p + offset) % w.size();
    if (reach.turns[g] < 0) reach.turns[g] = turn_at(w, g, reach.turn_scale) ? 1 : 0;
    return reach.turns[g] != 0;
}

// Whether the vertex before piece k of the path turned `offset` places round is the foot of a
// pass, where its sides part: the piece before it is run over by the path from k on, piece k by
// none after it. A path entered at a pass's turn runs along one side from the entry and comes back
// along the other at its end; cut from the foot, the side it begins with is left out.
bool foot_at(pass_reach& reach, std::size_t offset, std::size_t k)
{
    return k >= 1 && k + 1 < reach.path->size() && run_over(reach, offset, k - 1, k) &&
           !run_over(reach, offset, k, k + 1);
}

// The vertices of a path (the start of each piece, then the end of the last), sorted along x: the
// vertices near a point are then found without a look at every one. The cut search asks it for
// the ends of every detour of every turn.
struct path_vertices {
    struct vertex {
        double x = 0.0, y = 0.0;
        std::size_t k = 0;  // the vertex's place: the start of piece k, or the path's end
    };
    std::vector<vertex> by_x;
};

path_vertices vertices_of(const std::vector<piece>& w)
{
    path_vertices v;
    v.by_x.reserve(w.size() + 1);
    for (std::size_t k = 0; k < w.size(); ++k) v.by_x.push_back({w[k].sx, w[k].sy, k});
    if (!w.empty()) v.by_x.push_back({w.back().ex, w.back().ey, w.size()});
    std::sort(v.by_x.begin(), v.by_x.end(),
              [](const path_vertices::vertex& a, const path_vertices::vertex& b) { return a.x < b.x; });
    return v;
}

// The first vertex from place `from` on within `near` of the point, as an index from `from`; -1
// when none.
int vertex_near(const path_vertices& v, std::size_t from, double x, double y, double near)
{
    // The vertices twice as far along x and more cannot be within `near`, whatever the rounding of
    // the window's ends; each in the window is measured as a look at every vertex measures it.
    const auto first = std::lower_bound(v.by_x.begin(), v.by_x.end(), x - 2.0 * near,
                                        [](const path_vertices::vertex& a, double limit) { return a.x < limit; });
    std::size_t best = v.by_x.size();
    for (auto it = first; it != v.by_x.end() && it->x <= x + 2.0 * near; ++it) {
        if (it->k < from || it->k >= best) continue;
        // A vertex farther along x or y than `near` is farther in all: the distance is not needed.
        if (std::fabs(it->x - x) > near || std::fabs(it->y - y) > near) continue;
        if (std::hypot(it->x - x, it->y - y) <= near) best = it->k;
    }
    return best < v.by_x.size() ? static_cast<int>(best - from) : -1;
}

// The length of pieces [from, to).
double length_of(const std::vector<piece>& w, std::size_t from, std::size_t to)
{
    double length = 0.0;
    for (std::size_t k = from; k < to; ++k) length += w[k].length;
    return length;
}

// The cut that starts at the turn before piece `split` and runs the rest of the path R (pieces
// split on) to its end, where the link to the parent starts. Each stretch of the pieces before the
// turn that R does not run over is gone along between the vertices of R where it starts and ends,
// and the cut comes back by the shorter way: along R (the stretch then gone along from whichever
// of the two the cut reaches first), or back along the stretch itself, from where it starts (a
// stretch hanging off R's end, the entry, has no other way back that is not R once more).
// detours_from_turn finds the stretches, walk_cut lays the cut out.
struct detour {
    std::size_t first, last;  // the pieces gone along (before the turn)
    int from, to;             // the vertices of R where they start and end
};

// The pieces before the split that R does not run over (run_over), for the splits of one cut
// search, asked in increasing order: a piece that R runs over is asked no more, but kept with the
// lowest place run over it (all its points asked), and left out once a split passes that place;
// one that R does not run over stays so for every later split (R only shrinks).
struct split_sweep {
    std::vector<char> not_over;  // per piece asked
    std::priority_queue<std::pair<long, std::size_t>, std::vector<std::pair<long, std::size_t>>, std::greater<>> over;
    std::size_t asked = 0;  // pieces [0, asked) asked
};

// Brings the sweep up to `split`.
void sweep_to(pass_reach& reach, std::size_t offset, std::size_t split, split_sweep& sweep)
{
    const std::size_t n = reach.path->size();
    sweep.not_over.resize(std::max(sweep.not_over.size(), split), 0);
    for (; sweep.asked < split; ++sweep.asked) {
        const std::size_t k = sweep.asked;
        if (run_over(reach, offset, k, split))
            sweep.over.emplace(reach.over[(k + offset) % n].lowest, k);
        else
            sweep.not_over[k] = 1;
    }
    while (!sweep.over.empty() && sweep.over.top().first < static_cast<long>(split)) {
        sweep.not_over[sweep.over.top().second] = 1;
        sweep.over.pop();
    }
}

// The stretches the cut from the turn before piece `split` goes along; false when one does not
// start and end on vertices of R. The sweep is brought up to the split.
bool detours_from_turn(const std::vector<piece>& w, const path_vertices& vertices, std::size_t split, double near,
                       pass_reach& reach, std::size_t offset, split_sweep& sweep, std::vector<detour>& detours)
{
    detours.clear();
    sweep_to(reach, offset, split, sweep);
    for (std::size_t k = 0; k < split; ++k) {
        if (sweep.not_over[k] == 0) continue;
        if (!detours.empty() && detours.back().last + 1 == k)
            detours.back().last = k;
        else
            detours.push_back({k, k, -1, -1});
    }
    // A stretch that does not end on a vertex of R takes in the short pieces after it (run over
    // by R, so cut anyway) up to one that does: where a detour joins the lane, the lane's piece is
    // split at the detour's vertices and at the point it joins, a few thousandths apart. The same
    // before its start.
    const double join_reach = kJoinShare * near;
    for (detour& d : detours) {
        d.from = vertex_near(vertices, split, w[d.first].sx, w[d.first].sy, near);
        for (double taken = 0.0; d.from < 0 && d.first > 0 && taken + w[d.first - 1].length <= join_reach;) {
            taken += w[--d.first].length;
            d.from = vertex_near(vertices, split, w[d.first].sx, w[d.first].sy, near);
        }
        d.to = vertex_near(vertices, split, w[d.last].ex, w[d.last].ey, near);
        for (double taken = 0.0; d.to < 0 && d.last + 1 < split && taken + w[d.last + 1].length <= join_reach;) {
            taken += w[++d.last].length;
            d.to = vertex_near(vertices, split, w[d.last].ex, w[d.last].ey, near);
        }
        if (d.from < 0 || d.to < 0) return false;
    }
    return true;
}

// Where the cut from the turn before piece `split` goes along each detour: at one vertex of R,
// where it starts when the cut comes back along the stretch itself (shorter than R's stretch
// between its ends), else at the first of its ends the cut reaches; the detours of one vertex in
// their order. Apart from walk_cut, which each caller instantiates, so that the sort is compiled
// once.
struct detour_going {
    std::size_t vertex, detour;
    bool back;
};

std::vector<detour_going> detours_in_order(const std::vector<piece>& w, std::size_t split,
                                           const std::vector<detour>& detours)
{
    std::vector<detour_going> at;
    at.reserve(detours.size());
    for (std::size_t i = 0; i < detours.size(); ++i) {
        const detour& d = detours[i];
        const std::size_t low = split + static_cast<std::size_t>(std::min(d.from, d.to));
        const std::size_t high = split + static_cast<std::size_t>(std::max(d.from, d.to));
        const bool back = length_of(w, d.first, d.last + 1) < length_of(w, low, high);
        at.push_back({static_cast<std::size_t>(back ? d.from : std::min(d.from, d.to)), i, back});
    }
    std::stable_sort(at.begin(), at.end(),
                     [](const detour_going& a, const detour_going& b) { return a.vertex < b.vertex; });
    return at;
}

// The pieces of the cut from the turn before piece `split` with its detours, in order, each
// handed to `take`. R's stretch between the ends of a detour that comes back along R is cut twice:
// after the detour, not once before it, where the cut may just have begun and would run over
// its opening again.
template <typename Take>
void walk_cut(const std::vector<piece>& w, std::size_t split, const std::vector<detour>& detours, Take take)
{
    const std::size_t rest = w.size() - split;
    // Pieces [from, to) the other way: the last first, each turned round.
    const auto backwards = [&w, &take](std::size_t from, std::size_t to) {
        for (std::size_t k = to; k-- > from;) take(reversed(w[k]));
    };
    const std::vector<detour_going> at = detours_in_order(w, split, detours);
    std::size_t next = 0;
    for (std::size_t v = 0; v <= rest; ++v) {
        for (; next < at.size() && at[next].vertex == v; ++next) {
            const detour& d = detours[at[next].detour];
            if (at[next].back) {
                // Back along the stretch itself, from where it starts.
                for (std::size_t k = d.first; k <= d.last; ++k) take(w[k]);
                backwards(d.first, d.last + 1);
                continue;
            }
            if (d.from <= d.to) {
                for (std::size_t k = d.first; k <= d.last; ++k) take(w[k]);
            } else {
                backwards(d.first, d.last + 1);
            }
            backwards(split + static_cast<std::size_t>(std::min(d.from, d.to)),
                      split + static_cast<std::size_t>(std::max(d.from, d.to)));
        }
        if (v < rest) take(w[split + v]);
    }
}

// Whether the piece, written from where the cut stands, would end there without a whole turn. A
// detour joins the rest at a vertex within `near` of its end, so a piece may start that far from
// where the cut stands; one that ends there lies wholly that near it and adds nothing, and its
// arc written from that point back to it would be cut as a whole circle.
bool ends_where_cut_stands(const piece& p, const pokarr& out)
{
    const double end[2] = {p.ex, p.ey};
    return pk_arc_ends_where_it_starts(out, end) && !(p.arc && p.length > std::numbers::pi * std::fabs(p.r));
}

// The pieces as a chain of entries: the first start, then each end (with its arc record), but for
// a piece that ends where the cut stands.
void write_pieces(const std::vector<piece>& cut, pokarr& out, int& status)
{
    const double first[2] = {cut.front().sx, cut.front().sy};
    pokarr_add_pnt(first, out, status);
    for (const piece& p : cut) {
        if (status != 0) return;
        if (ends_where_cut_stands(p, out)) continue;
        if (p.arc) {
            pokarr_add_arc(p.ex, p.ey, nullptr, p.cx, p.cy, p.r, p.dir, out, status);
        } else {
            const double end[2] = {p.ex, p.ey};
            pokarr_add_pnt(end, out, status);
        }
    }
}

// The pieces of the cut's stretch from `from` to `to` along it, each handed to `take` until it
// answers false: a piece across either bound is split there, so that a long piece is not taken
// whole on either side of it; a piece within the stretch is handed as it is, without a copy (the
// stretches of a long cut are most of it). A piece across a bound for which `pass_whole` answers
// true is passed by unsplit: what the taker would find of its part, it finds of the whole piece.
template <typename Take, typename Pass>
void each_in_stretch(const std::vector<piece>& cut, double from, double to, Take take, Pass pass_whole)
{
    double along = 0.0;
    for (std::size_t k = 0; k < cut.size() && along < to; along += cut[k++].length) {
        if (along + cut[k].length <= from) continue;
        const bool past_end = along + cut[k].length > to, before_start = along < from;
        if (!past_end && !before_start) {
            if (!take(cut[k])) return;
            continue;
        }
        if (pass_whole(cut[k])) continue;
        piece p = cut[k];
        double x = 0.0, y = 0.0;
        if (past_end) {
            piece_point(cut[k], (to - along) / cut[k].length, x, y);
            p = piece_before(cut[k], x, y);
        }
        if (before_start) {
            piece_point(cut[k], (from - along) / cut[k].length, x, y);
            p = piece_after(p, x, y);
        }
        if (!take(p)) return;
    }
}

// The cut's stretch from `from` to `to` along it (each_in_stretch).
std::vector<piece> stretch_of(const std::vector<piece>& cut, double from, double to)
{
    std::vector<piece> out;
    each_in_stretch(
        cut, from, to,
        [&out](const piece& p) {
            out.push_back(p);
            return true;
        },
        [](const piece&) { return false; });
    return out;
}

// Whether a piece of the opening runs within `near` of (x, y), where the cut runs the way (ux, uy);
// with `back_only`, only one that runs back against it there.
bool opening_near(const std::vector<piece>& head, double x, double y, double ux, double uy, double near, bool back_only)
{
    return std::any_of(head.begin(), head.end(), [&](const piece& q) {
        double nx = 0.0, ny = 0.0, vx = 0.0, vy = 0.0;
        if (!piece_near(q, x, y, near, nx, ny)) return false;
        if (!back_only) return true;
        piece_direction(q, nx, ny, vx, vy);
        return ux * vx + uy * vy < kTurnBackCosine;
    });
}

// Whether the point at t along the tested piece lies within `near` of the opening `head`,
// running back against it only with `back_only`; (x, y) the point.
bool over_opening_at(const piece& tested, double t, const std::vector<piece>& head, double near, bool back_only,
                     double& x, double& y)
{
    double ux = 0.0, uy = 0.0;
    piece_point(tested, t, x, y);
    if (back_only) piece_direction(tested, x, y, ux, uy);
    return opening_near(head, x, y, ux, uy, near, back_only);
}

bool over_opening_at(const piece& tested, double t, const std::vector<piece>& head, double near, bool back_only)
{
    double x = 0.0, y = 0.0;
    return over_opening_at(tested, t, head, near, back_only, x, y);
}

// How many of the next points tested along a piece, `step` of its length apart, surely lie off the
// opening as (x, y) does: every piece of the opening lies in `box`, and a point beyond the box
// widened by `near` along x or y is near none of them. A point moves no farther than the length
// along the piece between it and another, which the margin keeps clear of the rounding of the
// points worked out.
int points_off_opening(const double box[4], double near, double x, double y, double step)
{
    constexpr double kPointRounding = 1.0e-9;
    const double outside = std::max({box[0] - near - x, x - box[2] - near, box[1] - near - y, y - box[3] - near});
    const double room = outside - kPointRounding * (1.0 + std::fabs(x) + std::fabs(y));
    if (!(step > 0.0) || !(room > 0.0)) return 0;
    return static_cast<int>(std::min(std::floor(room / step), 1.0e6));
}

// A piece as its chord and how far it may stand off it (an arc of at most a half turn lies within
// its sagitta of its chord, between the chord's ends), with how far its way turns either side of
// the chord's (half its sweep); `ok` false where the piece is no such piece (a longer arc, a chord
// of no length).
struct chord_bound {
    bool ok = false;
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
    double off = 0.0, half_turn = 0.0;
};

chord_bound chord_bound_of(const piece& p)
{
    chord_bound b{true, p.sx, p.sy, p.ex, p.ey};
    const double chord = std::hypot(p.ex - p.sx, p.ey - p.sy);
    if (!(chord > 0.0)) return {};
    if (!p.arc) return b;
    const double r = std::fabs(p.r);
    b.half_turn = 0.5 * p.length / r;
    if (!(b.half_turn <= 0.45 * std::numbers::pi) || !(0.5 * chord < r)) return {};
    b.off = r - std::sqrt(r * r - 0.25 * chord * chord);
    return b;
}

double point_segment_distance(double x, double y, const chord_bound& s)
{
    const double dx = s.ex - s.sx, dy = s.ey - s.sy, l2 = dx * dx + dy * dy;
    const double t = std::clamp(((x - s.sx) * dx + (y - s.sy) * dy) / l2, 0.0, 1.0);
    return std::hypot(x - (s.sx + t * dx), y - (s.sy + t * dy));
}

// The distance between the chords of a and b: 0 where they cross.
double chord_distance(const chord_bound& a, const chord_bound& b)
{
    const auto side = [](const chord_bound& s, double x, double y) {
        return (s.ex - s.sx) * (y - s.sy) - (s.ey - s.sy) * (x - s.sx);
    };
    if (side(a, b.sx, b.sy) * side(a, b.ex, b.ey) < 0.0 && side(b, a.sx, a.sy) * side(b, a.ex, a.ey) < 0.0) return 0.0;
    return std::min({point_segment_distance(a.sx, a.sy, b), point_segment_distance(a.ex, a.ey, b),
                     point_segment_distance(b.sx, b.sy, a), point_segment_distance(b.ex, b.ey, a)});
}

// Turning the ways of two pieces may differ by at most this and no point of one runs back against
// a point of the other (kTurnBackCosine is about 154 degrees).
constexpr double kSameWayTurn = 0.75 * std::numbers::pi;
// A piece's chord bound shows it clear of the opening where it keeps this many times `near` away:
// the margin lies far above the rounding of the points tested.
constexpr double kClearShare = 1.25;

// Whether no point of the tested piece can lie within `near` of the opening `head` (running back
// against it, with `back_only`), shown by the pieces' chords without sampling: apart by more
// than `near` and their sagittas, or (with `back_only`) their ways never running against each
// other. False where it cannot be shown; the points are then tested one by one.
bool piece_clear_of_opening(const piece& tested, const std::vector<chord_bound>& head, double near, bool back_only)
{
    const chord_bound t = chord_bound_of(tested);
    if (!t.ok) return false;
    const double tx = t.ex - t.sx, ty = t.ey - t.sy;
    for (const chord_bound& h : head) {
        if (!h.ok) return false;
        if (chord_distance(t, h) - t.off - h.off > kClearShare * near) continue;
        if (!back_only) return false;
        const double hx = h.ex - h.sx, hy = h.ey - h.sy;
        const double apart = std::fabs(std::atan2(tx * hy - ty * hx, tx * hx + ty * hy));
        if (!(apart + t.half_turn + h.half_turn <= kSameWayTurn)) return false;
    }
    return true;
}

// A cut's opening: its pieces, each also as its chord bound, and their box.
struct cut_opening {
    std::vector<piece> head;
    std::vector<chord_bound> chords;
    double box[4] = {};
};

// Adds to `over` the length of the cut's stretch from `from` to `to` (each_in_stretch) that lies
// within `near` of the `opening` (its box widened by twice `near` against rounding of the
// points), running back against it only with `back_only`; stops once `over` passes
// `most`. The points tested stand `spacing` apart (see sample_spans); where the answer changes
// between two of them, the place it changes is narrowed down by kTransitionHalvings halvings, so
// that a stretch run over is measured to a small share of the spacing, and a cut that runs over a
// little more than half its opening is not taken for one that runs over a little less.
void add_run_over(const std::vector<piece>& cut, double from_length, double to_length, const cut_opening& opening,
                  double near, double spacing, bool back_only, double most, double& over)
{
    const std::vector<piece>& head = opening.head;
    const double* box = opening.box;
    const double clear = 2.0 * near;
    // A piece that lies beyond the opening's box, or whose chord keeps it clear of the opening.
    const auto clear_of_opening = [&](const piece& tested) {
        const double* b = tested.box;
        return b[0] > box[2] + clear || b[2] < box[0] - clear || b[1] > box[3] + clear || b[3] < box[1] - clear ||
               piece_clear_of_opening(tested, opening.chords, near, back_only);
    };
    each_in_stretch(
        cut, from_length, to_length,
        [&](const piece& tested) {
            if (clear_of_opening(tested)) return true;
            const int spans = sample_spans(tested, spacing);
            const double step = tested.length / spans;
            double x = 0.0, y = 0.0;
            bool before = over_opening_at(tested, 0.0, head, near, back_only, x, y);
            // The points up to `off` are known to lie off the opening without being worked out.
            int off = before ? 0 : points_off_opening(box, near, x, y, step);
            for (int j = 1; j <= spans; ++j) {
                if (j <= off) continue;
                const double from = static_cast<double>(j - 1) / spans, to = static_cast<double>(j) / spans;
                const bool after = over_opening_at(tested, to, head, near, back_only, x, y);
                if (!after) off = j + points_off_opening(box, near, x, y, step);
                double share = before ? to - from : 0.0;
                if (before != after) {
                    // The place between the two points where the answer changes.
                    double low = from, high = to;
                    for (int h = 0; h < kTransitionHalvings; ++h) {
                        const double middle = 0.5 * (low + high);
                        (over_opening_at(tested, middle, head, near, back_only) == before ? low : high) = middle;
                    }
                    const double change = 0.5 * (low + high);
                    share = before ? change - from : to - change;
                }
                over += tested.length * share;
                if (over > most) return false;
                before = after;
            }
            return true;
        },
        clear_of_opening);
}

// The share of its opening's length that the cut runs back over further on, counted as often as
// it comes back, and only up to a little past `most_share` (the count stops once it passes it):
// the opening is the pocket's step, a quarter of the cut at most. Entered from above where it
// begins, such a cut would cut that stretch twice. For kJoinShare x near past the opening the cut
// may still be turning: there only what runs back against the opening counts, not what runs on
// beside it. So too over the last kJoinShare x near of a cut that closes where it began, which
// runs on into its opening there. A cut of a few hundredths is all turns, and is judged by them
// alone.
double run_over_share(const std::vector<piece>& cut, double near, double most_share)
{
    const double whole = length_of(cut);
    const double step = pocket_work_block.engine_step;
    const double opening = step > 0.0 ? std::min(step, 0.25 * whole) : 0.25 * whole;
    cut_opening o;
    o.head = stretch_of(cut, 0.0, opening);
    const std::vector<piece>& head = o.head;
    if (head.empty()) return 0.0;
    // The box of the opening: a piece whose box keeps clear of it by more than `near` (twice that,
    // against rounding of the points tested) has no point near the opening.
    double* box = o.box;
    box[0] = head[0].box[0], box[1] = head[0].box[1], box[2] = head[0].box[2], box[3] = head[0].box[3];
    for (const piece& q : head) {
        box[0] = std::min(box[0], q.box[0]), box[1] = std::min(box[1], q.box[1]), box[2] = std::max(box[2], q.box[2]),
        box[3] = std::max(box[3], q.box[3]);
        o.chords.push_back(chord_bound_of(q));
    }
    const bool closes = std::hypot(cut.back().ex - cut.front().sx, cut.back().ey - cut.front().sy) <= near;
    const double from = opening + kJoinShare * near, to = closes ? whole - kJoinShare * near : whole;
    const double most = most_share * opening;
    const double spacing = std::min(kSampleSpacing * near, opening / kOpeningSamples);
    double over = 0.0;
    add_run_over(cut, from, to, o, near, spacing, false, most, over);
    add_run_over(cut, opening, std::min(from, whole), o, near, spacing, true, most, over);
    if (closes) add_run_over(cut, std::max(from, to), whole, o, near, spacing, true, most, over);
    return over / opening;
}

// Whether the cut runs back over its opening further on for more than half the opening's length.
bool runs_over_opening(const std::vector<piece>& cut, double near) { return run_over_share(cut, near, 0.5) > 0.5; }

// The shortest cut of the closed path that ends where it starts (the entry): from each turn the
// path makes and each foot of a pass (foot_at), as detours_from_turn and walk_cut make it, those that do not run back
// over their opening (runs_over_opening) before all others; w is the path split (split_at_vertices). Answers the length
// it saves against the whole path and the cut in `best` (`clean` when it does not run back over its opening), or 0 and
// nothing when no cut is shorter by more than `near` (path_near); of cuts as long, the one from the earlier turn. With
// `any_clean` it stops at the first clean cut: enough to know that there is one.
double shortest_cut(const std::vector<piece>& w, double near, pass_reach& reach, std::size_t offset, bool any_clean,
                    std::vector<piece>& best, bool& clean)
{
    best.clear();
    clean = false;
    const double whole = length_of(w), least_saving = path_near(whole, near);
    double best_length = whole;
    std::vector<piece> made;
    // The cut from the turn before piece `split` laid out and its opening tested: it takes the
    // best one's place where it is clean and the best is not, or as clean and shorter.
    const auto test = [&](std::size_t split, const std::vector<detour>& detours, double length) {
        made.clear();
        walk_cut(w, split, detours, [&made](const piece& p) { made.push_back(p); });
        const bool made_clean = !runs_over_opening(made, near);
        if ((made_clean && !clean) || (made_clean == clean && length < best_length))
            best.swap(made), best_length = length, clean = made_clean;
    };
    struct candidate_cut {
        std::size_t split;
        std::vector<detour> detours;
        double length;
    };
    std::vector<candidate_cut> candidates;
    std::vector<detour> detours;
    split_sweep sweep;
    const path_vertices vertices = vertices_of(w);
    for (std::size_t split = 1; split < w.size(); ++split) {
        if (!(reach.every_vertex || turn_of(reach, offset, split) || foot_at(reach, offset, split)) ||
            !detours_from_turn(w, vertices, split, near, reach, offset, sweep, detours))
            continue;
        // The cut's length first, summed in its order: its pieces are laid out only for a cut
        // that may take the best one's place.
        double length = 0.0;
        walk_cut(w, split, detours, [&length](const piece& p) { length += p.length; });
        if (!(length < whole - least_saving)) continue;
        if (!any_clean) {
            candidates.push_back({split, detours, length});
            continue;
        }
        test(split, detours, length);
        if (clean) break;
    }
    // The cuts shortest first (in the path's order where as long): the first clean one is the
    // best, and the test of the opening is paid for no longer one. Their places are sorted, not
    // the cuts with their lists of detours (a sort of those compiled to several times the code).
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&candidates](std::size_t a, std::size_t b) {
        return candidates[a].length < candidates[b].length;
    });
    for (const std::size_t i : order) {
        const candidate_cut& c = candidates[i];
        test(c.split, c.detours, c.length);
        if (clean) break;
    }
    return best.empty() ? 0.0 : whole - best_length;
}

// Whether a piece of w[from, to) runs within `near` of the point at t along piece k.
bool piece_in_range_near(const std::vector<piece>& w, std::size_t k, double t, std::size_t from, std::size_t to,
                         double near)
{
    double x = 0.0, y = 0.0;
    piece_point(w[k], t, x, y);
    return std::any_of(w.begin() + static_cast<std::ptrdiff_t>(from), w.begin() + static_cast<std::ptrdiff_t>(to),
                       [&](const piece& q) { return piece_near(q, x, y, near); });
}

// The first of the points that split piece k into `spans` along it (from the one after its start)
// that no piece of w[from, to) runs within `near` of; spans where there is none.
int first_point_clear(const std::vector<piece>& w, std::size_t k, int spans, std::size_t from, std::size_t to,
                      double near)
{
    int j = 1;
    while (j < spans && piece_in_range_near(w, k, static_cast<double>(j) / spans, from, to, near)) ++j;
    return j;
}

// The place along piece k where pieces [from, to) stop running within `near` of it, between
// `in_range` (a place they run within `near` of) and `clear` (one they do not), narrowed as
// add_run_over narrows it: the last place found in range.
double range_change(const std::vector<piece>& w, std::size_t k, double in_range, double clear, std::size_t from,
                    std::size_t to, double near)
{
    for (int h = 0; h < kTransitionHalvings; ++h) {
        const double middle = 0.5 * (in_range + clear);
        (piece_in_range_near(w, k, middle, from, to, near) ? in_range : clear) = middle;
    }
    return in_range;
}

// Splits piece k of the path, clear of the rest of the path a little after its start, at both ends
// of a stretch further inside it along which the rest runs within `near` (a pinch: a lens between
// two arcs that come within `near` of each other and part again), and the rest at the points
// opposite them (split_at_vertices), so that the pinch is a pass with a foot at each end
// (foot_at): a path entered at the lens's tip, beyond the pinch, is then cut from the foot on the
// far side, the pinch run once. The points tested stand a sixteenth of the shortest opening apart
// (run_over_share), so that no pinch long enough to run back over half an opening is missed. No
// part is left as short as a piece that turn_at passes over.
void split_at_pinch(std::vector<piece>& w, std::size_t k, double near, double shortest)
{
    const int spans = sample_spans(w[k], std::min(kSampleSpacing * near, 0.25 * length_of(w) / kOpeningSamples));
    const auto in_range = [&](int j) {
        return piece_in_range_near(w, k, static_cast<double>(j) / spans, k + 1, w.size(), near);
    };
    int first = first_point_clear(w, k, spans, k + 1, w.size(), near) + 1;
    while (first < spans && !in_range(first)) ++first;
    int after = first + 1;
    while (after < spans && in_range(after)) ++after;
    if (after >= spans) return;
    const double step = 1.0 / spans;
    const double from = range_change(w, k, first * step, (first - 1) * step, k + 1, w.size(), near);
    const double to = range_change(w, k, (after - 1) * step, after * step, k + 1, w.size(), near);
    double fx = 0.0, fy = 0.0, tx = 0.0, ty = 0.0;
    piece_point(w[k], from, fx, fy);
    piece_point(w[k], to, tx, ty);
    piece a, rest, middle, b;
    split_piece(w[k], fx, fy, a, rest);
    split_piece(rest, tx, ty, middle, b);
    if (!(a.length > shortest && middle.length > shortest && b.length > shortest)) return;
    w[k] = b;
    w.insert(w.begin() + static_cast<std::ptrdiff_t>(k), {a, middle});
    split_at_vertices(w, near);
}

// Splits a piece of the path's opening where the rest stops running within `near` of it: a path
// entered at the dead end of a pass whose sides part without a vertex (two arcs meeting at a
// narrow tip) runs out along one side within `near` of the other up to a point inside a piece.
// Split there, that point is a foot of the pass (foot_at), from which the cut leaves the stretch
// out; else the only cut is the path itself, there and back along the pass. The pieces are tested
// at the points run_over tests, and the place the answer changes is narrowed down as add_run_over
// narrows it. A path entered a little short of the tip runs out to the tip first: a piece that the
// rest runs within `near` of all along is passed for the next up to the first turn, and the piece
// from that turn too where it runs back along the pieces before it all along (out to the tip and
// back to the entry, a spike, before the path runs along the pass). Where the pass runs on past
// the piece at the turn, the vertex after it is the foot or its sides part at a later vertex; and
// no part is left as short as a piece that turn_at passes over (a point that near the entry is
// only where the way out of it parts from the way in). A piece clear of the rest just after its
// start may still meet it further on, at a pinch (split_at_pinch).
void split_at_opening_foot(std::vector<piece>& w, double near)
{
    const double scale = path_near(length_of(w), near), shortest = kShortShare * scale;
    bool turned = turn_at(w, 0, scale);
    for (std::size_t k = 0; k + 1 < w.size(); ++k) {
        // The first turn after the entry, at the tip of the pass or of a spike from the entry.
        const bool first_turn = k > 0 && !turned && turn_at(w, k, scale);
        turned = turned || first_turn;
        const int spans = sample_spans(w[k], kSampleSpacing * near);
        const int j = first_point_clear(w, k, spans, k + 1, w.size(), near);
        // Run along all its length before the first turn: the pass parts further on.
        if (j == spans && !turned) continue;
        // Out of the first turn back along the pieces before it: the spike's way back. A way back
        // shorter than turn_at passes over turns back at its start all the same, and is the turn.
        const bool turns_here = first_turn || (k > 0 && !turned && turns_back(w[k - 1], w[k]));
        if (j == 1 && turns_here && first_point_clear(w, k, spans, 0, k, near) == spans) {
            turned = true;
            continue;
        }
        if (j == 1) {
            split_at_pinch(w, k, near, shortest);
            return;
        }
        if (j == spans) return;
        const double low = range_change(w, k, static_cast<double>(j - 1) / spans, static_cast<double>(j) / spans, k + 1,
                                        w.size(), near);
        double x = 0.0, y = 0.0;
        piece_point(w[k], low, x, y);
        piece a, b;
        split_piece(w[k], x, y, a, b);
        if (!(a.length > shortest && b.length > shortest)) return;
        w[k] = b;
        w.insert(w.begin() + static_cast<std::ptrdiff_t>(k), a);
        return;
    }
}

// The path's pieces (pieces_of) split where the sides of a pass part; false for a path of more
// elements than `most` allows, or that turns back not at all or more often (no pass along a centre
// line: a lane round close teeth turns back at each). pass_pieces_of reads the pieces first.
bool pass_pieces_split(double near, const pass_limits& most, std::vector<piece>& w)
{
    if (w.size() < 2 || w.size() > most.elements) return false;
    const std::size_t turns = turn_count(w, near);
    if ((turns == 0 && !small_without_turns(w, near)) || turns > most.turns) return false;
    split_at_vertices(w, near);
    split_at_opening_foot(w, near);
    return true;
}

bool pass_pieces_of(const pokarr& path, double near, const pass_limits& most, std::vector<piece>& w)
{
    return pieces_of(path, w) && pass_pieces_split(near, most, w);
}

}  // namespace

double collapse_pass_near() { return kNearShare * pocket_work_block.tolerance; }

double collapse_pass_cut_once(pokarr& path, double near, int& status)
{
    status = 0;
    std::vector<piece> w, best;
    if (!pass_pieces_of(path, near, kDetourPassLimits, w)) return 0.0;
    bool clean = false;
    pass_reach reach = reach_of(w, near);
    const double saved = shortest_cut(w, near, reach, 0, false, best, clean);
    // A shorter cut that runs back over its opening does not take the place of a path that does
    // not: stage 1 took the entry for one cut once (collapse_pass_cut_run_back), and entered from
    // above the cut would run that stretch twice.
    if (best.empty() || (!clean && !runs_over_opening(w, near))) return 0.0;
    pokarr_work cut(path.dimension);
    write_pieces(best, cut.a, status);
    if (status == 0) pokarr_move(cut.a, path, status);
    if (status != 0) {
        status = kEngineArrayFailed;
        return 0.0;
    }
    return saved;
}

namespace {

// collapse_pass_cut_run_back of the path read as `whole` (pieces_of). `split`, where not null, is
// `whole` as pass_pieces_split leaves it, with `reach` asked of it: the cut search then reads which
// pieces run near each other from what was asked before (run_over's answers do not depend on what
// was asked first); else `whole` is split here.
double run_back_of(std::vector<piece>& whole, double near, const std::vector<piece>* split, pass_reach* reach)
{
    const double as_is = run_over_share(whole, near, 1.0);
    if (as_is <= 0.5) return as_is;
    pass_reach own;
    if (split == nullptr) {
        if (!pass_pieces_split(near, kDetourPassLimits, whole)) return as_is;
        own = reach_of(whole, near);
        split = &whole, reach = &own;
    }
    std::vector<piece> best;
    bool clean = false;
    shortest_cut(*split, near, *reach, 0, false, best, clean);
    return best.empty() ? as_is : run_over_share(best, near, 1.0);
}

}  // namespace

bool collapse_pass_cuts_once(const pokarr& path, double near, double* run_back, pass_arc_measures* arcs)
{
    std::vector<piece> whole, w, best;
    if (!pieces_of(path, whole, arcs)) return false;
    w = whole;
    if (!pass_pieces_split(near, kDetourPassLimits, w)) return false;
    bool clean = false;
    pass_reach reach = reach_of(w, near);
    shortest_cut(w, near, reach, 0, true, best, clean);
    const bool once = !best.empty() && clean;
    if (once && run_back != nullptr) *run_back = run_back_of(whole, near, &w, &reach);
    return once;
}

double collapse_pass_cut_run_back(const pokarr& path, double near, pass_arc_measures* arcs)
{
    std::vector<piece> w;
    if (!pieces_of(path, w, arcs)) return 0.0;
    return run_back_of(w, near, nullptr, nullptr);
}

bool collapse_pass_cut_clean(const pokarr& path, double near) { return collapse_pass_cut_run_back(path, near) <= 0.5; }

void collapse_pass_turns(const pokarr& loop, double near, const pass_limits& most, const std::vector<int>& also,
                         std::vector<int>& turns)
{
    turns.clear();
    std::vector<piece> w, best, from_turn;
    if (!pass_pieces_of(loop, near, most, w)) return;
    std::vector<std::pair<double, int>> saved;
    pass_reach reach = reach_of(w, near);
    for (std::size_t k = 0; k < w.size(); ++k) {
        // An entry starts a piece of the loop as read; the split leaves such a start first.
        if (k > 0 && w[k - 1].start == w[k].start) continue;
        if (!turn_of(reach, 0, k) && std::find(also.begin(), also.end(), w[k].start) == also.end()) continue;
        from_turn.assign(w.begin() + static_cast<std::ptrdiff_t>(k), w.end());
        from_turn.insert(from_turn.end(), w.begin(), w.begin() + static_cast<std::ptrdiff_t>(k));
        bool clean = false;
        const double s = shortest_cut(from_turn, near, reach, k, false, best, clean);
        if (!best.empty() && clean) saved.emplace_back(-s, w[k].start);
    }
    std::sort(saved.begin(), saved.end());
    for (const auto& [s, vertex] : saved) turns.push_back(vertex);
}
