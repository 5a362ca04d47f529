// The surface pocket's lanes over random height grids (ridges and cones of flanks from 10 to 75
// degrees, folds, noisy terrain, holes of a few cells), run through the caller module
// testmod_surface_pocket with the lanes laid on the grid and on the part surface by the ball, the
// flat end, the bull-nose, the tapered flat end or the tapered bull-nose, the seed choosing in
// turn. Every run is judged against the grid surface and the mill dropped onto every triangle
// (the ball by its clearance from them), both built here apart from the module: every written
// point on the surface (the mill touching it) within the tolerance, every move at or above it
// less the tolerance (the mill cutting no deeper, measured across the mill's height), every lane closed, simple, inside
// the pocket, its offset away from every contour and every hole of the grid in the plane and off every other lane in
// space, every point of the pocket beyond the band the lanes leave beside the contours and the grid's holes within a
// step of a lane, and the run ending without a message (a run that leaves part of the pocket uncut must end with one,
// and its execution must fail). DRELAN_SURFACES sets the number of surfaces (100, or the first 52 under the sanitizers,
// spread over the shards), DRELAN_SURFACE_SEED the first seed; DRELAN_SURFACE_KEEP names a folder that keeps every
// run's part, script, tool path and transcript; DRELAN_SURFACE_LOG prints every run's faults.
#include "hostrun_support.hpp"
#include "surface_lane_support.hpp"
#include "tests/cutter/exact_drop_reference.hpp"
#include "tests/support/build_under_test.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace runner_test;
// The caller module's step between lanes and tolerance, and the mills it lays lanes on the part
// surface with (its menu's answers; diameter 2, the tapered ones 10 degrees over 1.5), one per
// seed in turn.
constexpr double kStep = 2.0;
constexpr double kTolerance = 0.01;
constexpr double kBallRadius = 1.0;
struct lane_mill {
    const char* answer;
    double corner, taper, length;  // taper in radians, 0 untapered
};
constexpr double kTaper = 10.0 * M_PI / 180.0, kCutLength = 1.5;
constexpr lane_mill kLaneMills[] = {{"BALL", kBallRadius, 0.0, 0.0},
                                    {"FLAT END", 0.0, 0.0, 0.0},
                                    {"BULL-NOSE", 0.5, 0.0, 0.0},
                                    {"TAPERED FLAT END", 0.0, kTaper, kCutLength},
                                    {"TAPERED BULL-NOSE", 0.5, kTaper, kCutLength}};
// The offset the caller module gives every contour: the lanes keep this far from the outer
// contour and from the islands. The contours are plane curves and the walls of the pocket and its
// islands stand upright over them, so the distance is judged in the plane: a ball whose tip lies
// on a lane reaches its radius round its centre in XY, and keeps off an upright wall exactly when
// the tip lies that far from the wall's curve in XY. A distance along the surface is longer than
// that on every flank that falls towards a wall (by one over the cosine of its slope), and would
// pass a lane whose ball cuts into the wall.
constexpr double kContourOffset = 1.0;
// A move is sampled this often between its ends; two lanes lie on each other where a stretch of
// one lies this near the other in space.
constexpr double kSampleSpacing = 0.1;
constexpr double kOnEachOther = 0.02;
constexpr bool kOnEachOtherInPlane = false;
// The pocket's points judged for their lanes lie on a lattice of this spacing.
constexpr double kLattice = 0.5;
constexpr int kShards = 4;
// The surfaces of a default run: the plain build judges them all, the sanitizer build the first 52
// (with the surface clearing suite's 48 a hundred surfaces in that run).
const int kDefaultSurfaces = test_support::sanitized_run() ? 52 : 100;

// The segments of all lanes bucketed by the grid's cells their XY boxes touch, for the distance
// of a point to the lanes. A lane of one point (a loop the tool cannot go into, where it goes
// down and back up) cuts round that point: it stands as a segment of no length.
struct lane_index {
    const std::vector<std::vector<p3>>& lanes;
    const grid_surface& grid;
    std::vector<std::vector<std::pair<int, int>>> buckets;  // lane, segment per cell

    lane_index(const std::vector<std::vector<p3>>& l, const grid_surface& g)
        : lanes(l), grid(g), buckets(static_cast<std::size_t>(g.nx * g.ny))
    {
        for (int k = 0; k < static_cast<int>(lanes.size()); ++k) {
            const int segments = lanes[k].empty() ? 0 : std::max(static_cast<int>(lanes[k].size()) - 1, 1);
            for (int i = 0; i < segments; ++i) {
                const p3 &a = lanes[k][i], &b = end_of(k, i);
                for (int r = row(std::min(a[1], b[1])); r <= row(std::max(a[1], b[1])); ++r)
                    for (int c = col(std::min(a[0], b[0])); c <= col(std::max(a[0], b[0])); ++c)
                        buckets[static_cast<std::size_t>(r * grid.nx + c)].push_back({k, i});
            }
        }
    }
    // The end of segment i of lane k: the next point, or the point itself on a lane of one.
    const p3& end_of(int k, int i) const { return lanes[k][std::min<std::size_t>(i + 1, lanes[k].size() - 1)]; }
    int col(double x) const { return std::clamp(static_cast<int>(std::floor((x - grid.x0) / grid.h)), 0, grid.nx - 1); }
    int row(double y) const { return std::clamp(static_cast<int>(std::floor((y - grid.y0) / grid.h)), 0, grid.ny - 1); }

    // The distance (3-D, or in the plane) from p to the nearest segment within `reach` of it,
    // skipping lane `skip`; reach when none is nearer.
    double nearest(const p3& p, double reach, bool planar, int skip = -1) const
    {
        double best = reach;
        for (int r = row(p[1] - reach); r <= row(p[1] + reach); ++r)
            for (int c = col(p[0] - reach); c <= col(p[0] + reach); ++c)
                for (const auto& [k, i] : buckets[static_cast<std::size_t>(r * grid.nx + c)]) {
                    if (k == skip) continue;
                    best = std::min(best, segment_distance(p.data(), lanes[k][i].data(), end_of(k, i).data(), planar));
                }
        return best;
    }
};

// How far a written lane point stands above the surface it is laid on: the grid surface, or for
// a ball's tip the ball's clearance from the triangles; nothing where there is no surface.
using gap_of = std::function<std::optional<double>(const p3&)>;

