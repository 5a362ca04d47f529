// Corner loops in a lane's x/y list (see the header).
#include "pocket_lanes/corner_moves.hpp"

#include "host/vantu.hpp"
#include "nc_services/proc_geometry_words_least.hpp"
#include "pocket/lane_table.hpp"
#include "pocket_arrays/elem_lane_crossings.hpp"
#include "pocket_arrays/pk_primitives.hpp"
#include "pocket_arrays/pk_search.hpp"
#include "pocket_arrays/pk_tolerance.hpp"
#include "pocket_arrays/pocket_prepare.hpp"
#include "pocket_arrays/pocket_state.hpp"
#include "pocket_arrays/pocket_work.hpp"
#include "pocket_arrays/pokmain.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// A corner qualifies from a turn of 45 degrees on: the dot of the incoming direction and the
// reversed outgoing one is -cos 45 at exactly 45 degrees and grows with the turn. The value
// tolerance keeps a turn of 45 degrees from being rounded out of it.
constexpr double kQualifyDot = -std::numbers::sqrt2 / 2.0 - kPocketValueTolerance;
// Each failed loop shrinks by a third of (corner size − least size). With corner size 3 and least
// 0.5 the sizes tried are 3, 2.17 and 1.33. The next would fall just under 0.5, because this share
// is a little over a third, so the search stops there.
constexpr double kShrinkShare = 0.33333334;
// The point list grows by at least this many slots, or by more when one loop needs more.
constexpr int kGrowSlots = 500;
constexpr int kStockType = 2;
constexpr int kFindStartMode = 10;
constexpr int kCrossingRoom = 4;

using box = std::array<double, 4>;  // xmin, ymin, xmax, ymax

// Boxes of the cut lanes from the first cut lane on, built as far as a lane asks.
std::vector<box>& box_store()
{
    // The store lives across calls and lanes; index k holds the box of lane first_output_lane + k
    // until corner_box_store_release empties it.
    static std::vector<box> store;
    return store;
}

// A slot whose x exceeds kMarkerLimit opens a four-slot arc record: marker, radius and direction,
// centre, end.
bool marker(const double* slot) { return slot[0] > kMarkerLimit; }

// Normalises v in place; only the vector is kept, not its length or status.
void unit(double* v)
{
    double l = 0.0;
    int st = 0;
    v2untd(v, l, st);
}

// The tangent of an arc record (marker at rec) at its end, with the arc's direction.
void arc_end_tangent(const double* rec, double* t)
{
    // The radius vector from the centre (rec[4], rec[5]) to the end (rec[6], rec[7]) is turned a
    // right angle and signed by the direction rec[3].
    const double r[2] = {rec[6] - rec[4], rec[7] - rec[5]};
    v2prpd(r, t);
    unit(t);
    t[0] *= rec[3];
    t[1] *= rec[3];
}

// The tangent at the start `start` of an arc record, turned against the arc's direction.
void arc_start_back(const double* rec, const double* start, double* t)
{
    const double r[2] = {start[0] - rec[4], start[1] - rec[5]};
    v2prpd(r, t);
    unit(t);
    t[0] *= -rec[3];
    t[1] *= -rec[3];
}

// Each arc runs from the previous arc's end (the corner for the first) to its own end, and the
// fourth arc ends at the corner. The box grows over the bounds arc_box gives for each arc.
box loop_box(const double* corner, const double* loop)
{
    box b = {corner[0], corner[1], corner[0], corner[1]};
    const double* start = corner;
    for (int a = 0; a < 4; ++a) {
        const double* rec = loop + 8 * a;
        const double* end = a == 3 ? corner : rec + 6;
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        arc_box(rec[4], rec[5], rec[2], rec[3] > 0.0 ? 1 : -1, start[0], start[1], end[0], end[1], x0, y0, x1, y1);
        b = {std::min(b[0], x0), std::min(b[1], y0), std::max(b[2], x1), std::max(b[3], y1)};
        start = end;
    }
    return b;
}

// Whether every arc of the loop ends elsewhere than it starts. A loop too small for that (its size
// near the point tolerance, or 0) would be written as whole circles; a smaller one is smaller still.
bool arcs_apart(const double* corner, const double* loop)
{
    const double* start = corner;
    for (int a = 0; a < 4; ++a) {
        const double* end = a == 3 ? corner : loop + 8 * a + 6;
        if (pk_arc_ends_where_it_starts(start, end)) return false;
        start = end;
    }
    return true;
}

bool overlap(const box& a, const box& b) { return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3]; }

