// Whole pockets judged by what must hold (pocket_judge.hpp): seeded random pockets of every kind
// (convex, star and wandering outer contours; round, convex, mildly and deeply concave polygonal
// islands; steps from 0.4 to 4; a share cut with sharp lane corners), and a named corpus of
// pockets that once went wrong. DRELAN_POCKETS sets how many random pockets a run judges (300 by
// default, spread over shards, in the sanitizers' run too, which judges them by their lanes and
// looks for memory faults while the plain run judges their geometry in full: judged_in_this_run);
// DRELAN_POCKET_STEP gives every random and packed pocket that step instead of its own.
#include "pocket_judge.hpp"

#include "bench/pocket_w1_layout.hpp"
#include "pocket_arrays/nearest_points.hpp"
#include "tests/support/build_under_test.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <tuple>
#include <utility>

namespace {

using namespace pocket_judge;
namespace kg = kernel_geometry;

constexpr int kShards = 6;
constexpr unsigned kSeed = 20261208u;

int pockets_per_shard()
{
    const char* text = std::getenv("DRELAN_POCKETS");
    const int total = text != nullptr ? std::atoi(text) : 300;
    return std::max(1, (total + kShards - 1) / kShards);
}

// The step of a drawn pocket: its own, or the one DRELAN_POCKET_STEP names (the draw is the same).
double step_of(double drawn)
{
    const char* text = std::getenv("DRELAN_POCKET_STEP");
    return text != nullptr ? std::atof(text) : drawn;
}

// Whether drawn pockets keep their own step: the lists of faults left name pockets at that step.
bool own_steps() { return std::getenv("DRELAN_POCKET_STEP") == nullptr; }

// DRELAN_POCKET_CORNERS=sharp cuts every pocket with sharp lane corners, to sweep them.
bool sharp_corners_everywhere()
{
    const char* text = std::getenv("DRELAN_POCKET_CORNERS");
    return text != nullptr && std::string(text) == "sharp";
}

// Every fourth random and drawn packed pocket (by its seed) is cut with sharp lane corners, as
// the page's lane option leaves them, the others with round ones.
bool sharp_share(unsigned seed) { return seed % 4 == 0; }

pocket_case with_sharp_corners(pocket_case c)
{
    c.corner_arcs = 0;
    c.name += ", sharp corners";
    return c;
}

// Whether the lists of faults left apply: pockets cut as the suite cuts them, at their own step.
bool listed_run() { return own_steps() && !sharp_corners_everywhere(); }

// ---- random pockets ---------------------------------------------------------------------------

enum class island_kind { round, convex, mildly_concave, deeply_concave };

// An island of 3 to 16 corners about the centre, radius at most r: vertices at jittered angles,
// every other one pulled in (a little for a mildly concave island, most of the way for a deeply
// concave one); a round island is a full circle of two arcs.
loop island_at(island_kind k, xy centre, double r, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (k == island_kind::round) return circle(centre.x, centre.y, r);
    const int corners = std::uniform_int_distribution<int>(k == island_kind::convex ? 3 : 4, 16)(rng);
    std::vector<xy> v = kg::radial(corners, rng, [&](int i, double) {
        if (k == island_kind::convex || i % 2 == 0) return r * (0.9 + 0.1 * unit(rng));
        return k == island_kind::mildly_concave ? r * (0.6 + 0.3 * unit(rng)) : r * (0.08 + 0.3 * unit(rng));
    });
    for (xy& p : v) p = {p.x + centre.x, p.y + centre.y};
    return kg::closed(v);
}

ClipperLib::Paths contour_region(const loop& l)
{
    ClipperLib::Path p = kg::path_of(kg::flatten(l, kJudgeSagitta));
    if (!ClipperLib::Orientation(p)) ClipperLib::ReversePath(p);
    return {p};
}

// The loops without the points that lie, with the points on both sides of them, beyond one side
// of the box: such a run is replaced by the chord from its first point to its last, beyond that
// side too. The loops and the chords' loops differ by loops wholly beyond a side, which wind round
// no point of the box, and every edge that reaches into the box is the same edge: a region of a
// few thousand points becomes the few points about the box, read once and never copied whole.
ClipperLib::Paths loops_near_box(const ClipperLib::Paths& loops, const ClipperLib::IntRect& box)
{
    const auto beyond = [&box](const ClipperLib::IntPoint& p, int side) {
        return side == 0 ? p.X < box.left : side == 1 ? p.X > box.right : side == 2 ? p.Y < box.top : p.Y > box.bottom;
    };
    const auto without_runs = [&beyond](const ClipperLib::Path& l, int side) {
        const std::size_t n = l.size();
        ClipperLib::Path kept;
        for (std::size_t i = 0; i < n; ++i)
            if (!beyond(l[i], side) || !beyond(l[(i + n - 1) % n], side) || !beyond(l[(i + 1) % n], side))
                kept.push_back(l[i]);
        return kept;
    };
    ClipperLib::Paths out;
    for (const ClipperLib::Path& l : loops) {
        ClipperLib::Path kept = without_runs(l, 0);
        for (int side = 1; side < 4; ++side) kept = without_runs(kept, side);
        out.push_back(std::move(kept));
    }
    return out;
}

// Whether the island with a margin around it lies inside the outer contour and clear of the
// islands placed before it: nothing of it is left outside the room (only the room about the grown
// island takes part).
bool fits(const loop& island, const ClipperLib::Paths& room, double margin)
{
    const ClipperLib::Paths grown = offset_of(contour_region(island), ClipperLib::etClosedPolygon, margin);
    const ClipperLib::Paths outside = boolean(ClipperLib::ctDifference, grown, loops_near_box(room, bounds_of(grown)));
    return kg::area_of(outside) == 0.0;
}

loop moved_to_origin(const loop& l, double dx, double dy)
{
    loop out = l;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].x > 1.0e20) {  // an arc record: marker, radius and direction, centre, end
            out[i + 2] = {out[i + 2].x - dx, out[i + 2].y - dy};
            i += 2;
            continue;
        }
        out[i] = {out[i].x - dx, out[i].y - dy};
    }
    return out;
}

pocket_case draw_pocket(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    static constexpr kg::kind kOuterKinds[] = {kg::kind::convex, kg::kind::star, kg::kind::random_walk};
    const kg::kind outer_kind = kOuterKinds[seed % 3];
    const int corners = std::uniform_int_distribution<int>(4, 300)(rng);
    pocket_case c;
    c.step = step_of(0.4 + 3.6 * unit(rng) * unit(rng));
    c.contours.push_back(kg::make_loop(outer_kind, corners, rng));
    ClipperLib::Paths room = offset_of(contour_region(c.contours[0]), ClipperLib::etClosedPolygon, -0.1);
    const std::vector<xy> outline = kg::flatten(c.contours[0], kJudgeSagitta);
    double low_x = 1e30, low_y = 1e30, high_x = -1e30, high_y = -1e30;
    for (const xy& p : outline) {
        low_x = std::min(low_x, p.x), low_y = std::min(low_y, p.y);
        high_x = std::max(high_x, p.x), high_y = std::max(high_y, p.y);
    }
    const int islands = std::uniform_int_distribution<int>(1, 8)(rng);
    for (int attempt = 0; attempt < 40 * islands && static_cast<int>(c.contours.size()) <= islands; ++attempt) {
        const island_kind k = static_cast<island_kind>(std::uniform_int_distribution<int>(0, 3)(rng));
        const xy centre{low_x + (high_x - low_x) * unit(rng), low_y + (high_y - low_y) * unit(rng)};
        const loop island = island_at(k, centre, 0.5 + 2.5 * unit(rng), rng);
        if (!fits(island, room, 0.1)) continue;
        c.contours.push_back(island);
        room = boolean(ClipperLib::ctDifference, room,
                       offset_of(contour_region(island), ClipperLib::etClosedPolygon, 0.1));
    }
    // Every contour offset by the step, or (one pocket in three) each by its own share of it.
    const bool own_offsets = unit(rng) < 1.0 / 3.0;
    for (std::size_t k = 0; k < c.contours.size(); ++k) {
        c.offsets.push_back(own_offsets ? c.step * (0.5 + unit(rng)) : c.step);
        c.contours[k] = moved_to_origin(c.contours[k], low_x, low_y);
    }
    c.name = "seed " + std::to_string(seed) + " (" + kg::name_of(outer_kind) + ", " + std::to_string(corners) +
             " corners, " + std::to_string(c.contours.size() - 1) + " islands, step " + std::to_string(c.step) + ")";
    return c;
}

// Odd seeds cut the lanes the other way round: what decides where a lane is entered and how it
// is run must hold for both directions.
pocket_case cut_either_way(unsigned seed, pocket_case c)
{
    if (seed % 2 == 1) {
        c.direction_sign = -1;
        c.name += ", cut the other way";
    }
    return c;
}

// A random pocket whose region is not empty: the seed draws again until the contours leave room
// for a lane.
pocket_case random_pocket(unsigned seed)
{
    pocket_case c = draw_pocket(seed);
    for (unsigned again = 1; kg::area_of(reachable_region(c, 0.0)) < 0.01 && again < 20; ++again) {
        c = draw_pocket(seed + 7919u * again);
        c.name = "seed " + std::to_string(seed) + " drawn again: " + c.name;
    }
    return cut_either_way(seed, c);
}

// ---- the fixture --------------------------------------------------------------------------------

class WholePocket : public EngineTest {
protected:
    static int compute(const pocket_case& c)
    {
        to_load_state();
        vantu::control::clear_messages();
        return compute_again(c);
    }
    // The computation on whatever the computations before it left, as a procedure runs it.
    static int compute_again(const pocket_case& c)
    {
        pocket_work_block.tolerance = c.tolerance;
        pocket_work_block.side_step = c.step;
        pocket_work_block.extra_offset = c.extra_offset;
        pocket_state_block.direction_sign = c.direction_sign;
        pocket_work_block.corner_arcs = sharp_corners_everywhere() ? 0 : c.corner_arcs;
        load(c.contours, c.offsets.front());
        pocket_work_block.offsets[kOuterSlot] = c.offsets.front();
        for (std::size_t k = 1; k < c.offsets.size(); ++k)
            pocket_work_block.offsets[kIslandSlotBase + static_cast<int>(k) - 1] = c.offsets[k];
        int status = -7;
        cmtpk_clean(0, status);
        return status;
    }
    static std::string report(const pocket_case& c, const std::vector<std::string>& faults)
    {
        std::string s = c.name + ":";
        for (const std::string& f : faults) s += "\n  " + f;
        return s;
    }
};

class WholePocketShard : public WholePocket, public ::testing::WithParamInterface<int> {};

// The seeds a shard judges: DRELAN_POCKET_SEED names one seed (judged by shard 0 only) to look at
// a failure again; DRELAN_POCKET_FIRST=K starts each shard at its K-th seed, to sweep seeds beyond
// those swept before.
std::vector<unsigned> seeds_of(int shard)
{
    if (const char* one = std::getenv("DRELAN_POCKET_SEED"); one != nullptr)
        return shard == 0 ? std::vector<unsigned>{static_cast<unsigned>(std::strtoul(one, nullptr, 10))}
                          : std::vector<unsigned>{};
    const char* from = std::getenv("DRELAN_POCKET_FIRST");
    const int first = from != nullptr ? std::atoi(from) : 0;
    std::vector<unsigned> seeds;
    for (int i = first; i < first + pockets_per_shard(); ++i)
        seeds.push_back(kSeed + static_cast<unsigned>(shard * 100000 + i));
    return seeds;
}