// A mill other than the ball dropped onto the grid's triangles within its reach (exact_drop_reference),
// and how far a tip stands above that drop across the mill's height (the height over the
// plane less the drop's, times the z of the drop's normal, from its slopes over kSlopeStep): as
// deep as the mill would cut. Within the tolerance of the drop the height over it stands for
// that: the judge asks no more there than that it lies within the tolerance.
class mill_drop_reference {
public:
    mill_drop_reference(const grid_surface& g, const lane_mill& mill)
        : grid_(g), drop_(profile_of(mill)), reach_(profile_of(mill).outer_radius()),
          by_cell_(static_cast<std::size_t>(g.nx * g.ny))
    {
        for (const auto& t : triangles_of(g)) {
            std::vector<double>& corners = by_cell_[static_cast<std::size_t>(
                index(std::min({t[0][1], t[1][1], t[2][1]}) + 0.5 * g.h, g.y0) * g.nx +
                index(std::min({t[0][0], t[1][0], t[2][0]}) + 0.5 * g.h, g.x0))];
            for (const p3& c : t) corners.insert(corners.end(), c.begin(), c.end());
        }
    }

    std::optional<double> gap(const p3& tip) const
    {
        constexpr double kSlopeStep = 1e-3;
        const double here = drop(tip[0], tip[1]);
        if (here == exact_drop_reference::kNothing) return std::nullopt;
        // The height across the mill is the height over the drop times the normal's z, at most
        // one: a tip within the tolerance of the drop straight up is within it across as well
        // (whichever side), so the four drops that give the slopes would tell the judge nothing.
        if (std::fabs(tip[2] - here) <= kTolerance) return tip[2] - here;
        const double dx = (drop(tip[0] + kSlopeStep, tip[1]) - drop(tip[0] - kSlopeStep, tip[1])) / (2 * kSlopeStep);
        const double dy = (drop(tip[0], tip[1] + kSlopeStep) - drop(tip[0], tip[1] - kSlopeStep)) / (2 * kSlopeStep);
        return (tip[2] - here) / std::sqrt(1.0 + dx * dx + dy * dy);
    }

private:
    static cutter_profile profile_of(const lane_mill& mill)
    {
        return mill.taper > 0.0 ? cutter_profile::tapered(2.0 * kBallRadius, mill.corner, mill.taper, mill.length, 0.0)
                                : cutter_profile::bull_nose(kBallRadius, mill.corner);
    }
    int index(double v, double origin) const { return static_cast<int>(std::floor((v - origin) / grid_.h)); }

    // The tip's height over (x, y) over the triangles of the cells within reach; kNothing for none.
    double drop(double x, double y) const
    {
        double best = exact_drop_reference::kNothing;
        for (int r = std::max(index(y - reach_, grid_.y0), 0); r <= std::min(index(y + reach_, grid_.y0), grid_.ny - 1);
             ++r)
            for (int c = std::max(index(x - reach_, grid_.x0), 0);
                 c <= std::min(index(x + reach_, grid_.x0), grid_.nx - 1); ++c)
                best = drop_.drop(by_cell_[static_cast<std::size_t>(r * grid_.nx + c)], x, y, best);
        return best;
    }

    const grid_surface& grid_;
    exact_drop_reference drop_;
    double reach_;
    std::vector<std::vector<double>> by_cell_;  // the corners of the triangles of each cell
};

// The kinds of fault a run can show.
enum fault_kind {
    kMessage,
    kNoLanes,
    kOpen,
    kCrossing,
    kOutside,
    kOverHole,
    kOffSurface,
    kBelow,
    kOnAnother,
    kGap,
    kSilentGap,
    kUncutSucceeds,
    kNearContour,
    kNearHole,
    kKinds
};
constexpr const char* kKindNames[kKinds] = {"a message on the error channel",
                                            "no lanes",
                                            "lane not closed",
                                            "lane crosses itself",
                                            "point outside the pocket",
                                            "point or move over no surface",
                                            "point off the surface",
                                            "move below the surface",
                                            "lane lies on another",
                                            "pocket points farther than a step from every lane",
                                            "pocket left uncovered without a message",
                                            "pocket left uncovered by an execution that succeeded",
                                            "lane nearer a contour than its offset",
                                            "lane nearer a hole of the grid than its offset"};

// The faults of one run: their kinds, and a few lines of each.
struct run_faults {
    std::array<int, kKinds> count{};
    std::string lines;
    double nearest_contour = 1e300;  // the least distance in the plane of a lane from a contour
    double nearest_hole = 1e300;     // and from a hole of the grid, up to the contours' offset
    bool created = false;            // the run's execution succeeded: the procedure was reported created
    void add(fault_kind kind, const std::string& what)
    {
        if (count[kind]++ < 3) lines += std::string(kKindNames[kind]) + ": " + what + "\n";
    }
};

std::string at(std::size_t k, const p3& p, double by)
{
    std::ostringstream line;
    line << "lane " << k << " at " << p[0] << ", " << p[1] << ", " << p[2] << " (" << by << ")";
    return line.str();
}

// A lane point or a point of a move nearer a contour, or a hole of the grid, than the contours'
// offset. The module hands every hole inside the pocket to the engine as an island of the
// contours' offset outlined by the grid's triangles without surface (and, where two holes touch at
// a node, the triangles with surface between them that join them: hole_cover), so a lane keeps
// that offset in the plane from every covered triangle as from a drawn island. `holed`: the grid
// has a node without surface.
void judge_offsets(const surface_case& s, const hole_cover& holes, bool holed, std::size_t k, const p3& p,
                   run_faults& faults)
{
    const double d = contour_distance(s, p[0], p[1]);
    faults.nearest_contour = std::min(faults.nearest_contour, d);
    if (d < kContourOffset - kTolerance) faults.add(kNearContour, at(k, p, d));
    if (!holed) return;
    const double h = hole_distance(holes, p[0], p[1], kContourOffset);
    faults.nearest_hole = std::min(faults.nearest_hole, h);
    if (h < kContourOffset - kTolerance) faults.add(kNearHole, at(k, p, h));
}

