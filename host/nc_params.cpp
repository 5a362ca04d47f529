// The host's NC services behind the tool-path word layer: the procedure parameter line, the tool
// path's version, old-real conversion into expressions, procedure parameters, stored read
// transformations, the machine-table extension and the procedure manager's open procedure. The
// version, the transformations and the extension are part of the tool path and persist in the
// part file's "nc_params" section; the open procedure lasts for the session.
#include "host/vantu_nc.hpp"

#include "host/vantu_entity.hpp"

#include "host/control.hpp"
#include "host/control/nc.hpp"
#include "host/core/component.hpp"
#include "host/core/faults.hpp"
#include "host/core/json_read.hpp"
#include "host/core/trace.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>

namespace {

// Keeps the tool path's NC state in one process-wide nc_state block and serves it to the host
// calls. The block holds a parameter line read from front to back, procedure parameters keyed by
// four integers, stored and per-copy transformations, a fixed-length machine-table extension, the
// tool path version and two procedure markers. Calls such as nu_parm_get_line, gs_param, cltrin
// and cltran read or advance that state, and the vantu::control functions at the end load it
// before those calls run. The component registered as "nc_params" clears the state on reset and
// moves the version, extension and stored transformations to and from the part's JSON section.
constexpr int kIntegerType = 0, kRealType = 1;
constexpr int kExprValueType = 23;  // word of an expression holding its value's type

struct transformation {
    std::array<float, 9> matrix{};
    std::array<float, 3> translation{};
    std::string name;  // 4 characters, blanks when none
};

struct nc_state {
    std::vector<word> param_line;
    // Index of the next word nu_parm_get_line hands out; set_param_line puts it back to 0 and
    // param_line_position reports it.
    std::size_t line_at = 0;
    int version = vantu::control::kDefaultToolpathVersion;
    // Parameters by entity id (kParamOpenProcedure: the open procedure), class, type and code.
    std::map<std::tuple<int, int, int, int>, std::vector<word>> params;
    // Read transformations by id, filled by set_read_transformation and set_transformation_name
    // and saved with the part; an id made only by set_transformation_name keeps a zero matrix and
    // translation until set_read_transformation fills them.
    std::map<int, transformation> transformations;
    // The copies of the procedure being displayed: each is displayed once more through its
    // transformation; copy_at counts the copies handed out by cltran (0: the original).
    std::vector<transformation> copies;
    std::size_t copy_at = 0;
    std::vector<word> table_ext;          // empty: never stored
    bool proc_open = false;               // set_open_proc .. reset_open_proc
    std::pair<int, int> met_proc{0, -1};  // the last mrm_proc: procedure type, block number
};

// Allocated once and never deleted, so the block stays reachable from other static objects'
// initialisers and destructors in any order.
nc_state& current_nc_state()
{
    static nc_state* s = new nc_state;
    return *s;
}

// Example: a stored 3 asked for with kRealType comes back as the word of 3.0f; any other type
// returns the stored word unchanged.
word as_type(word stored, int type)
{
    // The parameter line holds integers; a real asked for is the integer's value.
    return type == kRealType ? real_to_word(static_cast<float>(stored)) : stored;
}

// Every field returns to its default: the version to kDefaultToolpathVersion, no parameters,
// transformations, copies or extension, the open flag off and met_proc back to {0, -1}.
void reset_nc() { current_nc_state() = nc_state{}; }

// The version is always written; the extension only once stored, and the transformations key only
// when the map holds an entry, each as an object with id, matrix, translation and name.
void save_nc(nlohmann::json& section)
{
    const nc_state& s = current_nc_state();
    section["version"] = s.version;
    if (!s.table_ext.empty()) section["machine_table_ext"] = s.table_ext;
    for (const auto& [id, t] : s.transformations)
        section["transformations"].push_back(
            {{"id", id}, {"matrix", t.matrix}, {"translation", t.translation}, {"name", t.name}});
}

// Each key is optional and leaves its field alone when absent; transformations are written over by
// id into whatever the map already holds. An extension whose length differs from
// kMachineTableExtWords is refused, and any JSON type or key error becomes a part_error carrying
// the section's prefix.
void load_nc(const nlohmann::json& section)
{
    try {
        nc_state& s = current_nc_state();
        if (section.contains("version")) s.version = vantu::json_int(section["version"], "nc_params: version");
        if (section.contains("machine_table_ext")) {
            s.table_ext = section["machine_table_ext"].get<std::vector<word>>();
            if (s.table_ext.size() != static_cast<std::size_t>(kMachineTableExtWords))
                throw vantu::control::part_error("nc_params: machine_table_ext needs 10 words");
        }
        if (section.contains("transformations"))
            for (const auto& t : section["transformations"])
                s.transformations[vantu::json_int(t.at("id"), "nc_params: transformation id")] = {
                    vantu::json_floats<9>(t.at("matrix"), "nc_params: transformation matrix"),
                    vantu::json_floats<3>(t.at("translation"), "nc_params: transformation translation"),
                    t.value("name", std::string())};
    } catch (const nlohmann::json::exception& e) {
        throw vantu::control::part_error(std::string("nc_params: ") + e.what());
    }
}

// Registers reset, save and load under the section name during static initialisation; the flag
// itself is never read.
const bool nc_params_registered = vantu::register_component({"nc_params", reset_nc, save_nc, load_nc, nullptr});

}  // namespace

