// A cutter's height over a stretch of a move against a line (see the header): the untapered,
// untilted flat end's in closed form, any cutter's by secants (cutter_walk below). Over one
// triangle T the flat end's height at distance s is the highest z of T within the bottom's disc about the
// axis; the points (s, p) with p in T within the radius of the axis at s form a convex set, and z
// less the line is linear on it, so its highest lies at an extreme point: at an end of the
// stretch (no higher than the drop there), on the face only where the disc's lowest point
// towards the plane crosses an edge (an edge's point), at a corner where it enters or leaves the
// disc, or where the rim sweeps over an edge. The corners and edges are checked in closed form
// (with the points where an edge's line crosses the move, which a level edge under a level line
// needs); the ends are the caller's stations. The quadtree is walked only into boxes and
// triangles whose top may stand higher than the margin above the line where the disc reaches
// them (the cutter's outer radius for any cutter).
#include "cutter/flat_sweep_bound.hpp"

#include "cutter/drop_front.hpp"
#include "cutter/kernels/cutter_frame.hpp"
#include "cutter/kernels/drop_profile.hpp"
#include "cutter/stock_cutter.hpp"
#include "nc_services/linnet_params_least.hpp"
#include "surfaces/tri_store_least.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// An edge whose direction crosses the move's by less than this (the sine of the angle between
// them times the edge's length) runs along it: its highest lies at its corners or at an end.
constexpr double kAlongMove = 1.0e-12;

// The checks of one stretch: the line and the disc.
class sweep_walk {
public:
    sweep_walk(const flat_sweep& sweep, double radius, double margin) : sweep_(sweep), radius_(radius), margin_(margin)
    {}

    // The distances along the stretch [lo, hi] where the disc may reach the box (x0, y0, x1, y1,
    // widened by the radius); false where it reaches it nowhere.
    bool reach(double x0, double y0, double x1, double y1, double& lo, double& hi) const
    {
        lo = 0.0;
        hi = sweep_.length;
        const double start[2] = {sweep_.from[0], sweep_.from[1]}, along[2] = {sweep_.ux, sweep_.uy};
        const double low[2] = {x0 - radius_, y0 - radius_}, high[2] = {x1 + radius_, y1 + radius_};
        for (int k = 0; k < 2; ++k) {
            if (along[k] == 0.0) {
                if (start[k] < low[k] || start[k] > high[k]) return false;
                continue;
            }
            double a = (low[k] - start[k]) / along[k], b = (high[k] - start[k]) / along[k];
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        }
        return lo <= hi;
    }

    // Whether a box (micrometres) whose highest corner is top may hold a place above the margin.
    bool worth(const int* box, double top) const
    {
        double lo = 0.0, hi = 0.0;
        if (!reach(box[0] * kMillimetresPerMicrometre, box[1] * kMillimetresPerMicrometre,
                   box[2] * kMillimetresPerMicrometre, box[3] * kMillimetresPerMicrometre, lo, hi))
            return false;
        return top - std::min(line(lo), line(hi)) > margin_;
    }

    // Checks the corners and edges of one triangle; true when a place above the margin is found.
    bool triangle(const float* corners) const
    {
        for (int k = 0; k < 3; ++k)
            if (corner(corners + 3 * k) || edge(corners + 3 * k, corners + 3 * ((k + 1) % 3))) return true;
        return false;
    }

private:
    double line(double s) const { return sweep_.z0 + sweep_.rise * s; }

    // A place of height z at distance s: true when it stands above the margin.
    bool candidate(double z, double s) const { return z - line(s) > margin_; }

