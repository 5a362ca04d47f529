// The block printers and PRTBLK: the FORMAT records of the full form, the listing form with its
// group headings and origin shifts, the parameter values, the markers, and the blocks that have
// no printer.
#include "listing_support.hpp"

#include "listing/block_printers.hpp"
#include "listing/fmt_writer.hpp"
#include "listing/lst_state.hpp"
#include "listing/prbt99.hpp"
#include "listing/prtblk.hpp"
#include "listing/prtbt1.hpp"
#include "toolpath/machine_table.hpp"

using namespace listing_test;

namespace {

// The unit every printer test writes to and reads back with listing_lines.
constexpr int kPrintUnit = 19;

// Builds a block of type and number followed by the reals as words. The reals come first in the
// call, so words_of({10, 20, 30}, 6, 5) gives {6, 5, r(10), r(20), r(30)}.
std::vector<word> words_of(std::initializer_list<float> reals, int type, int number)
{
    std::vector<word> w{type, number};
    for (float v : reals) w.push_back(r(v));
    return w;
}

// Adds a fresh listing state and an open print unit to the display fixture; print() appends blocks
// and lists each of them.
class Printers : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // The listing state is global, so its last type and origin are reset before each test.
        lst_state() = listing_state{};
        int status = 0;
        // A status other than 0 stops the test, since every print below needs the unit open.
        aopen(kPrintUnit, "printers.txt", 2, status);
        ASSERT_EQ(status, 0);
    }
    // Appends the blocks to the list and prints each with PRTBLK; the lines written.
    std::vector<std::string> print(int form, const std::vector<std::vector<word>>& blocks, float scale = 1.0f)
    {
        // The blocks are appended first and then read back one by one. Lines already on the unit
        // are skipped by their count.
        for (const auto& b : blocks) append_block(b);
        const std::size_t before = control::listing_lines(kPrintUnit).size();
        int status = 0;
        // lacces is called with 2 once before the first print and with 1 after each print; each
        // appended block then prints once, in order.
        lacces(2, status);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            int type = 0;
            // Source 2, number -1 and the scale go to PRTBLK. Each status is kept for the test to
            // check afterwards.
            PRTBLK(form, kPrintUnit, 2, -1, scale, type, status);
            statuses.push_back(status);
            lacces(1, status);
        }
        const auto all = control::listing_lines(kPrintUnit);
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
    // Kept across calls to print, so a test that prints twice can check every status at the end.
    std::vector<int> statuses;
};

}  // namespace

TEST(FormatWriter, TabsNestedGroupsAndSlashes)
{
    struct row {
        const char* format;
        std::vector<fmt_value> values;
        std::vector<std::string> lines;
    };
    // With values {12} the writer stops at the first i5 that has no value, leaving "       12-".
    // With {1, 2, 3} the 2 fills columns 11–15, then t12 writes the text from column 12 over it,
    // so only the 3 shows. In the third row, t3 overwrites the C. A slash starts a new line, also
    // at the start of a format.
    const row rows[] = {
        {"(6x,i3,'-',i5,t12,'BLOCK NUMBER =',i5)", {12}, {"       12-"}},
        {"(6x,i3,'-',i5,t12,'BLOCK NUMBER =',i5)", {1, 2, 3}, {"        1- BLOCK NUMBER =    3"}},
        {"('ABCDEF',t3,'x')", {}, {"ABxDEF"}},
        {"(11x,'M:',3(/,12x,3(f11.4,1x)))",
         {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0},
         {"           M:", "                 1.0000      0.0000      0.0000 ",
          "                 0.0000      1.0000      0.0000 ", "                 0.0000      0.0000      1.0000 "}},
        {"(/11x,'B')", {}, {"", "           B"}},
    };
    for (const row& x : rows) {
        int status = 0;
        // fmt_lines answers the lines. Its status is not checked here.
        EXPECT_EQ(fmt_lines(x.format, x.values, status), x.lines) << x.format;
    }
}

