// Sharp lane corners made from the round ones the lane loop laid: the lanes are read, their
// corner arcs gathered by the contour vertex they turn about, each vertex's arcs made sharp from the
// contour out as far as their corners keep clear of everything else (mitres, square pairs, or
// chamfers cut short), cut lower from the outermost down where they would come near the arc after
// them, and the lanes that changed written back. An arc that is only a part of its corner (where
// another lane cuts the ring it belongs to: a ring an outer lane crosses, a lens, a piece where the
// region closes) is made sharp along its whole corner's path, and the lines beside it meet that
// path as they met the arc: cut short where they cross it, run on to it where they ran into the
// arc's circle. offset_lanes calls it when the pocket asks for sharp corners.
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
// A corner turning less than this has no mitre worth its point (the arc is all but a point). An
// arc's end this far (in radians) outside its corner's walls still lies within them.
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
// A line crossing a corner's path this share of a segment beyond the segment's end still meets it
// (the path's segments share their points).
constexpr double kShareSlop = 1.0e-9;
// The lanes of one corner's arcs meet at the points where their corners meet the lines beside
// them (a lens at its source, a ring at the outer lane that crosses it): within this many
// tolerances of such a point a line and a corner's path are not measured against each other.
constexpr double kJunctionReach = 2.0;
// The ground a corner cuts its lane short of is measured at points this share of the step apart.
constexpr double kGroundShare = 0.125;

struct point {
    double x = 0.0, y = 0.0;
};

point operator+(point p, point q) { return {p.x + q.x, p.y + q.y}; }
point operator-(point p, point q) { return {p.x - q.x, p.y - q.y}; }
point operator*(double s, point p) { return {s * p.x, s * p.y}; }
double dot(point p, point q) { return p.x * q.x + p.y * q.y; }
double distance(point p, point q) { return std::hypot(p.x - q.x, p.y - q.y); }
double cross(point o, point a, point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
double angle_of(point p) { return std::atan2(p.y, p.x); }

// What making an arc sharp did to a line beside it: moved the line's end at the arc (its b for a
// line before the arc, its a for one after) along the line from `was`, or took the line in whole.
struct line_change {
    std::size_t element = 0;
    bool end_b = false;
    point was;
    bool taken = false;
};

// An element of a lane as it stands: a line from a to b, or an arc about c (its record's radius
// and direction words kept as stored). An arc made sharp runs from a through `sharp` to b, its
// corner's path between the points where it meets the lines beside it; arc_a and arc_b keep the
// arc's own ends, `changes` what its corner did to the lines beside it. A line a corner took in
// whole is gone.
struct element {
    point a, b;
    bool arc = false;
    point c;
    double radius_word = 0.0, direction_word = 1.0;
    point arc_a, arc_b;
    bool made_sharp = false;
    std::vector<point> sharp;
    std::vector<line_change> changes;
    bool gone = false;
    double r() const { return std::fabs(radius_word); }
    int dir() const { return pk_arc_direction(direction_word); }
};

// A lane's elements and its box (an arc by its circle, a sharpened arc by its corner's points).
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
    if (e.made_sharp)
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
        e.a = e.arc_a = {a.x[ce.start], a.y[ce.start]};
        e.b = e.arc_b = {a.x[ce.end], a.y[ce.end]};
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

// The points an element runs through, a sharpened arc by its corner's points.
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
    if (e.arc && !e.made_sharp) return segment_arc_distance(p, q, e);
    const std::vector<point> path = path_of(e);
    double best = segments_distance(p, q, path[0], path[1]);
    for (std::size_t k = 1; k + 1 < path.size(); ++k)
        best = std::min(best, segments_distance(p, q, path[k], path[k + 1]));
    return best;
}

// The distance of the point from the element as it stands.
double point_element_distance(point p, const element& e)
{
    if (e.arc && !e.made_sharp) return point_arc_distance(p, e);
    const std::vector<point> path = path_of(e);
    double best = distance(p, path.front());
    for (std::size_t k = 0; k + 1 < path.size(); ++k)
        best = std::min(best, point_segment_distance(p, path[k], path[k + 1]));
    return best;
}

// ---- corner arcs ---------------------------------------------------------------------------------

