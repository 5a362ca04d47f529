// The lane table: appending contour, offset, closing and separator lanes, finding a lane of a
// branch, reading and reversing its points in the main point store, and the box cache that
// computes each lane's box once per computation.
#include "pocket/lane_table.hpp"

#include "host/vantu.hpp"
#include "nc_services/exec_control.hpp"
#include "pocket_arrays/pk_search.hpp"
#include "pocket_arrays/pocket_state.hpp"
#include "pocket_arrays/pokarr_show.hpp"
#include "pocket_arrays/pokmain.hpp"

#include <algorithm>

// The module's table starts with no rows; lane_table_room gives it rows at its first reset or
// lane.
lane_table lane_table_block{lane_table::unsized{}};

namespace {

lane_table& lt = lane_table_block;

// Doubles per box in the cache and the growth step of the cache and the pair memory.
constexpr int kBoxDoubles = 4;
// The box cache grows by this many doubles, room for 250 more boxes.
constexpr int kCacheStep = 1000;
constexpr int kPairBytes = 12;
constexpr int kPairStep = 1000;
// A planar pocket polls the host for a user break at every this many lanes.
constexpr int kPollEvery = 15;

// In a pocket of dimension 4 each point is followed by its normal, so a lane takes twice as many
// store entries as points.
bool dimension4() { return pocket_state_block.pocket_dimension == 4; }

// Every column to `rows` rows, the new ones zero.
void resize_columns(int rows)
{
    // Columns are 1-based, so rows + 1 elements. Resized elements are value-initialised to zero.
    const auto size = static_cast<std::size_t>(rows) + 1;
    lt.offset.resize(size);
    for (std::vector<int>* column : {&lt.level, &lt.status, &lt.first, &lt.parent, &lt.link1, &lt.link2, &lt.group,
                                     &lt.box_index, &lt.contour_type})
        column->resize(size);
}

// Reserves the next row, growing the columns by half when the row after it, which takes the end
// entry, would not fit; status 10 and the count unchanged when the table holds its limit.
bool next_row(int& row, int& status)
{
    if (lt.count >= lt.limit) {
        status = kLaneTableFull;
        return false;
    }
    // The new lane takes row count + 1, and the row after it must exist because first[row + 1] is
    // written as its end entry.
    row = lt.count + 1;
    lane_table_room(row + 1);
    return true;
}

void fill_row(int row, int lane_status, int level, int parent, int link1, int link2, double offset, int group,
              int contour_type)
{
    lt.offset[row] = offset;
    lt.level[row] = level;
    lt.status[row] = lane_status;
    lt.parent[row] = parent;
    lt.link1[row] = link1;
    lt.link2[row] = link2;
    lt.group[row] = group;
    // -1 marks the lane's box as not cached yet; lane_box computes it on first use.
    lt.box_index[row] = -1;
    lt.contour_type[row] = contour_type;
}

// The user-break poll of an append (the new count): every lane when every_lane, else every
// 15th. A confirmed stop leaves by the stop exception; the next computation rebuilds the table.
void append_poll(int new_count, bool every_lane)
{
    // EXCBRK polls the host for a user break.
    if (every_lane || new_count % kPollEvery == 0) EXCBRK();
}

// Whether lane status s matches the wanted status w (w 0 or less: any live lane).
bool status_matches(int s, int w) { return s == w || (w <= 0 && s > 0); }

}  // namespace

void lane_table_room(int rows)
{
    const int now = lane_table_rows();
    if (rows <= now) return;
    // Below kLaneRows, jump straight to kLaneRows; else grow by half plus 2, capped at limit + 2,
    // but never below the rows asked for. Example: limit 100000, 50000 rows, 50002 asked gives
    // 75002 rows.
    const long long grown = now < kLaneRows ? kLaneRows : std::min<long long>(now + now / 2 + 2, lt.limit + 2LL);
    resize_columns(static_cast<int>(std::max<long long>(rows, grown)));
    // A table that had no rows starts the store at entry 1.
    if (now < 1) lt.first[1] = 1;
}