TEST_F(Printers, FullFormOfALineBlock)
{
    // prt_line gets the full form, the unit, block size 9, then 2 and scale 1. The full form
    // prints a blank line, the name, the size and number, and then the point.
    tp_line_point p;
    p.number = 12;
    p.point = {1.0f, 2.0f, 3.0f};
    prt_line({kFullForm, kPrintUnit, 9, 2, 1.0f}, p);
    EXPECT_EQ(
        control::listing_lines(kPrintUnit),
        (std::vector<std::string>{"", " SIMPLE LIN. ", "      BLOCK SIZE   =    9", "      BLOCK NUMBER =   12",
                                  "   0-    12                     X =     1.0000   Y =     2.0000   Z =     3.0000"}));
    // After the print, the listing state's last type is 2.
    EXPECT_EQ(lst_state().last_type, 2);
}

TEST_F(Printers, ListingFormHeadingsDirectionsAndOrigin)
{
    // The header sets the listing origin (0, 0, 2); points print relative to it and divided by
    // the unit factor (scale 0.5).
    std::vector<word> header{0, 1, text4_to_word("TP01"), text4_to_word("    "), 23};
    for (float v : {0.0f, 0.0f, 2.0f, 10.0f, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        header.push_back(r(v));
    header.insert(header.end(), {0, 0, 700, 0, 0, 0, 0, 0});
    // Arc block number 4: plane code 1 (XY), angles 90 and 90, center (1, 1), end (2, 4, 2). The
    // angle prints unscaled, the center as (0.5, 0.5) and the end as ((2 − 0)·0.5, (4 − 0)·0.5, (2
    // − 2)·0.5) = (1, 2, 0).
    std::vector<word> arc{3, 4, 1, r(90.0f), r(90.0f), r(1.0f), r(1.0f), r(2.0f), r(4.0f), r(2.0f)};
    // Multax line type 22, number 6, at (1, 1, 4) with direction (0.123456, -0.999999, 0.00009).
    // The point prints as (0.5, 0.5, 1), and the direction as 0.1234, -0.9999 and 0.0000, cut to
    // four decimals rather than rounded.
    std::vector<word> multax = words_of({1, 1, 4, 0.123456f, -0.999999f, 0.00009f}, 22, 6);
    const auto lines = print(kListForm,
                             {header,
                              line_block(2, 2, 0, 2),
                              line_block(3, 4, 0, 2),
                              arc,
                              line_block(5, 0, 0, 2),
                              multax,
                              {99, 7, 3, r(5.0f)}},
                             0.5f);
    const std::vector<std::string> expected{
        " ",
        "   1  HEADER",
        "           MACSYS NAME     : \"        \" ",
        "           TOOL PATH LEVEL : \"      \" ",
        "           TOOL PATH NAME  : \"TP01    \" ",
        "           MACHINE TYPE    : \"MILL 3X   \" ",
        " ",
        "      (NOTE: The Tool Path origin is expressed in the MACSYS",
        "             coordinate system!  All other points are expressed",
        "             relative to the active origin.)",
        " ",
        "           TOOL PATH ORIGIN: X =     0.0000   Y =     0.0000   Z =     1.0000",
        "           HOME            : X =     5.0000   Y =     0.0000   Z =     0.0000",
        "           UCS NAME        : \"      \" ",
        " ",
        "                SIMPLE LINES:",
        "   0-     2                     X =     1.0000   Y =     0.0000   Z =     0.0000",
        "   0-     3                     X =     2.0000   Y =     0.0000   Z =     0.0000",
        "   0-     4      SIMPLE ARC:",
        "              ARC PLANE = XY ",
        "              ARC ANGLE = 90.0000",
        "              ARC CENTER X =     0.5000   Y =     0.5000                 ",
        "              ARC END    X =     1.0000   Y =     2.0000   Z =     0.0000",
        "                SIMPLE LINES:",
        "   0-     5                     X =     0.0000   Y =     0.0000   Z =     0.0000",
        "                MULTAX LINES:",
        "   0-     6                     X =     0.5000   Y =     0.5000   Z =     1.0000",
        "                               i =     0.1234   j =    -0.9999   k =     0.0000",
        " ",
        "   0-     7  OPEN  LAYER  (Z=1.5000)",
    };
    EXPECT_EQ(lines, expected);
    // Every PRTBLK call answered 0.
    for (int s : statuses) EXPECT_EQ(s, 0);
}

TEST_F(Printers, ParameterValuesInBothForms)
{
    // Each row gives the form (1 for the one-line listing form, 0 for the full form with its block
    // number line), the parameter type, its integer and real values, and the lines written.
    struct row {
        int form, prmtyp, integer;
        float real;
        std::vector<std::string> lines;
    };
    const std::string head = "   0-     5      MACHINE PARAMS: ";
    // Feed -2 prints MAX_FEED and -1 prints FAST. In the listing form, -2.2 prints as RAP.FEED=
    // 2.2000, while the full form prints the value itself. Spin 1200 gives CW, -500 gives CCW and
    // 0 gives STOP. Coolant 9 prints nothing. Index 54 turns 3.14159265 into 180 degrees. Type 17
    // has no name and prints both values.
    const row rows[] = {
        {1, 1, 0, -2.0f, {head + "FEED    = MAX_FEED"}},
        {0, 1, 0, -2.0f, {"      MACH.PAR. - FEED    = MAXIMUM FEED", "      BLOCK NUMBER =    5"}},
        {1, 1, 0, -2.2f, {head + "RAP.FEED= 2.2000"}},
        {0, 1, 0, -2.2f, {"      MACH.PAR. - FEED    =     -2.2000", "      BLOCK NUMBER =    5"}},
        {1, 1, 0, -1.0f, {head + "FEED    = FAST"}},
        {1, 1, 0, 250.0f, {head + "FEED    = 250.0000"}},
        {1, 59, 0, 300.0f, {head + "FEED    = 300.0000"}},
        {1, 57, 0, -2.0f, {head + "FEED    = MAX_FEED"}},
        {1, 2, -500, 0.0f, {head + "SPIN    = 500 CCW"}},
        {0, 2, 1200, 0.0f, {"      MACH.PAR. - SPIN    = 1200 CW", "      BLOCK NUMBER =    5"}},
        {1, 2, 0, 0.0f, {head + "SPIN    = STOP"}},
        {1, 3, 1, 0.0f, {head + "COOL    = OFF"}},
        {0, 3, 1, 0.0f, {"      MACH.PAR. - COOL    = OFF    ", "      BLOCK NUMBER =    5"}},
        {1, 3, 9, 0.0f, {}},
        {1, 5, 1, 0.0f, {head + "CUT.COM_= NOT IN USE"}},
        {1, 15, 2, 0.0f, {head + "WIRE    : CUT"}},
        {1, 20, 0, 0.0f, {head + "G27       "}},
        {1, 35, 0, 1.5f, {head + "G32:   C= 1.5000"}},
        {1, 52, 2, 0.0f, {head + "NIBBL_  = ON"}},
        {1, 54, 0, 3.14159265f, {head + "INDEX   = 180.0000"}},
        {1, 56, 4, 0.0f, {head + "STEP BY : VARIABLE PITCH"}},
        {0, 56, 4, 0.0f, {"      MACH.PAR. - STEP BY : VARIBLE PITCH", "      BLOCK NUMBER =    5"}},
        {1, 17, 3, 4.5f, {"      UNKNOWN PARAMETER---------UN KNOWN       3          4.5000"}},
    };
    for (const row& x : rows) {
        const std::size_t before = control::listing_lines(kPrintUnit).size();
        // Block number 5 and scale 1. Only the lines added by this call are compared.
        PRTBT1(x.form, kPrintUnit, 5, x.prmtyp, x.integer, x.real, 1.0f);
        const auto all = control::listing_lines(kPrintUnit);
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), x.lines)
            << x.form << " " << x.prmtyp << " " << x.real;
    }
    // With PRM9 compensation set to 1, a type 5 value of -1 prints as LEFT.
    PRM9().words[machine_params::kCutterComp] = 1;
    PRTBT1(1, kPrintUnit, 5, 5, -1, 0.0f, 1.0f);
    EXPECT_EQ(control::listing_lines(kPrintUnit).back(), head + "CUT.COM_= LEFT");
}

