// The one offset against Clipper 1 over named and seeded random loops (inward offsets of stars,
// concave polygons, arc-edged loops and convex quadrilaterals, dense smooth loops, a star whose
// offset crosses itself thousands of times; outward offsets of concave islands): every lane is a true part of the
// offset, no vertex nearer the source than the distance less the tolerance, and no loop of the reference is missing. In
// whole pockets a concave island keeps its lane and no cut enters it.
#include "engine_test_support.hpp"

#include "pocket_arrays/kernel_geometry.hpp"
#include "pocket_arrays/lane_offset.hpp"
#include "pocket_lanes/engine_codes.hpp"
#include "pocket_lanes/one_offset.hpp"

#include <sstream>
#include <string>

namespace kg = kernel_geometry;

namespace {

constexpr unsigned kSeed = 20270315;
constexpr double kTolerance = 0.005;
// Reference loops below this area may be missing: the piece filter drops pieces smaller than
// three times its width (0.12 for the outer contour's lanes) that lie near a larger one.
constexpr double kSmallLoop = 0.2;

// A deeply concave island: a dart whose notch reaches most of the way to its tip.
const kg::loop kDart = {{22.9, 22}, {23.1, 19.5}, {24.4, 21.2}, {25.4, 20.9}, {22.9, 22}};
// A quadrilateral whose long edge keeps, offset by 10, only a piece beyond its middle.
const kg::loop kTrimmedQuad = {{0, 0}, {100, 0}, {110, 26}, {90.7, 26}, {0, 0}};

ClipperLib::Paths above(const ClipperLib::Paths& paths, double area)
{
    ClipperLib::Paths out;
    for (const auto& p : paths)
        if (std::fabs(ClipperLib::Area(p)) / (kg::kScale * kg::kScale) > area) out.push_back(p);
    return out;
}

// Offsets the counter-clockwise source as the lane loop's first pass does (an island: island
// mark 1, the loop run clockwise) at the tolerance; answers the status and the lanes recorded.
int offset_once(const kg::loop& source, double d, bool island, std::vector<kg::loop>& lanes,
                double tolerance = kTolerance)
{
    lane_table_reset();
    pocket_work& w = pocket_work_block;
    w.tolerance = w.working_tolerance = tolerance;
    w.side_step = w.engine_step = d;
    w.reach_squared[0] = w.reach_squared[1] = d * d;
    w.corner_arcs = 1;
    pokarr loop = make_from(island ? kg::loop(source.rbegin(), source.rend()) : source);
    int branches = 1, status = -7;
    oneoff_request r;
    r.island_mark = island ? 1 : 0;
    r.side = kSideLeft;
    r.distance = r.source_offset = d;
    r.source_lane = r.pass = r.level = 1;
    r.branch_count = &branches;
    oneoff_pokarr(r, loop, status);
    pokarr_free(loop);
    lanes.clear();
    for (int n = 1; n <= lane_table_block.count; ++n) {
        pokarr l;
        pokarr_init(2, l);
        int read = 0;
        lane_to_pokarr(n, l, read);
        lanes.push_back(entries_of(l));
        pokarr_free(l);
    }
    return status;
}

// The least distance of the lanes from the source contour, every element measured (arcs as
// chords within kg::kSagitta, as the contour's arcs are).
double nearest_of(const std::vector<kg::loop>& lanes, const kg::boundary& contour)
{
    double nearest = 1e300;
    for (const kg::loop& l : lanes) {
        std::vector<xy> p = kg::flatten(l, kg::kSagitta);
        if (!l.empty()) p.push_back(l.back());
        for (std::size_t k = 0; k + 1 < p.size(); ++k) nearest = std::min(nearest, contour.distance(p[k], p[k + 1]));
    }
    return nearest;
}

// What the chords of the lanes and of the contour may put them nearer each other.
constexpr double kChordSlack = 2.0 * kg::kSagitta;

// What is wrong with the lanes of one offset ("" when nothing): a lane nearer the source than
// d less the tolerance, a lane far from every reference loop, a large reference loop without a
// lane, a count outside what the reference allows.
std::string judge(const kg::loop& source, double d, bool island, int status, const std::vector<kg::loop>& lanes)
{
    const ClipperLib::Paths all = above(kg::reference_offset(source, island ? -d : d, kg::kSagitta), 1e-3 * d * d);
    const ClipperLib::Paths large = above(all, kSmallLoop);
    ClipperLib::Paths ours;
    for (const kg::loop& l : lanes) ours.push_back(kg::path_of(kg::flatten(l, kg::kSagitta)));
    const kg::boundary contour({kg::path_of(kg::flatten(source, kg::kSagitta))}, 0.5);
    const kg::boundary theirs(all, 0.05), mine(ours, 0.05);
    const double allowance = 10.0 * kTolerance + d * (1.0 / std::cos(0.5 * std::acos(0.99)) - 1.0);
    const double nearest = nearest_of(lanes, contour);
    double stray = 0.0, missed = 0.0;
    for (const xy& p : mine.samples()) stray = std::max(stray, theirs.distance(p));
    if (!large.empty())
        for (const xy& p : kg::boundary(large, 0.05).samples()) missed = std::max(missed, mine.distance(p));
    std::ostringstream why;
    if (status != 0 && !(status == kOneoffNoOffset && large.empty())) why << "status " << status << "; ";
    if (ours.size() < large.size() || ours.size() > all.size())
        why << ours.size() << " lanes, reference " << large.size() << " to " << all.size() << "; ";
    if (nearest < d - kTolerance - kChordSlack) why << "a lane " << nearest << " from the source; ";
    if (stray > allowance) why << "a lane " << stray << " from the reference; ";
    if (missed > allowance) why << "a reference loop " << missed << " from the lanes; ";
    return why.str();
}

class OneOffsetProperty : public LaneTest {};

}  // namespace