    // A corner within the disc over [lo, hi] of the stretch stands highest above the rising
    // (falling) line where it enters (leaves) the disc.
    bool corner(const float* c) const
    {
        const double qx = c[0] - sweep_.from[0], qy = c[1] - sweep_.from[1];
        const double a = qx * sweep_.ux + qy * sweep_.uy, across = qx * sweep_.uy - qy * sweep_.ux;
        const double room = radius_ * radius_ - across * across;
        if (room < 0.0) return false;
        const double half = std::sqrt(room);
        const double lo = std::max(0.0, a - half), hi = std::min(sweep_.length, a + half);
        if (lo > hi) return false;
        return candidate(c[2], sweep_.rise > 0.0 ? lo : hi);
    }

    // The edge from a to b: its points a + l (b - a) under the disc at s, |a + l (b - a) - axis(s)|
    // within the radius, form an ellipse in (l, s); z less the line is linear in (l, s) and its
    // highest on that ellipse lies where the rim touches the edge at the place the gradient
    // points to. Taken when it lies within the edge and the stretch (else the highest lies at a
    // corner or an end), and so is the ellipse's centre, where the edge's line crosses the move.
    bool edge(const float* a, const float* b) const
    {
        const double ex = static_cast<double>(b[0]) - a[0], ey = static_cast<double>(b[1]) - a[1];
        const double ez = static_cast<double>(b[2]) - a[2];
        const double det = sweep_.ux * ey - ex * sweep_.uy;
        if (!(std::fabs(det) > kAlongMove * std::hypot(ex, ey))) return false;
        const double qx = a[0] - sweep_.from[0], qy = a[1] - sweep_.from[1];
        // (l, s) from the disc's offset v of the edge's point: M (l, s) = v - q with M's columns
        // the edge's direction and minus the move's.
        auto place = [&](double vx, double vy) {
            const double rx = vx - qx, ry = vy - qy;
            const double l = (-sweep_.uy * rx + sweep_.ux * ry) / det, s = (-ey * rx + ex * ry) / det;
            return l >= 0.0 && l <= 1.0 && s >= 0.0 && s <= sweep_.length && candidate(a[2] + l * ez, s);
        };
        if (place(0.0, 0.0)) return true;
        // The gradient of z less the line in v: M^-T (ez, -rise).
        const double gx = (-sweep_.uy * ez + ey * sweep_.rise) / det, gy = (sweep_.ux * ez - ex * sweep_.rise) / det;
        const double size = std::hypot(gx, gy);
        if (!(size > 0.0)) return false;
        return place(radius_ * gx / size, radius_ * gy / size);
    }

    const flat_sweep& sweep_;
    double radius_;
    double margin_;
};

// Any cutter (cutter_sweep_above): over one triangle T the grown tip's height w at the axis point
// p is the highest of z(q) - lift(|p - q|) over q in T within the outer radius, the sup of a
// linear and a concave function over a convex set, so concave in p, and the real tip's height
// is an increasing affine function of it (through the tilted frame) less a linear line: the
// height over T less the line, g(s), is concave along the stretch where T lies within reach.
// Such a g lies under the secant of any two of its points beyond them, so drops at a few places
// bound it over each stretch between two from the secants beside it (one side at the ends of
// its reach, where a ball's or a torus's height rises without end of slope: the secant from
// inside bounds it still); a stretch whose bound stands above the margin gets a drop where its
// bound is highest, until every bound lies under the margin or a drop stands above it.

// Drops on one triangle at most, before it counts as above; a stretch shorter than this share
// of the move is not split further (it counts as above).
constexpr int kMostTriangleDrops = 48;
constexpr double kShortestShare = 1.0e-9;
// A drop at the end of a triangle's reach is taken this share of its reach inside (where the
// rounding cannot leave the triangle out), tried ten times further in at most kInwardTries
// times; the secant from inside bounds the height out to the end.
constexpr double kInwardShare = 1.0e-9;
constexpr int kInwardTries = 4;
// A new drop in a stretch lies at least this share of it from either end.
constexpr double kSplitMargin = 0.1;
// A drop touching within this share of the outer radius of the axis tells its slope (beyond, the
// rim may hold the touch, or the lift's slope grow without end).
constexpr double kInsideRim = 1.0 - 1.0e-6;
// A plane whose normal's z is at most this share of its level part stands upright: no plane
// bound. Halvings of the place where a plane climbs highest under the cutter's side.
constexpr double kUprightPlane = 1.0e-6;
constexpr int kClimbHalvings = 24;