TEST_F(Printers, MarkersInBothForms)
{
    // The origin (0, 0, 2) shifts the layer Z in the listing form but not in the full form.
    lst_state().origin = {0.0f, 0.0f, 2.0f};
    struct row {
        int form, code, value;
        float z;
        std::vector<std::string> lines;
    };
    const std::string col = "   0-     8";
    // In the full form, open markers write a blank line, the text and the number line "
    // 8-"; close markers write the text, the number line and then a blank. In the listing form,
    // open markers lead with a blank and close markers end with one. The layer at Z 5 lists as 5 −
    // 2 = 3 but prints 5.0000 in full. Approach type 2 lists as TAN., while 7 has no name and is
    // appended as a digit.
    const row rows[] = {
        {0, 1, 0, 0.0f, {" ", " OPEN  COMPLEX", "        8-"}},
        {0, 2, 0, 0.0f, {" CLOSE COMPLEX", "        8-", " "}},
        {0, 3, 0, 5.0f, {" ", " OPEN  LAYER  (Z =     5.0000)", "        8-"}},
        {1, 3, 0, 5.0f, {" ", col + "  OPEN  LAYER  (Z=3.0000)"}},
        {0, 9, 2, 0.0f, {" ", " OPEN  APPROACH (TYPE = 2)", "        8-"}},
        {1, 9, 2, 0.0f, {" ", col + "  OPEN  APPROACH (TYPE=TAN.    )"}},
        {1, 9, 7, 0.0f, {" ", col + "  OPEN  APPROACH7"}},
        {0, 33, 12, 0.0f, {" ", " OPEN  PATH BY X ( 12)", "        8-"}},
        {1, 37, 12, 0.0f, {" ", col + "  OPEN  PATH BY RADIUS (12) "}},
        {0, 45, 3, 0.0f, {" ", " OPEN  THREAD CYCLE,PASS NUMBER:(  3)", "        8-"}},
        {1, 45, 3, 0.0f, {" ", col + "  OPEN  THREAD CYCLE,PASS NUMBER: (3)  "}},
        {0, 51, 0, 0.0f, {" ", " OPEN  SPRING PASSES", "        8-"}},
        {1, 52, 0, 0.0f, {col + "  CLOSE CHASS PASSES", " "}},
        {0, 53, 2, 0.0f, {" ", " OPEN  THREAD - START NUMBER:(  2)", "        8-"}},
        {0, 54, 2, 0.0f, {" CLOSE THREAD -  CURRENT START ", "        8-", " "}},
        {1, 54, 2, 0.0f, {col + "  CLOSE THREAD - CURRENT START", " "}},
        {1, 60, 4, 0.0f, {col + "  CLOSE REGION  4", " "}},
    };
    for (const row& x : rows) {
        const std::size_t before = control::listing_lines(kPrintUnit).size();
        // Status starts at -9 so the check shows that PRBT99 writes 0.
        int status = -9;
        PRBT99(x.form, kPrintUnit, 8, x.code, 1.0f, x.z, x.value, status);
        EXPECT_EQ(status, 0);
        // Each marker leaves the last type at 900 plus its code.
        EXPECT_EQ(lst_state().last_type, 900 + x.code);
        const auto all = control::listing_lines(kPrintUnit);
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), x.lines)
            << x.form << " " << x.code;
    }
    // Codes 0 and 67 are refused with -1 and an erou1c line naming the code.
    for (int code : {0, 67}) {
        int status = 0;
        PRBT99(1, kPrintUnit, 8, code, 1.0f, 0.0f, 0, status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(control::lines_of("erou1c").back(), "PRBT99 - UNEXPECTED MARKER TYPE " + std::to_string(code));
    }
}