TEST_F(OneOffsetProperty, InwardOffsetsAreTrueParts)
{
    std::mt19937 rng(kSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const kg::kind kinds[] = {kg::kind::star, kg::kind::random_walk, kg::kind::arc_edged, kg::kind::convex};
    for (int i = -1; i < 160; ++i) {
        const kg::kind k = kinds[(i + 4) % 4];
        const unsigned loop_seed = rng();
        std::mt19937 loop_rng(loop_seed);
        const int n = k == kg::kind::convex ? 4 : 6 + static_cast<int>(unit(rng) * 60);
        const kg::loop source = i < 0 ? kTrimmedQuad : kg::make_loop(k, n, loop_rng);
        const double d = i < 0 ? 10.0 : std::array<double, 4>{0.5, 2.0, 5.0, 10.0}[static_cast<std::size_t>(i / 4 % 4)];
        std::vector<kg::loop> lanes;
        const int status = offset_once(source, d, false, lanes);
        EXPECT_EQ(judge(source, d, false, status, lanes), "")
            << "seed " << kSeed << " loop " << i << " (" << kg::name_of(k) << ", loop seed " << loop_seed << "), d "
            << d;
    }
}

TEST_F(OneOffsetProperty, OffsetsAtTheFinestToleranceKeepTheirMainLane)
{
    // At the working tolerance's floor the piece tests allow only 0.001: loops of many arcs offset
    // by 3 or 10, where the corner rule passes over turns of up to 1.9 degrees and so leaves
    // vertices up to 0.003 (d 3) and 0.01 (d 10) nearer, and stars of long collinear runs. Their
    // main lanes were dropped for it (status 1, or only small lanes kept). Loops of many small
    // arcs offset by 10 are slow to offset and to judge: a few of the smaller ones stand for them.
    constexpr double kFinest = 0.001;
    struct row {
        kg::kind kind;
        unsigned seed;  // 0: drawn from the test's seed
        int vertices;
        double d;
    };
    std::vector<row> rows = {{kg::kind::arc_edged, 2576676286u, 148, 3.0}};
    std::mt19937 rng(kSeed + 2);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 12; ++i) rows.push_back({kg::kind::arc_edged, 0u, 43 + static_cast<int>(unit(rng) * 400), 3.0});
    for (int i = 0; i < 4; ++i) rows.push_back({kg::kind::arc_edged, 0u, 43 + static_cast<int>(unit(rng) * 80), 10.0});
    for (int i = 0; i < 4; ++i) rows.push_back({kg::kind::star, 0u, 4000 + static_cast<int>(unit(rng) * 1000), 0.5});
    for (const row& r : rows) {
        const unsigned loop_seed = r.seed != 0 ? r.seed : static_cast<unsigned>(rng());
        std::mt19937 loop_rng(loop_seed);
        const kg::loop source = kg::make_loop(r.kind, r.vertices, loop_rng);
        std::vector<kg::loop> lanes;
        const int status = offset_once(source, r.d, false, lanes, kFinest);
        EXPECT_EQ(judge(source, r.d, false, status, lanes), "")
            << kg::name_of(r.kind) << ", loop seed " << loop_seed << ", " << r.vertices << " vertices, d " << r.d;
    }
}

