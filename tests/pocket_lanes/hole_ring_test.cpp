// The ring round a hole lane found through the lane table's links (merges of the ring through
// either link, holes cut from holes, unrelated lanes and a damaged table), and the islands that
// reach into such a hole.
#include "engine_test_support.hpp"

#include "pocket/lane_table.hpp"
#include "pocket_arrays/pokarr_measures.hpp"
#include "pocket_lanes/hole_ring.hpp"
#include "pocket_lanes/lane_merge.hpp"

#include <cmath>

namespace {

class HoleRing : public EngineTest {};

// A point and whether it is reached, with the distance the row sets (an extra offset, a reach).
struct reach_row {
    const char* name;
    xy point;
    double distance;
    bool reached;
};

}  // namespace

TEST_F(HoleRing, RingIsFoundThroughEitherLinkOfItsMerges)
{
    lane_table_reset();
    lane_table& lt = lane_table_block;
    lt.count = 10;
    // Lanes 1 to 3 and 9: islands' first offsets. Lane 4 merges 1 and 2; merged with 3 it leaves
    // the ring 6 and its hole 5; lane 7 is a hole cut from hole 5 by a merge with lane 2; lane 8
    // merges 2 with the ring (the ring on its second link). Lane 10 is a hole whose first link
    // names itself (a damaged table).
    const int link1[] = {0, 0, 0, 0, 1, 4, 4, 5, 2, 0, 10}, link2[] = {0, 0, 0, 0, 2, 3, 3, 2, 6, 0, 0};
    const int group[] = {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    for (int n = 1; n <= lt.count; ++n) lt.link1[n] = link1[n], lt.link2[n] = link2[n], lt.group[n] = group[n];
    struct row {
        int ring, hole;
        bool is_ring;
    } rows[] = {
        {6, 5, true},    // the merge that left the hole
        {8, 5, true},    // a later merge that took the ring through its second link
        {4, 5, true},    // the lane the hole was cut from
        {6, 7, true},    // a hole cut from the hole
        {9, 5, false},   // another island's lane
        {3, 5, false},   // an island merged into the ring, older than the lane the hole was cut from
        {6, 10, false},  // the damaged table: the walk stops
    };
    for (const row& r : rows) EXPECT_EQ(lane_is_ring_of_hole(r.ring, r.hole), r.is_ring) << r.ring << " " << r.hole;
}

// A square hole lane from (10, 10) to (14, 14) and one island of first offset 1 (the pocket's
// tolerance 0.01): the island reaches into the hole when its contour stands inside it or nearer
// it than the offset less the tolerance, however it got there.
TEST_F(HoleRing, IslandReachesIntoHoleWhenNearerThanItsOffset)
{
    struct row {
        const char* name;
        contour island;
        double offset;
        bool ignored;  // the island's first offset vanished and its level was closed
        bool meets;
    } rows[] = {
        {"far away", circle(30, 12, 1), 1.0, false, false},
        {"bounding the hole: its offset touches it", circle(16, 12, 1), 1.0, false, false},
        {"its offset within half the tolerance of the hole", circle(15.995, 12, 1), 1.0, false, false},
        {"its offset 0.05 into the hole", circle(15.95, 12, 1), 1.0, false, true},
        {"its offset into the hole at a corner", circle(15.3, 15.3, 1), 1.0, false, true},
        {"its contour across the hole's wall", circle(14.5, 12, 1), 1.0, false, true},
        {"inside the hole", circle(12, 12, 0.5), 1.0, false, true},
        {"a speck inside the hole", circle(12, 12, 1e-4), 0.5, false, true},
        {"an ignored speck inside the hole", circle(12, 12, 1e-4), 0.001, true, false},
    };
    for (const row& r : rows) {
        lane_table_reset();
        int status = 0;
        const auto add = [&status](int lane_status, int level, int parent, double offset, const contour& c) {
            pokarr a = make_from(c);
            lane_add(lane_status, level, parent, 0, 0, offset, 0, a, status);
            pokarr_free(a);
        };
        add(0, 1, 0, 0.0, rectangle(0, 0, 40, 30));
        add(0, kLevelIsland + 1, 0, r.offset, r.island);
        lane_table_block.island_count = 1;
        if (r.ignored) lane_add_empty(1, kLevelIsland + 1, 2, status);
        add(1, 2, 1, 1.0, rectangle(10, 10, 14, 14));
        ASSERT_EQ(status, 0) << r.name;
        const int hole = lane_table_block.count;
        EXPECT_EQ(hole_meets_island(hole, status), r.meets) << r.name;
        EXPECT_EQ(status, 0) << r.name;
    }
}

// Two islands whose first offsets were merged into lanes of other levels (directly, or into a lane
// merged on in its turn), one of them the ring the hole was cut from: an island merged into the
// ring counts for the hole, one merged into another live lane does not, whichever of the two is
// asked first. The hole is the square from (10, 10) to (14, 14); island A (row 3) stands inside
// it, island P (row 2) off its corner, nearer than its first offset by box only.
TEST_F(HoleRing, IslandMergedIntoRingCountsAndIntoAnotherLaneNot)
{
    constexpr int p = 2, a = 3, first_merge = 4, ring = 5;
    struct row {
        const char* name;
        // The islands each merged lane was made from; a first merge (a lane merged on in its turn
        // into the ring or the other lane, dead) from none where it plays no part.
        int ring_links[2], other_links[2], first_links[2];
        bool meets;
    } rows[] = {
        {"P into the other lane, A into the ring: A inside the hole", {a, 0}, {p, 0}, {0, 0}, true},
        {"P into the ring, A into the other lane: P keeps its distance", {p, 0}, {a, 0}, {0, 0}, false},
        {"both into the ring", {p, a}, {0, 0}, {0, 0}, true},
        {"both into the other lane", {0, 0}, {p, a}, {0, 0}, false},
        {"A into a lane merged on into the ring", {first_merge, 0}, {p, 0}, {a, 0}, true},
        {"A into a lane merged on into the other lane", {0, 0}, {p, first_merge}, {a, 0}, false},
    };
    for (const row& r : rows) {
        lane_table_reset();
        int status = 0;
        const auto add = [&status](int lane_status, int level, const int* links, const contour& c) {
            pokarr loop = make_from(c);
            lane_add(lane_status, level, 0, links[0], links[1], 1.0, 0, loop, status);
            pokarr_free(loop);
        };
        const int none[2] = {0, 0}, from_ring[2] = {ring, 0};
        add(0, 1, none, rectangle(0, 0, 40, 30));
        add(0, kLevelIsland + 1, none, circle(15.2, 15.2, 0.5));
        add(0, kLevelIsland + 2, none, circle(12, 12, 0.5));
        lane_table_block.island_count = 2;
        add(0, kLevelIsland + 3, r.first_links, circle(20, 20, 2));
        add(1, kLevelIsland + 3, r.ring_links, circle(20, 20, 3));
        add(1, kLevelIsland + 4, r.other_links, circle(30, 10, 3));
        add(1, 2, from_ring, rectangle(10, 10, 14, 14));
        ASSERT_EQ(status, 0) << r.name;
        const int hole = lane_table_block.count;
        lane_table_block.group[hole] = 1;
        EXPECT_EQ(hole_meets_island(hole, status), r.meets) << r.name;
        EXPECT_EQ(status, 0) << r.name;
    }
}

// A speck A inside the hole (the square from (10, 10) to (14, 14)) whose first offset was taken in
// by the wider lane of island B round it, with no merge to link them: A stands where B's lane
// stands, apart from the ring, and does not count; once B's lane is gone too, the ring holds A and
// it counts.
TEST_F(HoleRing, IslandTakenInByAnotherIslandsLaneStandsWhereThatLaneStands)
{
    constexpr int ring = 7;
    struct row {
        const char* name;
        int b_status;  // B's lane: live (1) or gone (0)
        bool meets;
    } rows[] = {
        {"A taken in by B's live lane round it", 1, false},
        {"B's lane gone: the ring holds A", 0, true},
    };
    for (const row& r : rows) {
        lane_table_reset();
        int status = 0;
        const auto add = [&status](int lane_status, int level, int parent, int link1, const contour& c) {
            pokarr loop = make_from(c);
            lane_add(lane_status, level, parent, link1, 0, 0.3, 0, loop, status);
            pokarr_free(loop);
        };
        add(0, 1, 0, 0, rectangle(0, 0, 40, 30));
        add(0, kLevelIsland + 1, 0, 0, circle(12, 12, 0.1));
        add(0, kLevelIsland + 2, 0, 0, circle(12, 12, 0.6));
        add(0, kLevelIsland + 3, 0, 0, circle(30, 25, 1));
        lane_table_block.island_count = 3;
        add(0, kLevelIsland + 1, 2, 0, circle(12, 12, 0.4));
        add(r.b_status, kLevelIsland + 2, 3, 0, circle(12, 12, 0.9));
        add(1, kLevelIsland + 3, 4, 0, rectangle(5, 5, 35, 28));
        add(1, 2, 0, ring, rectangle(10, 10, 14, 14));
        ASSERT_EQ(status, 0) << r.name;
        const int hole = lane_table_block.count;
        lane_table_block.group[hole] = 1;
        EXPECT_EQ(hole_meets_island(hole, status), r.meets) << r.name;
        EXPECT_EQ(status, 0) << r.name;
    }
}

// Four islands of radius 1 and first offset 0.5 merged into one lane through both links, and a
// fifth merged into none (the pocket's tolerance 0.01): a point the merged lane's outline may hold
// is reached by its islands inside them and within their offset, the extra offset and the
// tolerance; the middle of the four, 1.12 off each, lies in the ring's hole, and the fifth island
// reaches nothing for the merged lane.
TEST_F(HoleRing, PointIsReachedByTheIslandsMergedIntoTheLaneAlone)
{
    const reach_row rows[] = {
        {"inside the first island", {10, 10}, 0.0, true},
        {"within the first island's offset", {8.6, 10}, 0.0, true},
        {"beyond the offset by less than the tolerance", {8.492, 10}, 0.0, true},
        {"beyond the offset by more than the tolerance", {8.48, 10}, 0.0, false},
        {"within the offset of the island merged last", {10, 14.3}, 0.0, true},
        {"the middle of the four", {11.5, 11.5}, 0.0, false},
        {"the middle of the four, within the extra offset", {11.5, 11.5}, 0.7, true},
        {"beside the island merged into none", {30, 11.3}, 0.0, false},
    };
    lane_table_reset();
    int status = 0;
    const auto add = [&status](int level, int link1, int link2, double offset, const contour& c) {
        pokarr loop = make_from(c);
        lane_add(link1 == 0 ? 0 : 1, level, 0, link1, link2, offset, 0, loop, status);
        pokarr_free(loop);
    };
    add(1, 0, 0, 0.0, rectangle(0, 0, 40, 30));
    const xy centres[] = {{10, 10}, {13, 10}, {13, 13}, {10, 13}, {30, 10}};
    for (int k = 0; k < 5; ++k) add(kLevelIsland + 1 + k, 0, 0, 0.5, circle(centres[k].x, centres[k].y, 1.0));
    lane_table_block.island_count = 5;
    add(kLevelIsland + 1, 2, 3, 0.5, rectangle(8.5, 8.5, 14.5, 11.5));  // lane 7: islands 1 and 2
    add(kLevelIsland + 1, 4, 7, 0.5, rectangle(8.5, 8.5, 14.5, 14.5));  // lane 8: 3 into lane 7
    add(kLevelIsland + 1, 8, 5, 0.5, rectangle(8.5, 8.5, 14.5, 14.5));  // lane 9: 4 into lane 8
    ASSERT_EQ(status, 0);
    const int merged = lane_table_block.count;
    for (const reach_row& r : rows) {
        pocket_work_block.extra_offset = r.distance;
        EXPECT_EQ(lane_islands_reach_point(merged, r.point.x, r.point.y, status), r.reached) << r.name;
        EXPECT_EQ(status, 0) << r.name;
    }
    pocket_work_block.extra_offset = 0.0;
    // A loop lies in the ring's hole when its first point does and none of its points reaches
    // into the islands' offsets: one first point in the hole does not keep the rest out.
    struct loop_row {
        const char* name;
        contour loop;
        bool in_hole;
    } loops[] = {
        {"a square in the middle of the four", rectangle(11.3, 11.3, 11.7, 11.7), true},
        {"from the middle, a corner 0.14 into the offset of (13, 10)", rectangle(11.3, 11.3, 12.6, 11.7), false},
        {"from the middle, its corners clear, its sides' middles in the offsets", rectangle(11.3, 11.2, 14.4, 11.7),
         false},
        {"its first point within the offset of (10, 10)", rectangle(10.9, 10.9, 11.7, 11.7), false},
        {"beside the island merged into none", rectangle(30, 11.8, 31, 12.5), false},
    };
    pokarr outline{};
    lane_to_pokarr(merged, outline, status);
    for (const loop_row& r : loops) {
        pokarr loop = make_from(r.loop);
        EXPECT_EQ(loop_in_hole_of_lane(merged, outline, loop, status), r.in_hole) << r.name;
        EXPECT_EQ(status, 0) << r.name;
        pokarr_free(loop);
    }
    pokarr_free(outline);
}

// One island of radius 1 (contour row 2): a point is reached when the island holds it or it
// stands nearer the island than the reach asked for, whatever the island's own offset; a reach
// less than the offset (a lane strictly within the island's first offset) leaves a point on that
// offset unreached.
TEST_F(HoleRing, ContourReachesPointsNearerThanTheReachAskedFor)
{
    const reach_row rows[] = {
        {"inside the island", {10.5, 10}, 0.0, true},
        {"within the reach", {11.4, 10}, 0.5, true},
        {"beyond the box and the reach", {11.51, 10}, 0.5, false},
        {"inside the box, 0.273 off, reach 0.3", {10.9, 10.9}, 0.3, true},
        {"inside the box, 0.273 off, reach 0.25", {10.9, 10.9}, 0.25, false},
        {"on the offset 0.5, reach a little less",
         {10.0 + 1.5 / std::sqrt(2.0), 10.0 + 1.5 / std::sqrt(2.0)},
         0.49,
         false},
    };
    lane_table_reset();
    int status = 0;
    for (const contour& c : {rectangle(0, 0, 20, 20), circle(10, 10, 1.0)}) {
        pokarr loop = make_from(c);
        lane_add(0, lane_table_block.count == 0 ? 1 : kLevelIsland + 1, 0, 0, 0, 0.5, 0, loop, status);
        pokarr_free(loop);
    }
    lane_table_block.island_count = 1;
    ASSERT_EQ(status, 0);
    for (const reach_row& r : rows) {
        EXPECT_EQ(contour_reaches_point(2, r.point.x, r.point.y, r.distance, status), r.reached) << r.name;
        EXPECT_EQ(status, 0) << r.name;
    }
}

// A hole of a ring (the square from (10, 10) to (14, 14), second link the ring's island B) cut back
// round the first offset of island A, merged into the ring after the hole was cut (lane 4, offset
// `offset`; B's stands far off): every piece the cut leaves becomes a lane that keeps out of A's
// offset, the first on the hole's level (2, of two branches) and each other one on a new branch; a hole wholly inside
// A's offset ends. The pieces' area and the count of branches say what was kept.
TEST_F(HoleRing, HoleCutBackKeepsEveryPieceOutsideTheOffsetAndNoneInside)
{
    constexpr int first_a = 4, ring = 6, hole = 7;
    struct row {
        const char* name;
        contour island;
        double offset;
        hole_back_cut cut;
        int pieces, branches;
        double area;
    } rows[] = {
        {"an offset across the hole: two pieces", rectangle(8, 11.8, 16, 12.2), 0.5, hole_back_cut::replaced, 2, 3,
         10.4},
        {"an offset over one side: one piece", rectangle(13, 9, 16, 15), 0.5, hole_back_cut::replaced, 1, 2, 10.0},
        {"a speck whose offset covers the hole", rectangle(11.9, 11.9, 12.1, 12.1), 3.0, hole_back_cut::ended, 0, 2,
         0.0},
    };
    for (const row& r : rows) {
        lane_table_reset();
        int status = 0;
        const auto add = [&status](int lane_status, int level, int parent, int link1, int link2, double offset,
                                   const contour& c) {
            pokarr loop = make_from(c);
            lane_add(lane_status, level, parent, link1, link2, offset, 0, loop, status);
            pokarr_free(loop);
        };
        const auto offset_of = [](const contour& c, double d) {
            return rectangle(c[0].x - d, c[0].y - d, c[2].x + d, c[2].y + d);
        };
        const contour island_b = rectangle(30, 20, 32, 22);
        add(0, 1, 0, 0, 0, 0.0, rectangle(0, 0, 40, 30));
        add(0, kLevelIsland + 1, 0, 0, 0, r.offset, r.island);
        add(0, kLevelIsland + 2, 0, 0, 0, 0.5, island_b);
        lane_table_block.island_count = 2;
        add(0, kLevelIsland + 1, 2, 2, 0, r.offset, offset_of(r.island, r.offset));
        add(0, kLevelIsland + 2, 3, 3, 0, 0.5, offset_of(island_b, 0.5));
        add(1, kLevelIsland + 1, 0, first_a, 5, 0.5, rectangle(5, 5, 35, 28));
        add(2, 2, 1, ring, 5, 1.0, rectangle(10, 10, 14, 14));
        ASSERT_EQ(status, 0) << r.name;
        lane_table_block.group[hole] = 1;
        int branches = 2;
        EXPECT_EQ(cut_hole_back(hole, branches, status), r.cut) << r.name;
        EXPECT_EQ(status, 0) << r.name;
        EXPECT_EQ(branches, r.branches) << r.name;
        EXPECT_EQ(lane_table_block.status[hole], 0) << r.name;
        pokarr offset = make_from(offset_of(r.island, r.offset)), piece{};
        int pieces = 0;
        double area = 0.0;
        for (int k = hole + 1; k <= lane_table_block.count; ++k) {
            if (!lane_live(k)) continue;
            ++pieces;
            lane_to_pokarr(k, piece, status);
            double a = 0.0;
            int direction = 0;
            pokarr_area_dir(piece, a, direction);
            area += std::fabs(a);
            EXPECT_FALSE(loop_reaches_into_islands(first_a, offset, piece, status)) << r.name << " piece " << k;
            EXPECT_EQ(lane_table_block.link2[k], 0) << r.name;
            EXPECT_EQ(lane_table_block.level[k], 1 + k - hole) << r.name;
        }
        pokarr_free(piece);
        pokarr_free(offset);
        EXPECT_EQ(pieces, r.pieces) << r.name;
        EXPECT_NEAR(area, r.area, 1e-6) << r.name;
    }
}