// Hands out the next n words of the parameter line and moves past them, so successive calls read
// it in order. Status is an injected fault's value, -1 for a negative n or a null buffer with n
// above 0, -2 when fewer than n words remain (nothing read or skipped), otherwise 0. Example: a
// 5-word line read with n 3 twice gives words 0 to 2, then -2 with the position still at 3.
void nu_parm_get_line(word* values, int n, int type, int& status)
{
    vantu::trace_count("nu_parm_get_line");
    nc_state& s = current_nc_state();
    status = 0;
    if (auto fault = vantu::fault_hit("nu_parm_get_line")) {
        status = *fault;
        return;
    }
    if (n < 0 || (n > 0 && !values)) {
        status = -1;
        return;
    }
    // line_at only advances after this check, so it never passes the line's size and the
    // subtraction cannot wrap.
    if (static_cast<std::size_t>(n) > s.param_line.size() - s.line_at) {
        status = -2;
        return;
    }
    for (int i = 0; i < n; ++i) values[i] = as_type(s.param_line[s.line_at + i], type);
    s.line_at += static_cast<std::size_t>(n);
}

void tp_vnum_get(int& version)
{
    vantu::trace_count("tp_vnum_get");
    version = current_nc_state().version;
}

void tp_vnum_set(int version)
{
    vantu::trace_call("tp_vnum_set", std::to_string(version), 0);
    current_nc_state().version = version;
}

// Rebuilds reals packed at the front of values as expressions of kExpressionWords words: the value
// at word 0, kRealType at word kExprValueType, zeros elsewhere. Only n / kExpressionWords whole
// expressions are built, and words past the last one stay as they were.
void rel_nc_init_expr(word* values, int n, int& status)
{
    vantu::trace_call("rel_nc_init_expr", std::to_string(n), 0);
    status = 0;
    if (n < 0 || (n > 0 && !values)) {
        status = -1;
        return;
    }
    // Expression k starts at word 24k, never below real k, so working from the last expression
    // back reads every real before its word is overwritten.
    for (int k = n / kExpressionWords - 1; k >= 0; --k) {
        // Read before the fill, because for k 0 the real's own word is the first one cleared.
        word value = values[k];
        // Example with two expressions: k 1 saves values[1], clears words 24 to 47 and writes the
        // real at 24 and kRealType at 47; k 0 then does the same for values[0] over words 0 to 23.
        word* expression = values + k * kExpressionWords;
        std::fill(expression, expression + kExpressionWords, 0);
        expression[0] = value;
        expression[kExprValueType] = kRealType;
    }
}

