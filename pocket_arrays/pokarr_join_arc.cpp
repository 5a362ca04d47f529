// Re-fit of an arc at a moved end point, with its junctions to neighbouring arcs moved onto the
// new circle; a line meeting an arc at such a point is kept off the arc's disc. The short-element
// removal, the join clean-up and the common loops call it.
#include "pocket_arrays/pokarr_join_arc.hpp"

#include "host/vantu_vector.hpp"
#include "pocket_arrays/loop_inside.hpp"
#include "pocket_arrays/pk_element.hpp"
#include "pocket_arrays/pk_primitives.hpp"
#include "pocket_arrays/pk_tolerance.hpp"
#include "pocket_arrays/pocket_work.hpp"

#include <cmath>
#include <numbers>

namespace {

// Radial vectors this close to opposite leave the new centre undetermined.
constexpr double kOppositeDot = -0.9995;
// End points 1.9975 radii or more apart cannot both lie on a circle of the radius.
constexpr double kWidestGap2 = 3.99;
// A junction closer than this (squared) to its candidate is moved without further tests.
constexpr double kJunctionSettled2 = 1.0e-6;

struct entry_point {
    double p[2];
};

entry_point at(const pokarr& a, int i) { return {{a.x[i], a.y[i]}}; }

void set(pokarr& a, int i, const double* p)
{
    a.x[i] = p[0];
    a.y[i] = p[1];
}

double squared(const double* p, const double* q)
{
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]);
}

// Whether an arc record has its marker at m (with its four entries inside the array).
bool arc_at(const pokarr& a, int m) { return m >= 1 && m + 3 < a.count && pk_is_marker(a.x[m]); }

// The new centre: where the circles of radius r about p1 and p2 meet, the one nearer to the old
// centre (the second on a tie). False when the circles coincide or do not meet.
bool new_centre(const double* p1, const double* p2, double r, const double* old_centre, double* centre)
{
    double q1[2], q2[2];
    int count = 0;
    circle_circle_intersect(p1, r, p2, r, q1, q2, count);
    if (count < 1) return false;
    const double* chosen = count == 1 || squared(q1, old_centre) < squared(q2, old_centre) ? q1 : q2;
    centre[0] = chosen[0];
    centre[1] = chosen[1];
    return true;
}

// Whether the arc from s to e about the new centre turns by more than a half circle more or less
// than the arc as it stood (from old_s to old_e about the old centre). A short arc whose end moved
// back past its start would so wrap nearly the whole circle, and the loop would run round the
// circle and cross itself.
bool turn_flips(const double* old_c, const double* c, int d, const double* old_s, const double* old_e, const double* s,
                const double* e)
{
    double turn = 0.0, old_turn = 0.0;
    arc_sweep(d, c[0], c[1], s[0], s[1], e[0], e[1], turn);
    arc_sweep(d, old_c[0], old_c[1], old_s[0], old_s[1], old_e[0], old_e[1], old_turn);
    return std::fabs(turn - old_turn) > std::numbers::pi;
}

// The re-fitted arc: its new circle and its ends (the junction at either end as it stood).
struct refit {
    const double* centre;
    double r;
    int direction;
    const double* start;
    const double* end;
};

// Whether p lies inside the arc whose marker is at m, as the arc stands (from the entry before
// its marker to its end point).
bool inside_arc_at(const pokarr& a, int m, const double* p)
{
    const double s[2] = {a.x[m - 1], a.y[m - 1]}, c[2] = {a.x[m + 2], a.y[m + 2]}, e[2] = {a.x[m + 3], a.y[m + 3]};
    return pnt_on_arc(c, pk_arc_direction(a.y[m + 1]), s, e, p) == 1;
}

