// Fake steps and callbacks for the driver tests.
#include "driver_fakes.hpp"

#include "driver/proc_driver.hpp"
#include "driver/proc_run_state.hpp"
#include "driver/proc_status.hpp"
#include "nc_services/machining_type.hpp"

namespace fakes {

// Handed to proc_driver by reference as its function and block-length cells. A start step can
// overwrite them through start_sets_cells, and reset puts back 77 and 12.
int nc_function_cell = 77;
int block_length_cell = 12;

namespace {
// Twelve words each, matching the block length of 12 that the driver tests expect in the TEST
// record.
word fake_current_block[12];
word fake_previous_block[12];

// Gives the next scripted status for the step, or kGoOn when the step has none scripted or its
// script has run out.
int next_status(const std::string& log_step)
{
    std::deque<int>& script = rec().step_statuses[log_step];
    if (script.empty()) return kGoOn;
    int status = script.front();
    script.pop_front();
    return status;
}

// Logs the step, notes the table's cells as the step sees them, and answers its scripted status.
void log_step(const std::string& name, int& status)
{
    rec().events.push_back(name);
    // Records what proc_nc_function and proc_block_length report at that moment, so a test can see
    // whether changes the start step made to the cells reached later steps.
    rec().nc_function_seen.push_back(proc_nc_function());
    rec().block_length_seen.push_back(proc_block_length());
    status = next_status(name);
}

void fake_start(int restart, int& status)
{
    log_step("start " + std::to_string(restart), status);
    // The cells change only after log_step, so the start step itself still records the old values.
    if (rec().start_sets_cells) {
        nc_function_cell = rec().start_sets_cells->first;
        block_length_cell = rec().start_sets_cells->second;
    }
}
void fake_check_moved(int& status) { log_step("check_moved", status); }
void fake_prepare(int& status) { log_step("prepare", status); }
void fake_define(int& status) { log_step("define", status); }
// Besides its status, the step gives out the next queued go word, or kGoOn once the queue is
// empty.
void fake_check_solid(int& status, int& go)
{
    log_step("check_solid", status);
    go = kGoOn;
    if (!rec().go_words.empty()) {
        go = rec().go_words.front();
        rec().go_words.pop_front();
    }
}
void fake_store(int& status) { log_step("store", status); }
void fake_execute(int restart, int& status) { log_step("execute " + std::to_string(restart), status); }
void fake_finish(int& status) { log_step("finish", status); }

void note(const std::string& event) { rec().events.push_back(event); }
}  // namespace

recorder& rec()
{
    // One recorder is shared by every fake and callback; reset replaces it whole.
    static recorder r;
    return r;
}

void reset()
{
    rec() = recorder{};
    // Puts back the real steps. A test installs fake_steps, or overrides single steps, only after
    // reset.
    proc_driver_steps() = default_proc_steps();
    proc_run = proc_run_state{};
    nc_function_cell = 77;
    block_length_cell = 12;
}

proc_steps fake_steps()
{
    // The order must follow the order of proc_steps' members, since the steps are set by position.
    return {fake_start,       fake_check_moved, fake_prepare, fake_define,
            fake_check_solid, fake_store,       fake_execute, fake_finish};
}

void define(int& procedure_number, int& /*view_only*/, int& /*tool_path_moved*/, int& repeat, int& /*change_status*/,
            int& /*back*/, int& /*geometry_redefined*/, int& end_run, int& status)
{
    rec().define_repeat_flags.push_back(repeat);
    rec().define_machining_types.push_back(machining_type());
    note("cb define procedure=" + std::to_string(procedure_number) + " repeat=" + std::to_string(repeat));
    // The repeat flag was just pushed, so the count is the number of this define call. The run
    // ends on call number define_ends_run_on_call.
    if (static_cast<int>(rec().define_repeat_flags.size()) == rec().define_ends_run_on_call) end_run = 1;
    status = rec().define_status;
}

void execute(int& mode, int& status)
{
    note("cb execute " + std::to_string(mode));
    status = rec().execute_status;
    // The test's body runs after the scripted status is set, so it may change that status or any
    // other state.
    if (rec().execute_body) rec().execute_body(mode, status);
}

void put_parameters(int& procedure_type, int& where, int& /*counter*/, int& status)
{
    note("cb put_parameters type=" + std::to_string(procedure_type) + " where=" + std::to_string(where));
    status = rec().put_parameters_status;
}

void put_geometry(int& procedure_type, int& where, int& /*counter*/, int& status)
{
    note("cb put_geometry type=" + std::to_string(procedure_type) + " where=" + std::to_string(where));
    status = 0;
}

void read_parameters(int&, int&, int&, int&, int&, int& status)
{
    note("cb read_parameters");
    status = 0;
}

void parameters_changed(int&, int&, int& status)
{
    note("cb parameters_changed");
    status = 0;
}

void defaults(int& mode, int& status)
{
    note("cb defaults " + std::to_string(mode));
    status = 0;
}

void contour_records(int& mode, int&, int&, int& status)
{
    note("cb contour_records " + std::to_string(mode));
    status = 0;
}

void pre_exec(int&, int& count, float*, int&, float*, int&, float*, int& status)
{
    note("cb pre_exec");
    // Reports nothing to pass on before execution.
    count = 0;
    status = 0;
}

void translations(int& status)
{
    note("cb translations");
    status = 0;
}

void solid_update(int&, int& result)
{
    note("cb solid_update");
    result = 0;
}

void run_driver_with_fakes()
{
    // Records are saved under the name "TEST", which the tests read back to check what the end of
    // the run saved.
    proc_driver(nc_function_cell, define, execute, put_parameters, put_geometry, read_parameters, parameters_changed,
                defaults, contour_records, pre_exec, translations, solid_update, "TEST", block_length_cell,
                fake_current_block, fake_previous_block);
}

}  // namespace fakes
