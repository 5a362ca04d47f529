// The handlers of the motion and frame blocks, one row per block type: where the tool ends, what
// the display file gains and what the state blocks take; and the procedure's common values and
// previous position that the procedure display starts from.
#include "listing_support.hpp"

#include "driver/proc_block_support.hpp"
#include "driver/proc_common.hpp"
#include "host/control/mdata.hpp"
#include "nc_services/mch_type_name.hpp"

using namespace listing_test;

namespace {

// Builds a block's words in order: the head words as given, then each real converted with r(),
// then the tail words. For example, handler_block({6, 5}, {1, 2, 3, 0, 0, 0}) gives 6, 5 and six
// r() words, eight words in all.
std::vector<word> handler_block(std::vector<word> head, std::initializer_list<float> reals, std::vector<word> tail = {})
{
    for (float v : reals) head.push_back(r(v));
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

}  // namespace

using Handlers = DisplayTest;

TEST_F(Handlers, MotionAndFrameBlocksMoveTheToolAndDrawWhatTheyShould)
{
    // position is the tool position expected after DSPBLK, blocks is the expected number of
    // display-file blocks, and last_kind is the kind of the last of them; rows that expect no
    // blocks carry a blank kind.
    struct row {
        const char* name;
        std::vector<word> words;
        std::array<float, 3> position;
        std::size_t blocks;
        char last_kind;
    };
    const std::vector<row> rows = {
        {"spline",
         {5, 1, 2, 3, r(0), r(0), r(0), r(0), r(0), r(1), r(1), r(0), r(1), r(2), r(0), r(0), r(2), r(2)},
         {2, 0, 0},
         1,
         'S'},
        {"lathe drill", handler_block({11, 2, 1}, {2, 5, 0, 0}, {0, r(0)}), {0, 0, 0}, 2, 'M'},
        {"thread", handler_block({13, 3}, {1, 1, 1, 4, 4, 4}, {1, 1}), {4, 4, 4}, 1, 'M'},
        {"groove", handler_block({14, 4, 1}, {1, 0, 0, 2, 0, 0, 0, 0.5f, 0, 0, 0, 0}), {1, 0, 0}, 2, 'M'},
        {"home", handler_block({6, 5}, {1, 2, 3, 0, 0, 0}), {1, 2, 3}, 0, ' '},
        {"rotation axes", handler_block({10, 6, 2}, {0, 0, 0, 1, 0, 0}, {1, r(0)}), {0, 0, 0}, 0, ' '},
        {"macsys rotation",
         handler_block({9, 7, 3}, {0, 0, 0, 90}, {1, r(0), 2, r(0), r(0), r(5), r(0)}),
         {0, 5, 0},
         0,
         ' '},
    };
    // SetUp runs again for each row, so no row sees another row's blocks. The view and origin
    // checks after the loop read what the last row, the macsys rotation, leaves behind.
    for (const row& x : rows) {
        SetUp();
        // The origin is given a 1 at offset 1 so the 90-degree rotation of the last row has
        // something to turn; after the loop the 1 is expected at offset 2.
        NPT1().set_real(tp_header_state::kMacsysOrigin + 1, 1.0f);
        dspblk_init_state(2);
        append_block(x.words);
        int mode = 1, source = 2, type = 0, flag = 0, status = 0;
        DSPBLK(mode, source, type, flag, status);
        // ASSERT stops the whole test at the first failing row, so later rows are not checked
        // against a broken state.
        ASSERT_EQ(status, 0) << x.name;
        EXPECT_EQ(DSP8().vec(tool_position_state::kPosition), x.position) << x.name;
        // On a mismatch the display file's text is printed to show which blocks were drawn.
        EXPECT_EQ(control::ncd_blocks().size(), x.blocks) << x.name << "\n" << control::ncd_file_text();
        if (x.blocks > 0) {
            EXPECT_EQ(control::ncd_blocks().back().kind, x.last_kind) << x.name;
        }
    }
    EXPECT_EQ(NPT1().at(tp_header_state::kView), 2) << "the rotation's new view";
    EXPECT_NEAR(NPT1().real(tp_header_state::kMacsysOrigin + 2), 1.0f, 1e-6) << "the origin turned about x";

    // A fresh state without dspblk_init_state, where a home block and then a rotation-axes block
    // run on the same state.
    SetUp();
    append_block(handler_block({6, 5}, {1, 2, 3, 0, 0, 0}));
    int mode = 1, source = 2, type = 0, flag = 0, status = 0;
    DSPBLK(mode, source, type, flag, status);
    // The third real of the home block, 3, is expected as the clearance height.
    EXPECT_EQ(HEI8().real(heights_state::kClearance), 3.0f) << "the home's z is the clearance height";
    append_block(handler_block({10, 6, 2}, {0, 0, 0, 1, 0, 0}, {1, r(0)}));
    DSPBLK(mode, source, type, flag, status);
    EXPECT_EQ(RAXN().at(rotation_axes_state::kKind), 2);
    EXPECT_EQ(control::get_record("RAXN").value_or(std::vector<word>{}).size(), 9u);
}

TEST_F(Handlers, CommonValuesAndThePreviousPositionOfAProcedure)
{
    // The home point's z is set to 100 here; GETPOS falls back to it once no previous procedure is
    // found.
    NPT1().set_real(tp_header_state::kHomePoint + 2, 100.0f);
    // Two procedure blocks are made that differ only in item 6's x, 10 or 20. A previous position
    // of 10 therefore identifies procedure 1.
    for (int number : {1, 2}) {
        proc_test::proc_block b;
        b.number = number;
        // CURCOM is later expected to place item 7's 4 in the view, item 9's 2.5 in the depth and
        // item 12's third value, 50, in the home point's z.
        b.global(7, {4}).global(9, {r(2.5f)}, 1).global(11, {r(1), r(2), r(3)}, 1).global(12, {r(0), r(0), r(50)}, 1);
        b.global(5, {r(0), r(0), r(0)}, 1).global(27, {r(0), r(0), r(1)}, 1);
        b.global(6, {r(10.0f * number), r(0), r(0)}, 1).global(28, {r(0), r(0), r(1)}, 1);
        // The CURCOM checks below expect a clearance of 7.5 and a clearance plane of 1.
        b.heights_and_wire(7.5f);
        b.append();
    }
    common_vec previous{}, axis{}, next{}, next_axis{};
    int none = 0, no_next = 0, status = 0;
    GETPOS(previous, axis, none, next, next_axis, no_next, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(previous, (common_vec{10, 0, 0})) << "the last point of procedure 1";
    lacces(2, status);
    GETPOS(previous, axis, none, next, next_axis, no_next, status);
    EXPECT_EQ(none, 1);
    EXPECT_EQ(previous, (common_vec{0, 0, 100})) << "the first procedure starts at the home point";
    EXPECT_EQ(axis, (common_vec{0, 0, 1}));

    // The machine type is set beforehand so the check can show CURCOM leaves it unchanged.
    NPT1().at(tp_header_state::kMachineType) = 23;
    CURCOM(1, 1, 0, 1, 1, 1, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(NPT1().at(tp_header_state::kMachineType), 23) << "item 7 goes to word 19, not the machine type";
    EXPECT_EQ(HEI8().real(heights_state::kClearance), 7.5f);
    EXPECT_EQ(HEI8().at(heights_state::kClearancePlane), 1);
    EXPECT_EQ(NPT1().at(tp_header_state::kView), 4);
    EXPECT_EQ(NPT1().real(tp_header_state::kDepth), 2.5f);
    EXPECT_EQ(NPT1().real(tp_header_state::kHomePoint + 2), 50.0f);
    // The only change from the call above is the last argument, 0 instead of 1. That call fails
    // with -1 and logs an error line.
    CURCOM(1, 1, 0, 1, 1, 0, status);
    EXPECT_EQ(status, -1) << "the new layout's items are missing";
    EXPECT_EQ(control::lines_of("eroutc").back(), "CURCOM, ERROR IN LIST");
    // After a line block is appended, the current block is no longer a procedure definition, so
    // GETPOS only logs an error.
    append_block(line_block(3, 0, 0, 0));
    GETPOS(previous, axis, none, next, next_axis, no_next, status);
    EXPECT_EQ(control::lines_of("eroutc").back(), "GETPOS, THE CURRENT BLOCK IS NOT A PROCEDURE DEFINITION BLOCK");

    struct name_row {
        int type;
        const char* name;
    };
    // Names are padded to ten characters, and a type with no name gives "UNKNOWN   ".
    for (const name_row& x : {name_row{25, "MILL 4X   "}, {63, "CHARMILLES"}, {40, "UNKNOWN   "}}) {
        std::string name;
        mch_type_name(x.type, name);
        EXPECT_EQ(name, x.name);
    }
}
