// The trim action judged against the contour: after a contour trim no feed motion below the
// clearance keeps a point inside the contour, the lines crossing it end exactly on it, and a
// refused array or a failing connection leaves the tool path as it was; the connection along the
// contour judged by where its points lie and how far it walks.
#include "edit/editor/written_blocks.hpp"
#include "edit/trim/trim_action.hpp"
#include "nc_services/tool_position.hpp"
#include "tests/edit/connection_support.hpp"
#include "tests/edit/trim_range_support.hpp"
#include "tests/tools/tools_test_support.hpp"
#include "toolpath/machine_table.hpp"
#include "toolpath/move_writer_state.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace control = vantu::control;

namespace {

// The clearance passed to the trim: a feed motion below it may not pass deep inside the contour.
constexpr float kClearZ = 20.0f;
// One tolerance for being on the contour, off the path's ends and below the clearance.
constexpr double kNearContour = 1e-3;
// The connection options, written into trim_words and passed to connect_trimmed_gap as they are.
constexpr int kActionThroughClear = 1, kActionThruIncrClear = 2, kActionDirectly = 3, kActionAlongContour = 4;

// One motion of the sub-list: its ends, the feed word in force and its type.
struct action_move {
    point3 a, b;
    float feed;
    int type;
};

// Only type-2 line blocks become moves, chained from the given start; a FEED block (parameter type
// 1) sets the feed for the moves after it, so a fast move carries -1.
std::vector<action_move> action_moves(point3 from)
{
    std::vector<action_move> out;
    float feed = 0.0f;
    for (const auto& l : control::toolpath_line_at({0})->sublist) {
        const std::vector<word>& w = l.words;
        if (w[0] == 1 && w[2] == 1) feed = word_to_real(w[4]);
        if (w[0] != 2) continue;
        const point3 to{word_to_real(w[2]), word_to_real(w[3]), word_to_real(w[4])};
        out.push_back({from, to, feed, w[0]});
        from = to;
    }
    return out;
}

// The mill the connections are written for: a tool in PRM9, the trim's words for DELETE MOTIONS.
void mill_with(const std::vector<std::vector<word>>& path, int connection)
{
    // The machine starts the path at (-5, 0.5, 0), the point the path and the contour cut are both
    // given.
    connection_test::machine_with({-5, 0.5f, 0}, path, 1);
    tool_module_reset();
    // The tool id goes into both PRM9 words, so either one read by the connection finds the same
    // tool.
    PRM9().words[machine_params::kToolId] = PRM9().words[17] = tools_test::make_tool(2, "END MILL 10");
    trim_words().operation = 3;
    trim_words().connection_option = connection;
    trim_words().feed = 100.0f;
    int status = 0;
    // The sub-list is reached with code 2 before the trim walks it.
    lacces(2, status);
}

}  // namespace

TEST(TrimAction, ContourTrimKeepsNoFeedMotionInside)
{
    const trim_test::polygon square = trim_test::rectangle(10);
    struct row {
        const char* name;
        int connection, passes;
    };
    for (const row& r : {row{"through clear", kActionThroughClear, 4},
                         row{"through the incremental clearance", kActionThruIncrClear, 5},
                         row{"along the contour", kActionAlongContour, 3}}) {
        SCOPED_TRACE(r.name);
        // The zig-zag passes are spread over 9 units, so with 4 passes they lie 3 apart and all
        // cross the 0 to 10 square.
        mill_with(trim_test::zig_zag(r.passes, 9.0f / float(r.passes - 1)), r.connection);
        trim_test::cut_at_contour(square, {-5, 0.5f, 0});
        // The trim is expected to make one operation for each pass.
        EXPECT_EQ(trim_test::trim_inside(square, {-5, 0.5f, 0}, kClearZ), r.passes) << "one operation per pass";
        int cut_lines = 0;
        for (const action_move& m : action_moves({-5, 0.5f, 0})) {
            // Each feed motion is sampled at 33 points; fast moves (feed -1) may cross the inside
            // at any height.
            for (int i = 0; i <= 32 && m.feed != -1.0f; ++i) {
                const float t = float(i) / 32.0f;
                const point3 p{m.a[0] + t * (m.b[0] - m.a[0]), m.a[1] + t * (m.b[1] - m.a[1]),
                               m.a[2] + t * (m.b[2] - m.a[2])};
                const bool deep_inside = trim_test::strictly_inside(square, p[0], p[1]) &&
                                         trim_test::position_on(square, p[0], p[1]).distance > kNearContour;
                EXPECT_FALSE(p[2] < kClearZ - kNearContour && deep_inside)
                    << "feed at " << p[0] << " " << p[1] << " " << p[2];
            }
            // The path's outer ends lie at x = -5 and x = 15, where |x - 5| is 10; only Z-0 lines
            // touching one of them are the cut pieces and links counted.
            const bool outer = std::fabs(std::fabs(m.a[0] - 5) - 10) < kNearContour ||
                               std::fabs(std::fabs(m.b[0] - 5) - 10) < kNearContour;
            if (m.a[2] != 0.0f || m.b[2] != 0.0f || !outer) continue;
            ++cut_lines;
            // Every end of such a line is either one of the path's own outer ends or lies on the
            // contour.
            for (const point3& end : {m.a, m.b})
                EXPECT_TRUE(std::fabs(end[0] + 5) < kNearContour || std::fabs(end[0] - 15) < kNearContour ||
                            trim_test::position_on(square, end[0], end[1]).distance < kNearContour)
                    << "a line end off the path and off the contour at " << end[0] << " " << end[1];
        }
        // With 4 passes: 8 outer pieces and 3 links between passes make 11 lines.
        EXPECT_EQ(cut_lines, 2 * r.passes + (r.passes - 1))
            << "each pass cut into its two outer pieces, the links kept";
    }
}

