// The time estimate and the block listing over sub-lists written from words: the rate rules of
// TIMEBLK in one table, seeded lines and arcs against their analytic lengths and lowest Z, the
// report's lines, tool stints and tool-life warnings, the output modes, the refusals, and BLKLST.
#include "edit/time/block_listing.hpp"
#include "edit/time/time_est_state.hpp"
#include "edit/time/time_estimate.hpp"
#include "edit/time/time_text.hpp"
#include "edit/time/timeblk.hpp"
#include "host/control/files.hpp"
#include "host/control/listfile.hpp"
#include "host/control/masters.hpp"
#include "host/control/textfiles.hpp"
#include "tests/edit/editor_support.hpp"
#include "tests/support/list_words.hpp"
#include "tools/current_tool.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace editor_test;
namespace control = vantu::control;

// A line motion to (x, y, z): type 2 in word 0, the block number in word 1 (left 0 here, filled by
// write_list), then the three coordinates as real words.
words line_move(float x, float y = 0.0f, float z = 0.0f)
{
    return {2, 0, real_to_word(x), real_to_word(y), real_to_word(z)};
}
// A parameter block: type 1 in word 0, the parameter type in word 2 (1 FEED, 59 RAP.FEED in the
// rows below) and its value in word 4; by the rows, -1 means fast, -2 max-feed, and another
// negative value such as -3000 also sets the max-feed rate.
words rate_block(int type, float v) { return {1, 0, type, 0, real_to_word(v)}; }
// A TOOL parameter block: parameter type 100, with the tool id in word 4 where ReportLines reads
// it back.
words tool_change(int id) { return {1, 0, 100, 0, id}; }
// An arc motion: type 3, the plane (1 XY, 2 XZ, 3 YZ) in word 2, the signed angle in radians in
// word 3, the centre's two in-plane coordinates, then the full end point.
words arc_move(int plane, float angle, float c1, float c2, float ex, float ey, float ez)
{
    return {3,
            0,
            plane,
            real_to_word(angle),
            0,
            real_to_word(c1),
            real_to_word(c2),
            real_to_word(ex),
            real_to_word(ey),
            real_to_word(ez)};
}

// Numbers the blocks 1, 2, ... and writes them as the procedure's sub-list.
void write_list(std::vector<words> blocks)
{
    // The blocks are taken by value, so numbering them leaves the caller's rows untouched; the
    // numbers are what the refusal record and the report's "BLOCK #n" lines cite.
    for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i][1] = int(i + 1);
    build_words(blocks);
}

// The sums of one walk; min_z starts far above any sampled Z, so the first motion's Z replaces it.
struct cost {
    int kind = 0;
    double time = 0.0, total = 0.0, milling = 0.0;
    float min_z = 1e8f;
};

// Every block through TIMEBLK: the kind and time of the last one, the sums.
cost walk_cost(const std::vector<words>& blocks)
{
    // The walk steps through the sub-list itself: the first block is reached with lacces code 2
    // and each later one with 1, so TIMEBLK sees them in written order.
    write_list(blocks);
    cost c;
    int status = 0, number = 0, tool_id = 0, result = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        lacces(i == 0 ? 2 : 1, result);
        // The time goes in as kTimeReset only on the first block and as 0 after; TIMEBLK writes
        // the block's minutes back into it, which are then summed.
        c.time = i == 0 ? kTimeReset : 0.0;
        c.kind = TIMEBLK(2, number, c.time, tool_id, c.milling, c.min_z, status);
        c.total += c.time;
        EXPECT_EQ(status, 0) << "block " << i + 1;
    }
    return c;
}