// Where the junction at entry j moves: the crossing of the neighbouring arc's circle (marker at
// m) with the new circle that lies within twice the tolerance of it (the nearer of two, the
// second on a tie). False when none does. When the other crossing lies inside both the re-fitted
// arc and the neighbour, the two arcs cross there before they reach the junction (a circle moved
// across a neighbour it nearly touched, two crossings far apart): the junction takes that
// crossing, and the loop drops the lobe between the two that it would otherwise run round
// crossing itself.
bool junction_candidate(const pokarr& a, int m, const refit& arc, int j, double* candidate)
{
    const double tolerance = pocket_work_block.tolerance;
    const double reach2 = 4.0 * tolerance * tolerance;
    const double neighbour_centre[2] = {a.x[m + 2], a.y[m + 2]};
    const entry_point junction = at(a, j);
    double q1[2], q2[2];
    int count = 0;
    circle_circle_intersect(neighbour_centre, a.x[m + 1], arc.centre, arc.r, q1, q2, count);
    if (count < 1) return false;
    const double d1 = squared(q1, junction.p);
    const double d2 = count == 2 ? squared(q2, junction.p) : d1;
    const bool second = count == 2 && !(d1 < d2);
    const double* nearer = second ? q2 : q1;
    if (!(std::fmin(d1, d2) < reach2)) return false;
    const double* other = second ? q1 : q2;
    const bool crossed = count == 2 && std::fmax(d1, d2) >= reach2 && inside_arc_at(a, m, other) &&
                         pnt_on_arc(arc.centre, arc.direction, arc.start, arc.end, other) == 1;
    const double* chosen = crossed ? other : nearer;
    candidate[0] = chosen[0];
    candidate[1] = chosen[1];
    return true;
}

// Moves the junction at entry j onto the new circle when the neighbouring arc (marker m) allows.
bool move_junction(pokarr& a, int m, const refit& arc, int j)
{
    double candidate[2];
    if (!arc_at(a, m) || !junction_candidate(a, m, arc, j, candidate)) return false;
    set(a, j, candidate);
    return true;
}

// The marker of the arc ending at entry j (at j = 0 the arc ending at the last entry), -1 none.
int arc_ending_at(const pokarr& a, int j)
{
    const int end = j == 0 ? a.count - 1 : j;
    return arc_at(a, end - 3) ? end - 3 : -1;
}

// The marker of the arc starting at entry j (at the last entry the arc at index 1), -1 none.
int arc_starting_at(const pokarr& a, int j)
{
    const int m = j == a.count - 1 ? 1 : j + 1;
    return arc_at(a, m) ? m : -1;
}

void copy_entry(pokarr& a, int from, int to)
{
    a.x[to] = a.x[from];
    a.y[to] = a.y[from];
}

// Mode 0, junction at entry b: the candidate is kept off the following arc's far side and off
// the re-fitted arc's near side.
void move_far_junction(pokarr& a, int arc_start, int b, const refit& arc, bool was_closed)
{
    const int m = arc_starting_at(a, b);
    double candidate[2];
    if (m < 0 || !junction_candidate(a, m, arc, b, candidate)) return;
    const int last = a.count - 1;
    const entry_point junction = at(a, b);
    if (squared(junction.p, candidate) > kJunctionSettled2 && b != last) {
        const int following = pk_arc_direction(a.y[m + 1]);
        const entry_point following_centre = at(a, m + 2);
        const entry_point following_end = at(a, m + 3);
        int side = 0;
        dir_in_corner(following, following_centre.p, junction.p, following_end.p, candidate, side);
        if (side == 2) {
            copy_entry(a, m + 3, b);
            return;
        }
        dir_in_corner(arc.direction, arc.centre, arc.start, arc.end, candidate, side);
        if (side == -2) {
            copy_entry(a, arc_start, b);
            return;
        }
    }
    set(a, b, candidate);
    if (b == last && was_closed) copy_entry(a, last, 0);
}

// The arc of a junction with a line: its circle and its ends in its direction (the junction one
// of them).
struct junction_arc {
    double centre[2];
    double r;
    int direction;
    double start[2], end[2];
};

