// The procedure table of solids and the solid flags (host/vantu_ncs_table.hpp).
#include "host/vantu_ncs_table.hpp"

#include "host/control/proc_run.hpp"
#include "host/core/component.hpp"
#include "host/core/faults.hpp"
#include "host/core/flags.hpp"
#include "host/core/trace.hpp"

#include <map>
#include <string>

namespace {

// Session-wide state of the table calls. reset_ncs_table_calls replaces it with a
// default-constructed value, so proc_num and both solid flags go back to 0 and the renumbering map
// empties.
struct ncs_state {
    int proc_num = 0;
    int can_solid = 0;
    int can_all_db = 0;
    std::map<int, int> renumbered;  // stored surface id -> its id now
};

ncs_state& current_ncs_state()
{
    // The state is allocated once and never deleted, so it stays valid for any code that runs
    // during static destruction.
    static auto* s = new ncs_state;
    return *s;
}

void reset_ncs_table_calls() { current_ncs_state() = ncs_state{}; }

// Only a reset hook is given; the save and load slots are null, so none of this state is tied to a
// part file.
const bool ncs_table_calls_registered =
    vantu::register_component({"ncs_table", reset_ncs_table_calls, nullptr, nullptr, nullptr});

// The status of a table call: an armed fault, else 0.
int table_status(const char* call)
{
    // An armed fault for this call name becomes the call's status. With no fault the call succeeds
    // with 0.
    const auto fault = vantu::fault_hit(call);
    return fault ? *fault : 0;
}

}  // namespace

void ncs_table_set_proc_num(int number, int& status)
{
    status = table_status("ncs_table_set_proc_num");
    // The stored number changes only on success, so an armed fault leaves the previous procedure
    // number in place.
    if (status == 0) current_ncs_state().proc_num = number;
    vantu::trace_call("ncs_table_set_proc_num", std::to_string(number), status);
}

void ncs_table_get_proc_num(int& number, int& status)
{
    status = table_status("ncs_table_get_proc_num");
    if (status == 0) number = current_ncs_state().proc_num;
    vantu::trace_call("ncs_table_get_proc_num", "", status);
}

void ncs_table_copy_proc(int from, int to, int& status)
{
    // Copying and writing only report a status and trace their arguments; neither changes proc_num
    // or the renumbering map.
    status = table_status("ncs_table_copy_proc");
    vantu::trace_call("ncs_table_copy_proc", std::to_string(from) + "," + std::to_string(to), status);
}

void ncs_table_write_table(int first, int second, int third, int& status)
{
    status = table_status("ncs_table_write_table");
    vantu::trace_call("ncs_table_write_table",
                      std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(third), status);
}

int ncs_table_ok(int& status)
{
    // status is always 0 here. The flag "ncs_table_ok" supplies the result, and the trace records
    // that result where the other calls record a status.
    status = 0;
    const int ok = vantu::flag_get("ncs_table_ok");
    vantu::trace_call("ncs_table_ok", "", ok);
    return ok;
}

int ncs_can_solid()
{
    vantu::trace_call("ncs_can_solid", "", current_ncs_state().can_solid);
    return current_ncs_state().can_solid;
}

int ncs_can_all_db()
{
    vantu::trace_call("ncs_can_all_db", "", current_ncs_state().can_all_db);
    return current_ncs_state().can_all_db;
}

void ncs_set_can_solid(int value)
{
    // The setters check no fault and always trace status 0.
    current_ncs_state().can_solid = value;
    vantu::trace_call("ncs_set_can_solid", std::to_string(value), 0);
}

void ncs_set_can_all_db(int value)
{
    current_ncs_state().can_all_db = value;
    vantu::trace_call("ncs_set_can_all_db", std::to_string(value), 0);
}

int ps_sol_num_get()
{
    // The solid count comes from the flag "solid_count", not from the table state.
    const int count = vantu::flag_get("solid_count");
    vantu::trace_call("ps_sol_num_get", "", count);
    return count;
}

void ncs_update_surfaces(const int* old_ids, int count, int* current_ids, int& status)
{
    status = table_status("ncs_update_surfaces");
    // A negative count fails. Null arrays fail only when there is something to copy, so count 0
    // succeeds and writes nothing.
    if (status == 0 && (count < 0 || (count > 0 && (!old_ids || !current_ids)))) status = -1;
    for (int i = 0; status == 0 && i < count; ++i) {
        const auto it = current_ncs_state().renumbered.find(old_ids[i]);
        // Ids with no renumbering pass through unchanged. For example, with renumbered {7→12}, old
        // ids {7, 9} give {12, 9}.
        current_ids[i] = it == current_ncs_state().renumbered.end() ? old_ids[i] : it->second;
    }
    vantu::trace_call("ncs_update_surfaces", std::to_string(count), status);
}

namespace vantu::control {
// A later call for the same old id overwrites the earlier mapping.
void set_renumbered_surface(int old_id, int current_id) { current_ncs_state().renumbered[old_id] = current_id; }
int ncs_proc_num() { return current_ncs_state().proc_num; }
std::pair<int, int> solid_flags() { return {current_ncs_state().can_solid, current_ncs_state().can_all_db}; }
}  // namespace vantu::control
