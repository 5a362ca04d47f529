// linnet_touch_point (see the header). The move is walked station by station: the cutter (grown
// by the stock) is lowered at each station; the next station lies a step further on, the step
// halved while the cutter's height between the two, checked at stations close enough to tell it
// everywhere, strays from the straight line between them by more than the tolerance, or while
// one of them finds the surfaces and the other does not (so a string ends within the smallest
// step, the tolerance, of where the surfaces end), or while the height may stand above the chord
// by more than the tolerance anywhere between the stations: that is bounded from the triangles
// the cutter sweeps over (swept_above), since checked stations cannot tell what the height does
// between them where a contact wins only there (a vertex beside the axis, a spike under a ball's
// side, a rim meeting the surface across a hole). Below the
// smallest a step is halved only while the chord dips into the part or its rise is more than the
// slopes of the tool's height at its ends tell (a jump: the tool's equator meeting the rim of a
// hole); a step that cannot be halved further and still rises by more than the tolerance spans a
// jump, and the string breaks there as where the surfaces end. The step starts at half
// the cutter's radius and doubles back after each station. The strings are written into the
// caller's arrays as they grow, so a capacity that runs out leaves the last string open.
#include "cutter/linnet_touch_point.hpp"

#include "cutter/drop_front.hpp"
#include "cutter/flat_sweep_bound.hpp"
#include "cutter/stock_cutter.hpp"
#include "cutter/tool_push.hpp"
#include "host/vantu_messages.hpp"
#include "nc_services/linnet_params_least.hpp"
#include "pocket_arrays/status_words.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The largest step, as a share of the cutter's radius: a surface that the cutter can touch lies
// under it over a stretch of the move of about its diameter.
constexpr double kStepOfRadius = 0.5;
// A step is the smallest when it is within the rounding of its share of the move from it; it
// lands on the move's end when it stops within that rounding of it.
constexpr double kStepRounding = 1.0 + 1.0e-9;
// The tool's height is checked at stations between two string points (drop_station_spacing: it
// rises at most half the tolerance above them between two), the string's chord standing at most
// this share of the tolerance below it there, so that it dips no deeper than the tolerance; above
// the tool's height (cutting air) it may stand the whole tolerance.
constexpr double kDipShare = 0.5;
// A contact normal whose z is at most this in size stands upright: it tells no slope of the
// tool's height (a unit vector's component).
constexpr double kUprightNormal = 1.0e-3;
// The smallest step, as a share of the move, when the tolerance sets none.
constexpr double kFinestShare = 1.0 / (1 << 20);
// Where the air under a chord between two checked stations may pass the tolerance, it is checked
// again at a station between them, at most this many times deep, before the step is halved; the
// station lies at least this share of their distance from either.
constexpr int kAirRefinements = 2;
constexpr double kAirSplitMargin = 0.25;

// The smallest steps of a move (lengths): below finest a step is halved only while its chord
// dips into the part, below least never (the touch-point mode's cap on points holds both at
// its own smallest step).
struct step_limits {
    double finest = 0.0;
    double least = 0.0;
};

// The straight line between two string points: its height at distance x along the move from
// the first.
struct chord {
    double start, rise;  // rise per unit along the move
    double at(double x) const { return start + rise * x; }
};

// One station: its parameter along the move and, when the cutter found the surfaces, the tip and
// the contact normal.
struct station {
    double t = 0.0;
    bool found = false;
    float tip[3] = {};
    float normal[3] = {};
    float contact[3] = {};   // the touched point of the surfaces
    float triangle[9] = {};  // the corners of the triangle touched there
};

// A station checked within a step, at distance `at` along the move from the step's start.
struct placed {
    station s;
    double at = 0.0;
};

// A step from a to b, of length h, and its chord.
struct step {
    const station& a;
    const station& b;
    double h;
    chord line;
};

// The caller's arrays and what has been written into them.
struct touch_strings {
    float* points;
    float* normals;
    float* values;
    int* counts;
    int point_capacity;
    int string_capacity;
    int strings = 0;
    int total = 0;
    bool open = false;  // the last string goes on

