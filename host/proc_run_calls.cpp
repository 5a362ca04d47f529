// The procedure manager's run services (host/vantu_proc_run.hpp): the open tool path, the
// procedure's label, number, colour and pen, its geometry, the criteria masks and the template
// operations that call the module's callbacks. Answers come from the flag registry and from the
// state below; every call is traced.
#include "host/vantu_proc_run.hpp"

#include "host/control/proc_run.hpp"
#include "host/core/component.hpp"
#include "host/core/faults.hpp"
#include "host/core/flags.hpp"
#include "host/core/message_log.hpp"
#include "host/core/output_layer.hpp"
#include "host/core/trace.hpp"
#include "host/vantu_procrec.hpp"
#include "host/vantu_template.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Mode codes for tp_crit_list_gs and tp_file_name_gs. tp_crit_list_gs ignores any other mode,
// while tp_file_name_gs treats every mode other than kGet as a set.
constexpr int kGet = 1, kSet = 2;
// Mode codes for gs_proc_color_pen. Any other mode, including 2, leaves all three colour/pen pairs
// unchanged and is only traced.
constexpr int kReadProc = 1, kSetProc = 3, kRestoreProc = 4;
// nu_set_pname keeps at most this many characters of a label.
constexpr int kLabelChars = 19;
// The read mode that a fresh or reset state starts with. set_Template_ReadMode can overwrite it
// with any value, since nothing checks its range.
constexpr int kNormalReadMode = 1000;
// The fixed "where" values handed to the template callbacks: read_through passes kTemplateRead and
// write_through passes kTemplateWrite.
constexpr int kTemplateRead = 10, kTemplateWrite = 11;

// The state shared by the run calls below and read back, untraced, by the vantu::control accessors
// at the end of the file.
struct proc_run_host {
    std::string label;
    int current_number = 0;
    int parm_number = 0;
    int read_mode = kNormalReadMode;
    // This is what a kReadProc call hands back. Only control::set_edited_proc_colour_pen changes
    // it, so a read does not see values stored by kSetProc.
    std::pair<int, int> edited_colour_pen{1, 1};
    std::pair<int, int> colour_pen{0, 0};
    // Saved copy of colour_pen, one level deep. Example: from {0,0}, set {5,2} keeps {0,0}; then
    // set {7,3} keeps {5,2}; a restore then gives {5,2}, not {0,0}.
    std::pair<int, int> kept_colour_pen{0, 0};
    bool masks_created = false;
    std::string crit_file_name;
    int crit_file = 0;
};

// Built with new on first use. The reset assigns a fresh value into this same object, so
// references taken earlier stay valid.
proc_run_host& current_proc_run_host()
{
    static auto* s = new proc_run_host;
    return *s;
}

// Returns the label to empty, both numbers to 0, the read mode to 1000, the edited pair to {1,1},
// the other pairs to {0,0} and the masks flag to false.
void reset_proc_run_calls() { current_proc_run_host() = proc_run_host{}; }

// Hooks the reset into the component registry under "proc_run". The other three slots are left
// null.
const bool proc_run_calls_registered =
    vantu::register_component({"proc_run", reset_proc_run_calls, nullptr, nullptr, nullptr});

void traced(const char* call, const std::string& arguments = "", int result = 0)
{
    vantu::trace_call(call, arguments, result);
}

// Reads the named flag from the registry, traces the call with that value as its result and
// returns it unchanged.
int flag_call(const char* call, const char* flag)
{
    const int value = vantu::flag_get(flag);
    traced(call, "", value);
    return value;
}

// A mask word of a geometry type; a type outside 0..4 reads 0 and takes nothing.
// A template operation: refused without an open template file, else the callback's status.
template <typename Call> void template_operation(const char* name, int nc_function, int& status, Call call)
{
    // get_template_file_ptr fills this in, and 0 means no template file is open.
    int file = 0;
    get_template_file_ptr(file);
    // The order matters. An injected fault sets the status even when no file is open. Only without
    // a fault does a missing file give -1. The callback runs only in the last case, and the lambda
    // writes the caller's status by reference. Every path is traced with the final status.
    if (const auto fault = vantu::fault_hit(name))
        status = *fault;
    else if (file == 0)
        status = -1;
    else
        call();
    traced(name, std::to_string(nc_function), status);
}

}  // namespace