void lane_table_reset()
{
    // Room is made before the limit is reset. The cache handle is dropped without MM_CLOSE, as the
    // header states.
    lane_table_room(kLaneRows);
    lt.limit = kLaneMax;
    lt.count = 0;
    lt.first[1] = 1;
    lt.box_handle = -1;
    lt.box_capacity = 0;
    lt.box_used = 0;
}

void lane_table_limit(int lanes) { lt.limit = std::max(lanes, kLaneMax); }

void lane_add(int lane_status, int level, int parent, int link1, int link2, double offset, int contour_type,
              const pokarr& array, int& status)
{
    status = 0;
    int row = 0;
    if (!next_row(row, status)) return;
    // Every lane polls outside a planar pocket (dimension other than 2).
    append_poll(row, pocket_state_block.pocket_dimension != 2);
    const int first = lt.first[row];
    // Example: 10 points in dimension 4 take 20 entries.
    const int entries = array.count * (dimension4() ? 2 : 1);
    if (entries > 0) {
        // Points are stored at the lane's first entry before the row is filled; on failure the
        // count is not raised, so the lane is not added.
        pokmain_put_pnts(array, first, status);
        if (status != 0) return;
    }
    // The lane takes its parent's group when the parent is an existing lane, else group 0.
    const int group = parent > 0 && parent <= lt.count ? lt.group[parent] : 0;
    fill_row(row, lane_status, level, parent, link1, link2, offset, group, contour_type);
    // The next lane starts right after this one's entries.
    lt.first[row + 1] = first + entries;
    lt.count = row;
}

void lane_add_empty(int k, int level, int lane, int& status)
{
    status = 0;
    int row = 0;
    if (!next_row(row, status)) return;
    append_poll(row, false);
    const bool known = lane_valid(lane);
    // Status -k marks a closing lane, with parent and link1 both set to lane. Group and contour
    // type are copied only from a valid lane.
    fill_row(row, -k, level, lane, lane, 0, 0.0, known ? lt.group[lane] : 0, known ? lt.contour_type[lane] : 0);
    lt.first[row + 1] = lt.first[row];
    lt.count = row;
}

void lane_add_separator(int& status)
{
    status = 0;
    int row = 0;
    if (!next_row(row, status)) return;
    // A separator has no points and, unlike the other appends, does no break poll.
    fill_row(row, 0, kLevelSeparator, 0, 0, 0, 0.0, 0, 0);
    lt.first[row + 1] = lt.first[row];
    lt.count = row;
}

void lane_points_rewrite(int from, const std::vector<pokarr>& arrays, int& status)
{
    status = 0;
    // The arrays must cover exactly lanes from to count. Example: from 5 and count 7 need 3
    // arrays.
    if (!lane_valid(from) || from + static_cast<int>(arrays.size()) - 1 != lt.count) {
        status = -1;
        return;
    }
    // Rewriting starts at from's old first entry, so later lanes move when counts change. Their
    // cached boxes are dropped because their points changed.
    int first = lt.first[from];
    for (std::size_t k = 0; k < arrays.size(); ++k) {
        const int n = from + static_cast<int>(k);
        const int entries = arrays[k].count * (dimension4() ? 2 : 1);
        if (entries > 0) {
            pokmain_put_pnts(arrays[k], first, status);
            if (status != 0) return;
        }
        lt.first[n] = first;
        first += entries;
        lt.first[n + 1] = first;
        lt.box_index[n] = -1;
    }
}

// Counts store entries, which are twice the points in dimension 4.
void lane_npnts(int n, int& count) { count = lane_valid(n) ? lt.first[n + 1] - lt.first[n] : 0; }

void lane_to_pokarr(int n, pokarr& array, int& status)
{
    status = 0;
    if (!lane_valid(n)) {
        status = -1;
        return;
    }
    pokmain_get_pnts(lt.first[n + 1] - lt.first[n], lt.first[n], array, status);
}

