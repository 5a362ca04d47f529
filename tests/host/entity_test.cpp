// Host entities: the open entity's words and cursor, attributes, tools, the suspension of the
// open entity, the part-file section and the curve evaluation and approximation.
#include "host/control.hpp"
#include "host/vantu.hpp"
#include "point_distance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// The buffer is filled with 0x7777, so a test can see which words egetn left unwritten; a negative
// count gives an empty buffer.
std::vector<word> read_words(int n, int& status)
{
    std::vector<word> words(static_cast<std::size_t>(std::max(n, 0)), 0x7777);
    egetn(n, words.data(), status);
    return words;
}

// Creates an entity of the given class and type holding the words, left closed.
int stored_entity(int entity_class, int type, const std::vector<word>& words)
{
    // estore leaves the new entity open at its start, so eputn writes its words and eclose leaves
    // nothing open.
    int id = 0, status = 0;
    estore(entity_class, type, id, status);
    EXPECT_EQ(status, 0);
    eputn(static_cast<int>(words.size()), words.data(), status);
    EXPECT_EQ(status, 0);
    eclose(status);
    return id;
}

class HostEntity : public ::testing::Test {
protected:
    // Runs before each test, so no entity is left over and none is open.
    void SetUp() override { vantu::control::reset(); }
};

}  // namespace

// ---- words of the open entity ---------------------------------------------------------------

