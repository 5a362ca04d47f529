// Removal of short elements from closed offset loops and merging of arcs on one circle. An
// element is removed by deleting its start point (and its record): the previous element then
// ends where the removed one ended, a previous arc is re-fitted to that point, and a previous line
// is kept off the disc of an arc that starts there.
#include "pocket_arrays/pokarr_drop_short.hpp"

#include "host/vantu.hpp"
#include "pocket_arrays/pk_tolerance.hpp"
#include "pocket_arrays/pocket_state.hpp"
#include "pocket_arrays/pocket_work.hpp"
#include "pocket_arrays/pokarr_convert.hpp"
#include "pocket_arrays/pokarr_join_arc.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Planar tolerance: half the working tolerance, kept between a tenth of a micron-scale floor
// and a thousandth of the unit. Surface paths compare with the engine's value tolerance.
constexpr double kShortFloor = 0.0001;
constexpr double kShortCap = 0.001;
constexpr double kSurfaceShort = 1.0e-6;
// Merged arcs must turn by less than a half circle and keep a cosine of at least this.
constexpr double kMergeCosine = -0.9;

bool has_z(const pokarr& a) { return a.dimension >= 3 && a.z != nullptr; }

// drop_short_tolerance(), inlined into the pass that runs on every loop.
double short_tolerance()
{
    if (pocket_state_block.pocket_dimension != 2) return kSurfaceShort;
    const double w = pocket_work_block.working_tolerance;
    return std::max(std::min(0.5 * w, kShortCap), kShortFloor);
}

// Removes entries first .. first + n - 1, moving the tail down.
void remove_entries(pokarr& a, int first, int n)
{
    pokarr_shift_entries(a, first + n, first);
    a.count -= n;
}

// The element before the one whose record starts at entry i (the count: the last element) now
// ends at entry `end` (the removed element's end point): an arc before it is re-fitted to that
// point, and a line that meets an arc there is kept off the arc's disc.
[[gnu::always_inline]] inline void join_previous(pokarr& a, int i, int end)
{
    if (a.dimension != 2) return;
    const bool arc = i > 4 && pk_is_marker(a.x[i - 4]);
    if (arc) pokarr_join_arc(i - 5, end, 0, a);
    if (i >= 2) pokarr_join_line(arc ? i - 5 : i - 2, end, a);
}

// Removes the element at i (start entry i - 1, step entries): the short element of a loop.
[[gnu::always_inline]] inline void remove_short(pokarr& a, int i, int step)
{
    const int j = i + step;
    join_previous(a, i, j - 1);
    if (i == 1 && pokarr_is_closed(a)) {
        join_previous(a, a.count, step);  // the last element, before the closing point
        a.x[a.count - 1] = a.x[step];
        a.y[a.count - 1] = a.y[step];
        if (has_z(a)) a.z[a.count - 1] = a.z[step];
    }
    if (i > a.count - step)
        a.count -= step;
    else
        remove_entries(a, i - 1, step);
}

// Elements a run of short ones between two arcs may hold for the arcs to be taken as touching.
constexpr int kTouchRunMost = 16;

// The marker of the arc after the run of short elements whose first record is at entry `first`,
// its start point at entry `from` (the run's records stand one after another from `first` on):
// the first arc whose chord is not short. -1 when an element of the run is not short, the run
// (with `counted` short elements before it) is longer than kTouchRunMost or empty, or the loop
// ends before such an arc.
int arc_after_short_run(const pokarr& a, int from, int first, double tol, int counted = 0)
{
    int start = from;
    for (int k = first, n = counted; n <= kTouchRunMost && k < a.count; ++n) {
        const int step = pk_is_marker(a.x[k]) ? kArcRecordEntries : 1;
        if (k + step - 1 >= a.count) return -1;
        const int end = k + step - 1;
        const double dx = a.x[end] - a.x[start], dy = a.y[end] - a.y[start];
        if (!(dx * dx + dy * dy < tol * tol)) return step == kArcRecordEntries && n > 0 ? k : -1;
        start = end;
        k += step;
    }
    return -1;
}

