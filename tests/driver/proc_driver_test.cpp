// The driver loop with fake steps: which steps run, in which order, for each status the steps
// give; and the registration it stores first.
#include "driver_fakes.hpp"

#include "driver/proc_driver.hpp"
#include "driver/proc_status.hpp"

#include "host/control.hpp"

#include <gtest/gtest.h>

namespace {

using event_names = std::vector<std::string>;

// Every test starts with the control layer and the fake recorder emptied, and with the driver's
// step table replaced by the recording fakes, so each event in the record is one step call made by
// the driver loop.
class ProcDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        vantu::control::reset();
        fakes::reset();
        proc_driver_steps() = fakes::fake_steps();
    }
    void TearDown() override { fakes::reset(); }

    // Queues the statuses one named step returns on its successive calls: scripting finish as
    // {kGoOn, kCancel} makes the first call go on and the second cancel, and the tests expect any
    // step with nothing queued to let the loop continue.
    static void script(const std::string& step, std::deque<int> statuses)
    {
        fakes::rec().step_statuses[step] = std::move(statuses);
    }
};

TEST_F(ProcDriver, StartThatIsNotGoOnReturnsBeforeAnyProcedureStep)
{
    // The fixture's setup runs once per test, so each status repeats the reset and the step swap
    // to start from an empty record.
    for (int status : {kCancel, -5, kRedo}) {
        fakes::reset();
        proc_driver_steps() = fakes::fake_steps();
        script("start 0", {status});
        fakes::run_driver_with_fakes();
        // Only the start step is recorded: with any status other than go-on, the driver returns
        // before check_moved or any later step runs.
        EXPECT_EQ(fakes::rec().events, event_names{"start 0"}) << "start status " << status;
    }
}

TEST_F(ProcDriver, BackAtSolidCheckPreparesAndDefinesAgainWithoutStoreOrExecute)
{
    script("check_solid", {kRedo});
    // The go word is redo as well, so the solid check's redo sends the loop back to prepare and
    // define; the second check_solid has nothing queued and the loop goes on to store.
    fakes::rec().go_words = {kRedo};
    script("finish", {kCancel});
    fakes::run_driver_with_fakes();
    EXPECT_EQ(fakes::rec().events, (event_names{"start 0", "check_moved", "prepare", "define", "check_solid", "prepare",
                                                "define", "check_solid", "store", "execute 0", "finish"}));
}

TEST_F(ProcDriver, RedoFromStoreGoesBackToPreparationWithoutExecute)
{
    script("store", {kRedo});
    script("finish", {kCancel});
    fakes::run_driver_with_fakes();
    EXPECT_EQ(fakes::rec().events, (event_names{"start 0", "check_moved", "prepare", "define", "check_solid", "store",
                                                "prepare", "define", "check_solid", "store", "execute 0", "finish"}));
}

TEST_F(ProcDriver, FinishGoingOnStartsTheNextProcedure)
{
    script("finish", {kGoOn, kCancel});
    // Start appears once while the other seven steps appear twice: a go-on from finish begins the
    // next procedure at check_moved and does not call start again.
    fakes::run_driver_with_fakes();
    const event_names one_procedure = {"check_moved", "prepare",   "define", "check_solid",
                                       "store",       "execute 0", "finish"};
    event_names expected = {"start 0"};
    expected.insert(expected.end(), one_procedure.begin(), one_procedure.end());
    expected.insert(expected.end(), one_procedure.begin(), one_procedure.end());
    EXPECT_EQ(fakes::rec().events, expected);
}