// Whether a point of the surface is judged for its lane: inside the pocket and beyond the band
// the tool's centre leaves beside every contour and every hole island of the grid (the triangles
// without surface and those joining holes that touch at a node), which the module hands to the
// engine as islands of the contours' offset (the lanes keep off them as off a wall). A point in
// that band is left to the tool's side, however steeply the surface falls to the wall or the hole.
bool judged_for_cover(const surface_case& s, const hole_cover& holes, double x, double y)
{
    return in_pocket(s, x, y) && contour_distance(s, x, y) >= kContourOffset &&
           hole_distance(holes, x, y, kContourOffset) >= kContourOffset;
}

// The faults of one run's lanes.
void judge(const surface_case& s, const std::vector<std::vector<p3>>& lanes, const gap_of& gap, bool planar_cover,
           run_faults& faults)
{
    if (lanes.empty()) faults.add(kNoLanes, s.what);
    const lane_index index(lanes, s.grid);
    const hole_cover holes(s.grid);
    const bool holed = std::any_of(s.grid.z.begin(), s.grid.z.end(), [](double z) { return std::fabs(z) >= 1e7; });
    for (std::size_t k = 0; k < lanes.size(); ++k) {
        const std::vector<p3>& lane = lanes[k];
        // A lane of one point (a loop the tool cannot go into) is closed too.
        const double open = lane.empty() ? 1.0 : distance_to_segment(lane.front(), lane.back(), lane.back());
        if (open > 1e-4) {
            faults.add(kOpen, at(k, lane.empty() ? p3{} : lane.front(), open));
            continue;
        }
        if (crosses_itself(lane)) faults.add(kCrossing, at(k, lane.front(), 0.0));
        double lying_on = 0.0;
        for (std::size_t i = 0; i < lane.size(); ++i) {
            const p3& p = lane[i];
            const double outside = outside_pocket(s, p[0], p[1]);
            if (outside > 0.0) faults.add(kOutside, at(k, p, outside));
            judge_offsets(s, holes, holed, k, p, faults);
            const std::optional<double> above = gap(p);
            if (!above)
                faults.add(kOverHole, at(k, p, 0.0));
            else if (std::fabs(*above) > kTolerance)
                faults.add(kOffSurface, at(k, p, *above));
            if (i == 0) continue;
            const p3& a = lane[i - 1];
            const int samples = static_cast<int>(std::ceil(std::hypot(p[0] - a[0], p[1] - a[1]) / kSampleSpacing));
            const auto along = [&](double t) {
                return p3{a[0] + t * (p[0] - a[0]), a[1] + t * (p[1] - a[1]), a[2] + t * (p[2] - a[2])};
            };
            for (int j = 1; j < samples; ++j) {
                const p3 m = along(static_cast<double>(j) / samples);
                judge_offsets(s, holes, holed, k, m, faults);
                const std::optional<double> clear = gap(m);
                if (!clear)
                    faults.add(kOverHole, at(k, m, 0.0));
                else if (*clear < -kTolerance)
                    faults.add(kBelow, at(k, m, *clear));
            }
            // The move's length that lies on another lane, by the middles of its pieces of the
            // sample spacing (a long move, of a lane thinned on the part surface, whose middle
            // touches a lane it only touches lies on it for a piece), in space in either mode (on
            // the part surface two lanes on a steep flank stand one over the other in the plane).
            const int pieces = std::max(samples, 1);
            for (int j = 0; j < pieces; ++j)
                if (index.nearest(along((j + 0.5) / pieces), kOnEachOther, kOnEachOtherInPlane, static_cast<int>(k)) <
                    kOnEachOther)
                    lying_on += distance_to_segment(a, p, p) / pieces;
        }
        if (lying_on > 0.25 * kStep) faults.add(kOnAnother, at(k, lane.front(), lying_on));
    }
    int far = 0, total = 0;
    p3 worst{};
    double worst_distance = 0.0;
    for (double y = s.grid.y0 + 0.5 * kLattice; y < s.grid.y0 + (s.grid.ny - 1) * s.grid.h; y += kLattice)
        for (double x = s.grid.x0 + 0.5 * kLattice; x < s.grid.x0 + (s.grid.nx - 1) * s.grid.h; x += kLattice) {
            const std::optional<double> z = surface_height(s.grid, x, y);
            if (!z || !judged_for_cover(s, holes, x, y)) continue;
            ++total;
            const p3 p = {x, y, *z};
            const double d = index.nearest(p, 2.0 * kStep, planar_cover);
            if (d <= kStep + kTolerance) continue;
            ++far;
            if (d > worst_distance) worst_distance = d, worst = p;
        }
    if (far > 0)
        faults.add(kGap, std::to_string(far) + " of " + std::to_string(total) + ", the farthest " +
                             at(0, worst, worst_distance));
    // A run that leaves part of the pocket uncut must say so, and fail.
    if (far > 0 && faults.count[kMessage] == 0) faults.add(kSilentGap, s.what);
    if (far > 0 && faults.created) faults.add(kUncutSucceeds, s.what);
}

struct lanes_run {
    int exit_code = -1;
    std::string transcript;
    std::vector<std::vector<p3>> lanes;
};

lanes_run run_case(const surface_case& s, const std::string& answer, const fs::path& folder,
                   const std::string& mill = "")
{
    static const nlohmann::json shipped =
        nlohmann::json::parse(read_file(kSource + "/examples/surface_pocket_part.json"));
    std::ofstream(folder / "part.json") << part_of(shipped, s).dump();
    std::ofstream(folder / "script.json") << script_of(s, answer, mill);
    const run_result run = run_surface_module(folder / "part.json", folder / "script.json", folder / "out");
    return {run.exit_code, read_file(folder / "out" / "transcript.txt"),
            lanes_of(read_file(folder / "out" / "toolpath.txt"))};
}

// The lines the run sent to the error channel, and whether its execution succeeded (the driver
// reports the procedure created only then).
void errors_of(const std::string& transcript, run_faults& faults)
{
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[eroutc]", 0) == 0 || line.rfind("[erou1c]", 0) == 0) faults.add(kMessage, line);
        if (line.find("PROCEDURE NUMBER 1 IS CREATED") != std::string::npos) faults.created = true;
    }
}

