// The variable hatch step by scallop height: samples along the hatch line's segments, a step
// search at each, the smallest step kept.
#include "clearing/surface_passes/hatch_step.hpp"

#include "clearing/hatch/clear_block.hpp"
#include "clearing/hatch/hatch_lines.hpp"
#include "clearing/surface_services/pass_step.hpp"
#include "clearing/surface_services/scallop_between_contacts.hpp"
#include "cutter/surface_height_at_point.hpp"
#include "cutter/touch_point_flags.hpp"
#include "host/vantu.hpp"
#include "nc_services/proc_geometry_words_least.hpp"
#include "nc_services/prog_line.hpp"
#include "surfaces/tri_store_least.hpp"
#include "toolpath/machine_table.hpp"
#include "tools/tool_accessors.hpp"

#include <algorithm>
#include <cmath>

scallop_step_state scallop_step_block;

namespace {

constexpr int kFound = 0, kNotFound = -1;
// A ratio of scallop to allowed height up to this is acceptable; within kRatioWindow of 1 the
// search is content.
constexpr float kRatioAcceptable = 1.1f;
constexpr float kRatioWindow = 0.1f;
// Below this ratio the trial grows by the mill's diameter over the contact distance.
constexpr float kRatioTiny = 0.05f;
constexpr float kGrowthLeast = 1.1f, kGrowthMost = 3.0f;
// The upper bracket stands this far beyond the remaining distance, so that the limit itself can
// be tried.
constexpr float kOvershoot = 1.001f;
// The slope along the hatch line at a sample is taken over this share of the mill's diameter.
constexpr float kAlongShare = 0.25f;
// Between the passes the cutter is dropped at these shares of the trial, and its section across
// the lines compared with the passes' at this many places: where the surface between them dips
// below the plane of their tips, the passes leave more than the plane shows.
constexpr float kBetweenShares[] = {0.25f, 0.5f, 0.75f};
constexpr int kSectionPlaces = 16;
// About the point where that cutter touches, the passes' sweep is compared with it at this many
// places on each side across the lines, this share of the diameter apart; the sweep's least along
// a line is found in this many golden-section steps.
constexpr int kContactPlaces = 3;
constexpr float kContactSpacing = 0.05f;
constexpr int kSweepSearches = 24;
// The highest of either measure across the lines is sought in this many golden-section steps
// about the best of its places.
constexpr int kPeakSearches = 16;
constexpr float kGolden = 0.618034f;
// The search limit of a sample: the step is cut to the range's limit afterwards.
constexpr float kNoLimit = 1.0e10f;
// Samples per segment (without a usable diameter, and the most with one) and refinements. The
// samples stand a diameter apart, closer over surfaces of finer detail.
constexpr int kSamplesDefault = 10, kSamplesMost = 200, kRefineMost = 20;
constexpr float kRefineSpread = 7.0f;
// The samples stand this share of the model's detail apart (see sample_segments).
constexpr float kDetailShare = 0.25f;
// Consecutive normals whose dot product is at most this in size mark a bend worth refining.
constexpr float kBendDot = 0.8f;
// A mill narrower than this samples at the default count.
constexpr float kSampleDiameterLeast = 0.1f;
// The second round starts from half the diameter; a failed one divides the step by 12.
constexpr float kRetryShrink = 12.0f;
// The minimum step word when it is not positive.
constexpr float kStepFloorDefault = 0.001f;
// The method and output option under which the last line of a range shows "computing".
constexpr int kMethodComputing = 6, kOutputOptionPlain = 3;

float mill_diameter()
{
    float d = -1.0f;
    tool_get_mill_diameter(PRM9().words[machine_params::kToolId], d);
    return d;
}

float corner_radius()
{
    float r = -1.0f;
    tool_get_corner_radius(PRM9().words[machine_params::kToolId], r);
    return r;
}

// The detail of the part surfaces as the triangle model holds them: the side of the plan area
// per triangle of its box (0.71 cells of a grid). A bump or a crest of the surfaces between two
// samples farther apart could leave more scallop than any sample shows; without a model, 0.
float surface_detail()
{
    const tri_store& model = tri_store_block;
    if (!tri_model_held() || model.entry_count <= 0) return 0.0f;
    const float area = (model.box[3] - model.box[0]) * (model.box[4] - model.box[1]);
    return area > 0.0f ? std::sqrt(area / static_cast<float>(model.entry_count)) : 0.0f;
}

float step_floor()
{
    const float least = proc_geometry().curve_approx.minimum_step;
    return least > 0.0f ? least : kStepFloorDefault;
}

// The tool over the surfaces at a hatch-frame point: its tip (plane x, y and height), the point it
// touches and the contact normal with kHeightFound; kHeightNone when nothing lies under the tool,
// negative when the drop fails.
int contact_at(float angle, float x, float y, cutter_contact& at)
{
    const float frame[2] = {x, y};
    float plane[3] = {0.0f, 0.0f, 0.0f};
    hatchx(-angle, frame, plane);
    float height = 0.0f;
    int entity = 0, status = 0;
    surface_height_at_point(0, plane, proc_geometry().curve_approx.tolerance, 0.0f, 0.0f, at.normal, at.touched, height,
                            entity, status);
    at.tip[0] = plane[0];
    at.tip[1] = plane[1];
    at.tip[2] = height;
    return status;
}

// The temporary touch-point flag cleared for the life of a search.
class touch_point_pause {
public:
    touch_point_pause() : was_set_(touch_point_flag_get(kTouchPointTemporary) != 0)
    {
        if (was_set_) lin_unset_by_touch_point(kTouchPointTemporary);
    }
    ~touch_point_pause()
    {
        if (was_set_) set_by_touch_point(kTouchPointTemporary);
    }
    touch_point_pause(const touch_point_pause&) = delete;
    touch_point_pause& operator=(const touch_point_pause&) = delete;

private:
    bool was_set_;
};

// The search's trial loop and its best acceptable trial.
struct step_search {
    float angle, allowed, diameter, corner;
    const float* sample;
    cutter_contact base{};
    float rise_along = 0.0f;  // the tips' rise per unit along the hatch line at the sample
    float rise_steep = 0.0f;  // the steeper of the rises ahead of and behind it (see find_rise_along)
    float best = 0.0f;
    bool found = false;
    cutter_contact best_contact{};