// Sets or gets the words stored under (id, class, type, code). kParamSet replaces any earlier
// words with capacity words and returns count equal to capacity. A get returns status 1 when
// nothing is stored; otherwise count is the stored length and at most capacity words are copied,
// so a count above capacity shows the list was cut. Example: 5 stored words read with
// kParamGetArray and capacity 3 copy 3 and return count 5.
void gs_param(int mode, int id, int param_class, int type, int code, word* values, int capacity, int& count,
              int& status)
{
    count = 0;
    status = 0;
    // kParamGetInteger copies at most one word, while count still reports the full stored length.
    if (mode == kParamGetInteger) capacity = std::min(capacity, 1);
    // Only kParamGetArray accepts capacity 0, which asks for the count alone.
    if ((mode != kParamGetInteger && mode != kParamGetArray && mode != kParamSet) || capacity < 0 ||
        (capacity > 0 && !values) || (mode != kParamGetArray && capacity < 1)) {
        status = -1;
    } else if (mode == kParamSet) {
        current_nc_state().params[{id, param_class, type, code}].assign(values, values + capacity);
        count = capacity;
    } else if (auto it = current_nc_state().params.find({id, param_class, type, code});
               it == current_nc_state().params.end()) {
        status = 1;
    } else {
        count = static_cast<int>(it->second.size());
        std::copy_n(it->second.begin(), std::min(count, capacity), values);
    }
    // Traced after the work so the recorded status is the final one.
    vantu::trace_call("gs_param",
                      std::to_string(mode) + "," + std::to_string(id) + "," + std::to_string(param_class) + "," +
                          std::to_string(type) + "," + std::to_string(code),
                      status);
}

// The transformation of the copy being displayed: the identity for the original.
static transformation current_copy()
{
    // Any copy_at outside 1..copies.size(), including 0 for the original, gives the identity
    // matrix with zero translation and no name.
    const nc_state& s = current_nc_state();
    if (s.copy_at == 0 || s.copy_at > s.copies.size()) return {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {}, {}};
    return s.copies[s.copy_at - 1];
}

// kCopyTransformation asks for the copy cltran last handed out; any other id is looked up among
// the read transformations and gives -5 when absent, leaving the arrays untouched. Null arrays
// give -1.
void cltrin(int id, float* matrix, float* translation, int& status)
{
    vantu::trace_call("cltrin", std::to_string(id), 0);
    status = 0;
    if (!matrix || !translation) {
        status = -1;
        return;
    }
    if (id == kCopyTransformation) {
        const transformation t = current_copy();
        std::copy(t.matrix.begin(), t.matrix.end(), matrix);
        std::copy(t.translation.begin(), t.translation.end(), translation);
        return;
    }
    auto it = current_nc_state().transformations.find(id);
    if (it == current_nc_state().transformations.end()) {
        status = -5;
        return;
    }
    std::copy(it->second.matrix.begin(), it->second.matrix.end(), matrix);
    std::copy(it->second.translation.begin(), it->second.translation.end(), translation);
}

// Always returns exactly 4 characters: a longer name is cut, a shorter one blank-padded, and an
// unknown id gives four blanks.
void dbttna(int id, std::string& name)
{
    auto it = current_nc_state().transformations.find(id);
    name = it == current_nc_state().transformations.end() ? std::string() : it->second.name.substr(0, 4);
    name.resize(4, ' ');
    vantu::trace_count("dbttna");
}

// Each call hands out the next copy with status 0; the call after the last copy goes back to the
// original with status 1. Example with two copies: copy 1 (0), copy 2 (0), identity (1), then copy
// 1 again. Null arrays only skip the copy-out.
void cltran(float* matrix, float* translation, int& status)
{
    nc_state& s = current_nc_state();
    status = 1;
    if (s.copy_at < s.copies.size()) {
        ++s.copy_at;
        status = 0;
    } else {
        s.copy_at = 0;
    }
    const transformation t = current_copy();
    if (matrix) std::copy(t.matrix.begin(), t.matrix.end(), matrix);
    if (translation) std::copy(t.translation.begin(), t.translation.end(), translation);
    vantu::trace_call("cltran", std::to_string(s.copy_at), status);
}