// Surfaces of the default run whose lanes still show faults, with the kinds they show: those do
// not fail the test, any other fault does, and a listed kind that a surface no longer shows
// fails until it is taken off the list.
struct known_fault {
    int seed;
    bool on_part;  // the lanes laid on the part surface, else on the grid
    std::vector<fault_kind> kinds;
};
// None now.
const std::vector<known_fault> kKnownFaults = {};

// Surfaces whose lanes still come nearer a contour than its offset, besides the kinds listed
// above (the default run's and the mended surfaces'): none on the grid, none on the part surface.
constexpr std::array<int, 0> kNearOnGrid{};
constexpr std::array<int, 0> kNearOnPart{};

// The kinds of fault listed for the surface of the seed, its lanes laid on the part surface or on
// the grid.
std::vector<fault_kind> listed_faults(int seed, bool on_part)
{
    std::vector<fault_kind> listed;
    for (const known_fault& known : kKnownFaults)
        if (known.seed == seed && known.on_part == on_part) listed = known.kinds;
    const auto near = [&](const auto& seeds) {
        return std::find(std::begin(seeds), std::end(seeds), seed) != std::end(seeds);
    };
    if (on_part ? near(kNearOnPart) : near(kNearOnGrid)) listed.push_back(kNearContour);
    return listed;
}

// The faults the run should not show besides the listed kinds, and the listed ones it no longer
// shows.
std::string unexpected(const std::vector<fault_kind>& kinds, const run_faults& faults)
{
    std::array<bool, kKinds> listed{};
    for (fault_kind kind : kinds) listed[kind] = true;
    std::string out;
    for (int kind = 0; kind < kKinds; ++kind) {
        if (faults.count[kind] > 0 && !listed[kind]) out += std::string(kKindNames[kind]) + "\n";
        if (faults.count[kind] == 0 && listed[kind])
            out += std::string("listed, no longer shown: ") + kKindNames[kind] + "\n";
    }
    return out;
}

// One line per run with faults, listed or not ("FAULTS seed grid|part [kind] ... nearest d hole e", d
// and e the least distances of a lane from a contour and from a hole of the grid in the plane, e
// at most the contours' offset), then the fault lines: the lists of two builds over a seed range
// compare with diff.
void log_faults(int seed, bool on_part, const run_faults& faults)
{
    std::string kinds;
    for (int kind = 0; kind < kKinds; ++kind)
        if (faults.count[kind] > 0) kinds += std::string(" [") + kKindNames[kind] + "]";
    if (!kinds.empty())
        std::printf("FAULTS %d %s%s nearest %.4g hole %.4g\n%s", seed, on_part ? "part" : "grid", kinds.c_str(),
                    faults.nearest_contour, faults.nearest_hole, faults.lines.c_str());
}

int from_environment(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// Runs the random surface of the seed with the lanes laid on the grid and on the part surface,
// and expects of each run only the faults listed for it.
void judge_seed(int seed, const fs::path& folder)
{
    const surface_case s = random_surface(static_cast<std::uint64_t>(seed));
    const lane_mill& mill = kLaneMills[static_cast<std::size_t>(seed) % std::size(kLaneMills)];
    const ball_clearance_reference ball(s.grid, kBallRadius);
    const std::optional<mill_drop_reference> dropped =
        mill.corner == kBallRadius ? std::nullopt : std::optional<mill_drop_reference>(std::in_place, s.grid, mill);
    const auto on_grid = [&](const p3& p) -> std::optional<double> {
        const std::optional<double> z = surface_height(s.grid, p[0], p[1]);
        if (!z) return std::nullopt;
        return p[2] - *z;
    };
    const auto on_part = [&](const p3& p) { return dropped ? dropped->gap(p) : ball.clearance(p); };
    const struct {
        const char* answer;
        gap_of gap;
        bool planar_cover;
    } modes[] = {
        {"THE GRID", on_grid, false},
        {"THE PART SURFACE", on_part, true},
    };
    for (const auto& m : modes) {
        const lanes_run run = run_case(s, m.answer, folder, m.planar_cover ? mill.answer : "");
        if (const char* keep = std::getenv("DRELAN_SURFACE_KEEP")) {
            const fs::path kept = fs::path(keep) / (std::to_string(seed) + (m.planar_cover ? "_part" : "_grid"));
            fs::create_directories(kept);
            for (const char* file : {"part.json", "script.json", "out/toolpath.txt", "out/transcript.txt"})
                fs::copy_file(folder / file, kept / fs::path(file).filename(), fs::copy_options::overwrite_existing);
        }
        // Exit 8 says the module reported on the error channel: those lines are judged below.
        ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 8)
            << "exit " << run.exit_code << ": " << s.what << ", " << m.answer << "\n"
            << run.transcript;
        run_faults faults;
        errors_of(run.transcript, faults);
        judge(s, run.lanes, m.gap, m.planar_cover, faults);
        if (std::getenv("DRELAN_SURFACE_LOG") != nullptr) log_faults(seed, m.planar_cover, faults);
        EXPECT_EQ(unexpected(listed_faults(seed, m.planar_cover), faults), "")
            << s.what << ", " << m.answer << (m.planar_cover ? std::string(" by the ") + mill.answer : "") << "\n"
            << faults.lines;
    }
}

class SurfaceLanesShard : public ::testing::TestWithParam<int> {};

}  // namespace

// The points the judge asks a lane near, on a flat grid in the pocket 1..19 x 1..19 with five
// holes: one node at (15, 5), whose cells' triangles without surface make a diamond round it, two
// columns of three nodes at x = 4 and x = 7, whose cells without surface leave one cell of surface
// between them, and two nodes at (13, 15) and (15, 15), whose diamonds touch at (14, 15): the
// module joins them by the fan of two triangles with surface above that node (the fans below and
// above are as wide, and the first counter-clockwise from -x, below, is kept), so their island's
// top runs straight along y = 16 from x = 13 to 15. The band of the contours' offset beside a hole
// is left out as beside a contour, measured from the island's triangles, and no wider.
surface_case flat_with_holes()
{
    surface_case s;
    s.contours = {{{1, 1}, {19, 1}, {19, 19}, {1, 19}}};
    s.grid.nx = 21, s.grid.ny = 21;
    for (int row = 0; row < s.grid.ny; ++row)
        for (int col = 0; col < s.grid.nx; ++col) {
            const bool hole = (col == 15 && row == 5) || ((col == 4 || col == 7) && row >= 10 && row <= 12) ||
                              ((col == 13 || col == 15) && row == 15);
            s.grid.z.push_back(hole ? 1e7 : 6.0);
        }
    return s;
}