TEST_F(OneOffsetProperty, DenseSmoothLoopsKeepTheirOneLane)
{
    // Loops of 850 to 6,800 vertices about 40 across: ellipses whose ends bend about as tightly
    // as 10 and wandering loops. Turns this small are straight runs to the corner rule; where
    // the curvature radius nears the distance their offsets fold over.
    struct row {
        kg::kind kind;
        unsigned seed;
        int most;  // vertices at most
    } rows[] = {{kg::kind::convex, 1, 6800}, {kg::kind::convex, 2, 6800}, {kg::kind::random_walk, 1, 1700}};
    for (const row& r : rows)
        for (int n = 850; n <= r.most; n *= 2)
            for (double d : {0.5, 2.0, 10.0}) {
                std::mt19937 rng(r.seed * 1000 + static_cast<unsigned>(n));
                kg::loop source = kg::make_loop(r.kind, n, rng);
                for (xy& p : source) p.x *= 2.0, p.y *= 2.0;
                std::vector<kg::loop> lanes;
                const int status = offset_once(source, d, false, lanes);
                EXPECT_EQ(std::to_string(lanes.size()) + " " + judge(source, d, false, status, lanes), "1 ")
                    << kg::name_of(r.kind) << ", seed " << r.seed * 1000 + n << ", " << n << " vertices, d " << d;
            }
}