// With DRELAN_POCKET_PICTURES naming a folder, a failing pocket is drawn there
// (pocket_SEED.svg, named_ROW.svg); DRELAN_POCKET_WINDOW="x,y,width" draws only that square of it.
void draw_failure(const std::string& stem, const pocket_case& c, const std::vector<std::string>& faults)
{
    const char* folder = std::getenv("DRELAN_POCKET_PICTURES");
    if (folder == nullptr || faults.empty()) return;
    double x = 0.0, y = 0.0, width = 0.0;
    if (const char* window = std::getenv("DRELAN_POCKET_WINDOW"); window != nullptr)
        static_cast<void>(std::sscanf(window, "%lf,%lf,%lf", &x, &y, &width));
    write_picture(std::string(folder) + "/" + stem + ".svg", c, cut_moves(), faults, {x, y}, width);
}

// Pockets of the default run that still leave material (README, "What the system does not do"):
// none now. A listed pocket is judged for every other property; its gaps (drawn like any failure)
// do not fail the test, and a pocket on the list that is cut whole does, so that the list only
// shrinks.
const std::vector<unsigned> kMaterialLeft = {};

bool leaves_material(unsigned seed)
{
    return std::find(kMaterialLeft.begin(), kMaterialLeft.end(), seed) != kMaterialLeft.end();
}

// Takes a listed pocket's faults of the kind that other work mends out of its faults; a listed
// pocket without such a fault fails, so that the lists only shrink.
void take_listed_faults(const std::string& kind, const std::string& name, std::vector<std::string>& faults)
{
    const auto of_kind = [&kind](const std::string& f) { return f.rfind(kind, 0) == 0; };
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), of_kind))
        << name << " has no \"" << kind << "\" fault now: take it off the list";
    faults.erase(std::remove_if(faults.begin(), faults.end(), of_kind), faults.end());
}