// The unit direction of travel of an element at its start or its end.
point direction_at(const element& e, bool at_end)
{
    if (!e.arc || e.made_sharp) {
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

point normal_at(const element& e, point p)
{
    const double l = distance(p, e.c);
    return l > 0.0 ? point{(p.x - e.c.x) / l, (p.y - e.c.y) / l} : point{};
}

// The direction of travel along an arc of the direction where its normal is n.
point travel_at(point n, int dir) { return dir > 0 ? point{-n.y, n.x} : point{n.y, -n.x}; }

// A lane's arc that turns about a contour vertex, and the corner it belongs to: the normals of the
// corner's walls where the corner starts and ends along the arc's direction, and its turn. A whole
// corner's arc meets the elements beside it along their direction at both ends; a part of a corner
// meets at least one of them across it, and takes the corner from the contour's walls.
struct corner_arc {
    int shape = 0;    // index into the shapes
    int element = 0;  // index into its elements
    double r = 0.0;
    bool sharpenable = false;  // its corner known, turning between kLeastTurn and half a turn
    point n1, n2;
    double turn = 0.0;
    bool tangent_start = false, tangent_end = false;  // the arc's ends where it meets the element beside it along it
};

// How a corner arc is made sharp: the corner's walls run on beyond the arc's circle by a reach
// along their directions, and a chamfer square to the corner's bisector joins them. At the full
// reach the corner is the one the raw offset makes with the corner-arc switch off: the mitre point
// where the two meet, or, for a turn beyond acos(kSquareCornerCosine), the square pair a radius
// beyond the arc's ends. A corner is measured by its height, the distance of its chamfer from the
// vertex: the radius (the chamfer touching the arc's middle, the least reach) up to the full
// corner's.
struct corner_form {
    double r = 0.0, half_turn = 0.0;
    bool mitre = false;  // the full corner is one point
    point start, end;    // where the corner's walls leave the arc's circle, along the arc's direction
    point u, v;          // the directions of travel there
    double height(double reach) const { return r * std::cos(half_turn) + reach * std::sin(half_turn); }
    double reach(double height) const { return (height - r * std::cos(half_turn)) / std::sin(half_turn); }
    double full_reach() const { return mitre ? r * std::tan(half_turn) : r; }
};

corner_form form_of(const element& e, const corner_arc& a)
{
    corner_form f;
    f.r = e.r();
    f.half_turn = 0.5 * a.turn;
    f.mitre = std::cos(a.turn) >= kSquareCornerCosine;
    f.start = a.tangent_start ? e.arc_a : e.c + f.r * a.n1;
    f.end = a.tangent_end ? e.arc_b : e.c + f.r * a.n2;
    f.u = travel_at(a.n1, e.dir());
    f.v = travel_at(a.n2, e.dir());
    return f;
}

double full_height(const element& e, const corner_arc& a)
{
    const corner_form f = form_of(e, a);
    return f.height(f.full_reach());
}

// The corner's path at the height: from its start along the first wall, the chamfer's ends or the
// mitre point where they meet, along the second wall to its end.
std::vector<point> corner_path(const corner_form& f, double height)
{
    const double reach = std::min(f.reach(height), f.full_reach());
    const point p = f.start + reach * f.u, q = f.end - reach * f.v;
    if (distance(p, q) < kTouch) return {f.start, p, f.end};
    return {f.start, p, q, f.end};
}

// ---- the pocket ---------------------------------------------------------------------------------

// A contour vertex: its contour and the directions of its walls there, coming in and going out.
struct vertex_walls {
    int contour = 0;
    point in, out;
};

using place = std::pair<long long, long long>;

// The lanes as read: the contours with their offsets, the lanes that are cut (live ones and the
// collapse lanes cut within their source), and the contour vertices by place.
struct sharp_pocket {
    std::vector<lane_shape> shapes;
    std::vector<int> contours;               // shape indexes of the contours
    std::vector<double> clearance;           // each contour's offset
    std::vector<int> cut;                    // shape indexes of the lanes that are cut
    std::map<place, vertex_walls> vertices;  // each vertex by its rounded place
    double step = 0.0, tolerance = 0.0;
};

place place_key(point p)
{
    return {std::llround(p.x / kPocketValueTolerance), std::llround(p.y / kPocketValueTolerance)};
}

// The contour vertex at p (its place in the map), or the map's end.
std::map<place, vertex_walls>::const_iterator vertex_at(const sharp_pocket& pocket, point p)
{
    const auto [kx, ky] = place_key(p);
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy)
            if (const auto found = pocket.vertices.find({kx + dx, ky + dy}); found != pocket.vertices.end())
                return found;
    return pocket.vertices.end();
}

element& element_of(sharp_pocket& pocket, const corner_arc& a)
{
    return pocket.shapes[static_cast<std::size_t>(a.shape)].elements[static_cast<std::size_t>(a.element)];
}

// The normals of the vertex's walls as the arc turns from the one to the other: the pair on the
// side of the walls that holds the arc, turning at most half a turn; none where no pair holds it.
std::optional<std::pair<point, point>> wall_normals(const element& e, const vertex_walls& walls)
{
    const double to_a = angle_of(e.arc_a - e.c), to_b = angle_of(e.arc_b - e.c);
    for (const double side : {1.0, -1.0})
        for (const bool in_first : {true, false}) {
            const point t1 = in_first ? walls.in : walls.out, t2 = in_first ? walls.out : walls.in;
            const point n1{side * t1.y, -side * t1.x}, n2{side * t2.y, -side * t2.x};
            const double start = angle_of(n1), turn = turn_between(start, angle_of(n2), e.dir());
            // The turn from the first wall to the point, an end just before the wall at the wall.
            const auto turn_to = [&](double to) {
                const double t = turn_between(start, to, e.dir());
                return t > 2.0 * std::numbers::pi - kLeastTurn ? 0.0 : t;
            };
            const double ta = turn_to(to_a), tb = turn_to(to_b);
            if (turn <= std::numbers::pi + kLeastTurn && ta <= tb + kLeastTurn && tb <= turn + kLeastTurn)
                return std::pair{n1, n2};
        }
    return std::nullopt;
}

// The arc (element k of lane shape s) about the vertex, with its corner. A whole corner is made
// sharp as the lane loop would have laid it (its lane of three elements at least); a part of one
// only where its corner's walls hold it, an end meeting the element beside it along it lies on a
// wall, and the element beside an end that meets it across it is a line.
corner_arc corner_of(const sharp_pocket& pocket, int s, std::size_t k, const vertex_walls& walls)
{
    const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(s)];
    const element& e = shape.elements[k];
    corner_arc a;
    a.shape = s, a.element = static_cast<int>(k), a.r = e.r();
    const std::size_t n = shape.elements.size();
    if (n < 2 || !(e.r() > kPocketValueTolerance)) return a;
    const element& before = shape.elements[(k + n - 1) % n];
    const element& after = shape.elements[(k + 1) % n];
    a.tangent_start = tangent(direction_at(before, true), direction_at(e, false));
    a.tangent_end = tangent(direction_at(e, true), direction_at(after, false));
    const auto turn_fits = [](double turn) { return turn > kLeastTurn && turn <= std::numbers::pi + kLeastTurn; };
    if (a.tangent_start && a.tangent_end) {
        a.n1 = normal_at(e, e.a), a.n2 = normal_at(e, e.b), a.turn = sweep_of(e);
        a.sharpenable = n >= 3 && turn_fits(a.turn);
        return a;
    }
    const auto normals = wall_normals(e, walls);
    if (!normals) return a;
    a.n1 = normals->first, a.n2 = normals->second;
    a.turn = turn_between(angle_of(a.n1), angle_of(a.n2), e.dir());
    const bool ends_fit = (a.tangent_start ? tangent(normal_at(e, e.a), a.n1) : !before.arc) &&
                          (a.tangent_end ? tangent(normal_at(e, e.b), a.n2) : !after.arc);
    a.sharpenable = ends_fit && turn_fits(a.turn);
    return a;
}

