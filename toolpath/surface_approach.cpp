// SRFAPR: the approach onto a point of a surface pass by the approach kind, through the Z-up
// approach onto the start of its lateral move (see surface_approach.hpp).
#include "toolpath/surface_approach.hpp"

#include "host/vantu_compare.hpp"
#include "host/vantu_messages.hpp"
#include "nc_services/connect_params.hpp"
#include "nc_services/machining_type.hpp"
#include "pocket_arrays/status_words.hpp"
#include "toolpath/approach_common.hpp"
#include "toolpath/approach_retract.hpp"
#include "toolpath/markers.hpp"
#include "toolpath/modal_setters.hpp"
#include "toolpath/motion_writers.hpp"
#include "toolpath/move_writer_state.hpp"
#include "toolpath/surface_moves.hpp"
#include "toolpath/surface_query_seams.hpp"

namespace {

// The marker pair and the open and close codes that bracket every approach written by SRFAPR.
constexpr int kApproachPair = 5, kApproachOpen = 9, kApproachClose = 10;
constexpr int kTouchMode = 1;
// Four steps of 11.25 degrees end at 270, so the tangent arc starts at 225 and the opposite arc at
// 315; the points lie at 225, 236.25, 247.5, 258.75 and 270.
constexpr float kArcStep = 11.25f, kArcEnd = 270.0f;
constexpr int kArcSteps = 4;
// On machining type 2 the check of the last arc point reaches half a step past P.
constexpr float kCheckPastP = 5.625f;
constexpr const char* kArcPrefix = "WARNING: APPROACH MOTION AT:";
constexpr const char* kLinePrefix = "WARNING:  APPROACH MOTION AT:";
// The suffix follows the point's last coordinate after a blank.
constexpr const char* kGougeSuffix = " GOUGING THE|SURFACES, EXECUTING Z_UP APPROACH";

// The moves a kind writes after the Z-up approach onto points.front() (kind 1: points = P).
struct approach_plan {
    // kind stays Z-up unless a planner sets it after every gouge check has passed, so an early
    // return always yields a Z-up plan.
    int kind = kKindZUp;
    std::vector<point3> points;
    // arc is filled only for the horizontal-arc kind and is read only by approach_moves for that
    // kind.
    horizontal_arc arc;
};

approach_plan z_up(const point3& point)
{
    approach_plan plan;
    plan.points.assign(1, point);
    return plan;
}

// The five points of the vertical arc from 225 or 315 degrees to P, each chord checked.
approach_plan tangent_arc(int kind, const point3& point, const point3& neighbour)
{
    const connect_params& c = connect_params_block();
    point3 path{};
    // Without a horizontal direction from P towards the neighbour no arc can be laid, so the
    // approach falls back to Z-up.
    if (!horizontal_unit(point, neighbour, path)) return z_up(point);
    const float step = kind == kKindTangent ? kArcStep : -kArcStep;
    approach_plan plan;
    for (int i = kArcSteps; i >= 0; --i)
        plan.points.push_back(vertical_arc_point(point, path, c.arc_radius, kArcEnd - step * i));
    // Each chord from the previous point is checked; one gouge discards the whole arc and returns
    // the Z-up plan onto P.
    for (std::size_t i = 1; i < plan.points.size(); ++i) {
        point3 to = plan.points[i];
        // On machining type 2 the last chord is checked up to 275.625 degrees for the tangent arc,
        // or 264.375 for the opposite arc, instead of ending at 270.
        if (i + 1 == plan.points.size() && machining_type() == 2)
            to = vertical_arc_point(point, path, c.arc_radius,
                                    kArcEnd + (kind == kKindTangent ? kCheckPastP : -kCheckPastP));
        if (lateral_gouges(plan.points[i - 1], to, kArcPrefix, kGougeSuffix)) return z_up(point);
    }
    plan.kind = kind;
    return plan;
}

approach_plan plan_approach(int kind, const point3& point, const point3& neighbour, const point3& normal)
{
    const connect_params& c = connect_params_block();
    if (kind == kKindTangent || kind == kKindTangentOpposite) return tangent_arc(kind, point, neighbour);
    if (kind == kKindHorizontalArc) {
        approach_plan plan;
        point3 path{};
        // The arc's chords are checked pairwise; on success the Z-up move goes to the arc's last
        // point, and arc_move_tol01 later ends the arc at P.
        if (horizontal_unit(point, neighbour, path) &&
            horizontal_arc_points(point, path, normal, c.arc_radius, c.check_tolerance, plan.arc)) {
            for (std::size_t i = 1; i < plan.arc.points.size(); ++i)
                if (lateral_gouges(plan.arc.points[i], plan.arc.points[i - 1], kArcPrefix, kGougeSuffix))
                    return z_up(point);
            plan.kind = kind;
            plan.points.assign(1, plan.arc.points.back());
            return plan;
        }
        // When no horizontal arc can be laid, the kind falls to the normal horizontal line and is
        // planned like the line kinds below.
        usmsgc("[SRFAPR]MOVEMENT IN NORMAL DIRECTION,  PERFORM NORMAL HORIZONTAL APPROACH");
        kind = kKindHorizontalNormal;
    }
    // Line kinds, including that fallback, need a start from lateral_line_point and a gouge-free
    // line from it to P; otherwise the plan is Z-up onto P.
    point3 start{};
    if (!lateral_line_point(kind, point, neighbour, normal, start) ||
        lateral_gouges(start, point, kLinePrefix, kGougeSuffix))
        return z_up(point);
    approach_plan plan;
    plan.kind = kind;
    plan.points = {start, point};
    return plan;
}

// The Z-up approach onto the plan's first point and the kind's moves onto P.
void approach_moves(int dimension, const approach_plan& plan, const point3& point, const point3& direction, int& status)
{
    // The Z-up move always comes first and goes to the plan's first point; for a Z-up plan that
    // point is P and nothing follows.
    ZAPR(dimension, plan.points.front(), direction, status);
    if (status < 0 || plan.kind == kKindZUp) return;
    if (plan.kind == kKindHorizontalArc) {
        arc_move_tol01(dimension, 1, plan.arc.sweep, plan.arc.centre, point, direction, status);
    } else if (plan.kind == kKindTangent || plan.kind == kKindTangentOpposite) {
        // The tangent arc is written as a string of moves at plunge feed; PCLSST_entry runs even
        // after a failed move, but base feed is restored only on success.
        set_mch_change_mode(kFeedPlunge);
        set_tp_flag(0, status);
        for (std::size_t i = 1; i < plan.points.size() && status >= 0; ++i)
            string_move_entry(dimension, plan.points[i], direction, status);
        PCLSST_entry();
        if (status >= 0) set_mch_change_mode(kFeedBase);
    } else {
        pline_feed_mode3(dimension, point, direction, status);
    }
}

}  // namespace