TEST_P(WholePocketShard, RandomPocketsAreCutWhollyOnceAndClearOfEveryContour)
{
    for (const unsigned seed : seeds_of(GetParam())) {
        const bool sharp = sharp_share(seed);
        const pocket_case c = sharp ? with_sharp_corners(random_pocket(seed)) : random_pocket(seed);
        std::vector<std::string> faults = judge_cut_once(c, compute(c), judged_in_this_run());
        draw_failure("pocket_" + std::to_string(seed), c, faults);
        if (listed_run() && !sharp && leaves_material(seed)) take_listed_faults("uncut area", c.name, faults);
        EXPECT_TRUE(faults.empty()) << report(c, faults);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholePocketShard, ::testing::Range(0, kShards));

// ---- packed islands -----------------------------------------------------------------------------

// A rectangle of islands packed close: each island after the first stands 0.05 to 1 from one
// placed before it (as their bounding circles go: a polygon's own gap may be wider), or nearer
// the wall than a step; specks (radius 1e-4 to 0.01) stand among them. The islands' offsets close
// the gaps, so that they merge in every way: in pairs, in rows, in rings round a hole.
// A fixed step above 0 replaces the drawn one as DRELAN_POCKET_STEP does.
pocket_case packed_pocket(unsigned seed, double fixed_step = 0.0)
{
    constexpr double kLeastGap = 0.05, kMostGap = 1.0;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    pocket_case c;
    c.step = step_of(0.2 + 0.8 * unit(rng));
    if (fixed_step > 0.0) c.step = fixed_step;
    const double width = 20.0 + 30.0 * unit(rng), height = 0.5 * width;
    c.contours.push_back(rectangle(0, 0, width, height));
    struct disc {
        xy centre;
        double r;
    };
    std::vector<disc> placed;
    const auto clear = [&](xy p, double r) {
        if (p.x - r < kLeastGap || p.y - r < kLeastGap || p.x + r > width - kLeastGap || p.y + r > height - kLeastGap)
            return false;
        return std::none_of(placed.begin(), placed.end(), [&](const disc& d) {
            return std::hypot(p.x - d.centre.x, p.y - d.centre.y) < d.r + r + kLeastGap;
        });
    };
    const int wanted = std::uniform_int_distribution<int>(20, 120)(rng);
    for (int attempt = 0; attempt < 30 * wanted && static_cast<int>(placed.size()) < wanted; ++attempt) {
        const bool speck = unit(rng) < 0.08;
        const double r = speck ? std::pow(10.0, -4.0 + 2.0 * unit(rng)) : 0.5 + 2.0 * unit(rng);
        xy p{};
        if (placed.empty() || unit(rng) < 0.1) {
            // By a wall, nearer than a step.
            const double along = unit(rng), off = r + kLeastGap + (c.step - kLeastGap) * unit(rng);
            const int side = std::uniform_int_distribution<int>(0, 3)(rng);
            p = side == 0   ? xy{along * width, off}
                : side == 1 ? xy{width - off, along * height}
                : side == 2 ? xy{along * width, height - off}
                            : xy{off, along * height};
        } else {
            const disc& anchor = placed[std::uniform_int_distribution<std::size_t>(0, placed.size() - 1)(rng)];
            const double a = 2.0 * kg::kPi * unit(rng), gap = kLeastGap + (kMostGap - kLeastGap) * unit(rng);
            p = {anchor.centre.x + (anchor.r + r + gap) * std::cos(a),
                 anchor.centre.y + (anchor.r + r + gap) * std::sin(a)};
        }
        if (!clear(p, r)) continue;
        placed.push_back({p, r});
        const island_kind k =
            speck ? island_kind::round : static_cast<island_kind>(std::uniform_int_distribution<int>(0, 3)(rng));
        c.contours.push_back(island_at(k, p, r, rng));
    }
    const bool own_offsets = unit(rng) < 1.0 / 3.0;
    for (std::size_t k = 0; k < c.contours.size(); ++k)
        c.offsets.push_back(own_offsets ? c.step * (0.5 + unit(rng)) : c.step);
    c.name = "packed seed " + std::to_string(seed) + " (" + std::to_string(c.contours.size() - 1) + " islands, step " +
             std::to_string(c.step) + ")";
    return c;
}

// One pocket in 25 of the random ones is a packed one; DRELAN_PACKED_SEED names one to look at
// again. The shards also judge the named packed pockets (every third under the sanitizers), seeds
// that once went wrong: 20761217 (a ring of islands by the wall whose hole reached past the outer
// contour's lane toward the wall),
// 20361222 (an island of lower level reaching into the hole of a ring it stood in was taken in by
// the ring, so that the hole's lanes ran across it), 20761230 (a speck's offset that such a hole
// was already cut round was still cut as a lane of its own, through the next island), 20461219
// (first offsets of islands merged again into a hole lane were hung under it as whole rings, cut
// through the islands beside them), 20461235 (an island's first offset that crossed the hole of a
// ring was kept apart from the ring before the hole was cut round it, and cut whole through the
// ring's island), 20761285 (a speck's offset that held a hole of a ring was taken in by the ring
// before the hole was tried against it, and the hole's lane was cut inside the speck's offset),
// 20761243 (holes inside rings that later merges had renamed were ended as if inside another
// island's lane, 27 mm2 uncut; kept on their contours alone, their lanes ran into the offsets of
// islands merged into the ring after the hole was cut), 20261217 (twelve holes of rings uncut),
// 20761289 (a hole that an island merged into its ring after it was cut reached into was ended,
// 1.09 mm2 uncut, where the hole outside the island's first offset could be cut);
// at step 2.5, 20261217 and 20561218 (the islands' first offsets merged cover the whole region, and
// their holes, each a branch, were merged away: the outer contour's first lane, ended inside the
// merged lane, was offset on as if no branch had ended, and every lane ran through the islands),
// 20361229 (a hole of a ring inside an island's offset, made before the island was taken in by the
// ring, stayed and was cut through the island) and 20761248 (a ring by the wall closed a hole wholly
// between the outer contour's first lane and the wall, cut there); at step 1.5, 20261217 and
// 20561222 (as 20361229) and 20261225 (a hole inside the offset of an island that joined its ring
// later was kept as if the cut had left material outside the island); at their own step again,
// 20561239 and 20661229 (a speck's offset, kept apart from a ring of merged islands by a hole of
// the ring it reached into and then merged with a neighbour's offset, was cut out of that hole as
// if the ring held it: the hole, cut back round it, never took it in, and the speck's lane was cut
// through the neighbouring island that its offset reached into) and 20661209 (a speck by the wall
// whose second offset grazed a corner piece of the outer contour's first lane: its first offset,
// hung under that piece, stood wholly beyond the first lane and was cut across the wall); at step
// 2.5 again, 20661204 and 20561220 (a hole between two merged island lanes whose first point lay in
// a third island's offset that crossed it was ended as if the island held it all: nothing was cut,
// status 17, with 1.4 to 1.8 mm2 of the hole outside every offset); at its own step, 20461209 (a
// hole of a ring by the wall whose first point lay beyond the outer contour's first lane was ended
// as if it lay wholly there, 0.36 mm2 inside the lane left uncut); by the same two faults,
// 20261232 and 20461240 at step 2.5 and 20461233 at its own step (0.2 to 0.5 mm2 uncut);
// 20461201 (0.011 mm2 of a ring's hole left uncut: a speck counted in the ring though its offset
// had merged into a neighbour's lane standing apart, and the hole cut back round it alone ended);
// 20561216 (a lane whose detour ran back up the wall along it, a pass of no width only with the
// detour in, was entered in the middle of that wall and cut there and back; 20261216 ran twice so
// too); 20561215 and 20661215 (a hole between merged island lanes smaller than the least area of a
// loop, 0.0001 to 0.0008 mm2 of material, was dropped with the crumbs and never cut; 20561239 and
// 20661229 left such holes too); 20361227, 20361229, 20461224, 20561246, 20561257, 20661248 and
// 20761258 (material left in the middle of a collapse part where three lanes meet about a point a
// little farther than half a step from each: the probes a reach off its sides missed that point,
// and the part got no lane inside it); 20461227 and 20761256 (a first lane entered on a pass of
// no width that runs round a little loop on its way out and straight back: cut from the pass's
// turn, the loop was gone round from its far end, after the way back's stretch of it, which the
// cut then ran again inside its opening, 0.23 of 0.42 and 0.32 of 0.61); 20661258 (a first lane
// entered at the foot of a pass of no width beside a short spur: taken as cut once there, since
// the lane as it is ran back over less than half its opening, it was cut from the spur's end,
// shorter, and ran back over 0.29 of 0.40); 20261236 (a hole lane 0.017 round, entered in a side:
// closing where it began, it counted as running back over its opening); 20361244 (a speck's first
// offset lying wholly inside a neighbouring speck's wider one, crossing none of its lanes, was cut
// round its speck inside the neighbour's offset); 20661216, 20261229 and 20261244 (a branch lane's
// corner lay inside an island's second offset and was merged away, and between its source's corner
// and the island lane's round turn, more than a step apart, 0.002 to 0.03 mm2 were left uncut); at
// step 2.5, 20361243 and 20361256 (the outer contour's first lane, ended inside the merged island
// offsets, was still merged with the next island: its common loops came back as branch lanes
// inside those offsets, each ended there again while the hole of a ring, the one branch left, was
// never tried: status 14 and nothing cut, or lanes that no link could reach, -1) and 20761253 (such
// a hole, once tried, kept a piece lying inside an island's own contour, taken for the hole of a
// ring round it); at step 0.5, 20461242, 20561237 and 20661264 (a long first lane entered a little
// before a spur's turn: the spur's way back, begun inside the opening, was not looked at for
// running back over it, and the lane was cut there and back); 20261259, 20661238 and 20761238
// (lanes 0.1 to 0.3 round entered a little before a turn back: their way back ran along the
// opening within a few times near of its end, where the test of the opening never looked, 0.015
// to 0.039 of 0.025 to 0.073); at step 0.5 20661228 and at step 1 20361228 (first lanes that link
// only from near the dead end of a pass: the cut was sought from turns alone, none of which left
// it clean, where from the pass's foot, where its sides part, it runs once; cut from the entry they
// ran back over 0.41 of 0.5 and 0.92 of 1); at step 0.5 20561221 and at step 1.5 20761258 (lanes
// 0.1 round whose opening was tested at points a third of it apart: 0.012 of 0.024 run back over
// passed as clean); 20461237 (a collapse part in a neck between two rings ran along an island's
// lane and was seen to cross it once: its cut round that lane failed and the part, the neck's
// middle, was dropped, 0.025 mm2 uncut), 20261226 (a piece cut out of a strip whose walls stand
// about a step apart touched them at the middles of its two arcs and was taken for lying on its
// source's boundary: the strip's middle got no lane) and 20561232 and 20461249 (wide collapse parts
// whose material stood off every point about their centre lines that was measured); at step 1,
// 20461250 (a hole of a ring, cut round an island's first offset as it tried the later islands, was
// cut round that offset again when the offset joined the ring: along the stretch the two shared the
// second cut kept the island's side, so that the hole ran round the island, met it and was ended,
// 13.2 mm2 uncut); at step 0.5, 20661259 (the lane at half a step inside a band between two island
// lanes crossed a speck's lane and was retired whole, with the spot recorded beside it left on a
// level of its own: the band's lane was closed by no lane and stood in no chain, status 51 and
// nothing cut, and the band beside the speck, 0.78 mm2, would have been left uncut) and 20261225
// (cut the other way round, two lanes went on to their exits, vertices where an arc begins, with
// that arc from the vertex to itself: whole circles through islands 10 and 44); at step 0.5,
// 20361256 (a lane of four elements entered at a turn of its pass from which it ran back over 0.49
// of its opening as stage 1 measured it, 0.54 as the judge does: an entry just under half is now
// tried after those clearly clean); so too 20561486 and 20761299 (0.0118 of 0.0234, 0.0122 of
// 0.0241) and 20461547 (0.186 of 0.371); 20561431 (a speck's first offset taken in by the wider
// offset of the island round it, inside a hole of a ring, counted as reaching into the hole as if
// the ring held it: the hole was ended, 7.75 mm2 uncut); 20261700 (a first lane cut from a turn,
// with a detour joined to the rest at a vertex 0.001 off its end: the arc piece after it, ending
// where the cut stood, was written as a whole circle through island 9); 20761595 (cut the other way
// round, a branch lane ran inside an island's second offset, nearer it than the tolerance, beside
// the widest gap between its source and the island lane: its points there, taken for the offset's,
// ended the lens's side, and the gap, 0.017 wider than a step, got no lane, 0.0003 mm2 uncut);
// 20261679 and 20561621 (cut the other way round, a hole 0.0026 across between the offsets of a
// speck and of two islands or a concave one: the speck, cut as a circle of radius 0.001, was
// offset as far beyond that circle, the hole shrank to a crumb and was dropped, 3e-8 and 1e-8 mm2
// of it wider than half the tolerance left uncut); 20361338 (judged: a lane's stretch and a spur
// running back along the same line 1.2 away were joined across the gap by Clipper's clip of the
// moves, a piece through island 56's offset that no cut ran along); 20261416 and 20361396 (drawn
// with sharp lane corners), 20661266 and 20761293 (a detour lane bounded by arcs of islands'
// rings, whose walls meet at a cusp at its lowest-left point and cross there by a hair, 5e-5 in
// 20761293, was taken by its turn at that cusp to run against its source's path: put in the same
// way round as the path, the cut crossed itself); 20361321 and 20561695 (cut the other way round,
// a lane of two points 0.001 apart, too short for any ray, stood in a chain left as it was with
// nothing to link to: its entry, never written, was read as (0, 0), and the lane was cut from
// there to the outer contour's corner); 40000426 (judged: a point amid three lanes 7e-5 within the
// judge's limit, farther than it from the chords of their arcs, was taken for 9e-11 mm2 uncut);
// 40000113 (cut the other way round, a notch 0.5 long between two islands' first lanes that nearly
// touch, lost by their merged lane's second offset 0.013 out, with the island's first lane ended
// beside it as 40000094's: 0.0018 mm2 uncut); at step 0.65, 42000400 (the last arc of a hole
// between three island lanes, re-fitted as the short pieces after it were dropped, moved across the
// first arc where the two stood 0.0006 apart: the junction stayed at the circles' far crossing,
// 0.08 past the near one, and the lane crossed itself round the lens between them, cut either way
// and with sharp corners); 40000094 (an island whose first lane stood a few thousandths inside the
// outer contour's first lane: its second offset crossed that lane, the merge took the second
// offset's region out of it, and the island's first lane, hung under the merged lane but neither
// crossed nor held by it, was ended as if it stood beyond the outer lane, toward the wall; neither
// lane was cut along the neck between them, 0.0009 and 0.0002 mm2 uncut); with sharp corners,
// 44000624 (a speck in the hole of a ring of islands, whose first offset held the hole's next
// lane: that lane, inside the speck's second offset too, was kept as if it stood in a hole of a
// ring the offset bounds, the speck was never taken in, and its two lanes stood in no chain,
// status 51 and nothing cut); 46000103 (status 51 by the same fault, cut the other way round)
// and 46000256 (so too, with sharp corners); at step 0.65 with sharp corners, 42000213 (cut the
// other way round, a line of two island lanes' merged loop ran 0.0006 short of where the arc it
// met started, and the short piece's removal turned it into that arc's disc, 0.0004 deep: the
// hole cut from the loop crossed itself round the lens between the line's two crossings of the
// arc's circle); 45000227 (a wedge between two islands in the lane they merged into, beyond a
// neck narrower than twice that lane's second offset, 0.1 out: the offset cut the wedge's middle
// out as a spot too small for a lane, in which the collapse parts of an offset less than half a
// step find no material, and 3e-5 mm2 there stood farther than half a step from both lanes, either
// way round and with sharp corners); 44000169 (cut the other way round, a lane 0.43 round, a
// lens between two arcs that meet at a narrow tip, entered at the tip: its sides part without a
// vertex, so no cut began where they part, and the lane ran up one side and back down the other,
// 0.064 of 0.107); 43000088 (as 45000227, a notch between a speck and a concave island in
// the lane they merged into, offset by 0.116 at step 0.237, its middle 0.0002 mm2 uncut, either way
// round and with sharp corners); 46000458 (a sliver of a ring's hole, left between the ring and an
// island's lane, reached 0.22 into the first offset of an island that joined the ring later: its cut
// round that offset kept nothing, the hole was kept whole for the branch merge and cut there, either
// way round and with sharp corners); 43000011 (cut the other way round with sharp corners, 0.0039 mm2
// between a straight lane and the corners of three lanes about an island's tip: the corners of the
// outer ring's pieces cut the lane they ran in short, and the spot its cut covered beyond it stood
// farther than half a step from every cut left); 46000412 (cut the other way round, a lane 0.40
// round, a lens entered 0.007 short of its tip on the side it comes back along: it ran out to the
// tip and back before it ran along the pass, whose sides part inside an arc, so no cut began where
// they part, and the lane ran back over 0.052 of its first 0.099); at step 2.5, 47500486 (an island
// lane held inside a ring of merged islands reached into a hole that the ring's merges had cut
// only against islands of later levels: kept apart by that hole, it was merged with a neighbour
// and left live after the hole ended inside their offsets, and its second offset and a collapse
// lane beside it stood in no chain, status 51 where no lane has room); 49000226 (a lane 0.47 round
// between the arcs of islands 122 and 123, a small lens at its tip and a larger one beyond a pinch
// 0.07 long where the arcs come within the tolerance's half: entered at the tip, the one place clear
// of the islands, it ran through the pinch and back, 0.068 of its first 0.117, either way round and
// with sharp corners); 49000494 (an island lane's second offset, 0.184 out at step 0.27, lost the
// bay between three islands beyond a neck: the part of the piece the loop removal cut out there,
// clipped to the region, was thick on the whole and taken to hold no material, though a lens of
// it stood 0.146 from the lane, 0.010 mm2 uncut); 51000027 (the swallowtail of a leg 0.35 wide
// touched its lane 0.0005 inside at a spike's foot: the clip saw seven crossings, closed no loop,
// and the piece was left out, 0.012 mm2 uncut; both either way round and with sharp corners);
// 50000336 (a hole between three island lanes where two of their arcs pass
// 0.00012 apart and run on to a short arc of the third, 0.0026 long, that closes the sliver between
// them: tidied into short chords and dropped, it moved the first arc's centre 0.0044 to its far end,
// and that circle crossed the second's: the lane ran round the lens between the crossings, either
// way round and with sharp corners);
// 50000201 (a lane's next offset split in two across a neck 2.1 long, whose
// swallowtail's lower part another collapse lane took: the quarter points of the swallowtail's long
// sides all stood within reach of that lane or of the new lanes, the stretch between it and the
// upper piece got no lane, and 5e-5 mm2 stood farther than half a step from every cut, either way
// round and with sharp corners);
// 50000559 (an island by the wall whose second offset crossed the outer
// contour's first lane: the part of that offset beyond the lane, a sliver toward the wall, was
// kept as a lane beside the island, cut 0.0056 nearer the wall than its offset, either way round
// and with sharp corners);
// 50000703 and 51000749 (an island alone in a hole between island lanes: the hole's next lane lay
// inside the island's second offset, its corners beyond the first, 0.014 beside a speck, and was
// kept as if it stood in a hole of a ring that offset bounds; the island was never taken in, and
// its two lanes stood in no chain, status 51 and nothing cut, either way round and with sharp
// corners);
// 50001106 (a hole between two islands' arcs, 0.06 short of a speck, crossing the speck's first
// offset and lying within its second: the hole's lane held no island and was kept as if it stood
// in a hole of a ring the second offset bounds; the speck was never taken in, and its two lanes
// stood in no chain, status 51 and nothing cut, either way round and with sharp corners);
// 49001617 (the outer contour's second lane ran between an island's first lane and its second
// offset, 0.18 out, and the merge took that stretch away: the lens there was tested at points a
// quarter of a step apart, none of which stood both farther than twice the tolerance from the
// island's lane and a step from the lens's ends, and 0.0003 mm2 between the two first lanes, 0.927
// apart at step 0.914, was left uncut, either way round and with sharp corners);
// 50001301 (a sliver's lane 0.017 round in ten segments of 0.0012 to 0.0027, most of them as short
// as the search for turns passes over: it turned back nowhere, was cut from its entry in the middle
// of a side and ran back over 0.0056 of its first 0.0041); 51001128 (a lane 0.23 round, a lens
// entered 0.005 short of its tip on the side it comes back along: the way back from the tip,
// 0.0037, too short to count as a turn, left the arc beyond unsplit where the sides part, and the
// lane ran back over 0.028 of its first 0.056, with sharp corners too); 49001852 (a speck's lane
// 0.008 round of four segments, none turning back alone: cut as entered, it ran back over 0.0012
// of its first 0.0021).
constexpr int kPackedShare = 25;
struct packed_row {
    unsigned seed;
    double step = 0.0;   // 0: the pocket's own step
    bool named = false;  // a row of kPackedNamed, once hard: cut both ways round
    bool sharp = false;  // a named row cut a third time, with sharp lane corners
};
const std::vector<packed_row> kPackedNamed = {
    {20761217},      {20361222},      {20761230},      {20461219},       {20461235},       {20761285},
    {20761243},      {20261217},      {20761289},      {20261217, 2.5},  {20561218, 2.5},  {20361229, 2.5},
    {20761248, 2.5}, {20261217, 1.5}, {20561222, 1.5}, {20261225, 1.5},  {20561239},       {20661229},
    {20661209},      {20661204, 2.5}, {20561220, 2.5}, {20461209},       {20261232, 2.5},  {20461240, 2.5},
    {20461233},      {20461201},      {20561216},      {20561215},       {20661215},       {20361227},
    {20361229},      {20461224},      {20561246},      {20561257},       {20661248},       {20761258},
    {20461227},      {20761256},      {20661258},      {20261236},       {20361244},       {20661216},
    {20261229},      {20261244},      {20361243, 2.5}, {20361256, 2.5},  {20761253, 2.5},  {20461242, 0.5},
    {20561237, 0.5}, {20661264, 0.5}, {20261259},      {20661238},       {20761238},       {20661228, 0.5},
    {20361228, 1.0}, {20561221, 0.5}, {20761258, 1.5}, {20461237},       {20261226},       {20561232},
    {20461249},      {20461250, 1.0}, {20661259, 0.5}, {20261225, 0.5},  {20361256, 0.5},  {20561486},
    {20761299},      {20461547},      {20561431},      {20261700},       {20761595},       {20261679},
    {20561621},      {20361338},      {20261416},      {20361396},       {20661266},       {20761293},
    {20361321},      {20561695},      {40000426},      {40000113},       {42000400, 0.65}, {40000094},
    {44000624},      {46000103},      {46000256},      {42000213, 0.65}, {46000023},       {45000227},
    {44000169},      {43000088},      {46000458},      {43000011},       {46000412},       {47500486, 2.5},
    {49000226},      {49000494},      {51000027},      {50000336},       {50000201},       {50000559},
    {50000703},      {51000749},      {50001106},      {49001617},       {50001301},       {51001128},
    {49001852}};
// Named rows cut with sharp corners whatever their place (every eighth row is too; a row put in
// before them would move them off that place).
const std::vector<unsigned> kPackedNamedSharp = {42000400, 44000624, 46000256, 42000213, 45000227,
                                                 43000088, 46000458, 43000011, 50000336, 50000201,
                                                 50000559, 50000703, 50001106, 49001617, 51001128};
// DRELAN_PACKED_SEED names one drawn seed (judged by shard 0 only); with DRELAN_PACKED_AS_NAMED set it
// is cut as a named row with sharp corners is, both ways round and a third time sharp, to sweep it so.
std::vector<packed_row> packed_seeds_of(int shard)
{
    if (const char* one = std::getenv("DRELAN_PACKED_SEED"); one != nullptr) {
        const bool as_named = std::getenv("DRELAN_PACKED_AS_NAMED") != nullptr;
        return shard == 0 ? std::vector<packed_row>{{static_cast<unsigned>(std::strtoul(one, nullptr, 10)), 0.0,
                                                     as_named, as_named}}
                          : std::vector<packed_row>{};
    }
    std::vector<packed_row> seeds;
    for (int i = 0; i < std::max(1, pockets_per_shard() / kPackedShare); ++i)
        seeds.push_back({kSeed + 7u + static_cast<unsigned>(shard * 100000 + i)});
    // The named rows are dealt out over the shards, so that they run side by side.
    const std::size_t stride = test_support::named_row_stride();
    for (std::size_t k = 0; k < kPackedNamed.size(); k += stride) {
        if (static_cast<int>((k / stride) % kShards) != shard) continue;
        seeds.push_back(kPackedNamed[k]);
        seeds.back().named = true;
        seeds.back().sharp = k % 8 == 0 || std::find(kPackedNamedSharp.begin(), kPackedNamedSharp.end(),
                                                     kPackedNamed[k].seed) != kPackedNamedSharp.end();
    }
    return seeds;
}

TEST_P(WholePocketShard, PackedIslandsAreCutWhollyOnceAndClearOfEveryIsland)
{
    for (const auto& [seed, step, named, sharp] : packed_seeds_of(GetParam())) {
        // A drawn pocket is cut one way round by its seed, with sharp lane corners in its share; a
        // named one both ways (cut the other way round, lanes were entered as if they ran the
        // first way, and six of these rows ran back over 0.03 to 0.41 of their openings), and
        // every eighth of them a third time with sharp corners, but for the sanitizers' run.
        const bool both_ways = named && !test_support::sanitized_run();
        std::vector<pocket_case> cuts;
        for (const unsigned way : both_ways ? std::vector<unsigned>{0u, 1u} : std::vector<unsigned>{seed})
            cuts.push_back(cut_either_way(way, packed_pocket(seed, step)));
        if (!named && sharp_share(seed)) cuts.back() = with_sharp_corners(cuts.back());
        if (both_ways && sharp) cuts.push_back(with_sharp_corners(cut_either_way(seed, packed_pocket(seed, step))));
        for (const pocket_case& c : cuts) {
            std::vector<std::string> faults = judge_cut_once(c, compute(c), judged_in_this_run());
            draw_failure("packed_" + std::to_string(seed) + (step > 0.0 ? "_step_" + std::to_string(step) : "") +
                             (c.direction_sign < 0 ? "_other_way" : "") + (c.corner_arcs == 0 ? "_sharp" : ""),
                         c, faults);
            EXPECT_TRUE(faults.empty()) << report(c, faults);
        }
    }
}

}  // namespace

