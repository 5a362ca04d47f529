// The change analysis: a snapshot, one change, and what the comparison makes of it.
#include "driver/change_analysis.hpp"
#include "driver/go_point_motion.hpp"
#include "driver/txt2_texts.hpp"
#include "host/control.hpp"
#include "nc_services/machining_type.hpp"
#include "nc_services/nc_state_blocks.hpp"
#include "nc_services/nc_state_texts.hpp"
#include "nc_services/optimizer_params.hpp"
#include "nc_services/tool_position.hpp"
#include "pocket/entry_pnt_tables.hpp"
#include "surfaces/surface_words.hpp"
#include "toolpath/common_arguments.hpp"
#include "toolpath/proc_flags.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

namespace control = vantu::control;
using change_step = std::function<void()>;

// Answers the fake callback gives on the compare call. A row's change step may set them, and run
// zeroes both before the snapshot, so one row's answer never carries into the next row.
int callback_recompute = 0, callback_update = 0;
// Stands in for the changed-parameter callback handed to proc_change_analysis. It copies the two
// globals into recompute and update and always reports status 0. The rows show these answers
// passing straight through: callback_update = 2 comes back as update 2 and sets option word 5.
void changed_double(int& recompute, int& update, int& status)
{
    recompute = callback_recompute;
    update = callback_update;
    status = 0;
}

// One case. The machining type and the before step set the baseline that the snapshot records; the
// change step alters it afterwards; the remaining fields are what the compare call must return.
struct change_row {
    const char* what;
    int machining;
    // Runs after run's resets and before the snapshot, so its state is part of the baseline rather
    // than a change.
    change_step before;  // state at the snapshot
    change_step change;  // what the define step changed
    int recompute, update, result;
    // Compared with proc_flags().options[2], [3] and [4].
    std::array<int, 3> options;  // option words 3, 4 and 5 afterwards
    // Written into recompute and update just before the compare call, so a row can show that flags
    // already set on entry survive. For example, "update on entry" passes update 1 and expects it
    // back with option word 3 set.
    int recompute_in = 0, update_in = 0;
};

change_step no_change = [] {};
// Captures the word by reference. The reference is taken when the row is built, but the word is
// written only when run calls the step, after run has reset the blocks.
change_step set_word(word& w, int value)
{
    return [&w, value] { w = value; };
}
// PRM9() is looked up when the step runs, not when the row is built.
change_step prm9(int k, int value)
{
    return [k, value] { PRM9().words[static_cast<std::size_t>(k)] = value; };
}

class ChangeAnalysis : public ::testing::Test {
protected:
    // Three MACSYS are defined for the rows that change the UCS id away from 4. Number 5 is turned
    // a quarter turn about Z and expects recompute. Number 6 is only shifted 10 along X and
    // expects update alone.
    void SetUp() override
    {
        control::reset();
        const std::array<float, 9> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        control::define_macsys(4, {0, 0, 0}, identity);
        control::define_macsys(5, {0, 0, 0}, {0, -1, 0, 1, 0, 0, 0, 0, 1});
        control::define_macsys(6, {10, 0, 0}, identity);
    }

    // Fresh blocks, the snapshot, the change, the comparison.
    static void run(const change_row& x)
    {
        // Every block the analysis reads is reset to its defaults, so each row starts from the
        // same baseline. The UCS id of 4 matches the untransformed MACSYS.
        HEI8() = heights_state{};
        UPW2() = service_words{};
        NPT1() = tp_header_state{};
        NPT1().at(tp_header_state::kUcsId) = 4;
        PRM9() = machine_params{};
        WRMB() = wire_modal_values{};
        mch_table_ext() = machine_table_extra{};
        go_motion_choice() = kGoAtFeed;
        entry_pnts() = entry_pnt_tables{};
        // Baseline values that the "approx choice" and "text changed" rows then alter.
        save_aprx_choice() = 1;
        opt_params_defaults();
        std::string text = "POCKET";
        state_text20_field(2, text);
        // Some outcomes depend on the type: the picked-points row uses 39, the table rows use 38,
        // and the compensation rows use a whole list of types.
        machining_type() = x.machining;
        callback_recompute = callback_update = 0;
        proc_flags() = proc_geom_pairs{};
        x.before();
        // The snapshot call copies this four-word block into previous; the assertion below checks
        // that its last word arrived.
        word current[4] = {1, 2, 3, 4}, previous[4] = {};
        int recompute = 0, update = 0, callback_status = 0, result = -1;
        proc_change_analysis(kChangeSnapshot, 4, current, changed_double, previous, recompute, update, callback_status,
                             result);
        ASSERT_EQ(previous[3], 4);
        // The snapshot must also have copied the optimizer parameters; otherwise every optimizer
        // row would see a change before its own change step ran.
        ASSERT_EQ(opt_params_previous(), opt_params_current());
        x.change();
        // The incoming flags are overwritten with the row's values, because the snapshot call may
        // have left its own values in them.
        recompute = x.recompute_in;
        update = x.update_in;
        proc_change_analysis(kChangeCompare, 4, current, changed_double, previous, recompute, update, callback_status,
                             result);
        EXPECT_EQ(recompute, x.recompute) << x.what;
        EXPECT_EQ(update, x.update) << x.what;
        EXPECT_EQ(result, x.result) << x.what;
        const auto& o = proc_flags().options;
        // Only option words 3 to 5 are checked.
        EXPECT_EQ((std::array<int, 3>{o[2], o[3], o[4]}), x.options) << x.what;
    }
};

