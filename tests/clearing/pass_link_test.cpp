// The link of one pass of surface points to the next: the link arrays and their growth, the
// held-back strings, the arcs at string ends, the lift over the part and the whole link as the
// motion output receives it. The part is a triangle model of level pieces under a ball of
// diameter 2; the tool's projection along a move is scripted (free or blocked).
#include "tests/cutter/cutter_test_support.hpp"

#include "clearing/surface_passes/deferred_strings.hpp"
#include "clearing/surface_passes/link_arrays.hpp"
#include "clearing/surface_passes/link_moves.hpp"
#include "clearing/surface_passes/pass_link.hpp"
#include "cutter/drop_front.hpp"
#include "cutter/tool_probe.hpp"
#include "host/control.hpp"
#include "host/control/memory.hpp"
#include "host/vantu.hpp"
#include "nc_services/linnet_params_least.hpp"
#include "nc_services/mill_services.hpp"
#include "nc_services/nc_state_blocks.hpp"
#include "nc_services/proc_geometry_words_least.hpp"
#include "surfaces/tri_store_least.hpp"
#include "toolpath/updown_buffers.hpp"
#include "toolpath/updown_entries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Diameter 2 makes a ball of radius 1; kLinkTolerance is both the curve tolerance set in SetUp and
// the slack allowed when checking points against the part.
constexpr float kDiameter = 2.0f, kLinkTolerance = 0.01f;
// Read by scripted_project; SetUp resets it to free, and the tests set it per row.
bool blocked = false;

// Ignores the move and the part and reports contact or free by the flag alone, so blocking is
// scripted independently of the triangle model.
void scripted_project(const float*, const float*, float*, float*, int& status)
{
    status = blocked ? kProjectContact : kProjectFree;
}

double distance_between(const point3& a, const point3& b)
{
    return std::hypot(double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]);
}

// Reads updown().count points through the UP/DOWN buffer's memory handle; with no array allocated,
// the pointer is null and the result is empty.
std::vector<point3> buffered()
{
    const auto* p = static_cast<const point3*>(mmcptr(updown_buffers().points));
    return p ? std::vector<point3>(p, p + updown().count) : std::vector<point3>{};
}

class PassLinkTest : public CutterTest {
protected:
    // Each run starts from release(), so state left by an earlier run, or by a row that calls
    // release() and SetUp() itself, is gone before the ball, the scripted projection, a clearance
    // of 100 and a single floor at -50 are put in place.
    void SetUp() override
    {
        release();
        CutterTest::SetUp();
        proc_geometry_reset();
        curve_approx_words& ca = proc_geometry().curve_approx;
        ca.tolerance = kLinkTolerance;
        ca.link_radius = 0.5f;
        mill_service_table().tool_get_mill_diameter = [](int, float& d) { d = kDiameter; };
        tool_probe_table().tool_project_point = scripted_project;
        blocked = false;
        linnet_params_block.cutter_type = 1;
        linnet_params_block.diameter = kDiameter;
        linnet_params_block.corner_radius = 0.5f * kDiameter;
        HEI8().set_real(heights_state::kClearance, 100.0f);
        updown().mode = 2;
        level_model({{-100, 100, -50}});
    }
    void TearDown() override
    {
        release();
        CutterTest::TearDown();
    }
    // Level rectangles (x from, x to, z) across y in [-100, 100], as the triangle model.
    static void level_model(const std::vector<std::array<float, 3>>& pieces)
    {
        std::vector<float> corners;
        // Each piece is two triangles covering x0..x1 by y -100..100 at its z.
        for (const auto& [x0, x1, z] : pieces)
            corners.insert(corners.end(), {x0, -100, z, x1, -100, z, x1, 100, z, x0, -100, z, x1, 100, z, x0, 100, z});
        build_model(corners);
    }
    // Undoes what the tests set. The link arrays are closed, and held-back strings are flushed
    // with 0, so they are dropped rather than written. The UP/DOWN buffer is emptied and closed
    // and its state reset. The tool-probe and mill tables are restored and nc_sub_code is cleared.
    void release()
    {
        int status = 0;
        link_arrays_close();
        deferred_strings_flush(0, status);
        updown().count = 0;
        updown_close(status);
        updown() = updown_state{};
        tool_probe_table() = default_tool_probe_seams();
        mill_service_table() = saved_mill;
        vantu::control::set_flag("nc_sub_code", 0);
    }
    // Copied when the fixture is constructed, before SetUp replaces the diameter hook, so
    // release() puts back the table as it was.
    const mill_services saved_mill = mill_service_table();
};