// ---- the named corpus ------------------------------------------------------------------------------

loop polygon(std::vector<xy> corners) { return kg::closed(corners); }

// Two rooms `room` wide and 20 high joined along their middle line by a corridor `length` long
// and `width` wide.
loop rooms_joined(double room, double length, double width)
{
    const double low = 10.0 - 0.5 * width, high = 10.0 + 0.5 * width, far = room + length;
    return polygon({{0, 0},
                    {room, 0},
                    {room, low},
                    {far, low},
                    {far, 0},
                    {far + room, 0},
                    {far + room, 20},
                    {far, 20},
                    {far, high},
                    {room, high},
                    {room, 20},
                    {0, 20}});
}

// Two 30 x 20 rooms joined by a neck 5 long and `neck` wide.
loop two_rooms(double neck) { return rooms_joined(30.0, 5.0, neck); }

// Two 20 x 20 rooms joined by a corridor 20 long and `width` wide.
loop rooms_and_corridor(double width) { return rooms_joined(20.0, 20.0, width); }

// Those rooms with a round island of the given radius at the middle of each, the islands offset
// by 1 and the outer contour by `outer`.
pocket_case rooms_with_islands(double width, double step, double radius, double outer)
{
    return {"rooms joined by a corridor " + std::to_string(width) + " wide, islands of radius " +
                std::to_string(radius) + ", outer offset " + std::to_string(outer) + ", step " + std::to_string(step),
            {rooms_and_corridor(width), circle(10, 10, radius), circle(50, 10, radius)},
            {outer, 1.0, 1.0},
            step};
}

