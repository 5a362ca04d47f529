// Input preparation: contours of host curves into the contour point array and the engine contour
// tables, arcs kept as records below half a turn, stock and part types, the point limit of one
// curve, and the loading of point contours for other callers.
#include "host/control/curve_sets.hpp"
#include "pocket/contour_box.hpp"
#include "pocket_arrays/pocket_prepare.hpp"
#include "pocket_arrays/pokmain.hpp"
#include "pocket_test_support.hpp"

#include <cmath>

namespace {

using vantu::control::curve_in_set;

// Fixture of helpers for the tests below: curve sets built from corners, the lines written to the
// user channel, and contour lists in the shape pocket_prepare takes.
class Prepare : public PreparedPocketTest {
protected:
    // A closed polygon of lines as curve set `set`.
    static void polygon_set(int set, std::vector<vantu::control::point3> corners, bool reversed = false)
    {
        // Reversing the corners turns the polygon's direction; each line still runs from a corner
        // to the next.
        if (reversed) std::reverse(corners.begin(), corners.end());
        std::vector<curve_in_set> curves;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto& a = corners[i];
            // The modulo closes the polygon: with four corners, corner 3 joins corner 0.
            const auto& b = corners[(i + 1) % corners.size()];
            const int id = vantu::control::add_line(a, b);
            // Each entry spans its whole line, from 0 to the line's length in the plane, as the
            // arc entries in the tests below span 0 to their sweep in radians.
            curves.push_back({id, 0.0, std::hypot(b[0] - a[0], b[1] - a[1]), 1.0});
        }
        vantu::control::define_curve_set(set, curves);
    }
    // The tests read these lines to tell whether pocket_prepare printed a warning.
    static std::vector<std::string> user_lines() { return vantu::control::lines_of("user1c"); }

    // Parallel type and set arrays, one entry per contour; index 0 holds 0 in both, so contour k
    // sits at index k and the count passed on includes that entry.
    struct contours_of {
        std::vector<int> type, set;
        pocket_contours view() const { return {type.data(), set.data(), static_cast<int>(type.size())}; }
    };
};

TEST_F(Prepare, PocketWithoutIslandsHasOneContour)
{
    polygon_set(1, {{10, 20, 0}, {110, 20, 0}, {110, 70, 0}, {10, 70, 0}});
    const contours_of c{{0, kContourPart}, {0, 1}};
    int status = 0;
    // Contour 1 is the outer one and no islands are passed, so the island list may be null.
    pocket_prepare(1, 0, nullptr, c.view(), status);
    ASSERT_EQ(status, 0);
    const pkcont_tables& t = pkcont_tables_block;
    EXPECT_EQ(t.count, 1);
    // Indices in first are 1-based and first[count + 1] is one past the last entry, so first[2] -
    // first[1] is the entry count of contour 1.
    EXPECT_EQ(t.first[1], 1);
    EXPECT_EQ(t.first[2], 6);  // start point and four ends: 5 entries
    EXPECT_EQ(t.level[1], kOuterLevel);
    EXPECT_EQ(t.type[1], kContourPart);
    // The origin is the box's lower-left corner, (10, 20); the box is 100 wide and 50 high.
    EXPECT_NEAR(pocket_frame_block.origin[0], 10.0, 1e-4);
    EXPECT_NEAR(pocket_frame_block.origin[1], 20.0, 1e-4);
    EXPECT_NEAR(pocket_frame_block.size, 50.0, 1e-3);  // the smaller extent
    double x = 0, y = 0;
    // pokmain_get_cpt counts from 0 while first counts from 1: entry 2 is the third point, (110,
    // 70) minus the origin (10, 20), giving (100, 50).
    pokmain_get_cpt(2, x, y);  // (110, 70) relative
    EXPECT_NEAR(x, 100.0, 1e-4);
    EXPECT_NEAR(y, 50.0, 1e-4);
    // A plain part contour prints nothing.
    EXPECT_TRUE(user_lines().empty());
}

