// The connection across a gap in the tool path: what it writes by the ends' heights, the approach
// choice and the motions beside the gap; the neighbouring points of either end; the
// reference-surface model it builds once and reuses.
#include "edit/trim/reconnect_gap.hpp"
#include "edit/trim/trig_cache.hpp"
#include "edit/trim/trim_state.hpp"
#include "host/control/memory.hpp"
#include "tests/edit/connection_support.hpp"

#include <gtest/gtest.h>

namespace control = vantu::control;

namespace {

// Judges only by whether trig_cache_get returns nonzero for the edit slot; the store, box and
// kQtNodes node buffer are scratch targets that the test never reads.
bool slot_holds_model()
{
    tri_store store;
    int box[4];
    std::vector<qt_node> nodes(kQtNodes);
    return trig_cache_get(kTrigSlotEdit, store, box, nodes.data()) != 0;
}

}  // namespace

TEST(Reconnect, WritesByTheEndsAndTheMotionsBesideTheGap)
{
    // Each row sets up one tool path and cursor, calls reconnect_gap once and lists the sub-steps
    // it must leave, as "L(x,y,z)" moves and "F" feeds.
    struct row {
        const char* name;
        std::vector<std::vector<word>> blocks;
        int cursor;  // the block the gap follows
        point3 from, to;
        float feed;  // DSM4's FEED before the gap
        long fault;  // the lcreat that fails (0: none)
        int status;
        std::vector<std::string> steps;
    };
    const auto at = [](float z) {
        return std::vector<std::vector<word>>{connection_test::line_at(10, 0, z), connection_test::line_at(11, 10, z),
                                              connection_test::line_at(12, 30, z)};
    };
    // In the feed rows the expected bridge rises at F77 in two steps of 5 above the from end,
    // crosses at that height and drops to the lift (2) above the to end. It goes down the last 2
    // at F50, then writes the feed in force before the gap again, e.g. 0 → 5 → 10, across, 2, F50,
    // 0, F100.
    const std::vector<row> rows = {
        {"equal points", at(0), 11, {10, 0, 0}, {10, 0, 0}, 100, 0, 0, {"L(0,0,0)", "L(10,0,0)", "L(30,0,0)"}},
        {"both at the clearance after a rapid: one move as the rapid in force",
         at(50),
         11,
         {10, 0, 50},
         {20, 0, 50},
         -1,
         0,
         0,
         {"L(0,0,50)", "L(10,0,50)", "F-1", "L(20,0,50)", "L(30,0,50)"}},
        {"both at the clearance after a feed",
         at(50),
         11,
         {10, 0, 50},
         {20, 0, 50},
         100,
         0,
         0,
         {"L(0,0,50)", "L(10,0,50)", "F77", "L(10,0,55)", "L(10,0,60)", "L(20,0,60)", "L(20,0,52)", "F50", "L(20,0,50)",
          "F100", "L(30,0,50)"}},
        {"approach choice 1",
         at(0),
         11,
         {10, 0, 0},
         {20, 0, 0},
         100,
         0,
         0,
         {"L(0,0,0)", "L(10,0,0)", "F77", "L(10,0,5)", "L(10,0,10)", "L(20,0,10)", "L(20,0,2)", "F50", "L(20,0,0)",
          "F100", "L(30,0,0)"}},
        {"a gap at the procedure start: the approach",
         {editor_test::block_words("C5"), connection_test::line_at(10, 0, 0)},
         5,
         {0, 0, 50},
         {0, 0, 0},
         100,
         0,
         0,
         {"B30", "F-1", "L(0,0,2)", "F50", "L(0,0,0)", "F100", "L(0,0,0)"}},
        {"a gap at the procedure end: the retract",
         {connection_test::line_at(10, 0, 0), connection_test::line_at(11, 10, 0)},
         11,
         {10, 0, 0},
         {20, 0, 0},
         100,
         0,
         0,
         {"L(0,0,0)", "L(10,0,0)", "F-1", "L(10,0,50)"}},
        {"a writer failure",
         at(0),
         11,
         {10, 0, 0},
         {20, 0, 0},
         100,
         3,
         -1,
         {"L(0,0,0)", "L(10,0,0)", "F77", "L(10,0,5)", "L(30,0,0)"}},
    };
    for (const row& r : rows) {
        connection_test::machine_with(r.from, r.blocks, r.cursor, r.feed);
        // The fault is cleared straight after reconnect_gap, so the following checks and rows run
        // without it; in the failure row the bridge stops after L(10,0,5) and the path resumes at
        // L(30,0,0).
        if (r.fault != 0) control::inject_fault("lcreat", r.fault, 1, -1);
        float clear = 50.0f, lift = 2.0f;
        // Starts at 9, so a row expecting 0 proves that reconnect_gap wrote the status.
        int status = 9;
        reconnect_gap(clear, lift, r.from, r.to, status);
        control::clear_faults();
        // Any negative status is folded to -1, so the rows record only that the call failed, not
        // which code it returned.
        EXPECT_EQ(status < 0 ? -1 : status, r.status) << r.name;
        EXPECT_EQ(connection_test::sub_steps(), r.steps) << r.name;
        EXPECT_FALSE(slot_holds_model()) << r.name;  // approach choice 1 triangulates nothing
        // The clearance word and del_z_up are expected as they were before the call, even after a
        // failure.
        EXPECT_EQ(HEI8().real(heights_state::kClearance), 50.0f) << r.name;
        EXPECT_EQ(trim_words().del_z_up, trim_state{}.del_z_up) << r.name;
    }
    // Puts the shared machine state back as loaded, so later tests start from it.
    motion_test::to_load_state();
}