// ---- the corner's path and the lines beside the arc -------------------------------------------------

// A crossing of a segment with a corner's path: its share of the way along the segment, its place
// along the path (the index of the path's segment and the share along it) and its point.
struct crossing {
    double along = 0.0, place = 0.0;
    point at;
};

// The crossing of the segment p-q with the path nearest to p.
std::optional<crossing> first_crossing(point p, point q, const std::vector<point>& path)
{
    std::optional<crossing> best;
    const point d = q - p;
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
        const point e = path[k + 1] - path[k];
        const double denominator = d.x * e.y - d.y * e.x;
        if (!(std::fabs(denominator) > kTangentSine * std::hypot(d.x, d.y) * std::hypot(e.x, e.y))) continue;
        const point w = path[k] - p;
        const double t = (w.x * e.y - w.y * e.x) / denominator, s = (w.x * d.y - w.y * d.x) / denominator;
        if (t < -kShareSlop || t > 1.0 + kShareSlop || s < -kShareSlop || s > 1.0 + kShareSlop) continue;
        const double along = std::clamp(t, 0.0, 1.0);
        if (!best || along < best->along)
            best = crossing{along, static_cast<double>(k) + std::clamp(s, 0.0, 1.0), p + along * d};
    }
    return best;
}

// Where the corner's path meets the lane at one end of the arc, and what that does to the lines
// beside it.
struct junction {
    point at;
    double place = 0.0;
    std::vector<line_change> changes;
};

// Whether the point lies within the corner: in the arc's circle or inside the corner's path
// (closed by the chord from its end back to its start).
bool within_corner(const element& arc, const std::vector<point>& path, point p)
{
    if (distance(p, arc.c) <= arc.r() + kTouch) return true;
    const double sign = arc.dir() > 0 ? 1.0 : -1.0;
    for (std::size_t k = 0; k < path.size(); ++k) {
        const point from = path[k], to = path[(k + 1) % path.size()];
        if (cross(from, to, p) * sign < -kTouch * distance(from, to)) return false;
    }
    return true;
}

// The junction at the arc's start or end: the end itself where the arc meets the element beside
// it along it; else the line beside it, run on beyond the arc's end to the path where the line ran
// into the arc's circle, or cut short where it leaves the circle and crosses the path, with the
// lines before that one taken in whole (each ending within the corner and followed by a line
// other than the one beside the arc's other end). None where the path is not met.
std::optional<junction> junction_at(const lane_shape& shape, const corner_arc& a, bool at_end,
                                    const std::vector<point>& path)
{
    const element& e = shape.elements[static_cast<std::size_t>(a.element)];
    const point end = at_end ? e.arc_b : e.arc_a;
    if (at_end ? a.tangent_end : a.tangent_start)
        return junction{end, at_end ? static_cast<double>(path.size() - 1) : 0.0, {}};
    const std::size_t n = shape.elements.size();
    const auto beside = [&](std::size_t i) { return at_end ? (i + 1) % n : (i + n - 1) % n; };
    const auto near_end = [&](const element& l) { return at_end ? l.a : l.b; };
    const auto far_end = [&](const element& l) { return at_end ? l.b : l.a; };
    const bool end_b = !at_end;
    std::size_t i = beside(static_cast<std::size_t>(a.element));
    // The line beside the arc's other end, which the walk from this end leaves to that end.
    const std::size_t other_side =
        at_end ? (static_cast<std::size_t>(a.element) + n - 1) % n : (static_cast<std::size_t>(a.element) + 1) % n;
    const element& first = shape.elements[i];
    if (first.arc || first.gone) return std::nullopt;
    const point along = far_end(first) - end;
    const double length = std::hypot(along.x, along.y);
    if (!(length > 0.0)) return std::nullopt;
    if (dot(along, end - e.c) < 0.0) {
        double reach = kTouch;
        for (const point& p : path) reach = std::max(reach, distance(end, p) + kTouch);
        const auto x = first_crossing(end, end - (reach / length) * along, path);
        if (!x) return std::nullopt;
        return junction{x->at, x->place, {{i, end_b, end, false}}};
    }
    std::vector<line_change> changes;
    for (std::size_t walked = 0; walked + 1 < n; ++walked) {
        const element& line = shape.elements[i];
        if (const auto x = first_crossing(near_end(line), far_end(line), path);
            x && distance(x->at, far_end(line)) >= kTouch) {
            changes.push_back({i, end_b, near_end(line), false});
            return junction{x->at, x->place, std::move(changes)};
        }
        const std::size_t next = beside(i);
        const element& following = shape.elements[next];
        if (next == static_cast<std::size_t>(a.element) || next == other_side || following.arc || following.gone ||
            !within_corner(e, path, far_end(line)))
            return std::nullopt;
        changes.push_back({i, end_b, near_end(line), true});
        i = next;
    }
    return std::nullopt;
}

