// Relations, the relation-table hold and the modal-value tables (host/vantu_relations.hpp).
#include "host/vantu_relations.hpp"

#include "host/control/proc_run.hpp"
#include "host/core/component.hpp"
#include "host/core/faults.hpp"
#include "host/core/message_log.hpp"
#include "host/core/trace.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

// Presence in the map and exists are separate. An entry made by change_expression keeps exists
// false, so rel_nc_val_get can find a relation that rel_nc_if_relation_exist and rel_nc_get_num do
// not count.
struct relation {
    double value = 0.0;
    std::string text;
    bool exists = false;
};

struct relations_state {
    bool open = false;
    // The digit count that get_general_fraction returns; it is changed only by
    // control::set_general_fraction.
    int fraction = 3;
    std::map<int, relation> relations;
    // Counts only successful rel_nc_cng_expr calls. The without_calc variant leaves it alone.
    int recalculations = 0;
    // Net count of rel_table_init_get calls not yet matched by a rel_table_init_set with a nonzero
    // argument.
    int holds = 0;
    // Table numbers passed to a successful nu_modl_init and not yet released by nu_modl_rels; a
    // repeated init adds no second entry.
    std::set<int> modal_tables;
};

relations_state& current_relations_state()
{
    static auto* s = new relations_state;
    return *s;
}

void reset_relations_calls() { current_relations_state() = relations_state{}; }

// End-of-run checks. A non-empty lines vector means holds or modal tables were left open.
void report(std::vector<std::string>& lines)
{
    if (current_relations_state().holds > 0)
        lines.push_back("relation table still held " + std::to_string(current_relations_state().holds) + " time(s)");
    if (!current_relations_state().modal_tables.empty())
        lines.push_back("modal tables not released: " + std::to_string(current_relations_state().modal_tables.size()));
}

const bool relations_calls_registered =
    vantu::register_component({"relations", reset_relations_calls, nullptr, nullptr, report});

// The label ids of table t: t * kLabelsPerTable + 1 onwards, one per word of the module's table.
constexpr int kLabelsPerTable = 1000;

// The injected fault's value if there is one, otherwise 0.
int call_status(const char* call)
{
    const auto fault = vantu::fault_hit(call);
    return fault ? *fault : 0;
}

}  // namespace

void rel_nc_init()
{
    // Only marks the relations open; values already defined are kept.
    current_relations_state().open = true;
    vantu::trace_call("rel_nc_init", "", 0);
}

void rel_nc_rls(int& status)
{
    status = call_status("rel_nc_rls");
    // The table is marked closed even when a fault sets a nonzero status.
    current_relations_state().open = false;
    vantu::trace_call("rel_nc_rls", "", status);
}

void rel_nc_rls_it_for_tamsa(int& status)
{
    status = call_status("rel_nc_rls_it_for_tamsa");
    current_relations_state().open = false;
    vantu::trace_call("rel_nc_rls_it_for_tamsa", "", status);
}

void rel_nc_refresh_symb_tab(int& status)
{
    status = call_status("rel_nc_refresh_symb_tab");
    vantu::trace_call("rel_nc_refresh_symb_tab", "", status);
}

void rel_nc_rpl_global() { vantu::trace_call("rel_nc_rpl_global", "", 0); }

namespace {

// Replaces the expression of a parameter by a plain number; false for a text that is no number.
bool change_expression(int code, std::string_view text)
{
    // The copy gives strtod a NUL-terminated text. The check rejects an empty text, one where
    // nothing was parsed, or one with anything left over. Example: "2.5" is stored, but "2.5mm"
    // and "7 " return false, while " 7" passes because strtod skips leading blanks.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (copy.empty() || end == copy.c_str() || *end != '\0') return false;
    // operator[] creates a missing entry with exists false; an existing entry keeps its exists
    // flag.
    relation& r = current_relations_state().relations[code];
    r.value = value;
    r.text = copy;
    return true;
}

}  // namespace

void rel_nc_val_get(int code, double& value, int& status)
{
    const auto it = current_relations_state().relations.find(code);
    // A missing code gives -1 without any fault lookup. The exists flag is not checked, and value
    // is written only on status 0.
    status = it == current_relations_state().relations.end() ? -1 : call_status("rel_nc_val_get");
    if (status == 0) value = it->second.value;
    vantu::trace_call("rel_nc_val_get", std::to_string(code), status);
}

void rel_nc_cng_expr(int code, std::string_view text, int& status)
{
    status = call_status("rel_nc_cng_expr");
    // The fault check comes first, then the parse. A text that is not a number leaves the stored
    // relation unchanged.
    if (status == 0) status = change_expression(code, text) ? 0 : -1;
    if (status == 0) ++current_relations_state().recalculations;
    vantu::trace_call("rel_nc_cng_expr", std::to_string(code) + "," + std::string(text), status);
}