TEST_F(Printers, BlocksWithoutPrinterAreSkippedAndTheListingGoesOn)
{
    // Types 77, 8 and 32 print nothing, yet each still answers 0, and the line block after them
    // prints with its group heading.
    const auto lines =
        print(kListForm, {{77, 1, 5, 6}, {8, 2, 0, 0, 0}, {32, 3, r(1.0f), r(2.0f)}, line_block(4, 1, 2, 3)});
    EXPECT_EQ(statuses, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "                SIMPLE LINES:",
                         "   0-     4                     X =     1.0000   Y =     2.0000   Z =     3.0000"}));
    // Type 77 is reported as unknown and 32 as an error in the block, while 8 gives a warning on
    // userrc.
    const auto errors = control::lines_of("erou1c");
    EXPECT_NE(std::find(errors.begin(), errors.end(), "PRTBLK - UNEXPECTED BLOCK TYPE 77"), errors.end());
    EXPECT_NE(std::find(errors.begin(), errors.end(), "PRTBLK - ERROR IN BLOCK. BTYPE = 32"), errors.end());
    EXPECT_EQ(control::lines_of("userrc").back(), "WARNING! OLD DRILL FORMAT NO LONGER EXISTS!");
}

namespace {

// One block of every type with a printer of its own, as the block writers lay them out.
std::vector<std::vector<word>> every_type()
{
    // Builds a block from the reals and then appends integer words, for layouts that end in
    // integers.
    auto w = [](int type, int number, std::initializer_list<float> reals, std::initializer_list<int> tail = {}) {
        std::vector<word> b = words_of(reals, type, number);
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    std::vector<std::vector<word>> blocks;
    // Arc type 3 with plane code 2, printed XZ: angle 90, second angle 45, center (1.5, -2) and
    // end (3, 0, -1).
    blocks.push_back({3, 1, 2, r(90.0f), r(45.0f), r(1.5f), r(-2.0f), r(3.0f), r(0.0f), r(-1.0f)});
    // Multax arc type 23 with plane 1 (XY), ending with the tool direction (0.6, 0, 0.8).
    blocks.push_back(
        {23, 2, 1, r(30.0f), r(10.0f), r(1.0f), r(1.0f), r(2.0f), r(2.0f), r(0.0f), r(0.6f), r(0.0f), r(0.8f)});
    blocks.push_back(words_of({1, 2, 3, 0, 0, 1, 4, 5, 6, 0, 1, 0}, 27, 3));
    // Type 4 carries the code text in two words, which the printer shows as <G01  >, without the
    // $.
    blocks.push_back({4, 4, 6, text4_to_word("$G01"), text4_to_word("    ")});
    blocks.push_back(words_of({10, 20, 30, 0, 0, 0}, 6, 5));
    // Rotation type 9: axis index 2 prints Y AXIS. Then come the center, angle 90, old pointer 7
    // with depth 0.5, new pointer 8 with depth 1.5, and the end point.
    std::vector<word> rot{9, 6, 2};
    for (float v : {1.0f, 2.0f, 3.0f, 90.0f}) rot.push_back(r(v));
    rot.insert(rot.end(), {7, r(0.5f), 8, r(1.5f), r(4.0f), r(5.0f), r(6.0f)});
    blocks.push_back(rot);
    // Axes type 10: index 3 prints X AND Y AXIS with X fixed. Two pivot points follow, then the
    // original pointer 9 and depth 2.5.
    std::vector<word> axes{10, 7, 3};
    for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) axes.push_back(r(v));
    axes.insert(axes.end(), {9, r(2.5f)});
    blocks.push_back(axes);
    // Lathe drill type 11: drill type 2, depth -20, start (0, 0, 5), 3 steps and feed 0.2. The
    // listing form names type 2 HIGH SPEED PECK DRILL.
    blocks.push_back({11, 8, 2, r(-20.0f), r(0.0f), r(0.0f), r(5.0f), 3, r(0.2f)});
    // Thread type 13 from (0, 0, 0) to (0, 0, -30), with two starts and current start 1.
    blocks.push_back(w(13, 9, {0, 0, 0, 0, 0, -30}, {2, 1}));
    // Groove type 14 with groove type 3, printed FACING. It holds the start and end points and six
    // reals for down step, depth, retract, width, side step and delta up.
    std::vector<word> groove{14, 10, 3};
    for (float v : {40.0f, 0.0f, -5.0f, 40.0f, 0.0f, -8.0f, 3.0f, 1.0f, 0.5f, 4.0f, 2.0f, 0.2f}) groove.push_back(r(v));
    blocks.push_back(groove);
    // Activation 30 and cancellation 35 share one layout. Retract mode 1 prints R-PLANE and 2
    // prints I-PLANE; the listing form prints only a heading for the cancellation.
    blocks.push_back({30, 11, 0, 0, 1, r(-10.0f), r(2.0f), r(3.0f), 1, r(5.0f)});
    blocks.push_back({35, 12, 0, 0, 1, r(-10.0f), r(2.0f), r(3.0f), 2, r(5.0f)});
    // Drill location type 31 at (1, 2, -3) with direction (0, 0.7071, -0.7071) and a closing
    // integer 0.
    blocks.push_back(w(31, 13, {1, 2, -3, 0, 0.707107f, -0.707107f}, {0}));
    // Type 33 with reals 3 and 1 prints the new distance 2.0000, matching 3 − 1.
    blocks.push_back({33, 14, r(3.0f), r(1.0f)});
    // Retract mode type 34 with old 1 and new 2, which the listing form shows as TO-RETRACT and
    // TO-INIT.
    blocks.push_back({34, 15, 1, 2});
    // Depth type 36 holds the new value first: -4 prints as NEW and -2 as OLD.
    blocks.push_back({36, 16, r(-4.0f), r(-2.0f)});
    // Transform type 40: nine matrix reals by rows, then the translation (10, 20, 0).
    std::vector<word> transform{40, 17};
    for (float v : {0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 10.0f, 20.0f, 0.0f})
        transform.push_back(r(v));
    blocks.push_back(transform);
    return blocks;
}

}  // namespace

