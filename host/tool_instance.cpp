// Moves, deletion and XOR drawing of the tool instance (host/vantu_toolinst.hpp). Display state
// of the session, not saved in the part.
#include "host/vantu_toolinst.hpp"

#include "host/control/nc_state.hpp"
#include "host/control/tool_instance.hpp"
#include "host/core/component.hpp"
#include "host/core/entity_store.hpp"
#include "host/core/flags.hpp"
#include "host/core/trace.hpp"
#include "host/vantu_entity.hpp"
#include "host/vantu_ncstate.hpp"
#include "host/words.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// These are mode arguments of tm_inst_id. tm_inst_delete first passes -1 to get the current
// instance id, then passes -2 after the delete.
constexpr int kQueryInstance = -1, kReleaseInstance = -2;
// A symbol instance entity holds the master id, nine matrix reals, then its position.
constexpr std::size_t kInstancePositionWord = 10;

// Moves are appended in call order and never removed until the component reset replaces the whole
// struct.
struct instance_state {
    std::vector<vantu::control::instance_place> moves;
    int xor_mode = 0;
    bool hidden = false;  // nc_tool_disp_hide(0) until it shows the tool again
};

instance_state& current_instance_state()
{
    // Allocated once and never deleted, so the reference stays usable during static destruction.
    static auto* s = new instance_state;
    return *s;
}

void reset_tool_instance() { current_instance_state() = instance_state{}; }

// The registration runs during static initialisation. The bool exists only to make that call
// happen.
const bool tool_instance_registered =
    vantu::register_component({"tool_instance", reset_tool_instance, nullptr, nullptr, nullptr});

}  // namespace

// Only a call with both pointers set and an existing entity records a move. Null pointers give
// status -1 and a missing entity gives kEntityMissing. The trace runs in every case and prints
// zeros for a null origin.
void figmvx(int instance, const float* matrix, const float* origin, float scale, int mode, int& status)
{
    status = 0;
    if (!matrix || !origin)
        status = -1;
    else if (!vantu::find_entity(instance))
        status = kEntityMissing;
    else {
        // The matrix starts zeroed and is filled from the nine floats on the next line, in the
        // order given.
        vantu::control::instance_place p{instance, {origin[0], origin[1], origin[2]}, {}, mode};
        std::copy(matrix, matrix + 9, p.matrix.begin());
        current_instance_state().moves.push_back(p);
    }
    (void)scale;
    // Holds the id, three origin values at four decimals and the mode. snprintf cuts anything
    // longer.
    char text[96];
    std::snprintf(text, sizeof text, "%d %.4f %.4f %.4f mode %d", instance, origin ? origin[0] : 0.0f,
                  origin ? origin[1] : 0.0f, origin ? origin[2] : 0.0f, mode);
    vantu::trace_call("figmvx", text, status);
}

void tm_inst_delete()
{
    const int instance = tm_inst_id(kQueryInstance);
    int status = 0;
    // Only a positive id is deleted. The release call below is made even when there was nothing to
    // delete.
    if (instance > 0) edelet(instance, status);
    tm_inst_id(kReleaseInstance);
    vantu::trace_call("tm_inst_delete", std::to_string(instance), status);
}

void EnableNCToolXOR(int mode)
{
    // The mode is stored as given. Passing 0 leaves the same state as DisableNCToolXOR.
    current_instance_state().xor_mode = mode;
    vantu::trace_call("EnableNCToolXOR", std::to_string(mode), 0);
}

void DisableNCToolXOR()
{
    current_instance_state().xor_mode = 0;
    vantu::trace_call("DisableNCToolXOR", "", 0);
}

int get_win_mode()
{
    const int mode = vantu::flag_get("win_mode");
    vantu::trace_call("get_win_mode", "", mode);
    return mode;
}

// Only traces the call. The hidden flag changes through nc_tool_disp_hide alone.
void EnableHideTool() { vantu::trace_call("EnableHideTool", "", 0); }

void nc_tool_disp_hide(int show)
{
    // Only 0 hides the tool. Any other value, for example 2, shows it.
    current_instance_state().hidden = show == 0;
    vantu::trace_call("nc_tool_disp_hide", std::to_string(show), 0);
}

namespace vantu::control {

const std::vector<instance_place>& instance_moves() { return current_instance_state().moves; }

std::optional<std::array<float, 3>> tool_instance_position()
{
    const int instance = tool_instance();
    if (instance <= 0) return std::nullopt;
    // The newest recorded move of the current instance wins, and moves with mode 0 are passed
    // over. For moves of mode 1 then 0, the mode 1 origin is returned.
    for (auto it = current_instance_state().moves.rbegin(); it != current_instance_state().moves.rend(); ++it)
        if (it->instance == instance && it->mode != 0) return it->origin;
    const vantu::entity* e = vantu::find_entity(instance);
    // The position sits in words 10 to 12, so fewer than 13 words, like a missing entity, give no
    // position.
    if (!e || e->words.size() < kInstancePositionWord + 3) return std::nullopt;
    return std::array<float, 3>{word_to_real(e->words[kInstancePositionWord]),
                                word_to_real(e->words[kInstancePositionWord + 1]),
                                word_to_real(e->words[kInstancePositionWord + 2])};
}

int tool_xor_mode() { return current_instance_state().xor_mode; }
bool tool_hidden() { return current_instance_state().hidden; }

}  // namespace vantu::control