void lane_find(int group_mode, int scan_mode, int level, int wanted, int& found, pokarr& array, int& status)
{
    status = 0;
    found = 0;
    // Scan mode 1 walks forward from lane 1; any other mode walks backward from the last lane.
    const int step = scan_mode == 1 ? 1 : -1;
    const int stop_bound = scan_mode == 2 ? 1 : 0;
    int lane = scan_mode == 1 ? 1 : lt.count;
    for (int seen = 0; seen < lt.count; ++seen, lane += step) {
        if (lt.level[lane] != level) continue;
        const int s = lt.status[lane];
        // When wanted is 0, a lane of the level with status below the stop bound ends the search
        // with found 0. Mode 2 stops at status 0 or less, the other modes only below 0.
        if (wanted == 0 && s < stop_bound) return;
        if (!status_matches(s, wanted)) continue;
        // The first status match of the wrong group ends the search with found 0 instead of
        // scanning on.
        if ((group_mode == 1 && lt.group[lane] != 0) || (group_mode == 2 && lt.group[lane] == 0)) return;
        found = lane;
        // found is set before the read, so a failed read answers both the lane and a non-zero
        // status.
        lane_to_pokarr(lane, array, status);
        return;
    }
}

void lane_get_xy(int n, double* x, double* y, int room, int& count)
{
    count = -1;
    if (!lane_valid(n) || x == nullptr || y == nullptr) return;
    pokarr work;
    pokarr_init(2, work);
    int status = 0;
    lane_to_pokarr(n, work, status);
    // A lane with more points than room leaves count -1 and copies nothing.
    if (status == 0 && work.count <= room) {
        std::copy_n(work.x, work.count, x);
        std::copy_n(work.y, work.count, y);
        count = work.count;
    }
    pokarr_free(work);
}

void lane_first_xy(int n, double& x, double& y)
{
    x = y = 0.0;
    if (!lane_valid(n) || lt.first[n + 1] <= lt.first[n]) return;
    pokarr work;
    pokarr_init(2, work);
    int status = 0;
    // Reads only the first entry.
    pokmain_get_pnts(1, lt.first[n], work, status);
    if (status == 0 && work.count == 1) {
        x = work.x[0];
        y = work.y[0];
    }
    pokarr_free(work);
}

void lane_reverse(int n, int& status)
{
    status = 0;
    if (!lane_valid(n)) {
        status = -1;
        return;
    }
    // Points are reversed in place. The cached box stays valid because the set of points is
    // unchanged.
    pokmain_reverse(lt.first[n + 1] - lt.first[n], lt.first[n], status);
}

void lane_box(int level_or_lane, int wanted, const pokarr& array, double* box, int& status)
{
    status = 0;
    int lane = level_or_lane;
    pokarr local;
    pokarr_init(2, local);
    const pokarr* points = &array;
    // Only with wanted -1 are the caller's lane and array used. Otherwise the lane is found by
    // level and status, and finding none (0) gives status -1 below.
    if (wanted != -1) {
        lane_find(0, 1, level_or_lane, wanted, lane, local, status);
        points = &local;
    }
    if (status == 0 && !lane_valid(lane)) status = -1;
    void* base = nullptr;
    if (status == 0 && lt.box_handle == -1) {
        // The cache opens with two doubles per current lane, at least one box.
        const int initial = std::max(kBoxDoubles, 2 * lt.count);
        MM_OPEN_ARRAY(sizeof(double), initial, lt.box_handle, base, status);
        if (status == 0) {
            lt.box_capacity = initial;
            lt.box_used = 0;
        } else {
            lt.box_handle = -1;
        }
    }
    if (status == 0 && lt.box_index[lane] == -1) {
        // Grows only when fewer than four doubles are free.
        if (lt.box_capacity - lt.box_used < kBoxDoubles) {
            MM_RESIZE_ARRAY(lt.box_handle, kCacheStep, base, status);
            if (status == 0) lt.box_capacity += kCacheStep;
        }
        if (status == 0) {
            // The pointer is taken from the handle after any resize, not kept from an earlier
            // call.
            double* cache = static_cast<double*>(mmcptr(lt.box_handle));
            pokarr_box(*points, cache + lt.box_used);
            lt.box_index[lane] = lt.box_used;
            lt.box_used += kBoxDoubles;
        }
    }
    if (status == 0) {
        const double* cache = static_cast<const double*>(mmcptr(lt.box_handle));
        std::copy_n(cache + lt.box_index[lane], kBoxDoubles, box);
    }
    pokarr_free(local);
}