// flag 0 does nothing and flag 1 forces Z-up. A dimension other than 1, 2 or 4 is reported and
// treated as 1, and 4 is treated as 2.
void SRFAPR(int dimension, const point3& point, const point3& neighbour, const point3& normal, const point3& direction,
            int& flag, int& status)
{
    status = 0;
    if (flag == 0) return;
    if (dimension < 1 || dimension == 3 || dimension > 4) {
        eroutc("SRFAPR, ONLY DIM2/3 IS PERMITTED ", 0);
        dimension = 1;
    }
    if (dimension == 4) dimension = 2;
    const connect_params& c = connect_params_block();
    int kind = c.approach_kind;
    // An unknown kind is tolerated only with flag 1, because that flag forces Z-up anyway.
    const bool known = kind >= kKindZUp && kind <= kKindHorizontalArc;
    if (!known && flag != 1) {
        eroutc("SRFAPR, ERRORS IN LIST", 0);
        status = kFailed;
        return;
    }
    // Kinds from tangent to path take their direction from P and the neighbour, so equal points
    // force Z-up.
    if (known && kind >= kKindTangent && kind <= kKindPath && eqpt3(point.data(), neighbour.data()) != 0) {
        report_point("[SRFAPR]EQUAL POINTS, PERFORM Z_UP APPROACH AT:", point);
        kind = kKindZUp;
    }
    if (flag == 1) kind = kKindZUp;
    linnet_mode_set(kTouchMode);
    approach_plan plan = z_up(point);
    if (kind != kKindZUp) {
        const int type = machining_type();
        // On these machining types a pending retract is run before a lateral approach is planned;
        // its failure returns before any marker is written.
        if (type == 2 || type == 14 || type == 27 || type == 28) {
            pending_retract_run(status);
            if (status < 0) return;
        }
        plan = plan_approach(kind, point, neighbour, normal);
    }
    // The open marker carries the plan's kind, which records any fallback to Z-up rather than the
    // configured kind.
    tp_mrkr_write(kMarkerOpen, kApproachPair, kApproachOpen, 0.0f, plan.kind, status);
    if (status >= 0) {
        approach_moves(dimension, plan, point, direction, status);
        int closed = 0;
        // The close marker is written whenever the open succeeded, using its own status word; its
        // status replaces the main one only when the moves succeeded, so an earlier failure is
        // never overwritten.
        tp_mrkr_write(kMarkerClose, kApproachPair, kApproachClose, 0.0f, 0, closed);
        if (status >= 0) status = closed;
    }
    // Every failure is reported once here and returned as kFailed.
    if (status < 0) {
        eroutc("SRFAPR, ERRORS IN LIST", 0);
        status = kFailed;
    }
}