TEST_F(PassLinkTest, ArraysGrowByTheirOwnCapacityAndNormalsFollowTheLargest)
{
    // Arrays are numbered 1 to 3 and kept at index array - 1. Array 1 starts at 500 for 10 points
    // and is at 2300 once 2000 are asked; array 3 gets 800 for 600 and keeps 800 when exactly 800
    // are asked; array 2 gets 800 for 501; there is no array 4, so asking for it fails with -1.
    struct row {
        int array, points, capacity;
    } rows[] = {{1, 10, 500}, {1, 2000, 2300}, {3, 600, 800}, {3, 800, 800}, {2, 501, 800}};
    point3* base = nullptr;
    int status = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "array " << r.array << " asked for " << r.points);
        link_array_get(r.array, r.points, base, status);
        ASSERT_EQ(status, 0);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(link_arrays().capacities[static_cast<std::size_t>(r.array - 1)], r.capacity);
        EXPECT_EQ(MM_CUR_N_ENTRIES(link_arrays().handles[static_cast<std::size_t>(r.array - 1)]), r.capacity);
    }
    // The normals form one block sized to the largest capacity, 2300, with every entry at the
    // default direction.
    EXPECT_EQ(link_arrays().normal_capacity, 2300);
    for (int i = 0; i < 2300; ++i) ASSERT_EQ(link_normals()[i], kDefaultDirection) << i;
    link_array_get(4, 1, base, status);
    EXPECT_EQ(status, -1);
}