    // The scallop between the pass through the sample and one a trial across the lines away, twice
    // the allowed height when nothing lies under the tool there; false when the drop fails.
    bool scallop_at(float trial, float& scallop, cutter_contact& at) const
    {
        const int met = contact_at(angle, sample[0], sample[1] + trial, at);
        if (met < 0) return false;
        if (met != kHeightFound) {
            scallop = 2.0f * allowed;
            return true;
        }
        // The surface's mean normal between the two passes: the tips keep to a plane parallel to
        // it, rising along the line as at the sample and across it from one tip to the other. A
        // bull-nose's shadow across the lines narrows as the plane tilts along them, so where the
        // tips bend along the line the scallop is measured under the steeper rise as well.
        const float rise_across = (at.tip[2] - base.tip[2]) / trial;
        scallop = std::max(shadow_scallop(at, rise_along, rise_across), shadow_scallop(at, rise_steep, rise_across));
        const float normal_z = 1.0f / std::sqrt(1.0f + rise_along * rise_along + rise_across * rise_across);
        scallop = std::max(scallop, left_between(trial, at.tip[2], normal_z));
        return true;
    }

    // The scallop between the sample's contact and `at` over the plane of the tips rising by
    // `along_rise` along the line and `across_rise` across it.
    float shadow_scallop(const cutter_contact& at, float along_rise, float across_rise) const
    {
        const float along[2] = {std::cos(angle), std::sin(angle)};
        const float normal[3] = {-along_rise * along[0] + across_rise * along[1],
                                 -along_rise * along[1] - across_rise * along[0], 1.0f};
        float scallop = 0.0f;
        int status = 0;
        scallop_between_contacts(diameter, corner, base, at, normal, along, scallop, status);
        return scallop;
    }

