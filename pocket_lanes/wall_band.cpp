// The band about a wall cut into cells, each passed by one piece or a pair of pieces that reach the
// whole of it, or split: the points a line reaches form a convex set, which holds a polygon when it
// holds its corners.
#include "pocket_lanes/wall_band.hpp"

#include "pocket_arrays/loop_inside.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The most chords an arc is cut into: a larger arc reaches less than it could.
constexpr int kMostChords = 4096;

// The farthest a point of the cell stands from its middle. Along an arc: out or in along the
// radius to the point's circle, then round that circle.
double cell_radius(const wall_band& b, const wall_band_cell& c)
{
    if (!b.arc) return std::sqrt(c.half_u * b.length * c.half_u * b.length + c.half_t * c.half_t);
    return c.half_t + (b.r + std::abs(c.t) + c.half_t) * std::abs(b.sweep) * c.half_u;
}

// A polygon round the cell: a line's cell itself; an arc's between the chord of its inner side
// and the tangent at the middle of its outer side, while it lies on one side of the centre and
// sweeps less than a quarter turn. Answers false when there is none.
bool cell_corners(const wall_band& b, const wall_band_cell& c, double x[4], double y[4])
{
    if (!b.arc) {
        int k = 0;
        for (const double su : {-c.half_u, c.half_u})
            for (const double st : {-c.half_t, c.half_t}) wall_band_point(b, c.u + su, c.t + st, x[k], y[k]), ++k;
        return true;
    }
    const double inner = b.r + c.t - c.half_t, half_angle = std::abs(b.sweep) * c.half_u;
    if (inner < 0.0 || half_angle >= 0.25 * kPi) return false;
    const double outer = (b.r + c.t + c.half_t) / std::cos(half_angle);
    int k = 0;
    for (const double su : {-c.half_u, c.half_u}) {
        const double a = b.start_angle + (c.u + su) * b.sweep, ca = std::cos(a), sa = std::sin(a);
        x[k] = b.cx + inner * ca, y[k] = b.cy + inner * sa, ++k;
        x[k] = b.cx + outer * ca, y[k] = b.cy + outer * sa, ++k;
    }
    return true;
}

// Squared distance of (px, py) from the piece's line.
double piece_distance2(const band_piece& p, double px, double py)
{
    const double dx = p.ex - p.sx, dy = p.ey - p.sy, l2 = dx * dx + dy * dy;
    const double t = l2 > 0.0 ? std::clamp(((px - p.sx) * dx + (py - p.sy) * dy) / l2, 0.0, 1.0) : 0.0;
    const double ex = px - p.sx - t * dx, ey = py - p.sy - t * dy;
    return ex * ex + ey * ey;
}

bool in_box(const double box[4], double x, double y)
{
    return x >= box[0] && y >= box[1] && x <= box[2] && y <= box[3];
}

// Whether the piece reaches every point within `radius` of (px, py).
bool piece_covers_disc(const band_piece& p, double px, double py, double radius)
{
    const double within = p.reach - radius;
    return within >= 0.0 && in_box(p.box, px, py) && piece_distance2(p, px, py) <= within * within;
}

// How far beyond its reach the piece stands from each corner (below 0 within it); false, the
// excesses not measured, when its box misses the corners' bounds (then every excess is above 0).
bool corner_excess(const band_piece& p, const double x[4], const double y[4], const double bounds[4],
                   std::array<double, 4>& excess)
{
    if (p.box[0] > bounds[2] || p.box[2] < bounds[0] || p.box[1] > bounds[3] || p.box[3] < bounds[1]) return false;
    for (int k = 0; k < 4; ++k) excess[k] = std::sqrt(piece_distance2(p, x[k], y[k])) - p.reach;
    return true;
}

// Whether a mix l a + (1 - l) b of two pieces' excesses, l in [0, 1], stays at or below 0 at every
// corner. An excess is convex over the plane, so the mix is, and is largest over the polygon at a
// corner; at every point the smaller excess is at most the mix: one of the two pieces reaches it.
// Two lanes a little less than twice the reach apart reach every point between them so, where the
// cells either reaches alone shrink to a thin seam.
bool pair_covers(const std::array<double, 4>& a, const std::array<double, 4>& b)
{
    double lo = 0.0, hi = 1.0;
    for (int k = 0; k < 4; ++k) {
        const double slope = a[k] - b[k];
        if (slope > 0.0)
            hi = std::min(hi, -b[k] / slope);
        else if (slope < 0.0)
            lo = std::max(lo, -b[k] / slope);
        else if (b[k] > 0.0)
            return false;
    }
    return lo <= hi;
}

