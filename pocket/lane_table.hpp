// The lane table of the pocket engine: one row of ten columns per lane (contour, offset loop,
// closing lane, cut chain, separator), whose points live in the main point store (pokmain).
// The engine, the cutting stages and the drawing append and read lanes through these routines.
#pragma once

#include "pocket_arrays/pokarr.hpp"

#include <vector>

// Rows the table takes at first (1-based), and the lanes it holds unless a computation sizes it
// (lane_table_limit): two rows fewer, so that the end entry after the last lane stays inside the
// first-point column. The columns grow by half whenever a lane would leave no such row.
inline constexpr int kLaneRows = 50000;
inline constexpr int kLaneMax = 49998;
// The most lanes any computation may size the table to.
inline constexpr int kLaneLimitMost = 1 << 26;

// Status words of the lane table.
inline constexpr int kLaneTableFull = 10;

// Levels.
inline constexpr int kLevelSeparator = 9999;
inline constexpr int kLevelIsland = 10000;  // island k has level kLevelIsland + k

// Group of the linking stage's connection lanes.
inline constexpr int kGroupConnection = -999;

// Contour type of a collapse lane, the lane laid where a region narrows to nothing: every point
// of the region round it lies within half a step of it or of the lane it was found in, so no lane
// is offset from it.
inline constexpr int kContourCollapse = 103;

// The first-point column of an empty table.
inline std::vector<int> lane_first_column()
{
    std::vector<int> first(kLaneRows + 1);
    first[1] = 1;
    return first;
}

// The table. Columns are 1-based (index 0 unused), each of the same size (rows + 1);
// first[count + 1] is the next free entry of the main point store.
struct lane_table {
    std::vector<double> offset = std::vector<double>(kLaneRows + 1);
    std::vector<int> level = std::vector<int>(kLaneRows + 1);
    std::vector<int> status = std::vector<int>(kLaneRows + 1);
    std::vector<int> first = lane_first_column();  // the store starts at entry 1
    std::vector<int> parent = std::vector<int>(kLaneRows + 1);
    std::vector<int> link1 = std::vector<int>(kLaneRows + 1);
    std::vector<int> link2 = std::vector<int>(kLaneRows + 1);
    std::vector<int> group = std::vector<int>(kLaneRows + 1);
    std::vector<int> box_index = std::vector<int>(kLaneRows + 1);
    std::vector<int> contour_type = std::vector<int>(kLaneRows + 1);
    int limit = kLaneMax;   // most lanes: a further one gives status 10
    int count = 0;          // lanes in use
    int island_count = 0;   // closed contours minus one (set by cmtpk1)
    int stock_islands = 0;  // second-kind island count (copied by cmtpk1)
    int outer_type = 0;     // outer contour type (copied by cmtpk1)
    // Box cache: host dynamic array of doubles, four per cached lane box.
    int box_handle = -1;   // -1 when not open
    int box_capacity = 0;  // doubles
    int box_used = 0;      // doubles
    // Pair memory of lancom: host dynamic array of 12-byte records.
    int pair_handle = -1;   // -1 when not open
    int pair_capacity = 0;  // records

    lane_table() = default;
    // A table of no rows, whose columns take their rows when it is first reset or given a lane
    // (lane_table_room): the module's own table, so that loading the module zeroes and keeps no
    // columns that a run without a pocket never reads.
    struct unsized {};
    explicit lane_table(unsized)
        : offset(), level(), status(), first(), parent(), link1(), link2(), group(), box_index(), contour_type()
    {}
};
extern lane_table lane_table_block;

// Rows the columns hold now (1 to rows; none before the table's first reset or lane).
inline int lane_table_rows() { return static_cast<int>(lane_table_block.level.size()) - 1; }
// Whether n is a lane of the table (1 to count).
inline bool lane_valid(int n) { return n >= 1 && n <= lane_table_block.count; }
// Whether lane n is one of the contours' lanes (the outer contour, then the islands).
inline bool contour_lane(int n) { return n >= 1 && n <= lane_table_block.island_count + 1; }
// Whether lane n is live (status above 0).
inline bool lane_live(int n) { return lane_table_block.status[n] > 0; }
// Whether lane n is live, no separator, and holds points: a lane the tool runs.
inline bool live_lane_with_points(int n)
{
    const lane_table& lt = lane_table_block;
    return lt.status[n] > 0 && lt.level[n] != kLevelSeparator && lt.first[n + 1] > lt.first[n];
}
// Whether lane n is a live branch lane (a region of the pass: not an island nor a separator).
inline bool live_branch_lane(int n)
{
    const lane_table& lt = lane_table_block;
    return lt.level[n] >= 1 && lt.level[n] < kLevelSeparator && lt.status[n] > 0;
}
// Whether a lane before n on n's level has the given status.
inline bool lane_earlier_on_level(int n, int status)
{
    const lane_table& lt = lane_table_block;
    for (int k = 1; k < n; ++k)
        if (lt.level[k] == lt.level[n] && lt.status[k] == status) return true;
    return false;
}