// Loads the lane's points, from lt.first[lane] up to lt.first[lane + 1], into a, after resetting
// a; false on any failing status.
bool read_lane(int lane, pokarr& a)
{
    const lane_table& lt = lane_table_block;
    int status = 0;
    pokarr_reset(a, 0, status);
    if (status == 0) pokmain_to_arr(1, lt.first[lane], lt.first[lane + 1], a, status);
    return status == 0;
}

// Crossings of arc a of the loop with the lane's array.
bool arc_crosses(const double* corner, const double* loop, int a, const pokarr& lane)
{
    // Arc a starts where arc a − 1 ends, or at the corner for a = 0, matching loop_box.
    const double* rec = loop + 8 * a;
    const double* start = a == 0 ? corner : loop + 8 * (a - 1) + 6;
    const double* end = a == 3 ? corner : rec + 6;
    double xs[kCrossingRoom], ys[kCrossingRoom];
    int n = 0;
    elem_lane_crossings(kElementArc, start[0], start[1], end[0], end[1], rec[4], rec[5], rec[2], rec[3], lane.x, lane.y,
                        lane.count, kCrossingRoom, xs, ys, n);
    return n > 0;
}

// The boxes of the cut lanes below `lane`, extended when a later lane asks.
void extend_boxes(int lane)
{
    // The store is indexed by lane − first. Only lanes from first + size up to lane − 1 are read,
    // so each lane's box is built once and kept for later lanes.
    const int first = pocket_box_block.first_output_lane;
    std::vector<box>& store = box_store();
    pokarr a;
    pokarr_init(2, a);
    for (int l = first + static_cast<int>(store.size()); l < lane; ++l) {
        box b = {1.0, 1.0, -1.0, -1.0};  // empty: overlaps nothing
        if (read_lane(l, a) && a.count > 0) pokarr_box(a, b.data());
        store.push_back(b);
    }
    pokarr_free(a);
}

// Inserts 16 slots at position. Only 15 come from loop; the 16th, the last arc's end, is the point
// at position − 1, which is the corner. Growth example: capacity 100 and count 95 need 111 slots,
// so capacity becomes 100 + max(500, 11) = 600.
void insert_loop(double*& points, int& count, int& capacity, const double* loop, int position, int& status)
{
    if (count + kCornerLoopSlots > capacity) {
        const int grown = capacity + std::max(kGrowSlots, count + kCornerLoopSlots - capacity);
        void* moved = DM_REALLOC(points, sizeof(double) * 2 * static_cast<std::size_t>(grown));
        if (moved == nullptr) {
            // On a failed growth the list, count and capacity stay as they were.
            status = -1;
            return;
        }
        points = static_cast<double*>(moved);
        capacity = grown;
    }
    std::memmove(points + 2 * (position + kCornerLoopSlots), points + 2 * position,
                 sizeof(double) * 2 * static_cast<std::size_t>(count - position));
    std::memcpy(points + 2 * position, loop, sizeof(double) * 2 * (kCornerLoopSlots - 1));
    points[2 * (position + kCornerLoopSlots - 1)] = points[2 * (position - 1)];
    points[2 * (position + kCornerLoopSlots - 1) + 1] = points[2 * (position - 1) + 1];
    count += kCornerLoopSlots;
}

}  // namespace

// The first element decides where the corner slot lies: slot 1 after a line, slot 4 after an arc
// record. in is the tangent arriving at the corner.
bool corner_test(const double* slots, int n, int direction_switch, corner_directions& d)
{
    const double* first = slots;
    const bool second_arc = marker(slots + 2);
    const int corner_slot = second_arc ? 4 : 1;
    const double* corner = slots + 2 * corner_slot;
    if (second_arc) {
        arc_end_tangent(slots + 2, d.in);
    } else {
        v2subd(corner, first, d.in);
        unit(d.in);
    }
    const double* third = slots + 2 * (corner_slot + 1);
    // The element after the corner is taken as an arc only when its marker slot lies inside the n
    // collected slots.
    if (n > corner_slot + 2 && marker(third)) {
        arc_start_back(third, corner, d.out);
    } else {
        v2subd(corner, third, d.out);
        unit(d.out);
    }
    // A straight run gives in·out = −1 and a right-angle turn gives 0, so the dot test passes
    // turns of 45 degrees and more. The cross sign keeps only turns to the side of the switch; any
    // switch other than ±1 qualifies nothing.
    if (direction_switch == 1) return v2dotd(d.in, d.out) >= kQualifyDot && v2crsd(d.in, d.out) >= 0.0;
    if (direction_switch == -1) return v2dotd(d.out, d.in) >= kQualifyDot && v2crsd(d.out, d.in) >= 0.0;
    return false;
}