TEST_F(HostEntity, StoreWriteSkipAndReadBackTheWords)
{
    int id = 0, status = -9;
    // Class 9, type 7. The new entity becomes the open one, with its cursor at 0.
    estore(9, 7, id, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(vantu::control::open_entity(), id);
    const word first[4] = {11, 12, 13, 14};
    eputn(4, first, status);
    EXPECT_EQ(status, 0);
    // Moves the cursor back from 4 to 1, so the next write begins over word 12.
    eskipn(-3, status);
    EXPECT_EQ(status, 0);
    const word middle[5] = {21, 22, 23, 24, 25};  // overwrites 3 words and extends by 2
    eputn(5, middle, status);
    EXPECT_EQ(status, 0);
    eclose(status);
    EXPECT_EQ(vantu::control::open_entity(), 0);

    int entity_class = 0, entity_type = 0;
    eopen(id, entity_class, entity_type, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(entity_class, 9);
    EXPECT_EQ(entity_type, 7);
    // The entity now holds six words, 11 followed by 21 to 25, and reading all six leaves the
    // cursor at 6.
    EXPECT_EQ(read_words(6, status), (std::vector<word>{11, 21, 22, 23, 24, 25}));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(vantu::control::open_position(), 6);
}

TEST_F(HostEntity, ShortReadsAndSkipsPastEitherEndChangeNothing)
{
    const int id = stored_entity(3, 1, {1, 2, 3});
    int c = 0, t = 0, status = 0;
    eopen(id, c, t, status);
    // The cursor is at 1 of 3 words, so two words remain.
    eskipn(1, status);
    ASSERT_EQ(status, 0);

    // Asking for three words when two remain fails as a whole: kEntityShort, no word written and
    // the cursor left at 1.
    std::vector<word> words = read_words(3, status);
    EXPECT_EQ(status, kEntityShort);
    EXPECT_EQ(words, (std::vector<word>{0x7777, 0x7777, 0x7777}));  // nothing read
    EXPECT_EQ(vantu::control::open_position(), 1);
    // Skipping 3 would reach 4 and skipping -2 would reach -1; both pass an end and are refused in
    // the same way.
    eskipn(3, status);
    EXPECT_EQ(status, kEntityShort);
    eskipn(-2, status);
    EXPECT_EQ(status, kEntityShort);
    EXPECT_EQ(vantu::control::open_position(), 1);
    EXPECT_EQ(read_words(2, status), (std::vector<word>{2, 3}));
    EXPECT_EQ(status, 0);
    // A negative count reports kEntityNotOpen, even while an entity is open.
    read_words(-1, status);
    EXPECT_EQ(status, kEntityNotOpen);
}

TEST_F(HostEntity, BadIdKeepsTheOpenEntityAndNothingOpenIsRefused)
{
    const int id = stored_entity(3, 1, {5, 6});
    int c = 0, t = 0, status = 0;
    eopen(id, c, t, status);
    eskipn(1, status);
    // Opening a missing id reports kEntityMissing but keeps the entity already open at cursor 1,
    // so the next read gives 6.
    eopen(id + 100, c, t, status);
    EXPECT_EQ(status, kEntityMissing);
    EXPECT_EQ(vantu::control::open_entity(), id);
    EXPECT_EQ(read_words(1, status), (std::vector<word>{6}));

    eclose(status);
    EXPECT_EQ(status, 0);
    read_words(1, status);
    EXPECT_EQ(status, kEntityNotOpen);
    const word w = 1;
    // With nothing open, writes and skips report kEntityNotOpen just as reads do.
    eputn(1, &w, status);
    EXPECT_EQ(status, kEntityNotOpen);
    eskipn(0, status);
    EXPECT_EQ(status, kEntityNotOpen);
    eclose(status);  // closing twice is harmless
    EXPECT_EQ(status, 0);
    // estore with class -1 reports kEntityNotOpen.
    estore(-1, 0, c, status);
    EXPECT_EQ(status, kEntityNotOpen);
}

TEST_F(HostEntity, TypedWordsRoundTripRealsAndDoubles)
{
    int id = 0, status = 0;
    estore(4, 4, id, status);
    const int integers[2] = {-7, 2147483647};
    const float reals[2] = {0.1f, -3.5e-20f};
    const double doubles[2] = {1.0 / 3.0, -0.0};
    eputi(2, integers, status);
    eputr(2, reals, status);
    eputd(2, doubles, status);
    ASSERT_EQ(status, 0);
    // Two integers, two reals and two doubles of two words each make 8 words.
    EXPECT_EQ(vantu::control::get_entity(id)->words.size(), 8u);  // doubles take two words

    // Rewinds the cursor 8 words, back to the start.
    eskipi(-8, status);
    int integers_back[2];
    float reals_back[2];
    double doubles_back[2];
    egeti(2, integers_back, status);
    egetr(2, reals_back, status);
    egetd(2, doubles_back, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(integers_back[1], integers[1]);
    // The reals are compared by bit pattern, so the exact float must come back.
    EXPECT_EQ(std::bit_cast<word>(reals_back[0]), std::bit_cast<word>(reals[0]));
    EXPECT_EQ(reals_back[1], reals[1]);
    EXPECT_EQ(doubles_back[0], doubles[0]);
    // The sign bit is checked because == cannot tell -0.0 from 0.0.
    EXPECT_TRUE(std::signbit(doubles_back[1]));
    // The cursor is at the end, so even one double is short.
    egetd(1, doubles_back, status);
    EXPECT_EQ(status, kEntityShort);
}

TEST_F(HostEntity, DeleteClosesAndIdsAreNeverReused)
{
    const int first = stored_entity(1, 9, {});
    int c = 0, t = 0, status = 0;
    eopen(first, c, t, status);
    // Deleting the open entity also closes it.
    edelet(first, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(vantu::control::open_entity(), 0);
    edelet(first, status);
    EXPECT_EQ(status, kEntityMissing);
    const int second = stored_entity(1, 9, {});
    // A new entity gets a larger id and never the freed one.
    EXPECT_GT(second, first);
}

TEST_F(HostEntity, HugeCountsAndTheLastIdAreRefusedCleanly)
{
    // Loads an entity at the largest int id, so estore and add_entity have no larger id to hand
    // out.
    vantu::control::load_part_text(R"({"entities": [{"id": 2147483647, "kind": "words", "class": 1, "type": 0,
                                       "words": [1]}]})",
                                   "last id");
    int id = 0, status = 0;
    estore(1, 1, id, status);
    EXPECT_EQ(status, kEntityTooLarge);
    EXPECT_THROW(vantu::control::add_entity(1, 1, {}), std::invalid_argument);

    int c = 0, t = 0;
    eopen(2147483647, c, t, status);
    float reals[1];
    double doubles[1];
    egetr(2147483647, reals, status);  // no buffer of that size is made
    EXPECT_EQ(status, kEntityShort);
    egetd(2147483647, doubles, status);
    EXPECT_EQ(status, kEntityShort);
    // A write of 2147483647 reals is refused as too large.
    eputr(2147483647, reals, status);
    EXPECT_EQ(status, kEntityTooLarge);
    eskipn(2147483647, status);
    EXPECT_EQ(status, kEntityShort);
    // Moves the cursor to 1, the end, so the write of 5 appends and the words become {1, 5}.
    eskipn(1, status);
    const word w = 5;
    eputn(1, &w, status);
    // Skipping INT_MIN from cursor 2 is reported short and changes nothing; the words stay {1, 5}.
    eskipn(-2147483647 - 1, status);
    EXPECT_EQ(status, kEntityShort);
    EXPECT_EQ(vantu::control::get_entity(2147483647)->words, (std::vector<word>{1, 5}));
}

