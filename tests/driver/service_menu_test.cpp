// The SERVICE page: the groups shown by the flags, the display choice against TLER and the host
// flag, the backup items, the end that keeps the backup choice, and the relation values stored
// around a part-box or origin change, and GO TO POINT opening the machine dialog of the service kind.
#include "listing/listing_support.hpp"

#include "driver/relations.hpp"
#include "driver/service_menu.hpp"
#include "host/control/script.hpp"

using listing_test::DisplayTest;
namespace control = vantu::control;

namespace {

// Holds the in-out arguments of one service_menu call with the usual flags set; the tests read the
// arrays back after run to see what the menu changed.
struct service_call {
    int list_level = 0, current_list = 1, no_display = 0, goto_mode = 1;
    int items[kServiceItemFlags] = {1, 1, 1, 1, 0, 1, 1, 1, 0};
    int options[kServiceOptionFlags] = {0, 0, 1, 1, 1, 0, 0};
    int status = 0;
    void run() { service_menu(list_level, current_list, no_display, goto_mode, items, options, status); }
};

// The texts of the pages shown, in order.
std::vector<std::string> menu_pages()
{
    // Collects the text of every message on the modif1 channel in the order shown; each shown page
    // adds one text.
    std::vector<std::string> texts;
    for (const auto& m : control::messages())
        if (m.channel == "modif1") texts.push_back(m.text);
    return texts;
}

}  // namespace

using ServiceMenu = DisplayTest;

TEST_F(ServiceMenu, NoDisplayWithEveryFlagOffShowsGroupSixAndReturnsAfterOneAnswer)
{
    // The script answers page 3, then 0 to leave; with no_display set, the test expects a single
    // page shown and the menu returning.
    control::load_script_text(R"([{"page": 3}, {"page": 0}])", "service");
    service_call c;
    c.no_display = 1;
    std::fill(std::begin(c.items), std::end(c.items), 0);
    std::fill(std::begin(c.options), std::end(c.options), 0);
    c.run();
    ASSERT_EQ(menu_pages().size(), 1u);
    EXPECT_NE(menu_pages()[0].find("1 (blank) | 2 (blank) | 3 CALCULATE PARTBOX | 4 CRITERIA LIST"), std::string::npos)
        << menu_pages()[0];
    // Page 3 is CALCULATE PARTBOX, yet the no-display flag keeps the answer from starting it.
    EXPECT_EQ(control::call_count("calculate_partbox"), 0) << "no action with the no-display flag";
    // The menu sets option 3 back to 1 even though the test cleared every option before the call.
    EXPECT_EQ(c.options[2], 1);
}

TEST_F(ServiceMenu, DisplayChoiceAndBackupSlots)
{
    // Mode 4 in TLER is shown on the first page as display choice 3, TOOL: NO DISPLAY.
    TLER().at(tool_display_state::kMode) = 4;
    control::load_script_text(
        R"([{"page": {"line": 14}}, {"page": {"line": 4, "value": "MOTION: NO FAST DISP."}}, {"page": 0}])", "service");
    service_call c;
    c.run();
    const auto shown = menu_pages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].find("= 3 (TOOL: NO DISPLAY)"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("15 (blank)"), std::string::npos) << "no passes while backups are off: " << shown[0];
    EXPECT_NE(shown[1].find("15 PASSES BET. BACKUPS"), std::string::npos) << "slot 3 of group 4 at once: " << shown[1];
    // The TLER mode is not changed by choosing the motion display; that choice shows up as the
    // fast-display flag 1 instead.
    EXPECT_EQ(TLER().at(tool_display_state::kMode), 4);
    EXPECT_EQ(get_fdflg(), 1);
    EXPECT_EQ(UPW2().at(0), 2) << "the backup choice is kept";
}

TEST_F(ServiceMenu, PartboxAndOriginStoreTheRelationValuesAroundTheChangeOnlyOnTheProcedure)
{
    struct row {
        int slot, list_level;
        std::vector<std::string> calls;
    };
    // Slot 23 calculates the part box and slot 16 repositions the origin; only at list level 0 are
    // the relation values read on both sides of update_min_max_pz.
    const std::vector<row> rows = {
        {23, 0, {"calculate_partbox", "rel_nc_val_get", "update_min_max_pz", "rel_nc_val_get"}},
        {23, 1, {"calculate_partbox"}},
        {16, 0, {"rel_nc_val_get", "repos_proc", "update_min_max_pz", "rel_nc_val_get"}},
        {16, 1, {"repos_proc"}},
    };
    rel_switches().shift_3301 = true;  // one relation follows the origin z
    for (const row& r : rows) {
        SCOPED_TRACE("slot " + std::to_string(r.slot) + ", list level " + std::to_string(r.list_level));
        control::clear_messages();
        control::clear_trace();
        // Tracing records host calls, so the order of the four calls of interest can be checked
        // per row.
        control::set_tracing(true);
        control::load_script_text("[{\"page\": " + std::to_string(r.slot) + "}, {\"page\": 0}]", "service");
        service_call c;
        c.list_level = r.list_level;
        c.run();
        std::vector<std::string> calls;
        for (const auto& e : control::trace_entries())
            if (e.name == "calculate_partbox" || e.name == "rel_nc_val_get" || e.name == "update_min_max_pz" ||
                e.name == "repos_proc")
                calls.push_back(e.name);
        EXPECT_EQ(calls, r.calls);
        control::set_tracing(false);
    }
    // Resets the relation switches so the origin-z setting does not carry into other tests.
    rel_switches() = relation_switches{};
}

TEST_F(ServiceMenu, GoToPointOpensTheMachineDialogOfTheServiceKind)
{
    // On a 3-axis mill the milling dialog goes on to choose a tool; the wire EDM dialog is refused.
    struct row {
        int goto_mode;
        std::string script;
        const char* channel;
        const char* text;
    };
    // The milling row's script answers the MILL TOOL menu with -1; the wire row expects only the
    // refusal line on userrc.
    const std::vector<row> rows = {
        {1, R"([{"page": 20}, {"menu": -1, "expect": "MILL TOOL"}, {"page": 0}])", "topopt", "MILL TOOL"},
        {5, R"([{"page": 20}, {"page": 0}])", "userrc", "SEGMENT NOT FIT FOR CURRENT MACHINING TYPE"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.goto_mode);
        control::clear_messages();
        control::load_script_text(r.script, "service");
        service_call c;
        c.goto_mode = r.goto_mode;
        c.run();
        const auto lines = control::lines_of(r.channel);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(r.text) != std::string::npos; }));
        // Two pages for each mode: after the dialog, whether it went on or was refused, the
        // service page is shown again before the 0 answer.
        EXPECT_EQ(menu_pages().size(), 2u) << "the page again after the dialog";
    }
}
