// Tool-path display services of the host (host/vantu_tpdisplay.hpp): units and decimals, the
// display switches, the work view, views and levels, the axis symbol and the NC table. Views and
// level names come from the tests and the runner; the rest is display state of the session.
#include "host/vantu_tpdisplay.hpp"

#include "host/control/tp_display_host.hpp"
#include "host/core/component.hpp"
#include "host/core/entity_store.hpp"
#include "host/core/faults.hpp"
#include "host/core/flags.hpp"
#include "host/core/trace.hpp"

#include <algorithm>
#include <map>

namespace {

// The host's display tolerance of curves, in model units.
constexpr float kDisplayTolerance = 0.01f;
// gvtdat and gsname cut or pad names to exactly these widths. With 6 chars, "TOP" becomes "TOP"
// plus three spaces, and a seven-letter name loses its last letter.
constexpr int kViewNameChars = 8, kLevelNameChars = 6;

// gvtknd reports this kind for any view that has no entry in view_kinds.
constexpr int kMacsysView = 3;  // the kind of a view that is a MACSYS

struct view_record {
    std::array<float, 9> matrix{};
    std::string name;
};

// prepared is filled by wvputc and wvsave and only becomes current through setwv. The view, kind,
// UCS and level maps are filled only by the vantu::control setters. axis_on and
// transformations_shown start at 1, so both are shown until switched off.
struct display_host_state {
    std::map<int, view_record> views;
    std::map<int, int> view_kinds;  // views of another kind than a MACSYS
    std::map<int, int> ucs_views;
    std::map<int, std::string> levels;
    vantu::control::work_view_record prepared, current;
    std::vector<vantu::control::axis_symbol> axes;
    int axis_on = 1;
    int transformations_shown = 1;
    bool table_initialised = false;
    int table_id = 0, table_read = 0;
};

display_host_state& current_display_host_state()
{
    // Allocated once and never deleted, so the reference stays usable during static destruction.
    static auto* s = new display_host_state;
    return *s;
}

void reset_tp_display_host() { current_display_host_state() = display_host_state{}; }

const bool tp_display_host_registered =
    vantu::register_component({"tp_display_host", reset_tp_display_host, nullptr, nullptr, nullptr});

std::string padded(const std::string& text, int width)
{
    // Cuts first, then pads with spaces, so the result always has exactly width characters.
    std::string out = text.substr(0, static_cast<std::size_t>(width));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

}  // namespace

void set_fdflg_on()
{
    // A flag value of 1 means fast display is off. get_fdflg reads it back.
    vantu::flag_set("no_fast_display", 1);
    vantu::trace_call("set_fdflg_on", "", 0);
}

void set_fdflg_off()
{
    vantu::flag_set("no_fast_display", 0);
    vantu::trace_call("set_fdflg_off", "", 0);
}

void calculate_partbox(int& status)
{
    status = 0;
    // Status stays 0 unless a fault is armed under this name, in which case that value is
    // returned.
    if (auto fault = vantu::fault_hit("calculate_partbox")) status = *fault;
    vantu::trace_call("calculate_partbox", "", status);
}

void update_min_max_pz() { vantu::trace_call("update_min_max_pz", "", 0); }

// Millimetres of a length unit code (1 MM, 2 CM, 3 INCH, 4 FEET, 5 M); 1 for any other code.
float unit_millimetres(int code)
{
    // The table is indexed by the code itself, so entry 0 is a filler that is never read. Code 3
    // gives 25.4 and code 4 gives 304.8.
    static const float factors[] = {1.0f, 1.0f, 10.0f, 25.4f, 304.8f, 1000.0f};
    return code >= 1 && code <= 5 ? factors[code] : 1.0f;
}

void gtmesu(float& factor)
{
    // Uses the part's unit_code only. The display unit is ignored here, unlike getunt.
    factor = unit_millimetres(vantu::flag_get("unit_code"));
    vantu::trace_count("gtmesu");
}

int nu_sgcd_find_unit()
{
    vantu::trace_count("nu_sgcd_find_unit");
    const int code = vantu::flag_get("display_unit");
    // Codes outside 1 to 5 are reported as 0, meaning no display unit is set.
    return code >= 1 && code <= 5 ? code : 0;
}

void getunt(int& unit, float& factor)
{
    const int display = nu_sgcd_find_unit();
    // The display unit is preferred, then unit_code, then 1. With display_unit 0 and unit_code 7,
    // unit becomes 1 and factor 1.
    const int code = display != 0 ? display : vantu::flag_get("unit_code");
    unit = code >= 1 && code <= 5 ? code : 1;
    factor = unit_millimetres(unit);
    vantu::trace_count("getunt");
}

void gtdgts(int& general, int& lengths, int& axis)
{
    general = vantu::flag_get("decimals");
    lengths = vantu::flag_get("length_decimals");
    axis = vantu::flag_get("axis_decimals");
    vantu::trace_count("gtdgts");
}

int get_fdflg()
{
    vantu::trace_count("get_fdflg");
    // Any nonzero flag value is reported as 1.
    return vantu::flag_get("no_fast_display") != 0 ? 1 : 0;
}

// A fixed value, whatever the unit in force.
void srfdds(float& tolerance) { tolerance = kDisplayTolerance; }

void rdrint_int() { vantu::trace_count("rdrint_int"); }

void gtdas(int& bytes, int& status)
{
    bytes = vantu::flag_get("free_space");
    // A free_space of 0 or less gives status -1 and reports 0 bytes.
    status = bytes > 0 ? 0 : -1;
    if (status != 0) bytes = 0;
    vantu::trace_call("gtdas", "", status);
}

void wvputc(std::string_view key, word value, int& status)
{
    status = 0;
    // Only WVPTR and DEPTH are accepted, and they go into the prepared record, not the current
    // one. Any other key gives -1 and changes nothing.
    if (key == "WVPTR")
        current_display_host_state().prepared.view = value;
    else if (key == "DEPTH")
        current_display_host_state().prepared.depth = word_to_real(value);
    else
        status = -1;
    vantu::trace_call("wvputc", key, status);
}

void wvsave()
{
    // Only counts the saves of the prepared record.
    ++current_display_host_state().prepared.saves;
    vantu::trace_call("wvsave", "", 0);
}

void setwv()
{
    display_host_state& s = current_display_host_state();
    // The set counter carries over from the current record, not from prepared. With current.sets
    // 2, setwv leaves 3, whatever prepared.sets holds.
    const int sets = s.current.sets + 1;
    s.current = s.prepared;
    s.current.sets = sets;
    vantu::trace_call("setwv", std::to_string(s.current.view), 0);
}

void trget(int view, float* matrix, int& status)
{
    auto it = current_display_host_state().views.find(view);
    // Status is -1 for an unknown view or a null matrix. Otherwise the nine stored floats are
    // copied out.
    status = it != current_display_host_state().views.end() && matrix ? 0 : -1;
    if (status == 0) std::copy(it->second.matrix.begin(), it->second.matrix.end(), matrix);
    vantu::trace_call("trget", std::to_string(view), status);
}

void trchk(int ucs, int& view, int& status)
{
    auto it = current_display_host_state().ucs_views.find(ucs);
    // A UCS mapped in ucs_views gives its view. Failing that, a UCS that frame_of_entity finds
    // stands as its own view. Otherwise status is -3 and view is left as it was.
    status = it != current_display_host_state().ucs_views.end() ? 0 : -3;
    if (status == 0) {
        view = it->second;
    } else if (vantu::frame_of_entity(ucs)) {
        view = ucs;
        status = 0;
    }
    vantu::trace_call("trchk", std::to_string(ucs), status);
}

void trfque(int& on) { on = current_display_host_state().transformations_shown; }

void trfoff()
{
    current_display_host_state().transformations_shown = 0;
    vantu::trace_call("trfoff", "", 0);
}

void trfon()
{
    current_display_host_state().transformations_shown = 1;
    vantu::trace_call("trfon", "", 0);
}

void gvtdat(int view, std::string& name)
{
    auto it = current_display_host_state().views.find(view);
    // An unknown view gives eight spaces.
    name = padded(it == current_display_host_state().views.end() ? "" : it->second.name, kViewNameChars);
}

void gvtknd(int view, int& kind)
{
    auto it = current_display_host_state().view_kinds.find(view);
    // Views without a recorded kind count as MACSYS views.
    kind = it == current_display_host_state().view_kinds.end() ? kMacsysView : it->second;
    vantu::trace_call("gvtknd", std::to_string(view), kind);
}

void gsname(int level, std::string& name)
{
    auto it = current_display_host_state().levels.find(level);
    name = padded(it == current_display_host_state().levels.end() ? "" : it->second, kLevelNameChars);
}

void setuap(int mode, int view, float level)
{
    // Only traces its arguments; no state changes.
    vantu::trace_call("setuap", std::to_string(mode) + "," + std::to_string(view) + "," + std::to_string(level), 0);
}

void dspax(int on)
{
    current_display_host_state().axis_on = on;
    vantu::trace_call("dspax", std::to_string(on), 0);
}

void updax(const float* origin, const float* direction, float size)
{
    // Null pointers return without recording or tracing anything.
    if (!origin || !direction) return;
    current_display_host_state().axes.push_back(
        {{origin[0], origin[1], origin[2]}, {direction[0], direction[1], direction[2]}, size});
    vantu::trace_call("updax", std::to_string(size), 0);
}

int ncs_table_initialized() { return current_display_host_state().table_initialised ? 1 : 0; }

void ncs_table_init()
{
    current_display_host_state().table_initialised = true;
    vantu::trace_call("ncs_table_init", "", 0);
}

void ncs_table_set_table_id(int id) { current_display_host_state().table_id = id; }

void ncs_table_read_table(int& status)
{
    // A table id of 0 means none was set and gives -1. On success, table_read keeps the id that
    // was read.
    status = current_display_host_state().table_id != 0 ? 0 : -1;
    if (status == 0) current_display_host_state().table_read = current_display_host_state().table_id;
    vantu::trace_call("ncs_table_read_table", std::to_string(current_display_host_state().table_id), status);
}

namespace vantu::control {

void set_view(int view, const std::array<float, 9>& matrix, const std::string& name)
{
    // Each of these setters overwrites any existing entry for the same key.
    current_display_host_state().views[view] = {matrix, name};
}
void set_view_kind(int view, int kind) { current_display_host_state().view_kinds[view] = kind; }
void set_ucs_view(int ucs, int view) { current_display_host_state().ucs_views[ucs] = view; }
void set_level_name(int level, const std::string& name) { current_display_host_state().levels[level] = name; }
// Returns a copy, so later setwv calls do not change what the caller holds.
work_view_record work_view() { return current_display_host_state().current; }
const std::vector<axis_symbol>& axis_symbols() { return current_display_host_state().axes; }
int axis_display() { return current_display_host_state().axis_on; }
int nc_table_read() { return current_display_host_state().table_read; }

}  // namespace vantu::control
