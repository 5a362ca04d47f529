// The exact drop of a cutter onto triangles, as the reference of the drop's property test. The
// cutter's lower surface is its profile's lift over the tip by distance from the axis (convex, a
// cutter being a convex solid of revolution), so where it rests on one triangle is the highest of
// the concave f(p) = z(p) - lift(|p - axis|) over the triangle's points within its outer radius:
// at the point where it is tangent to the triangle's plane when that point lies in the triangle
// (whether or not an edge comes within the radius: a triangle wider than the cutter holds it on
// its face alone), and on the triangle's edges. Each of these is a concave maximum in one
// variable, found in double by golden section down to the last bits; a chord's ends are taken on
// their own. A candidate that cannot come higher than the highest found so far is not sought
// (the answer stays the same to the last bit): an edge is given up as soon as the heights its
// search has met bound its highest under the highest found, and the point where the cutter is
// tangent to a plane depends on the plane's slope alone, so it is sought once per slope.
#pragma once

#include "cutter_profile.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

class exact_drop_reference {
public:
    static constexpr double kNothing = -1e30;

    // `give_up` false: every edge within reach is searched to its end (the search the one that
    // gives up is checked against).
    explicit exact_drop_reference(const cutter_profile& profile, bool give_up = true)
        : profile_(profile), radius_(profile.outer_radius()), rim_lift_(lift(radius_)), give_up_(give_up)
    {}

    // The tip height over every triangle (9 doubles each) with the axis at (x, y), or `floor` when
    // no triangle holds the cutter higher (kNothing: no triangle lies under the cutter).
    double drop(const std::vector<double>& corners, double x, double y, double floor = kNothing) const
    {
        double best = floor;
        for (std::size_t t = 0; t + 9 <= corners.size(); t += 9)
            if (box_within_radius(&corners[t], x, y)) best = on_triangle(&corners[t], x, y, best);
        return best;
    }

private:
    double lift(double rho) const { return profile_.height_at(std::min(rho, radius_)); }

    // Whether the triangle's box in XY comes within the radius of (x, y); none beyond it is met.
    bool box_within_radius(const double* c, double x, double y) const
    {
        const double dx = std::max({std::min({c[0], c[3], c[6]}) - x, x - std::max({c[0], c[3], c[6]}), 0.0});
        const double dy = std::max({std::min({c[1], c[4], c[7]}) - y, y - std::max({c[1], c[4], c[7]}), 0.0});
        return std::hypot(dx, dy) <= radius_;
    }

    // The highest of a concave g over [lo, hi], ends included, and where it lies; kNothing as soon
    // as the heights met bound it under `beaten` less `slack` (the room for g's rounding).
    template <class G>
    static double concave_max(const G& g, double lo, double hi, double& at, double beaten = kNothing,
                              double slack = 0.0)
    {
        const double from = lo, to = hi, g_from = g(lo), g_to = g(hi);
        double g_lo = g_from, g_hi = g_to;
        // Bounds are taken until a height met comes within the slack of `beaten`: none lower follows.
        bool bounding = beaten > kNothing && std::max(g_lo, g_hi) + slack <= beaten;
        constexpr double kGolden = 0.6180339887498949;
        for (int k = 0; k < 200 && hi - lo > 1e-16 * (1.0 + std::fabs(lo) + std::fabs(hi)); ++k) {
            const double a = hi - kGolden * (hi - lo), b = lo + kGolden * (hi - lo);
            const double g_a = g(a), g_b = g(b);
            if (bounding && std::max(g_a, g_b) + slack > beaten)
                bounding = false;
            else if (bounding && concave_bound(lo, a, b, hi, g_lo, g_a, g_b, g_hi) + slack <= beaten)
                return kNothing;
            if (g_a < g_b)
                lo = a, g_lo = g_a;
            else
                hi = b, g_hi = g_b;
        }
        at = lo;
        double best = g_lo;
        for (const auto& [t, value] : {std::pair(hi, g_hi), std::pair(from, g_from), std::pair(to, g_to)})
            if (value > best) at = t, best = value;
        return best;
    }

