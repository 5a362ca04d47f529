// The host calls behind the NC state blocks (host/vantu_ncstate.hpp): the view and the work
// plane, the NC function-name table, the tool instance, the display switches, the model frame,
// the bad-surface list, the message-window lines and the 8-character entity names.
#include "host/vantu_ncstate.hpp"

#include "host/control.hpp"
#include "host/control/nc_state.hpp"
#include "host/control/tp_display_host.hpp"
#include "host/core/component.hpp"
#include "host/core/entity_store.hpp"
#include "host/core/faults.hpp"
#include "host/core/json_read.hpp"
#include "host/core/message_log.hpp"
#include "host/core/trace.hpp"
#include "host/tolerance.hpp"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace {

// Holds a second process-wide state block for the NC host calls: the view number, function names
// and user flags for codes 1 to 100, the model origin, the tool instance, the work plane, the
// display depth and symbol switches. The host calls read and write it directly, and the
// vantu::control setters load it from outside. Only the view, function names, user flags and model
// origin go to the part's "nc_state" section; the rest lives for the session. Model-to-world
// mapping also works from this block, through the working view's frame when one exists and through
// the model origin otherwise.
constexpr int kFunctionNames = 100;
constexpr int kLastView = 47;
constexpr int kName8 = 8;
constexpr int kNoInstance = -1, kQueryInstance = -1, kReleaseInstance = -2;
// Modes of gsvnum and gswpld; any other mode neither reads nor writes.
constexpr int kRead = 1, kWrite = 2;

struct nc_state_host {
    int view = 0;
    std::map<int, std::string> function_names;  // by code 1..100
    std::set<int> user_functions;               // codes the user defined
    int max_columns = vantu::control::kDefaultMaxColumns;
    std::array<float, 3> model_origin{};
    int instance = kNoInstance;
    int work_plane = 0;
    std::array<int, 2> work_plane_words{};  // gswpld: 0, 0 makes entities in world coordinates
    float depth = 0.0f;
    // Switch values set by edsym, by item; symbol_switch gives -1 for an item never set.
    std::map<int, int> symbols;
};

// Allocated once and never deleted, so it stays reachable whatever the order of static
// destruction.
nc_state_host& current_nc_state_host()
{
    static auto* s = new nc_state_host;
    return *s;
}

// Cuts text at its first NUL or at width, whichever comes first, then pads with blanks to width.
// Example: "DRILL" with width 8 gives "DRILL" and three blanks; a 10-character name comes back as
// its first 8.
std::string padded(std::string_view text, std::size_t width)
{
    std::string out(text.substr(0, std::min(width, text.find('\0'))));
    out.resize(width, ' ');
    return out;
}

void reset_nc_state_calls() { current_nc_state_host() = nc_state_host{}; }

// Function names are written as an object keyed by the code's decimal text, and user flags only
// when any exist; max_columns, the instance, work plane, depth and symbols are not saved.
void save_nc_state_calls(nlohmann::json& section)
{
    const nc_state_host& s = current_nc_state_host();
    section["view"] = s.view;
    for (const auto& [code, name] : s.function_names) section["function_names"][std::to_string(code)] = name;
    if (!s.user_functions.empty()) section["user_functions"] = s.user_functions;
    section["model_origin"] = s.model_origin;
}

// A code outside 1..100 aborts the load with a part_error, and names are padded again to 8
// characters. std::stoi reports a non-numeric key with std::invalid_argument or std::out_of_range,
// both std::logic_error, which the second catch turns into a part_error.
void load_nc_state_calls(const nlohmann::json& section)
{
    try {
        nc_state_host& s = current_nc_state_host();
        if (section.contains("view")) s.view = vantu::json_int(section["view"], "nc_state: view");
        if (section.contains("function_names"))
            for (const auto& [code, name] : section["function_names"].items()) {
                const int c = std::stoi(code);
                if (c < 1 || c > kFunctionNames)
                    throw vantu::control::part_error("nc_state: function code " + code + " is not 1 to 100");
                s.function_names[c] = padded(name.get<std::string>(), kName8);
            }
        if (section.contains("user_functions"))
            for (const int code : section["user_functions"].get<std::vector<int>>()) {
                if (code < 1 || code > kFunctionNames)
                    throw vantu::control::part_error("nc_state: user function " + std::to_string(code) +
                                                     " is not 1 to 100");
                s.user_functions.insert(code);
            }
        if (section.contains("model_origin"))
            s.model_origin = vantu::json_floats<3>(section["model_origin"], "nc_state: model_origin");
    } catch (const nlohmann::json::exception& e) {
        throw vantu::control::part_error(std::string("nc_state: ") + e.what());
    } catch (const std::logic_error& e) {
        throw vantu::control::part_error(std::string("nc_state: bad number: ") + e.what());
    }
}

