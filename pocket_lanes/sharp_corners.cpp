// Sharp lane corners made from the round ones the lane loop laid: the lanes are read, their
// corner arcs gathered by the contour vertex they turn about, each vertex's arcs made sharp from the
// contour out as far as their corners keep clear of everything else (mitres, square pairs, or
// chamfers cut short), cut lower from the outermost down where they would come near the arc after
// them, and the lanes that changed written back. offset_lanes calls it when the pocket asks for
// sharp corners.
#include "pocket_lanes/sharp_corners.hpp"

#include "pocket/lane_table.hpp"
#include "pocket_arrays/chain_elements.hpp"
#include "pocket_arrays/lane_offset.hpp"
#include "pocket_arrays/pk_tolerance.hpp"
#include "pocket_arrays/pocket_work.hpp"
#include "pocket_arrays/pokarr_work.hpp"
#include "pocket_lanes/engine_codes.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kPlanar = 2;
// A corner arc meets the elements beside it along their direction: the sine between them below
// this (the offset makes them tangent; the loop removal and the merges copy their points).
constexpr double kTangentSine = 1.0e-4;
// A corner turning less than this has no mitre worth its point (the arc is all but a point).
constexpr double kLeastTurn = 1.0e-3;
// A corner's height is searched to this share of the pocket's tolerance.
constexpr double kHeightPrecision = 0.25;
// A corner about a vertex keeps this share of the distance between its arc and the next arc out
// (the pocket's tolerance at least) from that arc's corner, or from the arc where it stays round.
constexpr double kLeastGapShare = 0.25;
// Points this near are one (the crossing tests' own distance). A mitre that comes within the
// pocket's tolerance of another lane, or of its own lane elsewhere, meets it: the strings of points
// the cut is fitted with may stand that far off the lane.
constexpr double kTouch = kPocketValueTolerance;

struct point {
    double x = 0.0, y = 0.0;
};

