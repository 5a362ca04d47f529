// Every block layout read back field by field from the list and from an entity (the entity form:
// a size word, then the same words), with the transformation of WHERE 4 and 5, and the sub-list
// stack's level limit.
#include "tests/support/list_words.hpp"
#include "toolpath/machine_table.hpp"
#include "toolpath/mch_slots.hpp"
#include "toolpath/read_transform.hpp"
#include "toolpath/tp_blocks.hpp"
#include "toolpath/tp_coords.hpp"
#include "toolpath/tp_list_access.hpp"
#include "toolpath/tp_sublist.hpp"
#include "toolpath/tp_words.hpp"
#include "toolpath_support.hpp"

#include <functional>

using namespace tp_test;

namespace {

// Takes the left operand by value so blocks can be chained as words{...} + pt(...) + words{...}
// without changing the parts.
words operator+(words a, const words& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The three coordinates as consecutive words, the order every reader below expects for a point.
words pt(float x, float y, float z) { return {r(x), r(y), r(z)}; }
// Packs the text four characters to a word; a last piece shorter than four goes to text4_to_word
// as it is, so "CYCLE_81" makes two words.
words text_words(const std::string& text)
{
    words out;
    for (std::size_t i = 0; i < text.size(); i += 4) out.push_back(text4_to_word(text.substr(i, 4)));
    return out;
}

// One block in list form and the check of its reader's fields; the check reads the block at
// WHERE where after its head was read.
struct block_case {
    // The block as it is appended to a list: its type word, its number, then its values. The
    // entity form adds a size word in front.
    words list_form;
    // Gets the WHERE the block is read from and the size tp_block_head_read returned; readers
    // whose layout depends on the size take it from here.
    std::function<void(int where, int size)> check;
};

// Covers each reader with one block whose values all differ, so a reader that takes a field from
// the wrong word fails the check. Both the list test and the entity test use this list, in order.
std::vector<block_case> every_block_type()
{
    std::vector<block_case> cases;
    // Parameter block: number 2, type 5, definition type 0 and integer value 1200; is_real must
    // read 0.
    cases.push_back({{1, 2, 5, 0, 1200}, [](int where, int) {
                         tp_param_block b;
                         int status = 0;
                         tpread_param(where, b, status);
                         EXPECT_EQ(status, 0);
                         EXPECT_EQ((std::array<int, 5>{b.number, b.prmtyp, b.deftyp, b.is_real, b.int_value}),
                                   (std::array<int, 5>{2, 5, 0, 0, 1200}));
                     }});
    // The same layout with parameter type 1 carries a real, so is_real reads 1 and the value comes
    // from real_value.
    cases.push_back({{1, 3, 1, 0, r(2.5f)}, [](int where, int) {
                         tp_param_block b;
                         int status = 0;
                         tpread_param(where, b, status);
                         EXPECT_EQ(b.is_real, 1);
                         EXPECT_EQ(b.real_value, 2.5f);
                     }});
    // A type-22 line with one point: 2 head words plus 6 point words. The reader is given the size
    // and reports one point, its coordinates and its direction.
    cases.push_back({words{22, 4} + pt(1, 2, 3) + pt(0, 1, 0), [](int where, int size) {
                         tp_line_point p;
                         int status = 0;
                         tpread_lines(where, 22, size, p, status);
                         EXPECT_EQ(status, 0);
                         EXPECT_EQ(p.number, 4);
                         EXPECT_EQ(p.points, 1);
                         EXPECT_EQ(p.point, (point3{1, 2, 3}));
                         EXPECT_EQ(p.direction, (point3{0, 1, 0}));
                     }});
    // Arc: number, plane, angle, delta, the two centre coordinates, then the end point and the
    // direction.
    cases.push_back({words{23, 5, 2, r(0.5f), r(1.0f), r(6), r(7)} + pt(1, 2, 3) + pt(1, 0, 0), [](int where, int) {
                         tp_arc_block a;
                         int status = 0;
                         tpread_arc(where, 23, a, status);
                         EXPECT_EQ(status, 0);
                         EXPECT_EQ(a.number, 5);
                         EXPECT_EQ(a.plane, 2);
                         EXPECT_EQ(a.angle, 0.5f);
                         EXPECT_EQ(a.delta, 1.0f);
                         EXPECT_EQ(a.centre, (std::array<float, 2>{6, 7}));
                         EXPECT_EQ(a.end, (point3{1, 2, 3}));
                         EXPECT_EQ(a.direction, (point3{1, 0, 0}));
                     }});
    // A count of 83 followed by 21 text words, the last holding "xyz". The reader must return
    // exactly the first 80 characters, the twenty "abcd" words, and still report the count 83.
    words long_text{4, 6, 83};
    for (int i = 0; i < 21; ++i) long_text.push_back(text4_to_word(i == 20 ? "xyz" : "abcd"));
    cases.push_back({long_text, [](int where, int) {
                         tp_text_block t;
                         int status = 0;
                         tpread_text(where, t, status);
                         EXPECT_EQ(status, 0);
                         EXPECT_EQ(t.count, 83);
                         EXPECT_EQ(t.text, std::string(80, 'a').replace(0, 80, [] {
                             std::string s;
                             for (int i = 0; i < 20; ++i) s += "abcd";
                             return s;
                         }()));
                     }});
    cases.push_back({words{6, 7} + pt(1, 2, 3) + pt(4, 5, 6), [](int where, int) {
                         tp_home_block h;
                         int status = 0;
                         tpread_home(where, h, status);
                         EXPECT_EQ(h.number, 7);
                         EXPECT_EQ(h.first, (point3{1, 2, 3}));
                         EXPECT_EQ(h.second, (point3{4, 5, 6}));
                     }});
    // Rotation layout: axes, a point, then reals and integers interleaved (0.25, 11, 1.5, 12,
    // 2.5), then an end point. The checks separate the integers from the reals.
    cases.push_back(
        {words{9, 8, 2} + pt(1, 2, 3) + words{r(0.25f), 11, r(1.5f), 12, r(2.5f)} + pt(4, 5, 6), [](int where, int) {
             tp_macsys_rot_block m;
             int status = 0;
             tpread_macsys_rot(where, m, status);
             EXPECT_EQ(status, 0);
             EXPECT_EQ((std::array<int, 4>{m.number, m.axes, m.value1, m.value2}), (std::array<int, 4>{8, 2, 11, 12}));
             EXPECT_EQ(m.point, (point3{1, 2, 3}));
             EXPECT_EQ((std::array<float, 3>{m.angle, m.real1, m.real2}), (std::array<float, 3>{0.25f, 1.5f, 2.5f}));
             EXPECT_EQ(m.end, (point3{4, 5, 6}));
         }});
    cases.push_back({words{10, 9, 1} + pt(1, 2, 3) + pt(4, 5, 6) + words{13, r(3.5f)}, [](int where, int) {
                         tp_rotaxes_block b;
                         int status = 0;
                         tpread_rotaxes(where, b, status);
                         EXPECT_EQ(status, 0);
                         EXPECT_EQ((std::array<int, 3>{b.number, b.kind, b.value}), (std::array<int, 3>{9, 1, 13}));
                         EXPECT_EQ(b.second, (point3{4, 5, 6}));
                         EXPECT_EQ(b.real, 3.5f);
                     }});
    cases.push_back(
        {words{11, 10, 2, r(0.5f)} + pt(1, 2, 3) + words{14, r(4.5f)}, [](int where, int) {
             tp_lathe_drill_block b;
             int status = 0;
             tpread_lathe_drill(where, b, status);
             EXPECT_EQ((std::array<int, 3>{b.number, b.drill_type, b.value}), (std::array<int, 3>{10, 2, 14}));
             EXPECT_EQ(b.point, (point3{1, 2, 3}));
             EXPECT_EQ((std::array<float, 2>{b.real1, b.real2}), (std::array<float, 2>{0.5f, 4.5f}));
         }});
    cases.push_back({words{13, 11} + pt(1, 2, 3) + pt(4, 5, 6) + words{3, 2}, [](int where, int) {
                         tp_thread_block b;
                         int status = 0;
                         tpread_thread(where, b, status);
                         EXPECT_EQ((std::array<int, 3>{b.number, b.starts, b.current}), (std::array<int, 3>{11, 3, 2}));
                         EXPECT_EQ(b.end, (point3{4, 5, 6}));
                     }});
    cases.push_back(
        {words{14, 12, 4} + pt(1, 2, 3) + pt(4, 5, 6) + words{r(1), r(2), r(3), r(4), r(5), r(6)}, [](int where, int) {
             tp_groove_block b;
             int status = 0;
             tpread_groove(where, b, status);
             EXPECT_EQ(status, 0);
             EXPECT_EQ(b.groove_type, 4);
             EXPECT_EQ(b.start, (point3{1, 2, 3}));
             EXPECT_EQ(b.reals, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
         }});
    // Types 30 and 35 share one layout; each is read with its own reader, the activation or the
    // cancel.
    for (int type : {30, 35}) {
        cases.push_back({words{type, 13} + text_words("CYCLE_81") + words{15, r(-5), r(1), r(2), 16, r(-8)},
                         [type](int where, int) {
                             tp_cycle_block b;
                             int status = 0;
                             if (type == 30)
                                 tpread_cycle_activation(where, b, status);
                             else
                                 tpread_cycle_cancel(where, b, status);
                             EXPECT_EQ(status, 0);
                             EXPECT_EQ(std::string(b.name.data(), 8), "CYCLE_81");
                             EXPECT_EQ((std::array<int, 2>{b.value1, b.value2}), (std::array<int, 2>{15, 16}));
                             EXPECT_EQ((std::array<float, 4>{b.real1, b.real2, b.real3, b.real4}),
                                       (std::array<float, 4>{-5, 1, 2, -8}));
                         }});
    }
    // The drill location reader takes the size; the integer after the point and the direction must
    // come back as its value.
    cases.push_back({words{31, 14} + pt(1, 2, 3) + pt(0, 0, -1) + words{17}, [](int where, int size) {
                         tp_drill_loc_block b;
                         int status = 0;
                         tpread_drill_loc(where, size, b, status);
                         EXPECT_EQ(b.direction, (point3{0, 0, -1}));
                         EXPECT_EQ(b.value, 17);
                     }});
    // Types 32, 33 and 36 each carry a pair of reals and fill the same tp_z_pair_block; only 33's
    // reader takes the size.
    cases.push_back({{32, 15, r(1), r(2)}, [](int where, int) {
                         tp_z_pair_block b;
                         int status = 0;
                         tpread_blk32(where, b, status);
                         EXPECT_EQ((std::array<float, 2>{b.first, b.second}), (std::array<float, 2>{1, 2}));
                     }});
    cases.push_back({{33, 16, r(3), r(4)}, [](int where, int size) {
                         tp_z_pair_block b;
                         int status = 0;
                         tpread_delz_setting(where, size, b, status);
                         EXPECT_EQ((std::array<float, 2>{b.first, b.second}), (std::array<float, 2>{3, 4}));
                     }});
    cases.push_back(
        {{34, 17, 1, 2}, [](int where, int) {
             tp_retract_mode_block b;
             int status = 0;
             tpread_retract_mode(where, b, status);
             EXPECT_EQ((std::array<int, 3>{b.number, b.old_mode, b.new_mode}), (std::array<int, 3>{17, 1, 2}));
         }});
    cases.push_back({{36, 19, r(5), r(6)}, [](int where, int) {
                         tp_z_pair_block b;
                         int status = 0;
                         tpread_depth_setting(where, b, status);
                         EXPECT_EQ((std::array<float, 2>{b.first, b.second}), (std::array<float, 2>{5, 6}));
                     }});
    cases.push_back(
        {words{40, 20, r(1), r(2), r(3), r(4), r(5), r(6), r(7), r(8), r(9)} + pt(10, 11, 12), [](int where, int) {
             tp_transform_block b;
             int status = 0;
             tpread_transform(where, b, status);
             EXPECT_EQ(b.matrix[8], 9.0f);
             EXPECT_EQ(b.translation, (point3{10, 11, 12}));
         }});
    // Marker blocks whose code decides what follows: 3 carries a real z, 33 an integer value, 5
    // nothing. Fields with no word must read 0. The lambda copies code because a structured
    // binding cannot be captured directly here.
    for (const auto& [code, extra] : std::vector<std::pair<int, words>>{{3, {r(2.5f)}}, {33, {7}}, {5, {}}}) {
        cases.push_back({words{99, 21, code} + extra, [code = code](int where, int size) {
                             tp_marker_block b;
                             int status = 0;
                             tpread_marker(where, size, b, status);
                             EXPECT_EQ(b.code, code);
                             EXPECT_EQ(b.z, code == 3 ? 2.5f : 0.0f);
                             EXPECT_EQ(b.value, code == 33 ? 7 : 0);
                         }});
    }
    return cases;
}

// Clears MACSYS and the read transformation so that frames set by one test do not move the points
// another test reads back.
void reset_frames()
{
    MACSYS() = macsys_frame{};
    read_transformation_clear();
}

}  // namespace

TEST(BlockForms, EveryLayoutReadsBackFromTheList)
{
    fresh();
    reset_frames();
    for (const block_case& c : every_block_type()) {
        SCOPED_TRACE("block type " + std::to_string(c.list_form[0]));
        // Blocks are appended to the list one after another; each case's head is read right after
        // its own block is appended.
        append_block(c.list_form);
        int size = 0, type = 0, klass = 0, status = 0;
        tp_block_head_read(kWhereList, size, type, klass, status);
        ASSERT_EQ(status, 0);
        // Head read from the list gives the size as the number of words in the list form, type
        // word included.
        EXPECT_EQ(size, static_cast<int>(c.list_form.size()));
        c.check(kWhereList, size);
    }
}

// All blocks are stored in one entity, each preceded by its size word, and read back in order. A
// reader that reads one word too few or too many shifts every later block's head, and the type and
// size asserts catch it.
TEST(BlockForms, EveryLayoutReadsBackFromAnEntityInSequence)
{
    fresh();
    reset_frames();
    const auto cases = every_block_type();
    words entity;
    for (const block_case& c : cases) entity = entity + words{static_cast<word>(c.list_form.size())} + c.list_form;
    int status = 0, id = 0, entity_class = 0, entity_type = 0;
    // The whole entity is written with a single eputn after estore.
    estore(9, 8, id, status);
    eputn(static_cast<int>(entity.size()), entity.data(), status);
    eopen(id, entity_class, entity_type, status);
    // Each reader must leave the entity exactly at the next block's size word.
    for (int where : {kWhereEntity, kWhereParamLine}) {
        // Opening again restarts reading at the first size word, so each WHERE reads the whole
        // entity.
        eopen(id, entity_class, entity_type, status);
        for (const block_case& c : cases) {
            SCOPED_TRACE("WHERE " + std::to_string(where) + " block type " + std::to_string(c.list_form[0]));
            int size = 0, type = 0, klass = 0;
            tp_block_head_read(where, size, type, klass, status);
            ASSERT_EQ(status, 0);
            ASSERT_EQ(type, c.list_form[0]);
            ASSERT_EQ(size, static_cast<int>(c.list_form.size()));
            c.check(where, size);
        }
        word after = 0;
        // One read past the last block must fail with kEntityShort, which shows the readers
        // together consumed exactly the words written.
        egetn(1, &after, status);
        EXPECT_EQ(status, kEntityShort) << "every word of the entity was read";
    }
    eclose(status);
}

// MACSYS is a quarter turn about z at origin (100, 0, 0), and the read transformation shifts z by
// 10. Lines take both: (1, 2, 3) becomes (1, 2, 13), the turn gives (-2, 1, 13), and the origin
// adds 100 in x.
TEST(BlockForms, WorldCoordinatesFromTheListAndTheEntity)
{
    fresh();
    reset_frames();
    MACSYS().origin = {100, 0, 0};
    MACSYS().matrix = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // a quarter turn about z
    const read_transformation shift{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 10}};
    read_transformation_set(shift.matrix.data(), shift.translation.data());
    const words line = words{22, 1} + pt(1, 2, 3) + pt(1, 0, 0);
    const words home = words{6, 2} + pt(1, 2, 3) + pt(0, 0, 0);
    const words cycle = words{30, 3} + text_words("CYCLE_81") + words{0, r(-5), r(0), r(0), 0, r(-8)};
    const words pair = {32, 4, r(1), r(2)};
    int status = 0, id = 0, entity_class = 0, entity_type = 0;
    estore(9, 8, id, status);
    // Here each block's size word is written with its own eputn, ahead of the block's words.
    for (const words& w : {line, home}) {
        const word size = static_cast<word>(w.size());
        eputn(1, &size, status);
        eputn(static_cast<int>(w.size()), w.data(), status);
    }
    eopen(id, entity_class, entity_type, status);
    for (int where : {kWhereParamLine, kWhereListWorld}) {
        SCOPED_TRACE("WHERE " + std::to_string(where));
        int size = 0, type = 0, klass = 0;
        // For the world list form the block is appended just before its head is read. The entity
        // was filled once above and is read across both passes.
        if (where == kWhereListWorld) append_block(line);
        tp_block_head_read(where, size, type, klass, status);
        tp_line_point p;
        tpread_lines(where, type, size, p, status);
        ASSERT_EQ(status, 0);
        // (1, 2, 3) moved by the read transformation to (1, 2, 13), then turned and moved to MACSYS.
        EXPECT_EQ(p.point, (point3{98, 1, 13}));
        // A direction is only turned, not shifted: (1, 0, 0) becomes (0, 1, 0).
        EXPECT_EQ(p.direction, (point3{0, 1, 0}));
        if (where == kWhereListWorld) append_block(home);
        tp_block_head_read(where, size, type, klass, status);
        tp_home_block h;
        tpread_home(where, h, status);
        EXPECT_EQ(h.first, (point3{98, 1, 3})) << "a home point takes MACSYS only";
        // The home point (0, 0, 0) lands on the MACSYS origin.
        EXPECT_EQ(h.second, (point3{100, 0, 0}));
    }
    eclose(status);

    // The cycle's head is read at WHERE list, but its body is read at world list. The depths -5
    // and -8 move by the z shift of 10 to 5 and 2.
    append_block(cycle);
    int size = 0, type = 0, klass = 0;
    tp_block_head_read(kWhereList, size, type, klass, status);
    tp_cycle_block c;
    tpread_cycle_activation(kWhereListWorld, c, status);
    EXPECT_EQ((std::array<float, 2>{c.real1, c.real4}), (std::array<float, 2>{5, 2})) << "depths shifted by 10";
    append_block(pair);
    tp_block_head_read(kWhereList, size, type, klass, status);
    tp_z_pair_block z;
    tpread_blk32(kWhereList, z, status);
    EXPECT_EQ(z.first, 1.0f) << "WHERE 2 leaves the z pair as stored";
    // Both frames were set in this test, so they are cleared before it ends.
    reset_frames();
}

// Machine parameters hold a spindle speed and a direction. Slot 2 is marked computed and slot 9
// explicit with forced writing. PT1MCH writes one parameter block for each slot, and both are read
// back in order.
TEST(BlockForms, ParameterBlocksOfTheSlotWriterReadBack)
{
    fresh();
    PRM9() = machine_params{};
    mch_slots() = mch_slot_table{};
    PRM9().words[machine_params::kSpindleSpeed] = 1000;
    PRM9().words[machine_params::kDirection] = 2;
    mch_slots().slots[2].status = kSlotComputed;
    mch_slots().slots[9] = {kSlotExplicit, 9, 0, kForceWrite};
    int status = 0;
    PT1MCH(1, 2, status);
    PT1MCH(1, 9, status);
    ASSERT_EQ(status, 0);
    const struct {
        int prmtyp;
        int deftyp;
        int value;
    } expected[] = {{2, 0, -1000}, {9, 1, -1}};
    lacces(2, status);
    for (const auto& e : expected) {
        int size = 0, type = 0, klass = 0;
        tp_block_head_read(kWhereList, size, type, klass, status);
        EXPECT_EQ(type, 1);
        EXPECT_EQ(size, 5);
        tp_param_block b;
        tpread_param(kWhereList, b, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(b.prmtyp, e.prmtyp);
        EXPECT_EQ(b.deftyp, e.deftyp);
        EXPECT_EQ(b.int_value, e.value) << "DEFTYP 1 is resolved by MCHVAL";
        // Moves past the block just read so the next head read lands on the second parameter
        // block.
        tp_list_jump(1, status);
    }
}

// A header's size decides which of its optional words are present. A 5-word tail has neither
// value3 nor value6; a 6-word tail puts value3 before the version 900; a 7-word tail adds value6
// after the 9; 20 text words after that carry an 80-character text.
TEST(BlockForms, HeaderSizesGiveTheirOptionalWords)
{
    const words common = words{0, 1} + text_words("MACSYS01") + words{5} + pt(1, 2, 3) + pt(4, 5, 6) +
                         words{r(1), r(0), r(0), r(0), r(1), r(0), r(0), r(0), r(1), r(0.5f), 6};
    struct row {
        words tail;
        int value3;
        int value6;
        bool text;
    };
    const row rows[] = {
        {{900, 8, 9, 0, 0}, 0, 0, false},
        {{7, 900, 8, 9, 0, 0}, 7, 0, false},
        {{7, 900, 8, 9, 10, 0, 0}, 7, 10, false},
        {words{7, 900, 8, 9, 10, 0, 0} + text_words(std::string(80, 'T')), 7, 10, true},
    };
    for (const row& rw : rows) {
        fresh();
        append_block(common + rw.tail);
        int size = 0, type = 0, klass = 0, status = 0;
        tp_block_head_read(kWhereList, size, type, klass, status);
        SCOPED_TRACE("size " + std::to_string(size));
        EXPECT_EQ(size, static_cast<int>((common + rw.tail).size()));
        tp_header_block h;
        // -1 acts as a sentinel: the reader must leave fields whose words are absent as the caller
        // set them.
        h.value3 = h.value6 = -1;
        // The header is read at world list, yet its real 0.5 and the name come back unchanged by
        // the identity frame in the block.
        tpread_header(kWhereListWorld, size, h, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(std::string(h.macsys_name.data(), 8), "MACSYS01");
        EXPECT_EQ(h.version, 900);
        EXPECT_EQ(h.value3, rw.value3 ? rw.value3 : -1) << "left as the caller set it";
        EXPECT_EQ(h.value6, rw.value6 ? rw.value6 : -1);
        EXPECT_EQ(h.text, rw.text ? std::string(80, 'T') : std::string());
        EXPECT_EQ(h.real1, 0.5f);
        word past = 0;
        // One read past the block must fail with kTpShort, which shows the reader consumed the
        // block to its last word and no further.
        tpget(kWhereList, 1, kTypeInteger, &past, status);
        EXPECT_EQ(status, kTpShort) << "the reader ends at the block's last word";
    }
}

// For each depth 1 to 10, sub-lists are opened one inside another with newls1 before the stack is
// set at that depth. At depth 10 the stack of 11 words has no room, so the call fails with -1 and
// writes nothing.
TEST(Sublist, StackSetPerLevelNeverPassesTheStack)
{
    for (int level = 1; level <= 10; ++level) {
        fresh();
        BLSK() = sublist_stack{};
        // Every word starts at -9 so that any word the call writes, even a zero, shows up in the
        // check.
        BLSK().words.fill(-9);
        int status = 0;
        for (int l = 1; l < level; ++l) {
            append_block({4, l, 0});
            // Opens the sub-list of level l + 1 under the type-4 block just appended, building the
            // nesting one level at a time.
            newls1(l + 1, status);
            ASSERT_EQ(status, 0);
        }
        append_block({4, level, 0});
        sublist_stack_set(40 + level, status);
        SCOPED_TRACE("level " + std::to_string(level));
        if (level == 10) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(BLSK().words, (std::array<word, 11>{-9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9}));
            continue;
        }
        EXPECT_EQ(status, 0);
        // On success the first word holds the new depth, level + 1. The given value 40 + level
        // sits at the level's index, and the next word is cleared to 0.
        EXPECT_EQ(BLSK().words[0], level + 1);
        EXPECT_EQ(BLSK().words[static_cast<std::size_t>(level)], 40 + level);
        EXPECT_EQ(BLSK().words[static_cast<std::size_t>(level) + 1], 0);
        // The counter of the level below is reset to 0 as well.
        EXPECT_EQ(vantu::control::toolpath_counters()[static_cast<std::size_t>(level)], 0) << "counter of L + 1";
    }
}
