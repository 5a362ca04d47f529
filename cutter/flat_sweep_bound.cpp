// The flat end's height over a stretch of a move against a line (see the header). Over one
// triangle T the height at distance s is the highest z of T within the bottom's disc about the
// axis; the points (s, p) with p in T within the radius of the axis at s form a convex set, and z
// less the line is linear on it, so its highest lies at an extreme point: at an end of the
// stretch (no higher than the drop there), on the face only where the disc's lowest point
// towards the plane crosses an edge (an edge's point), at a corner where it enters or leaves the
// disc, or where the rim sweeps over an edge. The corners and edges are checked in closed form
// (with the points where an edge's line crosses the move, which a level edge under a level line
// needs); the ends are the caller's stations. The quadtree is walked only into boxes and
// triangles whose top may stand higher than the margin above the line where the disc reaches
// them.
#include "cutter/flat_sweep_bound.hpp"

#include "surfaces/tri_store_least.hpp"

#include <algorithm>
#include <cmath>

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

}  // namespace

bool flat_sweep_above(const flat_sweep& sweep, double radius, double margin)
{
    const float* nodes = tri_model_nodes();
    const qt_entry* entries = tri_model_entries();
    const int* list = tri_model_list();
    if (nodes == nullptr || entries == nullptr || list == nullptr) return false;
    const sweep_walk walk(sweep, radius, margin);
    bool above = false;
    qt_walk(
        [&](const qt_node& node) { return walk.worth(node.box, node.top_z); },
        [&](const qt_node& node) {
            for (int k = 0; k < node.count && !above; ++k) {
                const qt_entry& entry = entries[list[node.first + k]];
                float corners[9];
                qt_entry_corners(nodes, entry, corners);
                above = walk.worth(entry.box, std::max({corners[2], corners[5], corners[8]})) && walk.triangle(corners);
            }
            return !above;
        });
    return above;
}