TEST_F(PassLinkTest, HeldBackStringsAreWrittenOrDroppedAndGiveTheirArraysBack)
{
    // The buffers flush (write to the list) between two strings of one statement: one string each.
    const std::vector<point3> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // The first add passes two strings of 0 and 3 points; the second passes one string of 2
    // points, starting again at points[0]. The empty string adds nothing, hence five buffered
    // points.
    const int counts[] = {0, 3, 2};
    const int open_before = vantu::control::open_array_count();
    // Flushing with 0 drops the held strings and writes nothing. Flushing with 1 writes them,
    // opens four arrays, marks each entry with the 15 given to both adds, and keeps 5, the value
    // given to the later add.
    for (const int write : {0, 1}) {
        SCOPED_TRACE(write);
        int status = 0;
        deferred_strings_add(0, points.data(), 2, counts, 4, 15, 16, 8, status);
        deferred_strings_add(0, points.data(), 1, counts + 2, 5, 15, 16, 8, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(deferred_strings().count, 2);
        deferred_strings_flush(write, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(deferred_strings().count, 0);
        const std::vector<point3> expected = {points[0], points[1], points[2], points[0], points[1]};
        EXPECT_EQ(buffered(), write ? expected : std::vector<point3>{});
        for (int k = 0; k < updown().count; ++k) EXPECT_EQ(entry_at(k).value, 15) << "the record's start marker";
        EXPECT_EQ(updown().kept_pass_number, write ? 5 : 0);
        EXPECT_EQ(vantu::control::open_array_count(), open_before + (write ? 4 : 0));  // the UP/DOWN arrays
    }
}

TEST_F(PassLinkTest, ArcStepsStayFiniteForEveryRadius)
{
    struct row {
        double sweep, radius, tolerance;
        int least, steps;
    } rows[] = {{std::numbers::pi / 2, 1.0, 0.01, 4, 6},
                {std::numbers::pi / 2, 0.0, 0.01, 4, 4},
                {std::numbers::pi / 2, -1.0, 0.01, 4, 4},
                {std::numbers::pi / 2, 1.0, 5.0, 4, 4},
                {3 * std::numbers::pi / 2, 1.0, 0.01, 12, 17}};
    // The count never drops below the least asked for: a radius of 0 or below, or a tolerance
    // larger than the radius, gives exactly the least, 4; a quarter turn of radius 1 at 0.01 needs
    // 6, and three quarters needs 17 against a least of 12.
    for (const row& r : rows) EXPECT_EQ(link_arc_steps(r.sweep, r.radius, r.tolerance, r.least), r.steps) << r.radius;
}

TEST_F(PassLinkTest, EndArcsTurnUpOnTheLinkRadiusOrAreTheEndPointAlone)
{
    // Mode 1 builds the arc leaving the end and mode 2 the one arriving at it. A radius of 0 or
    // under the tolerance, an end straight above its far point, or coinciding points give the end
    // point alone, with one message on msg_mdls except under nc_sub_code 34.
    struct row {
        const char* name;
        point3 far, end;
        int mode;
        float radius;
        int code;
        bool alone, reported;
    } rows[] = {
        {"level end leaving", {-1, 0, 0}, {0, 0, 0}, 1, 2.0f, 0, false, false},
        {"rising end arriving", {1, 1, -1}, {0, 0, 0}, 2, 2.0f, 0, false, false},
        {"falling end leaving", {0, -1, 2}, {0, 0, 0}, 1, 1.0f, 0, false, false},
        {"radius 0", {-1, 0, 0}, {0, 0, 0}, 1, 0.0f, 0, true, true},
        {"radius below the tolerance", {-1, 0, 0}, {0, 0, 0}, 2, 0.001f, 0, true, true},
        {"vertical end", {3, 4, 4}, {3, 4, 5}, 1, 2.0f, 0, true, true},
        {"coinciding points", {3, 4, 5}, {3, 4, 5}, 2, 2.0f, 0, true, true},
        {"radius 0 under function 34", {-1, 0, 0}, {0, 0, 0}, 1, 0.0f, 34, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        vantu::control::clear_messages();
        vantu::control::set_flag("nc_sub_code", r.code);
        proc_geometry().curve_approx.link_radius = r.radius;
        point3* points = nullptr;
        int count = 0, status = 0;
        string_end_arc(r.mode, r.far, r.end, kLinkTolerance, points, count, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(vantu::control::texts_of("msg_mdls").size(), r.reported ? 1u : 0u);
        if (r.alone) {
            ASSERT_EQ(count, 1);
            EXPECT_EQ(points[0], r.end);
            continue;
        }
        std::vector<point3> arc(points, points + count);
        // A mode 2 arc is listed toward the end, so it is reversed to start there like mode 1.
        if (r.mode == 2) std::reverse(arc.begin(), arc.end());
        ASSERT_GE(count, 5);
        EXPECT_EQ(arc.front(), r.end);
        // The arc leaves along the end's direction and ends going straight up, on a circle of the
        // radius whose centre stands on the upward perpendicular.
        const double d[3] = {r.end[0] - r.far[0], r.end[1] - r.far[1], r.end[2] - r.far[2]};
        const double len = std::hypot(d[0], d[1], d[2]);
        const point3& second = arc[1];
        const double along =
            ((second[0] - r.end[0]) * d[0] + (second[1] - r.end[1]) * d[1] + (second[2] - r.end[2]) * d[2]) /
            (len * distance_between(second, r.end));
        // The cosine of the first step against the end's direction must exceed 0.99, so the arc
        // leaves tangent to the string.
        EXPECT_GT(along, 0.99);
        const point3 &last = arc.back(), &before = arc[arc.size() - 2];
        EXPECT_NEAR(last[0], before[0], 0.05 * r.radius);
        EXPECT_NEAR(last[1], before[1], 0.05 * r.radius);
        EXPECT_GT(last[2], before[2]);
        const double reach = std::hypot(last[0] - r.end[0], last[1] - r.end[1]);
        // The plan reach is radius × (1 - dz/len). A level end reaches the full radius 2. The
        // rising end, d = (-1, -1, 1), reaches 2 × (1 - 0.577) ≈ 0.85. The falling end, d = (0, 1,
        // -2), reaches 1 × (1 + 0.894) ≈ 1.89.
        EXPECT_NEAR(reach, r.radius * (1.0 - d[2] / len), 1e-4);
        for (std::size_t i = 1; i < arc.size(); ++i) EXPECT_LE(distance_between(arc[i], arc[i - 1]), 0.5 * r.radius);
    }
}

TEST_F(PassLinkTest, AnArcDippingUnderTheToolShrinksToTheLastPointAboveIt)
{
    // The floor is at -50 up to x = 2, with a step at 3 beyond it. A leaving arc of radius 5 would
    // climb out over the step, but the ball of radius 1 meets the step once its centre passes x =
    // 1, so the arc is cut back to points before there.
    level_model({{-100, 2, -50}, {2, 100, 3}});
    proc_geometry().curve_approx.link_radius = 5.0f;
    point3* points = nullptr;
    int count = 0, status = 0;
    string_end_arc(1, {-1, 0, 0}, {0, 0, 0}, kLinkTolerance, points, count, status);
    ASSERT_EQ(status, 0);
    ASSERT_GT(count, 1);
    EXPECT_LT(points[count - 1][0], 1.0f);
    for (int i = 0; i < count; ++i) {
        point3 dropped{}, normal{};
        int drop = 0;
        tool_drop_z_at_xy(points[i].data(), dropped.data(), normal.data(), drop);
        ASSERT_EQ(drop, 0);
        // Each kept point stands no lower than the tool's drop at its plan position, less the
        // tolerance.
        EXPECT_GE(points[i][2], dropped[2] - kLinkTolerance) << i;
    }
}

TEST_F(PassLinkTest, ABlockedMoveIsLiftedOverTheHighestDropOrRefusedUnderTheClearance)
{
    // The lift over the highest drop may stand up to 0.01 higher: the highest drop's bound.
    struct row {
        const char* name;
        bool blocked;
        float surface, clearance;
        int status;
        float lift, over;
    } rows[] = {
        {"free way", false, 5.0f, 100.0f, kMoveStands, 0.0f, 0.0f},
        {"blocked over a surface at 5", true, 5.0f, 100.0f, kMoveLifted, 5.0f + 2 * kLinkTolerance + 0.5f * kDiameter,
         0.01f},
        {"blocked, nothing higher than the move", true, -50.0f, 100.0f, kMoveStands, 0.0f, 0.0f},
        {"clearance leaves it too low", true, 5.0f, 4.0f, kMoveRefused, 0.0f, 0.0f},
        {"clearance caps the margin only", true, 5.0f, 5.5f, kMoveLifted, 5.5f, 0.0f},
    };
    // Over a surface at 5, the lift is 5 + 1 (ball radius) + 2 × 0.01 = 6.02, with up to 0.01 more
    // allowed. With the surface at -50, nothing stands above the move at 0, so it stays. A
    // clearance of 4 is refused, while 5.5 becomes the lift height itself.
    const point3 a = {0, 0, 0}, b = {3, 0, 0};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        int status = 0;
        tri_model_release(status);
        level_model({{-100, 100, r.surface}});
        blocked = r.blocked;
        HEI8().set_real(heights_state::kClearance, r.clearance);
        std::vector<point3> move = {a, {1, 0, 0}, {2, 0, 0}, b};
        link_gouge_lift(move.data(), 4, a, b, -1, 0, status);
        EXPECT_EQ(status, r.status);
        // All four points, ends included, must end between lift and lift + over; for rows that
        // stand, that means left at z = 0.
        for (const point3& p : move) {
            EXPECT_GE(p[2], r.lift - 1e-4);
            EXPECT_LE(p[2], r.lift + r.over + 1e-4);
        }
    }
}

// Triangles of the models below (corners, 9 floats each): a level rectangle, a block's four
// vertical sides and top, a needle of square base on z = 0 rising to its apex.
std::vector<float> rectangle_at(float x0, float y0, float x1, float y1, float z)
{
    return {x0, y0, z, x1, y0, z, x1, y1, z, x0, y0, z, x1, y1, z, x0, y1, z};
}

std::vector<float> block_outline(float x0, float y0, float x1, float y1, float top)
{
    // The top rectangle comes first, then each of the four sides as two triangles from z = 0 to
    // top; the ring repeats its first corner so the fourth side closes.
    std::vector<float> corners = rectangle_at(x0, y0, x1, y1, top);
    const float ring[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int k = 0; k < 4; ++k) {
        const auto [ax, ay] = ring[k];
        const auto [bx, by] = ring[k + 1];
        corners.insert(corners.end(), {ax, ay, 0, bx, by, 0, bx, by, top, ax, ay, 0, bx, by, top, ax, ay, top});
    }
    return corners;
}

std::vector<float> needle(float x, float y, float half, float top)
{
    // Four triangles, each from one base edge to the apex at (x, y, top); the base itself is not
    // covered.
    const float ring[5][2] = {{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}};
    std::vector<float> corners;
    for (int k = 0; k < 4; ++k) {
        const auto [ax, ay] = ring[k];
        const auto [bx, by] = ring[(k + 1) % 4];
        corners.insert(corners.end(), {ax, ay, 0, bx, by, 0, x, y, top});
    }
    return corners;
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The highest drop of the ball (radius 1) along a line is bounded from above within 0.01, wherever
// its drops fall: over a sharp crest (flanks of slope 5 from a floor at 0 at x = -2 and 2 to 10 at
// x = 0), and, from a plateau 8 high that the line leaves, beside a thin needle and a thin wall
// whose tops (10 high, 0.99 aside) the ball reaches only within 0.16 of x = 0; over a through-hole
// of a plate at 4, a tab of its rim 0.99 aside reached there too.
TEST_F(PassLinkTest, TheHighestDropAlongALineIsBoundedWithinTheToleranceWhateverThePartsFaces)
{
    // A crest along y at x = 0, height 10, with flanks falling to 0 at x = ±2, between two floors
    // at 0.
    const std::vector<float> ridge =
        joined({rectangle_at(-100, -100, -2, 100, 0),
                {-2, -100, 0,  0, -100, 10, 0, 100, 10, -2, -100, 0,  0, 100, 10, -2, 100, 0,
                 0,  -100, 10, 2, -100, 0,  2, 100, 0,  0,  -100, 10, 2, 100, 0,  0,  100, 10},
                rectangle_at(2, -100, 100, 100, 0)});
    // A floor at 0 with a plateau 8 high over x -9..-5 and y -3..3, so the lines from x = -8 start
    // on it.
    const std::vector<float> floor = joined({rectangle_at(-100, -100, 100, 100, 0), block_outline(-9, -3, -5, 3, 8)});
    const std::vector<float> spike = joined({floor, needle(0, 0.99f, 0.05f, 10)});
    const std::vector<float> wall = joined({floor, block_outline(-0.02f, 0.99f, 0.02f, 3, 10)});
    // A plate at 4 with a 10 by 10 hole round the origin and a tab 0.04 wide reaching into the
    // hole from y = 5 down to y = 0.99.
    const std::vector<float> plate = joined({rectangle_at(-100, -100, 100, -5, 4), rectangle_at(-100, 5, 100, 100, 4),
                                             rectangle_at(-100, -5, -5, 5, 4), rectangle_at(5, -5, 100, 5, 4),
                                             rectangle_at(-0.02f, 0.99f, 0.02f, 5, 4)});
    // sqrt(1 - 0.9801) ≈ 0.141. A ball of radius 1 whose centre is 0.99 aside from a top touches
    // it 0.859 above its lowest point, so that lowest point stands at top - 0.859, e.g. 9.141 for
    // a top at 10.
    const double reached = std::sqrt(1.0 - 0.99 * 0.99);  // the rise of the ball's edge 0.99 aside
    const struct {
        const char* name;
        const std::vector<float>& model;
        float from, to, y;  // the line from (from, y) to (to, y)
        double top;
    } rows[] = {
        {"crest half way between two drops", ridge, -3.0f, 3.0f, 0, 10.0},
        {"crest at the line's first end", ridge, 0.0f, 5.0f, 0, 10.0},
        {"crest at the line's last end", ridge, -5.0f, 0.0f, 0, 10.0},
        {"crest a fifth of a spacing past a drop", ridge, -2.8f, 3.2f, 0, 10.0},
        {"floor only", ridge, 20.0f, 30.0f, 0, 0.0},
        {"thin needle beside the line", spike, -8.0f, 6.0f, 0, 9.0 + reached},
        {"thin vertical wall beside the line", wall, -8.0f, 6.0f, 0, 9.0 + reached},
        {"through-hole, a tab of its rim beside the line", plate, -3.0f, 3.0f, 0, 3.0 + reached},
        {"through-hole, the rim out of reach", plate, -3.0f, 3.0f, -2.0f, kNoDrop},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int status = 0;
        tri_model_release(status);
        build_model(r.model);
        const projection_on projection;
        // The line runs at z = 20, above every part. The result is the height of the ball's lowest
        // point, so the crest gives 10 and the floor 0.
        const double highest = highest_drop({r.from, r.y, 20}, {r.to, r.y, 20});
        EXPECT_GE(highest, r.top - 1e-4);
        // The bound may be up to 0.01 above the true highest drop, never below it. In the last
        // row, y = -2 is 2.99 from the tab and 2 or more from every rim of the hole, so kNoDrop is
        // expected.
        EXPECT_LE(highest, r.top + 0.01 + 1e-4);
    }
}

TEST_F(PassLinkTest, LinksLeaveAndMeetTheStringsInOneUnbrokenMoveOrALift)
{
    struct row {
        const char* name;
        point3 next_start;
        int link_kind, mode, code;
        bool blocked;
        int no_link, lifts;
        float clearance = 100.0f;
    } rows[] = {
        {"lifted arcs", {1.5f, 3, 0}, 0, 1, 0, false, 0, 0},
        {"lifted over the ridge", {3.5f, 0, 0}, 0, 1, 0, true, 0, 0},
        {"loop", {0.2f, 0.5f, 0}, 0, 1, 0, false, 0, 0},
        {"three-quarter arcs", {0.2f, 0.5f, 0}, 1, 1, 0, false, 0, 0},
        {"entry moves", {0.2f, 0.5f, 0}, 0, 2, 0, false, 0, 0},
        {"gap of 2D", {0, 5, 0}, 0, 1, 0, false, 0, 1},
        {"lifted under function 34", {3.5f, 0, 0}, 0, 1, 34, true, 1, 0},
        {"ridge above the clearance: arcs joined", {3.5f, 0, 0}, 0, 1, 0, true, 0, 0, 3.0f},
    };
    // The gap of (0, 5) is more than twice the diameter in plan, the one jump expected. Under
    // nc_sub_code 34, a blocked way gives no link and writes nothing. A clearance of 3, under the
    // ridge at 5, keeps the arcs joined instead of lifting.
    const point3 prev = {-1, 0, 0}, end = {0, 0, 0};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        release();
        SetUp();
        vantu::control::set_flag("nc_sub_code", r.code);
        proc_geometry().curve_approx.link_kind = r.link_kind;
        blocked = r.blocked;
        HEI8().set_real(heights_state::kClearance, r.clearance);
        int status = 0;
        // Blocked rows get a ridge at 5 across x 1.6..1.9, between the end and the next start at
        // 3.5.
        tri_model_release(status);
        // A ridge between the ends of the blocked rows (the scripted projection sees no part).
        if (r.blocked)
            level_model({{-100, 1.6f, -50}, {1.6f, 1.9f, 5}, {1.9f, 100, -50}});
        else
            level_model({{-100, 100, -50}});
        // The string ends at the origin heading along +x; next lies one unit past next_start along
        // +x, so the next string leaves the same way.
        const point3 next = {r.next_start[0] + 1, r.next_start[1], r.next_start[2]};
        int no_link = -1;
        link_pass_strings(prev.data(), end.data(), next.data(), r.next_start.data(), 2, r.mode, no_link, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(no_link, r.no_link);
        const std::vector<point3> written = buffered();
        if (r.no_link) {
            EXPECT_TRUE(written.empty());
            continue;
        }
        ASSERT_GE(written.size(), 3u);
        // A written link starts at the string's end and finishes exactly on the next start.
        EXPECT_EQ(written.front(), end);
        EXPECT_EQ(written.back(), r.next_start);
        int jumps = 0;
        for (std::size_t i = 0; i < written.size(); ++i) {
            point3 dropped{}, normal{};
            tool_drop_z_at_xy(written[i].data(), dropped.data(), normal.data(), status);
            // Points with no drop below them are skipped; where there is one, the point must not
            // sink more than the tolerance into the part.
            if (status == 0) {
                EXPECT_GE(written[i][2], dropped[2] - kLinkTolerance) << i;
            }
            // A plan step longer than twice the diameter counts as a jump.
            if (i > 0 &&
                std::hypot(written[i][0] - written[i - 1][0], written[i][1] - written[i - 1][1]) > 2.0 * kDiameter)
                ++jumps;
        }
        EXPECT_EQ(jumps, r.lifts);
    }
}

}  // namespace