TEST(TrimAction, FailureLeavesThePathAsItWas)
{
    const trim_test::polygon square = trim_test::rectangle(10);
    struct row {
        const char* name;
        const char* call;  // the host call made to fail during the trim
        const char* message;
    };
    for (const row& r :
         {row{"an array refused", "MM_OPEN_ARRAY", "delete_trimed_blocks, DYNAMIC MEMORY PROBLEM, CHECK DISK SPACE"},
          row{"the connection's second block refused", "lputd", nullptr}}) {
        SCOPED_TRACE(r.name);
        mill_with(trim_test::zig_zag(2, 9.0f), kActionThroughClear);
        trim_test::cut_at_contour(square, {-5, 0.5f, 0});
        // The sub-list is copied before the fault, so the whole list can be compared afterwards.
        const auto before = control::toolpath_line_at({0})->sublist;
        control::clear_messages();
        control::inject_fault(r.call, 2, 1, -1);
        // A failing trim returns a negative value.
        EXPECT_LT(trim_test::trim_inside(square, {-5, 0.5f, 0}, kClearZ), 0);
        control::clear_faults();
        EXPECT_EQ(control::toolpath_line_at({0})->sublist, before) << "no block deleted, none left behind";
        if (r.message) {
            // Only the array refusal has a message checked; it must be the only line on that
            // channel.
            EXPECT_EQ(editor_test::lines_of("eroutc"), std::vector<std::string>{r.message});
        }
    }
}

TEST(TrimAction, AlongTheContourTakesTheShorterWayAndWritesNothingOffIt)
{
    // The square's segments: 1 bottom (0,0)-(10,0), 2 right, 3 top, 4 left.
    struct row {
        const char* name;
        point3 from, end;
        int s;
        double s_along;
        int e;
        double e_along;
        std::vector<point3> corners;  // the polygon points the connection passes, in order
        bool written;
    };
    // From the middle of the bottom to the middle of the right side, the walk is 5 to the corner
    // and 5 more, so the corner is reached halfway and its Z is halfway between 0 and 4, namely 2.
    const std::vector<row> rows = {
        {"forward over one corner", {5, 0, 0}, {10, 5, 4}, 1, 0.5, 2, 0.5, {{10, 0, 2}}, true},
        {"backward over the start", {5, 0, 0}, {0, 5, 0}, 1, 0.5, 4, 0.5, {{0, 0, 0}}, true},
        {"along one segment", {2, 0, 0}, {8, 0, 0}, 1, 0.2, 1, 0.8, {}, true},
        {"back along one segment, not the long way round", {8, 0, 0}, {2, 0, 0}, 1, 0.8, 1, 0.2, {}, true},
        {"an end off the contour", {5, 0, 0}, {5, 5, 0}, 1, 0.5, 3, 0.5, {}, false},
        {"a position outside the polygon", {5, 0, 0}, {10, 5, 0}, 1, 0.5, 9, 0.0, {}, false},
    };
    const trim_test::polygon square = trim_test::rectangle(10);
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        mill_with({{1, 1, 1, 0, real_to_word(100.0f)}, {2, 2, real_to_word(5), 0, 0}}, kActionAlongContour);
        trim_state& t = trim_words();
        t.contour = square.data();
        t.contour_vertices = 5;
        t.range_start_segment = r.s;
        t.range_start_along = r.s_along;
        t.range_end_segment = r.e;
        t.range_end_along = r.e_along;
        // The last written point, the writer and the tool position all start at the gap's start,
        // so the connection begins there.
        std::copy(r.from.begin(), r.from.end(), t.last_written);
        writer_continues_at(r.from, {1, 0, 0});
        DSP8().set_vec(tool_position_state::kPosition, r.from);
        editor_test::put_cursor_on(2);
        int status = 0;
        connect_trimmed_gap(kActionAlongContour, 100.0f, r.end, r.from, 1, 0, status);
        EXPECT_EQ(status, 0);
        // The first move is the line block already in the sub-list; removing it leaves only what
        // the connection wrote.
        std::vector<action_move> written = action_moves({0, 0, 0});
        written.erase(written.begin());
        if (!r.written) {
            EXPECT_TRUE(written.empty());
            continue;
        }
        // One motion ends at each corner passed, then one more at the gap's end.
        ASSERT_EQ(written.size(), r.corners.size() + 1);
        for (std::size_t i = 0; i < r.corners.size(); ++i)
            for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(written[i].b[c], r.corners[i][c], 1e-4) << i;
        EXPECT_EQ(written.back().b, r.end);
    }
}
