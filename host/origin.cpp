// The host's procedure origin: the common NC arguments it holds between gs_common_arguments
// calls, repos_proc, which moves their tool position, and the MACSYS frames of if_rotate_ucs.
// The frames belong to the part file; the held arguments to the session.
#include "host/vantu_origin.hpp"

#include "host/control.hpp"
#include "host/control/origin.hpp"
#include "host/core/component.hpp"
#include "host/core/faults.hpp"
#include "host/core/trace.hpp"
#include "host/tolerance.hpp"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Any other mode of gs_common_arguments neither reads nor writes the held arguments; it is only
// traced.
constexpr int kRead = 1, kWrite = 2;

struct macsys_frame {
    std::array<float, 3> origin{};
    std::array<float, 9> matrix{};
};

// reset_origin clears all three members. Only frames is written by save_origin.
struct origin_state {
    nc_common_arguments held;
    std::optional<std::array<float, 3>> reposition;
    std::map<int, macsys_frame> frames;
};

origin_state& current_origin_state()
{
    static auto* s = new origin_state;
    return *s;
}

// Each component is compared against the shared real tolerance, so tiny float differences still
// count as equal.
bool close(float a, float b) { return std::fabs(a - b) <= vantu::kRealTolerance; }

template <std::size_t N> bool all_close(const std::array<float, N>& a, const std::array<float, N>& b)
{
    for (std::size_t i = 0; i < N; ++i)
        if (!close(a[i], b[i])) return false;
    return true;
}

void reset_origin() { current_origin_state() = origin_state{}; }

void save_origin(nlohmann::json& section)
{
    // With no frames the section is an empty object with no "macsys" key, and load_origin then
    // returns at once.
    section = nlohmann::json::object();
    for (const auto& [id, f] : current_origin_state().frames)
        section["macsys"].push_back({{"id", id}, {"origin", f.origin}, {"matrix", f.matrix}});
}

void load_origin(const nlohmann::json& section)
{
    try {
        if (!section.contains("macsys")) return;
        // Loaded frames are added to the existing ones, and an id loaded again overwrites its
        // frame. A JSON error becomes a part_error prefixed "origin: ". Frames read before the
        // failing entry stay stored.
        for (const auto& f : section["macsys"]) {
            const int id = f.at("id").get<int>();
            // Ids below 1 are rejected here. define_macsys ignores them silently instead.
            if (id < 1) throw vantu::control::part_error("origin: MACSYS id " + std::to_string(id) + " is below 1");
            current_origin_state().frames[id] = {f.at("origin").get<std::array<float, 3>>(),
                                                 f.at("matrix").get<std::array<float, 9>>()};
        }
    } catch (const nlohmann::json::exception& e) {
        throw vantu::control::part_error(std::string("origin: ") + e.what());
    }
}

const bool origin_registered = vantu::register_component({"origin", reset_origin, save_origin, load_origin, nullptr});

}  // namespace

void gs_common_arguments(int mode, nc_common_arguments& args)
{
    if (mode == kWrite)
        current_origin_state().held = args;
    else if (mode == kRead)
        args = current_origin_state().held;
    vantu::trace_call("gs_common_arguments", std::to_string(mode), 0);
}

int repos_proc(int mode, int flag, int& status)
{
    status = 0;
    // A fault takes precedence and leaves the held position alone. Without a reposition set, the
    // held arguments also stay unchanged.
    if (auto fault = vantu::fault_hit("repos_proc"))
        status = *fault;
    else if (current_origin_state().reposition)
        for (std::size_t i = 0; i < 3; ++i)
            current_origin_state().held.position[i] = real_to_word((*current_origin_state().reposition)[i]);
    vantu::trace_call("repos_proc", std::to_string(mode) + "," + std::to_string(flag), status);
    return status;
}

// curmac only records its two arguments.
void curmac(int a, int b) { vantu::trace_call("curmac", std::to_string(a) + "," + std::to_string(b), 0); }

int if_rotate_ucs(int new_id, int old_id)
{
    const auto& frames = current_origin_state().frames;
    const auto a = frames.find(new_id), b = frames.find(old_id);
    int rotation = 0;
    // The result is 1 only for two distinct stored frames with the same origin within tolerance
    // whose matrices differ in at least one entry. For example, frames 1 and 2 both at (0,0,0)
    // with different matrices give 1. The same id passed twice, or an unknown id, gives 0.
    if (new_id != old_id && a != frames.end() && b != frames.end())
        rotation =
            all_close(a->second.origin, b->second.origin) && !all_close(a->second.matrix, b->second.matrix) ? 1 : 0;
    vantu::trace_call("if_rotate_ucs", std::to_string(new_id) + "," + std::to_string(old_id), rotation);
    return rotation;
}

namespace vantu::control {

void define_macsys(int id, const std::array<float, 3>& origin, const std::array<float, 9>& matrix)
{
    // Redefining an id overwrites its frame.
    if (id >= 1) current_origin_state().frames[id] = {origin, matrix};
}

// Passing an empty optional turns repositioning off, so repos_proc then leaves the held position
// unchanged.
void set_reposition(std::optional<std::array<float, 3>> position) { current_origin_state().reposition = position; }

const nc_common_arguments& held_common_arguments() { return current_origin_state().held; }

}  // namespace vantu::control