// Four round islands (radius 1, offset and step 0.5) whose first offsets merge round a hole of
// inscribed radius `hole` (none below 0), inside a ring of 26 such islands whose offsets merge
// first into a ring round them.
pocket_case islands_round_hole_in_ring(double hole)
{
    pocket_case c{"four islands round a hole of inscribed radius " + std::to_string(hole) + " inside a ring of islands",
                  {rectangle(0, 0, 40, 40)},
                  {0.5},
                  0.5};
    const auto island = [&c](double x, double y) {
        c.contours.push_back(circle(x, y, 1.0));
        c.offsets.push_back(0.5);
    };
    for (int k = 0; k < 26; ++k)
        island(20.0 + 10.0 * std::cos(k * kg::kPi / 13.0), 20.0 + 10.0 * std::sin(k * kg::kPi / 13.0));
    const double corner = (1.5 + hole) / std::sqrt(2.0);
    for (const auto& [sx, sy] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
        island(20.0 + sx * corner, 20.0 + sy * corner);
    return c;
}

// An L of legs `width` wide and 10 long.
loop thin_l(double width) { return polygon({{0, 0}, {10, 0}, {10, width}, {width, width}, {width, 10}, {0, 10}}); }

// Seeded rooms with one to three corridors of random width (one to three and a half steps) and
// length, right-angled so that what is judged is where they narrow.
std::vector<pocket_case> corridors()
{
    const unsigned seed = 20261208u;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto q = [](double v) { return std::round(v * 64.0) / 64.0; };
    std::vector<pocket_case> out;
    for (int trial = 0; trial < 12; ++trial) {
        const double step = q(0.15 + 0.35 * unit(rng)), room = q(4.0 + 4.0 * unit(rng));
        ClipperLib::Paths boxes{kg::path_of({{0, 0}, {room, 0}, {room, room}, {0, room}})};
        for (int k = 0; k <= trial % 3; ++k) {
            const double width = q(step * (1.0 + 2.5 * unit(rng))), length = q(2.0 + 6.0 * unit(rng));
            const double at = q((room - width) * unit(rng));
            const double x0 = k == 0 ? room : k == 1 ? at : -length, y0 = k == 1 ? room : at;
            const double x1 = k == 0   ? room + length
                              : k == 1 ? at + width
                                       : 0.0,
                         y1 = k == 1 ? room + length : at + width;
            boxes.push_back(kg::path_of({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
        }
        const ClipperLib::Paths joined = boolean(ClipperLib::ctUnion, boxes, {});
        std::vector<xy> corners;
        double low_x = 1e30, low_y = 1e30;
        for (const auto& p : joined.front()) {
            corners.push_back({p.X / kScale, p.Y / kScale});
            low_x = std::min(low_x, corners.back().x), low_y = std::min(low_y, corners.back().y);
        }
        if (!ClipperLib::Orientation(joined.front())) std::reverse(corners.begin(), corners.end());
        out.push_back({"corridors, seed " + std::to_string(seed) + " trial " + std::to_string(trial),
                       {moved_to_origin(polygon(corners), low_x, low_y)},
                       {0.0},
                       step});
    }
    return out;
}

std::vector<pocket_case> named_corpus()
{
    std::vector<pocket_case> out;
    // A deeply concave island: its first offset once came back as two reversed crumbs, and the
    // outer lanes shrank straight across it.
    for (const double step : {2.0, 2.5, 3.0}) {
        const loop dart = polygon({{22.9, 22}, {23.1, 19.5}, {24.4, 21.2}, {25.4, 20.9}});
        out.push_back({"dart island, step " + std::to_string(step),
                       {polygon({{0, 0}, {50, 0}, {50, 50}, {0, 50}}), dart},
                       {step, step},
                       step});
    }
    // Two rooms joined by a neck narrower than two offsets: the region splits at the first lane,
    // and each room keeps one step between its lanes.
    for (const double step : {0.1, 0.25})
        out.push_back({"two rooms joined by a neck, extra offset 0.3, step " + std::to_string(step),
                       {two_rooms(0.4)},
                       {0.0},
                       step,
                       0.005,
                       0.3});
    out.push_back({"two rooms joined by a neck, extra offset 0.45", {two_rooms(0.4)}, {0.0}, 0.2, 0.005, 0.45});
    // Parts narrower than two steps: the lanes of both walls stop short of the centre line, and
    // the lane where the part closes must be cut.
    for (const double step : {0.2, 0.35})
        out.push_back({"thin L, step " + std::to_string(step), {thin_l(1.2)}, {0.0}, step});
    for (const double step : {0.2, 0.3})
        out.push_back(
            {"thin L, extra offset 0.125, step " + std::to_string(step), {thin_l(1.2)}, {0.0}, step, 0.005, 0.125});
    out.push_back({"thin strip 1.5 wide", {rectangle(0, 0, 20, 1.5)}, {0.0}, 0.4});
    out.push_back({"thin strip 1.2 wide", {rectangle(0, 0, 20, 1.2)}, {0.0}, 0.2});
    out.push_back({"square closing in a point", {rectangle(0, 0, 10, 10)}, {0.0}, 1.0});
    out.push_back({"two rooms joined by a wider neck", {two_rooms(0.8)}, {0.0}, 0.5});
    out.push_back({"tapered strip", {polygon({{0, 0}, {12, 0}, {12, 2.4}, {0, 1.2}})}, {0.0}, 0.3});
    // A wedge narrows to its tip through the sharp corners of every lane.
    for (const double step : {0.2, 0.3, 0.5, 0.7})
        out.push_back({"wedge, step " + std::to_string(step), {polygon({{0, 0}, {20, 0}, {20, 3}})}, {0.0}, step});
    // Horns: where a lane wraps round an island lane it narrows to a cusp, where a crescent ends
    // it narrows to a point; the next offset loses the horn's middle, where the walls stand one
    // to two steps apart.
    std::vector<xy> round;
    for (int i = 0; i < 64; ++i)
        round.push_back({10.0 + 10.0 * std::cos(i * kg::kPi / 32.0), 10.0 + 10.0 * std::sin(i * kg::kPi / 32.0)});
    for (const double step : {0.8, 1.5}) {
        out.push_back({"crescent round an island by the wall, step " + std::to_string(step),
                       {polygon(round), circle(10, 3.5, 2)},
                       {step, step},
                       step});
        out.push_back({"square with an island by the wall, step " + std::to_string(step),
                       {rectangle(0, 0, 20, 20), circle(10, 3.5, 2)},
                       {step, step},
                       step});
    }
    out.push_back({"round islands in a row, step 0.9",
                   {rectangle(0, 0, 30, 12), circle(7, 6, 2), circle(15, 6.5, 2), circle(23, 6, 2)},
                   {0.9, 0.9, 0.9, 0.9},
                   0.9});
    // Round islands whose first lanes stand less than two steps apart but more than the shared
    // second offsets would need: each island's second offset goes out to about half the gap, the
    // necks between the first lanes and the cusps where the later rings meet must be cut.
    for (const double gap : {0.8, 1.2, 1.6, 2.0}) {
        const double step = 0.5, d = 4.0 + 2.0 * step + gap * step;
        out.push_back(
            {"round islands " + std::to_string(gap) + " steps apart",
             {rectangle(0, 0, 30, 20), circle(8, 8, 2), circle(8 + d, 8, 2), circle(8 + 0.5 * d, 8 + 0.87 * d, 2)},
             {step, step, step, step},
             step});
    }
    // Four round islands whose offsets merge into a ring round a hole wider than a step, and a
    // fifth merged into the ring after the hole was made: the hole must still be cleared.
    out.push_back({"ring of islands round a hole",
                   {rectangle(0, 0, 30, 24), circle(8, 8, 1), circle(13.9, 8, 1), circle(13.9, 13.9, 1),
                    circle(8, 13.9, 1), circle(18.9, 8, 1)},
                   {2.0, 2.0, 2.0, 2.0, 2.0, 2.0},
                   2.0});
    // A hole between merged island lanes inside a ring of islands merged before them: the ring's
    // outline holds the hole though none of the ring's islands reaches it, and the hole was
    // dropped as lying in an island, with no lane and status 0 (2e-6 to 0.7 mm2 left). Holes
    // from none (the offsets overlap: no lane may run there) to one the tool fits with room.
    for (const double hole : {-0.01, 0.002, 0.05, 0.4}) out.push_back(islands_round_hole_in_ring(hole));
    // A small island beside a larger one whose offset is wider: the small island's offsets lie
    // wholly inside the larger one's and cross none of its lanes; a lane cut round the small island
    // would run inside the larger one's offset. Either island first.
    for (const bool small_first : {false, true}) {
        std::vector<loop> islands{circle(10, 10, 2), circle(12.6, 10, 0.3)};
        std::vector<double> offsets{1.5, 0.4};
        if (small_first) std::reverse(islands.begin(), islands.end()), std::reverse(offsets.begin(), offsets.end());
        out.push_back({std::string("small island in a wider island's offset") + (small_first ? ", small first" : ""),
                       {rectangle(0, 0, 20, 20), islands[0], islands[1]},
                       {0.5, offsets[0], offsets[1]},
                       0.5});
    }
    // Random pockets where the outer lanes and an island's lane stand a little more than a step
    // apart, and the lane between them came so near the island's lane that its merge with the
    // island's second offset took it away.
    for (const unsigned seed : {20469156u, 20369175u, 20761223u}) out.push_back(random_pocket(seed));
    // A hole of a ring of islands ran into the offset of an island that joined the ring in a later sweep.
    out.push_back(random_pocket(20461293u));
    // Star pockets at steps above 2 whose first lane is all that is left where the star's walls
    // close, a small piece with walls bent in between its corners: the test line of the sliver
    // sweep crossed it twice, the piece was dropped as a sliver beside the contour, and the run
    // ended with no lane.
    for (const unsigned seed : {20561929u, 20561935u, 20761639u}) out.push_back(random_pocket(seed));
    // Cut the other way round, a lane went on from its entry to its exit, a vertex where an arc
    // begins, with that arc from the vertex to itself: a whole circle, 0.43 into the wall.
    out.push_back(random_pocket(20261701u));
    // Cut the other way round, a sliver entered in a side ran back down its other side over 0.070
    // of its opening of 0.135: points tested 0.0085 apart counted 0.067, less than half of it.
    out.push_back(random_pocket(20361823u));
    // Judged: a sliver 0.07 round entered at its base ran up one side and back down the other over
    // 0.0078 of its opening of 0.0171, which points tested near apart counted 0.0097 (so too with
    // sharp corners).
    out.push_back(random_pocket(20566642u));
    out.push_back(with_sharp_corners(random_pocket(20566642u)));
    // Stars whose first offset leaves, where two walls stand about two offsets apart, a sliver or
    // a spot smaller than the least area of a lane: dropped, its material (0.0001 to 0.0005 mm2)
    // was left.
    for (const unsigned seed : {20461270u, 20361523u}) out.push_back(random_pocket(seed));
    // Stars whose first offset leaves, between their sharp corners and an island's offset, a spot
    // too small for a lane within reach of the main lane: the small-piece sweep dropped it, the
    // island's offset took the main lane away there, and 0.0001 to 0.0098 mm2 was left.
    for (const unsigned seed : {20261227u, 20561569u, 20661277u}) out.push_back(random_pocket(seed));
    out.push_back(with_sharp_corners(random_pocket(20761312u)));
    // Islands whose second offset passed itself where the region narrows round them: the piece cut
    // out there (0.055 to 0.96 mm2) came nearer the island's first lane than the step, no lane
    // closed it, and 0.00002 to 0.07 mm2 was left.
    for (const unsigned seed : {20261327u, 20361575u, 20461355u, 20461545u, 20561262u, 20561588u, 20761487u})
        out.push_back(random_pocket(seed));
    // A collapse part between a branch lane's walls whose tip crossed a round island's lane by a
    // hair: the part left outside that lane ran along it and counted as crossing it again, until
    // the cuts ran out and the part was dropped; 0.004 mm2 was left.
    out.push_back(with_sharp_corners(random_pocket(20361404u)));
    // Collapse pieces with material beside them that only their lanes would cut, while every point
    // about their centre lines lay within reach of a lane (a lens whose other wall is a lane
    // recorded before): dropped, they left 0.00005 to 0.05 mm2.
    for (const unsigned seed : {20761641u, 20369286u, 20661458u, 20361525u}) out.push_back(random_pocket(seed));
    out.push_back(with_sharp_corners(random_pocket(20369268u)));
    // So too where that material lay between the points sampled beyond the piece's walls: a spot
    // 0.125 beyond a swallowtail's arcs, 0.006 farther than half a step from an island's lane and
    // two collapse lanes, 0.0025 mm2 left (1.4e-5 mm2 with sharp corners); 0.0007 mm2 beside a
    // neck's collapse lane in another.
    out.push_back(random_pocket(20666665u));
    out.push_back(random_pocket(20663729u));
    out.push_back(with_sharp_corners(random_pocket(20666665u)));
    // Collapse lanes that are passes of no width smaller than the tolerance (sides 0.003 and
    // 0.004): each side short against the nearness, no turn was found, and the pass was entered in
    // a side and cut there and back.
    out.push_back(random_pocket(20461526u));
    out.push_back(with_sharp_corners(random_pocket(20461580u)));
    // An island's second offset touching the outer contour's lane: their merged lane turns back on
    // itself at two cusps 0.0017 apart, and a collapse piece crossing both arms of a cusp 2e-7
    // apart was seen to cross it once (the two crossings taken for one met from both elements); its
    // clip failed, the piece was dropped, and 0.007 and 0.011 mm2 were left.
    out.push_back(random_pocket(20261535u));
    // Cut the other way round, an outer lane that wraps an island's corner arc and touches a round
    // island's lane at one point: offset by the step, the corner arc's radius, it ran out to the
    // arc's centre and back along one line, which two of its arcs crossed. The loop removal could
    // not tell in which order they met the two runs, its walk failed at every retry, and the pass
    // ended with status -1 and no tool path.
    out.push_back(random_pocket(20263105u));
    // A lane's hairpin corner (its lines 0.61 and 0.17 long, turning by 174 degrees) whose lines'
    // offsets would meet 7.2 along them, far beyond both ends: the collapse piece made for that
    // corner ran 3 mm out of the pocket.
    out.push_back(random_pocket(20264763u));
    out.push_back(with_sharp_corners(random_pocket(20264763u)));
    // Sharp corners of a lane whose shorter line ends before the point where the lines' offsets
    // meet (by 0.44 of a 1.54 foot, 0.93 of a 3.05 foot): there the offset turns at the
    // neighbours' offsets, and without the corner's piece 0.0003 to 0.21 mm2 were left in the middle
    // of a collapsed lane.
    for (const unsigned seed : {20366254u, 20466050u, 20762053u}) out.push_back(random_pocket(seed));
    for (const unsigned seed : {20261608u, 20761780u}) out.push_back(with_sharp_corners(random_pocket(seed)));
    // Three specks (radius 1e-4) whose offsets close a hole between them, its inscribed circle of
    // radius 0.0015: the specks, cut as circles of radius 0.001, were offset as far beyond those,
    // and the hole shrank to a crumb (its inscribed circle 0.0006) that was dropped.
    {
        const double side = std::sqrt(3.0) * 0.5015, low = 3.0 - side * std::sqrt(3.0) / 6.0;
        out.push_back({"three specks closing a hole",
                       {rectangle(0, 0, 6, 6), circle(3.0 - 0.5 * side, low, 1e-4), circle(3.0 + 0.5 * side, low, 1e-4),
                        circle(3.0, low + side * std::sqrt(3.0) / 2.0, 1e-4)},
                       {0.5, 0.4999, 0.4999, 0.4999},
                       0.5});
    }
    for (pocket_case& c : corridors()) out.push_back(std::move(c));
    // Two square rooms joined by a corridor, a small round island at the middle of each.
    for (const double outer : {0.0, 1.0}) out.push_back(rooms_with_islands(2.0, 2.0, 0.3, outer));
    // A convex arc of the outer contour meeting a concave one at a corner, the first lane on the
    // contour itself: the arcs' circles meet again beyond the corner, and the lanes ran on to that
    // point, outside the wall.
    contour arcs{{0, 0}, {50, 0}, {50, 30}};
    push_arc(arcs, std::hypot(12.5, 10.0), 1.0, 37.5, 20, 25, 30);
    push_arc(arcs, std::hypot(12.5, 5.0), -1.0, 12.5, 35, 0, 30);
    arcs.push_back({0, 0});
    out.push_back({"convex arc meeting a concave arc, lanes from the contour itself", {arcs}, {0.0}, 2.0});
    // Small round islands at fine steps (the tolerance near or above the step's square): where the
    // outer lanes wrap the island's lanes they end in horns and corner triangles whose last lanes
    // are smaller than a fixed least area yet hold material farther than half a step from them.
    for (const auto& [radius, step, tolerance] :
         {std::tuple{0.4, 0.01, 0.005}, std::tuple{0.4, 0.01, 0.002}, std::tuple{0.4, 0.02, 0.005},
          std::tuple{0.25, 0.05, 0.005}, std::tuple{0.15, 0.01, 0.005}})
        out.push_back({"small round island, radius " + std::to_string(radius) + ", step " + std::to_string(step) +
                           ", tolerance " + std::to_string(tolerance),
                       {rectangle(0, 0, 3, 2.5), circle(1.3, 1.2, radius)},
                       {step, step},
                       step,
                       tolerance});
    // The same island with an extra offset: its first lane stands at radius 0.5.
    out.push_back({"small round island, radius 0.4, step 0.01, extra offset 0.1",
                   {rectangle(0, 0, 4, 4), circle(2, 2, 0.4)},
                   {0.01, 0.01},
                   0.01,
                   0.005,
                   0.1});
    // Rooms joined by necks and corridors cut again with sharp lane corners: the walls beside a
    // neck stand on one line, and the mitred offsets of the two meet along it (the loop removal
    // kept the whole raw offset, and whole rooms were left uncut); and the stars whose mitred
    // first offset closes where round corners leave a piece.
    const auto sharp_again = [](const pocket_case& c) {
        for (const char* start : {"two rooms", "rooms joined", "corridors", "seed 20761639", "seed 20361823"})
            if (c.name.rfind(start, 0) == 0) return true;
        return false;
    };
    for (std::size_t row = 0, rows = out.size(); row < rows; ++row)
        if (sharp_again(out[row])) out.push_back(with_sharp_corners(out[row]));
    // Random pockets cut with sharp corners whose mitres once closed a part of the region the tool
    // reaches: the end of a horn between two star tips (20261284, no island), the spot between
    // three island lanes (20261250, step 3.3), the sliver between the outer lanes and an island's
    // (20461216); and one whose mitre, made from the round lane, crossed two arcs of that lane
    // (20761229: the test of a segment against an arc measured the chord from the segment's end).
    // Arcs that are parts of corners, made sharp along their corners: a lens whose corner cut its
    // lines short from both ends to a speck, which the cut then ran off from to the origin
    // (20761225); corners that cut their lane short across a detour running along it, so that the
    // detour poked out of the lane and the cut crossed itself (20561245, 20361289); a corner of a
    // lane where the region closes that cut it short of ground no other lane came within half a
    // step of (20261295).
    for (const unsigned seed : {20261284u, 20261250u, 20461216u, 20761229u, 20761225u, 20561245u, 20361289u, 20261295u})
        out.push_back(with_sharp_corners(random_pocket(seed)));
    return out;
}

// The point where the lines beside contour vertex v (from p, on to q), offset by r to the left
// of travel (side 1) or to the right (side -1), meet: the mitre of the raw offset.
xy mitre_of(xy p, xy v, xy q, double r, double side)
{
    const auto unit = [](xy from, xy to) {
        const double l = std::hypot(to.x - from.x, to.y - from.y);
        return xy{(to.x - from.x) / l, (to.y - from.y) / l};
    };
    const xy u = unit(p, v), w = unit(v, q);
    const xy a{v.x - side * r * u.y, v.y + side * r * u.x}, b{v.x - side * r * w.y, v.y + side * r * w.x};
    const double along = ((b.x - a.x) * w.y - (b.y - a.y) * w.x) / (u.x * w.y - u.y * w.x);
    return {a.x + along * u.x, a.y + along * u.y};
}

// Lane corners asked sharp are made as the raw offset makes them where they meet nothing, and cut
// short to chamfers where they would: cut with round corners, the lanes of these pockets of
// straight walls turn by arcs about the contours' vertices; cut with sharp ones, at least the given
// share of those arcs is gone (most of an L's corner, once 2 of its 14: a corner that had to stay
// round kept every one nearer the contour round), the cut runs through the given mitre points,
// and the pocket is still cut whole. An island's ring a step out that the outer lanes cross, the
// lenses kept beside it and the lanes where the region closes turn by parts of corners, made sharp
// along their corners as well (the square's and the diamond's ring once kept 26 of 31 and 24 of 34
// arcs). The arcs left are those of a lane that runs back over itself at a corner (the L's last
// lanes) and those beyond it, and of lenses whose arcs meet other arcs (the star's).
TEST_F(WholePocket, SharpCornersLeaveFewerArcsAndCutWhole)
{
    std::vector<xy> star;
    for (int k = 0; k < 10; ++k) {
        const double a = k * kg::kPi / 5.0, r = k % 2 == 0 ? 12.0 : 5.0;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    double low_x = 0.0, low_y = 0.0;
    for (const xy& p : star) low_x = std::min(low_x, p.x), low_y = std::min(low_y, p.y);
    for (xy& p : star) p.x -= low_x, p.y -= low_y;
    const std::vector<xy> diamond{{15, 6.3}, {19.3, 10}, {15, 13.7}, {10.7, 10}};
    struct row {
        pocket_case c;
        double least_share;
        std::vector<xy> mitres;
    };
    const std::vector<row> rows = {
        {{"square island", {rectangle(0, 0, 30, 20), rectangle(12.3, 8.45, 18.3, 12.45)}, {1.0, 1.0}, 1.0}, 0.8, {}},
        {{"diamond island", {rectangle(0, 0, 30, 20), polygon(diamond)}, {0.8, 0.8}, 0.8},
         0.8,
         {mitre_of(diamond[1], diamond[2], diamond[3], 0.8, -1.0)}},
        {{"L pocket", {polygon({{0, 0}, {20, 0}, {20, 8}, {8, 8}, {8, 20}, {0, 20}})}, {0.5}, 0.5},
         0.45,
         {mitre_of({20, 8}, {8, 8}, {8, 20}, 0.5, 1.0), mitre_of({20, 8}, {8, 8}, {8, 20}, 1.5, 1.0)}},
        {{"star pocket", {polygon(star)}, {0.6}, 0.6}, 0.2, {mitre_of(star[4], star[5], star[6], 1.2, 1.0)}},
    };
    const auto arcs = [] {
        int count = 0;
        for (const cut_move& m : cut_moves())
            if (!m.connection)
                for (const xy& p : m.entries) count += p.x > 1.0e20 ? 1 : 0;
        return count;
    };
    const auto cut_through = [](xy p) {
        const std::vector<cut_move> moves = cut_moves();
        return std::any_of(moves.begin(), moves.end(), [p](const cut_move& m) {
            return std::any_of(m.entries.begin(), m.entries.end(),
                               [p](const xy& q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-6; });
        });
    };
    for (const auto& [round, least, mitres] : rows) {
        ASSERT_TRUE(judge(round, compute(round), judged_in_this_run()).empty()) << round.name;
        const int round_arcs = arcs();
        const pocket_case sharp = with_sharp_corners(round);
        const std::vector<std::string> faults = judge_cut_once(sharp, compute(sharp), judged_in_this_run());
        EXPECT_TRUE(faults.empty()) << report(sharp, faults);
        EXPECT_GE(1.0 - static_cast<double>(arcs()) / round_arcs, least)
            << sharp.name << ": " << arcs() << " arcs of " << round_arcs;
        for (const xy& p : mitres) EXPECT_TRUE(cut_through(p)) << sharp.name << ": no mitre at " << at(p);
    }
}

// The named pockets are judged cut once as well (cut_once_faults).
TEST_F(WholePocket, NamedPocketsAreCutWhollyOnceAndClearOfEveryContour)
{
    const std::vector<pocket_case> rows = named_corpus();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::vector<std::string> faults = judge_cut_once(rows[row], compute(rows[row]), judged_in_this_run());
        EXPECT_TRUE(faults.empty()) << report(rows[row], faults);
        draw_failure("named_" + std::to_string(row), rows[row], faults);
    }
}

// Rooms joined by a corridor with a round island at the middle of each, over corridor widths,
// steps, island radii and outer offsets (islands offset by 1). Where a pass's square lane ends
// inside the island's second offset, the island's round lane stands more than a step off the
// square corners of the lane before: the branch lane's corners beyond the island's lane (reaching
// the second offset) and the middle beside the island's lane where no corner stands must be cut.
// At width 3, step 1.9, radius 0.6 and outer offset 1 the square lane crosses the second offset
// at its sides and the merge keeps none of the common loops: no corner lanes were laid there, and
// 0.2 to 0.38 mm2 beside each corner were left. The island standing apart, its second offset
// stands most of a step out: where a square lane crosses it the lens the merge drops must be cut
// where it alone reached material.
TEST_F(WholePocket, RoomsWithIslandsAreCutWhollyOnce)
{
    std::size_t row = 0;
    for (const double width : {1.5, 2.0, 3.0})
        for (const double step : {1.6, 1.9, 2.0, 2.5})
            for (const double radius : {0.1, 0.3, 0.6, 1.0})
                for (const double outer : {0.0, 1.0}) {
                    if (row++ % test_support::named_row_stride() != 0) continue;
                    const pocket_case round = rooms_with_islands(width, step, radius, outer);
                    // Every eighth row is cut again with sharp lane corners.
                    std::vector<pocket_case> cuts{round};
                    if ((row - 1) % 8 == 0) cuts.push_back(with_sharp_corners(round));
                    for (const pocket_case& c : cuts) {
                        const std::vector<std::string> faults = judge_cut_once(c, compute(c), judged_in_this_run());
                        EXPECT_TRUE(faults.empty()) << report(c, faults);
                    }
                }
}

// The judge's opening of a lane is the stretch of the given length, cut inside a long segment: a
// lane that runs back over its first segment far beyond the opening has not run over the opening.
// Pieces of moves outside the allowed region are parts of the moves: Clipper 1 joined a lane's
// horizontal stretch and a spur running back along the same line 1.2 away into one piece across
// the gap (cut through an island's offset as packed seed 20361338 measured it, where no cut ran).
// The region is cut at the strip's sides as the judge cuts it (the short move sets the left one).
TEST(ClearanceJudge, PiecesOutsideLieAlongTheMoves)
{
    const std::vector<std::vector<xy>> moves = {{{6.683977, 1.079883}, {6.643149, 1.06729}, {6.688457, 1.06729}},
                                                {{5.036646, 1.092396},
                                                 {5.045005, 1.06729},
                                                 {5.26026, 1.06729},
                                                 {5.287516, 1.076905},
                                                 {5.26026, 1.06729},
                                                 {5.045005, 1.06729},
                                                 {5.018268, 1.142021}},
                                                {{4.650279, 0.5}, {4.66, 0.5}}};
    const ClipperLib::Paths allowed = {kg::path_of({{4.710192, 1.070803}, {4.650277, 0.568923}, {6.688459, 0.568923}})};
    const std::vector<ClipperLib::Path> pieces = pieces_outside(allowed, moves, 10.0);
    EXPECT_FALSE(pieces.empty());
    for (const ClipperLib::Path& p : pieces)
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            const xy middle{0.5 * (p[i].X + p[i + 1].X) / kScale, 0.5 * (p[i].Y + p[i + 1].Y) / kScale};
            double nearest = 1e300;
            for (const std::vector<xy>& m : moves)
                for (std::size_t k = 0; k + 1 < m.size(); ++k)
                    nearest = std::min(nearest, kg::segment_distance(middle, m[k], m[k + 1]));
            EXPECT_LT(nearest, 1e-5) << "a piece at " << at(middle);
        }
}

// A cut outside the outer contour or inside an island is measured by how far it stands beyond
// the contour and its offset, not by its distance from the contour.
TEST(ClearanceJudge, CutsBeyondAContourAreMeasuredByTheirDepth)
{
    const pocket_case c{"square with an island", {rectangle(0, 0, 10, 10), rectangle(4, 4, 6, 6)}, {0.5, 0.5}, 1.0};
    for (const auto& [corner, depth] : {std::pair{xy{13.0, 2.0}, "cut 3.5 "}, std::pair{xy{5.0, 4.6}, "cut 1.1 "}}) {
        const std::vector<cut_move> moves = {{0, false, {{1.0, 1.0}, corner, {1.0, 1.5}, {1.0, 1.0}}, false}};
        const std::vector<std::string> faults = clearance_faults(c, moves);
        EXPECT_TRUE(
            std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.rfind(depth, 0) == 0; }))
            << depth << "\n"
            << ::testing::PrintToString(faults);
    }
}

// The judge finds gaps with the moves' arcs as chords, which stand up to their sagitta farther
// off than the arcs on the arcs' outer side: in the middle of the unit square cut by circles of
// radius 0.5 about its corners, the centre stands sqrt(0.5) - 0.5 from every circle, a gap only when the
// step leaves that beyond the limit (half the step and the tolerance, and a quarter of it more for
// a gap of real width). 2e-5 within the limit the chords made a gap of it; 1e-4 beyond it is one.
TEST(CoverageJudge, GapsAreMeasuredFromTheArcs)
{
    const double centre_distance = std::sqrt(0.5) - 0.5;
    std::vector<cut_move> moves;
    for (const xy corner : {xy{0, 0}, xy{1, 0}, xy{1, 1}, xy{0, 1}})
        moves.push_back({static_cast<int>(moves.size()) + 2, false, circle(corner.x, corner.y, 0.5)});
    for (const auto& [beyond_limit, gap] : {std::pair{-2e-5, false}, std::pair{1e-4, true}}) {
        pocket_case c{"middle of the unit square", {rectangle(0.25, 0.25, 0.75, 0.75)}, {0.0}};
        c.step = 2.0 * (centre_distance - beyond_limit - 1.25 * c.tolerance);
        const std::vector<std::string> faults = coverage_faults(c, moves);
        EXPECT_EQ(!faults.empty(), gap) << "centre " << beyond_limit << " beyond the limit"
                                        << (faults.empty() ? "" : ": " + faults.front());
    }
}

// A closed cut lane crosses itself when the area it covers differs from the area it encloses; a
// lane that runs out and back along a slit only touches itself.
TEST(SimplicityJudge, CrossingLanesAreFaultsTouchingOnesAreNot)
{
    const std::vector<std::pair<loop, bool>> rows = {
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, false},
        {{{0, 0}, {4, 4}, {4, 0}, {0, 4}, {0, 0}}, true},                                   // a figure eight
        {{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {4, 2}, {4, 4}, {0, 4}, {0, 0}}, false},          // a slit in and out
        {{{0, 0}, {6, 0}, {6, 6}, {2, 6}, {2, 2}, {4, 2}, {4, 8}, {0, 8}, {0, 0}}, true}};  // a loop over itself
    for (const auto& [lane, crosses] : rows) {
        const std::vector<std::string> faults = simplicity_faults({{3, false, lane}}, 1e-3);
        EXPECT_EQ(!faults.empty(), crosses) << "lane from " << at(lane[1]) << (faults.empty() ? "" : ": " + faults[0]);
    }
}

