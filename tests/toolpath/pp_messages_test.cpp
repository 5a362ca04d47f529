// Post-processor messages and codes: insertion at the list position and before a target
// procedure, the walk through them (next, previous, the ends), deletion, replacement, the shown
// width, refused stored texts and the one-time blanking of a procedure.
#include "motion_output_support.hpp"

#include "host/control/datamenu.hpp"
#include "host/control/ncd_file.hpp"
#include "host/control/script.hpp"
#include "host/control/textarea.hpp"
#include "toolpath/pp_messages.hpp"

#include <cstring>

using namespace motion_test;

namespace {

// Writes one new line holding exactly these words through create, put and close; the status of
// each call is not checked here.
void append_line(const std::vector<word>& words)
{
    int status = 0;
    lcreat(1, status);
    lputd(static_cast<int>(words.size()), words.data(), status);
    lclos(status);
}

// Builds a message block as {4, number, count, text words}. The text is packed four characters per
// word and padded with spaces to a whole word. A count other than -1 replaces the stored count
// without changing the packed text, which is how refused counts are written below.
std::vector<word> message_block(int number, const std::string& text, int count = -1)
{
    const int chars = count < 0 ? static_cast<int>(text.size()) : count;
    std::vector<word> words{4, number, chars};
    std::string padded = text;
    // At least one word is always packed: an empty text pads to four spaces, and a 61-character
    // text gives (61 + 3) / 4 * 4 = 64 characters, that is 16 words.
    padded.resize(static_cast<std::size_t>(std::max(chars, 1) + 3) / 4 * 4, ' ');
    for (std::size_t i = 0; i < padded.size(); i += 4) {
        word w = 0;
        std::memcpy(&w, padded.data() + i, 4);
        words.push_back(w);
    }
    return words;
}

// A tool path of a header, procedures (P) and messages (" text", "$code"...) in the order given;
// the list stands on its last block.
void write_tool_path(const std::vector<std::string>& listed_blocks)
{
    // Header block first; listed_blocks drops it again as "B0".
    append_line({0, 1});
    // Numbering starts at 2 after the header, so the first listed block is number 2, and labels
    // shown later, such as "2 MSG=A", count from there.
    int number = 2;
    for (const std::string& b : listed_blocks) {
        if (b == "P")
            append_line({12, number});
        else
            append_line(message_block(number, b));
        ++number;
    }
    int length = 0;
    lacces(3, length);
}

// The top list as "P" for procedures and the text of messages, after the header.
std::vector<std::string> listed_blocks()
{
    std::vector<std::string> out;
    // Each step string starts with one character that is dropped. The header "B0" is skipped,
    // "B12" becomes "P", and any other step keeps its stored text, whose first character is the
    // message marker.
    for (const std::string& s : steps()) {
        if (s == "B0") continue;
        out.push_back(s == "B12" ? "P" : s.substr(1));
    }
    return out;
}

void run_script(const char* json) { vantu::control::load_script_text(json, "messages"); }

}  // namespace

