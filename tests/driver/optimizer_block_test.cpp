// The optimizer block against the list (read, tilted flag) and its comparison with the previous
// copy, one row per decision of the comparison.
#include "driver/optimizer_compare.hpp"
#include "driver/optimizer_list.hpp"
#include "nc_services/proc_dialog_words.hpp"
#include "proc_block_support.hpp"
#include "toolpath/machine_table.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace control = vantu::control;
using edit = std::function<void(optimizer_params& o, optimizer_params& n)>;

// One case of opt_params_compare. The edit is applied to the previous copy (o) and the current
// block (n) after both start from defaults; the row also gives the plane dialog kind in force and
// the expected result.
struct compare_row {
    const char* what;
    edit change;
    int plane_kind;
    int result;
    int pending_after;  // N's item 81 afterwards
};

// Sets an item equally in both copies, so it shapes the context of the comparison without counting
// as a change.
void both(optimizer_params& o, optimizer_params& n, int code, int value)
{
    o.set_ival(code, value);
    n.set_ival(code, value);
}

TEST(OptimizerCompare, EveryDecision)
{
    // Results run from 0 to 5 and depend on which item changed and on the mode items 59, 62, 65,
    // 76 and 130. N's item 81 is kept only where item 115 is equal in both copies and the plane
    // kind is 0; a change of 115 or plane kind 5 clears it.
    const std::vector<compare_row> rows = {
        {"two default blocks", [](auto&, auto&) {}, 0, 0, 0},
        {"pending action carried", [](auto&, auto& n) { n.set_ival(81, 3); }, 0, 3, 3},
        {"optimizer on, pending recompute",
         [](auto& o, auto& n) {
             // A previous action of 2 with the optimizer switched on gives 4, while 3 in both
             // copies (the next row) gives 5.
             o.set_ival(81, 2);
             n.set_ival(115, 1);
         },
         0, 4, 0},
        {"optimizer on, pending recalculation",
         [](auto& o, auto& n) {
             o.set_ival(81, 3);
             n.set_ival(81, 3);
             n.set_ival(115, 1);
         },
         0, 5, 0},
        {"optimizer off while inactive", [](auto& o, auto&) { o.set_ival(115, 1); }, 0, 5, 0},
        {"optimizer off after a recalculation",
         [](auto& o, auto&) {
             // Turning the optimizer off gives 5 from a previous action of 0 but 3 when the
             // previous action was 3.
             o.set_ival(115, 1);
             o.set_ival(81, 3);
         },
         0, 3, 0},
        {"optimizer stays on",
         [](auto& o, auto& n) {
             // With 115 on in both copies, N's action 5 is both the result and the item 81 left
             // afterwards.
             both(o, n, 115, 1);
             n.set_ival(59, 2);
             n.set_ival(81, 5);
         },
         0, 5, 5},
        {"item 59 lowered", [](auto& o, auto&) { o.set_ival(59, 2); }, 0, 4, 0},
        {"item 59 raised", [](auto&, auto& n) { n.set_ival(59, 2); }, 0, 3, 0},
        {"item 122 changed", [](auto&, auto& n) { n.set_ival(122, 2); }, 0, 4, 0},
        {"range mode 2 to 3",
         [](auto& o, auto& n) {
             o.set_ival(65, 2);
             n.set_ival(65, 3);
         },
         0, 4, 0},
        {"tilted, tilt item changed",
         [](auto& o, auto& n) {
             // 130 = 128 + 2 is mode 2 with the tilt bit 128. With tilt in both copies, a change
             // of item 132 gives 4.
             both(o, n, 130, 128 + 2);
             n.set_ival(132, 11);
         },
         0, 4, 0},
        {"tilted, tilt items kept",
         [](auto& o, auto& n) {
             // A tilt bit present only in the previous copy, with the same mode 2, compares as no
             // change.
             o.set_ival(130, 128 + 2);
             n.set_ival(130, 2);
         },
         0, 0, 0},
        {"pending recompute", [](auto&, auto& n) { n.set_ival(81, 4); }, 0, 4, 4},
        {"item 71 raised", [](auto&, auto& n) { n.set_ival(71, 2); }, 0, 3, 0},
        {"item 71 raised, both 76 at 3",
         [](auto& o, auto& n) {
             // Raising item 71 alone gives 3, while the same change with item 76 at 3 in both
             // copies gives 4.
             both(o, n, 76, 3);
             n.set_ival(71, 2);
         },
         0, 4, 0},
        {"option mode 3 untilted", [](auto&, auto& n) { n.set_ival(130, 3); }, 0, 3, 0},
        {"item 61 changed", [](auto&, auto& n) { n.set_rval(61, 6.0f); }, 0, 5, 0},
        {"item 61 lowered, mode 2",
         [](auto& o, auto& n) {
             // With 59 at 2 in both copies, lowering 61 from its default 5 to 4 gives 4 and
             // raising it to 6 gives 3. With 59 at its default, any change of 61 gives 5.
             both(o, n, 59, 2);
             n.set_rval(61, 4.0f);
         },
         0, 4, 0},
        {"item 61 raised, mode 2",
         [](auto& o, auto& n) {
             both(o, n, 59, 2);
             n.set_rval(61, 6.0f);
         },
         0, 3, 0},
        {"item 61 changed, 62 above 2",
         [](auto& o, auto& n) {
             // Item 62 above 2 turns the same change of 61 into 4.
             both(o, n, 62, 3);
             n.set_rval(61, 6.0f);
         },
         0, 4, 0},
        {"item 108 changed", [](auto&, auto& n) { n.set_ival(108, 11); }, 0, 5, 0},
        {"item 108 changed, 76 at 3",
         [](auto& o, auto& n) {
             both(o, n, 76, 3);
             n.set_ival(108, 11);
         },
         0, 4, 0},
        {"item 114 changed", [](auto&, auto& n) { n.set_ival(114, 4); }, 0, 5, 0},
        {"item 114 changed, mode 2",
         [](auto& o, auto& n) {
             both(o, n, 59, 2);
             n.set_ival(114, 4);
         },
         0, 3, 0},
        {"item 60 changed, mode 2, both 3",
         [](auto& o, auto& n) {
             both(o, n, 59, 2);
             both(o, n, 76, 3);
             n.set_rval(60, -1.0f);
         },
         0, 4, 0},
        {"table alone", [](auto&, auto& n) { n.set_ival(110, 70, 2); }, 0, 0, 0},
        {"table after a change, 76 at 2",
         [](auto& o, auto& n) {
             // A table item changed alone gives 0 (row "table alone"). After a change of 61 the
             // result here is 3 with 76 at 2, and 5 in the next row.
             both(o, n, 76, 2);
             n.set_rval(61, 6.0f);
             n.set_rval(109, 0.7f, 1);
         },
         0, 3, 0},
        {"sixth table word after a change",
         [](auto&, auto& n) {
             n.set_rval(61, 6.0f);
             n.set_ival(112, 20, 5);
         },
         0, 5, 0},
        {"tool table 125",
         [](auto& o, auto& n) {
             // With 62 at 5 the tool tables 125 to 128 are compared. Word 0 of 127 is ignored
             // beyond the count in 126, word 1 of 128 counts with 126 at 3, and a count of 99 is
             // cut at the table's end, so word 9 of 127 still counts.
             both(o, n, 62, 5);
             n.set_ival(125, 4, 9);
         },
         0, 4, 0},
        {"tool table 127 beyond the count",
         [](auto& o, auto& n) {
             both(o, n, 62, 5);
             n.set_ival(127, 90, 0);
         },
         0, 0, 0},
        {"tool table 128 within the count",
         [](auto& o, auto& n) {
             both(o, n, 62, 5);
             both(o, n, 126, 3);
             n.set_ival(128, 90, 1);
         },
         0, 4, 0},
        {"damaged count stops at the table's end",
         [](auto& o, auto& n) {
             both(o, n, 62, 5);
             both(o, n, 126, 99);
             n.set_ival(127, 90, 9);
         },
         0, 4, 0},
        {"upper limit raised, modes 2",
         [](auto& o, auto& n) {
             // With range mode 65 at 2, raising the upper limit 67 gives 4 and lowering it gives
             // 3. With 65 at 3, lowering the lower limit 66 gives 4.
             both(o, n, 65, 2);
             n.set_rval(67, 100000.0f);
         },
         0, 4, 0},
        {"upper limit lowered, modes 2",
         [](auto& o, auto& n) {
             both(o, n, 65, 2);
             n.set_rval(67, 500.0f);
         },
         0, 3, 0},
        {"lower limit lowered, modes 3",
         [](auto& o, auto& n) {
             both(o, n, 65, 3);
             n.set_rval(66, -100000.0f);
         },
         0, 4, 0},
        {"range mode 2 to 4",
         [](auto& o, auto& n) {
             // Moving range mode 65 from 2 to 3 gives 4 (row above), but from 2 to 4 gives 3.
             o.set_ival(65, 2);
             n.set_ival(65, 4);
         },
         0, 3, 0},
        {"option mode back to 1", [](auto& o, auto&) { o.set_ival(130, 2); }, 0, 5, 0},
        {"tilted option mode 2 to 3",
         [](auto& o, auto& n) {
             // A change of mode under the tilt bit, 2 to 3, gives 5, like the untilted step back
             // to 1.
             o.set_ival(130, 128 + 2);
             n.set_ival(130, 128 + 3);
         },
         0, 5, 0},
        {"plane dialog discards", [](auto&, auto& n) { n.set_ival(81, 3); }, 5, 0, 0},
        {"plane dialog after a recompute", [](auto& o, auto&) { o.set_ival(59, 2); }, 4, 4, 0},
    };
    for (const compare_row& row : rows) {
        opt_params_defaults();
        // Previous is a copy of the defaulted current block, so only the items edited by the row
        // differ.
        optimizer_params previous = opt_params_current();
        row.change(previous, opt_params_current());
        // Kind 5 makes the compare return 0 and clear 81 whatever changed. Kind 4 keeps the 4 that
        // lowering 59 gives.
        plane_dialog_kind() = row.plane_kind;
        int result = -1;
        opt_params_compare(previous, result);
        EXPECT_EQ(result, row.result) << row.what;
        EXPECT_EQ(opt_params_current().ival(81), row.pending_after) << row.what;
    }
    // plane_dialog_kind is shared state, so it is put back to 0 for later tests.
    plane_dialog_kind() = 0;
}