TEST_F(HostEntity, OpenEntityIsReportedAtTheEnd)
{
    int id = 0, status = 0;
    estore(2, 2, id, status);
    // An entity left open since estore appears in end_report until it is closed.
    const auto lines = vantu::control::end_report();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "entity " + std::to_string(id) + " is still open"), lines.end());
    eclose(status);
    const auto after = vantu::control::end_report();
    EXPECT_EQ(std::find(after.begin(), after.end(), "entity " + std::to_string(id) + " is still open"), after.end());
}

TEST_F(HostEntity, InjectedFaultsReachTheCaller)
{
    const int id = stored_entity(1, 1, {1});
    // The eopen call that follows fails with the injected -8 and opens nothing.
    vantu::control::inject_fault("eopen", 1, 1, -8);
    int c = 0, t = 0, status = 0;
    eopen(id, c, t, status);
    EXPECT_EQ(status, -8);
    EXPECT_EQ(vantu::control::open_entity(), 0);
    vantu::control::inject_fault("estore", 1, 1, -5);
    int new_id = 0;
    estore(1, 1, new_id, status);
    EXPECT_EQ(status, -5);
    // The failed estore creates no entity, so only the first one exists.
    EXPECT_EQ(vantu::control::entity_ids().size(), 1u);
}

TEST_F(HostEntity, CallsAreTracedAndWordMovesCounted)
{
    const int id = stored_entity(1, 1, {1, 2});
    // Empties the trace before recording starts, so only the calls below are listed.
    vantu::control::clear_trace();
    vantu::control::set_tracing(true);
    int c = 0, t = 0, status = 0, value = 0;
    eopen(id, c, t, status);
    word words[2];
    egetn(2, words, status);
    eattc(id, 1, "CO", value, status);
    eclose(status);
    vantu::control::set_tracing(false);
    // egetn does not appear in the trace names but is still counted by call_count.
    EXPECT_EQ(vantu::control::trace_names(), (std::vector<std::string>{"eopen", "eattc", "eclose"}));
    // The arguments are recorded as text separated by spaces.
    EXPECT_EQ(vantu::control::trace_entries()[1].arguments, std::to_string(id) + " 1 CO");
    EXPECT_EQ(vantu::control::call_count("egetn"), 1);
}

// ---- suspending the open entity -------------------------------------------------------------

TEST_F(HostEntity, SuspendedEntityIsRestoredWithItsCursor)
{
    const int a = stored_entity(5, 1, {10, 11, 12, 13});
    const int b = stored_entity(5, 2, {20, 21});
    int c = 0, t = 0, status = 0;
    eopen(a, c, t, status);
    eskipn(2, status);

    int id = 0, position = 0;
    // Reports the open entity and its cursor (a at 2); eopen_block_clear then leaves nothing open.
    eopen_block_get(id, position);
    EXPECT_EQ(id, a);
    EXPECT_EQ(position, 2);
    eopen_block_clear();
    read_words(1, status);
    EXPECT_EQ(status, kEntityNotOpen);  // suspended: nothing is open

    eopen(b, c, t, status);  // someone else reads another entity meanwhile
    EXPECT_EQ(read_words(2, status), (std::vector<word>{20, 21}));
    // Restores a at cursor 2, so the next read gives 12 and 13 even though b was opened in
    // between.
    eopen_block_set(id, position, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_words(2, status), (std::vector<word>{12, 13}));

    // Position 5 lies past a's four words and is short, yet a stays open.
    eopen_block_set(a, 5, status);
    EXPECT_EQ(status, kEntityShort);
    EXPECT_EQ(vantu::control::open_entity(), a);
    edelet(b, status);
    // A deleted entity cannot be restored.
    eopen_block_set(b, 0, status);
    EXPECT_EQ(status, kEntityMissing);
    eopen_block_set(0, 0, status);  // nothing was open: nothing is open again
    EXPECT_EQ(status, 0);
    EXPECT_EQ(vantu::control::open_entity(), 0);
}

// ---- attributes and tools -------------------------------------------------------------------

