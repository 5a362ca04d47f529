// Loops sampled into chords and their least distance: apart, crossing where no vertex of either
// comes near the other, out of reach, and large arcs sampled within the chord tolerance; the test
// of a limit answers as the distance does, in the named cases and over seeded random pairs.
#include "pocket_lanes/lane_test_support.hpp"

#include "pocket_arrays/chord_loop.hpp"
#include "pocket_arrays/nearest_points.hpp"

#include <cmath>
#include <random>
#include <string>

namespace {

std::vector<xy> square(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// A counter-clockwise circle of two half arcs, the first from the given angle.
std::vector<xy> round_loop(double cx, double cy, double r, double from = 0.0)
{
    const double c = r * std::cos(from), s = r * std::sin(from);
    std::vector<xy> e{{cx + c, cy + s}};
    push_arc(e, r, 1.0, cx, cy, cx - c, cy - s);
    push_arc(e, r, 1.0, cx, cy, cx + c, cy + s);
    return e;
}

// The corners of a loop round (cx, cy), `corners` of them at radii drawn from r to r (1 + wave).
std::vector<xy> wavy_corners(std::mt19937& rng, double cx, double cy, double r, double wave, int corners)
{
    constexpr double kPi = 3.14159265358979323846;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<xy> e;
    for (int k = 0; k < corners; ++k) {
        const double a = 2.0 * kPi * k / corners, rk = r * (1.0 + wave * unit(rng));
        e.push_back({cx + rk * std::cos(a), cy + rk * std::sin(a)});
    }
    return e;
}

}  // namespace

TEST_F(LaneTest, ChordLoopDistanceCountsCrossingsAndKeepsWithinTheChords)
{
    constexpr double kChord = 0.001;
    struct row {
        std::string name;
        std::vector<xy> a, b;
        double reach, distance, within;
    } rows[] = {
        {"squares 2 apart", square(0, 0, 4, 4), square(6, 1, 9, 3), 5.0, 2.0, 1e-12},
        {"squares beyond reach", square(0, 0, 4, 4), square(6, 1, 9, 3), 1.0, kNoDistance, 0.0},
        // No vertex of either bar lies within 4.9 of the other bar.
        {"bars crossing", square(0, 4.9, 10, 5.1), square(4.9, 0, 5.1, 10), 5.0, 0.0, 0.0},
        {"circle 0.3 from a square", round_loop(0, 0, 2), square(2.3, -1, 4, 1), 5.0, 0.3, kChord},
        // One sampling of a half circle of radius 100 leaves 0.015 off the arc: the arc is sampled
        // in parts. The inner circle's points stand between the outer one's.
        {"concentric circles of radius 100 and 100.5", round_loop(0, 0, 100, 0.0087), round_loop(0, 0, 100.5), 5.0, 0.5,
         kChord},
        // The circle comes near the square along one short stretch only: the runs of chords
        // passed by whole must not hold it.
        {"square 0.2 off a circle of radius 100", round_loop(0, 0, 100, 0.3), square(-1, 100.2, 1, 101), 5.0, 0.2,
         kChord},
    };
    for (const row& r : rows) {
        pokarr a = make_from(r.a), b = make_from(r.b);
        chord_loop ca, cb;
        chord_loop_make(a, kChord, ca);
        chord_loop_make(b, kChord, cb);
        EXPECT_NEAR(chord_loop_distance(r.reach, ca, cb), r.distance, r.within) << r.name;
        EXPECT_NEAR(chord_loop_distance(r.reach, cb, ca), r.distance, r.within) << r.name << ", the other way";
        // The test of a limit answers as the distance does, at limits about the distance and at
        // the reach; a pair beyond the reach is nearer no limit within it.
        const double found = chord_loop_distance(r.reach, ca, cb);
        for (const double limit : {r.reach, found - 1e-6, found + 1e-6, 0.5 * found}) {
            if (!(limit > 0.0) || limit > r.reach) continue;
            EXPECT_EQ(chord_loops_nearer(limit, ca, cb), chord_loop_distance(limit, ca, cb) < limit)
                << r.name << ", limit " << limit;
            EXPECT_EQ(chord_loops_nearer(limit, cb, ca), found < limit) << r.name << ", limit " << limit;
        }
        pokarr_free(a);
        pokarr_free(b);
    }
}

// The test of a limit against the plain measure over seeded random pairs: a wavy loop of lines
// with an arc (a hole) and a round or a wavy loop beside it (an island), at limits about their
// distance, so that the chords passed by through the loop's box and its radius from the centre
// never hold a pair the measure finds nearer.
TEST_F(LaneTest, ChordLoopsNearerAnswersAsTheDistanceOverRandomPairs)
{
    constexpr double kChord = 0.000625;
    constexpr double kPi = 3.14159265358979323846;
    std::mt19937 rng(20261212u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // A wavy loop whose last stretch is an arc of the circle through its last corner.
    const auto wavy = [&](double cx, double cy, double r, double wave, int corners) {
        std::vector<xy> e = wavy_corners(rng, cx, cy, r, wave, corners);
        push_arc(e, std::hypot(e.back().x - cx, e.back().y - cy), 1.0, cx, cy, e.front().x, e.front().y);
        return e;
    };
    for (int row = 0; row < 40; ++row) {
        const double gap = 3.0 * unit(rng), r = 0.5 + 2.0 * unit(rng);
        const double hx = 20.0 * unit(rng), hy = 10.0 * unit(rng), hr = 3.0 + 6.0 * unit(rng);
        const double at = 2.0 * kPi * unit(rng), out = hr + r + gap;
        const std::vector<xy> hole = wavy(hx, hy, hr, 0.2, 40 + row);
        const std::vector<xy> island = row % 2 == 0 ? round_loop(hx + out * std::cos(at), hy + out * std::sin(at), r)
                                                    : wavy(hx + out * std::cos(at), hy + out * std::sin(at), r, 0.5, 9);
        pokarr a = make_from(hole), b = make_from(island);
        chord_loop ca, cb;
        chord_loop_make(a, kChord, ca);
        chord_loop_make(b, kChord, cb);
        const double found = chord_loop_distance(10.0, ca, cb);
        for (const double limit : {0.25, 1.0, 2.5, found - 1e-7, found + 1e-7, found}) {
            if (!(limit > 0.0) || limit > 10.0) continue;
            const bool nearer = chord_loop_distance(limit, ca, cb) < limit;
            EXPECT_EQ(chord_loops_nearer(limit, ca, cb), nearer) << "row " << row << ", limit " << limit;
            EXPECT_EQ(chord_loops_nearer(limit, cb, ca), nearer) << "row " << row << ", limit " << limit;
        }
        pokarr_free(a);
        pokarr_free(b);
    }
}

// The disc of a loop found without its sampling holds every chord point of it, and a loop whose
// chords keep clear of a disc by a limit comes no nearer than that to the loop in it (the plain
// distance), over seeded random pairs of wavy loops and round or wavy islands.
TEST_F(LaneTest, ChordLoopsApartFromADiscStandApartOverRandomPairs)
{
    constexpr double kChord = 0.000625;
    constexpr double kPi = 3.14159265358979323846;
    std::mt19937 rng(20261213u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int apart = 0;
    for (int row = 0; row < 60; ++row) {
        const double r = 0.5 + 2.0 * unit(rng), hr = 3.0 + 6.0 * unit(rng), gap = 3.0 * unit(rng);
        const double at = 2.0 * kPi * unit(rng), out = hr + r + gap;
        std::vector<xy> hole = wavy_corners(rng, 0.0, 0.0, hr, 0.2, 30 + row);
        hole.push_back(hole.front());
        std::vector<xy> island = round_loop(out * std::cos(at), out * std::sin(at), r, unit(rng));
        if (row % 3 == 1) {
            // A lobed island: a line and an arc whose end lies a little off its circle.
            const xy c{out * std::cos(at), out * std::sin(at)};
            island = {{c.x + r, c.y}, {c.x, c.y + 0.5 * r}};
            push_arc(island, r, 1.0, c.x, c.y, c.x + r + 1e-4, c.y);
        }
        pokarr a = make_from(hole), b = make_from(island);
        chord_loop ca, cb;
        chord_loop_make(a, kChord, ca);
        chord_loop_make(b, kChord, cb);
        const chord_disc disc = chord_disc_of(b);
        for (std::size_t k = 0; k < cb.x.size(); ++k)
            EXPECT_LE(std::hypot(cb.x[k] - disc.centre[0], cb.y[k] - disc.centre[1]), disc.radius) << "row " << row;
        for (const double limit : {0.1, 0.5, 1.0, 2.0}) {
            if (!chord_loop_apart_from_disc(ca, disc, limit)) continue;
            ++apart;
            EXPECT_FALSE(chord_loops_nearer(limit, ca, cb)) << "row " << row << ", limit " << limit;
            EXPECT_GE(chord_loop_distance(limit, ca, cb), limit) << "row " << row << ", limit " << limit;
        }
        pokarr_free(a);
        pokarr_free(b);
    }
    EXPECT_GT(apart, 0);
}