TEST(OptimizerCompare, ActiveTest)
{
    // The block is active when item 76 is 2 or item 130 is mode 2. Mode 1 with the tilt bit (129)
    // is not active.
    const std::vector<std::pair<edit, int>> rows = {
        {[](auto&, auto&) {}, 0},
        {[](auto&, auto& n) { n.set_ival(76, 2); }, 1},
        {[](auto&, auto& n) { n.set_ival(130, 128 + 1); }, 0},
        {[](auto&, auto& n) { n.set_ival(130, 2); }, 1},
    };
    for (const auto& [change, active] : rows) {
        opt_params_defaults();
        // opt_active reads only the current block, so the previous copy takes the edit and is then
        // discarded.
        optimizer_params unused;
        change(unused, opt_params_current());
        EXPECT_EQ(opt_active(), active);
    }
}

class OptimizerList : public ::testing::Test {
protected:
    void SetUp() override { control::reset(); }
    void TearDown() override { control::reset(); }
};

TEST_F(OptimizerList, ReadKeepsDefaultsOfMissingItemsAndThePendingActionOfTypes38And54)
{
    // For block types 38 and 54 the list's item 81 (3) is kept; for type 50 it reads as 0.
    for (const auto& [type, pending] : {std::pair{38, 3}, {54, 3}, {50, 0}}) {
        control::reset();
        proc_test::proc_block block;
        block.type = type;
        // Items absent from the list keep their defaults: 61 stays 5.0 and word 2 of 109 stays
        // 1.5, while word 1 of 109 reads 1.1.
        block.global(59, {2})
            .global(60, {real_to_word(0.25f)}, 1)
            .global(81, {3})
            .global(109, {real_to_word(0.7f), real_to_word(1.1f)}, 1)
            .global(130, {2});
        // The seg23 record carrying 77 ends up as PRM9's tool id.
        proc_test::proc_block::record(block.seg23, 10, {77}, 0);
        block.append();
        int status = -1;
        opt_params_read(status);
        const optimizer_params& p = opt_params_current();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(p.ival(59), 2);
        EXPECT_FLOAT_EQ(p.rval(60), 0.25f);
        EXPECT_FLOAT_EQ(p.rval(61), 5.0f);
        EXPECT_FLOAT_EQ(p.rval(109, 1), 1.1f);
        EXPECT_FLOAT_EQ(p.rval(109, 2), 1.5f);
        EXPECT_EQ(p.ival(130), 2);
        EXPECT_EQ(p.ival(81), pending) << "type " << type;
        EXPECT_EQ(PRM9().words[machine_params::kToolId], 77);
    }
}

