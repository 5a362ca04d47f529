// Host messages: every channel records its text exactly and the line a user sees, in order;
// length-bounded calls never read past their count or a terminator; the log is bounded.
#include "host/control.hpp"
#include "host/core/message_log.hpp"
#include "host/vantu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Each test starts and ends with a reset, because the message log these checks read lives in
// shared vantu::control state and would otherwise carry records from one test into the next.
class HostMessages : public ::testing::Test {
protected:
    void SetUp() override { vantu::control::reset(); }
    void TearDown() override { vantu::control::reset(); }
};

// A heap copy of text with its terminator and nothing after it, so a read past the terminator
// is an overrun the sanitizer build reports.
std::unique_ptr<char[]> exact_copy(const char* text)
{
    // n counts the terminator, so "XY" gives a 3-byte copy that ends exactly at the terminator.
    std::size_t n = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(n);
    std::memcpy(copy.get(), text, n);
    return copy;
}

}  // namespace

// Each row pairs a call on one channel with the record it must leave: the channel name, the text
// as passed, and the line a user sees. All rows are sent first and then compared index by index,
// so the log must keep send order across channels.
TEST_F(HostMessages, EveryChannelRecordsTextAndLineInOrder)
{
    struct row {
        std::function<void()> send;
        vantu::control::message expected;
    };
    // 79 dashes sent with a count of 79, so the count covers the whole string and both text and
    // line are the full dashes.
    const std::string dashes(79, '-');
    // Worked cases from the rows. erou1c appends a space and the integer ("INITMC, FOR CODE=" with
    // 5 gives "INITMC, FOR CODE= 5"). user1c with 'I' rounds, so 2.6 gives 3. 'R' writes four
    // decimals, so 12.5 gives 12.5000. usms1c with an empty text starts the line with the number.
    // dbg_printf keeps the trailing newline in the text but drops it from the line.
    const std::vector<row> rows = {
        {[] { eroutc("TPSKIP,ERRORS IN LIST", 0); }, {"eroutc", "TPSKIP,ERRORS IN LIST", "TPSKIP,ERRORS IN LIST"}},
        {[] { erou1c("INITMC, FOR CODE=", 5); }, {"erou1c", "INITMC, FOR CODE=", "INITMC, FOR CODE= 5"}},
        {[] { erou1c("[tpget] where = ", -7); }, {"erou1c", "[tpget] where = ", "[tpget] where = -7"}},
        {[] { errout("INSMSG, ERRORS IN LIST", 0, 22); },
         {"errout", "INSMSG, ERRORS IN LIST", "INSMSG, ERRORS IN LIST"}},
        {[] { userrc("ERROR    : NO CONTOUR"); }, {"userrc", "ERROR    : NO CONTOUR", "ERROR    : NO CONTOUR"}},
        {[] { user1c("NUMBER OF PROCEDURES IN TOOL PATH EXCEEDED", 'I', 199, ""); },
         {"user1c", "NUMBER OF PROCEDURES IN TOOL PATH EXCEEDED", "NUMBER OF PROCEDURES IN TOOL PATH EXCEEDED 199"}},
        {[] { user1c("ONLY", 'I', 15001, "POINTS PER PASS ARE AVAILABLE"); },
         {"user1c", "ONLY", "ONLY 15001 POINTS PER PASS ARE AVAILABLE"}},
        {[] { user1c("WARNING: TYPE OF OUTER CONTOUR ", 'I', 3, "WAS CHANGED FROM STOCK TO PART"); },
         {"user1c", "WARNING: TYPE OF OUTER CONTOUR ",
          "WARNING: TYPE OF OUTER CONTOUR 3 WAS CHANGED FROM STOCK TO PART"}},
        {[] { user1c("HOLDER NO. 1 - bottom diameter should be greater than", 'R', 12.5, ""); },
         {"user1c", "HOLDER NO. 1 - bottom diameter should be greater than",
          "HOLDER NO. 1 - bottom diameter should be greater than 12.5000"}},
        {[] { user1c("DIAMETER", 'U', 0.0001, "MM"); }, {"user1c", "DIAMETER", "DIAMETER 0.0001 MM"}},
        {[] { user1c("COUNT", 'I', 2.6, ""); }, {"user1c", "COUNT", "COUNT 3"}},
        {[] { usmsgc("ATTENTION: CHECK"); }, {"usmsgc", "ATTENTION: CHECK", "ATTENTION: CHECK"}},
        {[] { usms1c("", 20, " PASSES COMPLETED. BACKUP STARTING"); },
         {"usms1c", "20 PASSES COMPLETED. BACKUP STARTING", "20 PASSES COMPLETED. BACKUP STARTING"}},
        {[] { shmsgc("WARNING  : LOW"); }, {"shmsgc", "WARNING  : LOW", "WARNING  : LOW"}},
        {[&dashes] { shlmsg(dashes.c_str(), 79); }, {"shlmsg", dashes, dashes}},
        {[] { prmptc("INDICATE CONTOUR"); }, {"prmptc", "INDICATE CONTOUR", "INDICATE CONTOUR"}},
        {[] { msg_mdls(319, 30); },
         {"msg_mdls", "319/30", "message 319/30 WARNING: THE ORIGIN OF THE PROCEDURE IS NOT FOUND"}},
        {[] {
             // With a value array, the msg_mdls line is the code pair followed by -2.5 in four
             // decimals, while the text holds only "331/41".
             const double z[] = {-2.5};
             msg_mdls(331, 41, {}, z);
         },
         {"msg_mdls", "331/41", "message 331/41 -2.5000"}},
        {[] { msg_prompt(319, 0); }, {"msg_prompt", "319/0", "prompt 319/0"}},
        {[] { shms1c("pass 3 done"); }, {"shms1c", "pass 3 done", "pass 3 done"}},
        {[] { dbg_printf("pkdm_alloc: %d requested, Buffer %d allocated: %d\n", 1000, 0, 1024); },
         {"dbg_printf", "pkdm_alloc: 1000 requested, Buffer 0 allocated: 1024\n",
          "pkdm_alloc: 1000 requested, Buffer 0 allocated: 1024"}},
    };
    for (const row& r : rows) r.send();

    const std::vector<vantu::control::message>& log = vantu::control::messages();
    // ASSERT rather than EXPECT, so a size mismatch stops the test before log[i] is indexed past
    // its end.
    ASSERT_EQ(log.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Names the row and channel in any failure below.
        SCOPED_TRACE("message " + std::to_string(i) + " on " + rows[i].expected.channel);
        EXPECT_EQ(log[i].channel, rows[i].expected.channel);
        EXPECT_EQ(log[i].text, rows[i].expected.text);
        EXPECT_EQ(log[i].line, rows[i].expected.line);
    }
    // texts_of and lines_of keep only one channel's records, in send order.
    EXPECT_EQ(vantu::control::texts_of("erou1c"), (std::vector<std::string>{"INITMC, FOR CODE=", "[tpget] where = "}));
    EXPECT_EQ(vantu::control::lines_of("msg_mdls"),
              (std::vector<std::string>{"message 319/30 WARNING: THE ORIGIN OF THE PROCEDURE IS NOT FOUND",
                                        "message 331/41 -2.5000"}));
}

