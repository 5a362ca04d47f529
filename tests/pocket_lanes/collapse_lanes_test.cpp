// The collapse lanes a branch records where its offset by the step vanished: in a straight
// corridor narrower than two steps, two thin lenses lie along it, the wider one recorded first.
// The narrower lens is recorded exactly where material beside it, which its lane would cut,
// stands farther than half a step from the corridor's walls and the first lens's lane, though
// every point about its own centre line lies within reach of that lane; and then, judged by brute
// force over the corridor's middle, every point stands within half a step and the tolerance of a
// wall or a recorded lane.
#include "engine_test_support.hpp"

#include "pocket_arrays/pokarr_work.hpp"
#include "pocket_lanes/collapse_lanes.hpp"

#include <algorithm>
#include <string>

namespace {

class CollapseLanes : public EngineTest {};

// The distance of p from the closed loop of lines.
double loop_distance(const contour& loop, xy p)
{
    double least = 1.0e300;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
        const xy a = loop[i], b = loop[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double t = l2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
        least = std::min(least, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return least;
}

TEST_F(CollapseLanes, LensBesideARecordedLaneIsRecordedWhereItsLaneCutsMaterial)
{
    struct row {
        const char* name;
        double width, first, second;  // the corridor's width; the lenses' left sides
        int lanes;
    };
    // Step 1, tolerance 0.01: the reach is 0.505.
    const row rows[] = {
        // Material 0.5 to 0.8 from the left wall stands 0.5 to 0.8 from the first lens.
        {"wide corridor", 2.0, 1.3, 0.95, 2},
        // The first lens's lane reaches every point more than the reach from the walls.
        {"narrow corridor", 1.6, 1.0, 0.75, 1},
    };
    const double d = 1.0, reach = 0.5 * d + 0.5 * pocket_work_block.tolerance, lens = 0.05;
    for (const row& r : rows) {
        to_load_state();
        const contour corridor = rectangle(0.0, 0.0, r.width, 10.0);
        pokarr source = make_from(corridor), first = make_from(rectangle(r.first, 1.0, r.first + lens, 9.0)),
               second = make_from(rectangle(r.second, 1.5, r.second + lens, 8.5));
        int status = 0, branches = 1;
        lane_add(1, 1, 0, 0, 0, d, kContourPart, source, status);
        collapse_pieces_clear();
        collapse_piece_note(second, d);
        collapse_piece_note(first, d);
        collapse_lanes_record(source, 1, 2, 2, 1, branches, status);
        EXPECT_EQ(status, 0) << r.name;
        EXPECT_EQ(lane_table_block.count - 1, r.lanes) << r.name;
        std::vector<contour> cut{corridor};
        pokarr_work added;
        for (int n = 2; n <= lane_table_block.count; ++n) {
            lane_to_pokarr(n, added.a, status);
            cut.push_back(entries_of(added.a));
        }
        int uncovered = 0;
        for (double y = 2.0; y <= 8.0; y += 0.05)
            for (double x = 0.0; x <= r.width; x += 0.01) {
                double least = 1.0e300;
                for (const contour& c : cut) least = std::min(least, loop_distance(c, {x, y}));
                uncovered += least > reach + 0.5 * pocket_work_block.tolerance ? 1 : 0;
            }
        EXPECT_EQ(uncovered, 0) << r.name;
        collapse_pieces_clear();
        pokarr_free(source), pokarr_free(first), pokarr_free(second);
    }
}

}  // namespace
