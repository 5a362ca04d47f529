// The parameter block as module data (save, load, short and long records, editing, the tool
// failure of a template run) and the tool choice with the tool values it sets.
#include "driver/proc_module_data.hpp"
#include "nc_services/machining_type.hpp"
#include "nc_services/nc_state_blocks.hpp"
#include "pocket/entry_pnt_tables.hpp"
#include "toolpath/machine_table.hpp"
#include "tools/tool_accessors.hpp"
#include "tools/tool_choice.hpp"
#include "tools/tool_lists.hpp"
#include "tools/tool_utilities.hpp"
#include "tools/tools_test_support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace control = vantu::control;

// 468 is the block length handed to every proc_module_data call, and the save test expects the
// KQ47 record to hold exactly this many words.
constexpr int kBlock = 468;
// kDefault is what the defaults callback writes on mode 1, so a block word of 11 after a load came
// from the defaults and not from a record; kGuard sits at index kBlock and must survive every
// call.
constexpr word kDefault = 11, kGuard = 99;
std::vector<word> data_tool_block;  // the parameter block and one guard word behind it
// Every mode that proc_module_data passes to the defaults callback, in call order: {2} on save,
// {1} on load, and empty when a template run fails first.
std::vector<int> defaults_modes;

// Defaults callback given to proc_module_data. It logs the mode and fills the block only for mode
// 1, and it always reports status 0.
void defaults_double(int& mode, int& status)
{
    defaults_modes.push_back(mode);
    // The fill ends at begin() + kBlock, so the guard word at index kBlock stays 99 and any change
    // to it must come from proc_module_data.
    if (mode == 1) std::fill(data_tool_block.begin(), data_tool_block.begin() + kBlock, kDefault);
    status = 0;
}

class ModuleDataAndTools : public tools_test::ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // The block is reallocated to kBlock + 1 zeros on each SetUp, so rows that call SetUp in a
        // loop each start from a clean block with the guard in place.
        data_tool_block.assign(kBlock + 1, 0);
        data_tool_block[kBlock] = kGuard;
        defaults_modes.clear();
        EDA2() = edit_state{};
        PRM9() = machine_params{};
        // A tool id of -1 leaves no current tool. The choice test looks up a class only for ids
        // above 0.
        PRM9().words[machine_params::kToolId] = -1;
        NPT1() = tp_header_state{};
        NPT1().at(tp_header_state::kMachineType) = 62;
        machining_type() = 31;
        // Family 0 with class -1 allows no class, which is the baseline for the "no class allowed"
        // row of the choice test.
        set_allowed_tool_classes(0, -1);
        control::clear_messages();
    }
    // Runs proc_module_data on the shared block and checks the mode word afterwards: it must read
    // 1 when the status is 0 or more, and be unchanged on failure.
    int load(int mode)
    {
        int status = 0;
        proc_module_data(mode, "KQ47", kBlock, data_tool_block.data(), defaults_double, status);
        EXPECT_EQ(mode, status >= 0 ? 1 : mode);
        return status;
    }
};

TEST_F(ModuleDataAndTools, SaveWritesTheBlockAndTheEditStateWithItsEditingWordsCleared)
{
    // The block holds its own indices, so the saved record can be compared word for word.
    for (int i = 0; i < kBlock; ++i) data_tool_block[static_cast<std::size_t>(i)] = i;
    // Edit-state words 1, 5 and 7 are set. The saved EDA2 record must come back with words 1 and 5
    // (indices 0 and 4) cleared and word 7 (index 6) kept.
    for (int w : {1, 5, 7}) EDA2().word_no(w) = 1;
    int mode = kModuleDataSave, status = -1;
    proc_module_data(mode, "KQ47", kBlock, data_tool_block.data(), defaults_double, status);
    EXPECT_EQ(status, 0);
    // Saving asks the defaults callback once, with mode 2, which leaves the block untouched.
    EXPECT_EQ(defaults_modes, std::vector<int>{2});
    EXPECT_EQ(*control::get_record("KQ47"),
              std::vector<word>(data_tool_block.begin(), data_tool_block.begin() + kBlock));
    const std::vector<word> eda2 = *control::get_record("EDA2");
    ASSERT_EQ(eda2.size(), 20u);
    EXPECT_EQ(eda2[0], 0);
    EXPECT_EQ(eda2[4], 0);
    EXPECT_EQ(eda2[6], 1);
}