    // Appends the station to the open string, or to a new one; false when a capacity ran out.
    bool add(const station& s)
    {
        if (total == point_capacity || (!open && strings == string_capacity)) return false;
        if (!open) {
            counts[strings++] = 0;
            open = true;
        }
        std::copy(s.tip, s.tip + 3, points + 3L * total);
        if (normals != nullptr) std::copy(s.normal, s.normal + 3, normals + 3L * total);
        if (values != nullptr) values[total] = static_cast<float>(s.t);
        ++counts[strings - 1];
        ++total;
        return true;
    }
};

// The lower surface of the current cutter grown by the stock.
drop_profile grown_profile(float stock)
{
    const stock_cutter grown(stock);
    located_cutter cutter{};
    return located_cutter_get("linnet_touch_point", cutter) ? located_profile(cutter) : drop_profile{};
}

// The walk of one move.
class touch_walk {
public:
    // flat: the radius of an untapered, untilted flat end without stock, whose height is bounded
    // between stations in closed form, else 0 (see swept_above).
    touch_walk(const float* start, const float* end, float tolerance, float stock, double flat)
        : start_(start), end_(end), tolerance_(tolerance), stock_(stock),
          length_(std::hypot(static_cast<double>(end[0]) - start[0], static_cast<double>(end[1]) - start[1])),
          spacing_(drop_station_spacing(tolerance, stock)), flat_(flat), profile_(grown_profile(stock)),
          by_contacts_(linnet_params_block.tilted_axis == 0)
    {}

    double length() const { return length_; }

    // The cutter lowered at parameter t; false when it could not be lowered.
    bool drop(double t, station& s) const
    {
        const float at[3] = {static_cast<float>(start_[0] + t * (end_[0] - start_[0])),
                             static_cast<float>(start_[1] + t * (end_[1] - start_[1])), start_[2]};
        int status = 0;
        s.t = t;
        stock_drop("linnet_touch_point", at, stock_, s.tip, s.normal, s.contact, s.triangle, status);
        s.found = status == kStockFound;
        return status >= 0;
    }

    // Whether the step from a to b (of length h) must be halved; false when a drop failed too. A
    // step of the smallest length (finest) is halved further, down to `least`, only while its
    // chord dips below the tool's height: where the height rises steeply (at the rim of a hole,
    // over a fold) such a chord would cut the part deeper than the tolerance.
    bool too_long(const station& a, const station& b, double h, const step_limits& limits, bool& failed) const
    {
        if (h <= limits.least * kStepRounding) return false;
        const bool smallest = h <= limits.finest * kStepRounding;
        if (a.found != b.found) return !smallest;
        if (!a.found) return false;
        const double rise = static_cast<double>(b.tip[2]) - a.tip[2];
        if (smallest && !rise_explained(a, b, h, rise)) return true;
        const double along = std::hypot(h, rise);
        const int parts = std::max(2, static_cast<int>(std::ceil(along / std::max(spacing_, limits.finest))));
        const step s{a, b, h, {a.tip[2], rise / h}};
        std::vector<placed>& row = row_;
        row.assign(1, {a, 0.0});
        for (int k = 1; k <= parts; ++k) {
            const double share = static_cast<double>(k) / parts;
            placed between{b, share * h};
            if (k < parts && !drop_along(s, between.at, between.s)) {
                failed = true;
                return false;
            }
            if (!between.s.found) {
                if (smallest) continue;
                return true;
            }
            const double up = above(s, between);
            if (up > kDipShare * tolerance_) return true;
            if (!smallest && (-up > tolerance_ || too_much_air(s, row.back(), between, kAirRefinements))) return true;
            row.push_back(between);
        }
        return !smallest && swept_above(s);
    }