TEST(SurfaceLanes, CoverIsJudgedBeyondTheBandsBesideContoursAndHoles)
{
    const surface_case s = flat_with_holes();
    const struct {
        double x, y;
        bool judged;
        const char* what;
    } rows[] = {
        {5.5, 11.0, false, "between the two columns, half a cell from each"},
        {5.25, 10.5, false, "between the two columns, a quarter cell from one"},
        {8.9, 11.0, false, "0.9 beside the second column's cells"},
        {9.1, 11.0, true, "1.1 beside the second column's cells"},
        {4.0, 13.9, false, "0.9 above the first column's corner triangles"},
        {4.0, 14.1, true, "1.1 above the first column's corner triangles"},
        {16.5, 5.5, false, "0.71 off the diamond's side, 1.58 from its node"},
        {16.6, 6.0, true, "1.13 off the diamond's side"},
        {16.9, 5.0, false, "0.9 beyond the diamond's corner"},
        {17.1, 5.0, true, "1.1 beyond the diamond's corner"},
        {15.2, 5.1, false, "inside the diamond"},
        {1.5, 8.0, false, "0.5 inside the outer contour"},
        {2.1, 8.0, true, "1.1 inside the outer contour"},
        {0.5, 8.0, false, "outside the pocket"},
        {14.0, 16.9, false, "0.9 above the fan joining the touching diamonds, 1.34 from the diamonds"},
        {14.0, 16.5, false, "0.5 above the fan, 1.06 off the diamonds' sides"},
        {14.0, 17.1, true, "1.1 above the fan"},
        {14.0, 13.5, true, "1.5 below the node, 1.06 off the diamonds' sides: the fan below is kept"},
    };
    const hole_cover holes(s.grid);
    for (const auto& r : rows) EXPECT_EQ(judged_for_cover(s, holes, r.x, r.y), r.judged) << r.what;
}

// Lanes on the flat grid above, all at least the offset inside the outer contour, judged for
// their distance from the holes: a lane nearer a hole than the contours' offset is a fault, as
// one nearer a drawn island, at its points or between them.
TEST(SurfaceLanes, LanesNearerAHoleThanTheOffsetAreFaults)
{
    const surface_case s = flat_with_holes();
    const auto square = [](double x0, double y0, double x1, double y1) {
        return std::vector<p3>{{x0, y0, 6}, {x1, y0, 6}, {x1, y1, 6}, {x0, y1, 6}, {x0, y0, 6}};
    };
    const gap_of on_grid = [&](const p3& p) -> std::optional<double> {
        const std::optional<double> z = surface_height(s.grid, p[0], p[1]);
        return z ? std::optional<double>(p[2] - *z) : std::nullopt;
    };
    const struct {
        std::vector<p3> lane;
        bool near;
        const char* what;
    } rows[] = {
        {square(13, 3, 17, 7), false, "a square 2 round the diamond's node, 1 off its corners"},
        {square(13.05, 3.05, 16.95, 6.95), true, "a square 1.95 round the node, 0.95 off the diamond's corners"},
        {square(13.005, 3.005, 16.995, 6.995), false, "a square 1.995 round the node, within the tolerance"},
        {square(13.5, 3.5, 16.5, 6.5), true,
         "a square 1.5 round the node: its corners 1.41 off the diamond, the "
         "middles of its sides 0.5"},
        {square(2, 8, 5.5, 15), true, "round the first column, between the columns 0.5 from each"},
        {square(2, 8, 9, 15), false, "round both columns, 1 off each side"},
        {square(11, 13, 17, 17), false, "round the touching diamonds, 1 off their corners and the fan's top"},
        {{{11, 13, 6},
          {17, 13, 6},
          {17, 17, 6},
          {14.05, 17, 6},
          {14.05, 16.5, 6},
          {13.95, 16.5, 6},
          {13.95, 17, 6},
          {11, 17, 6},
          {11, 13, 6}},
         true,
         "as the last with a slot down to 0.5 over the fan's top, 1.02 off the diamonds"},
        {{{11, 13, 6},
          {13.95, 13, 6},
          {13.95, 13.5, 6},
          {14.05, 13.5, 6},
          {14.05, 13, 6},
          {17, 13, 6},
          {17, 17, 6},
          {11, 17, 6},
          {11, 13, 6}},
         false,
         "a slot up to 1.5 under the node, into the kept fan below, 1.06 off the diamonds"},
    };
    for (const auto& r : rows) {
        run_faults faults;
        judge(s, {r.lane}, on_grid, false, faults);
        EXPECT_EQ(faults.count[kNearHole] > 0, r.near) << r.what << "\n" << faults.lines;
        EXPECT_EQ(faults.count[kNearContour], 0) << r.what << "\n" << faults.lines;
    }
}