const bool nc_state_calls_registered =
    vantu::register_component({"nc_state", reset_nc_state_calls, save_nc_state_calls, load_nc_state_calls, nullptr});

}  // namespace

// Writes count fixed-width entries back to back, entry k holding the name of code k + 1 cut or
// blank-padded to width, with no terminating NUL. Codes without a name, including any beyond 100,
// come out as blanks. Example: width 6 turns the stored "DRILL   " into "DRILL ".
void gtncfn(int width, int count, char* names, int& status)
{
    if (width < 1 || count < 0 || (count > 0 && !names)) {
        status = -1;
        vantu::trace_call("gtncfn", std::to_string(width) + "," + std::to_string(count), status);
        return;
    }
    for (int k = 0; k < count; ++k) {
        auto it = current_nc_state_host().function_names.find(k + 1);
        const std::string entry = padded(it == current_nc_state_host().function_names.end() ? "" : it->second,
                                         static_cast<std::size_t>(width));
        std::copy(entry.begin(), entry.end(), names + static_cast<std::ptrdiff_t>(k) * width);
    }
    status = 0;
    vantu::trace_call("gtncfn", std::to_string(width) + "," + std::to_string(count), status);
}

int gnccod(int code)
{
    // 1 only for codes marked by set_user_nc_function or loaded from the part's user list.
    const int user = current_nc_state_host().user_functions.count(code) != 0 ? 1 : 0;
    vantu::trace_call("gnccod", std::to_string(code), user);
    return user;
}

// The trace shows view after the call, whichever mode ran.
void gsvnum(int mode, int& view)
{
    if (mode == kRead)
        view = current_nc_state_host().view;
    else if (mode == kWrite)
        current_nc_state_host().view = view;
    vantu::trace_call("gsvnum", std::to_string(mode), view);
}

void tbinit() { vantu::trace_call("tbinit", "", 0); }

// -2 releases the instance, -1 only queries, and any value from 0 up becomes the instance; other
// negative requests change nothing. Example: 5 returns 5, then -1 returns 5, then -2 returns -1.
int tm_inst_id(int request)
{
    nc_state_host& s = current_nc_state_host();
    if (request == kReleaseInstance)
        s.instance = kNoInstance;
    else if (request != kQueryInstance && request >= 0)
        s.instance = request;
    vantu::trace_call("tm_inst_id", std::to_string(request), s.instance);
    return s.instance;
}

// A rejected view leaves the stored work plane as it was.
void setwap(int view, int& status)
{
    status = view >= 1 && view <= kLastView ? 0 : -1;
    if (status == 0) current_nc_state_host().work_plane = view;
    vantu::trace_call("setwap", std::to_string(view), status);
}

void setdsp(float depth)
{
    current_nc_state_host().depth = depth;
    vantu::trace_call("setdsp", std::to_string(depth), 0);
}

void edsym(int item, int on)
{
    current_nc_state_host().symbols[item] = on;
    vantu::trace_call("edsym", std::to_string(item) + "," + std::to_string(on), 0);
}

// The trace records the words as they stand after the call, read or written.
void gswpld(int mode, int (&words)[2])
{
    if (mode == kRead) {
        words[0] = current_nc_state_host().work_plane_words[0];
        words[1] = current_nc_state_host().work_plane_words[1];
    } else if (mode == kWrite) {
        current_nc_state_host().work_plane_words = {words[0], words[1]};
    }
    vantu::trace_call("gswpld", std::to_string(mode) + "," + std::to_string(words[0]) + "," + std::to_string(words[1]),
                      0);
}

namespace vantu {

// A work plane exists only when the second word is kWorkPlaneOfUcs and frame_of_entity resolves
// the first; the 0, 0 default gives nothing.
std::optional<work_plane> contour_work_plane()
{
    const std::array<int, 2>& words = current_nc_state_host().work_plane_words;
    if (words[1] != kWorkPlaneOfUcs) return std::nullopt;
    const auto frame = frame_of_entity(words[0]);
    if (!frame) return std::nullopt;
    return work_plane{words[0], *frame};
}

}  // namespace vantu

