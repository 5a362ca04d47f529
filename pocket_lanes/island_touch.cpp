// Island lanes that lie on each other or meet at a point: the test of a stretch along which one
// lane runs on the other, the copy of a lane pushed into the other along it, the touch the
// crossing search marks and the copy of a lane notched at it. ilscom calls them.
#include "pocket_lanes/island_touch.hpp"

#include "pocket/lane_arc_points.hpp"
#include "pocket_arrays/chain_elements.hpp"
#include "pocket_arrays/loop_inside.hpp"
#include "pocket_arrays/pk_primitives.hpp"
#include "pocket_arrays/pokarr_run.hpp"
#include "pocket_lanes/loop_relation.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Samples inside a segment in the stretch test: a segment lies on the other lane when its ends
// and every sample lie within the reach.
constexpr int kSamplesPerSegment = 8;
// The crossing search of the common loops: every row, touching points marked, heights in 3-D.
constexpr int kTouchSearch = 3;
// The notch's status where the touch lies on no element of the loop or the loop is too short.
constexpr int kNoElement = 11;

bool has_arc(const pokarr& a)
{
    for (int i = 0; i < a.count; ++i)
        if (pk_is_marker(a.x[i])) return true;
    return false;
}

// The distance in plan of (px, py) from the loop's nearest segment.
double plan_distance(const pokarr& loop, double px, double py)
{
    double least = HUGE_VAL;
    for (int i = 0; i + 1 < loop.count; ++i) {
        double d = 0.0, nx = 0.0, ny = 0.0;
        seg_dist2(2, px, py, loop.x[i], loop.y[i], loop.x[i + 1], loop.y[i + 1], d, nx, ny);
        least = std::min(least, d);
    }
    return least;
}

struct plan_point {
    double x = 0.0, y = 0.0, z = 0.0;
};

// b's points with a's corners that lie on b's segments between their ends added in order along
// each segment.
std::vector<plan_point> with_corners_of(const pokarr& a, const pokarr& b, double reach)
{
    std::vector<plan_point> points;
    for (int i = 0; i < b.count; ++i) {
        const double z = b.z != nullptr ? b.z[i] : 0.0;
        points.push_back({b.x[i], b.y[i], z});
        if (i + 1 == b.count) break;
        const double zn = b.z != nullptr ? b.z[i + 1] : 0.0;
        const double dx = b.x[i + 1] - b.x[i], dy = b.y[i + 1] - b.y[i], length2 = dx * dx + dy * dy;
        if (!(length2 > reach * reach)) continue;
        std::vector<std::pair<double, int>> on_segment;
        for (int k = 0; k + 1 < a.count; ++k) {
            const double t = ((a.x[k] - b.x[i]) * dx + (a.y[k] - b.y[i]) * dy) / length2;
            const double d = std::hypot(a.x[k] - b.x[i] - t * dx, a.y[k] - b.y[i] - t * dy);
            // Within the segment and off its ends by more than the reach.
            if (d <= reach && t * t * length2 > reach * reach && (1.0 - t) * (1.0 - t) * length2 > reach * reach &&
                t > 0.0 && t < 1.0)
                on_segment.emplace_back(t, k);
        }
        std::sort(on_segment.begin(), on_segment.end());
        for (const auto& [t, k] : on_segment) points.push_back({a.x[k], a.y[k], z + t * (zn - z)});
    }
    return points;
}

// Whether the segment from p to q lies within the reach of a in plan: its ends and its samples.
bool segment_lies_on(const pokarr& a, const plan_point& p, const plan_point& q, double reach)
{
    for (int s = 0; s <= kSamplesPerSegment + 1; ++s) {
        const double t = static_cast<double>(s) / (kSamplesPerSegment + 1);
        if (plan_distance(a, p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)) > reach) return false;
    }
    return true;
}

// An element of a loop with its length in plan.
struct measured_element {
    chain_element e;
    double length = 0.0;
};

// The length in plan along element e from its start to the point (px, py) on it: an arc's by its
// turn, a whole circle's (its ends meeting) a whole turn at its end.
double length_to(const pokarr& b, const chain_element& e, double px, double py, bool at_end)
{
    const double sx = b.x[e.start], sy = b.y[e.start];
    if (!e.arc) return std::hypot(px - sx, py - sy);
    double sweep = 0.0;
    arc_sweep(e.dir, e.cx, e.cy, sx, sy, px, py, sweep);
    if (at_end && !(sweep > 0.0)) sweep = 2.0 * std::numbers::pi;
    return std::fabs(e.r) * sweep;
}

// The point of element e at `along` from its start in plan, its height taken along the element.
plan_point point_along(const pokarr& b, const measured_element& m, double along)
{
    const chain_element& e = m.e;
    const double share = m.length > 0.0 ? std::clamp(along / m.length, 0.0, 1.0) : 0.0;
    const double zs = b.z != nullptr ? b.z[e.start] : 0.0, ze = b.z != nullptr ? b.z[e.end] : 0.0;
    const double z = zs + share * (ze - zs);
    const double sx = b.x[e.start], sy = b.y[e.start];
    if (!e.arc) return {sx + share * (b.x[e.end] - sx), sy + share * (b.y[e.end] - sy), z};
    const double r = std::fabs(e.r), turn = std::atan2(sy - e.cy, sx - e.cx) + e.dir * share * m.length / r;
    return {e.cx + r * std::cos(turn), e.cy + r * std::sin(turn), z};
}