// Every check point, with cancel and with another negative status: the loop stops right after
// the step that gave it.
TEST_F(ProcDriver, AnyNegativeStatusStopsTheLoopLikeCancel)
{
    struct row {
        const char* step;
        event_names expected;
    };
    // check_solid has no row here because its negative status also depends on the go word, which
    // the two tests after this one cover.
    const row rows[] = {
        {"check_moved", {"start 0", "check_moved"}},
        {"prepare", {"start 0", "check_moved", "prepare"}},
        {"define", {"start 0", "check_moved", "prepare", "define"}},
        {"store", {"start 0", "check_moved", "prepare", "define", "check_solid", "store"}},
        {"execute 0", {"start 0", "check_moved", "prepare", "define", "check_solid", "store", "execute 0"}},
        {"finish", {"start 0", "check_moved", "prepare", "define", "check_solid", "store", "execute 0", "finish"}},
    };
    for (const row& r : rows) {
        // Cancel and two arbitrary negative values must all behave alike.
        for (int status : {kCancel, -2, -7}) {
            fakes::reset();
            proc_driver_steps() = fakes::fake_steps();
            script(r.step, {status});
            // Finish is scripted to cancel unless it is the step under test, so a driver that
            // ignored the tested status still ends at finish instead of looping forever.
            script("finish", {std::string(r.step) == "finish" ? status : kCancel});
            fakes::run_driver_with_fakes();
            EXPECT_EQ(fakes::rec().events, r.expected) << r.step << " gives " << status;
        }
    }
}

TEST_F(ProcDriver, NegativeStatusFromSolidCheckWithoutGoSkipsFinish)
{
    // A negative solid-check status with a cancel go word stops right after check_solid; unlike
    // the rows above, store, execute and finish are all skipped.
    script("check_solid", {-3});
    fakes::rec().go_words = {kCancel};
    fakes::run_driver_with_fakes();
    EXPECT_EQ(fakes::rec().events, (event_names{"start 0", "check_moved", "prepare", "define", "check_solid"}));
}

TEST_F(ProcDriver, NegativeStatusOfTheSecondPreparationStopsTheLoop)
{
    script("check_solid", {kRedo});
    fakes::rec().go_words = {kRedo};
    // Prepare goes on at its first call and gives -4 at its second, the call reached through the
    // solid check's redo, so the record ends on that second prepare.
    script("prepare", {kGoOn, -4});
    fakes::run_driver_with_fakes();
    EXPECT_EQ(fakes::rec().events,
              (event_names{"start 0", "check_moved", "prepare", "define", "check_solid", "prepare"}));
}

TEST_F(ProcDriver, ReadsNcFunctionAndBlockLengthThroughTheTableAtEveryStep)
{
    // The start step writes 91 and 30 into the registered NC-function and block-length cells.
    fakes::rec().start_sets_cells = {91, 30};
    script("finish", {kCancel});
    fakes::run_driver_with_fakes();
    const std::vector<int>& nc = fakes::rec().nc_function_seen;
    const std::vector<int>& length = fakes::rec().block_length_seen;
    // Eight readings, one for each step call: start, check_moved, prepare, define, check_solid,
    // store, execute 0 and finish.
    ASSERT_EQ(nc.size(), 8u);
    ASSERT_EQ(length.size(), 8u);
    // The first reading, taken at start, still holds the values the fake registration put in the
    // cells (77 and 12); every later step sees 91 and 30, so the driver reads the cells through
    // the table on every step instead of holding copies.
    EXPECT_EQ(nc.front(), 77);
    EXPECT_EQ(length.front(), 12);
    for (std::size_t i = 1; i < nc.size(); ++i) {
        EXPECT_EQ(nc[i], 91) << "step " << fakes::rec().events[i];
        EXPECT_EQ(length[i], 30) << "step " << fakes::rec().events[i];
    }
    EXPECT_EQ(proc_type_code(), "TEST");
}

