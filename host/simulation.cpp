// The material-removal simulation stand-in (host/vantu_simulation.hpp): every call becomes one
// line of its transcript. Session state, not saved in the part.
#include "host/vantu_simulation.hpp"

#include "host/control/simulation.hpp"
#include "host/core/component.hpp"
#include "host/core/trace.hpp"

#include <cstdio>
#include <string>

namespace {

std::vector<std::string>& recorded_calls()
{
    // Allocated once and never deleted, so the returned reference stays usable however static
    // destruction is ordered.
    static auto* all = new std::vector<std::string>;
    return *all;
}

// Reset drops all recorded lines.
void reset_recorded_calls() { recorded_calls().clear(); }

const bool simulation_registered =
    vantu::register_component({"simulation", reset_recorded_calls, nullptr, nullptr, nullptr});

// Four decimals, separated by single spaces: {1, 2.5} gives "1.0000 2.5000". A count of 0 gives an
// empty string.
std::string reals_text(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%.4f", i == 0 ? "" : " ", static_cast<double>(values[i]));
        text += number;
    }
    return text;
}

void record_call(const char* call, const std::string& arguments)
{
    // Each line is the call name, a space, then the argument text; the call is also counted in the
    // trace.
    recorded_calls().push_back(std::string(call) + " " + arguments);
    vantu::trace_count(call);
}

}  // namespace

void mrm_tpmov(const float* point, int block, int& status)
{
    // A null point fails with -1 and records nothing.
    status = point ? 0 : -1;
    if (point) record_call("mrm_tpmov", reals_text(point, 3) + " block " + std::to_string(block));
}

void mrm_feed(float feed) { record_call("mrm_feed", reals_text(&feed, 1)); }

void mrm_spin(float cutting_speed, int base_spin, int spin)
{
    record_call("mrm_spin",
                reals_text(&cutting_speed, 1) + " " + std::to_string(base_spin) + " " + std::to_string(spin));
}

void mrm_cool(int coolant) { record_call("mrm_cool", std::to_string(coolant)); }

void mrm_org(const float* first, const float* second)
{
    // Records only when both points are given; otherwise the call leaves no line and reports
    // nothing.
    if (first && second) record_call("mrm_org", reals_text(first, 3) + " " + reals_text(second, 3));
}

void mrm_ijk(const float* axis)
{
    if (axis) record_call("mrm_ijk", reals_text(axis, 3));
}

void mrm_tppar(int tool_class, const float* values, int count, int master, const float* position, int tool, int& status)
{
    // Needs both arrays and a non-negative count; a count of 0 still records a line with an empty
    // value list.
    status = values && position && count >= 0 ? 0 : -1;
    if (status == 0)
        record_call("mrm_tppar", std::to_string(tool_class) + " " + reals_text(values, count) + " master " +
                                     std::to_string(master) + " at " + reals_text(position, 3) + " tool " +
                                     std::to_string(tool));
}

void mrm_tptype(int machine_type, std::string_view name)
{
    record_call("mrm_tptype", std::to_string(machine_type) + " " + std::string(name));
}

void mrm_set_reallocation_size(int moves) { record_call("mrm_set_reallocation_size", std::to_string(moves)); }

namespace vantu::control {

// Returns the live transcript, so later calls append to what the caller sees.
const std::vector<std::string>& simulation_lines() { return recorded_calls(); }

}  // namespace vantu::control
