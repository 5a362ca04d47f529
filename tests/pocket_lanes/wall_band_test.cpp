// Whether pieces of lines and arcs reach every point of the band about a wall: named walls with
// lines or arcs beside them at known distances, and seeded random walls and pieces, each answer
// "reached" held against the distance of every point of a fine net over the band from every
// element, measured exactly.
#include "lane_test_support.hpp"

#include "pocket_arrays/chain_elements.hpp"
#include "pocket_lanes/wall_band.hpp"

#include <algorithm>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Elements read from their entries (a line: its two ends; an arc: its start and arc record).
struct band_shapes {
    std::vector<double> x, y;
    std::vector<chain_element> elements;
};

// One element per entry list, each read on its own.
std::vector<band_shapes> shapes_of(const std::vector<std::vector<xy>>& lists)
{
    std::vector<band_shapes> out;
    for (const std::vector<xy>& entries : lists) {
        band_shapes s;
        for (const xy& p : entries) s.x.push_back(p.x), s.y.push_back(p.y);
        chain_elements_of(s.x.data(), s.y.data(), static_cast<int>(s.x.size()), s.elements);
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<xy> line_entries(double sx, double sy, double ex, double ey) { return {{sx, sy}, {ex, ey}}; }

// An arc about (cx, cy) from angle a to angle b (counter-clockwise when b > a).
std::vector<xy> arc_entries(double cx, double cy, double r, double a, double b)
{
    std::vector<xy> e{{cx + r * std::cos(a), cy + r * std::sin(a)}};
    push_arc(e, r, b > a ? 1.0 : -1.0, cx, cy, cx + r * std::cos(b), cy + r * std::sin(b));
    return e;
}

// The exact distance of (px, py) from a line or an arc given by its entries.
double distance_from(const std::vector<xy>& e, double px, double py)
{
    if (e.size() == 2) {
        const double dx = e[1].x - e[0].x, dy = e[1].y - e[0].y, l2 = dx * dx + dy * dy;
        const double t = l2 > 0.0 ? std::clamp(((px - e[0].x) * dx + (py - e[0].y) * dy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(px - e[0].x - t * dx, py - e[0].y - t * dy);
    }
    const double r = e[2].x, dir = e[2].y, cx = e[3].x, cy = e[3].y;
    const double ends = std::min(std::hypot(px - e[0].x, py - e[0].y), std::hypot(px - e[4].x, py - e[4].y));
    // The point faces the arc when its angle, gone round from the start the arc's way, comes
    // before the end's.
    const auto way = [&](double x, double y) {
        const double a = dir * (std::atan2(y - cy, x - cx) - std::atan2(e[0].y - cy, e[0].x - cx));
        return a - 2.0 * kPi * std::floor(a / (2.0 * kPi));
    };
    const bool faces = std::hypot(px - cx, py - cy) > 0.0 && way(px, py) <= way(e[4].x, e[4].y);
    return faces ? std::min(ends, std::abs(std::hypot(px - cx, py - cy) - r)) : ends;
}

// The band about the wall given by its entries.
wall_band band_of_entries(const std::vector<xy>& e)
{
    if (e.size() == 2) return wall_band_line(e[0].x, e[0].y, e[1].x, e[1].y);
    const double cx = e[3].x, cy = e[3].y, a = std::atan2(e[0].y - cy, e[0].x - cx);
    double b = std::atan2(e[4].y - cy, e[4].x - cx) - a;
    b -= 2.0 * kPi * std::floor(b / (2.0 * kPi));  // counter-clockwise sweep
    return wall_band_arc(cx, cy, e[2].x, a, e[2].y > 0.0 ? b : b - 2.0 * kPi);
}

// The largest distance of a point of a net over the band from the nearest of the elements.
double farthest_from(const wall_band& band, double reach, const std::vector<std::vector<xy>>& elements)
{
    constexpr int kAlong = 300, kAcross = 60;
    double farthest = 0.0;
    for (int i = 0; i <= kAlong; ++i)
        for (int j = 0; j <= kAcross; ++j) {
            double px = 0.0, py = 0.0;
            wall_band_point(band, static_cast<double>(i) / kAlong, reach * (2.0 * j / kAcross - 1.0), px, py);
            double nearest = 1.0e300;
            for (const std::vector<xy>& e : elements) nearest = std::min(nearest, distance_from(e, px, py));
            farthest = std::max(farthest, nearest);
        }
    return farthest;
}

// Whether the elements' pieces reach the whole band, as wall_band_reached answers.
bool band_reached(const wall_band& band, double reach, const std::vector<std::vector<xy>>& elements)
{
    double box[4];
    wall_band_box(band, reach, box);
    std::vector<band_piece> pieces;
    for (const band_shapes& s : shapes_of(elements))
        for (const chain_element& e : s.elements)
            band_pieces_add(s.x.data(), s.y.data(), e, reach, reach / 256.0, box, pieces);
    std::vector<wall_band_cell> cells;
    return wall_band_reached(band, reach, reach / 128.0, pieces, cells);
}

struct band_row {
    const char* name;
    std::vector<xy> wall;
    std::vector<std::vector<xy>> elements;
    bool reached;
};

}  // namespace

// The reach is 0.5 throughout.
TEST(WallBand, ReachedWhereTheElementsReachEveryPointOfTheBand)
{
    const double d = 0.5;
    const band_row rows[] = {
        {"a line between lines 0.45 off either side",
         line_entries(0, 0, 2, 0),
         {line_entries(-1, 0.45, 3, 0.45), line_entries(-1, -0.45, 3, -0.45)},
         true},
        {"a line between lines 0.55 off: its own points lie beyond them",
         line_entries(0, 0, 2, 0),
         {line_entries(-1, 0.55, 3, 0.55), line_entries(-1, -0.55, 3, -0.55)},
         false},
        {"a line with a line 0.3 off on one side only",
         line_entries(0, 0, 2, 0),
         {line_entries(-1, 0.3, 3, 0.3)},
         false},
        {"a line whose lines beside it stop halfway",
         line_entries(0, 0, 2, 0),
         {line_entries(-1, 0.45, 1, 0.45), line_entries(-1, -0.45, 1, -0.45)},
         false},
        {"a line between lines in pieces, one of them gone",
         line_entries(0, 0, 2, 0),
         {line_entries(-1, 0.4, 0.7, 0.4), line_entries(0.7, 0.4, 3, 0.4), line_entries(-1, -0.4, 0.9, -0.4)},
         false},
        {"a line between lines in pieces",
         line_entries(0, 0, 2, 0),
         {line_entries(-1, 0.4, 0.7, 0.4), line_entries(0.7, 0.4, 3, 0.4), line_entries(-1, -0.4, 0.9, -0.4),
          line_entries(0.9, -0.4, 3, -0.4)},
         true},
        {"a slanting line between arcs",
         line_entries(2, 0, 0, 2),
         {arc_entries(0, 0, 1.25, -0.5, 2.1), arc_entries(0, 0, 2.2, -0.5, 2.1)},
         true},
        {"a quarter arc between arcs 0.45 off",
         arc_entries(0, 0, 2, 0, 0.5 * kPi),
         {arc_entries(0, 0, 2.45, -0.5, 2.1), arc_entries(0, 0, 1.55, -0.5, 2.1)},
         true},
        {"a quarter arc gone clockwise between arcs 0.45 off",
         arc_entries(0, 0, 2, 0.5 * kPi, 0),
         {arc_entries(0, 0, 2.45, 2.1, -0.5), arc_entries(0, 0, 1.55, -0.5, 2.1)},
         true},
        {"a quarter arc between arcs 0.55 off",
         arc_entries(0, 0, 2, 0, 0.5 * kPi),
         {arc_entries(0, 0, 2.55, -0.5, 2.1), arc_entries(0, 0, 1.45, -0.5, 2.1)},
         false},
        {"a quarter arc between arcs stopping short of its end",
         arc_entries(0, 0, 2, 0, 0.5 * kPi),
         {arc_entries(0, 0, 2.45, -0.5, 1.2), arc_entries(0, 0, 1.55, -0.5, 1.2)},
         false},
        {"an arc of radius 0.3, its band over its centre, within an arc and across a line",
         arc_entries(0, 0, 0.3, 0, kPi),
         {arc_entries(0, 0, 0.6, -1.2, kPi + 1.2), line_entries(-0.5, 0, 0.5, 0)},
         true},
    };
    for (const band_row& r : rows) {
        const wall_band band = band_of_entries(r.wall);
        const bool reached = band_reached(band, d, r.elements);
        EXPECT_EQ(reached, r.reached) << r.name;
        if (reached) {
            EXPECT_LE(farthest_from(band, d, r.elements), d + 1e-9) << r.name;
        }
    }
}

// Random walls with random lines and arcs about them, some beside the wall on either side: every
// band answered reached has no point of the net farther than the reach from every element.
TEST(WallBand, ReachedBandsHaveNoPointBeyondTheReach)
{
    constexpr unsigned seed = 20261213u;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double d = 0.5;
    int reached = 0, cases = 0;
    for (; cases < 150; ++cases) {
        const bool arc = unit(rng) < 0.5;
        const double r = 0.6 + 3.0 * unit(rng), a = 2.0 * kPi * unit(rng), sweep = 0.2 + 1.2 * unit(rng);
        const std::vector<xy> wall = arc ? arc_entries(0, 0, r, a, a + sweep) : line_entries(0, 0, r, 0.5 * r);
        std::vector<std::vector<xy>> elements;
        // Beside the wall, at a random distance on either side, in two pieces meeting at random.
        for (const double side : {-1.0, 1.0}) {
            const double off = side * d * (0.6 + 0.45 * unit(rng)), split = unit(rng);
            if (arc) {
                const double from = a - 0.5, to = a + sweep + 0.5, at = from + split * (to - from);
                elements.push_back(arc_entries(0, 0, r + off, from, at));
                elements.push_back(arc_entries(0, 0, r + off, at, to));
            } else {
                const double ux = 2.0 / std::sqrt(5.0), uy = 1.0 / std::sqrt(5.0);
                const double ax = -0.5 * ux - off * uy, ay = -0.5 * uy + off * ux;
                const double bx = (r + 0.5) * ux - off * uy, by = (r + 0.5) * uy + off * ux;
                const double mx = ax + split * (bx - ax), my = ay + split * (by - ay);
                elements.push_back(line_entries(ax, ay, mx, my));
                elements.push_back(line_entries(mx, my, bx, by));
            }
        }
        // A piece gone now and then, and lines strewn about.
        if (unit(rng) < 0.2) elements.erase(elements.begin() + static_cast<long>(4.0 * unit(rng)));
        for (int k = static_cast<int>(3.0 * unit(rng)); k > 0; --k) {
            const double x = 4.0 * unit(rng) - 1.0, y = 4.0 * unit(rng) - 1.0, b = 2.0 * kPi * unit(rng);
            elements.push_back(line_entries(x, y, x + std::cos(b), y + std::sin(b)));
        }
        const wall_band band = band_of_entries(wall);
        if (!band_reached(band, d, elements)) continue;
        ++reached;
        ASSERT_LE(farthest_from(band, d, elements), d + 1e-9) << "seed " << seed << " case " << cases;
    }
    // Many bands are reached, not all.
    EXPECT_GT(reached, cases / 5);
    EXPECT_LT(reached, cases - cases / 10);
}