TEST_F(MotionOutput, MessagesInsertedWhereAsked)
{
    struct row {
        const char* name;
        int target_select;
        int target;
        std::vector<std::string> before;
        const char* script;
        std::vector<std::string> after;
        int entered;
    };
    // Menu picks 1 to 4, by number or by name, give the markers space, "$", "*" and "@". With a
    // first argument of 1 the block goes before the messages ahead of the target procedure,
    // counted from 1. Target 3 therefore lands before " OLD", 9 lies past the last procedure and
    // appends, and after the -2 cancel the target is picked again.
    const row rows[] = {
        {"a code with sequence number at the end",
         0,
         0,
         {"P"},
         R"([{"menu": "SEQ. CODE"}, {"text": "G01"}])",
         {"P", "$G01"},
         1},
        {"several at the same place, in order",
         0,
         0,
         {"P"},
         R"([{"menu": 1}, {"text": "ONE"}, {"menu": "USER DEF."}, {"text": "TWO"}])",
         {"P", " ONE", "@TWO"},
         1},
        {"before procedure 3 and the messages there",
         1,
         3,
         {"P", "P", " OLD", "P"},
         R"([{"page": 3}, {"page": 5}, {"menu": "NO SEQ.CODE"}, {"text": "M30"}])",
         {"P", "P", "*M30", " OLD", "P"},
         1},
        {"beyond the last procedure",
         1,
         9,
         {"P", "P"},
         R"([{"page": 3}, {"page": 4}, {"menu": 1}, {"text": "END"}])",
         {"P", "P", " END"},
         1},
        {"nothing typed writes nothing", 0, 0, {"P"}, R"([{"menu": 1}, {"text": ""}])", {"P"}, 0},
        {"a cancel selects the target again",
         1,
         1,
         {"P"},
         R"([{"page": 3}, {"page": 5}, {"menu": -2}, {"page": 3}, {"page": 5}, {"menu": 1}, {"text": "X"}])",
         {" X", "P"},
         1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh_at({0, 0, 0});
        write_tool_path(r.before);
        msg_dialog().target_start = r.target;
        run_script(r.script);
        int entered = -1, status = 0;
        INSMSG(r.target_select, entered, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(entered, r.entered);
        EXPECT_EQ(listed_blocks(), r.after);
        // Only rows that wrote a block expect the text area to confirm it.
        if (r.entered == 1) {
            EXPECT_EQ(vantu::control::text_area_row(1), " (ENTERED)") << "from the area's column 2";
        }
    }
    // Each entry is padded to eleven characters, the length of "NO SEQ.CODE", and their order
    // gives the menu numbers used in the rows: 1 a plain message, 2 a sequence code.
    EXPECT_EQ(vantu::control::dynamic_menu_entries(),
              (std::vector<std::string>{"MESSAGE    ", "SEQ. CODE  ", "NO SEQ.CODE", "USER DEF.  "}));
    // The count written is the typed length + 1.
    fresh_at({0, 0, 0});
    write_tool_path({"P"});
    run_script(R"([{"menu": 2}, {"text": "G01 X5"}])");
    int entered = 0, status = 0;
    INSMSG(0, entered, status);
    // With the first argument 0 the block goes at the list position, which write_tool_path left at
    // the end, so the new block is the last line.
    const auto& line = vantu::control::toolpath_top().back().words;
    // Word 2 is the count in message_block's layout: "G01 X5" has 6 characters, so it holds 7.
    EXPECT_EQ(line[2], 7);
}

TEST_F(MotionOutput, MessagesWalkedDeletedAndReplaced)
{
    struct row {
        const char* name;
        std::vector<std::string> before;
        const char* script;
        std::vector<std::string> shown;  // dsptx7 and drtext lines, in order
        std::vector<std::string> after;
        std::vector<std::string> told;  // usrerr
    };
    // Labels are the block number, then MSG, SCD or COD for the markers space, "$" and "*". Past
    // the last message one line is shown and a further GET NEXT shows nothing. REPLACE shows the
    // empty new label before the next message.
    const row rows[] = {
        {"next, next, past the end, ignored, previous",
         {" A", "P", "$B", "P"},
         R"([{"menu": "GET NEXT"}, {"menu": "GET NEXT"}, {"menu": "GET NEXT"}, {"menu": "GET NEXT"}, {"menu": "GET PREV"}])",
         {"2 MSG=A", "4 SCD=B", "LAST MESSAGE EXCEEDED", "4 SCD=B"},
         {" A", "P", "$B", "P"},
         {}},
        {"previous before the first",
         {"P", " A"},
         R"([{"menu": "GET PREV"}])",
         {"FIRST MESSAGE EXCEEDED"},
         {"P", " A"},
         {}},
        {"deleting the only message ends the edit",
         {"P", "*C", "P"},
         R"([{"menu": "GET NEXT"}, {"menu": "DELETE"}, {"menu": "GET NEXT"}])",
         {"3 COD=C"},
         {"P", "P"},
         {"NO MORE MESSAGES OR CODES FOUND"}},
        {"replacing in place, then the next shown",
         {" A", " B"},
         R"([{"menu": "GET NEXT"}, {"menu": "REPLACE"}, {"menu": "SEQ. CODE"}, {"text": "NEW"}])",
         {"2 MSG=A", "SCD=", "3 MSG=B"},
         {"$NEW", " B"},
         {}},
        {"no message at all", {"P"}, R"([])", {}, {"P"}, {"NO MESSAGES FOUND"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh_at({0, 0, 0});
        write_tool_path(r.before);
        run_script(r.script);
        int status = 0;
        EDTMSG(status);
        EXPECT_EQ(status, 0);
        std::vector<std::string> shown;
        // Both display channels are gathered in one pass, so their order relative to each other is
        // checked too.
        for (const auto& m : vantu::control::messages())
            if (m.channel == "dsptx7" || m.channel == "drtext") shown.push_back(m.text);
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(listed_blocks(), r.after);
        // Ends of the edit that are no fault go to usrerr, not to errout.
        EXPECT_EQ(texts("usrerr"), r.told);
    }
}

TEST_F(MotionOutput, MessageWidthAndRefusedTexts)
{
    // Block 1234 in an area 40 wide: the label and at most 30 characters of the text.
    write_tool_path({});
    // Block 1234 carries a space and then 60 X. The space is the plain-message marker, shown as
    // "MSG=" rather than as text.
    append_line(message_block(1234, " " + std::string(60, 'X')));
    int length = 0, current = -1, status = 0;
    lacces(3, length);
    msg_show_next(1, 1, 1, 40, current, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(current, 1234);
    EXPECT_EQ(texts("dsptx7"), std::vector<std::string>{"1234 MSG=" + std::string(30, 'X')});
    // An area narrower than the number and its margin shows the label alone.
    current = -1;
    msg_show_next(1, 1, 1, 6, current, status);
    EXPECT_EQ(texts("dsptx7").back(), "1234 MSG=");

    // A stored count outside 2 to 80 stops the search with -1.
    for (int count : {1, 81}) {
        fresh_at({0, 0, 0});
        write_tool_path({"P"});
        // The packed text stays " TOO"; only the stored count word is 1 or 81.
        append_line(message_block(9, " TOO", count));
        lacces(3, length);
        current = -1;
        msg_show_next(1, 1, 1, 40, current, status);
        EXPECT_EQ(status, -1) << count;
        EXPECT_EQ(current, -1);
    }
    fresh_at({0, 0, 0});
    write_tool_path({" A"});
    append_line(message_block(9, " TOO", 81));
    // The first GET NEXT shows " A" and the second reaches the block whose count is 81. That ends
    // the edit with -1 and one errout line.
    run_script(R"([{"menu": "GET NEXT"}, {"menu": "GET NEXT"}])");
    EDTMSG(status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(texts("errout"), std::vector<std::string>{"EDTMSG, ERRORS IN LIST"});
}

TEST_F(MotionOutput, ProcedureBlankedOnce)
{
    // Words 1 and 2 are stored under EDA2 and the in-memory copy is cleared again, so the calls
    // start from a cleared EDA2 and a stored record.
    EDA2() = edit_state{};
    EDA2().word_no(1) = 1;
    EDA2().word_no(2) = 3;
    int status = 0;
    mdputc("EDA2", edit_state::kWords, EDA2().words.data(), status);
    EDA2() = edit_state{};
    // Tracing is on so that call_count can count the blanking call at the end.
    vantu::control::set_tracing(true);
    // Both calls zero the two arguments, but the blanking call is expected only once over the two.
    for (int call = 0; call < 2; ++call) {
        int request = 1, second = 5;
        msg_blank_apply(request, second);
        EXPECT_EQ(request, 0);
        EXPECT_EQ(second, 0);
    }
    EXPECT_EQ(vantu::control::call_count("ncd_set_block_or_proc_blank"), 1);
    word saved[20] = {};
    // The calls leave 1 at word 10 of the stored record, read back here with mdgetc.
    mdgetc("EDA2", 20, saved, status);
    EXPECT_EQ(saved[10], 1);
    // Clears the in-memory EDA2 so no later test starts from it.
    EDA2() = edit_state{};
}
