// Writers of arc records by their end point: the run between two crossings, the raw offset and
// the restart of a loop leave no arc whose end lies within the point tolerance of its start (such
// a record reads as a whole circle), but keep the arcs that have length and a whole circle that
// was one.
#include "pocket_lanes/lane_test_support.hpp"

#include "pocket_arrays/lane_offset.hpp"
#include "pocket_arrays/pokarr_restart.hpp"
#include "pocket_arrays/pokarr_run.hpp"

#include <cmath>
#include <functional>

namespace {

// The arc records of the array, and those of them whose ends lie within the point tolerance.
struct arc_count {
    int arcs = 0;
    int closed = 0;
};
arc_count count_arcs(const pokarr& a)
{
    arc_count c;
    for (int i = 1; i + 3 < a.count; ++i) {
        if (a.x[i] < kMarkerX / 2) continue;
        ++c.arcs;
        if (std::hypot(a.x[i + 3] - a.x[i - 1], a.y[i + 3] - a.y[i - 1]) < 1e-6) ++c.closed;
        i += 3;
    }
    return c;
}

// The loop (0, 0), (10, 0), then a counter-clockwise arc of radius 10 about the origin to the
// angle `sweep`, then back home.
std::vector<xy> fan(double sweep)
{
    std::vector<xy> e = {{0, 0}, {10, 0}};
    push_arc(e, 10.0, 1.0, 0.0, 0.0, 10 * std::cos(sweep), 10 * std::sin(sweep));
    e.push_back({0, 0});
    return e;
}

// Runs over fan(1), whose arc is element 2 and whose line home element 6. The run from the
// origin on element 1 to the point at angle `at` (radians) of the arc:
pokarr run_into_arc(double at)
{
    pokarr a = make_from(fan(1.0)), loop = make_from({{0, 0}});
    const double point[2] = {10 * std::cos(at), 10 * std::sin(at)};
    int status = 0;
    pokarr_append_run(a, 1, 2, false, point, loop, status);
    EXPECT_EQ(status, 0);
    pokarr_free(a);
    return loop;
}
// and the run from the point at angle `stands` of the arc to the middle of the line home.
pokarr run_from_arc(double stands)
{
    pokarr a = make_from(fan(1.0)), loop = make_from({{10 * std::cos(stands), 10 * std::sin(stands)}});
    const double point[2] = {5 * std::cos(1.0), 5 * std::sin(1.0)};
    int status = 0;
    pokarr_append_run(a, 2, 6, false, point, loop, status);
    EXPECT_EQ(status, 0);
    pokarr_free(a);
    return loop;
}

// The offset of fan(sweep) by d to the left, which shrinks its arc to radius 10 - d.
pokarr offset_of(const std::vector<xy>& entries, double d)
{
    pokarr loop = make_from(entries);
    pokarr result;
    pokarr_init(2, result);
    int status = 0;
    lane_offset_2d3d(kSideLeft, 1, d, loop, result, status);
    EXPECT_EQ(status, 0);
    pokarr_free(loop);
    return result;
}

// fan(sweep) restarted at the point at parameter t of its arc.
pokarr restarted(double sweep, double t)
{
    pokarr a = make_from(fan(sweep));
    double x = 0.0, y = 0.0;
    int status = 0;
    pokarr_restart_at(a, 2, kRestartAtParam, t, x, y, status);
    EXPECT_EQ(status, 0);
    return a;
}

}  // namespace

TEST_F(LaneTest, ArcsWrittenByTheirEndNeverEndWhereTheyStart)
{
    // A whole circle of radius 4 about (5, 5) as one record.
    std::vector<xy> circle = {{9, 5}};
    push_arc(circle, 4.0, 1.0, 5.0, 5.0, 9.0, 5.0);
    struct row {
        const char* name;
        std::function<pokarr()> write;
        arc_count expected;
    };
    const std::vector<row> rows = {
        // The point at the start of the arc it lies on: the crossing is the arc's start vertex.
        {"run to the start of an arc", [] { return run_into_arc(0.0); }, {0, 0}},
        {"run to just past the start of an arc", [] { return run_into_arc(4e-8); }, {0, 0}},
        {"run to just short of the start of an arc", [] { return run_into_arc(-4e-8); }, {0, 0}},
        {"run into an arc", [] { return run_into_arc(0.5); }, {1, 0}},
        // The run leaving from a crossing at the end of the arc it begins on.
        {"run from the end of an arc", [] { return run_from_arc(1.0); }, {0, 0}},
        {"run from just short of the end of an arc", [] { return run_from_arc(1.0 - 4e-8); }, {0, 0}},
        {"run from inside an arc", [] { return run_from_arc(0.5); }, {1, 0}},
        // A short arc of the source, 1.6e-6 long, shrunk to a fifth: its ends 3.2e-7 apart.
        {"offset of a short arc shrunk to a point's size", [] { return offset_of(fan(1.6e-7), 8.0); }, {0, 0}},
        {"offset of a short arc shrunk less", [] { return offset_of(fan(1.6e-7), 1.0); }, {1, 0}},
        {"offset of a whole circle", [circle] { return offset_of(circle, 1.0); }, {1, 1}},
        // Restarts at a point 5e-7 from an end of an arc 0.01 or 0.0002 long.
        {"restart just after the start of a short arc", [] { return restarted(1e-3, 5e-5); }, {1, 0}},
        {"restart just before the end of a short arc", [] { return restarted(2e-5, 0.9975); }, {1, 0}},
        {"restart inside an arc", [] { return restarted(1.0, 0.5); }, {2, 0}},
    };
    for (const row& r : rows) {
        pokarr a = r.write();
        const arc_count got = count_arcs(a);
        EXPECT_EQ(got.arcs, r.expected.arcs) << r.name;
        EXPECT_EQ(got.closed, r.expected.closed) << r.name;
        pokarr_free(a);
    }
}
