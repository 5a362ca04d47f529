// The data dictionary: tokens of the definitions files, fields read with their repairs and
// messages, records appended, read and rewritten, and damaged tables refused with their messages.
#include "tools_test_support.hpp"

#include "tools/data_dictionary.hpp"
#include "tools/data_file_path.hpp"
#include "tools/dd_tokens.hpp"

#include <sstream>

namespace {

using namespace tools_test;

class DataDictionary : public ToolsTest {};

// Reads one type from a definitions file of the given text and answers its fields.
std::vector<dd_field> read_type(const std::string& text, const std::string& type, int& status)
{
    // The fixture's temp folder is named as a data directory in the keyword table test below, so
    // the definitions file written here is found by path.
    write_file("defs.att", text);
    std::string path = temp_folder() + "/defs.att";
    int table = -1;
    // A non-zero status means the type was not defined; the table id is only used when status is
    // 0.
    NGGDF2(3, type, path, table, status);
    std::vector<dd_field> fields;
    // On failure the field list stays empty, so callers assert on status before indexing fields.
    if (status != 0) return fields;
    // NGGDE1 loads the type named by dd_type().table_id, so the new table id must be set first; a
    // loaded status of 0 means the load succeeded.
    dd_type().table_id = table;
    int loaded = 0;
    NGGDE1(loaded);
    EXPECT_EQ(loaded, 0);
    // dd_fields decodes the loaded definition words into one dd_field per FIELD line, in file
    // order.
    EXPECT_TRUE(dd_fields(dd_type().definition, dd_type().word_count, fields));
    return fields;
}

// Messages pile up until the control state is reset, so a key raised earlier in the same test also
// counts as found.
bool has_message(const std::string& key)
{
    for (const auto& t : vantu::control::texts_of("msg_mdls"))
        if (t == key) return true;
    return false;
}

}  // namespace

TEST(DataDictionaryTokens, SeparatorsRunTogetherAndCloseIsAToken)
{
    // Consecutive separators give no empty token, the trailing ';' gives none, and ')' comes back
    // as a token of its own while '(' and '=' only separate.
    EXPECT_EQ(dd_line_tokens("A,,B;"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(dd_line_tokens("FIELD (NAME=X, TYPE=I)"),
              (std::vector<std::string>{"FIELD", "NAME", "X", "TYPE", "I", ")"}));
    std::istringstream in("% a comment\n\n# another\nRECORD $X\n");
    dd_token_reader reader;
    reader.file = &in;
    std::string token;
    ASSERT_TRUE(dd_next_token(reader, token));
    EXPECT_EQ(token, "RECORD");
    EXPECT_EQ(reader.line_number, 4);
}

TEST(DataDictionaryTokens, DataLinesSkipCommentsAndBlanks)
{
    std::istringstream only_comments("* one\n\n   \n* two\n");
    std::string line = "x";
    // A stream of only comments and blanks answers 0.
    EXPECT_EQ(next_data_line(only_comments, line), 0);
    std::istringstream mixed("* head\n  \nSTEEL ; hard\n");
    // The answer is the length of the data line kept: "STEEL ; hard" is 12 characters, and the
    // text after ';' stays in the line.
    EXPECT_EQ(next_data_line(mixed, line), 12);
    EXPECT_EQ(line, "STEEL ; hard");
}

TEST_F(DataDictionary, TextMaxAboveTwentyBecomesTwentyWithItsMessage)
{
    int status = -9;
    // A text field asking for 30 characters is cut to 20 and message 212/8 is raised; the field
    // still gets defined.
    auto fields = read_type("RECORD $T\nFIELD (NAME=LABEL, TYPE=S, MAX=30)\n$END\n", "$T", status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].type, kDdText);
    EXPECT_EQ(fields[0].text_length, 20);
    EXPECT_EQ(fields[0].size, 11);
    EXPECT_TRUE(has_message("212/8"));
}

TEST_F(DataDictionary, IntegerWithoutDefaultTakesTheMidpoint)
{
    int status = -9;
    // MIN=2 and MAX=8 with no DEF give the default (2 + 8) / 2 = 5.
    auto fields = read_type("RECORD $T\nFIELD (NAME=N, TYPE=I, MIN=2, MAX=8)\n"
                            "FIELD (NAME=WIDE, TYPE=I, MIN=2000000000, MAX=2000000000)\n$END\n",
                            "$T", status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].int_def, 5);
    // The midpoint of two large limits is computed without overflow.
    EXPECT_EQ(fields[1].int_def, 2000000000);
}