// Makes the arc round again: its own ends back, the lines beside it as they were.
void make_round(sharp_pocket& pocket, const corner_arc& a)
{
    lane_shape& shape = pocket.shapes[static_cast<std::size_t>(a.shape)];
    element& e = shape.elements[static_cast<std::size_t>(a.element)];
    for (auto c = e.changes.rbegin(); c != e.changes.rend(); ++c) {
        element& line = shape.elements[c->element];
        if (c->taken)
            line.gone = false;
        else
            (c->end_b ? line.b : line.a) = c->was;
    }
    e.changes.clear(), e.sharp.clear();
    e.made_sharp = false;
    e.a = e.arc_a, e.b = e.arc_b;
}

// Whether every line the arc's corner moved an end of still runs its own way, at least the
// pocket's tolerance long (a lane cut short to specks would be lost when its short elements go).
bool lines_hold(const lane_shape& shape, const element& e, double tolerance)
{
    for (const line_change& c : e.changes) {
        const element& line = shape.elements[c.element];
        if (c.taken) continue;
        const point run = line.b - line.a;
        const point was_run = c.end_b ? c.was - line.a : line.b - c.was;
        if (distance(line.a, line.b) < tolerance || !(dot(run, was_run) > 0.0)) return false;
    }
    return true;
}

// Whether the changes at the arc's two ends leave each other's lines alone (a line may have its
// one end moved from each side).
bool apart(const junction& from, const junction& to)
{
    for (const line_change& x : from.changes)
        for (const line_change& y : to.changes)
            if (x.element == y.element && (x.taken || y.taken || x.end_b == y.end_b)) return false;
    return true;
}

// Whether the lane's elements that are left still follow each other end to end, round the loop.
bool lane_follows(const lane_shape& shape)
{
    const element* first = nullptr;
    const element* last = nullptr;
    for (const element& e : shape.elements) {
        if (e.gone) continue;
        if (last != nullptr && distance(last->b, e.a) >= kTouch) return false;
        if (first == nullptr) first = &e;
        last = &e;
    }
    return first != nullptr && distance(last->b, first->a) < kTouch;
}

// Whether the arc's corner cut its lane short (took a line in, or moved a line's end back along
// it) and left nothing of the lane outside the corner: the corner took the whole lane in.
bool lane_taken_in(const lane_shape& shape, const element& arc, const std::vector<point>& path)
{
    bool cut_short = false;
    for (const line_change& c : arc.changes) {
        const element& line = shape.elements[c.element];
        const point now = c.end_b ? line.b : line.a, other = c.end_b ? line.a : line.b;
        cut_short = cut_short || c.taken || distance(now, other) < distance(c.was, other);
    }
    if (!cut_short) return false;
    for (const element& e : shape.elements) {
        if (e.gone) continue;
        if (!within_corner(arc, path, e.a) || !within_corner(arc, path, e.b)) return false;
        for (const point& p : e.sharp)
            if (!within_corner(arc, path, p)) return false;
    }
    return true;
}

