// Detour lanes put into the cut path of their source: the path goes out round each detour from
// the point they share and back, in the path's order along it, whatever the order of the lanes,
// and the same again when the next path is cut in the room the last one left.
#include "engine_test_support.hpp"

#include "pocket_arrays/chain_elements.hpp"
#include "pocket_arrays/pokarr_measures.hpp"
#include "pocket_arrays/pokarr_restart.hpp"
#include "pocket_lanes/collapse_detours.hpp"
#include "pocket_lanes/engine_codes.hpp"

#include <bit>
#include <cstdint>
#include <random>
#include <utility>

namespace {

// What the cut of a path with its detours came to: its status, length, area and entries.
struct cut_figures {
    int status = -7;
    double length = 0.0, area = 0.0;
    std::vector<xy> points;
};

class CollapseDetours : public EngineTest {
protected:
    static void add(int lane_status, int parent, int contour_type, const contour& c)
    {
        pokarr a = make_from(c);
        int status = 0;
        lane_add(lane_status, 1, parent, parent, 0, 1.0, contour_type, a, status);
        pokarr_free(a);
        ASSERT_EQ(status, 0);
    }
    // The cut of a path (lane 1, live) with one detour lane of it, beside another live lane
    // unless `beside` is empty; the detours' room is cleared after it when `clear` is set.
    static cut_figures cut_with_detour(const contour& path, const contour& detour, const contour& beside,
                                       bool clear = true)
    {
        to_load_state();
        add(1, 0, kContourPart, path);
        add(0, 1, kContourCollapse, detour);
        if (!beside.empty()) add(1, 0, kContourPart, beside);
        pocket_box_block.first_output_lane = lane_table_block.count + 1;
        collapse_detours_list();
        pokarr cut = make_from(path);
        cut_figures out;
        collapse_detours_cut(1, cut, out.status);
        int status = 0, direction = 0;
        pokarr_length(2, cut, nullptr, out.length, status);
        pokarr_area_dir(cut, out.area, direction);
        for (int i = 0; i < cut.count; ++i) out.points.push_back({cut.x[i], cut.y[i]});
        pokarr_free(cut);
        if (clear) collapse_detours_clear();
        return out;
    }
};

// A counter-clockwise triangle of width 2 and height 1 standing on the point (x, y) of the
// square's side whose inward normal is (nx, ny).
contour notch(double x, double y, double nx, double ny)
{
    const xy a{x + nx - ny, y + ny + nx}, b{x + nx + ny, y + ny - nx};
    return {{x, y}, b, a, {x, y}};
}

struct detour_row {
    const char* name;
    contour path;                  // the source's path, counter-clockwise
    double length, area;           // of the path alone
    std::vector<contour> detours;  // in the order of the lane table
};

TEST_F(CollapseDetours, EachGoesInOnceWhereItMeetsThePathInThePathsOrder)
{
    const contour square = rectangle(0, 0, 10, 10), round = circle(5, 5, 5), strip = rectangle(0, 0, 40, 10);
    // The strip with its bottom in steps of 2, where detours join at and between its vertices.
    contour fine_strip;
    for (int x = 0; x <= 40; x += 2) fine_strip.push_back({double(x), 0.0});
    fine_strip.insert(fine_strip.end(), {{40, 10}, {0, 10}, {0, 0}});
    // The square whose left side crosses itself by a hair at a cusp: at its lowest-left point,
    // (-0.001, 4.999), the path turns right, though it runs counter-clockwise.
    const contour crossed{{0, 0},          {10, 0},         {10, 10},   {0, 10}, {0, 5.002},
                          {-0.001, 4.999}, {-0.001, 5.001}, {0, 4.998}, {0, 0}};
    const double pi = std::acos(-1.0);
    const std::vector<detour_row> rows{
        {"one on a side", square, 40.0, 100.0, {notch(3, 0, 0, 1)}},
        {"one on a side of a path crossing itself at its lowest-left point",
         crossed,
         40.0 - 0.004 + 0.002 + 2.0 * std::sqrt(1e-5),
         100.0 + 1e-6,
         {notch(3, 0, 0, 1)}},
        {"two on one side, the later first", square, 40.0, 100.0, {notch(7, 0, 0, 1), notch(3, 0, 0, 1)}},
        {"on three sides, backwards",
         square,
         40.0,
         100.0,
         {notch(4, 10, 0, -1), notch(10, 5, -1, 0), notch(5, 0, 0, 1)}},
        {"on both arcs of a circle", round, 10.0 * pi, 25.0 * pi, {notch(5, 10, 0, -1), notch(5, 0, 0, 1)}},
        // Enough detours to find the path's elements by their left sides, far along long sides
        // that start well left of them.
        {"many along the long sides",
         strip,
         100.0,
         400.0,
         {notch(35, 10, 0, -1), notch(36, 0, 0, 1), notch(40, 5, -1, 0), notch(2, 0, 0, 1), notch(20, 0, 0, 1),
          notch(25, 10, 0, -1), notch(0, 5, 1, 0), notch(12, 0, 0, 1), notch(6, 10, 0, -1)}},
        {"many, on short steps of one side and on long sides",
         fine_strip,
         100.0,
         400.0,
         {notch(35, 10, 0, -1), notch(37, 0, 0, 1), notch(40, 5, -1, 0), notch(3, 0, 0, 1), notch(21, 0, 0, 1),
          notch(5, 10, 0, -1), notch(0, 5, 1, 0), notch(13, 0, 0, 1), notch(20, 10, 0, -1)}},
    };
    for (const detour_row& row : rows) {
        to_load_state();
        add(1, 0, kContourPart, row.path);
        for (const contour& d : row.detours) add(0, 1, kContourCollapse, d);
        pocket_box_block.first_output_lane = lane_table_block.count + 1;
        collapse_detours_list();
        pokarr path = make_from(row.path);
        int status = -7;
        collapse_detours_cut(1, path, status);
        EXPECT_EQ(status, 0) << row.name;
        // Out and back along no side: the length grows by the detours' perimeters alone, and the
        // cut encloses the square less the notches.
        const double notches = static_cast<double>(row.detours.size());
        double length = 0.0, area = 0.0;
        int direction = 0;
        pokarr_length(2, path, nullptr, length, status);
        pokarr_area_dir(path, area, direction);
        EXPECT_NEAR(length, row.length + notches * (2.0 + 2.0 * std::sqrt(2.0)), 1e-9) << row.name;
        EXPECT_NEAR(area, row.area - notches, 1e-9) << row.name;
        EXPECT_EQ(direction, 1) << row.name;
        // A second path cut in the room the first one left comes out the same.
        pokarr again = make_from(row.path);
        collapse_detours_cut(1, again, status);
        EXPECT_EQ(status, 0) << row.name;
        ASSERT_EQ(again.count, path.count) << row.name;
        for (int i = 0; i < path.count; ++i)
            EXPECT_TRUE(again.x[i] == path.x[i] && again.y[i] == path.y[i]) << row.name << " entry " << i;
        pokarr_free(again);
        pokarr_free(path);
        collapse_detours_clear();
    }
}

// A source restarted at many entries, as stage 1 lays it out from each entry it tries: cut one
// after another, each path takes the detour lanes as read and measured for the paths before, and
// the joins found on them where its detours meet the same elements, and must come out as cut with
// nothing kept (listed afresh), entry for entry.
// Seeded entries over every element, half of them on the path run backwards; the paths: a square
// with three notches (each detour asks about every element), a circle of two arcs with two, and a
// strip with nine, some on short steps (the elements found by their left sides); and a slot whose
// detour caps it and kinks up from its floor (stretches off the path, one wall cut).
TEST_F(CollapseDetours, ARestartedSourceIsCutAsWithNothingKept)
{
    contour fine_strip;
    for (int x = 0; x <= 40; x += 2) fine_strip.push_back({double(x), 0.0});
    fine_strip.insert(fine_strip.end(), {{40, 10}, {0, 10}, {0, 0}});
    const contour slot{{0, 0}, {3, 0}, {3, -2}, {4, -2}, {4, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const std::vector<std::pair<contour, std::vector<contour>>> rows{
        {rectangle(0, 0, 10, 10), {notch(4, 10, 0, -1), notch(10, 5, -1, 0), notch(5, 0, 0, 1)}},
        {circle(5, 5, 5), {notch(5, 10, 0, -1), notch(5, 0, 0, 1)}},
        {fine_strip,
         {notch(35, 10, 0, -1), notch(37, 0, 0, 1), notch(40, 5, -1, 0), notch(3, 0, 0, 1), notch(21, 0, 0, 1),
          notch(5, 10, 0, -1), notch(0, 5, 1, 0), notch(13, 0, 0, 1), notch(20, 10, 0, -1)}},
        {slot, {{{3, 0}, {3.5, 1}, {4, 0}, {4, -2}, {3.5, -1.8}, {3, -2}, {3, 0}}}},
    };
    constexpr int kEntries = 40;
    std::mt19937 random(20261214);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        to_load_state();
        add(1, 0, kContourPart, rows[row].first);
        for (const contour& d : rows[row].second) add(0, 1, kContourCollapse, d);
        pocket_box_block.first_output_lane = lane_table_block.count + 1;
        pokarr source = make_from(rows[row].first);
        std::vector<int> elements;
        for (int i = 1; i < source.count;) {
            const chain_element e = chain_element_at(source.x, source.y, source.count, i);
            elements.push_back(i);
            i = e.next;
        }
        pokarr_free(source);
        std::vector<contour> paths, kept;
        for (int k = 0; k < kEntries; ++k) {
            pokarr path = make_from(rows[row].first);
            const int element = elements[random() % elements.size()];
            const double t = std::uniform_real_distribution<double>(0.05, 0.95)(random);
            double x = 0.0, y = 0.0;
            int status = -7;
            pokarr_restart_at(path, element, kRestartAtParam, t, x, y, status);
            ASSERT_EQ(status, 0);
            if (random() % 2 == 1) pokarr_reverse(path);
            paths.push_back(entries_of(path));
            pokarr_free(path);
        }
        collapse_detours_list();
        for (const contour& c : paths) {
            pokarr cut = make_from(c);
            int status = -7;
            collapse_detours_cut(1, cut, status);
            EXPECT_EQ(status, 0) << "row " << row;
            kept.push_back(entries_of(cut));
            pokarr_free(cut);
        }
        for (std::size_t k = 0; k < paths.size(); ++k) {
            collapse_detours_list();
            pokarr cut = make_from(paths[k]);
            int status = -7;
            collapse_detours_cut(1, cut, status);
            const contour fresh = entries_of(cut);
            pokarr_free(cut);
            // More entries than the path: its detours went in.
            EXPECT_GT(fresh.size(), paths[k].size()) << "row " << row << " entry " << k;
            ASSERT_EQ(kept[k].size(), fresh.size()) << "row " << row << " entry " << k;
            for (std::size_t i = 0; i < fresh.size(); ++i)
                EXPECT_TRUE(std::bit_cast<std::uint64_t>(kept[k][i].x) == std::bit_cast<std::uint64_t>(fresh[i].x) &&
                            std::bit_cast<std::uint64_t>(kept[k][i].y) == std::bit_cast<std::uint64_t>(fresh[i].y))
                    << "row " << row << " entry " << k << " point " << i;
        }
        collapse_detours_clear();
    }
}

// A path and a detour of it, with what the detour adds to the path's length and area.
struct along_row {
    const char* name;
    contour path;
    double path_length, path_area;
    contour detour;
    double added, area_change;
};

// A detour along the path for part of its way round goes out along the rest and back when the rest
// is the shorter, else round whole. A detour whose stretches off the path cut less on their own is
// cut as those stretches alone, each out from the path and back by the line between its ends where
// that runs inside the detour, else the same way. The paths: a 10 x 10 square dipping in a V from
// (3, 0) to (7, 0), and one dipping in a slot 1 wide and 2 deep from (3, 0) to (4, 0). The step is 1.
TEST_F(CollapseDetours, AlongThePathOnlyTheShorterPartIsCutTwice)
{
    const contour v_path{{0, 0}, {3, 0}, {5, -2}, {7, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const double v_length = 36.0 + 4.0 * std::sqrt(2.0), v_area = 104.0;
    const contour slot{{0, 0}, {3, 0}, {3, -2}, {4, -2}, {4, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const contour square = rectangle(0, 0, 10, 10);
    contour arc_across{{3, 0}};  // round (5, 6) to (7, 0), across the V above its tip
    push_arc(arc_across, std::sqrt(40.0), 1.0, 5, 6, 7, 0);
    arc_across.insert(arc_across.end(), {{5, -2}, {3, 0}});
    const double arc_length = std::sqrt(40.0) * 2.0 * std::atan(1.0 / 3.0);
    // The slot capped by a peak 1 high: the cap's chord is the slot's mouth, 1 long.
    const double cap = 2.0 * std::sqrt(1.25), kink = 2.0 * std::sqrt(0.29);
    const double m_cap = 2.0 * (std::hypot(0.2, 1.0) + std::hypot(0.3, 1.5));
    // A crescent between circles of radius 1 and 1.5 about (0.02, 5), counter-clockwise by its
    // area: clockwise round the inner circle from -45 degrees to a hair past its lowest point, to
    // the cusp where it touches the square's left side, along the line through the cusp right to
    // the outer circle, round that up to -30 degrees and straight back to its start. The line
    // crosses the inner arc 2e-4 above its lowest point, so that the cusp turns clockwise.
    const double pi = std::acos(-1.0), sd = 0.02, cd = std::sqrt(1.0 - sd * sd), big = 1.5;
    const xy s{sd + std::sqrt(0.5), 5.0 - std::sqrt(0.5)}, e{0.0, 5.0 - cd};
    const xy f{sd + std::sqrt(big * big - cd * cd), e.y}, g{sd + big * std::sqrt(0.75), 5.0 - 0.5 * big};
    contour crescent{s};
    push_arc(crescent, 1.0, -1.0, sd, 5.0, e.x, e.y);
    crescent.push_back(f);
    push_arc(crescent, big, 1.0, sd, 5.0, g.x, g.y);
    crescent.push_back(s);
    const double inner_sweep = -(0.25 * pi + std::asin(sd)), outer_sweep = std::atan2(cd, f.x - sd) - pi / 6.0;
    const double crescent_length = -inner_sweep + f.x + big * outer_sweep + std::hypot(g.x - s.x, g.y - s.y);
    const double crescent_area =
        0.5 * (s.x * e.y - e.x * s.y + e.x * f.y - f.x * e.y + f.x * g.y - g.x * f.y + g.x * s.y - s.x * g.y +
               inner_sweep - std::sin(inner_sweep) + big * big * (outer_sweep - std::sin(outer_sweep)));
    const along_row rows[]{
        {"the V's chord: out and back along it", v_path, v_length, v_area, {{3, 0}, {7, 0}, {5, -2}, {3, 0}}, 8.0, 0.0},
        {"an arc across the V: out and back along the arc", v_path, v_length, v_area, arc_across, 2.0 * arc_length,
         0.0},
        {"a notch on the top, along it for 2 only: round it whole",
         v_path,
         v_length,
         v_area,
         {{4, 10}, {6, 10}, {5, 9}, {4, 10}},
         2.0 + 2.0 * std::sqrt(2.0),
         -1.0},
        {"a cap over the slot: out along the cap, back across the mouth",
         slot,
         44.0,
         102.0,
         {{3, 0}, {3.5, 1}, {4, 0}, {4, -2}, {3, -2}, {3, 0}},
         cap + 1.0,
         -0.5},
        // The slot's walls clear all that one wall of the kink clears: only the other is cut, out
        // and back.
        {"the cap and a kink up from the slot's floor: the cap back across, one wall of the kink",
         slot,
         44.0,
         102.0,
         {{3, 0}, {3.5, 1}, {4, 0}, {4, -2}, {3.5, -1.8}, {3, -2}, {3, 0}},
         cap + 1.0 + kink,
         -0.5},
        // Counter-clockwise by its area, but its walls cross near its lowest-left point, where it
        // turns clockwise: it must still run against the path.
        {"crossing itself beside its lowest-left point: round it whole against the path",
         square,
         40.0,
         100.0,
         {{5, 0}, {6, 1}, {4, 1}, {3, 0.15}, {2, 0.05}, {3, 0.25}, {5, 0}},
         std::sqrt(2.0) + 2.0 + std::hypot(1.0, 0.85) + std::hypot(1.0, 0.1) + std::hypot(1.0, 0.2) +
             std::hypot(2.0, 0.25),
         -1.775},
        // So too with arcs: the cusp of a crescent between the rings of round islands.
        {"a crescent crossing itself at its cusp: round it whole against the path", square, 40.0, 100.0, crescent,
         crescent_length, -crescent_area},
        {"an M dipping into the slot, the mouth outside it: round it whole",
         slot,
         44.0,
         102.0,
         {{3, 0}, {3.2, 1}, {3.5, -0.5}, {3.8, 1}, {4, 0}, {4, -2}, {3, -2}, {3, 0}},
         5.0 + m_cap,
         -2.35},
    };
    // Run again without clearing between the rows: listing the detours afresh forgets what was
    // found of the lanes listed before (the cap and the M have the same lane, and the same mouth
    // between the same vertices, on opposite sides).
    for (const bool clear_between : {true, false})
        for (const along_row& r : rows) {
            const contour& path = r.path;
            const double path_length = r.path_length, path_area = r.path_area;
            to_load_state();
            add(1, 0, kContourPart, path);
            add(0, 1, kContourCollapse, r.detour);
            pocket_box_block.first_output_lane = lane_table_block.count + 1;
            collapse_detours_list();
            pokarr cut = make_from(path);
            int status = -7;
            collapse_detours_cut(1, cut, status);
            EXPECT_EQ(status, 0) << r.name;
            double length = 0.0, area = 0.0;
            int direction = 0;
            pokarr_length(2, cut, nullptr, length, status);
            pokarr_area_dir(cut, area, direction);
            EXPECT_NEAR(length, path_length + r.added, 1e-9) << r.name << (clear_between ? "" : ", not cleared");
            EXPECT_NEAR(area, path_area + r.area_change, 1e-9) << r.name << (clear_between ? "" : ", not cleared");
            pokarr_free(cut);
            if (clear_between) collapse_detours_clear();
        }
    collapse_detours_clear();
}

// A horn end standing on the path's side with two walls off it: its one wall cut out and back
// where that wall and the live lanes clear all that the other wall clears (half the step and the
// tolerance about it), else out along both and back across the mouth. The path: a 10 x 10 square;
// the horn end: (3, 0) up to (3.5, 1) and down to (4, 0); the step 1. Beside them a live lane of
// the pocket, a thin loop along one wall at `apart` from it or none, and what the detour adds.
struct wall_row {
    const char* name;
    contour lane;  // empty: none
    double added, area_change;
};

// A thin loop along the wall from (x, 0) to (3.5, 1), `apart` from it on its outer side.
contour along_wall(double x, double apart)
{
    const double dx = 3.5 - x, length = std::hypot(dx, 1.0);
    const double nx = (x < 3.5 ? -1.0 : 1.0) / length, ny = std::abs(dx) / length;  // outward
    const xy a{x + apart * nx, apart * ny}, b{3.5 + apart * nx, 1.0 + apart * ny};
    const xy c{b.x + 0.1 * nx, b.y + 0.1 * ny}, d{a.x + 0.1 * nx, a.y + 0.1 * ny};
    return {a, b, c, d, a};
}

TEST_F(CollapseDetours, AHornEndIsCutByOneWallWhereTheLanesClearTheOther)
{
    const double wall = std::hypot(0.5, 1.0);
    const wall_row rows[]{
        {"no lane beside it: both walls and back across the mouth", {}, 2.0 * wall + 1.0, -0.5},
        {"a lane along the left wall: the right wall out and back", along_wall(3.0, 0.05), 2.0 * wall, 0.0},
        {"a lane along the right wall: the left wall out and back", along_wall(4.0, 0.05), 2.0 * wall, 0.0},
        {"a lane too far from the left wall: both walls", along_wall(3.0, 1.2), 2.0 * wall + 1.0, -0.5},
    };
    // Again without clearing between the rows: listing the detours afresh forgets the lanes read
    // and the answers found for the pocket before (the same lanes by number, the lane beside them
    // elsewhere).
    for (const bool clear_between : {true, false})
        for (const wall_row& r : rows) {
            const cut_figures cut =
                cut_with_detour(rectangle(0, 0, 10, 10), {{3, 0}, {4, 0}, {3.5, 1}, {3, 0}}, r.lane, clear_between);
            const std::string name = std::string(r.name) + (clear_between ? "" : ", not cleared");
            EXPECT_EQ(cut.status, 0) << name;
            EXPECT_NEAR(cut.length, 40.0 + r.added, 1e-9) << name;
            EXPECT_NEAR(cut.area, 100.0 + r.area_change, 1e-9) << name;
            // The cut reaches the horn end's tip either way.
            EXPECT_TRUE(std::any_of(cut.points.begin(), cut.points.end(), [](const xy& p) {
                return std::hypot(p.x - 3.5, p.y - 1.0) < 1e-9;
            })) << name;
        }
    collapse_detours_clear();
}

}  // namespace