// ---- the run ----------------------------------------------------------------------------------

int lopnls() { return flag_call("lopnls", "tp_open"); }
int is_create_from_TPtemplate() { return flag_call("is_create_from_TPtemplate", "create_from_tp_template"); }

void nu_set_pname(std::string_view label)
{
    // substr clamps to the text's size, so a label of 19 characters or fewer is kept whole, and a
    // 25-character label keeps its first 19.
    current_proc_run_host().label = std::string(label.substr(0, kLabelChars));
    traced("nu_set_pname", current_proc_run_host().label);
}

void set_curr_proc_number(int number)
{
    current_proc_run_host().current_number = number;
    traced("set_curr_proc_number", std::to_string(number));
}

int get_curr_proc_number()
{
    traced("get_curr_proc_number", "", current_proc_run_host().current_number);
    return current_proc_run_host().current_number;
}

// These calls change no state here and are only traced.
void set_MainProcBlkToMain() { traced("set_MainProcBlkToMain"); }
void set_GlobalParameters_ToMain() { traced("set_GlobalParameters_ToMain"); }

void nu_parm_set_proc_num(int number)
{
    // Kept apart from current_number. It is read only through control::proc_parm_number.
    current_proc_run_host().parm_number = number;
    traced("nu_parm_set_proc_num", std::to_string(number));
}

void nu_sgcd_set_code(int nc_function) { traced("nu_sgcd_set_code", std::to_string(nc_function)); }
void set_type_mach_param(int mach_param_type) { traced("set_type_mach_param", std::to_string(mach_param_type)); }
void nu_mod_set_flag(int flag) { traced("nu_mod_set_flag", std::to_string(flag)); }
void ncd_init_curr_attrs() { traced("ncd_init_curr_attrs"); }
void prwait() { traced("prwait"); }

// The texts cut to their lengths and trailing blanks, joined by one blank.
static std::string mode_line(std::initializer_list<std::pair<std::string_view, int>> pieces)
{
    // Each text is cut to its length, then loses its trailing blanks, keeping any leading ones. A
    // piece that ends up empty is skipped, so it adds no extra blank. Example: {"ERROR   ",8}, {"
    // ",2}, {"IN MODE",4} gives "ERROR IN M".
    std::string line;
    for (const auto& [text, length] : pieces) {
        const std::string_view cut =
            text.substr(0, std::min(text.size(), static_cast<std::size_t>(std::max(length, 0))));
        const std::size_t end = cut.find_last_not_of(' ');
        // npos means the cut piece is empty or all blanks.
        if (end == std::string_view::npos) continue;
        line += (line.empty() ? "" : " ") + std::string(cut.substr(0, end + 1));
    }
    return line;
}

void usrer5(std::string_view text1, std::string_view text2, std::string_view text3, int length1, int length2,
            int length3)
{
    // The joined line goes to the message log under the channel "usrer5" as both its text and its
    // shown line, and is then traced.
    const std::string line = mode_line({{text1, length1}, {text2, length2}, {text3, length3}});
    vantu::record_message("usrer5", line, line);
    traced("usrer5", line);
}

void usrer4(std::string_view text1, std::string_view text2, int length1, int length2)
{
    const std::string line = mode_line({{text1, length1}, {text2, length2}});
    vantu::record_message("usrer4", line, line);
    traced("usrer4", line);
}

// ---- colour and pen -------------------------------------------------------------------------------

void gs_proc_color_pen(int mode, int& colour, int& pen)
{
    // Read mode fills colour and pen from the edited pair. Set mode saves the current pair, then
    // stores the given one. Restore copies the saved pair back without changing it, so repeated
    // restores give the same value. The trace shows colour and pen as they are after the call.
    proc_run_host& s = current_proc_run_host();
    if (mode == kReadProc) {
        colour = s.edited_colour_pen.first;
        pen = s.edited_colour_pen.second;
    } else if (mode == kSetProc) {
        s.kept_colour_pen = s.colour_pen;
        s.colour_pen = {colour, pen};
    } else if (mode == kRestoreProc) {
        s.colour_pen = s.kept_colour_pen;
    }
    traced("gs_proc_color_pen", std::to_string(mode) + "," + std::to_string(colour) + "," + std::to_string(pen));
}

