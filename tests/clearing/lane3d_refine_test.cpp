// The refinement of a projected lane (lane3d_refine) and its companions: which points the sweeps
// take out, when the fit runs, and that the tool is given back after the gouge check.
#include "lane_on_srf_support.hpp"

#include "clearing/surface_lanes/lane3d_refine.hpp"
#include "cutter/surface_height_at_point.hpp"
#include "host/control.hpp"
#include "nc_services/linnet_params_least.hpp"
#include "nc_services/mill_services.hpp"

#include <random>

namespace {

// The fit, gouge check and spike flags, passed together by most tests below.
constexpr int kMode38 = kRefineFit | kRefineGouge | kRefineNoSpikes;

// Runs lane3d_refine on the points through a host array; the points kept.
std::vector<lane_pnt> refined_points(int mode, const std::vector<lane_pnt>& points, float s, float D, int& status)
{
    lane_point_array array;
    // At least one slot is opened, so an empty input still gets an array.
    array.open(std::max<int>(1, static_cast<int>(points.size())), status);
    if (status != 0) return {};
    std::copy(points.begin(), points.end(), array.base());
    // count goes in as the number of points and comes back as the number lane3d_refine kept; only
    // that many leading entries are returned.
    int count = static_cast<int>(points.size());
    // The string is open (closed 0), R is half of D and T is zero; half and fit are the same for
    // every test.
    const float half = 0.005f, fit = 0.2f, closed = 0.0f, R = 0.5f * D, T = 0.0f;
    lane3d_refine(mode, 0, array.handle(), nullptr, count, s, half, fit, closed, D, R, T, status);
    return {array.base(), array.base() + count};
}

lane_string string_of(const std::vector<lane_pnt>& points)
{
    lane_string s;
    // Every point is given the upward direction (0, 0, 1) and the flag false.
    for (const lane_pnt& p : points) s.push_back({p, {0.0f, 0.0f, 1.0f}, false});
    return s;
}

std::vector<lane_pnt> string_points(const lane_string& s)
{
    std::vector<lane_pnt> v;
    for (const lane_string_pnt& q : s) v.push_back(q.p);
    return v;
}

// A current mill held by the test, so that the gouge check's narrowing can be watched.
struct held_mill {
    // The defaults, 6 and 3, are the values every row expects to find again after refining;
    // narrowed counts each call that sets the diameter.
    float diameter = 6.0f, corner = 3.0f;
    int narrowed = 0;
} refine_mill;

}  // namespace