TEST_F(Prepare, ArcOf270DegreesBecomesThreeQuarterRecords)
{
    const int arc = vantu::control::add_arc({0, 0, 0}, 10.0, 0.0, 270.0);
    const int line = vantu::control::add_line({0, -10, 0}, {10, 0, 0});
    // Set 1: an arc of radius 10 about the origin from 0 to 270 degrees, ending at (0, -10),
    // closed by a line back to (10, 0).
    vantu::control::define_curve_set(1, {{arc, 0.0, 1.5 * M_PI, 1.0}, {line, 0.0, std::hypot(10.0, 10.0), 1.0}});
    const int quarter = vantu::control::add_arc({0, 0, 0}, 10.0, 0.0, 90.0);
    const int back = vantu::control::add_line({0, 10, 0}, {10, 0, 0});
    // Set 2: a quarter arc from (10, 0) to (0, 10) closed by a line back.
    vantu::control::define_curve_set(2, {{quarter, 0.0, 0.5 * M_PI, 1.0}, {back, 0.0, std::hypot(10.0, 10.0), 1.0}});
    const contours_of c{{0, kContourPart, kContourPart}, {0, 1, 2}};
    int status = 0;
    pocket_prepare(1, 0, nullptr, c.view(), status);
    ASSERT_EQ(status, 0);
    const pkcont_tables& t = pkcont_tables_block;
    // 15 = start index 1, the start point, three records of four entries and the line's end: 270
    // degrees split into three quarter turns.
    ASSERT_EQ(t.first[2], 1 + 1 + 12 + 1);
    const double* o = pokmain_block.origin;
    double px = 0, py = 0;
    // The contour's start point, (10, 0) less the origin, is the first record's start.
    pokmain_get_cpt(0, px, py);
    for (int record = 0; record < 3; ++record) {
        // Records begin at 0-based entries 1, 5 and 9: marker, radius with direction 1.0, centre,
        // end; the centre, stored relative to the origin, is the world origin.
        const int m = 1 + 4 * record;
        double mx, my, r, d, cx, cy, ex, ey;
        pokmain_get_cpt(m, mx, my);
        pokmain_get_cpt(m + 1, r, d);
        pokmain_get_cpt(m + 2, cx, cy);
        pokmain_get_cpt(m + 3, ex, ey);
        EXPECT_EQ(mx, kArcMarker);
        EXPECT_EQ(r, 10.0);
        EXPECT_EQ(d, 1.0);
        EXPECT_NEAR(cx + o[0], 0.0, 1e-9);
        // A quarter turn counter-clockwise each.
        const double a0 = std::atan2(py - cy, px - cx), a1 = std::atan2(ey - cy, ex - cx);
        // std::remainder folds the difference into [-pi, pi], so a turn of exactly a quarter gives
        // 0 whatever branch atan2 lands on.
        EXPECT_NEAR(std::remainder(a1 - a0 - M_PI / 2, 2 * M_PI), 0.0, 1e-9) << record;
        // Each record's end is the next one's start.
        px = ex;
        py = ey;
    }
    // After three quarter turns from (10, 0) the arc ends at (0, -10).
    EXPECT_NEAR(px + o[0], 0.0, 1e-9);
    EXPECT_NEAR(py + o[1], -10.0, 1e-9);

    // A quarter arc stays one record.
    POKREL(1, status);
    pocket_prepare(2, 0, nullptr, c.view(), status);
    ASSERT_EQ(status, 0);
    // 7 = start index, start point, one record of four entries, the line's end.
    EXPECT_EQ(pkcont_tables_block.first[2], 1 + 4 + 1 + 1);
}

