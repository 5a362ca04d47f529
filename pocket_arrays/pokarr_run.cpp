// The run of a loop between two crossings, for the loop removal and the common-loop walk.
#include "pocket_arrays/pokarr_run.hpp"

#include "pocket_arrays/pk_tolerance.hpp"
#include "pocket_arrays/pokarr_convert.hpp"

namespace {

// The entry the run's copy begins at: element e, or the element after it where e is an arc
// ending where the loop stands (the crossing lies at its end), whose record would read as a
// whole circle.
int run_start(const pokarr& a, int e, const pokarr& loop)
{
    if (e < 1 || e + 3 >= a.count || !pk_is_marker(a.x[e])) return e;
    const double end[2] = {a.x[e + 3], a.y[e + 3]};
    return pk_arc_ends_where_it_starts(loop, end) ? e + kArcRecordEntries : e;
}

}  // namespace

void pokarr_append_run(const pokarr& a, int e, int n, bool wrap, const double* point, pokarr& loop, int& status)
{
    status = 0;
    e = run_start(a, e, loop);
    if (wrap) {
        if (e < a.count) pokarr_append(a.count - e, a, e, loop, status);
        if (status == 0 && n > 1) pokarr_append(n - 1, a, 1, loop, status);
    } else if (n > e) {
        pokarr_append(n - e, a, e, loop, status);
    }
    if (status != 0) return;
    // The arc of element n cut at the point, unless the point lies where the loop stands (the
    // arc's start): then the point alone, as on a line.
    if (n + 3 < a.count && pk_is_marker(a.x[n]) && !pk_arc_ends_where_it_starts(loop, point)) {
        const double* z = a.z != nullptr ? &a.z[n + 2] : nullptr;
        pokarr_add_arcpart(a.x[n + 2], a.y[n + 2], z, a.x[n + 1], pk_arc_direction(a.y[n + 1]), loop, status);
        if (status != 0) return;
    }
    pokarr_add_pnt(point, loop, status);
}