TEST(CutOnceJudge, StretchIsCutAtItsBounds)
{
    const std::vector<xy> lane{{0, 0}, {10, 0}, {10, 10}};
    const double beyond = std::numeric_limits<double>::infinity();
    const std::vector<std::tuple<double, double, loop>> rows = {
        {0.0, 1.0, {{0, 0}, {1, 0}}},
        {9.0, 12.0, {{9, 0}, {10, 0}, {10, 0}, {10, 2}}},
        {12.0, beyond, {{10, 2}, {10, 10}}},
        {5.0, 5.0, {}},
    };
    for (const auto& [from, to, expected] : rows) {
        const loop got = stretch_of(lane, from, to);
        ASSERT_EQ(got.size(), expected.size()) << from << " to " << to;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x, expected[k].x, 1e-12) << from << " to " << to << ", point " << k;
            EXPECT_NEAR(got[k].y, expected[k].y, 1e-12) << from << " to " << to << ", point " << k;
        }
    }
}

// A chain's first lane runs back over its opening when a later stretch of it runs along the
// opening; a lane that closes where it began only runs on into the opening's start at its end,
// which a lane a few times the judge's nearness round (a hole between packed islands) counted
// all of. Tolerance 0.005 (near 0.0025), step 1.
TEST_F(WholePocket, RunBackIsJudgedOverTheOpeningNotIntoIt)
{
    const std::vector<std::tuple<const char*, loop, bool>> rows = {
        {"triangle 0.006 across entered in a side", {{0, 0}, {0.003, 0}, {0.0005, 0.005}, {-0.003, 0}, {0, 0}}, false},
        {"square entered in a side", {{0, 0}, {5, 0}, {5, 10}, {-5, 10}, {-5, 0}, {0, 0}}, false},
        {"pass of no width entered in its middle", {{0, 0}, {5, 0}, {-5, 0}, {0, 0}}, true},
        {"pass of no width entered at its end", {{0, 0}, {5, 0}, {0, 0}}, true},
        {"pass of no width 0.03 long entered at its end", {{0, 0}, {0.015, 0}, {0, 0}}, true},
        {"pass of no width 0.04 long entered in its middle", {{0, 0}, {0.01, 0}, {-0.01, 0}, {0, 0}}, true},
        {"square 0.04 round entered in a side",
         {{0, 0}, {0.005, 0}, {0.005, 0.01}, {-0.005, 0.01}, {-0.005, 0}, {0, 0}},
         false},
    };
    pocket_case c{"judge", {rectangle(0, 0, 10, 10)}, {0.0}, 1.0};
    const int first = pocket_box_block.first_output_lane;
    pocket_box_block.first_output_lane = 2;
    for (const auto& [name, lane, runs_back] : rows) {
        const std::vector<std::string> faults = cut_once_faults(c, {{2, false, lane}});
        EXPECT_EQ(!faults.empty(), runs_back) << name << (faults.empty() ? "" : ": " + faults.front());
    }
    pocket_box_block.first_output_lane = first;
}