// The stretch as the cutter sees it: its axis at p0 + s v in the frame's plane (the model's
// plane when untilted), the real tip's height c0 + c1 s + c2 w of the grown tip's frame height w,
// and the line.
struct frame_stretch {
    double p0[2], v[2];
    double c0, c1, c2;
    double length;
    double z0, rise;
    double line(double s) const { return z0 + rise * s; }
};

// Clips [lo, hi] of the stretch's line to the half-plane n . x <= d; false when nothing is left.
bool clip(const frame_stretch& f, double nx, double ny, double d, double& lo, double& hi)
{
    const double a = nx * f.v[0] + ny * f.v[1], b = d - (nx * f.p0[0] + ny * f.p0[1]);
    if (a > 0.0)
        hi = std::min(hi, b / a);
    else if (a < 0.0)
        lo = std::max(lo, b / a);
    else if (b < 0.0)
        return false;
    return lo <= hi;
}

// Where along the stretch's line the axis lies over the triangle (its corners in the frame), within
// [a, b] as given; false where nowhere (or the triangle has no area: its edges hold it).
bool over_triangle(const frame_stretch& f, const double* c, double& a, double& b)
{
    const double area = (c[3] - c[0]) * (c[7] - c[1]) - (c[6] - c[0]) * (c[4] - c[1]);
    bool inside = area != 0.0;
    for (int k = 0; k < 3 && inside; ++k) {
        const double* p = c + 3 * k;
        const double* q = c + 3 * ((k + 1) % 3);
        const double nx = area > 0.0 ? q[1] - p[1] : p[1] - q[1], ny = area > 0.0 ? p[0] - q[0] : q[0] - p[0];
        inside = clip(f, nx, ny, nx * p[0] + ny * p[1], a, b);
    }
    return inside;
}

// The distance from (x, y) to the segment from p to q (x, y each).
double to_segment(double x, double y, const double* p, const double* q)
{
    const double ex = q[0] - p[0], ey = q[1] - p[1], size = ex * ex + ey * ey;
    const double l = size > 0.0 ? std::clamp(((x - p[0]) * ex + (y - p[1]) * ey) / size, 0.0, 1.0) : 0.0;
    return std::hypot(x - p[0] - l * ex, y - p[1] - l * ey);
}

// The nearest the axis comes to the triangle over [lo, hi] of the stretch: 0 where it passes over
// it, else the nearest of its corners to the axis's path and of the path's ends to its edges.
double nearest(const frame_stretch& f, const double* c, double lo, double hi)
{
    double a = lo, b = hi;
    if (over_triangle(f, c, a, b)) return 0.0;
    const double from[2] = {f.p0[0] + lo * f.v[0], f.p0[1] + lo * f.v[1]};
    const double to[2] = {f.p0[0] + hi * f.v[0], f.p0[1] + hi * f.v[1]};
    double best = HUGE_VAL;
    for (int k = 0; k < 3; ++k) {
        const double* p = c + 3 * k;
        const double* q = c + 3 * ((k + 1) % 3);
        best = std::min({best, to_segment(p[0], p[1], from, to), to_segment(from[0], from[1], p, q),
                         to_segment(to[0], to[1], p, q)});
    }
    return best;
}