TEST_F(Printers, EveryTypeInTheFullAndTheListingForm)
{
    const std::vector<std::string> full{
        "",
        " SIMPLE ARC ",
        "      BLOCK SIZE   =   10",
        "      BLOCK NUMBER =    1",
        "                ARC PLANE  = XZ ",
        "                ARC ANGLE  =     90.0000",
        "                DEL ANGLE  =     45.0000",
        "                ARC CENTER     1.5000     -2.0000",
        "                ARC END        3.0000      0.0000     -1.0000",
        "",
        " MULTAX ARC ",
        "      BLOCK SIZE   =   13",
        "      BLOCK NUMBER =    2",
        "                ARC PLANE  = XY ",
        "                ARC ANGLE  =     30.0000",
        "                DEL ANGLE  =     10.0000",
        "                ARC CENTER     1.0000      1.0000",
        "                ARC END        2.0000      2.0000      0.0000",
        "                TOOL DIRECTION AT ARC END      0.6000      0.0000      0.8000",
        "",
        " STRING OF MULTAX LINES ",
        "                TOTAL NUMBER OF POINTS =   1",
        "                              X            Y            Z ",
        "                                   i            j            k ",
        "      BLOCK SIZE   =   14",
        "      BLOCK NUMBER =    3",
        "   0-     3                     X =     1.0000   Y =     2.0000   Z =     3.0000",
        "                               i =     0.0000   j =     0.0000   k =     1.0000",
        "      CODE WITH SEQ.      = <G01  >",
        "      BLOCK SIZE          =    5",
        "      BLOCK NUMBER        =    4",
        "",
        " HOME DEF.    : ",
        "      BLOCK SIZE   =    8",
        "      BLOCK NUMBER =    5",
        "   0-     5                     X =    10.0000   Y =    20.0000   Z =    30.0000",
        " MACSYS ROTATION ",
        "      BLOCK SIZE   =   14",
        "      BLOCK NUMBER =    6",
        "      ROTATION AXES    = Y AXIS",
        "      AXIS INDEX= 2",
        "           ARC CENTER       =      1.0000     2.0000     3.0000",
        "           ROTATION ANGLE   =     90.0000",
        "           OLD MACSYS PTR   =    7",
        "           OLD MACSYS DEPTH =      0.5000",
        "           NEW MACSYS PTR   =    8",
        "           NEW MACSYS DEPTH =      1.5000",
        "           END POINT        =      4.0000     5.0000     6.0000",
        "",
        "",
        " ROTATION AXES DEFINITION ",
        "      BLOCK SIZE   =   11",
        "      PROC.BLOCK NUMBER =  7",
        "      ROTATION AXES: X AND Y AXIS, X IS A FIXED AXIS ",
        "      AXIS INDEX= 3",
        "           X PIVOT POINT    =       1.0000       0.0000       0.0000 ",
        "           Y PIVOT POINT    =       0.0000       1.0000       0.0000 ",
        "           ORIGINAL MACSYS PTR   =    9",
        "           ORIGINAL MACSYS DEPTH =       2.5000",
        "",
        "",
        " LATHE DRILL CYCLE:",
        "                           X            Y            Z ",
        "      BLOCK SIZE   =    9",
        "      BLOCK NUMBER =    8",
        "           DRILL TYPE  = 2",
        "           DRILL DEPTH =   -20.0000",
        "           DRILL START     0.0000       0.0000       5.0000",
        "           NUMBER STEPS = 3",
        "           DRILL FEED  =     0.2000",
        "",
        " THREAD CYCLE ",
        "      BLOCK SIZE   =   10",
        "      BLOCK NUMBER =    9",
        "                START POINT      0.0000      0.0000      0.0000",
        "                END   POINT      0.0000      0.0000    -30.0000",
        "                TOTAL NUMBER OF STARTS :    2",
        "                CURRNT  START  NUMBER  :    1",
        "",
        "",
        " GROOVE CYCLE ",
        "      BLOCK SIZE   =   15",
        "      BLOCK NUMBER =   10",
        "                GROOVE TYPE:   FACING       ",
        "                START POINT     40.0000      0.0000     -5.0000",
        "                END   POINT     40.0000      0.0000     -8.0000",
        "                TOTAL DOWN STEP :     3.0000",
        "                DEPTH OF CUT    :     1.0000",
        "                RETRACT AMOUNT  :     0.5000",
        "                GROOVE WIDTH    :     4.0000",
        "                SIDE STEP       :     2.0000",
        "                DELTA UP        :     0.2000",
        "",
        "",
        " CYCLE ACTIVATION ",
        "      BLOCK SIZE   =   10",
        "      BLOCK NUMBER =   11",
        "           CYCLE NAME - \"                     \"  ",
        "           DEL-ZSURF =     2.0000",
        "            DEPTH    =   -10.0000",
        "            CLEAR    =     3.0000",
        "           DEL-INIT  =     5.0000",
        "           RETRACT TO R-PLANE",
        "",
        " CYCLE CANCELATION",
        "      BLOCK SIZE   =   10",
        "      BLOCK NUMBER =   12",
        "           CYCLE NAME - \"                     \"  ",
        "           DEL-ZSURF =     2.0000",
        "            DEPTH    =   -10.0000",
        "            CLEAR    =     3.0000",
        "           DEL-INIT  =     5.0000",
        "           RETRACT TO I-PLANE",
        "",
        " DRILL LOCATION:",
        "                           X            Y            Z ",
        "                           i            j            k ",
        "      BLOCK SIZE   =    9",
        "      BLOCK NUMBER =   13",
        "                            1.0000       2.0000      -3.0000",
        "                            0.0000       0.7071      -0.7071",
        "",
        " DEL-ZSURF SETTING",
        "      BLOCK SIZE   =    4",
        "      BLOCK NUMBER =   14",
        "                           NEW DISTANCE ",
        "                                   2.0000",
        "",
        " RETRACT MODE ",
        "      BLOCK SIZE   =    4",
        "      BLOCK NUMBER =   15",
        "                          OLD     NEW",
        "                          1        2",
        "",
        " DEPTH  SETTING",
        "      BLOCK SIZE   =    4",
        "      BLOCK NUMBER =   16",
        "                           OLD          NEW",
        "                                 -2.0000      -4.0000",
        "",
        " TP TRANSFORMATION",
        "      BLOCK SIZE   =   14",
        "      BLOCK NUMBER =   17",
        "           TR. MATRIX: ",
        "                 0.0000     -1.0000      0.0000 ",
        "                 1.0000      0.0000      0.0000 ",
        "                 0.0000      0.0000      1.0000 ",
        "           TRANSLATION =    10.0000      20.0000       0.0000",
        ""};
    // In the full form each block opens with a blank line and its name, then its size and number.
    // The size counts every word, for example 10 for the arc and 9 for the lathe drill.
    EXPECT_EQ(print(kFullForm, every_type()), full);
    const std::vector<std::string> listed{
        "   0-     1      SIMPLE ARC:",
        "              ARC PLANE = XZ ",
        "              ARC ANGLE = 90.0000",
        "              ARC CENTER X =     1.5000   Y =    -2.0000                 ",
        "              ARC END    X =     3.0000   Y =     0.0000   Z =    -1.0000",
        "   0-     2      MULTAX ARC:",
        "              ARC PLANE = XY ",
        "              ARC ANGLE = 30.0000",
        "              ARC CENTER X =     1.0000   Y =     1.0000                 ",
        "              ARC END    X =     2.0000   Y =     2.0000   Z =     0.0000",
        "              TOOL DIR.  i =     0.6000   j =     0.0000   k =     0.8000",
        " ",
        "                STRING OF MULTAX LINES (NUMBER OF POINTS = 1)",
        "   0-     3                     X =     1.0000   Y =     2.0000   Z =     3.0000",
        "                               i =     0.0000   j =     0.0000   k =     1.0000",
        "   4  CODE WITH SEQ.     <G01  >",
        "                   HOME DEF.:",
        "   0-     5                     X =    10.0000   Y =    20.0000   Z =    30.0000",
        "   0-     6      MACSYS ROTATION BLOCK",
        "                        ROTATION AXES   = Y AXIS",
        "                        ROTATION ANGLE  = 90.0000",
        "                        ARC CENTER X =     1.0000   Y =     2.0000   Z =     3.0000",
        "                        ARC END X =     4.0000   Y =     5.0000   Z =     6.0000",
        " ",
        "   7  ROTATION AXES DEFINITION",
        "            ROTATION AXES: X AND Y AXIS, X IS A FIXED AXIS",
        "            X PIVOT POINT: X =     1.0000   Y =     0.0000   Z =     0.0000",
        "            Y PIVOT POINT: X =     0.0000   Y =     1.0000   Z =     0.0000",
        " ",
        " ",
        "   0-     8  LATHE DRILL CYCLE",
        "                DRILL TYPE    = HIGH SPEED PECK DRILL   ",
        "                NUMBER STEPS  = 3",
        "                DRILL START Z = 0.0000",
        "                DRILL DEPTH   = -20.0000",
        "   0-     9      THREAD CYCLE:",
        "                       STRT POINT X =     0.0000   Y =     0.0000   Z =     0.0000",
        "                       END  POINT X =     0.0000   Y =     0.0000   Z =   -30.0000",
        "                       TOTAL NUMBER OF STARTS: 2",
        "                       CURRENT  START  NUMBER: 1",
        " ",
        "   0-    10      GROOVE CYCLE:",
        "                       GROOVE TYPE:    FACING       ",
        "                       STRT POINT X =    40.0000   Y =     0.0000   Z =    -5.0000",
        "                       END  POINT X =    40.0000   Y =     0.0000   Z =    -8.0000",
        "                       TOTAL DOWN STEP: 3.0000",
        "                       DEPTH OF CUT   : 1.0000",
        "                       RETRACT AMOUNT : 0.5000",
        "                       GROOVE WIDTH   : 4.0000",
        "                       SIDE STEP      : 2.0000",
        "                       DELTA UP       : 0.2000",
        " ",
        "   0-    11  CYCLE ACTIVATION BLOCK",
        "                DEL-ZSURF = 2.0000",
        "                DEPTH     = -10.0000",
        "                CLEAR     = 3.0000",
        "                DEL-INIT  = 5.0000",
        "                RETRACT TO R-PLANE",
        " ",
        "   0-    12  CYCLE CANCELATION BLOCK:",
        " ",
        "           DRILL LOCATION BLOCK:",
        "   0-    13                X =     1.0000   Y =     2.0000   Z =    -3.0000",
        "                          i =     0.0000   j =     0.7071   k =    -0.7071",
        " ",
        "   0-    14  DEL-ZSURF SETTING BLOCK:",
        "                  DIS-NEW = 2.0000",
        " ",
        "   0-    15  RETRACT MODE BLOCK:",
        "                 OLD = \"TO-RETRACT\" NEW = \"TO-INIT\"   ",
        " ",
        "   0-    16  DEPTH SETTING BLOCK:",
        "                                OLD          NEW",
        "                           Z-OLD = -2.0000   Z-NEW = -4.0000",
        " ",
        "   0-    17  TP TRANSFORMATION BLOCK:",
        "                          TR. MATRIX:",
        "                 0.0000     -1.0000      0.0000 ",
        "                 1.0000      0.0000      0.0000 ",
        "                 0.0000      0.0000      1.0000 ",
        "                          TRANSLATION: X =    10.0000   Y =    20.0000   Z =     0.0000"};
    // In the listing form each block gets one line with its number, followed by indented detail.
    // The rotation axes and code blocks print their number without the 0- column.
    EXPECT_EQ(print(kListForm, every_type()), listed);
    // Both print calls leave every status at 0.
    for (int s : statuses) EXPECT_EQ(s, 0);
}