    // Whether the cutter's height stands more than the tolerance above the chord of the step
    // anywhere between its stations, from the triangles it sweeps over: a flat end's bottom
    // resting on a vertex between two, its rim meeting the surface across a hole (seeds 10591 and
    // 10687 of the surface clearing, 0.036 and 0.011 over the chord), a ball's side meeting a
    // spike beside the move, which the slopes at the stations cannot tell. An untapered, untilted
    // flat end without stock is bounded in closed form, any other cutter by secants through drops
    // on each triangle.
    bool swept_above(const step& s) const
    {
        const double ux = (end_[0] - start_[0]) / length_, uy = (end_[1] - start_[1]) / length_;
        const double along = s.a.t * length_;
        const flat_sweep sweep{
            {start_[0] + along * ux, start_[1] + along * uy}, ux, uy, s.h, s.line.start, s.line.rise};
        return flat_ > 0.0 ? flat_sweep_above(sweep, flat_, tolerance_)
                           : cutter_sweep_above(sweep, start_[2], stock_, tolerance_);
    }

    // The cutter lowered at distance x along the step s; false when it could not be lowered.
    bool drop_along(const step& s, double x, station& out) const
    {
        return drop(s.a.t + x / s.h * (s.b.t - s.a.t), out);
    }

    // The tool's height rises along the move by this much per unit at s (from its contact normal,
    // which is the normal of the surface the tip runs on); false where the normal stands upright.
    bool slope(const station& s, double& rise) const
    {
        const double n_along = (static_cast<double>(s.normal[0]) * (end_[0] - start_[0]) +
                                static_cast<double>(s.normal[1]) * (end_[1] - start_[1])) /
                               length_;
        if (!(std::fabs(s.normal[2]) > kUprightNormal)) return false;
        rise = -n_along / s.normal[2];
        return true;
    }

    // Whether the rise of the tool's height over a step of length h stays within the tolerance of
    // what the slopes at its ends allow: a height whose slope runs monotonically between them rises
    // no faster than the steeper. An end whose normal stands upright tells no slope; with neither
    // telling one, the rise counts as explained (the dip checks hold the step).
    bool rise_explained(const station& a, const station& b, double h, double rise) const
    {
        double ga = 0.0, gb = 0.0;
        const bool at_a = slope(a, ga), at_b = slope(b, gb);
        if (!at_a && !at_b) return true;
        return std::fabs(rise) <= tolerance_ + h * std::max(std::fabs(ga), std::fabs(gb));
    }

    // Whether the step from a to b, of length h, spans a jump of the tool's height: it could not
    // be halved further below the smallest step and still rises by more than the tolerance.
    bool spans_jump(const station& a, const station& b, double h, const step_limits& limits) const
    {
        return a.found && b.found && limits.least < limits.finest && h <= limits.least * kStepRounding &&
               std::fabs(static_cast<double>(b.tip[2]) - a.tip[2]) > tolerance_;
    }

    // Where the tangents of the tool's height at two checked stations p (at distance x0 along the
    // move from the step's start) and q (at x1) meet between them: x, the height there and the
    // bend, q's slope less p's (above 0 where the height bends upwards). False where a slope is
    // unknown or they meet nowhere between the two.
    bool tangents_meet(const station& p, double x0, const station& q, double x1, double& x, double& height,
                       double& bend) const
    {
        double g0 = 0.0, g1 = 0.0;
        if (!slope(p, g0) || !slope(q, g1) || g0 == g1) return false;
        bend = g1 - g0;
        x = (q.tip[2] - p.tip[2] - g1 * x1 + g0 * x0) / (g0 - g1);
        height = p.tip[2] + g0 * (x - x0);
        return x > x0 && x < x1;
    }

    // How far the chord may stand above the tool's height between two checked stations p (at x0)
    // and q (at x1): where the height bends upwards between them (a fold, or the contact passing
    // from one face to the next), it runs above the tangents of the two stations, which meet below
    // the chord; 0 where it bends downwards (the dip checks hold that side).
    double air_between(const station& p, double x0, const station& q, double x1, const chord& line) const
    {
        double x = 0.0, height = 0.0, bend = 0.0;
        if (!tangents_meet(p, x0, q, x1, x, height, bend) || bend < 0.0) return 0.0;
        return line.at(x) - height;
    }

    // Where the axis stands at distance x along the step s.
    void axis_at(const step& s, double x, double& ax, double& ay) const
    {
        const double along = s.a.t + x / length_;
        ax = start_[0] + along * (end_[0] - start_[0]);
        ay = start_[1] + along * (end_[1] - start_[1]);
    }