bool lane_boxes_apart(int lane_a, const pokarr& a, int lane_b, const pokarr& b, int& status)
{
    double box_a[kBoxDoubles], box_b[kBoxDoubles];
    lane_box(lane_a, -1, a, box_a, status);
    if (status == 0) lane_box(lane_b, -1, b, box_b, status);
    if (status != 0) return false;
    // Boxes are apart only when separated strictly in x or in y. Example: xmax 5 against xmin 5
    // touches and is not apart.
    return box_a[0] > box_b[2] || box_a[2] < box_b[0] || box_a[1] > box_b[3] || box_a[3] < box_b[1];
}

bool lane_boxes_known_apart(int lane_a, const pokarr& a, int lane_b)
{
    // Lane_b's box must already be cached. Lane_a's box is computed and cached if needed.
    if (!lane_valid(lane_b) || lt.box_handle == -1 || lt.box_index[lane_b] == -1) return false;
    double box_a[kBoxDoubles];
    int status = 0;
    lane_box(lane_a, -1, a, box_a, status);
    return status == 0 && lane_box_known_apart(box_a, lane_b);
}

bool lane_box_known_apart(const double* box_a, int lane_b)
{
    if (!lane_valid(lane_b) || lt.box_handle == -1 || lt.box_index[lane_b] == -1) return false;
    const double* box_b = static_cast<const double*>(mmcptr(lt.box_handle)) + lt.box_index[lane_b];
    return box_a[0] > box_b[2] || box_a[2] < box_b[0] || box_a[1] > box_b[3] || box_a[3] < box_b[1];
}

bool lane_box_cached(int lane, double* box)
{
    if (!lane_valid(lane) || lt.box_handle == -1 || lt.box_index[lane] == -1) return false;
    const double* cached = static_cast<const double*>(mmcptr(lt.box_handle)) + lt.box_index[lane];
    std::copy_n(cached, kBoxDoubles, box);
    return true;
}

void lane_box_close(int& status)
{
    status = 0;
    if (lt.box_handle != -1) MM_CLOSE(lt.box_handle, status);
    lt.box_handle = -1;
    lt.box_capacity = lt.box_used = 0;
    // Every lane's index is reset, so the next lane_box computes its box again.
    for (int lane = 1; lane <= lt.count; ++lane) lt.box_index[lane] = -1;
}

void lancom_pairs(int mode, int& status)
{
    status = 0;
    void* base = nullptr;
    if (mode == 0) {
        // Opening an open pair memory does nothing.
        if (lt.pair_handle != -1) return;
        MM_OPEN_ARRAY(kPairBytes, kPairStep, lt.pair_handle, base, status);
        if (status == 0) {
            lt.pair_capacity = kPairStep;
        } else {
            lt.pair_handle = -1;
        }
    } else if (mode == 1) {
        // Growing a pair memory that is not open answers -1.
        if (lt.pair_handle == -1) {
            status = -1;
            return;
        }
        MM_RESIZE_ARRAY(lt.pair_handle, kPairStep, base, status);
        if (status == 0) lt.pair_capacity += kPairStep;
    } else {
        // Any mode other than 0 or 1 closes.
        if (lt.pair_handle != -1) MM_CLOSE(lt.pair_handle, status);
        lt.pair_handle = -1;
        lt.pair_capacity = 0;
    }
}

// Dimension 4 also reads into three dimensions; the normals are not kept.
int lane_array_dimension() { return pocket_state_block.pocket_dimension == 2 ? 2 : 3; }

int lane_show(int n)
{
    if (!lane_valid(n)) return -1;
    pokarr work;
    pokarr_init(lane_array_dimension(), work);
    int status = 0;
    lane_to_pokarr(n, work, status);
    // The drawing's own answer is passed on; a failed read gives -1.
    const int result = status == 0 ? pokarr_show(work, 0) : -1;
    pokarr_free(work);
    return result;
}