TEST_F(ChangeAnalysis, HeightsServiceWordsMacsysTextsCallbackAndOptimizer)
{
    // With this word set to 1, a change in real 48 is ignored while a change in real 24
    // recomputes. With the word left at 0, a change in real 48 recomputes.
    const change_step absolute_on = set_word(HEI8().at(heights_state::kUseAbsolute), 1);
    // Word 73 forces a recompute only when it goes from 0 to 1, not from 1 to 2. Changes to
    // heights, service words and MACSYS set option word 3, while callback, entry-point and entry
    // recomputes set word 5. An optimizer-only change gives result 1, or 2 when a recompute comes
    // with it.
    const std::vector<change_row> rows = {
        {"nothing", 9, no_change, no_change, 0, 0, 0, {0, 0, 0}},
        {"incremental height, absolute on", 9, absolute_on, [] { HEI8().set_real(48, 7.0f); }, 0, 0, 0, {0, 0, 0}},
        {"incremental height, absolute off", 9, no_change, [] { HEI8().set_real(48, 7.0f); }, 1, 0, 0, {1, 0, 0}},
        {"absolute height, absolute on", 9, absolute_on, [] { HEI8().set_real(24, 7.0f); }, 1, 0, 0, {1, 0, 0}},
        {"clearance height", 9, no_change, [] { HEI8().set_real(0, 50.0f); }, 1, 0, 0, {1, 0, 0}},
        {"clearance plane 1 to 2", 9, set_word(HEI8().at(73), 1), set_word(HEI8().at(73), 2), 0, 0, 0, {0, 0, 0}},
        {"clearance plane 0 to 1", 9, no_change, set_word(HEI8().at(73), 1), 1, 0, 0, {1, 0, 0}},
        {"approx choice", 9, no_change, [] { save_aprx_choice() = 2; }, 1, 0, 0, {1, 0, 0}},
        {"word 78", 9, no_change, set_word(HEI8().at(78), 1), 1, 0, 0, {1, 0, 0}},
        {"service word", 9, no_change, set_word(UPW2().at(1), 3), 0, 1, 0, {1, 0, 0}},
        {"MACSYS turned", 9, no_change, set_word(NPT1().at(tp_header_state::kUcsId), 5), 1, 0, 0, {1, 0, 0}},
        {"MACSYS moved", 9, no_change, set_word(NPT1().at(tp_header_state::kUcsId), 6), 0, 1, 0, {1, 0, 0}},
        {"text changed",
         9,
         no_change,
         [] {
             // Text field 2 was set to "POCKET" at the snapshot; replacing it asks for an update
             // without setting any option word.
             std::string t = "SLOT";
             state_text20_field(2, t);
         },
         0,
         1,
         0,
         {0, 0, 0}},
        {"update on entry", 9, no_change, no_change, 0, 1, 0, {1, 0, 0}, 0, 1},
        {"recompute on entry", 9, no_change, no_change, 1, 0, 0, {0, 0, 1}, 1, 0},
        {"callback: recompute", 9, no_change, [] { callback_recompute = 1; }, 1, 0, 0, {0, 0, 1}},
        {"callback: update", 9, no_change, [] { callback_update = 2; }, 0, 2, 0, {0, 0, 1}},
        {"guide points moved", 9, no_change, [] { entry_pnts().guide.count = 1; }, 1, 0, 0, {0, 0, 1}},
        {"picked points, type 39", 39, no_change, [] { entry_pnts().picked_count = 2; }, 1, 0, 0, {0, 0, 1}},
        {"optimization only", 9, no_change, [] { opt_params_current().set_ival(59, 2); }, 0, 0, 1, {0, 0, 0}},
        {"optimization and recompute",
         9,
         no_change,
         [] { opt_params_current().set_ival(59, 2); },
         1,
         0,
         2,
         {0, 0, 1},
         1,
         0},
        {"optimizer recompute", 9, no_change, [] { opt_params_current().set_ival(122, 2); }, 1, 0, 0, {0, 0, 0}},
        {"optimizer update", 9, no_change, [] { opt_params_current().set_rval(61, 6.0f); }, 0, 1, 0, {0, 0, 0}},
    };
    // SetUp runs once for the whole table; run resets the state for each row.
    for (const change_row& x : rows) run(x);
}