// ---- geometry ---------------------------------------------------------------------------------------

int if_geom_by_crit() { return flag_call("if_geom_by_crit", "geom_by_crit"); }

void get_geom_buf(int proc_id, std::vector<int>& ids, int& status)
{
    // A default record, which stays as it is when a fault stops dbd_proc from running.
    nc_proc_record record;
    int id = proc_id;
    if (const auto fault = vantu::fault_hit("get_geom_buf"))
        status = *fault;
    else
        dbd_proc(1, id, record, status);
    // The ids are replaced only on status 0, so a failed read or a nonzero fault leaves the
    // caller's vector as it was. A fault whose value is 0 copies the default record's
    // geometry_ids.
    if (status == 0) ids = record.geometry_ids;
    traced("get_geom_buf", std::to_string(proc_id), status);
}

void nc_surf_gs_part2(int mode, int value)
{
    traced("nc_surf_gs_part2", std::to_string(mode) + "," + std::to_string(value));
}
void nc_surf_dela(int which) { traced("nc_surf_dela", std::to_string(which)); }
void init_badsrf() { traced("init_badsrf"); }
void update_tp_flags() { traced("update_tp_flags"); }

void ncd_delete_block_or_proc(int block_number, int& status)
{
    const auto fault = vantu::fault_hit("ncd_delete_block_or_proc");
    // Nothing is deleted here; the status is 0 unless a fault is injected.
    status = fault ? *fault : 0;
    traced("ncd_delete_block_or_proc", std::to_string(block_number), status);
}

// ---- criteria masks -----------------------------------------------------------------------------

void tp_crit_list_gs(int mode, int& value)
{
    // The value traced is what the flag reads after a get, or what was stored after a set. Any
    // other mode leaves both the flag and value untouched.
    if (mode == kGet)
        value = vantu::flag_get("crit_list");
    else if (mode == kSet)
        vantu::flag_set("crit_list", value);
    traced("tp_crit_list_gs", std::to_string(mode), value);
}

void nc_geomsk_lst_init_all()
{
    // Only flips the flag that control::masks_created reports; no masks are built or freed here.
    current_proc_run_host().masks_created = true;
    traced("nc_geomsk_lst_init_all");
}

void nc_geomsk_lst_destroy_all()
{
    current_proc_run_host().masks_created = false;
    traced("nc_geomsk_lst_destroy_all");
}

// ---- templates ------------------------------------------------------------------------------------

void set_Template_ReadMode(int mode)
{
    current_proc_run_host().read_mode = mode;
    traced("set_Template_ReadMode", std::to_string(mode));
}

int get_Template_ReadMode()
{
    traced("get_Template_ReadMode", "", current_proc_run_host().read_mode);
    return current_proc_run_host().read_mode;
}

// These come from the flag registry and do not depend on the colour/pen pairs kept by
// gs_proc_color_pen.
int get_Template_ReadProcColor() { return flag_call("get_Template_ReadProcColor", "template_colour"); }
int get_Template_ReadProcPen() { return flag_call("get_Template_ReadProcPen", "template_pen"); }

static void read_through(int nc_function, template_read_fn read, int& status)
{
    // Only nc_function varies. The version, before_515 and length inputs are always 0. Anything
    // the callback writes into these locals is dropped. The status is zeroed first, so a callback
    // that never sets it reports success.
    int where = kTemplateRead, type = nc_function, version = 0, before_515 = 0, length = 0;
    status = 0;
    read(where, type, version, before_515, length, status);
}

static void write_through(int nc_function, template_put_fn put_parameters, template_put_fn put_geometry, int& status)
{
    int type = nc_function, where = kTemplateWrite, counter = 0;
    status = 0;
    // Parameters are written first. A nonzero status from them skips the geometry callback
    // entirely.
    put_parameters(type, where, counter, status);
    if (status != 0) return;
    // Zeroed again so the geometry callback starts its count at 0 whatever the parameter callback
    // left.
    counter = 0;
    put_geometry(type, where, counter, status);
}