double distance(point p, point q) { return std::hypot(p.x - q.x, p.y - q.y); }
double cross(point o, point a, point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// An element of a lane as read: a line from a to b, or an arc about c (its record's radius and
// direction words kept as stored); `sharp` the mitre points that replace a sharpened arc.
struct element {
    point a, b;
    bool arc = false;
    point c;
    double radius_word = 0.0, direction_word = 1.0;
    std::vector<point> sharp;
    double r() const { return std::fabs(radius_word); }
    int dir() const { return pk_arc_direction(direction_word); }
};

// A lane's elements and its box (an arc by its circle, a sharpened arc by its mitre points).
struct lane_shape {
    int lane = 0;
    std::vector<element> elements;
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    bool changed = false;
};

void grow_box(double* box, point p, double reach)
{
    box[0] = std::min(box[0], p.x - reach), box[1] = std::min(box[1], p.y - reach);
    box[2] = std::max(box[2], p.x + reach), box[3] = std::max(box[3], p.y + reach);
}

bool boxes_meet(const double* a, const double* b, double reach)
{
    return a[0] <= b[2] + reach && b[0] <= a[2] + reach && a[1] <= b[3] + reach && b[1] <= a[3] + reach;
}

void element_box(const element& e, double* box)
{
    box[0] = box[2] = e.a.x, box[1] = box[3] = e.a.y;
    grow_box(box, e.b, 0.0);
    if (!e.sharp.empty())
        for (const point& p : e.sharp) grow_box(box, p, 0.0);
    else if (e.arc)
        grow_box(box, e.c, e.r());
}

// The lane's elements; false when its points cannot be read.
bool read_lane(int lane, lane_shape& shape)
{
    pokarr_work work(kPlanar);
    int status = 0;
    lane_to_pokarr(lane, work.a, status);
    if (status != 0) return false;
    shape.lane = lane;
    const pokarr& a = work.a;
    for (int i = 1; i < a.count;) {
        const chain_element ce = chain_element_at(a.x, a.y, a.count, i);
        if (!ce.valid) return false;
        element e;
        e.a = {a.x[ce.start], a.y[ce.start]};
        e.b = {a.x[ce.end], a.y[ce.end]};
        e.arc = ce.arc;
        if (ce.arc) e.c = {ce.cx, ce.cy}, e.radius_word = a.x[i + 1], e.direction_word = a.y[i + 1];
        double box[4];
        element_box(e, box);
        if (shape.elements.empty()) std::copy_n(box, 4, shape.box);
        grow_box(shape.box, {box[0], box[1]}, 0.0), grow_box(shape.box, {box[2], box[3]}, 0.0);
        shape.elements.push_back(std::move(e));
        i = ce.next;
    }
    return true;
}

// ---- distances ---------------------------------------------------------------------------------

double point_segment_distance(point p, point a, point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

double segments_distance(point p, point q, point a, point b)
{
    const double d1 = cross(p, q, a), d2 = cross(p, q, b), d3 = cross(a, b, p), d4 = cross(a, b, q);
    if (((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) && ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0)))
        return 0.0;
    return std::min({point_segment_distance(p, a, b), point_segment_distance(q, a, b), point_segment_distance(a, p, q),
                     point_segment_distance(b, p, q)});
}

// The turn from direction angle `from` to `to` along the arc's direction, in [0, 2 pi).
double turn_between(double from, double to, int dir)
{
    const double turn = std::fmod(dir > 0 ? to - from : from - to, 2.0 * std::numbers::pi);
    return turn < 0.0 ? turn + 2.0 * std::numbers::pi : turn;
}

// The arc's sweep (a whole turn for an arc ending where it starts).
double sweep_of(const element& e)
{
    const double from = std::atan2(e.a.y - e.c.y, e.a.x - e.c.x), to = std::atan2(e.b.y - e.c.y, e.b.x - e.c.x);
    const double sweep = turn_between(from, to, e.dir());
    return sweep > 0.0 ? sweep : 2.0 * std::numbers::pi;
}

// Whether the direction of p from the arc's centre lies within its sweep.
bool within_sweep(const element& e, point p)
{
    const double from = std::atan2(e.a.y - e.c.y, e.a.x - e.c.x);
    return turn_between(from, std::atan2(p.y - e.c.y, p.x - e.c.x), e.dir()) <= sweep_of(e);
}

double point_arc_distance(point p, const element& e)
{
    if (within_sweep(e, p)) return std::fabs(distance(p, e.c) - e.r());
    return std::min(distance(p, e.a), distance(p, e.b));
}

// The distance between the segment and the arc: 0 where the segment meets the arc's circle within
// its sweep; else the least of the ends' distances and, where the segment passes outside the
// circle, of its point nearest the centre (the distance along the segment is convex).
double segment_arc_distance(point p, point q, const element& e)
{
    double best = std::min({point_arc_distance(p, e), point_arc_distance(q, e), point_segment_distance(e.a, p, q),
                            point_segment_distance(e.b, p, q)});
    const double dx = q.x - p.x, dy = q.y - p.y, l2 = dx * dx + dy * dy;
    if (!(l2 > 0.0)) return best;
    const double along = ((e.c.x - p.x) * dx + (e.c.y - p.y) * dy) / l2;
    const double t = std::clamp(along, 0.0, 1.0);
    const point foot{p.x + t * dx, p.y + t * dy};
    const double r = e.r(), from_centre = distance(foot, e.c);
    if (from_centre >= r) {
        if (within_sweep(e, foot)) best = std::min(best, from_centre - r);
        return best;
    }
    // The line meets the circle at the parameter of the centre's foot on it plus and minus the
    // half chord.
    const double from_line = distance({p.x + along * dx, p.y + along * dy}, e.c);
    const double half = std::sqrt(std::max(0.0, r * r - from_line * from_line) / l2);
    for (const double s : {along - half, along + half})
        if (s >= 0.0 && s <= 1.0 && within_sweep(e, {p.x + s * dx, p.y + s * dy})) return 0.0;
    return best;
}

// The points an element runs through, a sharpened arc by its mitre points.
std::vector<point> path_of(const element& e)
{
    std::vector<point> path{e.a};
    path.insert(path.end(), e.sharp.begin(), e.sharp.end());
    path.push_back(e.b);
    return path;
}

// The distance between the segment and the element as it stands (an arc not sharpened as an arc).
double segment_element_distance(point p, point q, const element& e)
{
    if (e.arc && e.sharp.empty()) return segment_arc_distance(p, q, e);
    const std::vector<point> path = path_of(e);
    double best = segments_distance(p, q, path[0], path[1]);
    for (std::size_t k = 1; k + 1 < path.size(); ++k)
        best = std::min(best, segments_distance(p, q, path[k], path[k + 1]));
    return best;
}

// ---- corner arcs ---------------------------------------------------------------------------------

// The unit direction of travel of an element at its start or its end.
point direction_at(const element& e, bool at_end)
{
    if (!e.arc || !e.sharp.empty()) {
        const std::vector<point> path = path_of(e);
        const point from = at_end ? path[path.size() - 2] : path[0], to = at_end ? path.back() : path[1];
        const double l = distance(from, to);
        return l > 0.0 ? point{(to.x - from.x) / l, (to.y - from.y) / l} : point{};
    }
    const point p = at_end ? e.b : e.a;
    const double r = distance(p, e.c);
    if (!(r > 0.0)) return {};
    const double rx = (p.x - e.c.x) / r, ry = (p.y - e.c.y) / r;
    return e.dir() > 0 ? point{-ry, rx} : point{ry, -rx};
}

bool tangent(point u, point v)
{
    return std::fabs(u.x * v.y - u.y * v.x) < kTangentSine && u.x * v.x + u.y * v.y > 0.0;
}

// How a corner arc is made sharp: the elements beside it run on beyond its ends by a reach along
// their directions, and a chamfer square to the corner's bisector joins them. At the full reach
// the corner is the one the raw offset makes with the corner-arc switch off: the mitre point where
// the two meet, or, for a turn beyond acos(kSquareCornerCosine), the square pair a radius beyond
// the arc's ends. A corner is measured by its height, the distance of its chamfer from the vertex:
// the radius (the chamfer touching the arc's middle, the least reach) up to the full corner's.
struct corner_form {
    double r = 0.0, half_turn = 0.0;
    bool mitre = false;  // the full corner is one point
    point u, v;          // the directions of travel at the arc's start and end
    double height(double reach) const { return r * std::cos(half_turn) + reach * std::sin(half_turn); }
    double reach(double height) const { return (height - r * std::cos(half_turn)) / std::sin(half_turn); }
    double full_reach() const { return mitre ? r * std::tan(half_turn) : r; }
};

corner_form form_of(const element& e)
{
    corner_form f;
    const double turn = sweep_of(e);
    f.r = e.r();
    f.half_turn = 0.5 * turn;
    f.mitre = std::cos(turn) >= kSquareCornerCosine;
    f.u = direction_at(e, false);
    f.v = direction_at(e, true);
    return f;
}

double full_height(const element& e)
{
    const corner_form f = form_of(e);
    return f.height(f.full_reach());
}

// The corner's points at the height: the chamfer's ends, or the mitre point where they meet.
std::vector<point> corner_points(const element& e, double height)
{
    const corner_form f = form_of(e);
    const double reach = std::min(f.reach(height), f.full_reach());
    const point p{e.a.x + reach * f.u.x, e.a.y + reach * f.u.y}, q{e.b.x - reach * f.v.x, e.b.y - reach * f.v.y};
    if (distance(p, q) < kTouch) return {p};
    return {p, q};
}

// A lane's arc that turns about a contour vertex.
struct corner_arc {
    int shape = 0;    // index into the shapes
    int element = 0;  // index into its elements
    double r = 0.0;
    bool sharpenable = false;  // tangent to both neighbours, turning between kLeastTurn and half a turn
};

// Whether the arc (element i of the closed lane) meets the elements on both sides along their
// direction and turns as a convex corner may.
bool sharpenable(const lane_shape& s, std::size_t i)
{
    const std::size_t n = s.elements.size();
    if (n < 3) return false;
    const element& e = s.elements[i];
    const element& before = s.elements[(i + n - 1) % n];
    const element& after = s.elements[(i + 1) % n];
    const double turn = sweep_of(e);
    return turn > kLeastTurn && turn <= std::numbers::pi + kLeastTurn && e.r() > kPocketValueTolerance &&
           tangent(direction_at(before, true), direction_at(e, false)) &&
           tangent(direction_at(e, true), direction_at(after, false));
}

// ---- the pocket ---------------------------------------------------------------------------------

// The lanes as read: the contours with their offsets, the lanes that are cut (live ones and the
// collapse lanes cut within their source), and the contour vertices by place.
struct sharp_pocket {
    std::vector<lane_shape> shapes;
    std::vector<int> contours;                                // shape indexes of the contours
    std::vector<double> clearance;                            // each contour's offset
    std::vector<int> cut;                                     // shape indexes of the lanes that are cut
    std::map<std::pair<long long, long long>, int> vertices;  // contour of each vertex, by its rounded place
    double step = 0.0, tolerance = 0.0;
};

std::pair<long long, long long> place_key(point p)
{
    return {std::llround(p.x / kPocketValueTolerance), std::llround(p.y / kPocketValueTolerance)};
}

using place = std::pair<long long, long long>;

// The contour vertex at p (its place in the map), or the map's end.
std::map<place, int>::const_iterator vertex_at(const sharp_pocket& pocket, point p)
{
    const auto [kx, ky] = place_key(p);
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy)
            if (const auto found = pocket.vertices.find({kx + dx, ky + dy}); found != pocket.vertices.end())
                return found;
    return pocket.vertices.end();
}