TEST(TimeBlk, RateRules)
{
    // A five-digit pi: a half turn of radius 10 is 31.4159 long, which at FEED 100 is the 0.314159
    // minutes in the arc rows, whichever the sign of the angle.
    constexpr float kPi = 3.14159f;
    struct row {
        const char* name;
        std::vector<words> blocks;
        int kind;
        double minutes;
    };
    // Each rate is checked by a length that takes one minute: 350 at the feed before any FEED,
    // 10000 fast, 2000 max-feed, or the value set; a lone first line only sets the position, so it
    // times nothing.
    const std::vector<row> rows{
        {"before any FEED: feed at 350", {line_move(0), line_move(350)}, kTimeFeed, 1.0},
        {"first line sets the position only", {line_move(700)}, kTimeNothing, 0.0},
        {"fast", {rate_block(1, -1), line_move(0), line_move(10000)}, kTimeFast, 1.0},
        {"max-feed", {rate_block(1, -2), line_move(0), line_move(2000)}, kTimeMaxFeed, 1.0},
        {"max-feed rate kept",
         {rate_block(1, -3000), rate_block(1, -2), line_move(0), line_move(3000)},
         kTimeMaxFeed,
         1.0},
        {"FEED after fast", {rate_block(1, -1), rate_block(1, 500), line_move(0), line_move(500)}, kTimeFeed, 1.0},
        {"RAP.FEED after fast", {rate_block(1, -1), rate_block(59, 500), line_move(0), line_move(500)}, kTimeFeed, 1.0},
        {"RAP.FEED max-feed", {rate_block(59, -4000), line_move(0), line_move(4000)}, kTimeMaxFeed, 1.0},
        {"FEED 0 refused", {rate_block(1, 100), rate_block(1, 0), line_move(0), line_move(100)}, kTimeFeed, 1.0},
        {"FEED 0 after fast refused: feed at the last feed",
         {rate_block(1, 100), rate_block(1, -1), rate_block(1, 0), line_move(0), line_move(100)},
         kTimeFeed,
         1.0},
        {"FEED -1.5 refused", {rate_block(1, -1), rate_block(1, -1.5f), line_move(0), line_move(350)}, kTimeFeed, 1.0},
        {"RAP.FEED -1 refused: max-feed",
         {rate_block(1, 200), rate_block(59, -1), line_move(0), line_move(2000)},
         kTimeMaxFeed,
         1.0},
        {"arc", {rate_block(1, 100), line_move(10, 0), arc_move(1, kPi, 0, 0, -10, 0, 0)}, kTimeFeed, 0.314159},
        {"arc negative angle",
         {rate_block(1, 100), line_move(10, 0), arc_move(1, -kPi, 0, 0, -10, 0, 0)},
         kTimeFeed,
         0.314159},
        {"first TOOL", {tool_change(7)}, kTimeFirstTool, 0.0},
        {"same TOOL again", {tool_change(7), tool_change(7)}, kTimeToolChange, 0.0},
    };
    for (const row& r : rows) {
        const cost c = walk_cost(r.blocks);
        EXPECT_EQ(c.kind, r.kind) << r.name;
        EXPECT_NEAR(c.time, r.minutes, 1e-5) << r.name;
        // A row counts as refused only by "refused" in its name; the refused block expected is the
        // last parameter block, numbered as write_list numbers it, and -1 when nothing was
        // refused.
        const bool refused = std::string(r.name).find("refused") != std::string::npos;
        int last_parameter = 0;  // the block number of the refused value: the rows' last parameter
        for (std::size_t i = 0; i < r.blocks.size(); ++i)
            if (r.blocks[i][0] == 1) last_parameter = int(i + 1);
        EXPECT_EQ(timeblk_rates().refused.block, refused ? last_parameter : -1) << r.name;
    }
}