    // The height of the cutter with its axis at (ax, ay) dropped onto the point touched at the
    // station p alone: the grown cutter's tip over it less its lift at its distance from the axis,
    // lifted by the stock; -HUGE_VAL where it lies beyond the cutter's reach.
    double on_point(const station& p, double ax, double ay) const
    {
        const double rho = std::hypot(ax - p.contact[0], ay - p.contact[1]);
        return rho <= profile_.outer ? p.contact[2] - profile_.lift(rho) + stock_ : -HUGE_VAL;
    }

    // The same onto the triangle touched at the station p alone (the grown cutter's exact drop on
    // it, lifted by the stock).
    double on_triangle(const station& p, double ax, double ay) const
    {
        double relative[9], contact[3];
        for (int k = 0; k < 9; ++k) relative[k] = p.triangle[k] - (k % 3 == 0 ? ax : k % 3 == 1 ? ay : 0.0);
        const double w = profile_triangle_drop_d(profile_, relative, contact);
        return w > -HUGE_VAL ? w + stock_ : -HUGE_VAL;
    }

    // The secant over [p, q] of the chord of the step s less the cutter dropped (by `on`, either
    // of the above) onto what the station `by` touches, added to lines (at s0 0, per unit of its
    // share of [p, q]) where that stays within reach all along.
    template <class Drop>
    void add_secant(const step& s, const placed& p, const placed& q, const station& by, Drop on, bound_line* lines,
                    int& count) const
    {
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        axis_at(s, p.at, x0, y0);
        axis_at(s, q.at, x1, y1);
        const double f0 = s.line.at(p.at) - (this->*on)(by, x0, y0), f1 = s.line.at(q.at) - (this->*on)(by, x1, y1);
        if (std::isfinite(f0) && std::isfinite(f1)) lines[count++] = {0.0, f0, f1 - f0};
    }

    // How far the step's chord may stand above the tool's height between two checked stations p
    // and q, untilted: the height stands at or above the drops onto what they touch alone, each
    // concave along the move (a convex cutter's), so the chord less either is convex and stays
    // under its secant between p and q; the air is at most the highest of the lowest of the
    // secants (HUGE_VAL where nothing touched stays within reach all along). The touched points
    // first; while they allow more than the tolerance to a cutter without a corner, the touched
    // triangles too, one station's after the other (a flat bottom touching a slope with its rim
    // leaves the touched point at once when it moves down the slope, but not the face). Where it
    // is highest goes to `worst`.
    double air_over_contacts(const step& s, const placed& p, const placed& q, double& worst) const
    {
        bound_line lines[4];
        int count = 0;
        double at = 0.5;
        const auto peak = [&] { return count == 0 ? HUGE_VAL : lowest_lines_peak(lines, count, 0.0, 1.0, at); };
        add_secant(s, p, q, p.s, &touch_walk::on_point, lines, count);
        add_secant(s, p, q, q.s, &touch_walk::on_point, lines, count);
        double best = peak();
        for (const station* by : {&p.s, &q.s}) {
            if (best <= tolerance_ || profile_.corner > 0.0) break;
            add_secant(s, p, q, *by, &touch_walk::on_triangle, lines, count);
            best = peak();
        }
        worst = p.at + at * (q.at - p.at);
        return best;
    }

    // Whether the chord of the step s may stand more than the tolerance above the tool's height
    // between the checked stations p and q: untilted, bounded from what they touch (see
    // air_over_contacts), checked again at a station between them where the bound passes the
    // tolerance or neither stays within the cutter's reach between them, up to `depth` times
    // deep; tilted, from the tangents of the height there, which tell no valley between two bumps.
    bool too_much_air(const step& s, const placed& p, const placed& q, int depth) const
    {
        if (!by_contacts_) return air_between(p.s, p.at, q.s, q.at, s.line) > tolerance_;
        double worst = 0.0;
        if (air_over_contacts(s, p, q, worst) <= tolerance_) return false;
        if (depth == 0) return true;
        const double gap = q.at - p.at;
        placed m{p.s, std::clamp(worst, p.at + kAirSplitMargin * gap, q.at - kAirSplitMargin * gap)};
        if (!drop_along(s, m.at, m.s) || !m.s.found) return true;
        const double up = above(s, m);
        if (up > kDipShare * tolerance_ || -up > tolerance_) return true;
        return too_much_air(s, p, m, depth - 1) || too_much_air(s, m, q, depth - 1);
    }