// Where along the stretch's line (any s) the axis lies within `outer` of the triangle (its
// corners in the frame): the union of the triangle, the bands along its edges and the discs about
// its corners, a convex set; false where it lies nowhere.
bool reach_of(const frame_stretch& f, const double* c, double outer, double& lo, double& hi)
{
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    const auto take = [&](double a, double b) {
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    };
    double a = -HUGE_VAL, b = HUGE_VAL;
    if (over_triangle(f, c, a, b)) take(a, b);
    const double vv = f.v[0] * f.v[0] + f.v[1] * f.v[1];
    for (int k = 0; k < 3; ++k) {
        const double* p = c + 3 * k;
        const double* q = c + 3 * ((k + 1) % 3);
        const double ex = q[0] - p[0], ey = q[1] - p[1], size = std::hypot(ex, ey);
        if (size > 0.0) {
            const double ux = ex / size, uy = ey / size, across = -uy * p[0] + ux * p[1];
            double s0 = -HUGE_VAL, s1 = HUGE_VAL;
            if (clip(f, -ux, -uy, -(ux * p[0] + uy * p[1]), s0, s1) && clip(f, ux, uy, ux * q[0] + uy * q[1], s0, s1) &&
                clip(f, -uy, ux, across + outer, s0, s1) && clip(f, uy, -ux, outer - across, s0, s1))
                take(s0, s1);
        }
        // The disc about the corner: |p0 + s v - p|^2 <= outer^2.
        const double dx = f.p0[0] - p[0], dy = f.p0[1] - p[1];
        const double half_b = dx * f.v[0] + dy * f.v[1], cc = dx * dx + dy * dy - outer * outer;
        const double room = half_b * half_b - vv * cc;
        if (vv > 0.0 && room >= 0.0)
            take((-half_b - std::sqrt(room)) / vv, (-half_b + std::sqrt(room)) / vv);
        else if (!(vv > 0.0) && cc <= 0.0)
            take(-HUGE_VAL, HUGE_VAL);
    }
    return lo <= hi;
}

// A drop on the triangle at s: its height less the line, and its slope along the stretch where
// the drop tells one (else NaN).
struct drop_sample {
    double s;
    double g;
    double slope;
};

// The highest of a concave g over the piece from samples i to i + 1 (from `lo` when i is the
// first, to `hi` when i + 1 is the last) that its samples allow: under the tangents at i and i + 1
// (a concave g lies under its tangent everywhere), under the secant through i - 1 and i beyond i
// and the one through i + 1 and i + 2 before i + 1. Where it is highest goes to `at` (the middle
// when no line bounds it).
double piece_bound(const std::vector<drop_sample>& row, std::size_t i, double lo, double hi, double& at)
{
    const std::size_t n = row.size();
    const double from = i == 0 ? lo : row[i].s, to = i + 2 == n ? hi : row[i + 1].s;
    bound_line lines[4];
    int count = 0;
    const auto secant = [&](const drop_sample& a, const drop_sample& b) {
        lines[count++] = {a.s, a.g, (b.g - a.g) / (b.s - a.s)};
    };
    if (i >= 1) secant(row[i - 1], row[i]);
    if (i + 2 < n) secant(row[i + 1], row[i + 2]);
    for (const drop_sample* end : {&row[i], &row[i + 1]})
        if (std::isfinite(end->slope)) lines[count++] = {end->s, end->g, end->slope};
    at = 0.5 * (row[i].s + row[i + 1].s);
    if (count == 0) return HUGE_VAL;
    double where = at;
    const double best = lowest_lines_peak(lines, count, from, to, where);
    if (where > from && where < to) at = where;
    return best;
}

// The checks of a stretch for any cutter: its profile, the frame and the margin.
class cutter_walk {
public:
    cutter_walk(const frame_stretch& stretch, const drop_profile& profile, double margin)
        : f_(stretch), profile_(profile), margin_(margin)
    {}