TEST_F(DataDictionary, LongTypeNameIsCutToTwelve)
{
    int status = -9;
    // "$ABCDEFGHIJKLM" is 14 characters; its first 12, "$ABCDEFGHIJK", become the type name and
    // message 203/40 is raised.
    auto fields = read_type("RECORD $ABCDEFGHIJKLM\nFIELD (NAME=A, TYPE=I)\n$END\n", "$ABCDEFGHIJK", status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(has_message("203/40"));
    EXPECT_EQ(dd_type_name(dd_type().definition), "$ABCDEFGHIJK");
    int table = -1;
    dd_type_find("$ABCDEFGHIJK", table, status);
    EXPECT_EQ(status, 0);
    // Only the cut name is stored, so a lookup by the full name fails with -12.
    dd_type_find("$ABCDEFGHIJKLM", table, status);
    EXPECT_EQ(status, -12);
}

TEST_F(DataDictionary, DefaultAndLimitsFollowTheOrderGiven)
{
    int status = -9;
    // With DEF before the limits the default 200 is brought down to MAX 100 and 212/19 is raised;
    // with DEF after them MAX is raised to the default instead.
    auto fields = read_type("RECORD $T\nFIELD (NAME=DIAM, TYPE=R, DEF=200, MIN=0, MAX=100)\n"
                            "FIELD (NAME=OTHER, TYPE=R, MIN=0, MAX=100, DEF=200)\n$END\n",
                            "$T", status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_FLOAT_EQ(fields[0].real_def, 100.0f);
    EXPECT_TRUE(has_message("212/19"));
    EXPECT_FLOAT_EQ(fields[1].real_def, 200.0f);
    EXPECT_FLOAT_EQ(fields[1].real_max, 200.0f);
}

TEST_F(DataDictionary, KeywordChecksReportTheirNumbers)
{
    struct row {
        const char* field;
        const char* message;
        bool defined;
    };
    // Each row gives a FIELD line, the message it must raise and whether the type is still defined
    // despite it; the first four and the DOMAIN row only warn, the rest refuse the type.
    const row rows[] = {
        {"FIELD (NAME=A, TYPE=I, ROUND=1)", "212/1", true},
        {"FIELD (NAME=A, MIN=1, TYPE=I)", "212/2", true},
        {"FIELD (NAME=A, TYPE=I, MIN=1, MIN=2)", "212/4", true},
        {"FIELD (NAME=A, TYPE=I, COLOUR=2)", "212/5", true},
        {"FIELD (NAME=A, TYPE=Q)", "212/24", false},
        {"FIELD (NAME=A, TYPE=I, DEF=X1)", "99/0", false},
        {"FIELD (TYPE=I)", "212/27", false},
        {"FIELD (NAME=A, TYPE=I, DOMAIN=(1,2), DEF=7)", "212/10", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.field);
        // Each row starts from a reset control state so that only its own messages are seen, and
        // the temp folder is named again as data directory after the reset.
        vantu::control::reset();
        vantu::control::set_data_directories({temp_folder()});
        int status = -9;
        read_type(std::string("RECORD $T\n") + r.field + "\n$END\n", "$T", status);
        EXPECT_TRUE(has_message(r.message));
        EXPECT_EQ(status == 0, r.defined);
    }
}

TEST_F(DataDictionary, RecordsAppendReadRewriteAndGrow)
{
    int status = -9;
    auto fields = read_type("RECORD $T\nFIELD (NAME=N, TYPE=I, DEF=7)\nFIELD (NAME=S, TYPE=S, MAX=6, DEF=AB)\n$END\n",
                            "$T", status);
    ASSERT_EQ(status, 0);
    int table = dd_type().table_id;
    std::vector<int> ids;
    for (int k = 0; k < 12; ++k) {  // more than the 10 records of a new table
        // The line buffer is set to the field defaults before each append, so the text field takes
        // DEF=AB on every record.
        dd_line_defaults();
        dd_set_int(fields[0], 100 + k);
        int record = 0;
        NGREM1(kDdAppend, record, status);
        ASSERT_EQ(status, 0);
        ids.push_back(record);
    }
    // Record numbers start at 1 and run in append order, so k = 10 gave record 11 the value 110.
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids.back(), 12);
    int records = 0, free_records = 0;
    dd_table_counts(table, records, free_records, status);
    // Twelve appends grew the table from 10 to 20 records, 8 of them still free.
    EXPECT_EQ(records, 20);
    EXPECT_EQ(free_records, 8);
    int record = 11;
    NGREM1(kDdRead, record, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(dd_value_int(fields[0]), 110);
    EXPECT_EQ(dd_value_text(fields[1]), "AB");
    record = 15;
    // Record 15 lies past the 12 appended and is free, so a read reports kDdFreeRecord.
    NGREM1(kDdRead, record, status);
    EXPECT_EQ(status, kDdFreeRecord);
}

TEST_F(DataDictionary, DamagedTablesAreRefusedWithTheirMessages)
{
    int status = -9;
    read_type("RECORD $T\nFIELD (NAME=N, TYPE=I)\n$END\n", "$T", status);
    ASSERT_EQ(status, 0);
    int table = dd_type().table_id;
    auto record = vantu::control::get_entity(table);
    ASSERT_TRUE(record);
    std::vector<word> words = record->words;
    // Claim one record in use (free count 9 of 10) although every record is free.
    std::uint16_t header[12];
    // The header's 12 16-bit values are packed two to a word in the first 6 words; they are
    // unpacked, changed and packed back.
    dd_unpack(std::vector<int>(words.begin(), words.begin() + 6), header, 12);
    header[kDdFreeRecordsWord - 1] = 9;
    std::vector<int> packed = dd_pack(header, 12);
    std::copy(packed.begin(), packed.end(), words.begin());
    // The damaged words go into a new entity so the original table stays usable for the second
    // half.
    int damaged = vantu::control::add_entity(kDdClass, kDdRecordTableType, words);
    dd_type().table_id = damaged;
    NGGDE1(status);
    EXPECT_EQ(status, kDdStructureError);
    EXPECT_TRUE(has_line("eroutc", "NGGDE1 - CORRUPTED DATA STRUCTURE"));

    // A free count of 1 while every record is in use: an append finds no free record.
    for (int k = 0; k < 10; ++k) {
        dd_type().table_id = table;
        int r = 0;
        NGREM1(kDdAppend, r, status);
        ASSERT_EQ(status, 0);
    }
    words = vantu::control::get_entity(table)->words;
    dd_unpack(std::vector<int>(words.begin(), words.begin() + 6), header, 12);
    header[kDdFreeRecordsWord - 1] = 1;
    packed = dd_pack(header, 12);
    std::copy(packed.begin(), packed.end(), words.begin());
    dd_type().table_id = vantu::control::add_entity(kDdClass, kDdRecordTableType, words);
    int r = 0;
    NGREM1(kDdAppend, r, status);
    EXPECT_EQ(status, kDdStructureError);
    EXPECT_TRUE(has_line("eroutc", "NGREM1 - CORRUPTED DATA STRUCTURE"));
}

TEST_F(DataDictionary, InCodeDefinitionReportsItsRepairsAsLines)
{
    std::vector<dd_field_input> f(2);
    // LONGFIELDNAME is 13 characters; it is stored as its first 8, LONGFIEL, with a line on eroutc
    // instead of a message key.
    f[0].name = "LONGFIELDNAME";
    f[0].type = 'I';
    f[0].int_max = 5;
    f[1].name = "RATIO";
    f[1].type = 'R';
    f[1].real_max = 1.0f;
    f[1].real_def = 0.5f;
    // ROUND 6 exceeds MAX 1, so the round value is replaced and read back as 0.
    f[1].round = 6.0f;
    int status = -9;
    dd_type_define("$CODE", f, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(has_line("eroutc", "LONGFIELDNAME name too long, 8 characters used"));
    EXPECT_TRUE(has_line("eroutc", "ROUND greater than MAX, MIN USED"));
    int table = -1;
    dd_type_find("$CODE", table, status);
    ASSERT_EQ(status, 0);
    dd_type().table_id = table;
    dd_field field;
    int index = 0;
    NGGDE1(status);
    DDFIF1("LONGFIEL", field, index, status);
    EXPECT_EQ(status, 0);
    // Field indices start at 1.
    EXPECT_EQ(index, 1);
    DDFIF1("RATIO", field, index, status);
    EXPECT_FLOAT_EQ(field.round, 0.0f);
    // Defining a type name that exists answers status 1.
    dd_type_define("$CODE", f, status);
    EXPECT_EQ(status, 1);
}

TEST_F(DataDictionary, DataFileSearchFindsFilesInTheDataFolders)
{
    write_file("found.dat", "x\n");
    int length = 0, status = -9;
    std::string path;
    // A found file answers its full path in the data folder, with length equal to the path's
    // character count.
    data_file_path(kDataFileFind, "found.dat", length, path, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(path, temp_folder() + "/found.dat");
    EXPECT_EQ(length, static_cast<int>(path.size()));
    data_file_path(kDataFileFind, "missing.dat", length, path, status);
    // A missing file answers -1 and raises message 350/12.
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(has_message("350/12"));
}