// Any length other than kMachineTableExtWords, or a null buffer, gives -1 and keeps the previous
// extension.
void plg_mchtbl_mdput(const word* values, int n, int& status)
{
    vantu::trace_call("plg_mchtbl_mdput", std::to_string(n), 0);
    status = 0;
    if (n != kMachineTableExtWords || !values) {
        status = -1;
        return;
    }
    current_nc_state().table_ext.assign(values, values + n);
}

// Status 1 means no extension has been stored and the buffer is not written.
void plg_mchtbl_mdget(word* values, int n, int& status)
{
    vantu::trace_call("plg_mchtbl_mdget", std::to_string(n), 0);
    status = 0;
    if (n != kMachineTableExtWords || !values)
        status = -1;
    else if (current_nc_state().table_ext.empty())
        status = 1;
    else
        std::copy(current_nc_state().table_ext.begin(), current_nc_state().table_ext.end(), values);
}

void set_open_proc()
{
    vantu::trace_call("set_open_proc", "", 0);
    current_nc_state().proc_open = true;
}

// The flag is session state only; it is not saved with the part.
int is_open_proc() { return current_nc_state().proc_open ? 1 : 0; }

void reset_open_proc()
{
    vantu::trace_call("reset_open_proc", "", 0);
    current_nc_state().proc_open = false;
}

// The id and position from eopen_block_get are only traced; status is -1 when the id is 0, with an
// injected fault taking precedence.
void lclrnw(int& status)
{
    int id = 0, position = 0;
    eopen_block_get(id, position);
    status = 0;
    if (auto fault = vantu::fault_hit("lclrnw"))
        status = *fault;
    else if (id == 0)
        status = -1;
    vantu::trace_call("lclrnw", std::to_string(id) + "," + std::to_string(position), status);
}

// Only recorded for last_met_procedure; each call replaces the previous pair.
void mrm_proc(int procedure_type, int block_number)
{
    vantu::trace_call("mrm_proc", std::to_string(procedure_type) + "," + std::to_string(block_number), 0);
    current_nc_state().met_proc = {procedure_type, block_number};
}

namespace vantu::control {

void set_param_line(std::vector<word> words)
{
    current_nc_state().param_line = std::move(words);
    current_nc_state().line_at = 0;
}

int param_line_position() { return static_cast<int>(current_nc_state().line_at); }

void set_toolpath_version(int version) { current_nc_state().version = version; }

// An empty list is still stored as an entry, so gs_param then finds it with count 0 and status 0.
void set_proc_param(int id, int param_class, int type, int code, std::vector<word> words)
{
    current_nc_state().params[{id, param_class, type, code}] = std::move(words);
}

// Example: 10 characters give 3 words, from pieces of 4, 4 and 2 characters.
void set_proc_param_text(int id, int param_class, int type, int code, std::string_view text)
{
    std::vector<word> words;
    for (std::size_t i = 0; i < text.size(); i += 4) words.push_back(text4_to_word(text.substr(i, 4)));
    set_proc_param(id, param_class, type, code, std::move(words));
}

// Copies get empty names, and the rewind makes the next cltran hand out the first copy.
void set_copy_transformations(const std::vector<std::pair<std::array<float, 9>, std::array<float, 3>>>& copies)
{
    current_nc_state().copies.clear();
    for (const auto& [matrix, translation] : copies) current_nc_state().copies.push_back({matrix, translation, {}});
    current_nc_state().copy_at = 0;
}

// The name is stored uncut; dbttna cuts it to 4 when read.
void set_transformation_name(int id, const std::string& name) { current_nc_state().transformations[id].name = name; }

void set_read_transformation(int id, const std::array<float, 9>& matrix, const std::array<float, 3>& translation)
{
    transformation& t = current_nc_state().transformations[id];
    t.matrix = matrix;
    t.translation = translation;
}

std::vector<word> machine_table_ext() { return current_nc_state().table_ext; }

std::pair<int, int> last_met_procedure() { return current_nc_state().met_proc; }

}  // namespace vantu::control