    // Whether the height over the triangle (corners in the frame) may stand above the margin.
    bool triangle(const float* corners)
    {
        double c[9];
        std::copy(corners, corners + 9, c);
        double lo = 0.0, hi = 0.0;
        if (!reach_of(f_, c, profile_.outer, lo, hi)) return false;
        lo = std::max(lo, 0.0);
        hi = std::min(hi, f_.length);
        if (lo > hi) return false;
        // The tip stands no higher than the triangle's top less the lift where the axis comes
        // nearest to it, nor than its plane's height at the axis raised by what the cutter's side
        // lets the plane climb within reach.
        const double top = std::max({c[2], c[5], c[8]}) - profile_.lift(nearest(f_, c, lo, hi));
        const auto over = [&](double w, double s) { return f_.c0 + f_.c1 * s + f_.c2 * w - f_.line(s); };
        if (std::max(over(top, lo), over(top, hi)) <= margin_) return false;
        double plane[3];
        if (plane_of(c, plane)) {
            const double climb = climb_within_reach(std::hypot(plane[0], plane[1]));
            const auto on_plane = [&](double s) {
                return plane[2] + plane[0] * (f_.p0[0] + s * f_.v[0]) + plane[1] * (f_.p0[1] + s * f_.v[1]) + climb;
            };
            if (std::max(over(on_plane(lo), lo), over(on_plane(hi), hi)) <= margin_) return false;
        }
        return above(c, lo, hi);
    }

private:
    // The plane of the triangle as z = a x + b y + c (plane[0..2]); false where it stands upright.
    static bool plane_of(const double* c, double* plane)
    {
        const double ux = c[3] - c[0], uy = c[4] - c[1], uz = c[5] - c[2];
        const double vx = c[6] - c[0], vy = c[7] - c[1], vz = c[8] - c[2];
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        if (!(std::fabs(nz) > kUprightPlane * std::hypot(nx, ny))) return false;
        plane[0] = -nx / nz;
        plane[1] = -ny / nz;
        plane[2] = c[2] - plane[0] * c[0] - plane[1] * c[1];
        return true;
    }

    // The most that slope * rho - lift(rho) reaches over the cutter's reach, or more (concave in
    // rho: its highest lies where the lift's slope meets the plane's). Untapered: on the corner,
    // in closed form; else bisected, bounded by the tangent at the lower end of the last bracket.
    double climb_within_reach(double slope) const
    {
        if (!(profile_.sin_taper > 0.0) && !(profile_.rounding > 0.0))
            return slope * profile_.flat + profile_.corner * (std::sqrt(1.0 + slope * slope) - 1.0);
        double lo = 0.0, hi = profile_.outer;
        if (profile_.lift_slope(hi) <= slope) return slope * hi - profile_.lift(hi);
        for (int k = 0; k < kClimbHalvings; ++k) {
            const double mid = 0.5 * (lo + hi);
            (profile_.lift_slope(mid) <= slope ? lo : hi) = mid;
        }
        return slope * lo - profile_.lift(lo) + (slope - profile_.lift_slope(lo)) * (hi - lo);
    }

    // The drop on the triangle at s: the height over it less the line (-HUGE_VAL beyond its reach)
    // and its slope along the stretch. The tip's height w over a convex set of points is the
    // highest of z(q) - lift(|p - q|), jointly concave in the axis point p and q, so the gradient
    // in p at the touched point q*, lift'(rho) (q* - p) / rho, bounds it from above along any line
    // (a supergradient) where q* lies inside the outer radius with a finite lift slope (at the rim
    // the reach itself bounds the points met, and the slope may be without end).
    drop_sample g(const double* c, double s) const
    {
        const double x = f_.p0[0] + s * f_.v[0], y = f_.p0[1] + s * f_.v[1];
        double relative[9], contact[3];
        for (int k = 0; k < 9; ++k) relative[k] = c[k] - (k % 3 == 0 ? x : k % 3 == 1 ? y : 0.0);
        const double w = profile_triangle_drop_d(profile_, relative, contact);
        if (!(w > -HUGE_VAL)) return {s, -HUGE_VAL, NAN};
        const double rho = std::hypot(contact[0], contact[1]);
        double rate = NAN;
        // A flat bottom meeting a tapered flank without a corner bends there: its lift has no slope.
        const bool kink = !(profile_.corner > 0.0) && profile_.sin_taper > 0.0 &&
                          std::fabs(rho - profile_.flat) <= (1.0 - kInsideRim) * profile_.outer;
        if (rho < kInsideRim * profile_.outer && !kink) {
            const double lift_slope = profile_.lift_slope(rho);
            if (lift_slope == 0.0)
                rate = 0.0;
            else if (std::isfinite(lift_slope))
                rate = lift_slope * (contact[0] * f_.v[0] + contact[1] * f_.v[1]) / rho;
        }
        return {s, f_.c0 + f_.c1 * s + f_.c2 * w - f_.line(s), f_.c1 + f_.c2 * rate - f_.rise};
    }