// Whether the pieces reach every point of the polygon round a cell (x, y): one of them every
// corner, or a pair of them by pair_covers. `excesses` is room.
bool polygon_covered(const std::vector<band_piece>& pieces, const double x[4], const double y[4],
                     std::vector<std::array<double, 4>>& excesses)
{
    const double bounds[4] = {std::min({x[0], x[1], x[2], x[3]}), std::min({y[0], y[1], y[2], y[3]}),
                              std::max({x[0], x[1], x[2], x[3]}), std::max({y[0], y[1], y[2], y[3]})};
    excesses.clear();
    std::array<double, 4> e{};
    for (const band_piece& p : pieces) {
        if (!corner_excess(p, x, y, bounds, e)) continue;
        if (std::all_of(e.begin(), e.end(), [](double v) { return v <= 0.0; })) return true;
        excesses.push_back(e);
    }
    for (std::size_t i = 0; i < excesses.size(); ++i)
        for (std::size_t j = i + 1; j < excesses.size(); ++j)
            if (pair_covers(excesses[i], excesses[j])) return true;
    return false;
}

// Whether the piece's element may come within `reach` of (px, py): the piece stands within its
// sag of the element.
bool piece_may_reach(const band_piece& p, double px, double py, double reach)
{
    const double within = reach + p.sag;
    return piece_distance2(p, px, py) <= within * within;
}

// The angle brought into (-pi, pi].
double turned(double a)
{
    a -= 2.0 * kPi * std::floor(a / (2.0 * kPi));
    return a > kPi ? a - 2.0 * kPi : a;
}

void widen(double box[4], double x, double y)
{
    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
}

}  // namespace

wall_band wall_band_line(double sx, double sy, double ex, double ey)
{
    wall_band b;
    b.sx = sx, b.sy = sy, b.dx = ex - sx, b.dy = ey - sy;
    b.length = std::hypot(b.dx, b.dy);
    if (b.length > 0.0) b.nx = -b.dy / b.length, b.ny = b.dx / b.length;
    return b;
}

wall_band wall_band_arc(double cx, double cy, double r, double start_angle, double sweep)
{
    wall_band b;
    b.arc = true;
    b.cx = cx, b.cy = cy, b.r = std::abs(r), b.start_angle = start_angle, b.sweep = sweep;
    return b;
}

void wall_band_point(const wall_band& b, double u, double t, double& px, double& py)
{
    if (!b.arc) {
        px = b.sx + u * b.dx + t * b.nx, py = b.sy + u * b.dy + t * b.ny;
        return;
    }
    const double a = b.start_angle + u * b.sweep, radius = b.r + t;
    px = b.cx + radius * std::cos(a), py = b.cy + radius * std::sin(a);
}

void wall_band_box(const wall_band& b, double reach, double box[4])
{
    box[0] = box[1] = 1.0e300, box[2] = box[3] = -1.0e300;
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
    wall_band_point(b, 0.0, 0.0, sx, sy);
    wall_band_point(b, 1.0, 0.0, ex, ey);
    widen(box, sx, sy), widen(box, ex, ey);
    // An arc of half a turn or less lies within its sagitta of its chord; a longer one within its
    // circle's box.
    double bulge = 0.0;
    if (b.arc && std::abs(b.sweep) <= kPi)
        bulge = b.r * (1.0 - std::cos(0.5 * b.sweep));
    else if (b.arc)
        widen(box, b.cx - b.r, b.cy - b.r), widen(box, b.cx + b.r, b.cy + b.r);
    box[0] -= bulge + reach, box[1] -= bulge + reach, box[2] += bulge + reach, box[3] += bulge + reach;
}