// Makes the arc sharp at the height: its corner's path between the junctions at its ends, the
// lines beside it cut short or run on to them. False (the arc left round) where a junction is not
// found, the junctions do not follow each other along the path, or the lane would not hold
// together (a line turned back, the lane broken, the lane cut short to within the corner).
bool make_sharp(sharp_pocket& pocket, const corner_arc& a, double height)
{
    make_round(pocket, a);
    lane_shape& shape = pocket.shapes[static_cast<std::size_t>(a.shape)];
    element& e = shape.elements[static_cast<std::size_t>(a.element)];
    const std::vector<point> path = corner_path(form_of(e, a), height);
    const std::optional<junction> from = junction_at(shape, a, false, path), to = junction_at(shape, a, true, path);
    if (!from || !to || !(from->place < to->place) || !apart(*from, *to)) return false;
    for (const junction* j : {&*from, &*to})
        for (const line_change& c : j->changes) {
            element& line = shape.elements[c.element];
            if (c.taken)
                line.gone = true;
            else
                (c.end_b ? line.b : line.a) = j->at;
            e.changes.push_back(c);
        }
    e.a = from->at, e.b = to->at;
    for (std::size_t k = 0; k < path.size(); ++k) {
        const double at = static_cast<double>(k);
        if (at > from->place && at < to->place && distance(path[k], e.a) >= kTouch && distance(path[k], e.b) >= kTouch)
            e.sharp.push_back(path[k]);
    }
    e.made_sharp = true;
    if (!lines_hold(shape, e, pocket.tolerance) || !lane_follows(shape) || lane_taken_in(shape, e, path)) {
        make_round(pocket, a);
        return false;
    }
    grow_box(shape.box, e.a, 0.0), grow_box(shape.box, e.b, 0.0);
    for (const point& p : e.sharp) grow_box(shape.box, p, 0.0);
    return true;
}

// A segment the arc made sharp runs along that its lane did not run along before: a segment of
// its path, or a part a line beside it was run on by (with the line as it ran before).
struct new_segment {
    point p, q;
    bool run_on = false;
    point line_a, line_b;
};

std::vector<new_segment> new_segments(const lane_shape& shape, const element& e)
{
    std::vector<new_segment> segments;
    const std::vector<point> path = path_of(e);
    for (std::size_t k = 0; k + 1 < path.size(); ++k) segments.push_back({path[k], path[k + 1], false, {}, {}});
    for (const line_change& c : e.changes) {
        const element& line = shape.elements[c.element];
        if (c.taken) continue;
        const point now = c.end_b ? line.b : line.a, other = c.end_b ? line.a : line.b;
        if (distance(now, other) > distance(c.was, other)) segments.push_back({c.was, now, true, c.was, other});
    }
    return segments;
}

// ---- what a corner must keep clear of ----------------------------------------------------------

// The pieces of the segment p-q outside the discs of the radius about the points.
std::vector<std::pair<point, point>> pieces_outside(point p, point q, const std::vector<point>& centres, double radius)
{
    std::vector<std::pair<double, double>> kept{{0.0, 1.0}};
    const point d = q - p;
    const double a = dot(d, d);
    if (!(a > 0.0)) return {};
    for (const point& c : centres) {
        const point w = p - c;
        const double b = dot(d, w), disc = b * b - a * (dot(w, w) - radius * radius);
        if (disc <= 0.0) continue;
        const double t1 = (-b - std::sqrt(disc)) / a, t2 = (-b + std::sqrt(disc)) / a;
        std::vector<std::pair<double, double>> left;
        for (const auto& [from, to] : kept) {
            if (t1 > from) left.emplace_back(from, std::min(to, t1));
            if (t2 < to) left.emplace_back(std::max(from, t2), to);
        }
        kept.clear();
        for (const auto& piece : left)
            if (piece.second > piece.first) kept.push_back(piece);
    }
    std::vector<std::pair<point, point>> pieces;
    for (const auto& [from, to] : kept) pieces.emplace_back(p + from * d, p + to * d);
    return pieces;
}

// Whether the segment p-q and the line a-b keep the tolerance but near the junctions they both
// pass through (none such: they do not).
bool meet_only_at_junctions(point p, point q, point a, point b, const std::vector<point>& junctions, double tolerance)
{
    std::vector<point> shared;
    for (const point& j : junctions)
        if (point_segment_distance(j, p, q) < kTouch && point_segment_distance(j, a, b) < kTouch) shared.push_back(j);
    if (shared.empty()) return false;
    const double radius = kJunctionReach * tolerance;
    for (const auto& [p1, q1] : pieces_outside(p, q, shared, radius))
        for (const auto& [p2, q2] : pieces_outside(a, b, shared, radius))
            if (segments_distance(p1, q1, p2, q2) < tolerance) return false;
    return true;
}

// The element beside the arc in its lane, before or after it, passing the lines its corners took in.
std::size_t beside_arc(const lane_shape& shape, std::size_t k, bool after)
{
    const std::size_t n = shape.elements.size();
    std::size_t i = k;
    for (std::size_t walked = 0; walked < n; ++walked) {
        i = after ? (i + 1) % n : (i + n - 1) % n;
        if (!shape.elements[i].gone) return i;
    }
    return k;
}

// Whether the line a-b runs along the line c-d: parallel to it and within the tolerance of it.
bool runs_along(point a, point b, point c, point d, double tolerance)
{
    const point u = b - a, v = d - c;
    const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
    return lu > 0.0 && lv > 0.0 && std::fabs(u.x * v.y - u.y * v.x) < kTangentSine * lu * lv &&
           segments_distance(a, b, c, d) < tolerance;
}

// Where the lanes of a rank made sharp may meet other lanes: the lanes of the rank among
// themselves at the junctions of its corners (a lens and its source, a ring and the outer lane
// that crosses it); another lane at the end of a part a line of the rank was run on by, along a
// line of that lane that the line ran along before (a lens along the lane it was cut from).
struct rank_meets {
    std::vector<int> shapes;
    std::vector<point> junctions;
    std::vector<new_segment> run_ons;
};