// Where the line from `far` to the junction (on the arc's circle, within the tolerance) crosses
// the circle again, inside the line and the arc, when the line grazes the arc's disc no deeper
// than twice the tolerance and the crossing stands farther than that from both of the line's
// ends. False when it does not.
bool graze_crossing(const double* far, const double* junction, const junction_arc& arc, double* crossing)
{
    const double tolerance = pocket_work_block.tolerance;
    const double reach = 2.0 * tolerance, reach2 = reach * reach;
    if (!(std::fabs(std::sqrt(squared(junction, arc.centre)) - arc.r) <= tolerance)) return false;
    double t1 = 0.0, t2 = 0.0, q1[2], q2[2];
    int result = 0;
    line_circle_intersect(far, junction, arc.centre, arc.r, t1, t2, q1, q2, result);
    if (result != 2) return false;
    const double foot[2] = {0.5 * (q1[0] + q2[0]), 0.5 * (q1[1] + q2[1])};
    if (!(arc.r - std::sqrt(squared(foot, arc.centre)) <= reach)) return false;
    // The junction stands on the circle: the crossing is the other point, off the junction's end.
    const bool first = std::fabs(t1 - 1.0) > std::fabs(t2 - 1.0);
    const double* other = first ? q1 : q2;
    const double t = first ? t1 : t2;
    if (!(t > 0.0 && t < 1.0) || squared(other, junction) < reach2 || squared(other, far) < reach2) return false;
    if (pnt_on_arc(arc.centre, arc.direction, arc.start, arc.end, other) != 1) return false;
    crossing[0] = other[0];
    crossing[1] = other[1];
    return true;
}

// The arc whose record has its marker at m, from entry `start` (the entry before the marker, or
// the loop's first for the arc at index 1).
junction_arc arc_of(const pokarr& a, int m, int start)
{
    return {{a.x[m + 2], a.y[m + 2]},
            a.x[m + 1],
            pk_arc_direction(a.y[m + 1]),
            {a.x[start], a.y[start]},
            {a.x[m + 3], a.y[m + 3]}};
}

// The entry that ends the line starting at entry j (at the last entry, the line from the first),
// -1 when an arc starts there or the loop ends.
int line_end_after(const pokarr& a, int j)
{
    const int from = j == a.count - 1 ? 0 : j;
    if (from + 1 >= a.count || (j == a.count - 1 && !pokarr_is_closed(a))) return -1;
    return pk_is_marker(a.x[from + 1]) ? -1 : from + 1;
}

// An arc of the loop as the touch test reads it: its record's marker at m, its start before it.
junction_arc arc_at_marker(const pokarr& a, int m) { return arc_of(a, m, m - 1); }

// The point of p's direction from the arc's centre that lies on its circle.
void onto_circle(const junction_arc& arc, const double* p, double* q)
{
    const double d = std::sqrt(squared(p, arc.centre));
    q[0] = arc.centre[0] + arc.r * (p[0] - arc.centre[0]) / d;
    q[1] = arc.centre[1] + arc.r * (p[1] - arc.centre[1]) / d;
}

// The angle the arc turns from `from` to `to` (both on its circle), in its direction.
double turn_between(const junction_arc& arc, const double* from, const double* to)
{
    double turn = 0.0;
    arc_sweep(arc.direction, arc.centre[0], arc.centre[1], from[0], from[1], to[0], to[1], turn);
    return turn;
}

// Whether the arc passes p (taken onto its circle), `before` its end or after its start by less
// than a quarter turn, with p farther than `reach` from its other end.
bool passes_near_end(const junction_arc& arc, const double* p, bool before_end, double reach)
{
    double q[2];
    onto_circle(arc, p, q);
    if (pnt_on_arc(arc.centre, arc.direction, arc.start, arc.end, q) != 1) return false;
    const double turn = before_end ? turn_between(arc, q, arc.end) : turn_between(arc, arc.start, q);
    const double* other = before_end ? arc.start : arc.end;
    return turn < 0.5 * std::numbers::pi && squared(q, other) > reach * reach;
}

// Where two circles that do not meet come nearest: midway between their nearest points (apart,
// or one inside the other).
void nearest_between(const junction_arc& a, const junction_arc& b, double distance, bool apart, double* point)
{
    double u[2] = {(b.centre[0] - a.centre[0]) / distance, (b.centre[1] - a.centre[1]) / distance};
    const double b_side = apart ? -1.0 : 1.0;
    if (!apart && b.r > a.r) u[0] = -u[0], u[1] = -u[1];  // the first circle inside the second
    point[0] = 0.5 * (a.centre[0] + a.r * u[0] + b.centre[0] + b_side * b.r * u[0]);
    point[1] = 0.5 * (a.centre[1] + a.r * u[1] + b.centre[1] + b_side * b.r * u[1]);
}

}  // namespace