void band_pieces_add(const double* x, const double* y, const chain_element& e, double reach, double sag,
                     const double box[4], std::vector<band_piece>& pieces)
{
    const auto add = [&](double sx, double sy, double ex, double ey, double piece_sag) {
        band_piece p{sx, sy, ex, ey, reach - piece_sag, piece_sag, {}};
        p.box[0] = std::min(sx, ex) - p.reach, p.box[1] = std::min(sy, ey) - p.reach;
        p.box[2] = std::max(sx, ex) + p.reach, p.box[3] = std::max(sy, ey) + p.reach;
        if (p.reach > 0.0 && p.box[0] <= box[2] && p.box[2] >= box[0] && p.box[1] <= box[3] && p.box[3] >= box[1])
            pieces.push_back(p);
    };
    const double sx = x[e.start], sy = y[e.start], ex = x[e.end], ey = y[e.end];
    if (!e.arc) {
        add(sx, sy, ex, ey, 0.0);
        return;
    }
    // The chords lie within the circle and no nearer its centre than the widest sag: an arc whose
    // ring misses the box widened by the reach gives none.
    const double r = std::abs(e.r);
    const double widened[4] = {box[0] - reach, box[1] - reach, box[2] + reach, box[3] + reach};
    const double near_x = std::clamp(e.cx, widened[0], widened[2]) - e.cx;
    const double near_y = std::clamp(e.cy, widened[1], widened[3]) - e.cy;
    const double far_x = std::max(e.cx - widened[0], widened[2] - e.cx);
    const double far_y = std::max(e.cy - widened[1], widened[3] - e.cy);
    const double inner = std::max(r - sag, 0.0);
    if (near_x * near_x + near_y * near_y > r * r || far_x * far_x + far_y * far_y < inner * inner) return;
    const double start = std::atan2(sy - e.cy, sx - e.cx);
    double sweep = 0.0;
    arc_sweep(e.dir, e.cx, e.cy, sx, sy, ex, ey, sweep);
    // Chords of at most half a turn, each standing within the sag of its stretch of the arc.
    const double widest = sag < r ? 2.0 * std::acos(1.0 - sag / r) : kPi;
    const int chords = std::clamp(static_cast<int>(std::ceil(sweep / widest)), 1, kMostChords);
    const double step = e.dir * sweep / chords, chord_sag = r * (1.0 - std::cos(0.5 * step));
    // A chord lies in the wedge of its ends' angles: one whose wedge misses the disc round the
    // widened box comes nowhere near the box (asked only where the disc leaves out the centre).
    double lo = -kPi, hi = kPi, towards = 0.0;
    const double mx = 0.5 * (widened[0] + widened[2]) - e.cx, my = 0.5 * (widened[1] + widened[3]) - e.cy;
    const double disc = 0.5 * std::hypot(widened[2] - widened[0], widened[3] - widened[1]);
    const double apart = std::hypot(mx, my);
    if (apart > disc) {
        towards = std::atan2(my, mx);
        hi = std::asin(disc / apart), lo = -hi;
    }
    const double half = 0.5 * std::abs(step);
    const auto at = [&](int i, double& px, double& py) {
        if (i == 0)
            px = sx, py = sy;
        else if (i == chords)
            px = ex, py = ey;
        else
            px = e.cx + r * std::cos(start + i * step), py = e.cy + r * std::sin(start + i * step);
    };
    for (int i = 1; i <= chords; ++i) {
        const double middle = turned(start + (i - 0.5) * step - towards);
        if (middle + half < lo || middle - half > hi) continue;
        double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
        at(i - 1, ax, ay), at(i, bx, by);
        add(ax, ay, bx, by, chord_sag);
    }
}

bool wall_band_reached(const wall_band& b, double reach, double smallest, const std::vector<band_piece>& pieces,
                       std::vector<wall_band_cell>& cells)
{
    // Cells about as long as they are wide, one on either side of the wall.
    const double along = b.arc ? (b.r + reach) * std::abs(b.sweep) : b.length;
    const int count = std::max(1, static_cast<int>(std::ceil(along / reach)));
    cells.clear();
    for (int i = 0; i < count; ++i)
        for (const double t : {-0.5 * reach, 0.5 * reach})
            cells.push_back({(i + 0.5) / count, t, 0.5 / count, 0.5 * reach});
    double x[4], y[4];
    std::vector<std::array<double, 4>> excesses;
    while (!cells.empty()) {
        const wall_band_cell c = cells.back();
        cells.pop_back();
        double mx = 0.0, my = 0.0;
        wall_band_point(b, c.u, c.t, mx, my);
        const double radius = cell_radius(b, c);
        bool covered = false;
        if (cell_corners(b, c, x, y))
            covered = polygon_covered(pieces, x, y, excesses);
        else
            covered = std::any_of(pieces.begin(), pieces.end(),
                                  [&](const band_piece& p) { return piece_covers_disc(p, mx, my, radius); });
        if (covered) continue;
        if (radius <= smallest || std::none_of(pieces.begin(), pieces.end(),
                                               [&](const band_piece& p) { return piece_may_reach(p, mx, my, reach); }))
            return false;
        const double hu = 0.5 * c.half_u, ht = 0.5 * c.half_t;
        for (const double su : {-hu, hu})
            for (const double st : {-ht, ht}) cells.push_back({c.u + su, c.t + st, hu, ht});
    }
    return true;
}