TEST_F(HostEntity, AttributesReadWriteAndRefuse)
{
    const int id = stored_entity(1, 1, {});
    // One call per row: the id, the mode (1 reads, 2 writes), the key, the value passed in, and
    // the status and value expected afterwards.
    struct row {
        int id;
        int mode;
        const char* key;
        int value_in;
        int status;
        int value_out;
    };
    const row rows[] = {
        {id, 1, "CO", 99, 1, 0},  // never set: 0, status 1
        {id, 2, "CO", 3, 0, 3},
        {id, 1, "CO", 99, 0, 3},
        {id, 2, "PE", 2, 0, 2},
        {id, 1, "CL", 99, 0, 1},  // class
        {id, 2, "TY", 9, 0, 9},   // sets the type
        {id, 1, "TY", 0, 0, 9},
        {id, 1, "C", 5, kEntityNotOpen, 5},  // key of one character
        {id, 1, "COL", 5, kEntityNotOpen, 5},
        {id, 1, "C-", 5, kEntityNotOpen, 5},
        {id, 3, "CO", 5, kEntityNotOpen, 5},  // unknown mode
        {id + 1, 1, "CO", 5, kEntityMissing, 5},
    };
    for (const row& r : rows) {
        // status starts at -99, so each row shows what eattc wrote; refused calls leave value as
        // it was passed in.
        int value = r.value_in, status = -99;
        eattc(r.id, r.mode, r.key, value, status);
        EXPECT_EQ(status, r.status) << r.key << " mode " << r.mode;
        EXPECT_EQ(value, r.value_out) << r.key << " mode " << r.mode;
    }
    const auto e = vantu::control::get_entity(id);
    EXPECT_EQ(e->type, 9);
    // Only CO and PE are kept in the attributes map; CL reads the class and TY writes the type.
    EXPECT_EQ(e->attributes, (std::map<std::string, int>{{"CO", 3}, {"PE", 2}}));
}

TEST_F(HostEntity, ToolsAreClassTwentyWithAToolClassAsType)
{
    // Each row gives a class, a type and the result etool must return.
    struct row {
        int entity_class;
        int type;
        int tool;
    };
    // Of the rows tried, class 20 counts as a tool only with types 1, 2, 10 and 15, and no other
    // class does.
    const row rows[] = {{20, 1, 1},  {20, 2, 1}, {20, 10, 1}, {20, 15, 1}, {20, 14, 0},
                        {20, 11, 0}, {20, 0, 0}, {13, 2, 0},  {1, 1, 0}};
    for (const row& r : rows) {
        const int id = stored_entity(r.entity_class, r.type, {1, 2});
        EXPECT_EQ(etool(id), r.tool) << r.entity_class << "/" << r.type;
    }
    // Id 0 and an id with no entity give 0.
    EXPECT_EQ(etool(0), 0);
    EXPECT_EQ(etool(12345), 0);
}

// ---- part file ------------------------------------------------------------------------------

namespace {
// Collects a copy of each entity, in the order of entity_ids.
std::vector<vantu::control::entity_record> all_entities()
{
    std::vector<vantu::control::entity_record> records;
    for (int id : vantu::control::entity_ids()) records.push_back(*vantu::control::get_entity(id));
    return records;
}

// Compares every stored part of an entity: id, class, type, words and attributes.
bool same_entity(const vantu::control::entity_record& a, const vantu::control::entity_record& b)
{
    return a.id == b.id && a.entity_class == b.entity_class && a.type == b.type && a.words == b.words &&
           a.attributes == b.attributes;
}

}  // namespace

TEST_F(HostEntity, PartFileRoundTripIsExact)
{
    using namespace vantu::control;
    add_line({0.1, 1.0 / 3.0, -2.5e-7}, {1e6, 2.0 / 7.0, 0.0});
    const int arc = add_arc({1.0 / 3.0, -0.0, 5.0}, 0.7, 0.1, 33.3333333333, {0.0, 0.6, 0.8});
    add_arc({0.0, 0.0, 0.0}, 2.0, -90.0, 270.0);  // a full turn from -90: saved as a circle
    add_circle({1.0, 1.0, 0.0}, 1e-3, {0.0, 0.0, -1.0});
    add_point({-1.5, 2.0, 3.0});
    // Raw words of class 20, holding a float's bits and 65535.
    add_entity(20, 2, {1, 2, std::bit_cast<word>(0.25f), -1, 65535});
    const int extended = add_line({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0});
    set_attribute(arc, "CO", 4);
    set_attribute(arc, "SL", 1);
    int c = 0, t = 0, status = 0;
    eopen(extended, c, t, status);  // the module appends words after a curve record
    // Skips over the line record's words, then appends one double after them.
    eskipn(kLineWords, status);
    const double extra = 0.1;
    eputd(1, &extra, status);
    eclose(status);

    const auto before = all_entities();
    const std::string saved = save_part_text();
    load_part_text(saved, "round trip");
    const auto after = all_entities();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(same_entity(before[i], after[i])) << "entity " << before[i].id;
    // Saving the reloaded part gives the same text, so a second round trip changes nothing.
    EXPECT_EQ(save_part_text(), saved);
    // The full-turn arc added above is written as a circle.
    EXPECT_NE(saved.find("\"circle\""), std::string::npos);
}