// Where the short element whose record is at entry `at` (its start point at `from`) follows an
// arc (marker at from - 3) whose circle touches or nearly touches that of the arc after the run of
// short elements it starts, no farther from it than the run reaches or the tolerance
// (pokarr_arcs_touch): answers that arc's marker and the touching point. Both arcs then end there,
// each on its own circle, and the run goes with the sliver the two arcs close beyond that point.
// Re-fitted to the run's end instead, the first arc's centre would move, by more than its end
// moved where the run turns off its circle, and could cross the other arc. -1 when not so.
int touching_arc_after(const pokarr& a, int from, int at, double tol, double* point)
{
    if (a.dimension != 2 || a.z != nullptr || from < 4 || !pk_is_marker(a.x[from - 3])) return -1;
    const int next = arc_after_short_run(a, from, at, tol);
    if (next < 0) return -1;
    const double span = std::hypot(a.x[next - 1] - a.x[from], a.y[next - 1] - a.y[from]);
    return pokarr_arcs_touch(a, from - 3, next, std::max(tol, span), point) ? next : -1;
}

// The marker of the arc before the run of short elements that ends at the loop's last entry (the
// last element itself when it is not short), and in `shorts` the number of elements of that run:
// the first element walking back from the end whose chord is not short, when it is an arc. -1
// when it is a line, or the run is longer than kTouchRunMost or reaches the first entry.
int arc_before_closing_run(const pokarr& a, double tol, int& shorts)
{
    int end = a.count - 1;
    for (shorts = 0; shorts <= kTouchRunMost; ++shorts) {
        const bool arc = end >= 4 && pk_is_marker(a.x[end - 3]);
        const int start = arc ? end - 4 : end - 1;
        if (start < 1) return -1;
        const double dx = a.x[end] - a.x[start], dy = a.y[end] - a.y[start];
        if (!(dx * dx + dy * dy < tol * tol)) return arc ? end - 3 : -1;
        end = start;
    }
    return -1;
}

// A run of short elements that runs across a closed loop's closing point (the loop's last
// elements, its first, or both) is taken as one inside the loop is (touching_arc_after): where the
// arc before it and the arc after it touch or nearly touch, both end at the touching point, which
// becomes the closing point, and the run goes. The pass would otherwise meet the run's part at the
// start as a short first element and its part at the end as short last ones, and re-fit the arc
// before it to the run's far end. Whether the loop changed.
bool drop_wrapped_touching_run(pokarr& a, double tol)
{
    if (a.dimension != 2 || a.z != nullptr || !pokarr_is_closed(a)) return false;
    int shorts = 0;
    const int before = arc_before_closing_run(a, tol, shorts);
    if (before < 0) return false;
    const int after = arc_after_short_run(a, 0, 1, tol, shorts);
    if (after < 0 || after + kArcRecordEntries > before) return false;  // one arc both before and after
    const int from = before + 3;                                        // where the arc before ends
    const double span = std::hypot(a.x[after - 1] - a.x[from], a.y[after - 1] - a.y[from]);
    double point[2];
    if (!pokarr_arcs_touch(a, before, after, std::max(tol, span), point)) return false;
    a.x[from] = a.x[after - 1] = point[0];
    a.y[from] = a.y[after - 1] = point[1];
    a.count = from + 1;
    remove_entries(a, 0, after - 1);
    return true;
}

// Where the pass over the elements from entry i has something to do: the first element that is
// short as judged after a long one (the running sum of a 2-D array starts from zero there), or
// the entry at which the pass ends (n, the count, or a broken trailing record). Long elements
// before it only reset the sum, so the pass may resume there with a sum of zero. walked counts
// the elements passed over. Inlined into the pass, which runs on every loop.
[[gnu::always_inline]] inline int first_short_element(const pokarr& a, int i, int n, double tol, int& walked)
{
    const bool with_z = has_z(a);
    const double tol2 = tol * tol;
    // The header is read once: the scan writes nothing but its own counter.
    const double* const x = a.x;
    const double* const y = a.y;
    int elements = 0;
    while (i < n) {
        const int j = i + (pk_is_marker(x[i]) ? kArcRecordEntries : 1);
        if (j - 1 >= n) break;
        ++elements;
        const double dx = std::fabs(x[i - 1] - x[j - 1]);
        const double dy = std::fabs(y[i - 1] - y[j - 1]);
        const bool long_element =
            dx >= tol || dy >= tol || (with_z ? std::fabs(a.z[i - 1] - a.z[j - 1]) >= tol : dx * dx + dy * dy >= tol2);
        if (!long_element) break;
        i = j;
    }
    walked = elements;
    return i;
}