TEST_F(ModuleDataAndTools, LoadTakesWhatTheRecordHoldsAndNoMore)
{
    struct row {
        const char* what;
        std::optional<std::vector<word>> record;
        bool editing;
        word first, last;  // block words 0 and 467 afterwards
    };
    // A short record overwrites only its own words, so word 0 becomes 5 and word 467 keeps 11. A
    // 500-word record fills all 468 words but stops before the guard. When the stored edit state
    // is marked editing, the record is ignored and the defaults remain.
    const std::vector<row> rows = {
        {"no record", {}, false, kDefault, kDefault},
        {"short record", std::vector<word>{5, 6, 7}, false, 5, kDefault},
        {"long record", std::vector<word>(500, 8), false, 8, 8},
        {"editing", std::vector<word>{5, 6, 7}, true, kDefault, kDefault},
    };
    for (const row& x : rows) {
        SetUp();
        if (x.record) control::set_record("KQ47", 1, *x.record);
        edit_state stored;
        stored.word_no(edit_state::kEditing) = x.editing ? 1 : 0;
        // The edit state is stored as its own EDA2 record. Its editing word decides whether the
        // KQ47 record is taken at all.
        control::set_record("EDA2", 3, std::vector<word>(stored.words.begin(), stored.words.end()));
        // A non-zero working count shows that a load empties both entry-point lists, whatever the
        // record holds.
        entry_pnts().working.count = 3;
        EXPECT_EQ(load(kModuleDataLoad), 0) << x.what;
        EXPECT_EQ(data_tool_block[0], x.first) << x.what;
        EXPECT_EQ(data_tool_block[kBlock - 1], x.last) << x.what;
        EXPECT_EQ(data_tool_block[kBlock], kGuard) << x.what;
        EXPECT_EQ(defaults_modes, std::vector<int>{1}) << x.what;
        EXPECT_EQ(entry_pnts().working.count, 0);
        EXPECT_EQ(entry_pnts().end.count, 0);
    }
}

TEST_F(ModuleDataAndTools, NoToolForATemplateRun)
{
    // An allowed AGIE class with no AGIE tool makes a template load fail with kNoToolForTemplate
    // before the defaults callback is ever called.
    set_allowed_tool_classes(0, kAgie);
    EXPECT_EQ(load(kModuleDataLoadTemplate), kNoToolForTemplate);
    EXPECT_TRUE(defaults_modes.empty());
}