// Whether the segment keeps the tolerance from every lane that is cut but for the arc being sharpened (and
// the round arcs about its vertex, which its own rule settles), and of every contour by its offset.
bool segment_clear(const sharp_pocket& pocket, int own_shape, int own_element, point p, point q, point centre)
{
    double box[4] = {p.x, p.y, p.x, p.y};
    grow_box(box, q, 0.0);
    for (const int s : pocket.cut) {
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(s)];
        if (!boxes_meet(box, shape.box, pocket.tolerance)) continue;
        const std::size_t n = shape.elements.size();
        for (std::size_t k = 0; k < n; ++k) {
            const element& e = shape.elements[k];
            if (s == own_shape && static_cast<int>(k) == own_element) continue;
            if (e.arc && distance(e.c, centre) < kPocketValueTolerance) continue;
            double element_bounds[4];
            element_box(e, element_bounds);
            if (!boxes_meet(box, element_bounds, pocket.tolerance)) continue;
            // The elements beside the arc meet the mitre at the arc's ends.
            const bool beside = s == own_shape && (k == (static_cast<std::size_t>(own_element) + 1) % n ||
                                                   (k + 1) % n == static_cast<std::size_t>(own_element));
            if (segment_element_distance(p, q, e) < pocket.tolerance) {
                if (!beside) return false;
                const element& own = shape.elements[static_cast<std::size_t>(own_element)];
                const point shared = (k + 1) % n == static_cast<std::size_t>(own_element) ? own.a : own.b;
                if (distance(p, shared) >= kTouch && distance(q, shared) >= kTouch) return false;
            }
        }
    }
    for (std::size_t c = 0; c < pocket.contours.size(); ++c) {
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(pocket.contours[c])];
        const double offset = pocket.clearance[c];
        if (!boxes_meet(box, shape.box, offset)) continue;
        for (const element& e : shape.elements)
            if (segment_element_distance(p, q, e) < offset - kPocketValueTolerance) return false;
    }
    return true;
}

