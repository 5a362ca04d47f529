// The template's and the main procedure's values (host/vantu_main_values.hpp), kept in the part
// file under "main_values":
//   {"template_morz": 10.0, "template_tool": 0, "template_ucs": 0, "use": [1, 0, 0, 1],
//    "machine": [...], "clear": [...], "absclr": [...], "incclr": [...], "optimizer": [...],
//    "machine_table": [...], "onclr": 1, "aiclr": 0, "ctext": "TEXT"}
#include "host/vantu_main_values.hpp"

#include "host/control.hpp"
#include "host/core/component.hpp"
#include "host/core/faults.hpp"
#include "host/core/trace.hpp"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

// get_Ctext_FromMain always returns exactly this many characters, and loading refuses longer text.
constexpr int kTextChars = 20;

// Every value of the part file's "main_values" section. A default instance is the reset state:
// zeros, empty vectors and empty text.
struct main_values_state {
    double template_morz = 0.0;
    int template_tool = 0, template_ucs = 0;
    std::array<int, kBlockUseSwitches> use{};
    std::vector<word> machine, clear, absclr, incclr, optimizer, machine_table;
    int onclr = 0, aiclr = 0;
    std::string ctext;
};

main_values_state& current_main_values_state()
{
    // Allocated once and never deleted, so the state still exists for calls made while static
    // objects are being destroyed.
    static auto* s = new main_values_state;
    return *s;
}

void reset_main_values() { current_main_values_state() = main_values_state{}; }

// Every field is written, so a saved section loads back with each key present.
void save_main_values(nlohmann::json& section)
{
    const main_values_state& s = current_main_values_state();
    section = {{"template_morz", s.template_morz},
               {"template_tool", s.template_tool},
               {"template_ucs", s.template_ucs},
               {"use", s.use},
               {"machine", s.machine},
               {"clear", s.clear},
               {"absclr", s.absclr},
               {"incclr", s.incclr},
               {"optimizer", s.optimizer},
               {"machine_table", s.machine_table},
               {"onclr", s.onclr},
               {"aiclr", s.aiclr},
               {"ctext", s.ctext}};
}

// Missing keys take the reset defaults. A key of the wrong type makes nlohmann throw, and that is
// rethrown as part_error. The state is built aside and moved in only at the end, so a refused
// section leaves the current values untouched.
void load_main_values(const nlohmann::json& section)
{
    try {
        main_values_state s;
        s.template_morz = section.value("template_morz", 0.0);
        s.template_tool = section.value("template_tool", 0);
        s.template_ucs = section.value("template_ucs", 0);
        s.use = section.value("use", std::array<int, kBlockUseSwitches>{});
        // The six word vectors are read alike, each through a pointer to its field.
        for (auto [key, field] : {std::pair{"machine", &s.machine},
                                  {"clear", &s.clear},
                                  {"absclr", &s.absclr},
                                  {"incclr", &s.incclr},
                                  {"optimizer", &s.optimizer},
                                  {"machine_table", &s.machine_table}})
            *field = section.value(key, std::vector<word>{});
        s.onclr = section.value("onclr", 0);
        s.aiclr = section.value("aiclr", 0);
        s.ctext = section.value("ctext", std::string());
        if (s.ctext.size() > static_cast<std::size_t>(kTextChars))
            throw vantu::control::part_error("main_values: ctext is longer than 20");
        current_main_values_state() = std::move(s);
    } catch (const nlohmann::json::exception& e) {
        throw vantu::control::part_error(std::string("main_values: ") + e.what());
    }
}

// Registers at static initialisation with reset, save and load; the null slot is the end-of-run
// report this component does not give.
const bool main_values_registered =
    vantu::register_component({"main_values", reset_main_values, save_main_values, load_main_values, nullptr});

// Status is -1 when no values were loaded for this vector, else 0, and an injected fault overrides
// either. On success only as many words as both sides hold are copied: 4 stored words into a
// 10-word span fill the first 4 and leave the rest as they were.
void copy_from_main(const char* call, const std::vector<word>& from, std::span<word> values, int& status)
{
    status = from.empty() ? -1 : 0;
    if (const auto fault = vantu::fault_hit(call)) status = *fault;
    if (status == 0) std::copy_n(from.begin(), std::min(from.size(), values.size()), values.begin());
    vantu::trace_call(call, "", status);
}

}  // namespace

double get_TmplMorZ()
{
    vantu::trace_call("get_TmplMorZ", "", 0);
    return current_main_values_state().template_morz;
}

// No state stands behind this call or update_BlockUseMode; each is only traced.
void init_BlockUseMode() { vantu::trace_call("init_BlockUseMode", "", 0); }

void get_Block_Filter_Array(int (&switches)[kBlockUseSwitches])
{
    // The caller's array has exactly kBlockUseSwitches entries, the same as the stored switches,
    // so the copy fits.
    std::copy(current_main_values_state().use.begin(), current_main_values_state().use.end(), switches);
    vantu::trace_call("get_Block_Filter_Array", "", 0);
}

void update_BlockUseMode() { vantu::trace_call("update_BlockUseMode", "", 0); }

int get_Template_NewTool_ID()
{
    vantu::trace_call("get_Template_NewTool_ID", "", current_main_values_state().template_tool);
    return current_main_values_state().template_tool;
}

int get_Template_NewProcUcs_ID()
{
    vantu::trace_call("get_Template_NewProcUcs_ID", "", current_main_values_state().template_ucs);
    return current_main_values_state().template_ucs;
}

void get_prmtbl_ptr_FromMain(std::span<word> values, int& status)
{
    copy_from_main("get_prmtbl_ptr_FromMain", current_main_values_state().machine, values, status);
}
void get_ClearV_FromMain(std::span<word> values, int& status)
{
    copy_from_main("get_ClearV_FromMain", current_main_values_state().clear, values, status);
}
void get_AbsclrV_FromMain(std::span<word> values, int& status)
{
    copy_from_main("get_AbsclrV_FromMain", current_main_values_state().absclr, values, status);
}
void get_IncclrV_FromMain(std::span<word> values, int& status)
{
    copy_from_main("get_IncclrV_FromMain", current_main_values_state().incclr, values, status);
}
void get_OPT_PARAMS_FromMain(std::span<word> values, int& status)
{
    copy_from_main("get_OPT_PARAMS_FromMain", current_main_values_state().optimizer, values, status);
}
void get_PLGmchtbl_PARAMS_FromMain(std::span<word> values, int& status)
{
    copy_from_main("get_PLGmchtbl_PARAMS_FromMain", current_main_values_state().machine_table, values, status);
}

// Unlike the other getters, these two are not traced.
int get_Onclr_FromMain() { return current_main_values_state().onclr; }
int get_Aiclr_FromMain() { return current_main_values_state().aiclr; }

void get_Ctext_FromMain(std::string& text)
{
    text = current_main_values_state().ctext;
    // Padded with blanks to exactly kTextChars, so "TEXT" becomes four letters and 16 blanks.
    // Loading caps the text at that length, so nothing is cut.
    text.resize(kTextChars, ' ');
    vantu::trace_call("get_Ctext_FromMain", text, 0);
}