// Seeded lines and arcs in every plane: the time is the analytic length over the rate, the feed
// length their sum, the lowest Z that of the sampled motions.
TEST(TimeBlk, RandomMotionsMatchAnalyticLengths)
{
    // A fixed seed keeps every trial the same from run to run; it is printed with each failure.
    const unsigned seed = 4511;
    std::mt19937 rng(seed);
    // Angles of up to 6 radians either way make arcs of almost a full turn, so the lowest Z is
    // often reached inside an arc rather than at its ends.
    std::uniform_real_distribution<float> coord(-200.0f, 200.0f), angle(-6.0f, 6.0f), radius(0.5f, 80.0f);
    for (int trial = 0; trial < 40; ++trial) {
        // A different rate per trial, 50 to 440, so the time check does not pass by one lucky
        // rate.
        const float rate = 50.0f + 10.0f * float(trial);
        std::vector<words> blocks{rate_block(1, rate)};
        // The opening line only places the tool, so its length is left out of the analytic sum.
        float x = coord(rng), y = coord(rng), z = coord(rng);
        blocks.push_back(line_move(x, y, z));
        double length = 0.0, lowest = 1e8;
        for (int m = 0; m < 12; ++m) {
            // Of the twelve motions, three are lines and nine are arcs, three in each plane.
            const int plane = m % 4;  // 0 a line, else an arc in that plane
            const float a = angle(rng), r = radius(rng), phi = angle(rng), h = coord(rng), v = coord(rng),
                        w = coord(rng);
            // The arc ends at radius r from its centre (h, v) at angle phi, so it starts at phi
            // minus a; the length counted is r·|a|.
            const float eh = h + r * std::cos(phi), ev = v + r * std::sin(phi);
            if (plane == 0) {
                length += std::sqrt(double(h - x) * (h - x) + double(v - y) * (v - y) + double(w - z) * (w - z));
                lowest = std::min({lowest, double(z), double(w)});
                blocks.push_back(line_move(h, v, w));
                x = h, y = v, z = w;
                continue;
            }
            length += std::abs(double(r) * a);
            // Only in XZ and YZ is the second plane coordinate Z, so the arc's Z is sampled at
            // 2001 angles from its start to its end; an XY arc stays at the current z.
            for (int k = 0; k <= 2000 && plane > 1; ++k)
                lowest = std::min(lowest, v + r * std::sin(double(phi) - a + a * k / 2000.0));
            lowest = std::min(lowest, double(z));
            // The end point is written in the arc's plane with the third coordinate kept, and x,
            // y, z then move to it, as the next motion's start.
            blocks.push_back(plane == 1   ? arc_move(1, a, h, v, eh, ev, z)
                             : plane == 2 ? arc_move(2, a, h, v, eh, y, ev)
                                          : arc_move(3, a, h, v, x, eh, ev));
            (plane == 1 ? y : z) = ev;
            (plane == 3 ? y : x) = eh;
        }
        const cost c = walk_cost(blocks);
        // The tolerances grow with the length, since float words and summed rounding both scale
        // with it; the Z check allows for the 2000-step sampling.
        EXPECT_NEAR(c.total, length / rate, 1e-4 + 1e-6 * length) << "seed " << seed << " trial " << trial;
        EXPECT_NEAR(c.milling, length, 1e-2 + 1e-5 * length) << "seed " << seed << " trial " << trial;
        EXPECT_NEAR(c.min_z, lowest, 1e-2) << "seed " << seed << " trial " << trial;
    }
}

// A fresh output folder of the test's own, beside the part file "part1.prt"; procedure 1 current.
std::filesystem::path fresh_output()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets a folder named after itself, cleared first, so files from an earlier run
    // cannot be counted.
    const auto dir = std::filesystem::temp_directory_path() / ("drelan_time_" + std::string(info->name()));
    std::filesystem::remove_all(dir);
    control::set_output_directory(dir.string());
    control::set_part_file_name((dir / "part1.prt").string());
    // Procedure 1 is what the report headers name and what the output file ends with, as in
    // "part1.prt_TIME_1".
    list_cursor().proc_number = 1;
    return dir;
}

// The estimate of the blocks with the output mode; the window's lines, the status.
std::vector<std::string> estimate(const std::vector<words>& blocks, int mode, int& status, const char* fault = nullptr)
{
    write_list(blocks);
    // The fault is armed only after the sub-list is written, so the list is built whole.
    if (fault) control::inject_fault(fault, 1, 1, -1);
    fresh_output();
    set_estimate_mode(mode);
    time_estimate(1, 2, status);
    return control::lines_of("shmsgc");
}