    // The height of the station m above the step's chord.
    static double above(const step& s, const placed& m) { return m.s.tip[2] - s.line.at(m.at); }

    // The station after a: the step h (a share of the move) halved while too long; h is left at
    // the step taken. A step that ends within the rounding of its length short of the move's end
    // lands on it (the sum of a move's steps, each its share of the move, may round short of 1:
    // a second station a hair before the end would follow). False when a drop failed.
    bool next(const station& a, const step_limits& limits, double& h, station& b) const
    {
        for (;;) {
            const double t = h * kStepRounding >= 1.0 - a.t ? 1.0 : a.t + h;
            h = t - a.t;
            bool failed = false;
            if (!drop(t, b)) return false;
            const bool halve = too_long(a, b, h * length_, limits, failed);
            if (failed) return false;
            if (!halve) return true;
            h = std::max(0.5 * h, limits.least / length_);
        }
    }

private:
    const float* start_;
    const float* end_;
    float tolerance_;
    float stock_;
    double length_;
    double spacing_;        // of the stations checked between two string points
    double flat_;           // the radius of a flat end checked by swept_above, else 0
    drop_profile profile_;  // the cutter's, grown by the stock
    // Whether the air under a chord is bounded from what the stations touch: untilted.
    bool by_contacts_;
    // The stations checked within a step, kept from one step to the next.
    mutable std::vector<placed> row_;
};

bool refused(int point_capacity, const float* points, int string_capacity, const int* point_counts)
{
    return point_capacity < 1 || string_capacity < 1 || points == nullptr || point_counts == nullptr;
}

}  // namespace

void linnet_touch_point(int /*context*/, int mode, const float* start, const float* end, float tolerance, float stock,
                        float /*check_stock*/, int point_capacity, float* points, float* normals, float* values,
                        int& string_count, int string_capacity, int* point_counts, int& total, int& status)
{
    string_count = total = 0;
    status = kTouchDone;
    if (!tri_model_held()) return;
    located_cutter cutter{};
    if (refused(point_capacity, points, string_capacity, point_counts)) {
        eroutc("linnet_touch_point, WRONG ARGUMENTS", 0);
        status = kFailed;
        return;
    }
    if (!located_cutter_get("linnet_touch_point", cutter)) {
        status = kFailed;
        return;
    }
    const bool touch_mode = mode == kTouchPointMode;
    touch_strings out{points,
                      normals,
                      values,
                      point_counts,
                      touch_mode ? std::min(point_capacity, kTouchPointsMost) : point_capacity,
                      string_capacity};
    const bool exact_flat =
        cutter.corner <= 0.0f && !cutter.tapered && stock == 0.0f && linnet_params_block.tilted_axis == 0;
    const touch_walk walk(start, end, tolerance, stock, exact_flat ? cutter.radius : 0.0);
    const double length = walk.length();
    step_limits limits;
    limits.least = length * kFinestShare;
    limits.finest = std::max(limits.least, static_cast<double>(tolerance));
    // In touch-point mode no step is shorter, so at most kTouchPointsBetween + 1 steps reach the end.
    if (touch_mode) limits.finest = limits.least = std::max(limits.finest, length / kTouchPointsBetween);
    const double widest = std::max(kStepOfRadius * cutter.radius, limits.finest);

    station a;
    bool sound = walk.drop(0.0, a);
    bool room = !sound || !a.found || out.add(a);
    const bool moves = length > kShortestMove;
    double h = moves ? widest / length : 1.0;
    while (sound && room && moves && a.t < 1.0) {
        station b;
        sound = walk.next(a, limits, h, b);
        if (!sound) break;
        if (!b.found || walk.spans_jump(a, b, h * length, limits)) out.open = false;
        if (b.found) room = out.add(b);
        a = b;
        h = std::min(2.0 * h, widest / length);
    }
    string_count = out.strings;
    total = out.total;
    status = !sound ? kFailed : room ? kTouchDone : kTouchOpen;
}