namespace {

// The working view's coordinate system when its view pointer names one (a UCS made by xsys4
// or zsys3, taken through trchk, wvputc and setwv): world coordinates are then coordinates in it.
std::optional<vantu::frame3> work_view_frame() { return vantu::frame_of_entity(vantu::control::work_view().view); }

// Model to world: coordinates in the working view's system (whose origin and axes are model
// coordinates, as every entity's), or the model frame's origin added when the view has none.
template <typename real> void model_to_world(const real* model, real* world)
{
    // The input is copied first so model and world may be the same array, and the arithmetic is
    // done in double for float and double callers alike.
    const std::array<double, 3> m{model[0], model[1], model[2]};
    const auto frame = work_view_frame();
    for (std::size_t i = 0; i < 3; ++i) {
        // Without a frame, world is model plus the origin: origin (10, 0, 0) takes model (1, 2, 3)
        // to world (11, 2, 3). With a frame, each world coordinate is the offset from the frame
        // origin projected on that axis.
        double value = m[i] + current_nc_state_host().model_origin[i];
        if (frame) {
            const vantu::point3& axis = i == 0 ? frame->x : i == 1 ? frame->y : frame->z;
            value = 0.0;
            for (std::size_t k = 0; k < 3; ++k) value += (m[k] - frame->origin[k]) * axis[k];
        }
        world[i] = static_cast<real>(value);
    }
}

// World to model: the inverse of model_to_world.
template <typename real> void world_to_model(const real* world, real* model)
{
    // Rebuilds the model point as the frame origin plus the world coordinates along the axes,
    // which undoes the projection when the axes are unit length and mutually perpendicular;
    // without a frame the model origin is subtracted.
    const std::array<double, 3> w{world[0], world[1], world[2]};
    const auto frame = work_view_frame();
    for (std::size_t i = 0; i < 3; ++i) {
        model[i] =
            static_cast<real>(frame ? frame->origin[i] + w[0] * frame->x[i] + w[1] * frame->y[i] + w[2] * frame->z[i]
                                    : w[i] - current_nc_state_host().model_origin[i]);
    }
}

}  // namespace

void mapw2m(const float* world, float* model)
{
    vantu::trace_count("mapw2m");
    // A null pointer on either side leaves everything untouched, as in the other three mapping
    // calls.
    if (world && model) world_to_model(world, model);
}

void mapm2w(const float* model, float* world)
{
    vantu::trace_count("mapm2w");
    if (world && model) model_to_world(model, world);
}

void madw2m(const double* world, double* model)
{
    vantu::trace_count("madw2m");
    if (world && model) world_to_model(world, model);
}

void madm2w(const double* model, double* world)
{
    vantu::trace_count("madm2w");
    if (world && model) model_to_world(model, world);
}

void end_badsrf() { vantu::trace_call("end_badsrf", "", 0); }

int geval(float a, float b)
{
    vantu::trace_count("geval");
    // Example: with b 1, an a of 1 less half of kRealTolerance still returns 1.
    return a >= b - vantu::kRealTolerance ? 1 : 0;
}

int maxcol() { return current_nc_state_host().max_columns; }

void sheerx(std::string_view text)
{
    // The text goes to the message log under the routine's name and into the trace; the three
    // message calls differ only in that name.
    vantu::record_message("sheerx", text, text);
    vantu::trace_call("sheerx", text, 0);
}

void usrmes(std::string_view text)
{
    vantu::record_message("usrmes", text, text);
    vantu::trace_call("usrmes", text, 0);
}

void usrme5(std::string_view text)
{
    vantu::record_message("usrme5", text, text);
    vantu::trace_call("usrme5", text, 0);
}

// ---- control ----------------------------------------------------------------------------------

namespace vantu::control {
// The raw pair as gswpld stores it, without the UCS check contour_work_plane makes.
std::array<int, 2> work_plane_words() { return current_nc_state_host().work_plane_words; }
void set_work_plane_words(const std::array<int, 2>& words) { current_nc_state_host().work_plane_words = words; }
}  // namespace vantu::control

namespace vantu::control {

void set_view_number(int view) { current_nc_state_host().view = view; }
void set_nc_function_name(int code, std::string_view name)
{
    // Codes outside 1..100 are ignored without error, and the name is padded or cut to 8
    // characters as when loading.
    if (code >= 1 && code <= kFunctionNames) current_nc_state_host().function_names[code] = padded(name, kName8);
}
void set_user_nc_function(int code, bool user_defined)
{
    // Same code range as the names; an out-of-range code changes nothing.
    if (code < 1 || code > kFunctionNames) return;
    if (user_defined)
        current_nc_state_host().user_functions.insert(code);
    else
        current_nc_state_host().user_functions.erase(code);
}
void set_max_columns(int columns) { current_nc_state_host().max_columns = columns; }
void set_model_origin(const std::array<float, 3>& origin) { current_nc_state_host().model_origin = origin; }
int tool_instance() { return current_nc_state_host().instance; }
int work_plane_view() { return current_nc_state_host().work_plane; }
float display_depth() { return current_nc_state_host().depth; }
int symbol_switch(int item)
{
    auto it = current_nc_state_host().symbols.find(item);
    return it == current_nc_state_host().symbols.end() ? -1 : it->second;
}

}  // namespace vantu::control