int count_of(const std::vector<std::string>& lines, const std::string& piece)
{
    // A piece counts wherever it occurs in a line, so a leading part such as "REPLACE TOOL \"T9"
    // matches the full line.
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(piece) != std::string::npos; }));
}

// A tool the estimate finds loaded, with a life in hours.
void loaded_tool(int id, float life)
{
    tool_block().IDTOOL = id;
    // The name "T" plus the id is what the replacement warning quotes.
    tool_block().TLNAME = tool_text("T" + std::to_string(id));
    tool_block().tool_life = life;
}

// Whole seconds of a time: any fraction above a millionth of a second adds one; a sum of many
// short times that should be whole stays whole.
TEST(TimeEstimate, WholeSecondsRoundUpAboveAMillionth)
{
    // 3000 thirds of a thousandth do not add up to exactly 1.0 in binary; the error is far below a
    // millionth of a second, so the sum still gives 60 seconds.
    double thousandths = 0.0;
    for (int i = 0; i < 3000; ++i) thousandths += 1.0 / 3000.0;
    const struct {
        double minutes;
        long long seconds;
    } rows[] = {
        {0.0, 0},
        {0.5 / 60.0, 1},
        {1.0, 60},
        {1.0 + 0.5e-6 / 60.0, 60},
        {1.0 + 2e-6 / 60.0, 61},
        {61.0 + 0.1 / 60.0, 3661},
        {thousandths, 60},
    };
    for (const auto& r : rows) EXPECT_EQ(time_whole_seconds(r.minutes), r.seconds) << r.minutes;
}