namespace {
// Islands packed close, specks of islands and regions that islands leave empty: each row with the
// status it must end with and a text the user must be told (none: ""). A row ending with 0 is
// judged whole; one that leaves no region must cut nothing.
struct island_row {
    pocket_case c;
    int status = kEngineDone;
    std::string told;
};
}  // namespace

std::vector<island_row> island_rows()
{
    const std::string ignored = "ONE ISLAND WAS IGNORED";
    const std::string covered = "THE POCKET OUTER CONTOUR CONTAINED WITHIN THE ISLAND CONTOUR";
    std::vector<island_row> out;
    // Two of them 0.17 apart: the lens between two offset arcs at a neck of the merged lane once
    // passed for the offset and put the merged lane out, and the lanes ran through four islands.
    for (const double step : {0.5, 0.51}) {
        pocket_case c{
            "five round islands packed close, step " + std::to_string(step), {rectangle(0, 0, 200, 100)}, {step}, step};
        for (const xy p : {xy{25.266157, 43.053505}, xy{30.135565, 42.601136}, xy{24.654855, 47.175018},
                           xy{29.823222, 47.215929}, xy{23.922764, 52.527540}})
            c.contours.push_back(circle(p.x, p.y, 2.0)), c.offsets.push_back(step);
        out.push_back({c, kEngineDone, ""});
    }
    // A speck with no offset leaves nothing to protect: ignored, and the pocket is cut (also where
    // the lane that closes the region runs across it). With an offset it is an island.
    for (const double r : {0.001, 1e-4}) {
        out.push_back(
            {{"speck of radius " + std::to_string(r), {rectangle(0, 0, 50, 30), circle(20, 12, r)}, {1.0, 0.0}, 1.0},
             kEngineDone,
             ignored});
        out.push_back({{"speck of radius " + std::to_string(r) + " offset 0.7",
                        {rectangle(0, 0, 50, 30), circle(20, 12, r)},
                        {1.0, 0.7},
                        1.0},
                       kEngineDone,
                       ""});
    }
    out.push_back({{"speck on the middle line", {rectangle(0, 0, 50, 30), circle(20, 15, 0.001)}, {1.0, 0.0}, 1.0},
                   kEngineDone,
                   ignored});
    // Island offsets that together cover the region, and an island round the outer contour.
    pocket_case grid{"islands whose offsets cover the region", {rectangle(0, 0, 21, 12.6)}, {1.0}, 0.5};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            grid.contours.push_back(circle(2.1 + 4.2 * i, 2.1 + 4.2 * j, 2.0)), grid.offsets.push_back(1.0);
    out.push_back({grid, kEngineNoLane, covered});
    // A comb of teeth standing closer than two steps: the step-over from one lane to the next
    // once ran straight through its spine. At step 2.5 the lane of the third pass lies inside the
    // island's second offset, and beside the rounded corners of the island's lane the square
    // corners of the second pass's lane stood more than a step away: material was left there.
    std::vector<xy> comb{{50, 8}, {50, 32}};
    for (double x = 48.5; x > 10.0; x -= 6.5) {
        comb.push_back({x, 32}), comb.push_back({x, 12});
        comb.push_back({x - 5.0, 12}), comb.push_back({x - 5.0, 32});
    }
    comb.push_back({10, 32}), comb.push_back({10, 8});
    for (const double step : {2.5, 3.0})
        out.push_back({{"comb island, step " + std::to_string(step),
                        {rectangle(0, 0, 60, 40), kg::closed(comb)},
                        {step, step},
                        step},
                       kEngineDone,
                       ""});
    // A square island whose lane stands two steps from the wall, or a little farther (less than the
    // second offset's fifth of a step): the third pass's lane lies inside the island's second
    // offset, and the second pass's square corners stand more than a step from the island lane's
    // rounded ones.
    for (const double inset : {0.0, 0.2})
        out.push_back({{"square island, its lane " + std::to_string(inset) + " past the third pass, step 2.5",
                        {rectangle(0, 0, 60, 40), rectangle(10 + inset, 8 + inset, 50 - inset, 32 - inset)},
                        {2.5, 2.5},
                        2.5},
                       kEngineDone,
                       ""});
    // A square island whose first lane stands a few thousandths inside the outer contour's first
    // lane: the island's second offset crosses the outer lane, and the merge leaves the neck
    // between the two first lanes to the island's lane alone, which was ended as if it stood
    // beyond the outer lane.
    for (const auto& [step, gap] : {std::pair{0.2, 0.005}, std::pair{0.39, 0.008}, std::pair{0.2, 0.003}})
        out.push_back({{"square island whose lane stands " + std::to_string(gap) + " inside the outer lane, step " +
                            std::to_string(step),
                        {rectangle(0, 0, 20, 10), rectangle(8, 2.0 * step + gap, 12, 2.0 * step + gap + 2.0)},
                        {step, step},
                        step},
                       kEngineDone,
                       ""});
    // A round island by the corner of the second pass's lane: the third pass's corner lies in the
    // island's lane and was merged away, and between the second pass's square corner and the
    // island lane's round one, more than a step apart, material was left.
    for (const double step : {1.0, 0.5, 2.0, 0.8})
        out.push_back({{"round island taking in the third pass's corner, step " + std::to_string(step),
                        {rectangle(0, 0, 20 * step, 10 * step), circle(4.6 * step, 4.6 * step, 1.2 * step)},
                        {step, step},
                        step},
                       kEngineDone,
                       ""});
    // Holes of rings of packed islands ran into the offset of an island that joined the ring later.
    out.push_back({packed_pocket(20661215u, 2.5), kEngineDone, ""});
    out.push_back({{"island round the outer contour", {rectangle(0, 0, 10, 10), circle(5, 5, 8)}, {0.5, 0.5}, 0.5},
                   kEngineNoLane,
                   covered});
    // Packed islands whose offsets at step 2.5 cover the whole rectangle: no lane can be made.
    for (const unsigned seed : {20261215u, 20561216u})
        out.push_back({packed_pocket(seed, 2.5), kEngineNoLane, covered});
    // The comb and the square islands cut again with sharp lane corners: the comb's step-overs
    // once ran through its teeth.
    for (std::size_t row = 0, rows = out.size(); row < rows; ++row)
        if (out[row].c.name.rfind("comb island", 0) == 0 || out[row].c.name.rfind("square island", 0) == 0)
            out.push_back({with_sharp_corners(out[row].c), out[row].status, out[row].told});
    return out;
}