TEST_F(HostEntity, HandWrittenEntitiesLoad)
{
    // The words of entity 12 are a plain integer, a real of one word, a double of two, a text of
    // two words and 4294967295, seven words in all.
    vantu::control::load_part_text(R"({"entities": [
        {"id": 4, "kind": "line", "start": [0, 0, 0], "end": [3, 4, 0], "attributes": {"CO": 2}},
        {"id": 9, "kind": "circle", "centre": [1, 1, 0], "radius": 2},
        {"id": 12, "kind": "words", "class": 20, "type": 2,
         "words": [7, {"real": 1.5}, {"double": 0.1}, {"text": "MILL T1"}, 4294967295]}
    ]})",
                                   "hand");
    int c = 0, t = 0, status = 0;
    eopen(4, c, t, status);
    EXPECT_EQ(c, kCurveClass);
    EXPECT_EQ(t, kLineType);
    double point[3];
    // The line is 5 long and its parameter is the distance along it, so 2.5 gives the midpoint
    // (1.5, 2, 0).
    evcrvd(4, 2.5, point, nullptr, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(host_test::distance_between(point, {1.5, 2.0, 0.0}), 0.0, 1e-12);
    double start = 0.0, end = 0.0;
    // The circle's parameter spans one full turn, 2π.
    curve_limits(9, start, end, status);
    EXPECT_DOUBLE_EQ(end - start, 2.0 * std::numbers::pi);
    const auto words = vantu::control::get_entity(12)->words;
    ASSERT_EQ(words.size(), 7u);
    EXPECT_EQ(word_to_real(words[1]), 1.5f);
    EXPECT_EQ(words_to_double(&words[2]), 0.1);
    // The text "MILL T1" is padded with a space to fill two words of four characters.
    EXPECT_EQ(word_to_text4(words[4]) + word_to_text4(words[5]), "MILL T1 ");
    // 4294967295 is stored as the word -1.
    EXPECT_EQ(words[6], -1);
    EXPECT_EQ(etool(12), 1);
}