TEST_F(OneOffsetProperty, StarWhoseOffsetCrossesItselfThousandsOfTimesKeepsItsLane)
{
    // 474 corners alternately 40 and 30 from the centre: offset by 10, every spike folds over its
    // neighbours, more crossings than the loop removal's fixed rows.
    std::vector<xy> corners;
    for (int k = 0; k < 474; ++k) {
        const double a = 2.0 * kg::kPi * k / 474, r = k % 2 == 0 ? 40.0 : 30.0;
        corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const kg::loop star = kg::closed(corners);
    std::vector<kg::loop> lanes;
    const int status = offset_once(star, 10.0, false, lanes);
    EXPECT_GT(delups_block.records, kDelupsTableSize);  // the last removal's table outgrew them
    EXPECT_EQ(std::to_string(lanes.size()) + " " + judge(star, 10.0, false, status, lanes), "1 ");
}

TEST_F(OneOffsetProperty, IslandOffsetsAreOneLoopRoundTheIsland)
{
    std::mt19937 rng(kSeed + 1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = -5; i < 150; ++i) {
        // Islands of 3 to 16 corners about 3 across, a third of them deeply concave.
        const double low = i % 3 == 0 ? 0.1 : 0.6;
        const kg::loop island =
            i < 0 ? kDart : kg::closed(kg::radial(3 + static_cast<int>(unit(rng) * 14.0), rng, [&](int, double) {
                return 1.5 * (low + (1.0 - low) * unit(rng));
            }));
        const double d = i < 0 ? 3.25 + 0.25 * i : 0.4 + 3.6 * unit(rng);
        std::vector<kg::loop> lanes;
        const int status = offset_once(island, d, true, lanes);
        EXPECT_EQ(std::to_string(lanes.size()) + " " + judge(island, d, true, status, lanes), "1 ")
            << "seed " << kSeed + 1 << " island " << i << ", d " << d;
    }
}

namespace {

// One tine of a comb: its walls and top; a round tip is two quarter arcs.
struct tine {
    double left, right, top;
    bool round;
};

// A comb, counter-clockwise: a base strip from y 0 to `base` with the tines (from left to right,
// the first at x 0) standing on it.
kg::loop comb_of(double base, const std::vector<tine>& tines)
{
    kg::loop l{{0.0, 0.0}, {tines.back().right, 0.0}};
    for (std::size_t k = tines.size(); k-- > 0;) {
        const tine& t = tines[k];
        l.push_back({t.right, t.top});
        if (t.round) {
            const double half = 0.5 * (t.right - t.left), middle = 0.5 * (t.right + t.left);
            push_arc(l, half, 1.0, middle, t.top, middle, t.top + half);
            push_arc(l, half, 1.0, middle, t.top, t.left, t.top);
        } else {
            l.push_back({t.left, t.top});
        }
        if (k > 0) l.push_back({t.left, base}), l.push_back({tines[k - 1].right, base});
    }
    l.push_back({0.0, 0.0});
    return l;
}

// A comb whose tines are about 2 d wide, so that the offsets of a tine's walls nearly touch or
// just meet: exactly 2 d, a hair wider, or some wider. Its base is wider than 2 d: the offset
// keeps a lane there whatever its tines leave.
kg::loop comb(std::mt19937& rng, double d)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int count = 3 + static_cast<int>(unit(rng) * 6);
    const double base = 2.0 * d + 0.5 + 2.0 * unit(rng);
    std::vector<tine> tines;
    double x = 0.0;
    for (int k = 0; k < count; ++k) {
        const double roll = unit(rng);
        const double width = 2.0 * d + (roll < 0.3 ? 0.0 : roll < 0.8 ? 0.003 * unit(rng) : 0.5 * unit(rng));
        tines.push_back({x, x + width, base + 2.0 + 6.0 * unit(rng), unit(rng) < 0.5});
        x += width + 0.2 + 2.0 * unit(rng);
    }
    return comb_of(base, tines);
}

// A waist between two arcs that bulge towards each other, 2 d apart or a hair more or less.
kg::loop waist(std::mt19937& rng, double d)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double length = 4.0 + 10.0 * unit(rng);
    const double low = length * (0.05 + 0.3 * unit(rng)), high = length * (0.05 + 0.3 * unit(rng));
    const double height = low + high + 2.0 * d + (unit(rng) < 0.4 ? 0.0 : (unit(rng) - 0.5) * 0.02 * d);
    auto radius = [&](double sagitta) { return (length * length / 4.0 + sagitta * sagitta) / (2.0 * sagitta); };
    kg::loop l{{0.0, 0.0}};
    push_arc(l, radius(low), -1.0, 0.5 * length, low - radius(low), length, 0.0);
    l.push_back({length, height});
    push_arc(l, radius(high), -1.0, 0.5 * length, height - high + radius(high), 0.0, height);
    l.push_back({0.0, 0.0});
    return l;
}

}  // namespace

TEST_F(OneOffsetProperty, NearTouchingLanesKeepTheirDistance)
{
    // A comb offset by 0.75 at the finest tolerance, one of its round-tipped tines 1.5 and a hair
    // wide: the walls' offsets up its middle were nudged apart three times, 0.0015 towards the
    // contour, and the piece tests then dropped the whole offset.
    {
        const std::vector<tine> tines = {
            {0, 1.6392536110273626, 7.005343384726186, true},
            {2.155100021664909, 3.65612683815449, 9.538890001975725, true},
            {4.840975081352358, 6.33482014558232, 8.280018061402803, true},
            {6.592078439055299, 8.092086106741652, 9.711621886632681, true},
            {9.722678554445563, 11.325524101531887, 5.626456405107292, true},
            {13.303985176628926, 15.276580013145844, 8.906987846744816, false},
            {17.33200949817122, 18.835028805240764, 5.237741866894313, true},
            {20.95448228873788, 22.44916913879114, 8.503433605141417, false},
            {23.252306732931295, 24.75302528730075, 4.375341536138237, false},
            {26.328797856693996, 27.830436006150826, 8.682092869020902, true},
        };
        const kg::loop source = comb_of(1.8125822978348889, tines);
        std::vector<kg::loop> lanes;
        const int status = offset_once(source, 0.75, false, lanes, 0.001);
        const kg::boundary contour({kg::path_of(kg::flatten(source, kg::kSagitta))}, 0.5);
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(lanes.empty());
        EXPECT_GE(nearest_of(lanes, contour), 0.75 - 0.001 - kChordSlack);
    }
    // Where the offsets of two walls nearly touch, the loop removal nudges one of them apart and
    // the join clean-up follows it: neither may bring a lane nearer its source than the offset
    // less the tolerance (or the raw offset's own accuracy, where larger). Every element of every
    // lane is measured, not only its vertices: combs, waists between arcs and loops of tiny and
    // nearly collinear elements, at the finest tolerance and at a coarser one.
    std::mt19937 rng(kSeed + 3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 72; ++i) {
        const double tolerance = i % 2 == 0 ? 0.001 : kTolerance;
        double d = unit(rng) < 0.5 ? 0.125 * (1 + static_cast<int>(unit(rng) * 16)) : 0.1 + 2.0 * unit(rng);
        const unsigned loop_seed = rng();
        std::mt19937 loop_rng(loop_seed);
        const int kind = i / 2 % 3;
        kg::loop source;
        if (kind == 0) source = comb(loop_rng, d);
        if (kind == 1) source = waist(loop_rng, d);
        if (kind == 2) {
            source = kg::make_loop(kg::kind::near_degenerate, 8 + static_cast<int>(unit(rng) * 200), loop_rng);
            d *= 2.0;
        }
        std::vector<kg::loop> lanes;
        const int status = offset_once(source, d, false, lanes, tolerance);
        const kg::boundary contour({kg::path_of(kg::flatten(source, kg::kSagitta))}, 0.5);
        const double least = d - std::max(tolerance, raw_offset_accuracy(d)) - kChordSlack;
        EXPECT_EQ(status, 0) << "row " << i << ", loop seed " << loop_seed << ", d " << d;
        EXPECT_FALSE(lanes.empty()) << "row " << i << ", loop seed " << loop_seed << ", d " << d;
        EXPECT_GE(nearest_of(lanes, contour), least) << "row " << i << " (kind " << kind << "), loop seed " << loop_seed
                                                     << ", d " << d << ", tolerance " << tolerance;
    }
}