    // The height of the cutter's lower surface over its tip at distance rho across its axis.
    float lift(float rho) const
    {
        const float radius = 0.5f * diameter, out = rho - (radius - corner);
        if (out <= 0.0f) return 0.0f;
        return corner - std::sqrt(std::max(0.0f, corner * corner - out * out));
    }

    // The lowest the cutter's lower surface comes over the hatch-frame point (x, y) as a pass runs
    // it along the line at ordinate `line`, its tip at `tip` over the sample and rising by
    // rise_along along the line; HUGE_VALF when the line lies out of the cutter's reach. The height
    // over the point is convex in the tool's place along the line (a linear tip under a convex
    // lift), so a golden-section search finds its least.
    float swept_pass(float line, float tip, float x, float y) const
    {
        const float radius = 0.5f * diameter, off = std::fabs(y - line);
        if (off > radius) return HUGE_VALF;
        const float reach = std::sqrt(radius * radius - off * off);
        const auto height = [&](float place) {
            return tip + rise_along * (place - sample[0]) + lift(std::hypot(place - x, off));
        };
        return std::min(golden_least(height, x - reach, x + reach, kSweepSearches), height(x));
    }

    // What the passes through the sample and the trial leave, at least, where the cutter dropped
    // between them stands lower than they cut (the surface lies nowhere above that cutter). Two
    // measures, the larger kept: the most by which their section across the lines at the sample
    // stands above that cutter's, times normal_z (the slope of the tips' plane); and the height of
    // the passes' sweep over that cutter's lower surface about the point where it touches the
    // surfaces, along its contact normal. The first alone misses a facet between the contacts that
    // tilts away from the tips' plane: a bull-nose on a flank touches it uphill of its axis, where
    // the section through the axis does not look. 0 where nothing lies under the cutter.
    float left_between(float trial, float trial_tip, float normal_z) const
    {
        const float radius = 0.5f * diameter;
        float most = 0.0f;
        for (const float share : kBetweenShares) {
            cutter_contact middle{};
            const float across = share * trial;
            if (contact_at(angle, sample[0], sample[1] + across, middle) != kHeightFound) continue;
            const auto over_section = [&](float y) {
                float cut = HUGE_VALF;
                if (std::fabs(y) <= radius) cut = std::min(cut, base.tip[2] + lift(std::fabs(y)));
                if (std::fabs(y - trial) <= radius) cut = std::min(cut, trial_tip + lift(std::fabs(y - trial)));
                if (cut == HUGE_VALF) return 0.0f;
                return normal_z * (cut - (middle.tip[2] + lift(std::fabs(y - across))));
            };
            most = std::max(
                most, highest_across(over_section, across - radius, 2.0f * radius / kSectionPlaces, kSectionPlaces));
            most = std::max(most, left_about_contact(middle, across, trial, trial_tip));
        }
        return most;
    }

    // The height of the two passes' sweep over the lower surface of the cutter dropped `across`
    // from the sample (its contact `middle`), along its contact normal, at places across the lines
    // about the point it touches.
    float left_about_contact(const cutter_contact& middle, float across, float trial, float trial_tip) const
    {
        const float radius = 0.5f * diameter;
        const float length = std::sqrt(middle.normal[0] * middle.normal[0] + middle.normal[1] * middle.normal[1] +
                                       middle.normal[2] * middle.normal[2]);
        if (!(length > 0.0f)) return 0.0f;
        float touched[2] = {0.0f, 0.0f};
        hatchx(angle, middle.touched, touched);
        const auto over_contact = [&](float y) {
            const float x = touched[0];
            const float rho = std::hypot(x - sample[0], y - (sample[1] + across));
            if (rho > radius) return 0.0f;
            const float cut =
                std::min(swept_pass(sample[1], base.tip[2], x, y), swept_pass(sample[1] + trial, trial_tip, x, y));
            if (cut == HUGE_VALF) return 0.0f;
            return (cut - (middle.tip[2] + lift(rho))) * std::fabs(middle.normal[2]) / length;
        };
        const float spacing = kContactSpacing * diameter;
        return highest_across(over_contact, touched[1] - kContactPlaces * spacing, spacing, 2 * kContactPlaces);
    }