TEST(Reconnect, NeighbourPointsOfEitherEnd)
{
    // π/2 in single precision, the arc's sweep.
    const float half = 1.5707964f;
    // An arc in the XZ plane about (0, 0) ending at (10, 7, 0); a string of four points; NURBS moves
    // of three control points and of one.
    const std::vector<word> arc{3, 20, 2, real_to_word(half), 0, 0, 0, real_to_word(10.0f), real_to_word(7.0f), 0};
    const auto string4 = editor_test::block_words("S20x4");  // points (20 + k, 1, 0)
    // One move of n control points, each written as four reals (k, 40 + k, 2, 3) and followed by
    // two reals of 9. The expected neighbours take the last three of a point's four, e.g. (41, 2,
    // 3) for the second of three.
    const auto nurbs = [](int n) {
        std::vector<word> w{5, 20, 2, n};
        for (int k = 0; k < n; ++k)
            for (float v : {float(k), 40.0f + k, 2.0f, 3.0f}) w.push_back(real_to_word(v));
        for (int k = 0; k < 2; ++k) w.push_back(real_to_word(9.0f));
        return w;
    };
    struct row {
        const char* name;
        std::vector<std::vector<word>> blocks;
        int cursor, start;
        int found;
        point3 neighbour;
    };
    const std::vector<row> rows = {
        {"from end after a line",
         {connection_test::line_at(10, 5, 0), connection_test::line_at(11, 10, 0)},
         11,
         1,
         1,
         {5, 0, 0}},
        {"from end after a string", {string4, connection_test::line_at(30, 10, 0)}, 30, 1, 1, {22, 1, 0}},
        // The tangent at the given point, turned in the arc's own plane: y stays.
        {"from end after an arc in XZ", {arc, connection_test::line_at(30, 10, 0)}, 30, 1, 1, {10, 4, 10}},
        {"from end with nothing before",
         {connection_test::line_at(10, 5, 0), connection_test::line_at(11, 10, 0)},
         10,
         1,
         0,
         {-1, -1, -1}},
        {"to end before a line",
         {connection_test::line_at(10, 5, 0), connection_test::line_at(11, 10, 0)},
         10,
         0,
         1,
         {10, 0, 0}},
        {"to end before a string", {connection_test::line_at(10, 5, 0), string4}, 10, 0, 1, {20, 1, 0}},
        {"to end before a NURBS move: its second control point",
         {connection_test::line_at(10, 5, 0), nurbs(3)},
         10,
         0,
         1,
         {41, 2, 3}},
        {"to end before a NURBS move of one point",
         {connection_test::line_at(10, 5, 0), nurbs(1)},
         10,
         0,
         1,
         {40, 2, 3}},
        {"to end with nothing after",
         {connection_test::line_at(10, 5, 0), connection_test::line_at(11, 10, 0)},
         11,
         0,
         0,
         {-1, -1, -1}},
    };
    for (const row& r : rows) {
        connection_test::machine_with({0, 0, 0}, r.blocks, r.cursor);
        point3 neighbour{-1, -1, -1};
        // start 1 looks back from the cursor's block for the from end, 0 looks forward for the to
        // end. The call returns 1 with a point found, or 0 and leaves the -1 fill untouched.
        EXPECT_EQ(gap_side_point(r.start, {10, 4, 0}, neighbour), r.found) << r.name;
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(neighbour[k], r.neighbour[k], 1e-5) << r.name;
        // Finding the neighbour must not move the list cursor.
        EXPECT_EQ(editor_test::cursor_block_number(), r.cursor) << r.name;
    }
    // The tangent point in each arc plane and sense: one radius along the tangent, the third
    // coordinate kept.
    const struct {
        int plane;
        point3 end;
        float angle;
        point3 out;
    } arcs[] = {
        {1, {10, 0, 5}, 1, {10, 10, 5}},
        {1, {10, 0, 5}, -1, {10, -10, 5}},
        {2, {10, 7, 0}, 1, {10, 7, 10}},
        {3, {3, 0, 10}, 1, {3, -10, 10}},
    };
    // Centre (0, 0), so the radius is 10 from each end. For plane 1 and end (10, 0, 5) the tangent
    // runs along y: angle 1 gives (10, 10, 5), angle -1 gives (10, -10, 5), and z stays 5.
    for (const auto& a : arcs) EXPECT_EQ(arc_tangent_point(a.plane, a.end, {0, 0}, a.angle), a.out) << a.plane;
    motion_test::to_load_state();
}