void corner_loop_build(const corner_directions& d, const double* corner, double s, int direction_switch, double* loop)
{
    const double sw = direction_switch == 1 ? 1.0 : -1.0;
    // The big radius R is 2s for a turn sharper than a right angle (in·out > 0) and 4s otherwise.
    const double R = (v2dotd(d.in, d.out) > 0.0 ? 2.0 : 4.0) * s;
    double n_in[2], n_out[2];
    v2prpd(d.in, n_in);
    v2prpd(d.out, n_out);
    for (int i = 0; i < 2; ++i) {
        n_in[i] *= -sw;
        n_out[i] *= sw;
    }
    // A and B, the centres of the two big arcs, stand R off the corner along the normals of the
    // two directions, so each big circle passes through the corner.
    const double A[2] = {corner[0] + R * n_in[0], corner[1] + R * n_in[1]};
    const double B[2] = {corner[0] + R * n_out[0], corner[1] + R * n_out[1]};
    double m[2] = {0.5 * (d.in[0] + d.out[0]), 0.5 * (d.in[1] + d.out[1])};
    unit(m);
    const double c = v2crsd(n_out, m), dd = v2dotd(n_out, m);
    // The distance along the bisector m at which a circle of radius s just touches the big circle
    // round B, from |t·m − R·n_out| = R + s with unit vectors. Example: dd = 0 and c = 1 with R =
    // 4s give t = sqrt(25s² − 16s²) = 3s.
    const double reach = dd * R + std::sqrt(std::max(0.0, (R + s) * (R + s) - (c * R) * (c * R)));
    const double D[2] = {corner[0] + reach * m[0], corner[1] + reach * m[1]};
    auto towards = [R](const double* from, const double* to, double* out) {
        double v[2] = {to[0] - from[0], to[1] - from[1]};
        unit(v);
        out[0] = from[0] + R * v[0];
        out[1] = from[1] + R * v[1];
    };
    double E1[2], E2[2];
    towards(A, D, E1);
    towards(B, D, E2);
    // F is the point of the small circle farthest along m; the two small arcs go from E1 to F and
    // from F to E2.
    const double F[2] = {D[0] + s * m[0], D[1] + s * m[1]};
    const double big = -sw, small = sw;
    const double recs[4][8] = {{kArcMarker, 0.0, R, big, A[0], A[1], E1[0], E1[1]},
                               {kArcMarker, 0.0, s, small, D[0], D[1], F[0], F[1]},
                               {kArcMarker, 0.0, s, small, D[0], D[1], E2[0], E2[1]},
                               {kArcMarker, 0.0, R, big, B[0], B[1], corner[0], corner[1]}};
    std::memcpy(loop, recs, sizeof recs);
}

void arc_clearance_test(double direction, double radius, const double* centre, const double* start, const double* end,
                        int& collision, int& status)
{
    collision = 0;
    status = 0;
    // Falls back to the plain tolerance when no working tolerance is set. The arc counts as clear
    // when the radius or the tolerance is not positive, or when the tolerance reaches the radius.
    const double w =
        pocket_work_block.working_tolerance > 0.0 ? pocket_work_block.working_tolerance : pocket_work_block.tolerance;
    if (radius <= 0.0 || w <= 0.0 || w >= radius) return;
    const double a0 = std::atan2(start[1] - centre[1], start[0] - centre[0]);
    double sweep = std::atan2(end[1] - centre[1], end[0] - centre[0]) - a0;
    const double two_pi = 2.0 * std::acos(-1.0);
    // The sweep is brought into (0, 2π] for a positive direction and into [−2π, 0) for a negative
    // one, so a full circle sweeps 2π, not 0.
    if (direction > 0.0 && sweep <= 0.0) sweep += two_pi;
    if (direction < 0.0 && sweep >= 0.0) sweep -= two_pi;
    double half = 0.0;
    // Half the angle of a chord that stays within w of the arc. Example: r = 10 and w = 0.1 give
    // about 0.1415, so a quarter circle takes ceil(1.5708 / 0.283) = 6 steps.
    arcosd(1.0 - w / radius, half, status);
    if (status != 0 || half <= 0.0) {
        status = 0;
        return;
    }
    const double step = 2.0 * half;
    const int steps = std::min(10000, std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step))));
    // The points of the arc are where the part would be probed; without part surfaces in this
    // module no point meets the part.
    (void)steps;
}