TEST_F(HostEntity, MalformedEntitiesNameTheIndexAndTheField)
{
    struct row {
        const char* entity;
        const char* expected;
    };
    const row rows[] = {
        {R"({"id": 1, "kind": "arc", "centre": [0,0,0], "radius": 0, "start_angle_deg": 0, "end_angle_deg": 90})",
         "entities[1] \"radius\": must be above 0"},
        {R"({"id": 1, "kind": "arc", "centre": [0,0,0], "radius": 1, "start_angle_deg": 90, "end_angle_deg": 90})",
         "entities[1] \"end_angle_deg\""},
        {R"({"id": 1, "kind": "arc", "centre": [0,0,0], "radius": 1, "start_angle_deg": 0, "end_angle_deg": 361})",
         "entities[1] \"end_angle_deg\""},
        {R"({"id": 1, "kind": "circle", "centre": [0,0], "radius": 1})",
         "entities[1] \"centre\": must be an array of 3"},
        {R"({"id": 1, "kind": "circle", "centre": [0,0,0], "radius": 1, "normal": [0,0,0]})", "entities[1] \"normal\""},
        {R"({"id": 1, "kind": "line", "start": [0,0,0], "end": [0,0,0]})", "entities[1] \"end\": degenerate"},
        {R"({"id": 1, "kind": "circle", "centre": [0,0,0], "radius": 1e-9})", "entities[1] \"radius\": degenerate"},
        {R"({"id": 1, "kind": "circle", "centre": [0,0,0], "radius": 1, "normal": [0,1e-9,0]})",
         "entities[1] \"normal\": degenerate"},
        {R"({"id": 1, "kind": "circle", "centre": [0,0,0], "radius": 1, "start_angle_deg": 1e300})",
         "entities[1] \"start_angle_deg\": degenerate"},
        {R"({"id": 1, "kind": "point", "point": [0,"x",0]})", "entities[1] \"point\": must be a number"},
        {R"({"id": 1.5, "kind": "point", "point": [0,0,0]})", "entities[1] \"id\": must be an integer"},
        {R"({"id": 1, "kind": "line", "start": [0,0,0]})", "entities[1] \"end\": missing"},
        {R"({"id": 1, "kind": "line", "start": [0,0,0], "end": [1,0,0], "radius": 2})",
         "entities[1] \"radius\": unknown"},
        {R"({"id": 1, "kind": "line", "start": [0,0,0], "end": [1,0,0], "type": 2})",
         "entities[1] \"type\": must be 1"},
        {R"({"id": 1, "kind": "helix"})", "entities[1] \"kind\""},
        {R"({"id": 0, "kind": "point", "point": [0,0,0]})", "entities[1] \"id\""},
        {R"({"id": 5, "kind": "point", "point": [0,0,0]})", "entities[1] \"id\": used by an earlier"},
        {R"({"id": 1, "kind": "words", "type": 1, "words": []})", "entities[1] \"class\": missing"},
        {R"({"id": 1, "kind": "words", "class": 1, "type": 1, "words": [1.5]})", "entities[1] \"words\""},
        {R"({"id": 1, "kind": "words", "class": 1, "type": 1, "words": [4294967296]})", "entities[1] \"words\""},
        {R"({"id": 1, "kind": "point", "point": [0,0,0], "attributes": {"CL": 1}})", "entities[1] \"attributes\""},
        {R"({"id": 1, "kind": "point", "point": [0,0,0], "attributes": {"COL": 1}})", "entities[1] \"attributes\""},
        {R"([1])", "entities[1]: an entity is a JSON object"},
    };
    // Each bad entity follows a valid point with id 5, so it is entities[1], and id 5 is already
    // taken.
    for (const row& r : rows) {
        const std::string part =
            std::string(R"({"entities": [{"id": 5, "kind": "point", "point": [1,2,3]}, )") + r.entity + "]}";
        try {
            vantu::control::load_part_text(part, "bad.json");
            ADD_FAILURE() << "accepted: " << r.entity;
        } catch (const vantu::control::part_error& e) {
            // Only the expected part of the message is checked, not the whole text.
            EXPECT_NE(std::string(e.what()).find(r.expected), std::string::npos) << e.what();
        }
    }
}

// ---- curves -----------------------------------------------------------------------------------

TEST_F(HostEntity, ArcsAreEvaluatedAboutTheirNormal)
{
    using vantu::control::add_arc;
    // Each row gives the normal, the angle and the expected point on an arc of centre (1, 2, 0)
    // and radius 5.
    struct row {
        vantu::control::point3 normal;
        double angle_deg;
        vantu::control::point3 expected;  // centre (1, 2, 0), radius 5
    };
    const row rows[] = {
        {{0, 0, 1}, 0.0, {6, 2, 0}},
        {{0, 0, 1}, 90.0, {1, 7, 0}},
        {{0, 0, 1}, 180.0, {-4, 2, 0}},
        {{0, 0, -1}, 90.0, {1, -3, 0}},                                          // clockwise seen from the top
        {{0, 0, 7}, 45.0, {1 + 5 / std::sqrt(2.0), 2 + 5 / std::sqrt(2.0), 0}},  // normal of any length
        {{1, 0, 0}, 0.0, {1, 7, 0}},  // normal along X: reference direction world Y
        {{1, 0, 0}, 90.0, {1, 2, 5}},
        {{0, 1, 0}, 90.0, {1, 2, -5}},  // X projected stays X; Y = normal x X = -Z
    };
    for (const row& r : rows) {
        // A new arc for each row, spanning 0 to 180 degrees about the row's normal.
        const int id = add_arc({1, 2, 0}, 5.0, 0.0, 180.0, r.normal);
        double point[3], derivative[3];
        int status = -9;
        // The parameter is the angle in radians.
        evcrvd(id, r.angle_deg * std::numbers::pi / 180.0, point, derivative, status);
        ASSERT_EQ(status, 0);
        EXPECT_LT(host_test::distance_between(point, r.expected), 1e-12)
            << r.normal[0] << r.normal[1] << r.normal[2] << " @ " << r.angle_deg;
        const double speed = std::hypot(derivative[0], derivative[1], derivative[2]);
        EXPECT_NEAR(speed, 5.0, 1e-12);  // |d point / d angle| = radius
    }
}