// The MngTp and TP variants, for both read and write, behave identically. They differ only in the
// name used for the fault lookup and the trace.
void template_MultiMngTpRead_PROCdata(int nc_function, template_read_fn read, int& status)
{
    template_operation("template_MultiMngTpRead_PROCdata", nc_function, status,
                       [&] { read_through(nc_function, read, status); });
}

void template_MultiTPRead_PROCdata(int nc_function, template_read_fn read, int& status)
{
    template_operation("template_MultiTPRead_PROCdata", nc_function, status,
                       [&] { read_through(nc_function, read, status); });
}

void template_MultiMngTpWrite_PROCdata(int nc_function, template_put_fn put_parameters, template_put_fn put_geometry,
                                       int& status)
{
    template_operation("template_MultiMngTpWrite_PROCdata", nc_function, status,
                       [&] { write_through(nc_function, put_parameters, put_geometry, status); });
}

void template_MultiTPWrite_PROCdata(int nc_function, template_put_fn put_parameters, template_put_fn put_geometry,
                                    int& status)
{
    template_operation("template_MultiTPWrite_PROCdata", nc_function, status,
                       [&] { write_through(nc_function, put_parameters, put_geometry, status); });
}

// The template operations of a parameter dialog's TEMPLATE lines: the same reads and writes on the
// open template file, between the switches of the host's path to the template folder.
void template_read_PROCparam(int nc_function, template_read_fn read, int& status)
{
    template_operation("template_read_PROCparam", nc_function, status,
                       [&] { read_through(nc_function, read, status); });
}

void template_write_PROCparam(int nc_function, template_put_fn put_parameters, template_put_fn put_geometry,
                              int& status)
{
    template_operation("template_write_PROCparam", nc_function, status,
                       [&] { write_through(nc_function, put_parameters, put_geometry, status); });
}

void pct_ncpath_set_tpldir() { traced("pct_ncpath_set_tpldir"); }
void pct_ncpath_ret_curdir() { traced("pct_ncpath_ret_curdir"); }
void tmpl_init_loadParam() { traced("tmpl_init_loadParam"); }
void load_from_tmpl_mode_set(int mode) { traced("load_from_tmpl_mode_set", std::to_string(mode)); }
void set_display_proc_number(int number) { traced("set_display_proc_number", std::to_string(number)); }

// ---- criteria lists of a tool path ----------------------------------------------------------------

void tp_file_name_gs(int mode, std::string& name)
{
    // The trace shows the name after the call: the fetched name for a get, or the stored one
    // otherwise.
    if (mode == kGet)
        name = current_proc_run_host().crit_file_name;
    else
        current_proc_run_host().crit_file_name = name;
    traced("tp_file_name_gs", std::to_string(mode) + "," + name);
}

void tp_file_ptr_set(int handle)
{
    // Stored as given and read back by control::criteria_file_handle; it is never opened or
    // checked here.
    current_proc_run_host().crit_file = handle;
    traced("tp_file_ptr_set", std::to_string(handle));
}

void segrun(int nc_function, int& status)
{
    status = 0;
    // Any injected fault, even one whose value is 0, skips the output line below.
    if (const auto fault = vantu::fault_hit("segrun")) status = *fault;
    // The stand-in runs nothing; a procedure listing its parameters gets one line naming it.
    else
        vantu::output_layer_write("     PARAMETERS OF NC FUNCTION " + std::to_string(nc_function));
    traced("segrun", std::to_string(nc_function), status);
}

int drlsnm() { return flag_call("drlsnm", "drill_points"); }

// ---- control ------------------------------------------------------------------------------------

namespace vantu::control {
// These accessors read the shared state directly and leave no trace entry.
std::string proc_label() { return current_proc_run_host().label; }
int proc_parm_number() { return current_proc_run_host().parm_number; }
int criteria_file_handle() { return current_proc_run_host().crit_file; }
void set_edited_proc_colour_pen(int colour, int pen) { current_proc_run_host().edited_colour_pen = {colour, pen}; }
// The pair last stored by a kSetProc call or brought back by kRestoreProc.
std::pair<int, int> proc_colour_pen() { return current_proc_run_host().colour_pen; }
bool masks_created() { return current_proc_run_host().masks_created; }
}  // namespace vantu::control