    // Above the highest of a concave g over [p0, p3] from its heights at p0 < p1 < p2 < p3: outside
    // [p1, p2] under the line through the heights at p1 and p2, inside it under the lower of the
    // lines through those at p0 and p1 and at p2 and p3. Infinite where two points coincide.
    static double concave_bound(double p0, double p1, double p2, double p3, double g0, double g1, double g2, double g3)
    {
        if (!(p0 < p1 && p1 < p2 && p2 < p3)) return std::numeric_limits<double>::infinity();
        const double middle = (g2 - g1) / (p2 - p1), left = (g1 - g0) / (p1 - p0), right = (g3 - g2) / (p3 - p2);
        double bound = std::max(std::max(g1, g1 - middle * (p1 - p0)), std::max(g2, g2 + middle * (p3 - p2)));
        // Between p1 and p2 the lower of the two lines is highest where they cross, or at an end.
        double cross = left > right ? (g2 - g1 + left * p1 - right * p2) / (left - right) : p1;
        cross = cross < p1 ? p1 : (cross > p2 ? p2 : cross);
        return std::max(bound, std::min(g1 + left * (cross - p1), g2 + right * (cross - p2)));
    }

    // The higher of `best` and the highest the cutter rests on the triangle: on its face, where
    // the cutter is tangent to its plane, and on its edges.
    double on_triangle(const double* c, double x, double y, double best) const
    {
        const double u[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]}, v[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
        double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        if (n[2] != 0.0) {  // a vertical triangle: its top is its edges
            if (n[2] < 0.0) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
            const double across = std::hypot(n[0], n[1]), slope = across / n[2];
            const double gx = across > 0.0 ? -n[0] / across : 1.0, gy = across > 0.0 ? -n[1] / across : 0.0;
            const double rho = tangent_radius(slope);
            const double px = x + rho * gx - c[0], py = y + rho * gy - c[1];
            const double l1 = (px * v[1] - py * v[0]) / (u[0] * v[1] - u[1] * v[0]);
            const double l2 = (u[0] * py - u[1] * px) / (u[0] * v[1] - u[1] * v[0]);
            if (l1 >= 0.0 && l2 >= 0.0 && l1 + l2 <= 1.0)
                best = std::max(best, c[2] + l1 * u[2] + l2 * v[2] - lift(rho));
        }
        for (int k = 0; k < 3; ++k) {
            const double *a = c + 3 * k, *b = c + 3 * ((k + 1) % 3);
            if (edge_bound(a, b, x, y) > best && line_bound(a, b, x, y) > best)
                best = std::max(best, on_edge(a, b, x, y, best));
        }
        return best;
    }

    // Where from the axis the cutter touches a plane of this slope (rise over run) when tangent
    // to it: the highest of slope * r - lift(r), sought once for each slope met.
    double tangent_radius(double slope) const
    {
        const auto [known, fresh] = tangent_radii_.try_emplace(slope, 0.0);
        if (fresh) concave_max([&](double r) { return slope * r - lift(r); }, 0.0, radius_, known->second);
        return known->second;
    }