    // The highest of `height` over places `spacing` apart from `first` (count + 1 of them), the
    // best refined between its neighbours by golden section: the passes' sweep meets in a sharp
    // ridge, which places a step apart stand below by up to the ridge's slopes times the step
    // (a ball's ridge between passes 0.6 apart rose 0.3 of the allowed height over them).
    template <class F> static float highest_across(const F& height, float first, float spacing, int count)
    {
        int best = 0;
        float most = height(first);
        for (int k = 1; k <= count; ++k)
            if (const float h = height(first + spacing * static_cast<float>(k)); h > most) best = k, most = h;
        const float low = first + spacing * static_cast<float>(std::max(0, best - 1));
        const float high = first + spacing * static_cast<float>(std::min(count, best + 1));
        const auto depth = [&](float place) { return -height(place); };
        return std::max(most, -golden_least(depth, low, high, kPeakSearches));
    }

    // The least of f over [low, high] found in `steps` golden-section steps (f convex there, or
    // the least found between its neighbours), one evaluation a step.
    template <class F> static float golden_least(const F& f, float low, float high, int steps)
    {
        float a = high - kGolden * (high - low), b = low + kGolden * (high - low);
        float at_a = f(a), at_b = f(b);
        for (int k = 0; k < steps; ++k) {
            if (at_a < at_b) {
                high = b, b = a, at_b = at_a;
                a = high - kGolden * (high - low), at_a = f(a);
            } else {
                low = a, a = b, at_a = at_b;
                b = low + kGolden * (high - low), at_b = f(b);
            }
        }
        return std::min(at_a, at_b);
    }

    // The tips' rise along the line at the sample, as far as the passes may count on it. A pass
    // running down its own line is cut lower across the lines by the tool positions downhill of
    // the section, which the plane of the tips counts through its rise along; that holds only
    // while the line keeps descending. So the rise taken is the smaller of those ahead of and
    // behind the sample when both have one sign, else 0: at a hollow along the line the section is
    // the tool's own (at a crest 0 is the cautious side), and where the tool off one side stands
    // over no surface there is no sweep to count on. The steeper of the two is kept as well: a
    // bull-nose's shadow across the lines is narrowest under it, and beside a crest, where the tips
    // bend from level to the flank within a diameter, the gentler rise left passes 1.16 x the
    // allowed scallop apart.
    void find_rise_along()
    {
        const float step = kAlongShare * diameter;
        float rises[2] = {0.0f, 0.0f};
        for (int side = 0; side < 2; ++side) {
            const float way = side == 0 ? step : -step;
            cutter_contact next{};
            if (contact_at(angle, sample[0] + way, sample[1], next) != kHeightFound) return;
            rises[side] = (next.tip[2] - base.tip[2]) / way;
        }
        if (rises[0] * rises[1] <= 0.0f) return;
        const bool ahead_gentler = std::fabs(rises[0]) < std::fabs(rises[1]);
        rise_along = ahead_gentler ? rises[0] : rises[1];
        rise_steep = ahead_gentler ? rises[1] : rises[0];
    }

    // The next trial after one with the given ratio (a contact distance of 0 grows by the most).
    float proposal(float trial, float ratio, const float* tip) const
    {
        if (ratio >= 1.0f) return 0.5f * trial;
        if (ratio >= kRatioTiny) return trial * std::min(1.0f / std::sqrt(ratio), kGrowthMost);
        const float distance = std::hypot(tip[0] - base.tip[0], tip[1] - base.tip[1]);
        const float growth = distance > 0.0f ? diameter / distance : kGrowthMost;
        return trial * std::clamp(growth, kGrowthLeast, kGrowthMost);
    }