// The first arc marker at or after entry i and before entry end; end when there is none.
int next_marker(const pokarr& a, int i, int end)
{
    while (i < end && !pk_is_marker(a.x[i])) ++i;
    return i;
}

// Copies n entries from `from` to `to` (below it) in every block the array has: a few one by one
// (the pass moves a point or two between removals more often than a long run).
constexpr int kCopiedOneByOne = 8;
[[gnu::always_inline]] inline void copy_entries(pokarr& a, int from, int to, int n)
{
    if (n <= kCopiedOneByOne && a.z == nullptr && a.n == nullptr) {
        for (int k = 0; k < n; ++k) a.x[to + k] = a.x[from + k];
        if (a.y != nullptr)
            for (int k = 0; k < n; ++k) a.y[to + k] = a.y[from + k];
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(double);
    std::memmove(a.x + to, a.x + from, bytes);
    if (a.y != nullptr) std::memmove(a.y + to, a.y + from, bytes);
    if (a.z != nullptr) std::memmove(a.z + to, a.z + from, bytes);
    if (a.n != nullptr) std::memmove(a.n + 3L * to, a.n + 3L * from, 3 * bytes);
}

// A loop that the pass takes entries out of, read as one run of entries but held in three parts:
// the entries before `gap` are done, those from `moved` to `next` are done but not yet moved down
// onto the gap, and those from `next` on are still to be read. Taking a short element out then
// moves only the entries done since the last one taken out, where deleting its entries would move
// the whole tail (a loop that loses thousands of elements would be moved as often).
struct split_loop {
    pokarr& a;
    int gap, moved, next;
    // The run's count.
    int count() const { return a.count - (moved - gap); }
    // Where the last done entry stands.
    int last_done() const { return next > moved ? next - 1 : gap - 1; }
    // Moves the done entries down onto the gap: the entries before `gap` are all done.
    void settle()
    {
        if (moved != gap && next != moved) copy_entries(a, moved, gap, next - moved);
        gap += next - moved;
        moved = next;
    }
    // Moves the tail down as well: the array is the run again.
    void close()
    {
        settle();
        if (next == gap) return;
        pokarr_shift_entries(a, next, gap);
        a.count -= next - gap;
        moved = next = gap;
    }
    // The element whose record starts the tail (its start point the last done entry) is kept.
    void keep(int step) { next += step; }
    // The element is taken out: its end point becomes the last done entry.
    void drop(int step)
    {
        settle();
        copy_entries(a, next + step - 1, gap - 1, 1);
        next += step;
        moved = next;
    }
};

// Whether the element from entry `start` to entry `end` is long, adding its squared length to
// the running sum of the short ones before it (a 2-D array).
[[gnu::always_inline]] inline bool long_element(const pokarr& a, int start, int end, double tol, double& sum)
{
    const double dx = std::fabs(a.x[start] - a.x[end]);
    const double dy = std::fabs(a.y[start] - a.y[end]);
    if (dx >= tol || dy >= tol) return true;
    if (has_z(a)) return std::fabs(a.z[start] - a.z[end]) >= tol;
    sum += dx * dx + dy * dy;
    return sum >= tol * tol;
}

// A pass deletes the entries it takes out, moving the tail down each time, until the tails it
// has moved add up to the loop's entries and to this many: then it holds the loop split. A small
// loop, or one that loses a few elements or loses them near its end, moves little and costs least
// deleted in place; one that loses thousands would move its whole tail as often.
constexpr long kMovesBeforeSplit = 32768;

// Whether a pass that has moved this many entries holds the rest of the loop split.
bool time_to_split(long moved, int count) { return moved > std::max<long>(count, kMovesBeforeSplit); }

// The rest of the pass from entry i with the loop held split (split_loop).
void drop_short_split(pokarr& array, int i, double tol, double sum)
{
    split_loop run{array, i, i, i};
    while (i < run.count()) {
        const int at = run.next;  // the entry of the element's record, i in the run
        const int step = pk_is_marker(array.x[at]) ? kArcRecordEntries : 1;
        const int j = i + step;
        if (j - 1 >= run.count()) break;  // a broken trailing record is left alone
        if (long_element(array, run.last_done(), at + step - 1, tol, sum)) {
            sum = 0.0;
            run.keep(step);
            i = j;
            continue;
        }
        run.settle();  // the entries before i stand in place
        if (i == 1 || i > run.count() - step) {
            run.close();
            remove_short(array, i, step);
            continue;
        }
        double touch[2];
        if (const int next = touching_arc_after(array, run.gap - 1, at, tol, touch); next >= 0) {
            array.x[next - 1] = touch[0];
            array.y[next - 1] = touch[1];
            for (int k = at; k < next; k += pk_is_marker(array.x[k]) ? kArcRecordEntries : 1)
                run.drop(pk_is_marker(array.x[k]) ? kArcRecordEntries : 1);
            sum = 0.0;
            continue;
        }
        // An arc before it is re-fitted to the element's end point where that stands, a line
        // before it kept off the disc of the arc after: the joins read the element before, the
        // records after the end point and the loop's first and last entries, which all stand as
        // in the run.
        join_previous(array, i, at + step - 1);
        run.drop(step);
    }
    run.close();
}

// Whether the arc with its marker at entry i and the arc whose record starts at entry `second`
// (the entries after the first arc's end point, wherever they stand) lie on one circle and
// together turn by less than a half circle.
[[gnu::always_inline]] inline bool arcs_merge(const pokarr& array, int i, int second)
{
    // The centres (in the plane) are compared first, inline: arcs that meet seldom share one.
    const double c1[2] = {array.x[i + 2], array.y[i + 2]};
    const double c2[2] = {array.x[second + 2], array.y[second + 2]};
    if (!pk_eq_pnt2(c1, c2)) return false;
    const double r = array.x[i + 1];
    const double d = array.y[i + 1];
    const double r2 = r * r;
    if (nevldd(r, array.x[second + 1]) || nevldd(d, array.y[second + 1]) || !(r2 > 0.0)) return false;
    // The ends are read only now: read before the calls above, they would be read (and kept
    // across the calls) for every pair of arcs.
    const double a[2] = {array.x[i - 1] - c1[0], array.y[i - 1] - c1[1]};
    const double b[2] = {array.x[second + 3] - c1[0], array.y[second + 3] - c1[1]};
    return !levl0d((a[0] * b[1] - a[1] * b[0]) * d / r2) && (a[0] * b[0] + a[1] * b[1]) / r2 >= kMergeCosine;
}

// The first arc marker from entry i on whose arc merges with the arc after it (its record
// ending before entry end), or end.
int first_merging_arc(const pokarr& array, int i, int end)
{
    for (i = next_marker(array, i, end); i + 2 * kArcRecordEntries - 1 < end; i = next_marker(array, i + 1, end))
        if (pk_is_marker(array.x[i + kArcRecordEntries]) && arcs_merge(array, i, i + kArcRecordEntries)) return i;
    return end;
}

// The rest of the merge from the arc whose marker is at entry i, which merges with the arc after
// it, with the loop held split (split_loop, kMovesBeforeSplit): the done entries end at the
// current arc's end point.
void merge_arcs_split(pokarr& array, int i)
{
    split_loop run{array, i + kArcRecordEntries, i + kArcRecordEntries, i + kArcRecordEntries};
    for (;;) {
        const int n = run.count();
        // The unread entries stand from run.next on: entry k of the run at run.next + k - (i + 4).
        if (i + 2 * kArcRecordEntries - 1 >= n) break;  // no second record fits: nothing more merges
        run.settle();
        const int second = run.next;
        if (pk_is_marker(array.x[second]) && arcs_merge(array, i, second)) {
            run.drop(kArcRecordEntries);  // the second arc's end point ends the first
            continue;
        }
        int k = i + kArcRecordEntries;
        while (k < n - 1 && !pk_is_marker(array.x[second + k - (i + kArcRecordEntries)])) ++k;
        if (k + 2 * kArcRecordEntries - 1 >= n) break;  // no record after it fits
        run.keep(k - i);
        i = k;
    }
    run.close();
}

// The pass from entry i, the first that may be short, on; ends with the arc merge. Kept out of
// line: most loops lose nothing and have no arcs, and return before it.
[[gnu::noinline]] void drop_short_from(pokarr& array, int i, double tol)
{
    if (drop_wrapped_touching_run(array, tol)) i = 1;
    double sum = 0.0;
    for (long moved = 0; i < array.count;) {
        const int step = pk_is_marker(array.x[i]) ? kArcRecordEntries : 1;
        const int j = i + step;
        if (j - 1 >= array.count) break;  // a broken trailing record is left alone
        const double sum_before = sum;
        if (long_element(array, i - 1, j - 1, tol, sum)) {
            sum = 0.0;
            i = j;
            continue;
        }
        if (time_to_split(moved, array.count)) {
            drop_short_split(array, i, tol, sum_before);  // which weighs this element again
            break;
        }
        moved += array.count - i;
        double touch[2];
        if (const int next = touching_arc_after(array, i - 1, i, tol, touch); next >= 0) {
            array.x[next - 1] = touch[0];
            array.y[next - 1] = touch[1];
            remove_entries(array, i - 1, next - i);
            sum = 0.0;
            continue;
        }
        remove_short(array, i, step);
    }
    pokarr_merge_arcs(array);
}

}  // namespace