// Whether the segment meets the line (of lane shape s) only where the rank's lanes may meet it.
bool meets_line(const rank_meets& meets, int s, const new_segment& segment, const element& line, double tolerance)
{
    if (segment.run_on && runs_along(segment.line_a, segment.line_b, line.a, line.b, tolerance)) return true;
    const bool of_rank = std::find(meets.shapes.begin(), meets.shapes.end(), s) != meets.shapes.end();
    if (of_rank && meet_only_at_junctions(segment.p, segment.q, line.a, line.b, meets.junctions, tolerance))
        return true;
    std::vector<point> ends;
    for (const new_segment& run : meets.run_ons)
        if (runs_along(run.line_a, run.line_b, line.a, line.b, tolerance)) ends.push_back(run.q);
    return !ends.empty() && meet_only_at_junctions(segment.p, segment.q, line.a, line.b, ends, tolerance);
}

// Whether the segment keeps the tolerance from every lane that is cut but for the arcs about its
// vertex (which their own rule settles) and where the rank's lanes may meet; the elements beside
// the arc meet it at its ends. And whether it keeps every contour's offset.
bool segment_clear(const sharp_pocket& pocket, const corner_arc& own, const new_segment& segment,
                   const rank_meets& meets)
{
    const point p = segment.p, q = segment.q;
    const lane_shape& own_shape = pocket.shapes[static_cast<std::size_t>(own.shape)];
    const std::size_t own_element = static_cast<std::size_t>(own.element);
    const element& arc = own_shape.elements[own_element];
    const std::size_t before = beside_arc(own_shape, own_element, false);
    const std::size_t after = beside_arc(own_shape, own_element, true);
    double box[4] = {p.x, p.y, p.x, p.y};
    grow_box(box, q, 0.0);
    for (const int s : pocket.cut) {
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(s)];
        if (!boxes_meet(box, shape.box, pocket.tolerance)) continue;
        for (std::size_t k = 0; k < shape.elements.size(); ++k) {
            const element& e = shape.elements[k];
            if (e.gone || (s == own.shape && k == own_element)) continue;
            if (e.arc && distance(e.c, arc.c) < kPocketValueTolerance) continue;
            double element_bounds[4];
            element_box(e, element_bounds);
            if (!boxes_meet(box, element_bounds, pocket.tolerance)) continue;
            if (segment_element_distance(p, q, e) >= pocket.tolerance) continue;
            if (s == own.shape && (k == before || k == after)) {
                const auto at = [&](point shared) {
                    return distance(p, shared) < kTouch || distance(q, shared) < kTouch;
                };
                if ((k == before && at(arc.a)) || (k == after && at(arc.b))) continue;
                return false;
            }
            if (e.arc || !meets_line(meets, s, segment, e, pocket.tolerance)) return false;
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

// Whether a cut lane other than those of the rank lies wholly within the part of the corner
// beyond the arc: outside its circle, inside the polygon of the corner's path.
bool holds_lane(const sharp_pocket& pocket, const std::vector<int>& rank_shapes, const element& arc,
                const std::vector<point>& polygon)
{
    double box[4] = {polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
    for (const point& p : polygon) grow_box(box, p, 0.0);
    for (const int s : pocket.cut) {
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(s)];
        const bool within =
            shape.box[0] >= box[0] && shape.box[1] >= box[1] && shape.box[2] <= box[2] && shape.box[3] <= box[3];
        if (!within || std::find(rank_shapes.begin(), rank_shapes.end(), s) != rank_shapes.end()) continue;
        const auto first =
            std::find_if(shape.elements.begin(), shape.elements.end(), [](const element& e) { return !e.gone; });
        if (first == shape.elements.end()) continue;
        const point p = first->a;
        bool inside = distance(p, arc.c) > arc.r();
        for (std::size_t k = 0; k < polygon.size() && inside; ++k)
            inside = cross(polygon[k], polygon[(k + 1) % polygon.size()], p) * (arc.dir() > 0 ? 1.0 : -1.0) > 0.0;
        if (inside) return true;
    }
    return false;
}

// Points along the ground the arc's corner cut its lane short of, this far apart at most: the arc
// as it was and the parts of the lines beside it that were taken in or cut off. None where the
// corner cut nothing short.
std::vector<point> ground_cut_off(const lane_shape& shape, const element& arc, double spacing)
{
    std::vector<point> points;
    const auto along = [&](point from, point to) {
        const int pieces = std::max(1, static_cast<int>(std::ceil(distance(from, to) / spacing)));
        for (int k = 0; k <= pieces; ++k) points.push_back(from + (static_cast<double>(k) / pieces) * (to - from));
    };
    for (const line_change& c : arc.changes) {
        const element& line = shape.elements[c.element];
        const point now = c.end_b ? line.b : line.a, other = c.end_b ? line.a : line.b;
        if (c.taken)
            along(line.a, line.b);
        else if (distance(now, other) < distance(c.was, other))
            along(now, c.was);
    }
    if (points.empty()) return points;
    const double from = angle_of(arc.arc_a - arc.c), turn = turn_between(from, angle_of(arc.arc_b - arc.c), arc.dir());
    const int pieces = std::max(1, static_cast<int>(std::ceil(turn * arc.r() / spacing)));
    for (int k = 0; k <= pieces; ++k) {
        const double angle = from + arc.dir() * turn * static_cast<double>(k) / pieces;
        points.push_back(arc.c + arc.r() * point{std::cos(angle), std::sin(angle)});
    }
    return points;
}

// Whether the point lies in the pocket: no nearer a contour than its offset (a point of an island
// or beyond the outer contour lies nearer, the reach it is asked within being no more than that).
bool in_pocket(const sharp_pocket& pocket, point p)
{
    for (std::size_t c = 0; c < pocket.contours.size(); ++c) {
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(pocket.contours[c])];
        const double offset = pocket.clearance[c];
        if (p.x < shape.box[0] - offset || p.x > shape.box[2] + offset || p.y < shape.box[1] - offset ||
            p.y > shape.box[3] + offset)
            continue;
        for (const element& e : shape.elements)
            if (point_element_distance(p, e) < offset - kPocketValueTolerance) return false;
    }
    return true;
}

// The elements of the lanes that are cut, as the lanes stand, within the reach of the point.
std::vector<const element*> cuts_near(const sharp_pocket& pocket, point p, double reach)
{
    std::vector<const element*> near;
    for (const int s : pocket.cut) {
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(s)];
        if (p.x < shape.box[0] - reach || p.x > shape.box[2] + reach || p.y < shape.box[1] - reach ||
            p.y > shape.box[3] + reach)
            continue;
        for (const element& e : shape.elements)
            if (!e.gone && point_element_distance(p, e) <= reach) near.push_back(&e);
    }
    return near;
}