TEST_F(ModuleDataAndTools, ChoiceKeepsAnAllowedCurrentToolWithoutAList)
{
    tool_shapes().agie = {7, 2, 3, 4, 0, 0.0f};
    const int id = tools_test::make_tool(kAgie, "WIRE 1");
    PRM9().words[machine_params::kToolId] = id;
    set_allowed_tool_classes(0, kAgie);
    int status = -1;
    // The current tool is already of an allowed class, so the choice returns 0 with no dialog and
    // copies the tool's values into the wire common block.
    tool_choose(1, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(PRM9().words[machine_params::kToolId], id);
    EXPECT_TRUE(control::transcript_events().empty());
    const wire_common_block& w = wire_common();
    EXPECT_EQ(w.at(wire_common_block::kToolId), id);
    EXPECT_EQ(w.at(wire_common_block::kFirstWire), 4);
    EXPECT_EQ(w.at(wire_common_block::kGenerators), 15);
    EXPECT_EQ(w.at(wire_common_block::kAgieGenerator), 7);
    EXPECT_EQ(w.at(wire_common_block::kAgieTaperAngle), 4);
}

TEST_F(ModuleDataAndTools, ChoiceWithoutASuitableTool)
{
    struct row {
        const char* what;
        int family, tool_class, ask;
        const char* steps;
        int status;
        int created_class;  // class of the tool made current; 0 none
    };
    // Family 1 with class kMill offers a menu of tool kinds instead of the yes/no question, and
    // entry 2 creates a mill tool. Leaving the tool dialog with -1 fails even after a yes.
    const std::vector<row> rows = {
        {"no class allowed", 0, -1, 1, "[]", 0, 0},
        {"not asked", 0, kAgie, 0, "[]", -1, 0},
        {"declined", 0, kAgie, 1, R"([{"question": "no", "expect": "CREATE TOOL? AGIE TOOL"}])", -1, 0},
        // A new tool is named in the tool dialog and accepted.
        {"created", 0, kAgie, 1,
         R"([{"question": "yes", "expect": "CREATE TOOL? AGIE TOOL"}, {"page": {"line": 1, "value": "W1"}}, {"page": 0}])",
         0, kAgie},
        {"created from the menu", 1, kMill, 1,
         R"([{"menu": 2, "expect": "DRILL TOOL@MILL TOOL@"}, {"page": {"line": 1, "value": "M1"}}, {"page": 0}])", 0,
         kMill},
        {"dialog left", 0, kAgie, 1, R"([{"question": "yes"}, {"page": -1}])", -1, 0},
    };
    for (const row& x : rows) {
        SetUp();
        set_allowed_tool_classes(x.family, x.tool_class);
        control::load_script_text(x.steps, x.what);
        int status = 7;
        tool_choose(x.ask, status);
        EXPECT_EQ(status, x.status) << x.what;
        EXPECT_EQ(control::events_left(), 0u) << x.what;
        // The no-suitable-tool warning is expected only when asking is on and some class is
        // allowed.
        EXPECT_EQ(tools_test::has_line("userrc", "WARNING! NO SUITABLE TOOL EXISTS"), x.ask && x.tool_class > 0)
            << x.what;
        int current_class = 0;
        const int id = PRM9().words[machine_params::kToolId];
        // Only a positive tool id is looked up, so a current class of 0 means no tool was made
        // current.
        if (id > 0) tool_get_class(id, current_class);
        EXPECT_EQ(current_class, x.created_class) << x.what;
    }
}

TEST_F(ModuleDataAndTools, ToolValuesAndSpindleSpeed)
{
    // A negative condition feed on the first tool-block entry leaves PRM9's base feed at 250 in
    // every row, and reading the mill's conditional feed afterwards also gives 250.
    tool_block().CRFEED[0] = -1.0f;
    tool_block().CRSPIN[0] = 1200;
    tool_block().CRVLOC[0] = 80.0f;
    const int mill = tools_test::make_tool(kMill, "MILL 1");
    // The punch is made with diameter 0. Its row, like tool id -1, expects status -1 and spindle
    // speed 0.
    tool_shapes().punch.DIAMTR = 0.0f;
    const int punch = tools_test::make_tool(kPunch, "PUNCH 1");
    PRM9().set_real(machine_params::kBaseFeed, 250.0f);
    struct row {
        int tool, status, spin;
        float feed;
    };
    for (const row& x : std::vector<row>{{mill, 0, 1200, 250.0f}, {punch, -1, 0, 250.0f}, {-1, -1, 0, 250.0f}}) {
        PRM9().words[machine_params::kToolId] = x.tool;
        PRM9().words[machine_params::kSpindleSpeed] = 0;
        int status = 7;
        tool_type_params(status);
        EXPECT_EQ(status, x.status) << x.tool;
        EXPECT_EQ(PRM9().words[machine_params::kSpindleSpeed], x.spin) << x.tool;
        EXPECT_FLOAT_EQ(PRM9().real(machine_params::kBaseFeed), x.feed) << x.tool;
    }
    float written_back = 0.0f;
    tool_get_cond_feed(mill, written_back);
    EXPECT_FLOAT_EQ(written_back, 250.0f);

    struct spin_row {
        float diameter, cutting_speed;
        int spin;
    };
    // Speed is 1000 * vc / (pi * d): d = 10 and vc = 100 give 100000 / 31.416 = 3183. The sign of
    // vc does not matter, and both a zero diameter and an overflowing result give 999999.
    for (const spin_row& s : std::vector<spin_row>{
             {0.0f, 100.0f, 999999}, {10.0f, 100.0f, 3183}, {10.0f, -100.0f, 3183}, {0.001f, 1.0e6f, 999999}}) {
        int spin = 0;
        spin_from_vc(s.diameter, s.cutting_speed, spin);
        EXPECT_EQ(spin, s.spin) << s.diameter << " " << s.cutting_speed;
    }
}

}  // namespace