TEST_P(SurfaceLanesShard, RandomSurfacesAreFilledByClosedLanesOnTheSurface)
{
    const int surfaces = from_environment("DRELAN_SURFACES", kDefaultSurfaces);
    const int first = from_environment("DRELAN_SURFACE_SEED", 1);
    const fs::path folder = fresh_folder("surface_lanes_" + std::to_string(GetParam()));
    for (int seed = first + GetParam(); seed < first + surfaces; seed += kShards) {
        judge_seed(seed, folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SurfaceLanesShard, ::testing::Range(0, kShards));

// Random surfaces whose lanes once went wrong (short of the pocket's middle, or crossing), each
// with what went wrong: judged in every run (every third under the sanitizers), whatever
// DRELAN_SURFACES and DRELAN_SURFACE_SEED say.
TEST(SurfaceLanes, MendedRandomSurfacesAreFilled)
{
    const struct {
        int seed;
        const char* what;
    } rows[] = {
        {38, "terrain: the third offset walked back 1.2 across its source at a steep bump, and the engine "
             "refused the whole loop after three offsets"},
        {190, "ridge: an offset along the flank came back across its source"},
        {230, "ridge: an offset along the flank came back across its source"},
        {255, "ridge: an offset along the flank came back across its source"},
        {128, "terrain: a thin closed lane on the part surface folded back across its seam, its closing "
              "move crossing its first"},
        {21, "cone: an offset filled a corner of its source round the wrong side, 11 long across the source, "
             "and the engine refused the loop"},
        {46, "cone: the lane of the narrow part round the top, laid on the grid, stepped back 0.03 past a "
             "grid line and crossed itself"},
        {67, "fold: the outer contour's first offset started from the middle of a side's chord, 10 above the "
             "surface, and offsets beyond it came back across their source for 11 to 12"},
        {202, "fold: the second offset ran out at a corner to its source's side and back, touching it without "
              "crossing, and the engine refused it and stopped after two offsets"},
        {177, "fold: an offset ran back onto its source without crossing it, and the engine stopped after two offsets"},
        {247, "fold: an offset ran back onto its source without crossing it, and the engine stopped after two offsets"},
        {180, "ridge: a piece of an offset holding uncut surface crossed the sliver test's walk more than once "
              "and was dropped as a sliver, leaving surface 2.9 from every lane"},
        {317, "fold: a piece holding uncut surface was dropped as a sliver, leaving surface 2.1 from every lane"},
        {331, "cone: a piece holding uncut surface was dropped as a sliver, leaving surface 2.5 from every lane"},
        {376, "cone: a piece holding uncut surface was dropped as a sliver, leaving surface 2.6 from every lane"},
        {6, "cone: the offset of the ring round the top held a small loop of its own, and the loop inside the "
            "ring was dropped for it, leaving a crescent up to 2.7 from every lane"},
        {145, "ridge: an offset holding a small loop of its own failed, and the run announced a failure though "
              "no surface was left uncut"},
        {286, "cone: an offset held a small loop of its own, and the loop round it was dropped for it, leaving "
              "surface 2.6 from every lane"},
        {316, "cone: an offset held a speck of a loop of its own, and the loop of area 103 round it was dropped "
              "for it, leaving surface two steps from every lane"},
        {175, "ridge: steps of a lane a few hundredths aside on a steep flank were each offset square to "
              "themselves, spikes that the next offsets widened until the engine stopped short of the top"},
        {292, "fold: steps of a lane a few hundredths aside were offset square to themselves, and the offsets "
              "stopped short of the fold"},
        {346, "cone: steps of a lane a few hundredths aside were offset square to themselves, and the offsets "
              "stopped short of the top"},
        {374, "holed: the two ends of a closed lane laid on the part surface were projected a thousandth apart, "
              "and the lane was left open; the run then announced a failure though no surface was left uncut"},
        {361, "cone: steps of a lane a few hundredths aside were offset square to themselves, and the offsets "
              "stopped short of the top"},
        {172, "fold: the offsets stopped short of the pocket's middle, with fills round concave corners in "
              "their lanes"},
        {217, "fold: the offsets stopped short of the pocket's middle, with fills round concave corners in "
              "their lanes"},
        {285, "ridge: the offsets stopped short of the pocket's middle, with fills round concave corners in "
              "their lanes"},
        {358, "terrain: the offsets stopped short of the pocket's middle, with fills round concave corners in "
              "their lanes"},
        {368, "terrain: the raw offset of the lane round an island standing near the outer lane crossed itself "
              "in plan between chords passing each other in space; the loop removal walked past the crossing, the "
              "offset came back across its source, and the lanes stopped short of the pocket's middle"},
        {388, "terrain: an offset on the grid overshot a concave bend and kept the reversed swallowtail, too "
              "long for the small-loop cut, and the lane crossed itself; on the part surface a move of the tapered "
              "flat end cut 0.0113 under its drop where the rim crossed an edge between the chord check's stations"},
        {60, "ridge of flanks of 73 degrees: lanes laid over the grid lines with steps a few hundredths aside, "
             "and the offsets stopped short of the crest, leaving surface more than a step from every lane"},
        {328, "terrain: the grid lane of an offset kept a swallowtail, two of whose points lay beyond the ends "
              "of both source segments at a jog of the source and were judged far from it, and crossed itself"},
        {224, "holed: points of the surface a few hundredths beyond a step from every lane fell between the "
              "points the run's coverage test sampled, and the run ended without a message"},
        {245, "ridge: a small loop laid on the part surface became a lane of one point, judged as covering "
              "nothing"},
        {240, "ridge: offsets on the flank crossed themselves at a vertex of a lane laid on the grid, the loop "
              "removal took the one crossing for two, and handed a small loop out five times, each copy a lane "
              "lying on the others and left open"},
        {151, "cone: a spike of an offset on the steep flank poked across its source and back, the engine "
              "refused the offset and left the top uncut"},
        {228, "terrain: the offsets' joins cut out a leg of the region beyond a neck narrower than two steps, a "
              "loop of the offset's own sense keeping the step from its source, and left surface 2.4 from every lane"},
        {386, "cone: the spike clean-up met a band collapsed to a stretch laid out and back, whose way back ran on "
              "along the loop, and averaged the tip with the loop's corner beyond it, cutting off surface 2.8 from "
              "every lane"},
        {344, "lanes on the part surface: the engine's offsets, laid on the grid, lost their loops up to two "
              "ball diameters long where the grid's two cells were meant, and left a point 2.2 from every lane, "
              "which the run announced"},
        {61, "cone: at a corner of the island whose next short step's piece was dropped, the first offset's fill "
             "walked from points between the step's ends, and a step of a millionth was walked square to its chance "
             "direction: the lane came 0.11 nearer the island than the offset"},
        {352, "fold: as 61, 0.28 nearer the island; on the part surface the point pushed out to the wall's clearance "
              "landed on the next lane, offset from the lane that came too near"},
        {750, "ridge: the island's first offset, written for the tool, was laid again with the crossing of a "
              "diagonal on the crest weighed in space, and stepped 0.07 aside towards the island"},
        {84, "holed: the lanes round two holes met at one point only, 6 degrees apart, and were merged as lanes "
             "lying on each other; the merged lane's offset kept a loop folded into the slit at that point in "
             "place of the loop round both holes, and left surface more than a step from every lane"},
        {472, "fold: on the part surface every push of the ball round the island's corner started in the part, at a "
              "crease within reach of each start; the string's chord across the points left out came 0.29 nearer "
              "the island than the offset"},
        {751, "ridge: a swallowtail of an offset crossed the straight join left where a run coming back across the "
              "source was cut, and the crossing kept the join's height, 0.08 below the surface"},
        {419, "holed: two holes touched at a node, and the outward offset of each ran over the other, where there "
              "is no surface: both island offsets failed and the engine stopped with no lanes"},
        {449, "holed: as 419, two holes touching at a node left the pocket without lanes"},
        {634, "holed: as 419, two holes touching at a node left the pocket without lanes"},
        {689, "holed: as 419, two holes touching at a node left the pocket without lanes"},
        {934, "holed: as 419, two holes touching at a node left the pocket without lanes"},
        {412, "fold: the offset by the step of a lane with a thin arm bridged across the arm and crossed its "
              "source, the offset gave nothing, and surface 4 from every lane was left uncut"},
        {514, "holed: the offset by the step of a lane gave nothing, and surface 3.4 from every lane was left uncut"},
        {595, "ridge: the offset by the step of a jagged lane on the flank crossed its source and gave nothing, and "
              "surface 4 from every lane was left uncut"},
        {450, "ridge: the offset by the step of a jagged lane on the flank kept a part of its region only, and "
              "surface 3.8 from every lane was left uncut"},
        {523, "terrain: the loop removal met the raw offset's crossing at a neck beside an island's lane as two "
              "chords passing each other in space, joined the part beyond the neck to the neck's swallowtail and "
              "dropped both, leaving surface 2.2 from every lane"},
        {734, "holed: the offset by the step lost an arm of the region beside the holes' lanes, leaving surface 2.1 "
              "from every lane"},
        {804, "holed: the offset by the step lost a part of the region, leaving surface 2.8 from every lane"},
        {570, "ridge: the offset by the step lost a part of the region, leaving surface 2.24 from every lane"},
        {755, "ridge: as 570, surface 2.08 from every lane"},
        {895, "ridge: as 570, surface 2.08 from every lane"},
        {577, "fold: the offset by the step lost a part of the region, leaving surface 2.04 from every lane"},
        {957, "fold: as 577, surface 2.02 from every lane"},
        {991, "cone: the offset by the step lost a part of the region, leaving surface 2.04 from every lane"},
        {569, "holed: the first lanes of two holes two offsets apart touched at one point and were kept apart; on "
              "the part surface they ran within 0.02 of each other for 0.54, and a thinned lane's move 0.66 long "
              "whose middle touched the other lane was judged as lying on it whole"},
        {57, "fold: a lane in a valley narrower than the bull-nose, the push turned towards the normal of the "
             "flank the tool rested on ran up the far flank and laid a point 3.6 aside, a spike of long moves "
             "crossing the lanes beside it"},
        {2179, "holed: a lane laid on the grid ended 0.0001 from its first point, and the writer took the closing "
               "point for the last one and dropped it, leaving the lane open"},
        {2007, "fold: a lane laid on the part surface by the bull-nose could not be projected at its first point, "
               "and it lost its closing move across the seam, open by 4.8"},
        {2377, "fold: as 2007, open by 2.8"},
        {2191, "cone: the island's first lane's point on the top, in line with its neighbours in plan, was dropped; "
               "the chord left, laid on the grid again for the next offset with its crossings weighed in space, "
               "bent 0.34 towards the island, and the lane came 0.94 from the island"},
        {2136, "cone: the raw offset of a lane laid on the grid crossed itself where a narrow arm ran out and back, "
               "its two chords over the crossing passing 4e-5 apart in space; the loop removal's walk in space passed "
               "the crossing, and the lane crossed itself"},
        {2140, "ridge: as 2136 on a steep flank, the chords over the crossing 3e-4 apart in space"},
        {480, "ridge: the offset by the step left a stretch 0.1 wide cut out and back between an outer lane and an "
              "island's; laid on the part surface, the refinement took its tip out as a crowded point in every sweep, "
              "2.4 in all, and left surface 2.03 from every lane"},
        {2296,
         "cone: a thin loop laid on the part surface by the flat end was refined to a stretch 0.22 long cut out and "
         "back; the chord check dropped the tool at other stations on the way back, a rounding to the other side "
         "of the line, and the lane crossed itself"},
        {2696, "cone: the island's second offset stood a fifth of a step out, 0.13 from its first lane in the plane "
               "up a steep side; the flat end laid on the part surface ran the two within 0.02 of each other in "
               "space for 0.57 and 0.73 round the island's corner, where the wall's clearance held both"},
        {3186, "cone: a lane ran round the island and the outer side with a neck whose sides lay 0.02 apart; laid on "
               "the part surface by the flat end, the sides crossed there and back, and the crossing cut took the "
               "lobe beyond the neck, leaving surface 2.28 from every lane without a message"},
        {3314, "holed: the excursion cut closed an offset at the crossing of its way into a run with its way out, "
               "that way the straight join of a run cut before, and the crossing kept the chord's height, 0.013 "
               "under the crest"},
        {3530, "ridge of flanks of 73 degrees: an offset's crossing on the flank left a needle along the fall line, "
               "0.01 in area and 1.7 long in space, hanging from the larger piece at one point; kept as a lane and "
               "laid on the part surface by the ball, it ran 0.6 within 0.02 of the larger piece's lane"},
        {3399, "holed: the first lanes round two holes ran 0.12 apart in plan across a corridor; laid on the part "
               "surface by the tapered bull-nose, the push down the flank carried the lane beside the one hole into "
               "the other hole's clearance, and measuring its room from its own hole, where it had none, moved it "
               "back onto the clearance of the other, onto that hole's lane for 1.4"},
        {4740, "ridge of flanks of 72 degrees: the ball laid on the part surface stepped back 0.28 along the lane at "
               "a corner where the flank rose to both walls; the loop cut joined the lane to the end of the refined "
               "move up the other wall, 7 long, and the join ran across the corner 0.96 within 0.02 of the lanes "
               "beside it"},
        {5365, "ridge: along the crest the offset's crossings left a loop 1.1 long and a few tenths wide beside the "
               "larger piece, larger than the small-piece area and crossed once by the sliver test's walk; laid on the "
               "grid its lane ran 0.6 within 0.02 of the larger piece's lane"},
        {6146,
         "cone: as 5365, a loop 1.3 long of area 0.14 beside the larger piece; laid on the grid its lane ran 0.51 "
         "within 0.02 of the larger piece's lane"},
        {5754, "holed: a point between two holes one cell apart, in the band both islands' lanes keep off, was "
               "judged 2.07 from every lane"},
        {5954, "holed: as 5754, between two holes touching at a node, 2.21 from every lane"},
        {4582, "fold: as 4740 by the bull-nose at the pocket's corner, the join running 28 down the side wall "
               "from the top wall's lane, and surface 2.16 from every lane was left without a message"},
        {3655, "ridge of flanks of 58 degrees with a sharp crest: the innermost lane round the crest's end was 1.97 "
               "in space from a point 0.25 off the crest on the grid; laid on the part surface by the ball, its "
               "stretch on the one flank moved 0.28 to 0.36 down it, and the point stood 2.06 in plan from every "
               "lane without a message"},
        {8182,
         "fold of flanks of 73 degrees: a lane's arm ran up the flank, and its top corner, a right angle in plan, "
         "closes to 23 degrees on the surface; the spike clean of every offset of the lane, nearer ones too, cut "
         "that corner back point by point as a turn back and took the arm, and surface 2.09 from every lane "
         "was left, which the run announced"},
        {6887, "fold: as 8182, every offset of one branch lane failed at the root of an arm 0.07 wide, and 823 of "
               "4341 pocket points were left farther than a step from every lane, which the run announced"},
    };
    const fs::path folder = fresh_folder("surface_lanes_mended");
    for (std::size_t k = 0; k < std::size(rows); k += test_support::named_row_stride()) {
        SCOPED_TRACE(rows[k].what);
        judge_seed(rows[k].seed, folder);
    }
}

// Named surfaces under the shipped pocket (the rectangle 5..50 x 5..35 round the square island
// 20..35 x 15..25): ridges along y = 20 whose straight flanks slope 44 and 70 degrees (from a
// crest 34 high down to the pocket's edges, and from 8 above a floor), the shipped ridge with a
// hole of three by three nodes in the pocket, and a flat grid, on whose island corners the
// island's lane keeps its distance.
TEST(SurfaceLanes, NamedSurfacesShowOnlyTheirListedFaults)
{
    const auto ridge = [](double degrees, double top, double floor) {
        return [=](double, double y) {
            return std::max(floor, top - std::tan(degrees * M_PI / 180.0) * std::fabs(y - 20.0));
        };
    };
    // Each with the faults its lanes on the part surface and on the grid still show (as the
    // random surfaces' list): none now. Beside the hole the offset of the lane round it met the
    // lane beside it at a vertex, which the loop removal took for two crossings: a second copy of
    // the lane, closed by a chord across the square island, ran into the island along the first.
    const struct {
        const char* what;
        std::function<double(double, double)> height;
        bool hole;
        std::vector<fault_kind> on_part, on_grid;
    } rows[] = {
        {"flanks of 44 degrees to the edges", ridge(44.0, 40.0, -1e6), false, {}, {}},
        {"flanks of 70 degrees to the edges", ridge(70.0, 40.0, -1e6), false, {}, {}},
        {"flanks of 70 degrees over a floor", ridge(70.0, 14.0, 6.0), false, {}, {}},
        {"the shipped ridge with a hole",
         [](double, double y) { return 6.0 + 4.0 * std::exp(-(y - 20.0) * (y - 20.0) / 25.0); },
         true,
         {},
         {}},
        {"flat", [](double, double) { return 6.0; }, false, {}, {}},
    };
    const fs::path folder = fresh_folder("surface_lanes_named");
    for (const auto& r : rows) {
        surface_case s;
        s.what = r.what;
        s.contours = {{{5, 5}, {50, 5}, {50, 35}, {5, 35}}, {{20, 15}, {20, 25}, {35, 25}, {35, 15}}};
        s.grid.nx = 61, s.grid.ny = 41;
        for (int row = 0; row < s.grid.ny; ++row)
            for (int col = 0; col < s.grid.nx; ++col)
                s.grid.z.push_back(r.hole && col >= 40 && col <= 42 && row >= 8 && row <= 10
                                       ? 1e7
                                       : double(float(r.height(col, row))));
        const ball_clearance_reference ball(s.grid, kBallRadius);
        for (const bool on_part : {false, true}) {
            const lanes_run run = run_case(s, on_part ? "THE PART SURFACE" : "THE GRID", folder, on_part ? "BALL" : "");
            if (const char* keep = std::getenv("DRELAN_SURFACE_KEEP")) {
                const fs::path kept = fs::path(keep) / (std::string(r.what) + (on_part ? "_part" : "_grid"));
                fs::create_directories(kept);
                for (const char* file : {"part.json", "script.json", "out/toolpath.txt", "out/transcript.txt"})
                    fs::copy_file(folder / file, kept / fs::path(file).filename(),
                                  fs::copy_options::overwrite_existing);
            }
            ASSERT_EQ(run.exit_code, 0) << r.what << "\n" << run.transcript;
            run_faults faults;
            errors_of(run.transcript, faults);
            const gap_of on_grid = [&](const p3& p) -> std::optional<double> {
                const std::optional<double> z = surface_height(s.grid, p[0], p[1]);
                return z ? std::optional<double>(p[2] - *z) : std::nullopt;
            };
            judge(s, run.lanes, on_part ? gap_of([&](const p3& p) { return ball.clearance(p); }) : on_grid, on_part,
                  faults);
            EXPECT_EQ(unexpected(on_part ? r.on_part : r.on_grid, faults), "")
                << r.what << (on_part ? ", on the part" : ", on the grid") << "\n"
                << faults.lines;
            if (on_part || std::string(r.what) != "flat") continue;
            // The island's lane rounds its corners one offset away: no chord cuts them.
            for (const p2& corner : s.contours[1]) {
                double nearest = 1e30;
                for (const auto& lane : run.lanes)
                    for (std::size_t i = 0; i + 1 < lane.size(); ++i)
                        nearest =
                            std::min(nearest, distance_to_segment({corner[0], corner[1], 6.0}, lane[i], lane[i + 1]));
                EXPECT_NEAR(nearest, 1.0, kTolerance) << "island corner " << corner[0] << ", " << corner[1];
            }
        }
    }
}