void rel_nc_cng_expr_without_calc(int code, std::string_view text, int& status)
{
    status = call_status("rel_nc_cng_expr_without_calc");
    if (status == 0) status = change_expression(code, text) ? 0 : -1;
    vantu::trace_call("rel_nc_cng_expr_without_calc", std::to_string(code) + "," + std::string(text), status);
}

int rel_nc_if_relation_exist(int code)
{
    const auto it = current_relations_state().relations.find(code);
    const int exists = it != current_relations_state().relations.end() && it->second.exists ? 1 : 0;
    vantu::trace_call("rel_nc_if_relation_exist", std::to_string(code), exists);
    return exists;
}

int rel_nc_get_num()
{
    // Counts only entries flagged as existing, not the map's size.
    const int count = static_cast<int>(std::count_if(current_relations_state().relations.begin(),
                                                     current_relations_state().relations.end(),
                                                     [](const auto& r) { return r.second.exists; }));
    vantu::trace_call("rel_nc_get_num", "", count);
    return count;
}

void rel_nc_clear_all_relations()
{
    // Clears only the flags. Values and texts stay, so rel_nc_val_get still finds them.
    for (auto& [code, r] : current_relations_state().relations) r.exists = false;
    vantu::trace_call("rel_nc_clear_all_relations", "", 0);
}

void rel_nc_print_symb_tab(std::string_view function_name, int& status)
{
    status = call_status("rel_nc_print_symb_tab");
    vantu::trace_call("rel_nc_print_symb_tab", function_name, status);
}

void rel_nc_init_cng_expr(int code) { vantu::trace_call("rel_nc_init_cng_expr", std::to_string(code), 0); }

void rel_nc_update_tool_data() { vantu::trace_call("rel_nc_update_tool_data", "", 0); }
void rel_nc_min_srfoff_set() { vantu::trace_call("rel_nc_min_srfoff_set", "", 0); }

int get_general_fraction()
{
    // Counted through trace_count, unlike the other calls, which trace arguments and a result.
    vantu::trace_count("get_general_fraction");
    return current_relations_state().fraction;
}

void rel_table_init_get(int& held)
{
    // Every call adds a hold and reports held as 1, so every get should be paired with a set of a
    // nonzero value.
    ++current_relations_state().holds;
    held = 1;
    vantu::trace_call("rel_table_init_get", "", held);
}

void rel_table_init_set(int held)
{
    // A held value of 0 releases nothing. Releasing when no hold is left records a host error,
    // which keeps the count from going negative.
    if (held != 0) {
        if (current_relations_state().holds > 0)
            --current_relations_state().holds;
        else
            vantu::record_host_error("rel_table_init_set: the relation table is not held");
    }
    vantu::trace_call("rel_table_init_set", std::to_string(held), 0);
}

void nu_modl_init(int table, std::span<word> labels, int& status)
{
    status = call_status("nu_modl_init");
    if (status == 0) {
        current_relations_state().modal_tables.insert(table);
        // Example: table 2 with a three-word span gets labels 2001, 2002 and 2003. On a fault,
        // neither the set nor the labels are touched.
        for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = table * kLabelsPerTable + static_cast<int>(i) + 1;
    }
    vantu::trace_call("nu_modl_init", std::to_string(table), status);
}

void nu_modl_get_did_init(int table, int& did)
{
    did = current_relations_state().modal_tables.count(table) != 0 ? 1 : 0;
    vantu::trace_call("nu_modl_get_did_init", std::to_string(table), did);
}

void nu_modl_rels(int table, int& status)
{
    status = call_status("nu_modl_rels");
    // Removed whatever the status is; releasing a table that was never set up changes nothing.
    current_relations_state().modal_tables.erase(table);
    vantu::trace_call("nu_modl_rels", std::to_string(table), status);
}

namespace vantu::control {
bool relations_open() { return current_relations_state().open; }
int relation_holds() { return current_relations_state().holds; }
int modal_tables_open() { return static_cast<int>(current_relations_state().modal_tables.size()); }
void define_relation(int code, double value, bool exists, const std::string& text)
{
    // Replaces the whole entry, its exists flag included.
    current_relations_state().relations[code] = {value, text, exists};
}
bool relation_value(int code, double& value)
{
    const auto it = current_relations_state().relations.find(code);
    if (it == current_relations_state().relations.end()) return false;
    value = it->second.value;
    return true;
}
std::string relation_text(int code)
{
    const auto it = current_relations_state().relations.find(code);
    // A missing code gives an empty text, the same as a relation stored with no text.
    return it == current_relations_state().relations.end() ? std::string() : it->second.text;
}
int relation_recalculations() { return current_relations_state().recalculations; }
void set_general_fraction(int digits) { current_relations_state().fraction = digits; }
}  // namespace vantu::control
