// The tool probes against the part surfaces (see the header): the push front end and its touch
// test, with the statuses the lane code counts.
#include "cutter/tool_probe.hpp"

#include "cutter/tool_push.hpp"
#include "pocket_arrays/status_words.hpp"

#include <algorithm>

namespace {

// Touch-test statuses; kFailed comes from status_words.
constexpr int kTouchesNot = 0, kTouches = 1;

}  // namespace

// `contact` receives the pushed tool tip, not the touched surface point. Push statuses other than
// contact, no move or failed (free, no model) all become kProjectFree.
void tool_project_point(const float* from, const float* to, float* contact, float* normal, int& status)
{
    push_stop stop{};
    int pushed = 0;
    tool_push("tool_project_point", from, to, stop, pushed);
    switch (pushed) {
    case kPushContact:
        std::copy(stop.tip, stop.tip + 3, contact);
        std::copy(stop.normal, stop.normal + 3, normal);
        status = kProjectContact;
        break;
    case kPushNoMove: status = kProjectNoMove; break;
    case kPushFailed: status = kFailed; break;
    default: status = kProjectFree; break;
    }
}

void tool_point_touch_test_dbl(const double* point, int& contact_flag, int& status)
{
    const float at[3] = {static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])};
    push_stop stop{};
    int touched = 0;
    tool_touch_at("tool_point_touch_test_dbl", at, stop, touched);
    // tool_touch_at reports contact when the cutter, lowered along its axis, rests at or above the
    // point, so a point inside the material touches too. A failure leaves contact_flag at 0.
    status = touched == kPushContact ? kTouches : touched == kPushFailed ? kFailed : kTouchesNot;
    contact_flag = status == kTouches ? 1 : 0;
}

void tool_contact_point_dbl(const double* point, const double* towards, double height, double* contact, double* normal,
                            int& status)
{
    const float start[2] = {static_cast<float>(point[0]), static_cast<float>(point[1])},
                end[2] = {static_cast<float>(towards[0]), static_cast<float>(towards[1])};
    push_stop stop{};
    int pushed = 0;
    // A level push at `height`; tool_push_level falls back to the touch test when the plan move is
    // too short. On anything but contact, `contact` and `normal` keep their old values.
    tool_push_level("tool_contact_point_dbl", start, end, static_cast<float>(height), stop, pushed);
    if (pushed == kPushContact) {
        std::copy(stop.tip, stop.tip + 3, contact);
        std::copy(stop.normal, stop.normal + 3, normal);
    }
    status = pushed == kPushContact ? 0 : pushed == kPushFailed ? kFailed : kContactNone;
}

// Answers -1 for every call and never writes `value`.
int srf_state_access(int /*mode*/, int /*surface*/, int& /*value*/, int /*hint*/) { return -1; }

tool_probe_seams default_tool_probe_seams()
{
    return {tool_project_point, tool_point_touch_test_dbl, tool_contact_point_dbl};
}

tool_probe_seams& tool_probe_table()
{
    // Built from the defaults on the first call; the reference lets callers replace single entries
    // for every later caller.
    static tool_probe_seams table = default_tool_probe_seams();
    return table;
}