    void run(float remaining, float first)
    {
        float upper = kOvershoot * remaining, trial = first;
        int halvings = 0;
        for (int n = 0; n < kStepTrialsMost; ++n) {
            float scallop = 0.0f;
            cutter_contact at{};
            if (!scallop_at(trial, scallop, at)) {
                // The drop failed there: back towards the best trial so far.
                if (++halvings > kStepHalvingsMost) return;
                const float back = 0.5f * (trial + best);
                if (back == trial) return;
                trial = back;
                continue;
            }
            const float ratio = scallop / allowed;
            if (ratio <= kRatioAcceptable && (!found || trial > best)) {
                best = trial;
                found = true;
                best_contact = at;
            }
            if (ratio > kRatioAcceptable) upper = trial;
            const bool content = ratio <= kRatioAcceptable && std::fabs(ratio - 1.0f) <= kRatioWindow;
            if (content || trial >= remaining) return;
            float next = trial;
            int status = 0;
            pass_step_adjust(best, upper, remaining, remaining, proposal(trial, ratio, at.tip), next, status);
            if (status != 0) return;
            trial = next;
        }
    }
};

}  // namespace

void scallop_step_search(float limit, float angle, const float* sample, float allowed, float& step, float* point_out,
                         float* normal_out, int& status)
{
    status = kNotFound;
    const touch_point_pause pause;
    const float remaining = limit - sample[1];
    step_search s{angle, std::fabs(allowed), mill_diameter(), corner_radius(), sample};
    if (s.diameter < 0.0f || s.corner < 0.0f || !(s.allowed > 0.0f) || !(remaining > 0.0f)) return;
    if (contact_at(angle, sample[0], sample[1], s.base) != kHeightFound) return;
    s.find_rise_along();
    s.run(remaining, std::min(std::fabs(step), remaining));
    if (!s.found || !(s.best > 0.0f)) return;
    if (allowed < 0.0f || s.best < std::fabs(step)) step = s.best;
    step = std::max(step, step_floor());
    std::copy(s.best_contact.tip, s.best_contact.tip + 3, point_out);
    std::copy(s.best_contact.normal, s.best_contact.normal + 3, normal_out);
    status = kFound;
}

namespace {

// The searches of one round along the segments of a hatch line. The first search of the round
// sets the step, every later one only makes it smaller, so the step suits every sample of the line.
struct segment_sampler {
    float angle, diameter, tol, allowed;
    float& step;
    bool first = true, any = false;

    bool search(const float* at, float* tip, float* normal)
    {
        int status = 0;
        scallop_step_search(kNoLimit, angle, at, first ? -allowed : allowed, step, tip, normal, status);
        first = false;
        any = any || status == kFound;
        return status == kFound;
    }

    // Refinements between two samples `spacing` apart where the surface bends.
    int refine_count(float spacing) const
    {
        return std::clamp(static_cast<int>(kRefineSpread * spacing / diameter), 1, kRefineMost);
    }

    // Samples 0 .. n, `spacing` apart from `origin` along the unit direction u; where consecutive
    // contacts bend (their normals or heights part), `refine` - 1 more searches between them.
    void walk(const float* origin, const float* u, int n, float spacing, int refine)
    {
        float previous_tip[3] = {}, previous_normal[3] = {};
        bool previous_found = false;
        const float fine = spacing / static_cast<float>(refine);
        for (int i = 0; i <= n; ++i) {
            const float t = static_cast<float>(i) * spacing;
            const float at[2] = {origin[0] + t * u[0], origin[1] + t * u[1]};
            float tip[3], normal[3];
            const bool found = search(at, tip, normal);
            if (found && previous_found && fine >= std::min(tol, spacing)) {
                const float dot =
                    normal[0] * previous_normal[0] + normal[1] * previous_normal[1] + normal[2] * previous_normal[2];
                if (std::fabs(dot) <= kBendDot || std::fabs(tip[2] - previous_tip[2]) >= diameter) {
                    for (int k = 1; k < refine; ++k) {
                        const float place = t - spacing + static_cast<float>(k) * fine;
                        const float between[2] = {origin[0] + place * u[0], origin[1] + place * u[1]};
                        float tip2[3], normal2[3];
                        search(between, tip2, normal2);
                    }
                }
            }
            if (found) {
                std::copy(tip, tip + 3, previous_tip);
                std::copy(normal, normal + 3, previous_normal);
            }
            previous_found = found;
        }
    }

