// The motion-output words and the four UP/DOWN arrays: reset, open, growth and close, the last
// up/down point and the Z shift (see updown_buffers.hpp).
#include "toolpath/updown_buffers.hpp"

#include "host/vantu_memory.hpp"
#include "host/vantu_messages.hpp"
#include "pocket_arrays/status_words.hpp"
#include "toolpath/machine_table.hpp"
#include "toolpath/motion_fit.hpp"
#include "toolpath/move_writer_state.hpp"

#include <array>

namespace {

// The mode values zshift_flag_getset accepts; any other mode leaves both the flag and the stored
// value as they are.
constexpr int kGet = 1, kSet = 2;
// Under this mode get_motion_zshift reports no shift unless zshift_flag has been set.
constexpr int kDownMode = 3;
constexpr int kFittedSplines = 1;

// The handle of each array and its element size.
std::array<int*, 4> handles()
{
    // The order of the four handles must match kElementSizes, because updown_open pairs them by
    // index.
    updown_arrays& b = updown_buffers();
    return {&b.points, &b.directions, &b.values, &b.runs};
}
constexpr std::array<int, 4> kElementSizes{12, 12, 4, 4};

void close_arrays()
{
    for (int* handle : handles()) {
        int status = 0;
        // A handle is closed only when it is not -1 and mmcptr accepts it, yet every handle is set
        // back to -1 either way.
        if (*handle != -1 && mmcptr(*handle)) MM_CLOSE(*handle, status);
        *handle = -1;
    }
    // The whole record goes back to its defaults, including capacity and run_count, so the next
    // open starts from nothing.
    updown_buffers() = updown_arrays{};
}

// Grows every array by `step` entries. False when one refuses (those grown before keep their room).
bool grow_all(int step)
{
    for (int* handle : handles()) {
        void* base = nullptr;
        int status = 0;
        MM_RESIZE_ARRAY(*handle, step, base, status);
        // On the first refusal the loop stops and capacity is not raised, even for the arrays
        // already grown.
        if (status < 0) return false;
    }
    updown_buffers().capacity += step;
    return true;
}

}  // namespace

updown_state& updown()
{
    static updown_state s;
    return s;
}

updown_arrays& updown_buffers()
{
    static updown_arrays b;
    return b;
}

void motion_state_reset(int mode, float angle, int second_mode, int word1, int word2)
{
    // The flag is read before the reset so that it survives it; every other field returns to its
    // default.
    const int zshift_flag = updown().zshift_flag;
    updown_state& s = updown();
    s = updown_state{};
    s.mode = mode;
    s.slope_angle = angle;
    s.second_mode = second_mode;
    s.caller_words[0] = word1;
    s.caller_words[1] = word2;
    s.zshift_flag = zshift_flag;
    // All three coordinates of the writer's last point are marked kNoPoint.
    LSP2().set_vec(move_writer_state::kLastPoint, {kNoPoint, kNoPoint, kNoPoint});
}

// Only the entry count is cleared; the arrays stay open and keep their capacity.
void proc_reset_flag() { updown().count = 0; }

void updown_open(int& status)
{
    status = 0;
    updown_arrays& b = updown_buffers();
    // The arrays count as open when the points handle is valid, and then nothing is reopened and
    // status stays 0.
    if (b.points != -1 && mmcptr(b.points)) return;
    const std::array<int*, 4> h = handles();
    for (std::size_t i = 0; i < h.size(); ++i) {
        void* base = nullptr;
        // Each array is opened with kUpdownOpenEntries entries of its own element size.
        MM_OPEN_ARRAY(kElementSizes[i], kUpdownOpenEntries, *h[i], base, status);
        if (status < 0) {
            *h[i] = -1;
            close_arrays();
            eroutc("UP / DOWN , MEMORY ALLOCATION ERROR", 0);
            status = kFailed;
            return;
        }
    }
    b.capacity = kUpdownOpenEntries;
    b.run_count = 0;
}

int updown_grow(int needed, int& status)
{
    status = 0;
    updown_arrays& b = updown_buffers();
    const int wanted = updown().count + needed;
    if (wanted <= b.capacity) return 0;
    // A string longer than one step takes as many steps as it needs.
    while (b.capacity < wanted)
        if (!grow_all(kUpdownGrowth)) break;
    // Large steps are tried first. Example: count 90, needed 20 gives wanted 110 against a
    // capacity of 100; one kUpdownGrowth step fits, or after a refusal the smaller steps carry on
    // from the capacity already reached.
    if (b.capacity >= wanted) return kUpdownGrowth;
    while (b.capacity < wanted)
        if (!grow_all(kUpdownSmallGrowth)) break;
    if (b.capacity >= wanted) return kUpdownSmallGrowth;
    // A return of 0 means either that no growth was needed or that both step sizes failed, so
    // callers must look at status.
    eroutc("UP/DOWN, MEMORY REALLOCATION ERROR", 0);
    status = kFailed;
    return 0;
}

void updown_close(int& status)
{
    status = 0;
    // Pending entries are flushed only while the arrays are still open.
    if (updown().count > 0 && updown_buffers().points != -1) updown_flush(status);
    close_arrays();
    updown().count = 0;
    updown().z_shift = 0.0f;
}

void updown_last_point(const point3& position, point3& point)
{
    const updown_state& s = updown();
    // In mode 1 with no minimum size, the live position is used, refined by apr_point_cached under
    // fitted splines and falling back to the raw position if that fails; otherwise the stored last
    // point is used.
    if (s.mode == 1 && s.minimum_size == 0.0f) {
        point = position;
        int status = 0;
        if (PRM9().words[machine_params::kMotionForm] == kFittedSplines) apr_point_cached(point, status);
        if (status < 0) point = position;
        return;
    }
    point = s.last_point;
}

void midpoint3(const point3& a, const point3& b, point3& middle)
{
    for (std::size_t k = 0; k < 3; ++k) middle[k] = (a[k] + b[k]) / 2.0f;
}

void zshift_flag_getset(int mode, int& flag)
{
    if (mode == kGet)
        flag = updown().zshift_flag;
    else if (mode == kSet)
        updown().zshift_flag = flag;
}

void get_motion_zshift(float& z)
{
    const updown_state& s = updown();
    z = s.z_shift;
    // Only the reported value is zeroed; the stored z_shift is kept.
    if (s.mode == kDownMode && s.zshift_flag == 0) z = 0.0f;
}