bool pokarr_arcs_touch(const pokarr& array, int m, int n, double reach, double* point)
{
    if (array.dimension != 2 || !arc_at(array, m) || !arc_at(array, n)) return false;
    const junction_arc a = arc_at_marker(array, m), b = arc_at_marker(array, n);
    const double distance = std::sqrt(squared(a.centre, b.centre));
    const double apart_gap = distance - a.r - b.r, inside_gap = std::fabs(a.r - b.r) - distance;
    const bool apart = std::fabs(apart_gap) <= std::fabs(inside_gap);
    if (!(distance > 0.0) || !(std::fabs(apart ? apart_gap : inside_gap) <= reach)) return false;
    double q[2][2];
    int count = 0;
    circle_circle_intersect(a.centre, a.r, b.centre, b.r, q[0], q[1], count);
    if (count < 1) {
        nearest_between(a, b, distance, apart, point);
    } else {
        // The crossing the first arc meets first.
        const bool second = count == 2 && turn_between(a, a.start, q[1]) < turn_between(a, a.start, q[0]);
        point[0] = q[second ? 1 : 0][0];
        point[1] = q[second ? 1 : 0][1];
    }
    return passes_near_end(a, point, true, reach) && passes_near_end(b, point, false, reach);
}

void pokarr_join_line(int a, int b, pokarr& array)
{
    if (array.dimension != 2 || a < 0 || b < 0 || a == b || a + 1 >= array.count || b >= array.count) return;
    const bool arc_before = pk_is_marker(array.x[a + 1]);
    int far = a;
    junction_arc arc{};
    if (arc_before) {
        // The arc from entry a (as re-fitted to end at b), the line after it.
        far = line_end_after(array, b);
        if (far < 0 || a + 4 >= array.count) return;
        arc = arc_of(array, a + 1, a);
        arc.end[0] = array.x[b], arc.end[1] = array.y[b];
    } else {
        const int m = arc_starting_at(array, b);
        if (m < 0) return;
        arc = arc_of(array, m, b);
    }
    const entry_point from = at(array, far), junction = at(array, b);
    double crossing[2];
    if (!graze_crossing(from.p, junction.p, arc, crossing)) return;
    const bool was_closed = pokarr_is_closed(array) != 0;
    set(array, b, crossing);
    if (b == array.count - 1 && was_closed) copy_entry(array, b, 0);
}

void pokarr_join_arc(int a, int b, int mode, pokarr& array)
{
    if (array.dimension != 2 || array.count < 5 || b < 0 || b >= array.count) return;
    if (mode == 1 && a == array.count - 1) a = 0;
    if (a < 0 || a + 4 > array.count - 1 || !pk_is_marker(array.x[a + 1])) return;
    const bool was_closed = pokarr_is_closed(array) != 0;
    const entry_point p1 = at(array, mode == 1 ? b : a);
    const entry_point p2 = at(array, mode == 1 ? a + 4 : b);
    const double r = array.x[a + 2];
    const entry_point old_centre = at(array, a + 3);
    double u1[2], u2[2], length = 0.0;
    int unit = 0;
    v2subd(p1.p, old_centre.p, u1);
    v2subd(p2.p, old_centre.p, u2);
    v2untd(u1, length, unit);
    v2untd(u2, length, unit);
    if (unit != 0 || v2dotd(u1, u2) <= kOppositeDot) return;
    if (squared(p1.p, p2.p) >= kWidestGap2 * r * r) return;
    double centre[2];
    if (!new_centre(p1.p, p2.p, r, old_centre.p, centre)) return;
    const int direction = pk_arc_direction(array.y[a + 2]);
    const entry_point old_start = at(array, a), old_end = at(array, a + 4);
    if (turn_flips(old_centre.p, centre, direction, old_start.p, old_end.p, p1.p, p2.p)) return;
    set(array, a + 3, centre);
    const refit arc{centre, r, direction, p1.p, p2.p};
    const int last = array.count - 1;
    if (mode == 0) {
        const int before = arc_ending_at(array, a);
        if (before >= 0 && move_junction(array, before, arc, a) && a == 0) copy_entry(array, 0, last);
        move_far_junction(array, a, b, arc, was_closed);
        return;
    }
    const int before = arc_ending_at(array, b);
    if (before >= 0 && move_junction(array, before, arc, b) && b == 0) copy_entry(array, 0, last);
    const int after = arc_starting_at(array, a + 4);
    if (after >= 0 && move_junction(array, after, arc, a + 4) && a + 4 == last) copy_entry(array, last, 0);
}