TEST_F(Prepare, ArcWithinThePointToleranceBecomesALine)
{
    // A fan: the line (0, 0) to (10, 0), an arc of radius 10 about the origin sweeping `sweep`
    // (radians), the line home; or a whole circle alone. Its arc records, and those of them whose
    // ends meet (read as whole circles).
    struct row {
        const char* name;
        double sweep;
        int records, closed;
    };
    // For sweep s the arc's ends are about 10·s apart: 5e-8 gives 5e-7 and the arc becomes a line;
    // 2e-7 gives 2e-6 and it stays one record; the whole circle gives three records, none of whose
    // ends meet.
    const std::vector<row> rows = {
        {"ends 5e-7 apart", 5e-8, 0, 0},
        {"ends 2e-6 apart", 2e-7, 1, 0},
        {"a tenth of a turn", 0.2 * M_PI, 1, 0},
        {"a whole circle", 2 * M_PI, 3, 0},
    };
    int set = 0;
    for (const row& r : rows) {
        int status = 0;
        POKREL(1, status);
        ++set;
        // add_arc takes degrees, hence the conversion of the sweep.
        const int arc = vantu::control::add_arc({0, 0, 0}, 10.0, 0.0, r.sweep * 180.0 / M_PI);
        // Sweeps below a half turn make a closed fan; the whole circle closes on itself.
        if (r.sweep < M_PI) {
            const double ex = 10 * std::cos(r.sweep), ey = 10 * std::sin(r.sweep);
            const int out = vantu::control::add_line({0, 0, 0}, {10, 0, 0});
            const int home = vantu::control::add_line({ex, ey, 0}, {0, 0, 0});
            vantu::control::define_curve_set(set,
                                             {{out, 0.0, 10.0, 1.0}, {arc, 0.0, r.sweep, 1.0}, {home, 0.0, 10.0, 1.0}});
        } else {
            vantu::control::define_curve_set(set, {{arc, 0.0, r.sweep, 1.0}});
        }
        const contours_of c{{0, kContourPart}, {0, set}};
        pocket_prepare(1, 0, nullptr, c.view(), status);
        ASSERT_EQ(status, 0) << r.name;
        const pkcont_tables& t = pkcont_tables_block;
        int records = 0, closed = 0;
        // i runs over 0-based entries after the start point; i + 3 < first[2] keeps a record's end
        // inside the contour, whose last 0-based entry is first[2] - 1.
        for (int i = t.first[1]; i + 3 < t.first[2]; ++i) {
            double mx = 0, my = 0, sx = 0, sy = 0, ex = 0, ey = 0;
            pokmain_get_cpt(i, mx, my);
            if (mx != kArcMarker) continue;
            // The entry before the marker is the record's start and i + 3 its end.
            pokmain_get_cpt(i - 1, sx, sy);
            pokmain_get_cpt(i + 3, ex, ey);
            ++records;
            if (std::hypot(ex - sx, ey - sy) < 1e-6) ++closed;
            // With the loop's ++i this moves to the entry after the record's end.
            i += 3;
        }
        EXPECT_EQ(records, r.records) << r.name;
        EXPECT_EQ(closed, r.closed) << r.name;
    }
}