// Whether a cut lane other than the arc's own lies wholly within the part its mitre cuts off:
// beyond the arc, inside the polygon of the arc's ends and mitre points.
bool holds_lane(const sharp_pocket& pocket, int own_shape, const element& arc, const std::vector<point>& polygon)
{
    double box[4] = {polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
    for (const point& p : polygon) grow_box(box, p, 0.0);
    for (const int s : pocket.cut) {
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(s)];
        const bool within =
            shape.box[0] >= box[0] && shape.box[1] >= box[1] && shape.box[2] <= box[2] && shape.box[3] <= box[3];
        if (s == own_shape || shape.elements.empty() || !within) continue;
        const point p = shape.elements.front().a;
        bool inside = distance(p, arc.c) > arc.r();
        for (std::size_t k = 0; k < polygon.size() && inside; ++k)
            inside = cross(polygon[k], polygon[(k + 1) % polygon.size()], p) * (arc.dir() > 0 ? 1.0 : -1.0) > 0.0;
        if (inside) return true;
    }
    return false;
}

using rank = std::vector<corner_arc>;

element& element_of(sharp_pocket& pocket, const corner_arc& a)
{
    return pocket.shapes[static_cast<std::size_t>(a.shape)].elements[static_cast<std::size_t>(a.element)];
}