// Whether the point of the ground cut short, and the pocket about it that its cut covered (points
// on circles of half and all the cover's radius about it, this far apart at most), still lie
// within the reach of a cut. The cover of the cut-off ground reaches past the ground: a spot beside
// it may lie beyond the reach of every cut left though each point of the ground is within it.
bool cover_kept(const sharp_pocket& pocket, point p, double cover, double reach, double spacing)
{
    const std::vector<const element*> near = cuts_near(pocket, p, cover + reach);
    const auto reached = [&](point q) {
        return std::any_of(near.begin(), near.end(),
                           [&](const element* e) { return point_element_distance(q, *e) <= reach; });
    };
    if (!reached(p)) return false;
    for (const double radius : {0.5 * cover, cover}) {
        const int pieces = std::max(6, static_cast<int>(std::ceil(2.0 * std::numbers::pi * radius / spacing)));
        for (int k = 0; k < pieces; ++k) {
            const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / pieces;
            const point q = p + radius * point{std::cos(angle), std::sin(angle)};
            if (!reached(q) && in_pocket(pocket, q)) return false;
        }
    }
    return true;
}

// ---- ranks of arcs about a vertex ----------------------------------------------------------------

using rank = std::vector<corner_arc>;

void round_rank(sharp_pocket& pocket, const rank& arcs)
{
    for (const corner_arc& a : arcs) make_round(pocket, a);
}

// Makes the rank's arcs sharp at the height; false (the rank left round) where one cannot be.
bool set_rank(sharp_pocket& pocket, const rank& arcs, double height)
{
    for (const corner_arc& a : arcs)
        if (!make_sharp(pocket, a, height)) {
            round_rank(pocket, arcs);
            return false;
        }
    return true;
}

// Whether every arc of the rank made sharp at the height keeps clear of everything else and
// leaves the ground it cut its lane short of within half a step (and half the tolerance) of a cut
// (the rank is left sharp at the height where it can be made so).
bool rank_clear(sharp_pocket& pocket, const rank& arcs, double height)
{
    if (!set_rank(pocket, arcs, height)) return false;
    rank_meets meets;
    for (const corner_arc& a : arcs) {
        const element& e = element_of(pocket, a);
        meets.junctions.push_back(e.a), meets.junctions.push_back(e.b);
        meets.shapes.push_back(a.shape);
        for (const new_segment& segment : new_segments(pocket.shapes[static_cast<std::size_t>(a.shape)], e))
            if (segment.run_on) meets.run_ons.push_back(segment);
    }
    for (const corner_arc& a : arcs) {
        const element& e = element_of(pocket, a);
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(a.shape)];
        for (const new_segment& segment : new_segments(shape, e))
            if (!segment_clear(pocket, a, segment, meets)) return false;
        if (holds_lane(pocket, meets.shapes, e, corner_path(form_of(e, a), height))) return false;
        // The ground a corner cut its lane short of, and the pocket its cut covered about it, stay
        // within half a step of a cut.
        const double cover = 0.5 * pocket.step, reach = cover + 0.5 * pocket.tolerance;
        const double spacing = kGroundShare * pocket.step;
        for (const point& p : ground_cut_off(shape, e, spacing))
            if (!cover_kept(pocket, p, cover, reach, spacing)) return false;
    }
    return true;
}