// Gives the columns room for `rows` rows, the new ones zero: kLaneRows at first, then half as
// many again at each growth (at most the limit and two); the first-point column of a table that
// had no rows starts the store at entry 1. A caller that writes rows of the table directly asks
// for them first.
void lane_table_room(int rows);
// Empties the table (count 0, first[1] = 1, the limit kLaneMax, at least kLaneRows rows) and
// forgets the box cache without closing it.
void lane_table_reset();
// Sets the most lanes the table takes, at least kLaneMax: a computation sizes the table to its
// input. The columns grow only as lanes come.
void lane_table_limit(int lanes);

// Appends a lane with these values and stores the array's points at the end of the store (with
// their normals after them in a pocket of dimension 4: reads pocket_state.pocket_dimension);
// status 10 when the table holds its limit (the count is left as it was). Polls the host for a user
// break (EXCBRK) at every lane outside a planar pocket, at every 15th lane in one; a confirmed
// stop leaves by the stop exception.
void lane_add(int lane_status, int level, int parent, int link1, int link2, double offset, int contour_type,
              const pokarr& array, int& status);
// Appends an empty closing lane of kind k (status -k) for lane L; polls at every 15th lane.
void lane_add_empty(int k, int level, int lane, int& status);
// Appends a separator lane (level 9999); status 10 when the table holds its limit.
void lane_add_separator(int& status);
// Finds a lane (group mode 0 any, 1 only group 0, 2 only non-zero; scan mode 0 backward, 1
// forward, 2 backward stopping at closed lanes) of the level with the wanted status and reads
// its points into the array; found 0 when none.
void lane_find(int group_mode, int scan_mode, int level, int wanted, int& found, pokarr& array, int& status);
// Writes the points of lanes `from` to count again, lane from + k from arrays[k]: the store after
// lane from - 1 is laid anew and the lanes' boxes are forgotten. Status 0, -1 when the arrays do not
// run to the last lane, or the store's status.
void lane_points_rewrite(int from, const std::vector<pokarr>& arrays, int& status);
// Number of entries of lane n (0 for a lane outside the table).
void lane_npnts(int n, int& count);
// The lane's points into the caller's X and Y arrays (room entries each); count answers the
// number copied (-1 when the lane is outside the table or does not fit).
void lane_get_xy(int n, double* x, double* y, int room, int& count);
// The lane's first point (0, 0 for an empty lane).
void lane_first_xy(int n, double& x, double& y);
// The dimension of a work loop that holds a lane: 2 in a planar pocket, 3 on the part surface
// (reads pocket_state.pocket_dimension), so that a lane read into it keeps its heights.
int lane_array_dimension();
// The lane's points into a pocket array (relative to the origin).
void lane_to_pokarr(int n, pokarr& array, int& status);
// Reverses the lane's points in place in the store.
void lane_reverse(int n, int& status);
// The lane's box (xmin, ymin, xmax, ymax), computed once and cached. With wanted -1 the first
// argument is a lane number whose points are in the array; otherwise the lane of that level and
// status is found and read.
void lane_box(int level_or_lane, int wanted, const pokarr& array, double* box, int& status);
// Whether the boxes of two lanes (their points in a and b) lie apart: boxes that do not overlap
// hold no crossing nor one loop inside the other. False with a status other than 0.
bool lane_boxes_apart(int lane_a, const pokarr& a, int lane_b, const pokarr& b, int& status);
// Whether lane_b's box is cached and lies apart from lane_a's (a holds lane_a's points, read for
// its box when that is not cached yet): boxes that only touch are not apart. False when either
// box is not at hand, so a caller can skip reading lane_b only when the boxes already tell.
bool lane_boxes_known_apart(int lane_a, const pokarr& a, int lane_b);
// The same against a box already at hand (xmin, ymin, xmax, ymax): a caller that tries one lane
// against many reads its box once.
bool lane_box_known_apart(const double* box_a, int lane_b);
// The lane's box when the cache holds it (false, box untouched, otherwise): a caller that tries
// many boxes against one lane keeps it.
bool lane_box_cached(int lane, double* box);
// Closes the box cache.
void lane_box_close(int& status);
// Pair memory of lancom: mode 0 open (1000 records), 1 grow by 1000, 2 close.
void lancom_pairs(int mode, int& status);
// Draws lane n in the pocket's dimension (reads pocket_state.pocket_dimension); -1 for a lane
// outside the table or a failed read.
int lane_show(int n);
