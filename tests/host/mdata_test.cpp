// Host module data: a missing key leaves the caller's block untouched, reads never write past
// what the caller asked for, keys are blank-padded or refused, and records survive a part-file
// round trip word for word (hand-written reals and texts included).
#include "host/control.hpp"
#include "host/vantu.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <nlohmann/json.hpp>

namespace {

using namespace vantu::control;

// A word pattern none of the stored records hold, so any block word still equal to it after a call
// shows the call never wrote there.
constexpr word kSentinel = 0x5A5A5A5A;

// Resetting before and after each test clears stored records and work-model counts, so no test
// sees another's state.
class HostModuleData : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
};

// Status starts at 99 so a call that never sets it fails the assertion; an ASSERT in a void helper
// only returns from the helper, so the calling test goes on running.
void put_data(std::string_view key, const std::vector<word>& words, int kind = 1)
{
    int status = 99;
    mdputn(key, kind, static_cast<int>(words.size()), words.data(), status);
    ASSERT_EQ(status, 0);
}

}  // namespace

TEST_F(HostModuleData, MissingKeyAnswersOneAndLeavesTheBlockUntouched)
{
    std::array<word, 4> block;
    block.fill(kSentinel);
    int status = 0;
    // All three readers are tried on absent keys and must each answer 1 without touching the four
    // sentinel words.
    mdget("NPRC", block.data(), 4, status);
    EXPECT_EQ(status, 1);
    mdgetn("UITR", 1, 4, block.data(), status);
    EXPECT_EQ(status, 1);
    mdgetc("EDA2", 4, block.data(), status);
    EXPECT_EQ(status, 1);
    for (word w : block) EXPECT_EQ(w, kSentinel);
    // Only "host_error" texts are checked here; the answer 1 alone reports the missing record.
    EXPECT_TRUE(texts_of("host_error").empty()) << "a missing record is an answer, not an error";
}