// The path of the arc made sharp at the height: its ends and the corner's points.
std::vector<point> corner_path(const element& e, double height)
{
    std::vector<point> path{e.a};
    const std::vector<point> points = corner_points(e, height);
    path.insert(path.end(), points.begin(), points.end());
    path.push_back(e.b);
    return path;
}

// Whether every arc of the rank made sharp at the height keeps clear of everything else.
bool rank_clear(sharp_pocket& pocket, const rank& arcs, double height)
{
    for (const corner_arc& a : arcs) {
        const element& e = element_of(pocket, a);
        const std::vector<point> path = corner_path(e, height);
        for (std::size_t k = 0; k + 1 < path.size(); ++k)
            if (!segment_clear(pocket, a.shape, a.element, path[k], path[k + 1], e.c)) return false;
        if (holds_lane(pocket, a.shape, e, path)) return false;
    }
    return true;
}

// Whether every arc of the rank made sharp at the height keeps `gap` from the arcs of the next
// rank as they stand.
bool rank_keeps_gap(sharp_pocket& pocket, const rank& arcs, double height, const rank& next, double gap)
{
    for (const corner_arc& a : arcs) {
        const std::vector<point> path = corner_path(element_of(pocket, a), height);
        for (const corner_arc& b : next)
            for (std::size_t k = 0; k + 1 < path.size(); ++k)
                if (segment_element_distance(path[k], path[k + 1], element_of(pocket, b)) < gap) return false;
    }
    return true;
}

// The highest height in [low, high] where `holds` holds, searched by halving from low (where it is
// asked first); none when it does not hold at low.
template <typename Holds>
std::optional<double> highest_height(double low, double high, double precision, const Holds& holds)
{
    if (holds(high)) return high;
    if (!holds(low)) return std::nullopt;
    while (high - low > precision) {
        const double middle = 0.5 * (low + high);
        (holds(middle) ? low : high) = middle;
    }
    return low;
}

// Makes the rank's arcs sharp at the height, or round again (no height).
void set_rank(sharp_pocket& pocket, const rank& arcs, std::optional<double> height)
{
    for (const corner_arc& a : arcs) {
        element& e = element_of(pocket, a);
        e.sharp = height ? corner_points(e, *height) : std::vector<point>{};
        // The lane's box holds the corner's points from now on (a box may be wider than its lane).
        lane_shape& shape = pocket.shapes[static_cast<std::size_t>(a.shape)];
        for (const point& p : e.sharp) grow_box(shape.box, p, 0.0);
    }
}

point normal_at(const element& e, point p)
{
    const double l = distance(p, e.c);
    return l > 0.0 ? point{(p.x - e.c.x) / l, (p.y - e.c.y) / l} : point{};
}

// Whether two arcs about one vertex turn between the same directions: lanes along the same two walls.
bool same_corner(const element& x, const element& y)
{
    const point xa = normal_at(x, x.a), xb = normal_at(x, x.b), ya = normal_at(y, y.a), yb = normal_at(y, y.b);
    return (tangent(xa, ya) && tangent(xb, yb)) || (tangent(xa, yb) && tangent(xb, ya));
}