namespace {

class IslandLanes : public EngineTest {};

std::vector<xy> lane_path(int n)
{
    pokarr l;
    pokarr_init(2, l);
    int status = 0;
    lane_to_pokarr(n, l, status);
    std::vector<xy> path = kg::flatten(entries_of(l), kg::kSagitta);
    if (l.count > 0) path.push_back({l.x[l.count - 1], l.y[l.count - 1]});
    pokarr_free(l);
    return path;
}

// Where the output lanes enter the island or come nearer it than `clearance` less the tolerance
// (a connection's spike reaches twice the tolerance further); "" when nowhere.
std::string cuts_into(const kg::loop& island, double clearance)
{
    const lane_table& lt = lane_table_block;
    const ClipperLib::Path polygon = kg::path_of(island);
    std::ostringstream out;
    for (int n = pocket_box_block.first_output_lane; n <= lt.count; ++n) {
        const double slack = (lt.group[n] == kGroupConnection ? 3.0 : 1.0) * kTolerance;
        const std::vector<xy> path = lane_path(n);
        for (std::size_t k = 0; k + 1 < path.size(); ++k) {
            double distance = ClipperLib::PointInPolygon(kg::path_of({path[k]})[0], polygon) == 1 ? -1.0 : 1e300;
            for (std::size_t e = 1; e < island.size(); ++e)
                distance = std::min(distance, kg::segments_distance(path[k], path[k + 1], island[e - 1], island[e]));
            if (distance < clearance - slack)
                out << "(" << path[k].x << ", " << path[k].y << ") at " << distance << "; ";
        }
    }
    return out.str();
}

// Whether a lane on the island's level made from its contour (lane 2) holds all its corners.
bool island_has_its_lane(const kg::loop& island)
{
    const lane_table& lt = lane_table_block;
    for (int n = 1; n < pocket_box_block.first_output_lane; ++n) {
        if (lt.level[n] != kLevelIsland + 1 || lt.link1[n] != 2) continue;
        const ClipperLib::Path lane = kg::path_of(lane_path(n));
        if (std::all_of(island.begin(), island.end(),
                        [&](const xy& p) { return ClipperLib::PointInPolygon(kg::path_of({p})[0], lane) != 0; }))
            return true;
    }
    return false;
}

}  // namespace