TEST_F(LaneOnSrfTest, RefineKeepsShortStringsAndTakesMarkersOutFirst)
{
    // A point whose z is kLaneMarker; it goes before any thinning is judged.
    const lane_pnt marker = {0.0f, 0.0f, kLaneMarker};
    struct row {
        const char* name;
        std::vector<lane_pnt> in, out;
    } rows[] = {
        {"two points", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}},
        {"three with a marker", {{0, 0, 0}, marker, {1, 0, 1}}, {{0, 0, 0}, {1, 0, 1}}},
        {"crowded neighbours: the point between goes",
         {{0, 0, 0}, {0.15f, 0, -3}, {0.3f, 0, 0}},
         {{0, 0, 0}, {0.3f, 0, 0}}},
        // The points are places where the tool touches: a chord under one would cut in there.
        {"crowded neighbours below a point: it stays",
         {{0, 0, 0}, {0.15f, 0, 3}, {0.3f, 0, 0}},
         {{0, 0, 0}, {0.15f, 0, 3}, {0.3f, 0, 0}}},
        {"neighbours apart: the point stays",
         {{0, 0, 0}, {0.2f, 0, 3}, {0.4f, 0, 0}},
         {{0, 0, 0}, {0.2f, 0, 3}, {0.4f, 0, 0}}},
        // Its neighbours are crowded, but it stands 0.4 beyond them: taking it out would pull the
        // stretch's end back, and each sweep would take the next tip.
        {"the tip of a stretch cut out and back, narrower than the crowding: it stays",
         {{0, 0, 0}, {1, 0, 0}, {1.4f, 0.05f, 0}, {1, 0.1f, 0}, {0, 0.1f, 0}},
         {{0, 0, 0}, {1, 0, 0}, {1.4f, 0.05f, 0}, {1, 0.1f, 0}, {0, 0.1f, 0}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        int status = -7;
        // With s = 1, neighbours 0.3 apart count as crowded and 0.4 apart do not; D is 0 here.
        EXPECT_EQ(refined_points(kMode38, r.in, 1.0f, 0.0f, status), r.out);
        EXPECT_EQ(status, 0);
    }
}

TEST_F(LaneOnSrfTest, FitRunsOnlyWithRecordedDirectionsAndAPositiveFloor)
{
    // A gently curved string, so that thinning leaves runs of more than 3 points to fit.
    std::vector<lane_pnt> arc;
    // A circle of radius 20 stepped by 0.02 rad, so the points lie about 0.4 apart along it, 41
    // points in all.
    for (int i = 0; i <= 40; ++i) {
        const float a = 0.02f * static_cast<float>(i);
        arc.push_back({20.0f * std::sin(a), 20.0f - 20.0f * std::cos(a), 0.0f});
    }
    struct row {
        const char* name;
        bool recorded;
        float tolerance;
        bool fitted;
    } rows[] = {{"no recorded direction", false, 0.01f, false},
                {"recorded directions", true, 0.01f, true},
                {"lane tolerance 0: no floor, no fit", true, 0.0f, false}};
    // The surface lies at -1 everywhere, below the string, so the fit alone decides the outcome.
    surface_height_seam() = [](float, float) { return -1.0f; };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Directions are released each row, so the first row has none, and the second has only the
        // one added below.
        lane_dir_release();
        if (r.recorded) {
            const float p[3] = {1000.0f, 0.0f, 0.0f}, d[3] = {0.0f, 0.0f, 1.0f};
            lane_dir_add(p, d, 0);
        }
        set_lane_tolerance(r.tolerance);
        const long before = vantu::control::call_count("lsq_nrb_2tols");
        int status = 0;
        const std::vector<lane_pnt> out = refined_points(kMode38, arc, 1.0f, 2.0f, status);
        EXPECT_EQ(status, 0);
        // Whether a fit ran is read from the host's call count of lsq_nrb_2tols, taken before and
        // after.
        EXPECT_EQ(vantu::control::call_count("lsq_nrb_2tols") > before, r.fitted);
        EXPECT_GE(out.size(), 2U);
        EXPECT_EQ(out.front(), arc.front());
    }
    // The seam is cleared so later tests do not see this surface.
    surface_height_seam() = nullptr;
}

namespace {
// The surface under the gouge check: `bump` above the string's middle, far below elsewhere.
float bump_top = 0.0f;
// At x = 10 the surface stands at bump_top within 2 either side, and at -1 elsewhere.
float bumped_surface(float x, float) { return std::fabs(x - 10.0f) < 2.0f ? bump_top : -1.0f; }
}  // namespace