TEST_F(HostEntity, EvaluationChecksItsParameter)
{
    const int line = vantu::control::add_line({0, 0, 0}, {3, 4, 0});
    const int point_id = vantu::control::add_point({7, 8, 9});
    const int words = vantu::control::add_entity(1, 2, {1, 2, 3});  // an arc record cut short
    double p[3], d[3];
    int status = 0;
    evcrvd(line, 5.0 + 0.5e-6, p, d, status);  // within the host tolerance: the end point
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host_test::distance_between(p, {3, 4, 0}), 0.0);
    EXPECT_NEAR(d[0], 0.6, 1e-15);
    // 5.01 lies beyond the line's length 5 by more than the tolerance, so it is refused with -1.
    evcrvd(line, 5.01, p, d, status);
    EXPECT_EQ(status, -1);
    evcrvd(line, std::nan(""), p, d, status);
    EXPECT_EQ(status, -1);
    // A point evaluates to its position at parameter 0.
    evcrvd(point_id, 0.0, p, d, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host_test::distance_between(p, {7, 8, 9}), 0.0);
    // An arc record of three words is refused with -1.
    evcrvd(words, 0.0, p, d, status);
    EXPECT_EQ(status, -1);
    evcrvd(999, 0.0, p, d, status);
    EXPECT_EQ(status, kEntityMissing);
    float fp[3];
    // The float form: 2.5 along the line gives y = 2.0.
    evcrv(line, 2.5f, fp, nullptr, status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(fp[1], 2.0f);
}