TEST(TimeEstimate, ReportLines)
{
    // 350 per minute before any FEED: 350 / 120 long is half a second.
    const float half_second = 350.0f / 120.0f, half_hour = 350.0f * 30.0f;
    struct row {
        const char* name;
        std::vector<words> blocks;
        float life;
        std::vector<std::pair<std::string, int>> counts;  // piece, lines holding it
        const char* alone = nullptr;                      // the one line between the header and the closing separator
    };
    // The T1 T2 T1 row has three stints and two changes, which together give 30 seconds; in the
    // one-hour-life row each 30-minute line brings T9 to 60 minutes after block 4, so block 5
    // would pass the life and the count restarts, and block 7 passes it again.
    const std::vector<row> rows{
        {"nothing timed", {line_move(5)}, 0.0f, {{"TOTAL ESTIMATED", 0}}, "THERE ARE NO MOVEMENTS IN THIS PROCEDURE."},
        {"half a second", {line_move(0), line_move(half_second)}, 0.0f, {{"FEED TIME          :\t\t 1 SECONDS", 1}}},
        {"61 minutes and 0.1 second",
         {line_move(0), line_move(350.0f * (61.0f + 0.1f / 60.0f))},
         0.0f,
         {{"FEED TIME          :\t\t 1 HOURS 1 MINUTES 1 SECONDS", 1}}},
        {"one tool",
         {tool_change(3), line_move(0), line_move(350)},
         0.0f,
         {{"CHANGING TOOLS TIME", 0}, {"TOTAL ESTIMATED TIME FOR PROCEDURE #1 IS: \t 1 MINUTES 0 SECONDS", 1}}},
        {"T1 T2 T1",
         {tool_change(1), line_move(0), line_move(350), tool_change(2), line_move(0), tool_change(1), line_move(350)},
         0.0f,
         {{"\" TIME IS: ", 3}, {"CHANGING TOOLS TIME :\t\t 30 SECONDS", 1}}},
        {"re-selecting is no change",
         {tool_change(3), line_move(0), tool_change(3), line_move(350)},
         0.0f,
         {{"\" TIME IS: ", 1}, {"CHANGING", 0}}},
        {"life of one hour",
         {tool_change(9), line_move(0), line_move(half_hour), line_move(0), line_move(half_hour), line_move(0),
          line_move(half_hour)},
         1.0f,
         {{"REPLACE TOOL \"T9", 1},
          {"BEFORE BLOCK #5", 1},
          {"BEFORE BLOCK #7", 1},
          {"BEFORE BLOCK", 2},
          {"TOOL LIFE VALUE IS: 1.0000 HOURS", 1}}},
        {"no life, no warning",
         {tool_change(9), line_move(0), line_move(half_hour), line_move(0), line_move(half_hour), line_move(0)},
         0.0f,
         {{"REPLACE TOOL", 0}, {"NO NEED TO REPLACE THE TOOL.", 1}}},
        {"life -1, no warning",
         {tool_change(9), line_move(0), line_move(half_hour), line_move(0), line_move(half_hour), line_move(0)},
         -1.0f,
         {{"REPLACE TOOL", 0}, {"BEFORE BLOCK", 0}}},
        {"FEED 0 after a rapid: one warning, timed at the last feed",
         {rate_block(1, 700), rate_block(1, -1), line_move(0), rate_block(1, 0), line_move(350), line_move(0),
          rate_block(59, 0), line_move(2000)},
         0.0f,
         {{"WARNING: FEED 0.0000 IN BLOCK #4 IS NO RATE, TIMED AT 700.0000", 1},
          {"WARNING: RAP.FEED 0.0000 IN BLOCK #7 IS NO RATE, TIMED AT 2000.0000", 1},
          {"WARNING", 2},
          {"FEED TIME          :\t\t 1 MINUTES 0 SECONDS", 1},
          {"MAX-FEED TIME      :\t\t 1 MINUTES 0 SECONDS", 1},
          {"FAST TIME          :\t\t 0 SECONDS", 1}}},
    };
    for (const row& r : rows) {
        int status = 0;
        // The loaded tool is the first block's tool when that block is a TOOL, otherwise id 0.
        loaded_tool(r.blocks.front()[2] == 100 ? r.blocks.front()[4] : 0, r.life);
        const std::vector<std::string> lines = estimate(r.blocks, kEstimateScreen, status);
        EXPECT_EQ(status, 0) << r.name;
        for (const auto& [piece, n] : r.counts) EXPECT_EQ(count_of(lines, piece), n) << r.name << ": " << piece;
        ASSERT_FALSE(lines.empty()) << r.name;
        // Every report, even the empty one, ends with the separator line, newline included.
        EXPECT_EQ(lines.back(), "\t===========================================================\n") << r.name;
        if (r.alone) {
            ASSERT_GE(lines.size(), 3u) << r.name;
            EXPECT_NE(lines[lines.size() - 3].find("PROCEDURE NUMBER = 1"), std::string::npos) << r.name;
            EXPECT_NE(lines[lines.size() - 2].find(r.alone), std::string::npos) << r.name;
        }
        // The window report never names the part file; only the file output adds that line.
        EXPECT_EQ(count_of(lines, "PART FILE NAME"), 0) << r.name;
    }
}