// A point on b `along` from the touch (negative: before it), walking from element k at `at`
// from its start; `element` answers the element (as the crossing search numbers it) it lies on.
plan_point walk_along(const pokarr& b, const std::vector<measured_element>& elements, int k, double at, double along,
                      int& element)
{
    const int n = static_cast<int>(elements.size());
    double d = at + along;
    for (int steps = 0; steps <= n && d < 0.0; ++steps) {
        k = (k + n - 1) % n;
        d += elements[static_cast<std::size_t>(k)].length;
    }
    for (int steps = 0; steps <= n && d > elements[static_cast<std::size_t>(k)].length; ++steps) {
        d -= elements[static_cast<std::size_t>(k)].length;
        k = (k + 1) % n;
    }
    const measured_element& m = elements[static_cast<std::size_t>(k)];
    element = m.e.start + 1;
    return point_along(b, m, d);
}

}  // namespace

bool lanes_lie_on_each_other(const pokarr& a, const pokarr& b, double reach, double least_length)
{
    if (a.count < 3 || b.count < 3 || has_arc(a) || has_arc(b)) return false;
    // With a's corners on b's segments added, a stretch of b lying on a runs from one point of
    // the list to the next: segments only part of which lies within the reach are the sides of
    // a point where the lanes meet at an angle, and count for nothing, however shallow it is.
    const std::vector<plan_point> points = with_corners_of(a, b, reach);
    double lying = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (!segment_lies_on(a, points[i], points[i + 1], reach)) continue;
        lying += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
        if (lying > least_length) return true;
    }
    return false;
}

void lane_pushed_into(const pokarr& a, const pokarr& b, double reach, double push, pokarr& out, int& status)
{
    status = 0;
    out.count = 0;
    const std::vector<plan_point> points = with_corners_of(a, b, reach);
    const int n = static_cast<int>(points.size());
    // The loop is closed: its last point repeats the first, whose neighbours are the second and
    // the one before the last.
    const double outward = lane_signed_area(b.x, b.y, b.count) >= 0.0 ? 1.0 : -1.0;
    for (int i = 0; i < n && status == 0; ++i) {
        plan_point p = points[static_cast<std::size_t>(i)];
        if (plan_distance(a, p.x, p.y) <= reach) {
            const plan_point& before = points[static_cast<std::size_t>(i > 0 ? i - 1 : std::max(n - 2, 0))];
            const plan_point& after = points[static_cast<std::size_t>(i + 1 < n ? i + 1 : std::min(1, n - 1))];
            // The normal of the chord from the point before to the point after, on the side away
            // from the enclosed region: right of the travel for a loop running counter-clockwise.
            const double tx = after.x - before.x, ty = after.y - before.y, length = std::hypot(tx, ty);
            if (length > 0.0) {
                p.x += outward * push * ty / length;
                p.y -= outward * push * tx / length;
            }
        }
        pokarr_add_xyz(p.x, &p.y, &p.z, nullptr, out, status);
    }
}

bool lanes_touch_at_point(pokarr& a, const pokarr& b, double reach, lane_touch& touch)
{
    if (a.count < 3 || b.count < 3) return false;
    int status = 0;
    const std::unique_ptr<crossing_rows> rows = loop_crossings(kTouchSearch, a, b, status);
    if (status != 0) return false;
    bool found = false;
    // The search fills the heights in 3-D only.
    const bool planar = a.dimension == 2;
    for (int i = 0; i < rows->count; ++i) {
        if (rows->elem_b[i] > 0) return false;
        if (found || (!planar && std::fabs(rows->z_a[i] - rows->z_b[i]) > reach)) continue;
        touch = {-rows->elem_b[i], rows->x[i], rows->y[i], planar ? 0.0 : rows->z_b[i]};
        found = true;
    }
    return found;
}

void lane_notched_at(const pokarr& b, const lane_touch& touch, double push, double span, pokarr& out, int& status)
{
    status = 0;
    out.count = 0;
    std::vector<chain_element> chain;
    chain_elements_of(b.x, b.y, b.count, chain);
    std::vector<measured_element> elements;
    double total = 0.0;
    int k = -1;
    for (const chain_element& e : chain) {
        if (e.start + 1 == touch.element) k = static_cast<int>(elements.size());
        elements.push_back({e, length_to(b, e, b.x[e.end], b.y[e.end], true)});
        total += elements.back().length;
    }
    // The notch keeps clear of the loop's far side: a loop shorter than four spans is left alone.
    if (k < 0 || !(total > 4.0 * span)) {
        status = kNoElement;
        return;
    }
    const double at = length_to(b, elements[static_cast<std::size_t>(k)].e, touch.x, touch.y, false);
    int before = 0, after = 0;
    const plan_point from = walk_along(b, elements, k, at, -span, before);
    const plan_point to = walk_along(b, elements, k, at, span, after);
    // The tip: the touch moved square to the chord of the notch, to the side outside b.
    const double tx = to.x - from.x, ty = to.y - from.y, length = std::hypot(tx, ty);
    if (!(length > 0.0)) {
        status = kNoElement;
        return;
    }
    plan_point tip{touch.x + push * ty / length, touch.y - push * tx / length, touch.z};
    int where = 0;
    pnt_in_pokarr(tip.x, tip.y, b, where, status);
    if (status != 0) return;
    if (where != kLoopOutside) tip = {touch.x - push * ty / length, touch.y + push * tx / length, touch.z};
    // From the notch's far end round the loop to its near end, through the tip and back.
    const double start[3] = {to.x, to.y, to.z}, end[3] = {from.x, from.y, from.z};
    pokarr_add_pnt(start, out, status);
    if (status == 0) pokarr_append_run(b, after, before, before <= after, end, out, status);
    if (status == 0) pokarr_add_xyz(tip.x, &tip.y, &tip.z, nullptr, out, status);
    if (status == 0) pokarr_add_pnt(start, out, status);
}