TEST(Reconnect, FollowsTheReferenceSurfacesTriangulatedOnce)
{
    // A flat height grid at z 0 over -50 .. 50 as reference list 1; a ball mill of diameter 6.
    std::string heights;
    // 11 × 11 nodes with cell 10 give 121 heights, all zero, covering -50 .. 50.
    for (int k = 0; k < 121; ++k) heights += k ? ", 0" : "0";
    const std::string part = R"({"entities": [{"id": 3, "kind": "height_grid", "origin": [-50, -50],
        "cell_size": 10, "nodes": [11, 11], "heights": [)" +
                             heights + "]}]}";
    // Five lines on y 0; the last stands at height 4, so the third row's to end (45, 0, 4) lies
    // above the plane.
    connection_test::machine_with({10, 0, 0},
                                  {connection_test::line_at(10, 0, 0), connection_test::line_at(11, 10, 0),
                                   connection_test::line_at(12, 30, 0), connection_test::line_at(13, 40, 0),
                                   connection_test::line_at(14, 50, 4)},
                                  11, 100.0f, connection_test::kMill, part);
    trim_words().srf_approach_kind = 2;
    trim_words().srf_approach = 3.0f;
    // A ball cutter: the corner radius 3 is half the diameter 6.
    linnet_params_block.cutter_type = 1;
    linnet_params_block.diameter = 6.0f;
    linnet_params_block.corner_radius = 3.0f;
    const int ids[1] = {3}, aux[1] = {0};
    // Reference list 1 holds entity 3 only, the grid that the connection projects onto.
    ref_lists_set(1, 0, nullptr, ids, aux, nullptr);
    // Collects the numbers of the "M" sub-steps in the order they were written.
    const auto markers = [] {
        std::vector<int> out;
        for (const std::string& s : connection_test::sub_steps())
            if (s[0] == 'M') out.push_back(std::stoi(s.substr(1)));
        return out;
    };
    // Each reconnection bridges a gap after the next block of one tool path, so that the model
    // cached by the first stands for the later ones.
    struct row {
        const char* name;
        int cursor;
        point3 from, to;
        long grid_reads;  // height grids read by this reconnection
        std::vector<int> markers;
    };
    const row rows[] = {
        {"first: both ends on the surfaces", 11, {10, 0, 0}, {20, 0, 0}, 1, {11, 12, 9, 10}},
        {"second: the model reused", 12, {30, 0, 0}, {35, 0, 0}, 0, {11, 12, 9, 10}},
        {"the to end above the surfaces: a Z approach", 13, {40, 0, 0}, {45, 0, 4}, 0, {11, 12}},
    };
    for (const row& r : rows) {
        // Both the tool position and the writer's last point are moved to the row's from end, so
        // each bridge starts where its gap does.
        DSP8().set_vec(tool_position_state::kPosition, r.from);
        LSP2().set_vec(move_writer_state::kLastPoint, r.from);
        editor_test::put_cursor_on(r.cursor);
        const long reads = control::call_count("height_grid_get");
        // Only the markers written by this reconnection are compared, since the sub-steps build up
        // across the rows.
        const std::size_t before = markers().size();
        float clear = 50.0f, lift = 2.0f;
        int status = 9;
        reconnect_gap(clear, lift, r.from, r.to, status);
        EXPECT_EQ(status, 0) << r.name;
        // A grid read only by the first row shows that the cached triangulation serves the later
        // gaps.
        EXPECT_EQ(control::call_count("height_grid_get") - reads, r.grid_reads) << r.name;
        const std::vector<int> all = markers();
        EXPECT_EQ(std::vector<int>(all.begin() + long(before), all.end()), r.markers) << r.name;
        EXPECT_TRUE(slot_holds_model()) << r.name;
        // The approach block's second lengths as the surface projection leaves them.
        EXPECT_EQ(approach_block_data.second[0], 2.0f) << r.name;
        EXPECT_EQ(approach_block_data.second[1], 2.0f) << r.name;
    }
    // Empties the edit cache and the reference lists, then checks that no array is left open.
    edit_cache_reset();
    ref_lists_set(0, 0, nullptr, nullptr, nullptr, nullptr);
    motion_test::to_load_state();
    EXPECT_EQ(control::open_array_count(), 0);
}