// A registration with any entry missing is refused with one error line; nothing runs and the
// earlier registration stays.
TEST_F(ProcDriver, RegistrationWithAMissingEntryIsRefused)
{
    // A first run registers the fakes' table, with NC function 77, so that each refused
    // registration below can be checked against it.
    script("start 0", {kCancel});
    fakes::run_driver_with_fakes();
    ASSERT_EQ(proc_type_registration().define, &fakes::define);

    word block[12] = {};
    int zero_length = 0;
    struct row {
        const char* missing;
        void (*spoil)(proc_type_table&);
    };
    const row rows[] = {
        {"DEFINE CALLBACK", [](proc_type_table& t) { t.define = nullptr; }},
        {"EXECUTE CALLBACK", [](proc_type_table& t) { t.execute = nullptr; }},
        {"PUT-PARAMETERS CALLBACK", [](proc_type_table& t) { t.put_parameters = nullptr; }},
        {"PUT-GEOMETRY CALLBACK", [](proc_type_table& t) { t.put_geometry = nullptr; }},
        {"READ-PARAMETERS CALLBACK", [](proc_type_table& t) { t.read_parameters = nullptr; }},
        {"PARAMETERS-CHANGED CALLBACK", [](proc_type_table& t) { t.parameters_changed = nullptr; }},
        {"DEFAULTS CALLBACK", [](proc_type_table& t) { t.defaults = nullptr; }},
        {"CONTOUR-RECORDS CALLBACK", [](proc_type_table& t) { t.contour_records = nullptr; }},
        {"PRE-EXECUTION HOOK", [](proc_type_table& t) { t.pre_exec = nullptr; }},
        {"TRANSLATIONS CALLBACK", [](proc_type_table& t) { t.translations = nullptr; }},
        {"SOLID-UPDATE HOOK", [](proc_type_table& t) { t.solid_update = nullptr; }},
        {"BLOCK LENGTH", [](proc_type_table& t) { t.block_length = nullptr; }},
        {"CURRENT PARAMETER BLOCK", [](proc_type_table& t) { t.current_block = nullptr; }},
        {"PREVIOUS PARAMETER BLOCK", [](proc_type_table& t) { t.previous_block = nullptr; }},
    };
    // These cells hold 5 and 12, so reading 77 after a refusal shows the earlier registration is
    // still in use.
    int nc = 5, length = 12;
    // Every entry is filled except the one given {}, which no row removes; each row copies this
    // table and removes one entry.
    const proc_type_table complete{&nc,
                                   fakes::define,
                                   fakes::execute,
                                   fakes::put_parameters,
                                   fakes::put_geometry,
                                   fakes::read_parameters,
                                   fakes::parameters_changed,
                                   fakes::defaults,
                                   fakes::contour_records,
                                   fakes::pre_exec,
                                   fakes::translations,
                                   fakes::solid_update,
                                   {},
                                   &length,
                                   block,
                                   block};
    // Spreads a table over the driver's positional arguments in the table's field order, so each
    // row exercises the same checks a real registration meets.
    auto run = [](const proc_type_table& t, std::string_view code) {
        int dummy = 0;
        proc_driver(*t.nc_function, t.define, t.execute, t.put_parameters, t.put_geometry, t.read_parameters,
                    t.parameters_changed, t.defaults, t.contour_records, t.pre_exec, t.translations, t.solid_update,
                    code, t.block_length ? *t.block_length : dummy, t.current_block, t.previous_block);
    };
    // A null block-length cell cannot travel as a reference: the runner passes a cell holding 0
    // instead, which the registration refuses the same way.
    for (const row& r : rows) {
        // Messages and events are cleared per row, so each row must produce exactly one error line
        // and no step call of its own.
        vantu::control::reset();
        fakes::rec().events.clear();
        proc_type_table spoiled = complete;
        r.spoil(spoiled);
        run(spoiled, "ABCD");
        EXPECT_TRUE(fakes::rec().events.empty()) << r.missing;
        EXPECT_EQ(vantu::control::texts_of("eroutc"),
                  std::vector<std::string>{std::string("PROCEDURE TYPE NOT REGISTERED: ") + r.missing + " IS MISSING"});
        EXPECT_EQ(proc_type_registration().define, &fakes::define);
        // Neither the callbacks nor the NC-function cell of the earlier registration are replaced
        // by a refused one.
        EXPECT_EQ(proc_nc_function(), 77) << "the earlier registration stays";
    }
    vantu::control::reset();
    proc_type_table short_length = complete;
    // A block length of 0 in a present cell is refused with the same message as a null cell.
    short_length.block_length = &zero_length;
    run(short_length, "ABCD");
    EXPECT_EQ(vantu::control::texts_of("eroutc"),
              std::vector<std::string>{"PROCEDURE TYPE NOT REGISTERED: BLOCK LENGTH IS MISSING"});
    vantu::control::reset();
    // With every entry present, the three-letter code "KQ4" is refused while the four-letter
    // "ABCD" passed the code check above.
    run(complete, "KQ4");
    EXPECT_EQ(vantu::control::texts_of("eroutc"),
              std::vector<std::string>{"PROCEDURE TYPE NOT REGISTERED: TYPE CODE IS MISSING"});
    // Events were last cleared in the final loop row, so this also shows that neither of the last
    // two runs called a step.
    EXPECT_TRUE(fakes::rec().events.empty());
}

}  // namespace