TEST_F(LaneOnSrfTest, GougeCheckGivesTheToolBackAlsoWhenTheFitFails)
{
    mill_services& services = mill_service_table();
    // The mill services are copied and then replaced by lambdas that read and write refine_mill;
    // the copy is restored at the end.
    const mill_services saved = services;
    services.tool_get_mill_diameter = [](int, float& v) { v = refine_mill.diameter; };
    services.tool_get_corner_radius = [](int, float& v) { v = refine_mill.corner; };
    services.tool_set_mill_diameter = [](float v) { refine_mill.diameter = v, ++refine_mill.narrowed; };
    services.tool_set_corner_radius = [](float v) { refine_mill.corner = v; };
    surface_height_seam() = bumped_surface;
    const float p[3] = {1000.0f, 0.0f, 0.0f}, d[3] = {0.0f, 0.0f, 1.0f};
    lane_dir_add(p, d, 0);
    std::vector<lane_pnt> arc;
    // The string runs x from 0 to 20 in steps of 0.5 with y = 0.002 i squared, a gentle curve
    // reaching 3.2.
    for (int i = 0; i <= 40; ++i) arc.push_back({0.5f * static_cast<float>(i), 0.002f * i * i, 0.0f});
    struct row {
        const char* name;
        int mode;
        bool fit_fails;
        float bump, middle_z;  // the surface above the middle, the height the middle ends at
        bool narrowed;
    } rows[] = {
        {"fitted points lifted onto the surface", kMode38, false, 0.5f, 0.5f, true},
        {"fit refused", kMode38, true, 0.5f, 0.0f, false},
        {"excess beyond a quarter of D: fit given up", kMode38 | kRefineGougeLimit, false, 5.0f, 0.0f, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The mill and linnet_params_block start each row at diameter 6 and corner 3, the values
        // checked again after the call.
        refine_mill = held_mill{};
        bump_top = r.bump;
        linnet_params_block.diameter = 6.0f;
        linnet_params_block.corner_radius = 3.0f;
        // For the refused row lsq_nrb_2tols is made to fail.
        if (r.fit_fails) vantu::control::inject_fault("lsq_nrb_2tols", 1, 1000, -1);
        int status = 0;
        const std::vector<lane_pnt> out = refined_points(r.mode, arc, 1.0f, 6.0f, status);
        // Faults are cleared right after the call, so the next row fits normally.
        vantu::control::clear_faults();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(refine_mill.diameter, 6.0f);
        EXPECT_EQ(refine_mill.corner, 3.0f);
        EXPECT_EQ(linnet_params_block.diameter, 6.0f);
        EXPECT_EQ(linnet_params_block.corner_radius, 3.0f);
        EXPECT_EQ(refine_mill.narrowed > 0, r.narrowed);
        for (const lane_pnt& q : out) {
            // Only points within 1.5 of x = 10 are checked, inside the bump's half width of 2, so
            // each lies under bump_top.
            if (std::fabs(q[0] - 10.0f) < 1.5f) {
                EXPECT_NEAR(q[2], r.middle_z, 0.01f) << "x " << q[0];
            }
        }
    }
    surface_height_seam() = nullptr;
    services = saved;
}

TEST_F(LaneOnSrfTest, SpikeAndZigzagPassesTakeOutTheOddPoints)
{
    struct row {
        const char* name;
        bool zigzag;
        std::vector<lane_pnt> in, out;
    } rows[] = {
        {"spike down", false, {{0, 0, 0}, {1, 0, -2}, {2, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"step is no spike",
         false,
         {{0, 0, 0}, {1, 0, -2}, {2, 0, -2}, {3, 0, -2}},
         {{0, 0, 0}, {1, 0, -2}, {2, 0, -2}, {3, 0, -2}}},
        {"closed: spike at the start",
         false,
         {{0, 0, 3}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 3}},
         {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}}},
        {"stick-out",
         true,
         {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {1.1f, 0, 0}, {4, 0, 0}},
         {{0, 0, 0}, {1, 0, 0}, {1.1f, 0, 0}, {4, 0, 0}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        lane_string s = string_of(r.in);
        // Zigzag removal runs with 1.5 and 0.6; spike removal with 1.0.
        if (r.zigzag)
            lane_zigzag_remove(1.5f, 0.6f, s);
        else
            lane_spike_remove(1.0f, s);
        EXPECT_EQ(string_points(s), r.out);
    }
}

TEST_F(LaneOnSrfTest, RefinedNoisyStringKeepsItsEndsAndLeavesNoCrowdedPoint)
{
    // The seed is printed with every failure, so a failing string can be made again.
    const unsigned seed = 4040;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    std::vector<lane_pnt> noisy;
    // 2000 points 0.1 apart along x, jittered by up to 0.05 in x and y and 0.01 in z.
    for (int i = 0; i < 2000; ++i)
        noisy.push_back({0.1f * static_cast<float>(i) + noise(random), noise(random), 0.2f * noise(random)});
    int status = 0;
    const std::vector<lane_pnt> out = refined_points(kMode38, noisy, 1.0f, 2.0f, status);
    ASSERT_EQ(status, 0) << "seed " << seed;
    EXPECT_EQ(out.front(), noisy.front()) << "seed " << seed;
    EXPECT_EQ(out.back(), noisy.back()) << "seed " << seed;
    EXPECT_LT(out.size(), noisy.size() / 2) << "seed " << seed;
    // Every inner point's two neighbours must stand at least 0.3125 apart, so no crowded point is
    // left.
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        EXPECT_GE(lane_dist(out[i - 1], out[i + 1]), 0.3125f) << "seed " << seed << " at " << i;
}