// Whether every arc of the rank made sharp at the height keeps clear and keeps `gap` from the
// arcs of the next rank as they stand.
bool rank_keeps_gap(sharp_pocket& pocket, const rank& arcs, double height, const rank& next, double gap)
{
    if (!rank_clear(pocket, arcs, height)) return false;
    for (const corner_arc& a : arcs) {
        const std::vector<point> path = path_of(element_of(pocket, a));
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

// Whether two arcs about one vertex belong to corners between the same walls.
bool same_corner(const corner_arc& x, const corner_arc& y)
{
    return (tangent(x.n1, y.n1) && tangent(x.n2, y.n2)) || (tangent(x.n1, y.n2) && tangent(x.n2, y.n1));
}

// The heights the ranks about one vertex may take, from the contour out: each rank only after the
// one before it was made sharp and stands a step beyond it (the first at the contour's offset),
// belonging to a corner between the same walls, up to its full corner and no farther beyond the
// one before than the step (the first half a step beyond the contour's offset), so that no point
// between them is farther than half a step from both but beside a mitre point; a mitre may be
// followed by the full corner, a step along its sides (the mitres of the raw offset). Each as high
// as keeps it clear of everything else, the ranks before it made sharp.
std::vector<double> clear_heights(sharp_pocket& pocket, const std::vector<rank>& ranks, double first_radius)
{
    const double precision = kHeightPrecision * pocket.tolerance;
    std::vector<double> heights;
    bool after_mitre = false;
    for (std::size_t k = 0; k < ranks.size(); ++k) {
        const rank& arcs = ranks[k];
        const double before = k == 0 ? first_radius : ranks[k - 1].back().r + pocket.step;
        const auto fits = [&](const corner_arc& a) { return a.sharpenable && same_corner(a, ranks.front().front()); };
        if (arcs.front().r > before + pocket.tolerance || !std::all_of(arcs.begin(), arcs.end(), fits)) break;
        double full = full_height(element_of(pocket, arcs.front()), arcs.front()), least = 0.0;
        for (const corner_arc& a : arcs)
            full = std::min(full, full_height(element_of(pocket, a), a)), least = std::max(least, a.r);
        double cap = k == 0        ? first_radius + 0.5 * pocket.step + pocket.tolerance
                     : after_mitre ? full
                                   : heights.back() + pocket.step + pocket.tolerance;
        cap = std::min(cap, full);
        if (cap < least) break;
        const std::optional<double> height =
            highest_height(least, cap, precision, [&](double h) { return rank_clear(pocket, arcs, h); });
        if (!height || !set_rank(pocket, arcs, *height)) {
            round_rank(pocket, arcs);
            break;
        }
        heights.push_back(*height);
        after_mitre = form_of(element_of(pocket, arcs.front()), arcs.front()).mitre && *height >= full;
    }
    return heights;
}

// Makes the arcs about one contour vertex (sorted by radius) sharp: arcs of one radius (a lane and
// the pieces cut out of it or crossing it, which run along it) as one rank, each rank as high as
// clear_heights allows; then, from the last one out, each is cut lower where it would come nearer
// than a share of the step to the rank after it (a round arc, or one cut lower), and made round
// again (with those after it) where even its least corner would.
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
        if (!height || !set_rank(pocket, ranks[k], *height)) {
            for (std::size_t j = k; j < made; ++j) round_rank(pocket, ranks[j]);
            made = k;
        }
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
            const std::size_t count = shape.elements.size();
            for (std::size_t k = 0; k < count; ++k) {
                const vertex_walls walls{static_cast<int>(pocket.contours.size()) - 1,
                                         direction_at(shape.elements[k], true),
                                         direction_at(shape.elements[(k + 1) % count], false)};
                pocket.vertices.emplace(place_key(shape.elements[k].b), walls);
            }
        } else {
            pocket.cut.push_back(index);
        }
        pocket.shapes.push_back(std::move(shape));
    }
    return true;
}

// The lane's entries with its sharpened arcs replaced by their corners' points, without the lines
// the corners took in.
void lane_entries(const lane_shape& shape, std::vector<double>& x, std::vector<double>& y)
{
    const auto first =
        std::find_if(shape.elements.begin(), shape.elements.end(), [](const element& e) { return !e.gone; });
    x.assign(1, first->a.x), y.assign(1, first->a.y);
    for (const element& e : shape.elements) {
        if (e.gone) continue;
        for (const point& p : e.sharp) x.push_back(p.x), y.push_back(p.y);
        if (e.arc && !e.made_sharp) {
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
    // The arcs of the cut lanes about each contour vertex, by radius. Collapse lanes are made
    // sharp with the lanes they run along: a detour shares the points where its corners meet its
    // source's lines as it shared the arc's.
    std::map<place, std::vector<corner_arc>> about;
    for (const int s : pocket.cut) {
        const lane_shape& shape = pocket.shapes[static_cast<std::size_t>(s)];
        for (std::size_t k = 0; k < shape.elements.size(); ++k) {
            const element& e = shape.elements[k];
            if (!e.arc) continue;
            const auto vertex = vertex_at(pocket, e.c);
            if (vertex == pocket.vertices.end()) continue;
            about[vertex->first].push_back(corner_of(pocket, s, k, vertex->second));
        }
    }
    for (auto& [vertex, arcs] : about) {
        std::sort(arcs.begin(), arcs.end(), [](const corner_arc& a, const corner_arc& b) { return a.r < b.r; });
        const int contour = pocket.vertices.at(vertex).contour;
        sharpen_vertex(pocket, arcs, pocket.clearance[static_cast<std::size_t>(contour)]);
    }
    write_back(pocket, status);
}