    // One segment from a to b. Its inner part, short of the ends by a diameter (half one on a
    // shorter segment), is sampled `apart` or closer; then the stretches at its two ends, from each
    // end inwards at the same spacing or closer: a pass that climbs a slope there leaves its
    // scallop by the end as well.
    void segment(const float* a, const float* b, float apart)
    {
        float u[2] = {b[0] - a[0], b[1] - a[1]};
        float length = std::hypot(u[0], u[1]);
        if (length > 0.0f) u[0] /= length, u[1] /= length;
        const float inset = length > 2.0f * diameter ? diameter : length > diameter ? 0.5f * diameter : 0.0f;
        const float start[2] = {a[0] + inset * u[0], a[1] + inset * u[1]};
        length -= 2.0f * inset;
        int n = kSamplesDefault, refine = 1;
        if (diameter > kSampleDiameterLeast) n = std::clamp(static_cast<int>(length / apart), 1, kSamplesMost);
        float spacing = length / static_cast<float>(n);
        if (spacing < std::min(tol, length)) {
            spacing = std::min(tol, length);
            n = 0;
        } else {
            refine = refine_count(spacing);
        }
        walk(start, u, n, spacing, refine);
        if (!(inset > 0.0f)) return;
        const int end_count = std::clamp(static_cast<int>(std::ceil(inset / apart)), 1, kSamplesMost);
        const float end_spacing = inset / static_cast<float>(end_count);
        const float back[2] = {-u[0], -u[1]};
        walk(a, u, end_count - 1, end_spacing, refine_count(end_spacing));
        walk(b, back, end_count - 1, end_spacing, refine_count(end_spacing));
    }
};

// One round over every segment from the given maximum step; true when some search succeeded.
// The samples stand a diameter apart, or a quarter of the model's detail where that is finer: a
// crest or a foot of the triangle model narrower than the spacing could fall between two samples,
// and the step that holds the scallop where the tool's contact reaches it is often far smaller
// than on either side. The scallop changes as fast along the line wherever the contacts cross
// from one facet to the next: a ball's contact stands half a radius down a flank from its axis
// along the line, and a flat end's tips bend at a hollow of one line where the other's run
// straight; samples half a triangle's side apart left 1.2 to 1.6 x the allowed height between
// them.
bool sample_segments(float angle, const float* xs, const float* ys, int count, float diameter, float& step)
{
    const float tol = proc_geometry().curve_approx.tolerance;
    const float detail = kDetailShare * surface_detail();
    const float apart = detail > tol ? std::min(diameter, detail) : diameter;
    segment_sampler sampler{angle, diameter, tol, std::fabs(scallop_step_block.allowed), step};
    for (int j = 0; j + 1 < count; j += 2) {
        const float a[2] = {xs[j], ys[j]}, b[2] = {xs[j + 1], ys[j + 1]};
        sampler.segment(a, b, apart);
    }
    return sampler.any;
}

}  // namespace

void hatch_step_by_scallop(float /*lower_bound*/, float limit, float angle, const float* xs, const float* ys, int count,
                           float current, float& step_out, int& status)
{
    status = 0;
    const curve_approx_words& words = proc_geometry().curve_approx;
    if (words.variable_step == 0) {
        step_out = clear_block.side_step;
        return;
    }
    const float diameter = mill_diameter();
    float step = diameter;
    bool found = sample_segments(angle, xs, ys, count, diameter, step);
    if (!found) {
        step = 0.5f * diameter;
        found = sample_segments(angle, xs, ys, count, diameter, step);
        if (!found) step /= kRetryShrink;
    }
    step = std::max(step, step_floor());
    if (current + step >= limit) {
        step = limit - current;
        prog_set_activity(words.method == kMethodComputing && words.output_option != kOutputOptionPlain
                              ? kActivityComputing
                              : kActivityExecuting);
    }
    scallop_step_block.allowed = std::fabs(scallop_step_block.allowed);
    step_out = step;
}

void pass_height_at_point(float lower_bound, float high, const hatch_points& points, int count, float& ordinate,
                          int& status)
{
    if (count < 1) {
        status = -1;
        return;
    }
    const float angle = std::atan2(clear_block.sin, clear_block.cos);
    const float current = points.y[0];
    float step = 0.0f;
    hatch_step_by_scallop(lower_bound, high, angle, points.x, points.y, count, current, step, status);
    ordinate = current + step;
}