// The heights the ranks about one vertex may take, from the contour out: each rank only after the
// one before it was made sharp and stands a step beyond it (the first at the contour's offset),
// turning along the same walls, up to its full corner and no farther beyond the one before than
// the step (the first half a step beyond the contour's offset), so that no point between them is
// farther than half a step from both but beside a mitre point; a mitre may be followed by the full
// corner, a step along its sides (the mitres of the raw offset). Each as high as keeps it clear of
// everything else, the ranks before it made sharp.
std::vector<double> clear_heights(sharp_pocket& pocket, const std::vector<rank>& ranks, double first_radius)
{
    const double precision = kHeightPrecision * pocket.tolerance;
    std::vector<double> heights;
    bool after_mitre = false;
    for (std::size_t k = 0; k < ranks.size(); ++k) {
        const rank& arcs = ranks[k];
        const double before = k == 0 ? first_radius : ranks[k - 1].back().r + pocket.step;
        const element& first = element_of(pocket, arcs.front());
        const auto fits = [&](const corner_arc& a) {
            return a.sharpenable && same_corner(element_of(pocket, a), element_of(pocket, ranks.front().front()));
        };
        if (arcs.front().r > before + pocket.tolerance || !std::all_of(arcs.begin(), arcs.end(), fits)) break;
        double full = full_height(first), least = 0.0;
        for (const corner_arc& a : arcs)
            full = std::min(full, full_height(element_of(pocket, a))), least = std::max(least, a.r);
        double cap = k == 0        ? first_radius + 0.5 * pocket.step + pocket.tolerance
                     : after_mitre ? full
                                   : heights.back() + pocket.step + pocket.tolerance;
        cap = std::min(cap, full);
        if (cap < least) break;
        const std::optional<double> height =
            highest_height(least, cap, precision, [&](double h) { return rank_clear(pocket, arcs, h); });
        if (!height) break;
        set_rank(pocket, arcs, height);
        heights.push_back(*height);
        after_mitre = form_of(first).mitre && *height >= full;
    }
    return heights;
}

// Makes the arcs about one contour vertex (sorted by radius) sharp: arcs of one radius (a lane and
// a piece cut out of it, which runs along it) as one rank, each rank as high as clear_heights
// allows; then, from the last one out, each is cut lower where it would come nearer than a share
// of the step to the rank after it (a round arc, or one cut lower), and made round again (with
// those after it) where even its least corner would.
void sharpen_vertex(sharp_pocket& pocket, const std::vector<corner_arc>& arcs, double first_radius)
{
    std::vector<rank> ranks;
    for (std::size_t k = 0; k < arcs.size(); ++k) {
        if (k == 0 || arcs[k].r - arcs[k - 1].r > pocket.tolerance) ranks.emplace_back();
        ranks.back().push_back(arcs[k]);
    }
    std::vector<double> heights = clear_heights(pocket, ranks, first_radius);
    const double precision = kHeightPrecision * pocket.tolerance;
    std::size_t made = heights.size();
    for (std::size_t k = made; k-- > 0;) {
        if (k + 1 >= ranks.size()) continue;
        double least = 0.0;
        for (const corner_arc& a : ranks[k]) least = std::max(least, a.r);
        const double gap = std::max(pocket.tolerance, kLeastGapShare * (ranks[k + 1].front().r - least));
        const std::optional<double> height = highest_height(least, heights[k], precision, [&](double h) {
            return rank_keeps_gap(pocket, ranks[k], h, ranks[k + 1], gap);
        });
        if (!height) {
            for (std::size_t j = k; j < made; ++j) set_rank(pocket, ranks[j], std::nullopt);
            made = k;
            continue;
        }
        set_rank(pocket, ranks[k], height);
    }
    for (std::size_t k = 0; k < made; ++k)
        for (const corner_arc& a : ranks[k]) pocket.shapes[static_cast<std::size_t>(a.shape)].changed = true;
}

// The offset a contour's lanes keep from it.
double contour_offset(int lane, double extra_offset, const double* offsets)
{
    const int level = lane_table_block.level[lane];
    return std::fabs(extra_offset + (level >= 1 && level <= kOffsetSlots ? offsets[level] : 0.0));
}

// Reads the lanes; false when one cannot be read.
bool read_pocket(double extra_offset, const double* offsets, sharp_pocket& pocket)
{
    const lane_table& lt = lane_table_block;
    for (int n = 1; n <= lt.count; ++n) {
        const bool contour = contour_lane(n);
        const bool cut = lt.status[n] > 0 || (lt.status[n] == 0 && lt.contour_type[n] == kContourCollapse);
        int entries = 0;
        lane_npnts(n, entries);
        if ((!contour && !cut) || entries < 2) continue;
        lane_shape shape;
        if (!read_lane(n, shape)) return false;
        const int index = static_cast<int>(pocket.shapes.size());
        if (contour) {
            pocket.contours.push_back(index);
            pocket.clearance.push_back(contour_offset(n, extra_offset, offsets));
            for (const element& e : shape.elements)
                pocket.vertices.emplace(place_key(e.b), static_cast<int>(pocket.contours.size()) - 1);
        } else {
            pocket.cut.push_back(index);
        }
        pocket.shapes.push_back(std::move(shape));
    }
    return true;
}