    // A drop at the end `end` of the reach [lo, hi] (taken a hair inside it), into the row.
    bool end_drop(const double* c, double end, double inward)
    {
        double step = kInwardShare * inward;
        for (int k = 0; k < kInwardTries; ++k, step *= 10.0) {
            const drop_sample sample = g(c, end + step);
            if (sample.g > -HUGE_VAL) {
                row_.push_back(sample);
                return true;
            }
        }
        return false;
    }

    // Whether g may stand above the margin over [lo, hi], from drops refined where the secants
    // allow it most.
    bool above(const double* c, double lo, double hi)
    {
        row_.clear();
        const double span = hi - lo, shortest = kShortestShare * std::max(1.0, f_.length);
        if (span <= shortest) return true;
        // The middle first: its tangent alone may hold the whole reach under the margin.
        const drop_sample middle = g(c, 0.5 * (lo + hi));
        if (!(middle.g > -HUGE_VAL) || middle.g > margin_) return true;
        if (std::isfinite(middle.slope) && middle.g + std::fabs(middle.slope) * 0.5 * span <= margin_) return false;
        if (!end_drop(c, lo, span)) return true;
        row_.push_back(middle);
        if (!end_drop(c, hi, -span)) return true;
        for (int drops = 3;; ++drops) {
            double worst = -HUGE_VAL, at = 0.0;
            std::size_t piece = 0;
            for (std::size_t i = 0; i + 1 < row_.size(); ++i) {
                if (row_[i].g > margin_) return true;
                double where = 0.0;
                const double b = piece_bound(row_, i, lo, hi, where);
                if (b > worst) {
                    worst = b;
                    at = where;
                    piece = i;
                }
            }
            if (row_.back().g > margin_) return true;
            if (worst <= margin_) return false;
            const double from = row_[piece].s, to = row_[piece + 1].s, length = to - from;
            if (drops == kMostTriangleDrops || length <= shortest) return true;
            const drop_sample sample = g(c, std::clamp(at, from + kSplitMargin * length, to - kSplitMargin * length));
            if (!(sample.g > -HUGE_VAL)) return true;
            row_.insert(row_.begin() + static_cast<std::ptrdiff_t>(piece) + 1, sample);
        }
    }

    frame_stretch f_;
    drop_profile profile_;
    double margin_;
    std::vector<drop_sample> row_;
};

// Whether `above_of` answers true for a triangle of the model (its corners) among those whose boxes
// `reach` finds worth a look, the quadtree's boxes first. The model must be held.
template <class Above> bool any_reached_triangle(const sweep_walk& reach, const Above& above_of)
{
    const float* nodes = tri_model_nodes();
    const qt_entry* entries = tri_model_entries();
    const int* list = tri_model_list();
    bool above = false;
    qt_walk([&](const qt_node& node) { return reach.worth(node.box, node.top_z); },
            [&](const qt_node& node) {
                for (int k = 0; k < node.count && !above; ++k) {
                    const qt_entry& entry = entries[list[node.first + k]];
                    float corners[9];
                    qt_entry_corners(nodes, entry, corners);
                    above = reach.worth(entry.box, std::max({corners[2], corners[5], corners[8]})) && above_of(corners);
                }
                return !above;
            });
    return above;
}

}  // namespace