TEST_F(HostEntity, ArcPolylineChordsStayWithinTheTolerance)
{
    // The seed is fixed, and failures print the seed and trial, so any failing case can be run
    // again.
    const unsigned seed = 20240611;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> exponent(-6.0, 0.0);
    for (int trial = 0; trial < 200; ++trial) {
        const vantu::control::point3 centre = {100 * unit(random), 100 * unit(random), 10 * unit(random)};
        vantu::control::point3 normal = {unit(random), unit(random), unit(random)};
        if (std::hypot(normal[0], normal[1], normal[2]) < 0.1) normal = {0, 0, 1};
        // The radius is 10 to a power between -2 and 4, so it ranges from 0.01 to 10000.
        const double radius = std::pow(10.0, 3.0 * (unit(random) + 1.0) - 2.0);
        const double start = 360.0 * unit(random);
        // The sweep ranges from 1 to 360 degrees.
        const double sweep = 1.0 + 359.0 * (unit(random) + 1.0) / 2.0;
        // The tolerance is the radius times 10 to a power between -6 and 0.
        const double tolerance = radius * std::pow(10.0, exponent(random));
        const int id = vantu::control::add_arc(centre, radius, start, start + sweep, normal);
        const double t0 = start * std::numbers::pi / 180.0, t1 = (start + sweep) * std::numbers::pi / 180.0;
        // Odd trials ask for the polyline from the end back to the start.
        const bool reversed = trial % 2 == 1;

        std::vector<double> points(3 * 20000);
        int count = 0, status = 0;
        // Three coordinates per point and room for 20000 points.
        crvpld2(id, reversed ? t1 : t0, reversed ? t0 : t1, tolerance, 3, 20000, points.data(), count, status);
        ASSERT_EQ(status, 0) << "seed " << seed << " trial " << trial;
        ASSERT_GE(count, 2);
        double first[3], last[3];
        evcrvd(id, reversed ? t1 : t0, first, nullptr, status);
        evcrvd(id, reversed ? t0 : t1, last, nullptr, status);
        // The end points must equal the evaluated ends exactly, not just lie near them.
        EXPECT_EQ(host_test::distance_between(first, {points[0], points[1], points[2]}), 0.0);
        EXPECT_EQ(
            host_test::distance_between(last, {points[3 * count - 3], points[3 * count - 2], points[3 * count - 1]}),
            0.0);
        for (int i = 0; i + 1 < count; ++i) {
            const double* a = &points[3 * i];
            const double* b = &points[3 * i + 3];
            // Every vertex must lie on the circle, within a bound that grows with the radius and
            // the centre's distance from the origin.
            EXPECT_NEAR(host_test::distance_between(a, centre), radius, 1e-9 * (radius + 100))
                << "seed " << seed << " trial " << trial;
            const double mid[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
            // A chord's midpoint falls inside the circle by its sagitta, which must not exceed the
            // tolerance.
            EXPECT_LE(radius - host_test::distance_between(mid, centre), tolerance)
                << "seed " << seed << " trial " << trial << " chord " << i;
        }
        // Not wastefully fine: one chord fewer would break the tolerance or exceed a quarter turn.
        if (count > 2) {
            // With one chord fewer, each chord would span sweep/(count-2). Its sagitta is
            // 2r·sin²(step/4); for r = 1 and a quarter turn that is about 0.293.
            const double step = sweep / (count - 2) * std::numbers::pi / 180.0;
            EXPECT_TRUE(2.0 * radius * std::pow(std::sin(step / 4.0), 2) > 0.99 * tolerance ||
                        step > std::numbers::pi / 2.0)
                << "seed " << seed << " trial " << trial;
        }
    }
}

TEST_F(HostEntity, PolylineOfLinesPointsAndRefusals)
{
    const int line = vantu::control::add_line({0, 0, 1}, {10, 0, 1});
    const int circle = vantu::control::add_circle({0, 0, 0}, 10.0);
    const int words = vantu::control::add_entity(9, 9, {});
    double points[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int count = 0, status = 0;
    // Dimension 2 writes x, y for each point: the line from 2 to 7 gives (2, 0) and (7, 0), and
    // the fifth slot stays -1.
    crvpld2(line, 2.0, 7.0, 1e-9, 2, 4, points, count, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<double>(points, points + 5), (std::vector<double>{2, 0, 7, 0, -1}));  // x, y pairs

    double few[6] = {-1, -1, -1, -1, -1, -1};
    // Room for only two points is short: kEntityShort, count set to the number needed, and nothing
    // written.
    crvpld2(circle, 0.0, 2 * std::numbers::pi, 0.01, 3, 2, few, count, status);
    EXPECT_EQ(status, kEntityShort);
    EXPECT_GT(count, 2);                                                          // the number needed
    EXPECT_EQ(few[0], -1.0);                                                      // nothing written
    // Tolerance 100 is larger than radius 10, yet the chords stay at quarter turns: four chords
    // and five points.
    crvpld2(circle, 0.0, 2 * std::numbers::pi, 100.0, 3, 2, few, count, status);  // coarse: still quarter turns
    EXPECT_EQ(status, kEntityShort);
    EXPECT_EQ(count, 5);

    struct refusal {
        int id;
        double t0, t1, tolerance;
        int dimension, capacity;
        int status;
    };
    // The rows refuse, in order: zero tolerance, negative tolerance, dimension 4, t1 of 11 past
    // the line's length, capacity -1, a words entity, and a missing id.
    const refusal refusals[] = {
        {line, 0, 10, 0.0, 3, 2, -1},           {line, 0, 10, -1.0, 3, 2, -1}, {line, 0, 10, 0.1, 4, 2, -1},
        {line, 0, 11, 0.1, 3, 2, -1},           {line, 0, 10, 0.1, 3, -1, -1}, {words, 0, 0, 0.1, 3, 2, -1},
        {777, 0, 0, 0.1, 3, 2, kEntityMissing},
    };
    for (const refusal& r : refusals) {
        crvpld2(r.id, r.t0, r.t1, r.tolerance, r.dimension, r.capacity, points, count, status);
        EXPECT_EQ(status, r.status) << r.id << " " << r.tolerance << " " << r.dimension;
    }
    const int point_id = vantu::control::add_point({1, 2, 3});
    // A point gives a single point.
    crvpld2(point_id, 0, 0, 0.1, 3, 2, points, count, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 1);
}

TEST_F(HostEntity, ModuleWrittenCurveRecordsAreCurves)
{
    int id = 0, status = 0;
    estore(kCurveClass, kArcType, id, status);
    // Nine doubles written by the module; the host reads them as an arc of radius 2 about the
    // origin whose parameter runs to 2π.
    const double record[9] = {0, 0, 0, 0, 0, 1, 2.0, 0.0, 360.0};
    eputd(9, record, status);
    eclose(status);
    double start = 0, end = 0;
    curve_limits(id, start, end, status);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(end, 2 * std::numbers::pi);
    double p[3];
    // Half a turn lands at (-2, 0, 0).
    evcrvd(id, std::numbers::pi, p, nullptr, status);
    EXPECT_LT(host_test::distance_between(p, {-2, 0, 0}), 1e-12);
    EXPECT_NE(vantu::control::entities_text().find("arc centre (0.0000, 0.0000, 0.0000) radius 2.0000"),
              std::string::npos);
}