    // Above the highest the cutter rests on the edge a..b, found without a search: the edge's
    // higher end less the cutter's lift a little nearer the axis than the edge comes in plan (the
    // lift does not fall away from the axis; the slack covers the rounding of the distances on
    // either side), with room for the rounding of the heights. Where the profile answers its rim's
    // height or more (at its rim, or in the sliver of rounding between the flat and the first
    // piece, where it answers its top) the lift is taken as none.
    double edge_bound(const double* a, const double* b, double x, double y) const
    {
        const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
        const double t = l2 > 0.0 ? std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / l2, 0.0, 1.0) : 0.0;
        const double scale =
            1.0 + std::fabs(a[0]) + std::fabs(a[1]) + std::fabs(x) + std::fabs(y) + std::fabs(dx) + std::fabs(dy);
        const double nearest = std::max(0.0, std::hypot(a[0] + t * dx - x, a[1] + t * dy - y) - 1e-12 * scale);
        const double rise = lift(nearest);
        return std::max(a[2], b[2]) - (rise < rim_lift_ ? rise : 0.0) +
               1e-9 * (1.0 + std::fabs(a[2]) + std::fabs(b[2]));
    }

    // Above the highest the cutter rests on the whole line through a and b, found without a
    // search where edge_bound is weak (the edge passes under the axis, its ends high): at the
    // distance u along the line in plan from the point nearest the axis, where the line stands
    // at z0, the tip rests at z0 + s u - lift(d) for the line's slope s, with d >= |u| and the lift
    // growing outwards, so no higher than z0 plus the highest of s r - lift(r) over r within the
    // radius: the drop onto a plane of that slope (tangent_radius). Room is left for the rounding
    // of the distances, which may take a point a hair nearer the axis (the lift, convex, rises
    // most over a hair at its rim), and of the heights.
    double line_bound(const double* a, const double* b, double x, double y) const
    {
        const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
        if (l2 == 0.0) return std::numeric_limits<double>::infinity();
        const double t = ((x - a[0]) * dx + (y - a[1]) * dy) / l2, rise = b[2] - a[2];
        const double z0 = a[2] + t * rise, slope = std::fabs(rise) / std::sqrt(l2);
        const double rho = tangent_radius(slope);
        const double hair = 1e-12 * (1.0 + std::fabs(a[0]) + std::fabs(a[1]) + std::fabs(x) + std::fabs(y) +
                                     std::fabs(dx) + std::fabs(dy));
        const double rim_rise = rim_lift_ - lift(std::max(0.0, radius_ - hair));
        return z0 + slope * rho - lift(rho) + slope * hair + rim_rise +
               1e-9 * (1.0 + std::fabs(a[2]) + std::fabs(b[2]) + std::fabs(z0) + slope * radius_);
    }

    // The highest of f over the part of the edge a..b within the outer radius; kNothing once its
    // search shows it no higher than `beaten` (when the search may give up).
    double on_edge(const double* a, const double* b, double x, double y, double beaten) const
    {
        const double dx = b[0] - a[0], dy = b[1] - a[1], ax = a[0] - x, ay = a[1] - y;
        const double qa = dx * dx + dy * dy, qb = dx * ax + dy * ay, qc = ax * ax + ay * ay - radius_ * radius_;
        double lo = 0.0, hi = 1.0;
        if (qa == 0.0) {
            if (qc > 0.0) return kNothing;
        } else {
            const double discriminant = qb * qb - qa * qc;
            if (discriminant < 0.0) return kNothing;
            lo = std::max(lo, (-qb - std::sqrt(discriminant)) / qa);
            hi = std::min(hi, (-qb + std::sqrt(discriminant)) / qa);
            if (lo > hi) return kNothing;
        }
        const auto f = [&](double t) { return a[2] + t * (b[2] - a[2]) - lift(std::hypot(ax + t * dx, ay + t * dy)); };
        // A cutter without lift within its radius (a flat end): f is the edge's height, which
        // rounds monotonically along it, so the search, whose points stay between the ends, finds
        // the higher end to the last bit.
        if (rim_lift_ == 0.0) return std::max(f(lo), f(hi));
        // The heights met carry the rounding of a few operations on the ends' heights and the lift;
        // the bound from them the rounding of a difference taken across the points: far within this.
        const double slack = 1e-9 * (1.0 + std::fabs(a[2]) + std::fabs(b[2]) + rim_lift_);
        double at = 0.0;
        return concave_max(f, lo, hi, at, give_up_ ? beaten : kNothing, slack);
    }

    cutter_profile profile_;
    double radius_;
    double rim_lift_;                                           // lift(radius_)
    bool give_up_;                                              // edges searched only while they may win
    mutable std::unordered_map<double, double> tangent_radii_;  // slope: tangent_radius(slope)
};