// The lane's entries with its sharpened arcs replaced by their mitre points.
void lane_entries(const lane_shape& shape, std::vector<double>& x, std::vector<double>& y)
{
    x.assign(1, shape.elements.front().a.x), y.assign(1, shape.elements.front().a.y);
    for (const element& e : shape.elements) {
        for (const point& p : e.sharp) x.push_back(p.x), y.push_back(p.y);
        if (e.arc && e.sharp.empty()) {
            x.insert(x.end(), {kArcMarker, e.radius_word, e.c.x}), y.insert(y.end(), {0.0, e.direction_word, e.c.y});
        }
        x.push_back(e.b.x), y.push_back(e.b.y);
    }
}

// Writes the lanes from the first that changed on, the changed ones from their shapes.
void write_back(const sharp_pocket& pocket, int& status)
{
    const lane_table& lt = lane_table_block;
    std::map<int, const lane_shape*> changed;
    for (const lane_shape& s : pocket.shapes)
        if (s.changed) changed.emplace(s.lane, &s);
    if (changed.empty()) return;
    const int from = changed.begin()->first;
    std::vector<std::vector<double>> xs(static_cast<std::size_t>(lt.count - from + 1));
    std::vector<std::vector<double>> ys(xs.size());
    for (int n = from; n <= lt.count; ++n) {
        std::vector<double>& x = xs[static_cast<std::size_t>(n - from)];
        std::vector<double>& y = ys[static_cast<std::size_t>(n - from)];
        if (const auto found = changed.find(n); found != changed.end()) {
            lane_entries(*found->second, x, y);
            continue;
        }
        pokarr_work work(kPlanar);
        lane_to_pokarr(n, work.a, status);
        if (status != 0) return;
        x.assign(work.a.x, work.a.x + work.a.count), y.assign(work.a.y, work.a.y + work.a.count);
    }
    std::vector<pokarr> arrays(xs.size());
    for (std::size_t k = 0; k < xs.size() && status == 0; ++k) {
        const int count = static_cast<int>(xs[k].size());
        pokarr_init(kPlanar, arrays[k]);
        pokarr_init_static(kPlanar, xs[k].data(), ys[k].data(), nullptr, nullptr, count, count, arrays[k], status);
    }
    if (status == 0) lane_points_rewrite(from, arrays, status);
}

}  // namespace

void sharpen_lane_corners(double extra_offset, const double* offsets, double side_step, int& status)
{
    status = 0;
    sharp_pocket pocket;
    pocket.step = side_step;
    pocket.tolerance = pocket_work_block.tolerance;
    if (!read_pocket(extra_offset, offsets, pocket)) {
        status = kEngineArrayFailed;
        return;
    }
    // The arcs of the cut lanes about each contour vertex, by radius.
    std::map<place, std::vector<corner_arc>> about;
    for (const int s : pocket.cut) {
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(s)];
        // Collapse lanes keep their arcs: a detour is cut within its source's cut, from a point
        // the two share, and each is a piece where the region ends.
        const bool collapse = lane_table_block.contour_type[shape.lane] == kContourCollapse;
        for (std::size_t k = 0; k < shape.elements.size(); ++k) {
            const element& e = shape.elements[k];
            if (!e.arc) continue;
            const auto vertex = vertex_at(pocket, e.c);
            if (vertex == pocket.vertices.end()) continue;
            about[vertex->first].push_back({s, static_cast<int>(k), e.r(), !collapse && sharpenable(shape, k)});
        }
    }
    for (auto& [vertex, arcs] : about) {
        std::sort(arcs.begin(), arcs.end(), [](const corner_arc& a, const corner_arc& b) { return a.r < b.r; });
        const int contour = pocket.vertices.at(vertex);
        sharpen_vertex(pocket, arcs, pocket.clearance[static_cast<std::size_t>(contour)]);
    }
    write_back(pocket, status);
}