TEST_F(HostModuleData, ReadsNeverWriteMoreThanAskedNorMoreThanStored)
{
    // The record is {1, 2, 3, 4, 5}, so word i of a read holds i + 1; this is what the check on
    // each block word relies on.
    put_data("KQ47", {1, 2, 3, 4, 5});
    struct row {
        const char* what;
        int asked;
        int written;  // words the read must write; the rest stays kSentinel
    };
    const row rows[] = {
        {"capacity below the record", 3, 3},
        {"capacity equal to the record", 5, 5},
        {"record shorter than asked", 8, 5},
        {"nothing asked", 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row runs through all three readers with a fresh ten-word block. For the row asking
        // 8 of a 5-word record, words 0 to 4 get 1 to 5 and words 5 to 9 stay the sentinel.
        for (int read = 0; read < 3; ++read) {
            std::array<word, 10> block;
            block.fill(kSentinel);
            int status = 99;
            if (read == 0) mdget("KQ47", block.data(), r.asked, status);
            if (read == 1) mdgetn("KQ47", 1, r.asked, block.data(), status);
            if (read == 2) mdgetc("KQ47", r.asked, block.data(), status);
            EXPECT_EQ(status, 0);
            for (int i = 0; i < 10; ++i) EXPECT_EQ(block[i], i < r.written ? i + 1 : kSentinel) << "word " << i;
        }
    }
}

TEST_F(HostModuleData, KeysAreBlankPaddedAndBadKeysOrCountsRefused)
{
    // A two-character key is stored as "AB  ", blank-padded to four, and both spellings reach the
    // same record.
    put_data("AB", {7});
    EXPECT_EQ(get_record("AB  "), std::vector<word>{7});
    word w = 0;
    int status = 99;
    mdget("AB  ", &w, 1, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(record_keys(), std::vector<std::string>{"AB  "});

    struct row {
        const char* what;
        std::function<void(int&)> call;
    };
    // One block serves every refused call below, so the check after the loop proves none of them
    // wrote into it.
    word block[2] = {kSentinel, kSentinel};
    // Each call must answer -1 and raise exactly one host_error text; the rows cover a
    // five-character key, an empty key, negative capacity, a null block with words asked, and
    // counts below zero or above kMaxRecordWords.
    const std::vector<row> rows = {
        {"key of five characters on read", [&](int& s) { mdget("ABCDE", block, 2, s); }},
        {"key of five characters on write", [&](int& s) { mdputn("ABCDE", 1, 1, block, s); }},
        {"empty key", [&](int& s) { mdputc("", 1, block, s); }},
        {"negative capacity", [&](int& s) { mdget("AB", block, -1, s); }},
        {"null block with words asked", [&](int& s) { mdgetn("AB", 1, 2, nullptr, s); }},
        {"negative count on write", [&](int& s) { mdptnc("AB", 3, -2, block, s); }},
        {"absurd count on write", [&](int& s) { mdputn("AB", 3, kMaxRecordWords + 1, block, s); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Messages are cleared per row so the count of one error belongs to that call alone.
        clear_messages();
        int s = 0;
        r.call(s);
        EXPECT_EQ(s, -1);
        EXPECT_EQ(texts_of("host_error").size(), 1u);
    }
    EXPECT_EQ(block[0], kSentinel);
    EXPECT_EQ(get_record("AB"), std::vector<word>{7}) << "refused writes change nothing";
    EXPECT_FALSE(get_record("ABCDE").has_value());
}

TEST_F(HostModuleData, WritesReplaceRecordsWithTheirKind)
{
    const word first[3] = {1, 2, 3};
    const word second[2] = {9, 8};
    int status = 99;
    mdputn("EDA2", 1, 3, first, status);
    // The second write replaces both the words and the kind; the status check only reflects this
    // last call.
    mdptnc("EDA2", 3, 2, second, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(get_record("EDA2"), (std::vector<word>{9, 8}));
    EXPECT_EQ(record_kind("EDA2"), 3);
    mdputc("CLP1", 2, first, status);
    // mdputc takes no kind, and its record gets kPlainRecordKind.
    EXPECT_EQ(record_kind("CLP1"), kPlainRecordKind);
    // A zero count with a null block is accepted and creates an empty record rather than no
    // record.
    mdputn("NONE", 1, 0, nullptr, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(get_record("NONE"), std::vector<word>{}) << "an empty record exists";

    // With the fault injected, the mdputn below answers -5 instead of writing.
    inject_fault("mdputn", 1, 1, -5);
    mdputn("EDA2", 1, 3, first, status);
    EXPECT_EQ(status, -5);
    EXPECT_EQ(get_record("EDA2"), (std::vector<word>{9, 8})) << "a failed write keeps the old record";
}

TEST_F(HostModuleData, PartRoundTripKeepsEveryWord)
{
    word twin[2];
    double_to_words(-2.25, twin);
    // The record mixes zero, -1, both 32-bit extremes, two reals and the two words of a double, to
    // show each bit pattern survives saving and loading.
    put_data("KQ47", {0, -1, INT32_MIN, INT32_MAX, real_to_word(0.1f), real_to_word(-1e30f), twin[0], twin[1]}, 1);
    put_data("PPN4", {text4_to_word("NAME"), text4_to_word("X")}, 3);
    put_data("NPRC", {}, 7);
    const std::string saved = save_part_text();

    reset();
    EXPECT_FALSE(get_record("KQ47").has_value());
    load_part_text(saved, "round trip");
    // Saving the reloaded records yields the very same text, so a load followed by a save is
    // stable.
    EXPECT_EQ(save_part_text(), saved);
    EXPECT_EQ(get_record("KQ47"), (std::vector<word>{0, -1, INT32_MIN, INT32_MAX, real_to_word(0.1f),
                                                     real_to_word(-1e30f), twin[0], twin[1]}));
    EXPECT_EQ(record_kind("PPN4"), 3);
    EXPECT_EQ(record_kind("NPRC"), 7);

    // Saving writes plain integers, so nothing is lost to a real or text form.
    auto section = nlohmann::json::parse(saved)["module_data"];
    // Reals and doubles were stored as raw words, so the saved form holds them as integers and
    // loses no bits.
    for (const auto& entry : section["KQ47"]["words"]) EXPECT_TRUE(entry.is_number_integer());
}

TEST_F(HostModuleData, HandWrittenRealsTextsAndDoublesLoadIntoExactWords)
{
    // Hand-written entries may be objects: a real becomes one word, a text is cut into
    // four-character words, and a double becomes two words. So the four entries here load as six
    // words.
    load_part_text(R"({"module_data": {
        "HEI8": {"kind": 2, "words": [5, {"real": 1.5}, {"text": "ABCDEF"}, {"double": 2.5}]},
        "AB":   {"kind": 3, "words": []}
    }})",
                   "hand");
    word twin[2];
    double_to_words(2.5, twin);
    EXPECT_EQ(get_record("HEI8"),
              (std::vector<word>{5, real_to_word(1.5f), text4_to_word("ABCD"), text4_to_word("EF"), twin[0], twin[1]}));
    // The last text word holds "EF" padded with blanks to four characters.
    EXPECT_EQ(word_to_text4(get_record("HEI8")->at(3)), "EF  ");
    EXPECT_EQ(get_record("AB  "), std::vector<word>{});
}

TEST_F(HostModuleData, MalformedSectionsAreRefusedNamingTheRecord)
{
    struct row {
        const char* section;
        const char* named;  // part of the error text
    };
    // 4294967296 is one past the unsigned 32-bit range and -2147483649 is one below INT32_MIN;
    // word entries are counted from 1; "AB" and "AB  " name one record once padded, hence "twice".
    const row rows[] = {
        {R"([1, 2])", "module_data"},
        {R"({"TOOLONG": {"kind": 1, "words": []}})", "TOOLONG"},
        {R"({"KQ47": {"kind": 1.5, "words": []}})", "kind"},
        {R"({"KQ47": {"words": []}})", "kind"},
        {R"({"KQ47": {"kind": 1}})", "words"},
        {R"({"KQ47": {"kind": 1, "words": [4294967296]}})", "32-bit"},
        {R"({"KQ47": {"kind": 1, "words": [-2147483649]}})", "32-bit"},
        {R"({"KQ47": {"kind": 1, "words": ["text"]}})", "word entry 1"},
        {R"({"KQ47": {"kind": 1, "words": [1, {"real": "x"}]}})", "word entry 2"},
        {R"({"KQ47": {"kind": 1, "words": [{"real": 1e300}]}})", "beyond a float"},
        {R"({"KQ47": {"kind": 1, "words": [{"text": ""}]}})", "text"},
        {R"({"KQ47": {"kind": 1, "words": [{"real": 1, "text": "A"}]}})", "word entry 1"},
        {R"({"KQ47": {"kind": 1, "words": [], "extra": 0}})", "extra"},
        {R"({"AB": {"kind": 1, "words": []}, "AB  ": {"kind": 1, "words": []}})", "twice"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.section);
        try {
            // The second argument is the source name, and every error text must carry it along
            // with the offending piece.
            load_part_text(std::string(R"({"module_data": )") + r.section + "}", "bad.json");
            // Reached only if the load did not throw; an exception of another type escapes and
            // fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const part_error& e) {
            EXPECT_NE(std::string(e.what()).find(r.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
}

// updtwa 1 notes a changed tool path; 2 saves the part as it stands (its module data included),
// in memory; other modes do nothing.
TEST_F(HostModuleData, WorkModelUpdatesCountChangesAndSaveThePart)
{
    put_data("BKUP", {7});
    for (int mode : {1, 1, 0, 3}) updtwa(mode);
    EXPECT_EQ(work_model_changes(), 2);
    EXPECT_EQ(work_model_saves(), 0);
    EXPECT_EQ(work_model_saved_text(), "");
    updtwa(2);
    EXPECT_EQ(work_model_saves(), 1);
    // The in-memory save holds the module data present when mode 2 ran.
    EXPECT_EQ(nlohmann::json::parse(work_model_saved_text())["module_data"]["BKUP"]["words"][0], 7);
    EXPECT_EQ(tstrg_flg_get(), 0) << "the test-string switch is off unless a run sets it";
    reset();
    // Reset also clears the count of work-model saves.
    EXPECT_EQ(work_model_saves(), 0);
}