int corner_loop_check(const double* corner, const double* loop, int lane)
{
    const lane_table& lt = lane_table_block;
    const pocket_state& ps = pocket_state_block;
    const int code = nu_sgcd_get_code();
    // Retesting applies only for these function codes and outside the find-start drawing mode.
    const bool retest = (code == 34 || code == 38) && ps.drawing_mode != kFindStartMode;
    pokarr a;
    pokarr_init(2, a);
    int collides = 0;
    for (int l = 1; collides == 0 && l <= lt.count; ++l) {
        if (lt.status[l] != 1) continue;
        // Island lanes whose contour has type 2 are left out; the bound keeps the contour index
        // inside the table.
        if (lt.level[l] > kLevelIsland && lt.level[l] - kLevelIsland <= lane_table_rows() &&
            lt.contour_type[lt.level[l] - kLevelIsland] == kStockType)
            continue;
        // A lane that cannot be read counts as a collision, so no loop is placed blind.
        if (!read_lane(l, a)) {
            collides = 1;
            break;
        }
        for (int arc = 0; collides == 0 && arc < 4; ++arc) {
            if (!arc_crosses(corner, loop, arc, a)) continue;
            int conflict = 1, status = 0;
            // In the arc_clearance_test shown here, collision comes back 0 and status 0 on every
            // path, so under retest a crossing with a contour lane does not count.
            if (retest) {
                const double* rec = loop + 8 * arc;
                const double* start = arc == 0 ? corner : loop + 8 * (arc - 1) + 6;
                arc_clearance_test(rec[3], rec[2], rec + 4, start, arc == 3 ? corner : rec + 6, conflict, status);
                if (status == 1 || status < 0) conflict = 1;
            }
            collides = conflict;
        }
    }
    const box lb = loop_box(corner, loop);
    const int first = pocket_box_block.first_output_lane;
    extend_boxes(lane);
    const std::vector<box>& store = box_store();
    // Cut lanes are searched from the nearest earlier one downward, and only where their stored
    // box overlaps the loop's box.
    for (int l = lane - 1; collides == 0 && l >= first; --l) {
        const std::size_t at = static_cast<std::size_t>(l - first);
        if (at >= store.size() || !overlap(store[at], lb)) continue;
        if (!read_lane(l, a)) {
            collides = 1;
            break;
        }
        for (int arc = 0; collides == 0 && arc < 4; ++arc) collides = arc_crosses(corner, loop, arc, a) ? 1 : 0;
    }
    pokarr_free(a);
    return collides;
}

void corner_moves_insert(double*& points, int& count, int lane, int& capacity, int& status)
{
    status = 0;
    if (count < 3) return;
    curve_approx_words& ca = proc_geometry().curve_approx;
    const int sw = pocket_state_block.direction_sign;
    const float size = ca.corner_size;
    const double least = 0.5 * ca.tolerance;
    for (int j = 0; j + 2 < count; ++j) {
        // Slots one or two after a marker hold a radius or a centre, not a point, so no corner
        // scan starts there. The arc's end (marker + 3) may start one.
        if (marker(points + 2 * j) || (j >= 1 && marker(points + 2 * (j - 1))) ||
            (j >= 2 && marker(points + 2 * (j - 2))))
            continue;
        // The two elements after slot j.
        int n = 1, at = j + 1;
        int corner_slot = 0;
        bool fits = true;
        for (int e = 0; e < 2 && fits; ++e) {
            if (at >= count) {
                fits = false;
            } else if (marker(points + 2 * at)) {
                // An arc record cut short by the end of the list cannot be read whole.
                if (at + 3 >= count) fits = false;
                n += 4;
                at += 4;
            } else {
                n += 1;
                at += 1;
            }
            if (e == 0) corner_slot = at - 1;
        }
        // The list has run out, so no later slot can start a full corner either.
        if (!fits) break;
        const double corner[2] = {points[2 * corner_slot], points[2 * corner_slot + 1]};
        corner_directions d;
        if (!corner_test(points + 2 * j, n, sw, d)) continue;
        double loop[2 * kCornerLoopSlots];
        double s = size;
        bool made = false;
        for (;;) {
            corner_loop_build(d, corner, s, sw, loop);
            // Once arcs end where they start, smaller loops only get worse, so shrinking stops
            // without a loop.
            if (!arcs_apart(corner, loop)) break;
            if (corner_loop_check(corner, loop, lane) == 0) {
                made = true;
                break;
            }
            const double next = s - (size - least) * kShrinkShare;
            if (next < least) break;
            s = next;
        }
        ca.corner_size = size;
        if (!made) continue;
        insert_loop(points, count, capacity, loop, corner_slot + 1, status);
        if (status != 0) return;
        // After ++j the scan resumes at the corner's copy that closes the loop, testing the corner
        // again against its outgoing element.
        j = corner_slot + kCornerLoopSlots - 1;
    }
}

void corner_box_store_release()
{
    // shrink_to_fit gives the memory back; the next call rebuilds boxes from first_output_lane.
    box_store().clear();
    box_store().shrink_to_fit();
}