TEST_F(IslandLanes, ConcaveIslandsKeepTheirLanesAndNoCutEntersThem)
{
    // The dart; a bay whose mouth (1 wide) closes at the first offset, leaving a room to cut.
    const kg::loop bay = {{20, 20}, {30, 20},   {30, 24.5}, {28, 24.5}, {28, 22}, {22, 22}, {22, 28},
                          {28, 28}, {28, 25.5}, {30, 25.5}, {30, 30},   {20, 30}, {20, 20}};
    struct row {
        const kg::loop& island;
        double step;
    } rows[] = {{kDart, 2.0}, {kDart, 2.25}, {kDart, 2.5}, {kDart, 2.75}, {kDart, 3.0}, {bay, 1.0}, {bay, 1.5}};
    for (const row& r : rows) {
        to_load_state();
        pocket_work_block.tolerance = kTolerance;
        pocket_work_block.side_step = r.step;
        load({rectangle(0, 0, 50, 50), r.island}, r.step);
        int status = -7;
        cmtpk_clean(0, status);
        const std::string name = std::to_string(r.island.size()) + "-entry island, step " + std::to_string(r.step);
        ASSERT_EQ(status, kEngineDone) << name;
        EXPECT_TRUE(island_has_its_lane(r.island)) << name;
        EXPECT_EQ(cuts_into(r.island, r.step), "") << name;
    }
}

// An island whose offset gives no lane round it (here one too small for the area limit of an
// island's first offset) keeps its contour as its lane and says so: no lane crosses it.
TEST_F(IslandLanes, IslandWithoutAnOffsetKeepsItsContour)
{
    const kg::loop speck = {{4.98, 10}, {5.03, 10}, {5, 10.04}, {4.98, 10}};
    pocket_work_block.tolerance = kTolerance;
    load({rectangle(0, 0, 20, 20), speck}, 1.0);
    pocket_work_block.offsets[kIslandSlotBase] = 0.02;
    int status = -7;
    cmtpk_clean(0, status);
    ASSERT_EQ(status, kEngineDone);
    EXPECT_TRUE(island_has_its_lane(speck));
    EXPECT_EQ(cuts_into(speck, 0.0), "");
    EXPECT_EQ(errors(),
              std::vector<std::string>{"[lanile] ISLAND OFFSET HAS FAILED. THE ISLAND KEEPS ITS CONTOUR AS ITS LANE"});
}

// A speck of an island (its elements shorter than the cleaning keeps) is cut as a circle that
// holds it, no smaller than the shortest element kept: its first offset still stands its own
// offset from the circle that holds the speck (about its box's centre, its half diagonal), not
// that offset beyond the larger circle. A speck wide enough to keep its elements is offset as it
// is.
TEST_F(IslandLanes, SpeckFirstOffsetStandsItsOwnOffsetOff)
{
    struct row {
        const char* name;
        kg::loop speck;
        xy centre;
        double holds;  // radius of the circle about `centre` that holds the speck
    } rows[] = {
        {"round speck 1e-4", circle(5, 10, 1e-4), {5, 10}, 1e-4},
        {"round speck 5e-4", circle(5, 10, 5e-4), {5, 10}, 5e-4},
        {"sliver folded flat", {{5, 10}, {5.0006, 10}, {5.0003, 10.0002}, {5, 10}}, {5.0003, 10.0001}, 3.1623e-4},
        {"round island 0.003, not a speck", circle(5, 10, 0.003), {5, 10}, 0.003},
    };
    constexpr double kOffset = 0.5;
    for (const row& r : rows) {
        to_load_state();
        pocket_work_block.tolerance = kTolerance;
        pocket_work_block.side_step = kOffset;
        load({rectangle(0, 0, 20, 20), r.speck}, kOffset);
        int status = -7;
        cmtpk_clean(0, status);
        ASSERT_EQ(status, kEngineDone) << r.name;
        const lane_table& lt = lane_table_block;
        int first = 0;
        for (int n = 3; n < pocket_box_block.first_output_lane && first == 0; ++n)
            if (lt.level[n] == kLevelIsland + 1 && lt.link1[n] == 2 && lt.link2[n] == 0) first = n;
        ASSERT_NE(first, 0) << r.name << ": no first offset";
        double off = 0.0;
        for (const xy& p : lane_path(first))
            off = std::max(off, std::fabs(std::hypot(p.x - r.centre.x, p.y - r.centre.y) - (r.holds + kOffset)));
        EXPECT_LT(off, 1e-6) << r.name;
    }
}