// Changes to machine, wire and table parameters set option word 4 instead of word 3.
TEST_F(ChangeAnalysis, MachineParameters)
{
    // Optimizer value 76 is set to 2 before the snapshot. A base feed change then gives result 3
    // where it otherwise gives 0.
    const change_step range_mode_2 = [] { opt_params_current().set_ival(76, 2); };
    // Table word 7 counts only while table word 3 holds a positive real. A change of the table
    // selector counts only for type 38 and is ignored for type 9.
    std::vector<change_row> rows = {
        {"tool", 9, no_change, prm9(11, 8), 1, 0, 0, {0, 1, 0}},
        {"word 3", 9, no_change, prm9(3, 2), 1, 0, 0, {0, 1, 0}},
        {"wire word 4", 9, no_change, set_word(WRMB().at(4), 1), 1, 0, 0, {0, 1, 0}},
        {"spindle", 9, no_change, prm9(7, 900), 0, 1, 0, {0, 1, 0}},
        {"go motion", 9, no_change, [] { go_motion_choice() = 2; }, 0, 1, 0, {0, 1, 0}},
        {"stored feed", 9, no_change, [] { PRM9().set_real(21, 3.0f); }, 0, 1, 0, {0, 1, 0}},
        {"base feed", 9, no_change, [] { PRM9().set_real(0, 3.0f); }, 0, 1, 0, {0, 1, 0}},
        {"base feed, optimizer range 2", 9, range_mode_2, [] { PRM9().set_real(0, 3.0f); }, 0, 1, 3, {0, 1, 0}},
        {"surface word", 9, no_change, prm9(17, 1), 0, 1, 0, {0, 1, 0}},
        {"motion form", 9, no_change, prm9(22, 2), 1, 0, 0, {0, 1, 0}},
        {"table selector, type 38", 38, no_change, [] { mch_table_ext().ext[0] = 2; }, 1, 0, 0, {0, 1, 0}},
        {"table word 7 under a positive real",
         38,
         [] { mch_table_ext().ext[3] = real_to_word(1.0f); },
         [] { mch_table_ext().ext[7] = 5; },
         1,
         0,
         0,
         {0, 1, 0}},
        {"table word 7 alone", 38, no_change, [] { mch_table_ext().ext[7] = 5; }, 0, 0, 0, {0, 0, 0}},
        {"table, type 9", 9, no_change, [] { mch_table_ext().ext[0] = 2; }, 0, 0, 0, {0, 0, 0}},
    };
    // The cutter compensation shapes the path for seven machining types only.
    for (int type : {2, 3, 11, 14, 15, 29, 39})
        rows.push_back({"compensation, recompute", type, no_change, prm9(12, 1), 1, 0, 0, {0, 1, 0}});
    // For these four types a compensation change asks only for an update.
    for (int type : {1, 9, 31, 38})
        rows.push_back({"compensation, update", type, no_change, prm9(12, 1), 0, 1, 0, {0, 1, 0}});
    for (const change_row& x : rows) {
        // Cleared for each row, because only the "surface word" row may set it.
        resurf_needed() = 0;
        run(x);
        EXPECT_EQ(resurf_needed(), std::string(x.what) == "surface word" ? 1 : 0) << x.what;
    }
}

TEST(ChangeAnalysisTexts, Txt2ReadAndCommonArgumentsKept)
{
    control::reset();
    // Three cases: a stored record read while not editing, a stored record read while editing, and
    // editing with no record stored. Only the editing case with a stored record yields its text;
    // the other two give "No Text".
    for (const auto& [editing, stored, text20] : {std::tuple{0, true, std::string("No Text")},
                                                  {1, true, std::string("SLOT ONE")},
                                                  {1, false, std::string("No Text")}}) {
        // Each case starts without the TXT2 record left by the case before it.
        control::reset();
        if (stored) {
            nc_text_fields fields;
            // Places "SLOT ONE" at the 20-character text field's offset in an otherwise default
            // text block. The block is then stored word by word as the TXT2 record.
            std::memcpy(fields.txt2.data() + nc_text_fields::kText20At, "SLOT ONE", 8);
            std::vector<word> words(nc_text_fields::kTxt2Words);
            std::memcpy(words.data(), fields.txt2.data(), sizeof(word) * words.size());
            control::set_record("TXT2", 3, words);
        }
        txt2_read(editing);
        std::string text;
        state_text20_field(1, text);
        // The field is padded with spaces, so trailing spaces are trimmed before the comparison.
        EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), text20) << editing << stored;
        // The byte just past the 20-character field must be a terminator after the read.
        EXPECT_EQ(nc_texts().txt2[nc_text_fields::kText20At + nc_text_fields::kText20], '\0');
    }

    DSP8() = tool_position_state{};
    NPT1().at(tp_header_state::kUcsId) = 4;
    HEI8().set_real(heights_state::kClearance, 30.0f);
    // The Z of this reposition, 3, is expected in real 2 of DSP8. The UCS id and the clearance
    // height set above must come through repos_proc_keep unchanged.
    control::set_reposition(std::array<float, 3>{1.0f, 2.0f, 3.0f});
    int status = -1;
    EXPECT_EQ(repos_proc_keep(0, 1, status), 0);
    EXPECT_EQ(DSP8().real(2), 3.0f);
    EXPECT_EQ(NPT1().at(tp_header_state::kUcsId), 4);
    EXPECT_EQ(HEI8().real(heights_state::kClearance), 30.0f);
}

}  // namespace