TEST_F(WholePocket, PackedIslandsAndSpecksGiveTheirOutcome)
{
    const std::vector<island_row> rows = island_rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const island_row& r = rows[row];
        const int status = compute(r.c);
        std::string said;
        for (const std::string& line : vantu::control::texts_of("userrc")) said += line;
        if (!r.told.empty()) {
            EXPECT_NE(said.find(r.told), std::string::npos) << r.c.name << " told: " << said;
        }
        if (r.status != kEngineDone) {
            EXPECT_EQ(status, r.status) << r.c.name;
            EXPECT_TRUE(cut_moves().empty()) << r.c.name << " cuts";
            continue;
        }
        std::vector<std::string> faults = judge(r.c, status, judged_in_this_run());
        draw_failure("islands_" + std::to_string(row), r.c, faults);
        EXPECT_TRUE(faults.empty()) << report(r.c, faults);
    }
}

namespace {
// W1's layout (bench/pocket_w1_layout.hpp), every contour offset by the step: at 800 islands and
// step 0.3 an island's second offset taken in by the merged lane of a ring of islands round it
// left its first offset out of every chain. Judged for the cutting order and the clearance of
// every move (the other measures of so many lanes take Clipper minutes; the clearance is left to
// the plain run as judged_in_this_run says). DRELAN_POCKETS above 300 adds 400, 600 and 800
// islands at steps 0.2 to 1, and DRELAN_W1_CASE="N,STEP" judges that one layout alone: these are
// judged for the region's coverage too (minutes each; whether the lanes are simple is left out,
// Clipper's simplifying of the merged lane round hundreds of islands takes longer still). A suite
// of its own, so that CTest runs it beside the other pockets: the instrumented engine takes most
// of a minute over these 800 islands.
class W1Layout : public WholePocket {};

std::vector<std::pair<int, double>> w1_cases()
{
    if (const char* one = std::getenv("DRELAN_W1_CASE"); one != nullptr) {
        int n = 0;
        double step = 0.0;
        if (std::sscanf(one, "%d,%lf", &n, &step) == 2) return {{n, step}};
    }
    std::vector<std::pair<int, double>> cases{{800, 0.3}};
    if (pockets_per_shard() * kShards > 300)
        for (const int n : {400, 600, 800})
            for (const double step : {0.2, 0.3, 0.5, 0.7, 1.0}) cases.emplace_back(n, step);
    return cases;
}
}  // namespace

TEST_F(W1Layout, LayoutsAreClearOfEveryIsland)
{
    const std::vector<std::pair<int, double>> cases = w1_cases();
    const bool with_coverage = cases.size() > 1 || std::getenv("DRELAN_W1_CASE") != nullptr;
    for (const auto& [n, step] : cases) {
        pocket_case c{"W1 layout, " + std::to_string(n) + " islands, step " + std::to_string(step),
                      {rectangle(0, 0, w1_layout::kWidth, w1_layout::kHeight)},
                      {step},
                      step};
        for (const w1_layout::centre p : w1_layout::island_centres(n))
            c.contours.push_back(circle(p.x, p.y, w1_layout::kRadius)), c.offsets.push_back(step);
        const int status = compute(c);
        ASSERT_EQ(status, kEngineDone) << c.name;
        std::vector<std::string> faults = cutting_order_faults();
        if (judged_in_this_run() == judged::fully) {
            const std::vector<cut_move> moves = cut_moves();
            const std::vector<std::string> near = clearance_faults(c, moves);
            const std::vector<std::string> gaps =
                with_coverage ? coverage_faults(c, moves) : std::vector<std::string>{};
            faults.insert(faults.end(), near.begin(), near.end());
            faults.insert(faults.end(), gaps.begin(), gaps.end());
        }
        EXPECT_TRUE(faults.empty()) << report(c, faults);
    }
}

// Collapse lanes cut out of their source (status 0) are no chains of their own: the cut of the
// source goes round them, every point of theirs on it (the one they share with the source within
// the engine's point tolerance; a point the cut passes along a wall it leaves to the lanes about
// it, within an element of the cut).
TEST_F(WholePocket, CollapseLanesCutOutOfTheirSourceAreCutWithIt)
{
    const pocket_case c{
        "square with an island by the wall", {rectangle(0, 0, 20, 20), circle(10, 3.5, 2)}, {0.8, 0.8}, 0.8};
    ASSERT_TRUE(judge(c, compute(c)).empty());
    const lane_table& lt = lane_table_block;
    const int first = pocket_box_block.first_output_lane;
    int detours = 0;
    pokarr cut;
    pokarr_init(2, cut);
    for (int d = 1; d < first; ++d) {
        if (lt.status[d] != 0 || lt.contour_type[d] != kContourCollapse) continue;
        ++detours;
        std::vector<int> cuts;
        for (int i = first; i <= lt.count; ++i) {
            EXPECT_NE(lt.link2[i], d) << "detour lane " << d << " is cut on its own";
            if (lt.link2[i] == lt.parent[d] && lt.group[i] != kGroupConnection) cuts.push_back(i);
        }
        const loop e = lane_entries(d);
        for (std::size_t k = 0; k < e.size(); ++k) {
            if (e[k].x > 1.0e20) {  // an arc record: its end point comes three entries on
                k += 2;
                continue;
            }
            const double p[3] = {e[k].x, e[k].y, 0.0};
            const bool on_cut = std::any_of(cuts.begin(), cuts.end(), [&](int i) {
                int status = 0, element = 0;
                double t = 0.0, nearest[3] = {}, distance = 0.0;
                lane_to_pokarr(i, cut, status);
                if (status == 0) pokarr_nearest_pnt(2, p, cut, element, t, nearest, distance);
                return status == 0 && element > 0 && distance < 1e-6;
            });
            EXPECT_TRUE(on_cut) << "detour lane " << d << " point (" << p[0] << ", " << p[1]
                                << ") is not on its source's cut";
        }
    }
    pokarr_free(cut);
    EXPECT_GT(detours, 0);
}

// Where a part is exactly two offsets wide its centre pass has no width: a thin L 1.2 wide at
// step 0.2 closes in the line along its legs, round a corner patch. Cut as a loop from its
// middle, 11 % of the level's cutting ran twice; cut from one leg's end to the other's, only the
// corner patch's arc is run again (the way back to where the patch was left).
TEST_F(WholePocket, CentrePassOfNoWidthIsCutOnce)
{
    const pocket_case c{"thin L, step 0.2", {thin_l(1.2)}, {0.0}, 0.2};
    ASSERT_TRUE(judge(c, compute(c)).empty());
    const recut_measure r = recut_of(cut_moves(), 0.5 * c.tolerance, c.step);
    EXPECT_LT(r.recut, 0.01 * r.cut) << "run twice: " << r.recut << " of " << r.cut;
}

// A lane entered where the lane cut before it ends is cut once round from there. It went on along
// itself to where its own link to its parent starts even when no link followed (a separator, the
// tool lifted there): in this random pocket of five islands, 54 % of the cutting ran a second time,
// 19 % now.
TEST_F(WholePocket, LaneEnteredFromTheLaneBeforeIsCutOnceRound)
{
    const pocket_case c = random_pocket(20261496u);
    ASSERT_TRUE(judge(c, compute(c)).empty());
    const recut_measure r = recut_of(cut_moves(), 0.5 * c.tolerance, c.step);
    EXPECT_LT(r.recut, 0.25 * r.cut) << "run twice: " << r.recut << " of " << r.cut;
}

// Two pockets computed one after the other in one process do not affect each other: a pocket cut
// after another is cut as it is cut after itself, move for move and value for value. Packed and random
// pockets, with round and sharp lane corners, at their own step and at 1.5, each after every other.
TEST_F(WholePocket, PocketAfterAnotherIsCutAsAlone)
{
    const std::vector<pocket_case> rows = {with_sharp_corners(packed_pocket(20461608u)),
                                           with_sharp_corners(packed_pocket(20761258u, 1.5)),
                                           cut_either_way(1, packed_pocket(20761258u)), random_pocket(20261227u)};
    const auto cut = [](const pocket_case& c) {
        const int status = compute(c);
        std::vector<double> words{static_cast<double>(status)};
        for (const cut_move& m : cut_moves()) {
            words.push_back(m.lane);
            for (const xy& p : m.entries) words.insert(words.end(), {p.x, p.y});
        }
        return words;
    };
    for (std::size_t a = 0; a < rows.size(); ++a) {
        static_cast<void>(cut(rows[a]));
        const std::vector<double> alone = cut(rows[a]);
        for (std::size_t b = 0; b < rows.size(); ++b) {
            if (b == a) continue;
            static_cast<void>(cut(rows[b]));
            EXPECT_TRUE(cut(rows[a]) == alone) << rows[a].name << " cut after " << rows[b].name;
        }
    }
}

TEST_F(WholePocket, PocketComputedAgainLeavesTheSameLaneTable)
{
    // Each pocket computed again after the others, without the tests' resets between them: every
    // row of the lane table and every bit of its lanes as the first time.
    const std::vector<pocket_case> rows = {with_sharp_corners(packed_pocket(20461608u)),
                                           cut_either_way(1, packed_pocket(20761258u)), random_pocket(20261227u),
                                           random_pocket(3u), packed_pocket(5u)};
    const auto table = [](int status) {
        std::vector<std::uint64_t> words{static_cast<std::uint64_t>(status)};
        const lane_table& lt = lane_table_block;
        for (int n = 1; n <= lt.count; ++n) {
            for (const int column :
                 {lt.level[n], lt.status[n], lt.parent[n], lt.link1[n], lt.link2[n], lt.group[n], lt.contour_type[n]})
                words.push_back(static_cast<std::uint32_t>(column));
            words.push_back(std::bit_cast<std::uint64_t>(lt.offset[n]));
            for (const xy& p : lane_entries(n))
                words.insert(words.end(), {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y)});
        }
        return words;
    };
    std::vector<std::vector<std::uint64_t>> first;
    for (const pocket_case& c : rows) first.push_back(table(compute(c)));
    for (std::size_t k = rows.size(); k-- > 0;) EXPECT_TRUE(table(compute_again(rows[k])) == first[k]) << rows[k].name;
}