TEST_F(OptimizerList, ReadStopsAtAnItemLongerThanTheBlockHolds)
{
    proc_test::proc_block block;
    // Item 110 carries seven words, more than the block holds. Reading fails with a negative
    // status after 59 is taken and before 130, which keeps its default 1.
    block.global(59, {2}).global(110, {1, 2, 3, 4, 5, 6, 7}).global(130, {2});
    block.append();
    int status = 0;
    opt_params_read(status);
    EXPECT_LT(status, 0);
    EXPECT_EQ(opt_params_current().ival(59), 2);
    EXPECT_EQ(opt_params_current().ival(130), 1);
}

TEST_F(OptimizerList, TiltFlagTestedAndRemoved)
{
    // nc_debug 1 makes the tilt calls print the dbg_printf lines compared below.
    control::set_flag("nc_debug", 1);
    proc_test::proc_block block;
    block.global(130, {128 + 2});
    block.append();
    int status = -1;
    // tilt_flag_test only reports and leaves 130 as read (128 + 2). tilt_flag_remove clears the
    // bit and leaves mode 2.
    tilt_flag_test(2, status);
    EXPECT_EQ(opt_params_current().ival(130), 130);
    tilt_flag_remove(2, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(opt_params_current().ival(130), 2);
    tilt_flag_test(2, status);
    EXPECT_EQ(opt_params_current().ival(130), 2);
    EXPECT_EQ(control::lines_of("dbg_printf"),
              (std::vector<std::string>{"Procedure has Tilt flag", "Removing Tilted flag from list",
                                        "Procedure is not Tilted"}));

    control::reset();
    // A block with no item 130 makes remove report status 1, and the item keeps its default 1.
    proc_test::proc_block{}.append();
    tilt_flag_remove(2, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(opt_params_current().ival(130), 1);
}

}  // namespace