// Each row sends the same exact-length heap copy to errout and shlmsg. The recorded text is the
// shorter of the count and the string length, and it is empty for a zero or negative count. For
// example, "ABCDEFGHIJ" with 4 gives "ABCD", and "XY" with 2147483647 stops at the terminator
// after two characters.
TEST_F(HostMessages, CountedTextsAreBoundedByCountAndTerminator)
{
    struct row {
        const char* what;
        const char* text;
        int count;
        std::string expected;
    };
    const row rows[] = {
        {"count shorter than the text", "ABCDEFGHIJ", 4, "ABCD"},
        {"count equal to the text", "ABCDE", 5, "ABCDE"},
        {"count beyond the terminator", "ABCDE", 100, "ABCDE"},
        {"absurd count", "XY", 2147483647, "XY"},
        {"zero count", "ABCDE", 0, ""},
        {"negative count", "ABCDE", -3, ""},
        {"empty text", "", 10, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Clear per row, so each texts_of call returns exactly this row's single record.
        vantu::control::clear_messages();
        // The exact copy turns any read past the terminator into a heap overrun instead of a
        // silent read of whatever follows.
        auto text = exact_copy(r.text);
        errout(text.get(), 0, r.count);
        shlmsg(text.get(), r.count);
        EXPECT_EQ(vantu::control::texts_of("errout"), std::vector<std::string>{r.expected});
        EXPECT_EQ(vantu::control::texts_of("shlmsg"), std::vector<std::string>{r.expected});
    }
    vantu::control::clear_messages();
    // A null text with a positive count is recorded as an empty text on both channels.
    errout(nullptr, 0, 10);
    shlmsg(nullptr, 10);
    EXPECT_EQ(vantu::control::texts_of("errout"), std::vector<std::string>{""});
    EXPECT_EQ(vantu::control::texts_of("shlmsg"), std::vector<std::string>{""});
}

// An unknown value kind 'Q' is formatted like 'R', with four decimals, and a separate host_error
// record names the call and the kind.
TEST_F(HostMessages, UnknownValueKindIsWrittenAsARealAndReported)
{
    user1c("VALUE", 'Q', 2.0, "");
    EXPECT_EQ(vantu::control::lines_of("user1c"), std::vector<std::string>{"VALUE 2.0000"});
    EXPECT_EQ(vantu::control::texts_of("host_error"),
              std::vector<std::string>{"user1c, UNKNOWN VALUE KIND 'Q', WRITTEN AS A REAL"});
}

TEST_F(HostMessages, OtherComponentsRecordAndResetClears)
{
    // record_message takes the channel, text and line directly and writes to the same ordered log,
    // so the eroutc record that follows it sits at index 1.
    vantu::record_message("question", "OK TO EXECUTE?", "OK TO EXECUTE? yes");
    eroutc("ONE", 0);
    EXPECT_EQ(vantu::control::texts_of("question"), std::vector<std::string>{"OK TO EXECUTE?"});
    EXPECT_EQ(vantu::control::lines_of("question"), std::vector<std::string>{"OK TO EXECUTE? yes"});
    EXPECT_EQ(vantu::control::messages()[1].text, "ONE");
    // clear_messages and reset each empty the log. The record sent between them shows that reset
    // clears it as well.
    vantu::control::clear_messages();
    EXPECT_TRUE(vantu::control::messages().empty());
    eroutc("TWO", 0);
    vantu::control::reset();
    EXPECT_TRUE(vantu::control::messages().empty());
}

TEST_F(HostMessages, LogIsBoundedAndReportsWhatItDropped)
{
    // Sending kMaxMessages + 3 records keeps kMaxMessages of them. end_report must then contain a
    // line counting the 3 that were dropped.
    for (std::size_t i = 0; i < vantu::control::kMaxMessages + 3; ++i) shms1c("x");
    EXPECT_EQ(vantu::control::messages().size(), vantu::control::kMaxMessages);
    std::vector<std::string> report = vantu::control::end_report();
    const std::string expected = "3 messages dropped beyond the first " + std::to_string(vantu::control::kMaxMessages);
    EXPECT_NE(std::find(report.begin(), report.end(), expected), report.end());
}