double lowest_lines_peak(const bound_line* lines, int count, double from, double to, double& at)
{
    const auto lowest = [&](double s) {
        double b = HUGE_VAL;
        for (int k = 0; k < count; ++k) b = std::min(b, lines[k].at(s));
        return b;
    };
    double best = lowest(from);
    at = from;
    if (const double end = lowest(to); end > best) best = end, at = to;
    for (int j = 0; j < count; ++j)
        for (int k = j + 1; k < count; ++k) {
            const double turn = lines[j].slope - lines[k].slope;
            if (turn == 0.0) continue;
            const double x = (lines[k].at(lines[j].s0) - lines[j].g) / turn + lines[j].s0;
            if (!(x > from && x < to)) continue;
            if (const double there = lowest(x); there > best) best = there, at = x;
        }
    return best;
}

bool flat_sweep_above(const flat_sweep& sweep, double radius, double margin)
{
    if (tri_model_nodes() == nullptr || tri_model_entries() == nullptr || tri_model_list() == nullptr) return false;
    const sweep_walk walk(sweep, radius, margin);
    return any_reached_triangle(walk, [&walk](const float* corners) { return walk.triangle(corners); });
}

bool cutter_sweep_above(const flat_sweep& sweep, float level, float stock, double margin)
{
    const float* nodes = tri_model_nodes();
    const qt_entry* entries = tri_model_entries();
    const int* list = tri_model_list();
    if (nodes == nullptr || entries == nullptr || list == nullptr) return false;
    const stock_cutter grown(stock);
    located_cutter cutter{};
    if (!located_cutter_get("linnet_touch_point", cutter)) return false;
    const drop_profile profile = located_profile(cutter);
    const linnet_params& lp = linnet_params_block;
    const bool tilted = lp.tilted_axis != 0;
    frame_stretch f{{sweep.from[0], sweep.from[1]},
                    {sweep.ux, sweep.uy},
                    grown.lift(),
                    0.0,
                    1.0,
                    sweep.length,
                    sweep.z0,
                    sweep.rise};
    if (tilted) {
        // The points turned into the frame, and the real tip's height back out of it.
        float start[3] = {static_cast<float>(sweep.from[0]), static_cast<float>(sweep.from[1]), level};
        float along[3] = {static_cast<float>(sweep.ux), static_cast<float>(sweep.uy), 0.0f};
        frame_vector(start, lp.tool_axis, start);
        frame_vector(start, lp.tool_axis, along);
        const float* back = cutter_frame_block.inverse;
        f.p0[0] = start[0];
        f.p0[1] = start[1];
        f.v[0] = along[0];
        f.v[1] = along[1];
        f.c0 = back[6] * f.p0[0] + back[7] * f.p0[1] + grown.lift() * lp.tool_axis[2];
        f.c1 = back[6] * f.v[0] + back[7] * f.v[1];
        f.c2 = back[8];
        // A frame that turns the tip's height over: no bound holds.
        if (!(f.c2 > 0.0)) return true;
    }
    cutter_walk walk(f, profile, margin);
    if (tilted) {
        for (int t = 0; t < tri_store_block.entry_count; ++t) {
            qt_entry turned{};
            int box[4];
            float corners[9];
            frame_triangle(cutter_frame_block.origin, lp.tool_axis, nodes, entries[t], turned, box, corners);
            if (walk.triangle(corners)) return true;
        }
        return false;
    }
    // Untilted: only boxes and triangles that the outer radius reaches and whose top may stand
    // above the margin (the line lowered by the lift of the stock).
    flat_sweep lowered = sweep;
    lowered.z0 -= grown.lift();
    const sweep_walk reach(lowered, profile.outer, margin);
    return any_reached_triangle(reach, [&walk](const float* corners) { return walk.triangle(corners); });
}