double drop_short_tolerance() { return short_tolerance(); }

bool pokarr_drop_short_idle_between(const pokarr& array, int from, int to)
{
    if (array.dimension < 2 || from < 0 || to >= array.count || from >= to) return false;
    int walked = 0;
    if (first_short_element(array, from + 1, to + 1, short_tolerance(), walked) != to + 1) return false;
    return array.dimension != 2 || first_merging_arc(array, from + 1, to + 1) == to + 1;
}

void pokarr_drop_short(pokarr& array)
{
    if (array.dimension < 2 || array.count < 2) {
        if (array.dimension == 2) pokarr_merge_arcs(array);
        return;
    }
    const double tol = short_tolerance();
    int walked = 0;
    const int i = first_short_element(array, 1, array.count, tol, walked);
    // A loop that loses no element and whose count - 1 elements are all lines (the scan stepped
    // over every entry) has no arcs to merge.
    if (i >= array.count && walked == array.count - 1) return;
    drop_short_from(array, i, tol);
}

void xy_drop_short(double* x, double* y, int& count)
{
    if (x == nullptr || y == nullptr || count < 1) return;
    pokarr a;
    int status = 0;
    pokarr_init_static(2, x, y, nullptr, nullptr, count, count, a, status);
    if (status < 0) return;
    pokarr_drop_short(a);
    count = a.count;
}

void pokarr_merge_arcs(pokarr& array)
{
    if (array.dimension != 2 || array.count - 1 <= 1) return;
    int i = next_marker(array, 1, array.count - 1);
    for (long moved = 0; i < array.count - 1;) {
        const int second = i + kArcRecordEntries;
        if (second + 3 >= array.count || !pk_is_marker(array.x[second]) || !arcs_merge(array, i, second)) {
            i = next_marker(array, i + kArcRecordEntries, array.count - 1);
            continue;
        }
        if (time_to_split(moved, array.count)) {
            merge_arcs_split(array, i);
            return;
        }
        moved += array.count - i;
        // One record from the first arc's start to the second arc's end; its marker stays at i.
        remove_entries(array, i + 3, kArcRecordEntries);
    }
}