TEST(TimeEstimate, ModesAndRefusals)
{
    const std::vector<words> moves{line_move(0), line_move(350)};
    int status = 0;
    // Mode 3: every line to the file and the window, then the file is announced.
    const std::vector<std::string> shown = estimate(moves, kEstimateFileAndScreen, status);
    EXPECT_EQ(status, 0);
    // The file is named after the part file, "_TIME_" and the procedure number.
    std::ifstream in(control::text_file_path("part1.prt_TIME_1"));
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string each_shown;
    for (const std::string& l : shown) each_shown += l + "\n";
    // Each window line is appended with a newline of its own here, so the file must hold exactly
    // those lines in that form.
    EXPECT_EQ(written, each_shown) << "every line to the file and the window";
    EXPECT_EQ(count_of(shown, "TOTAL ESTIMATED TIME FOR PROCEDURE #1"), 1);
    EXPECT_EQ(count_of(shown, "PART FILE NAME"), 1);
    EXPECT_EQ(count_of(control::lines_of("usrer4"), "OUTPUT TO FILE part1.prt_TIME_1"), 1);
    // Mode 0 runs and writes nothing; an unknown mode is refused and the mode kept.
    control::clear_messages();
    EXPECT_TRUE(estimate(moves, kEstimateSilent, status).empty());
    EXPECT_EQ(status, 0);
    ::testing::internal::CaptureStdout();
    // The refused mode 4 leaves the mode set by the silent estimate just before.
    set_estimate_mode(4);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "set_estimate_mode: mode 4 is unlegal\n");
    EXPECT_EQ(time_est().output_mode, kEstimateSilent);
    // A file that cannot be opened: the message and no estimate.
    const std::vector<std::string> none = estimate(moves, kEstimateFile, status, "fileopen");
    // The faults are cleared at once, so the 500-tool estimate below runs without one.
    control::clear_faults();
    EXPECT_EQ(status, -1);
    EXPECT_EQ(count_of(control::lines_of("errou4"), "TIME_BLKLST, CANNOT OPEN FILE (fopen failed)"), 1);
    EXPECT_EQ(count_of(none, "PROCEDURE NUMBER"), 0);
    // A 500th distinct tool ends the walk; the summary is written and the count stays at 499.
    std::vector<words> tools{line_move(0)};
    // One opening line, then 500 TOOL blocks with different ids; the last one does not fit.
    for (int id = 1; id <= 500; ++id) tools.push_back(tool_change(id));
    control::clear_messages();
    const std::vector<std::string> full = estimate(tools, kEstimateScreen, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(time_est().tool_count, kMostEstimateTools - 1);
    // The walk stops early, yet the report is still closed with its total.
    EXPECT_EQ(count_of(full, "TOTAL ESTIMATED TIME"), 1);
}

TEST(BlockListing, ListsEveryBlockAndKeepsThePosition)
{
    struct row {
        std::vector<std::string> blocks;
        int status;
    };
    // A five-block procedure lists in full; an empty sub-list gives status -1 and a listing
    // without its closing lines.
    for (const row& r : {row{{"P1:2", "L2", "S3x3", "M6:1", "L7"}, 0}, row{{}, -1}}) {
        build(r.blocks);
        fresh_output();
        int before = 0, after = 0, status = 0;
        // The list position is read before and after, so any move BLKLST makes must be undone
        // before it returns.
        ljump(0, before);
        BLKLST(status);
        ljump(0, after);
        EXPECT_EQ(status, r.status);
        EXPECT_EQ(after, before);
        // The listing goes to unit 19, in a file whose name holds "BLOCK_1".
        const std::vector<std::string> lines = control::listing_lines(19);
        EXPECT_NE(control::listing_file_name(19).find("BLOCK_1"), std::string::npos);
        // The heading line by line (the part and function names only by their start), then the
        // closing lines of a complete listing.
        const std::string b11(11, ' ');
        const std::vector<std::string> heading{b11 + "PROCEDURE BLOCK LISTING",
                                               b11 + "=======================",
                                               b11 + "PART FILE NAME: \"part1.prt",
                                               "   BLOCK",
                                               "   NUMBER  BLOCK DESCRIPTION",
                                               "   ------  -----------------",
                                               " ",
                                               " ",
                                               "   1  PROCEDURE NUMBER = 1 ",
                                               b11 + "FUNCTION NAME    : \"",
                                               " "};
        ASSERT_GE(lines.size(), heading.size());
        for (std::size_t i = 0; i < heading.size(); ++i)
            EXPECT_EQ(lines[i].substr(0, heading[i].size()), heading[i]) << i;
        const std::vector<std::string> closing{" ", "END PROCEDURE NUMBER = 1 ", std::string(59, '-'), " "};
        // A listing counts as closed only when it is longer than heading and closing together and
        // ends with the four closing lines.
        const bool closed = lines.size() > heading.size() + closing.size() &&
                            std::equal(closing.begin(), closing.end(), lines.end() - int(closing.size()));
        EXPECT_EQ(closed, r.status == 0);
        // The listing's file is announced once, and only on success.
        EXPECT_EQ(control::texts_of("usrer4").size(), r.status == 0 ? 1u : 0u);
        // Cleared so that the next row's announcement count starts from nothing.
        control::clear_messages();
    }
}

}  // namespace