TEST_F(Prepare, StockOuterContourBecomesPartUnlessAPartIslandExists)
{
    polygon_set(1, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
    polygon_set(2, {{10, 10, 0}, {20, 10, 0}, {20, 20, 0}});
    polygon_set(3, {{50, 50, 0}, {60, 50, 0}, {60, 60, 0}});
    struct row {
        std::vector<int> islands;
        int outer_type;
        bool warned;
    };
    // Contours 1 and 2 are stock and 3 is part; set 1 is the outer square, sets 2 and 3 triangles
    // inside it.
    const contours_of c{{0, kContourStock, kContourStock, kContourPart}, {0, 1, 2, 3}};
    // The outer stock contour turns to part, with a warning, when no part island is given: no
    // islands, or only stock island 2; with part island 3 in the list it stays stock.
    for (const row& r : {row{{}, kContourPart, true}, row{{2}, kContourPart, true}, row{{3}, kContourStock, false},
                         row{{3, 2}, kContourStock, false}}) {
        vantu::control::clear_messages();
        int status = 0;
        POKREL(1, status);
        pocket_prepare(1, static_cast<int>(r.islands.size()), r.islands.data(), c.view(), status);
        ASSERT_EQ(status, 0);
        const pkcont_tables& t = pkcont_tables_block;
        EXPECT_EQ(t.outer_type, r.outer_type) << r.islands.size();
        EXPECT_EQ(t.type[1], r.outer_type);
        if (r.warned) {
            ASSERT_EQ(user_lines().size(), 1u);
            // The last message holds the warning's opening words and the single user line holds
            // the change.
            EXPECT_EQ(vantu::control::messages().back().text, "WARNING: TYPE OF OUTER CONTOUR ");
            EXPECT_NE(user_lines()[0].find("WAS CHANGED FROM STOCK TO PART"), std::string::npos);
        } else {
            EXPECT_TRUE(user_lines().empty());
        }
    }
    // Stock islands come first: island list {3, 2} stores contour 2 (stock) as engine contour 2.
    const pkcont_tables& t = pkcont_tables_block;
    EXPECT_EQ(t.type[2], kContourStock);
    EXPECT_EQ(t.type[3], kContourPart);
    // Island levels run 10000 plus the island's engine position: 10001, 10002.
    EXPECT_EQ(t.level[2], 10001);
    EXPECT_EQ(t.level[3], 10002);
    EXPECT_EQ(t.stock_islands, 1);
    EXPECT_EQ(t.part_islands, 1);
    // Island 3 is a triangle: its start point and three ends make 4 entries.
    EXPECT_EQ(t.first[4] - t.first[3], 4);
}

// A circle tilted out of the pocket plane: approximated by points, never kept as arcs.
int tilted_circle(double radius) { return vantu::control::add_circle({0, 0, 0}, radius, {0.6, 0.0, 0.8}); }

TEST_F(Prepare, OneCurveNeedingMoreThan7000PointsIsConvertedWhole)
{
    // Radius 100, tilted so its plane's normal is (0.6, 0, 0.8).
    const int circle = tilted_circle(100.0);
    vantu::control::define_curve_set(1, {{circle, 0.0, 2 * M_PI, 1.0}});
    // A tolerance of 1e-7 makes the one circle need more than 7000 points.
    pocket_work_block.tolerance = 1e-7;
    const contours_of c{{0, kContourPart}, {0, 1}};
    int status = 0;
    pocket_prepare(1, 0, nullptr, c.view(), status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(errors().empty());
    const pkcont_tables& t = pkcont_tables_block;
    // More than 7001 entries, and no error, from a single curve.
    EXPECT_GT(t.first[2] - t.first[1], 7001);
    // Every point lies on the tilted circle seen from above: an ellipse of half axes 80 and 100.
    for (int i = t.first[1] - 1; i < t.first[2] - 1; ++i) {
        double x = 0, y = 0;
        pokmain_get_cpt(i, x, y);
        x += pokmain_block.origin[0];
        y += pokmain_block.origin[1];
        // The normal's z part 0.8 scales x from 100 to 80 while y, with no normal part, keeps 100:
        // 80 squared is 6400.
        ASSERT_NEAR(x * x / 6400.0 + y * y / 10000.0, 1.0, 1e-6) << i;
    }
}

TEST_F(Prepare, MoreThan7000PointsInAllAreAccepted)
{
    vantu::control::define_curve_set(1, {{tilted_circle(100.0), 0.0, 2 * M_PI, 1.0}});
    vantu::control::define_curve_set(2, {{tilted_circle(40.0), 0.0, 2 * M_PI, -1.0}});
    // With a tolerance of 2e-5 each circle stays below 7001 entries while both together exceed
    // 7000.
    pocket_work_block.tolerance = 2e-5;
    const contours_of c{{0, kContourPart, kContourPart}, {0, 1, 2}};
    const int islands[1] = {2};
    int status = 0;
    pocket_prepare(1, 1, islands, c.view(), status);
    ASSERT_EQ(status, 0);
    const pkcont_tables& t = pkcont_tables_block;
    EXPECT_EQ(t.count, 2);
    EXPECT_GT(t.first[3] - 1, 7000);
    EXPECT_LT(t.first[2] - t.first[1], 7001);
    // The contour point array grows to hold every entry of both contours.
    EXPECT_GE(pokmain_block.contour_capacity, t.first[3] - 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Prepare, TooManyIslandsOrBadInputIsRefused)
{
    polygon_set(1, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const contours_of c{{0, kContourPart}, {0, 1}};
    // kContourMax islands plus the outer contour make one contour too many.
    std::vector<int> islands(kContourMax, 1);
    int status = 0;
    pocket_prepare(1, kContourMax, islands.data(), c.view(), status);
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(errors().empty());
    // A nonzero island count with no island list is refused too.
    pocket_prepare(1, kContourMax - 1, nullptr, c.view(), status);
    EXPECT_EQ(status, -1);
    // An island of another type makes the counts disagree.
    const contours_of odd{{0, kContourPart, 5}, {0, 1, 1}};
    const int one[1] = {2};
    pocket_prepare(1, 1, one, odd.view(), status);
    EXPECT_EQ(status, -1);
    // A missing curve set.
    pocket_prepare(1, 0, nullptr, contours_of{{0, kContourPart}, {0, 9}}.view(), status);
    EXPECT_EQ(status, -1);
}

TEST_F(Prepare, FlatArcTest)
{
    struct row {
        double radius;
        int expected;
    };
    // With a 10-degree sweep the result turns from 0 to 1 between radius 1000 and 999; radius 5
    // gives 1 as well.
    for (const row r : {row{1000.0, 0}, row{999.0, 1}, row{5.0, 1}}) {
        const int arc = vantu::control::add_arc({0, 0, 0}, r.radius, 0.0, 10.0);
        EXPECT_EQ(pkcnv_open_entity(arc, 1.0), r.expected) << r.radius;
    }
    // A line gives 1.
    EXPECT_EQ(pkcnv_open_entity(vantu::control::add_line({0, 0, 0}, {1, 0, 0}), 1.0), 1);
}

TEST_F(Prepare, PointContoursOfOtherCallers)
{
    const float outer[8] = {5, 5, 45, 5, 45, 25, 5, 25};
    const float island[6] = {10, 10, 20, 10, 20, 20};
    int status = 0;
    // A first argument of 1 gives the outer contour, 0 an island after it.
    contour_box(1, 4, outer, status);
    contour_box(0, 3, island, status);
    ASSERT_EQ(status, 0);
    const pkcont_tables& t = pkcont_tables_block;
    EXPECT_EQ(t.count, 2);
    // Each point is one entry with no repeated closing point: outer entries 1 to 4, island 5 to 7,
    // so first[3] is 8.
    EXPECT_EQ(t.first[2], 5);
    EXPECT_EQ(t.first[3], 8);
    EXPECT_EQ(t.level[2], 10001);
    // The outer box is 40 by 20.
    EXPECT_DOUBLE_EQ(pocket_frame_block.size, 20.0);  // the smaller extent
    double x = 0, y = 0;
    // 0-based entry 4 is the island's first point (10, 10), minus the origin (5, 5).
    pokmain_get_cpt(4, x, y);
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 5.0);
    // A contour of no points is refused.
    contour_box(0, 0, island, status);
    EXPECT_EQ(status, -1);
}

TEST_F(Prepare, ContourTablesTakeTheLargestCountAndRefuseTheNext)
{
    const float point[2] = {1, 2};
    int status = 0;
    // One point per contour, so contour k takes entry k.
    contour_box(1, 1, point, status);
    for (int k = 2; k <= kContourMax; ++k) {
        contour_box(0, 1, point, status);
        ASSERT_EQ(status, 0) << k;
    }
    const pkcont_tables& t = pkcont_tables_block;
    EXPECT_EQ(t.count, kContourMax);
    // kContourMax one-point contours fill entries 1 to kContourMax, so the end index is
    // kContourMax + 1.
    EXPECT_EQ(t.first[kContourMax + 1], kContourMax + 1);
    // Island levels run 10000 + (k - 1), so contour k has 9999 + k.
    EXPECT_EQ(t.level[kContourMax], 9999 + kContourMax);
    // One contour more fails and leaves the count at kContourMax.
    contour_box(0, 1, point, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(t.count, kContourMax);
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors().back(), "contour_box, TOO MANY CONTOURS");
}

}  // namespace
