// The exact drop that gives up an edge once the heights its search met bound it under the highest
// found, against the same drop searching every edge within reach to its end: the same height to
// the last bit, for the ball, the flat end, the bull-nose and a tapered cutter, over seeded height
// fields of bumps, ridges of steep flanks and folds, split by either diagonal, with their nodes off
// the grid, and over soups of triangles standing at every slope.
#include "exact_drop_reference.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

struct cutter_row {
    const char* name;
    cutter_profile profile;
};

const cutter_row kCutters[] = {
    {"ball", cutter_profile::bull_nose(1.0, 1.0)},
    {"flat end", cutter_profile::bull_nose(1.0, 0.0)},
    {"bull-nose", cutter_profile::bull_nose(1.0, 0.5)},
    {"tapered", cutter_profile::tapered(2.0, 0.3, 10.0 * M_PI / 180.0, 3.0, 0.1)},
};

// A 12 x 12 field of 0.7 cells: bumps, a ridge of a steep flank (up to 80 degrees) or a fold,
// each cell split by a random diagonal, inner nodes up to a quarter cell off the grid.
std::vector<double> height_field(std::mt19937& random)
{
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    constexpr int kNodes = 13;
    constexpr double kCell = 0.7;
    const int kind = static_cast<int>(random() % 3);
    const double slope = std::tan(uniform(5.0, 80.0) * M_PI / 180.0), angle = uniform(0.0, M_PI);
    std::array<double, 4> bumps[4];
    for (auto& b : bumps) b = {uniform(0, 8), uniform(0, 8), uniform(-2, 2), uniform(0.5, 3)};
    const auto height = [&](double x, double y) {
        const double across = (x - 4.0) * std::sin(angle) - (y - 4.0) * std::cos(angle);
        if (kind == 0) return 1.0 + std::max(0.0, 3.0 - slope * std::fabs(across));
        if (kind == 1) return 1.0 + (across > 0.0 ? slope : -0.3 * slope) * across;
        double z = 1.0;
        for (const auto& b : bumps) z += b[2] * std::exp(-(std::pow(x - b[0], 2) + std::pow(y - b[1], 2)) / b[3]);
        return z;
    };
    std::vector<std::array<double, 3>> nodes;
    for (int r = 0; r < kNodes; ++r)
        for (int c = 0; c < kNodes; ++c) {
            const bool inner = c > 0 && r > 0 && c + 1 < kNodes && r + 1 < kNodes;
            const double x = c * kCell + (inner ? uniform(-0.25, 0.25) * kCell : 0.0);
            const double y = r * kCell + (inner ? uniform(-0.25, 0.25) * kCell : 0.0);
            nodes.push_back({x, y, height(x, y)});
        }
    std::vector<double> corners;
    const auto add = [&](int a, int b, int c) {
        for (int k : {a, b, c}) corners.insert(corners.end(), nodes[k].begin(), nodes[k].end());
    };
    for (int r = 0; r + 1 < kNodes; ++r)
        for (int c = 0; c + 1 < kNodes; ++c) {
            const int a = r * kNodes + c, b = a + 1, d = a + kNodes, e = d + 1;
            if (random() % 2 == 0)
                add(a, b, e), add(a, e, d);
            else
                add(a, b, d), add(b, e, d);
        }
    return corners;
}

// Triangles of 0.2 to 3 across at random heights and slopes over the same square.
std::vector<double> soup(std::mt19937& random)
{
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    std::vector<double> corners;
    for (int t = 0; t < 60; ++t) {
        const double x = uniform(0, 8), y = uniform(0, 8), z = uniform(0, 3), size = uniform(0.2, 3.0);
        for (int k = 0; k < 3; ++k)
            corners.insert(corners.end(),
                           {x + uniform(-size, size), y + uniform(-size, size), z + uniform(-size, size)});
    }
    return corners;
}

}  // namespace

TEST(ExactDropReference, GivingUpBeatenEdgesLeavesEveryDropToTheLastBit)
{
    struct model_row {
        const char* name;
        std::vector<double> (*make)(std::mt19937&);
    };
    const model_row models[] = {{"height field", height_field}, {"soup", soup}};
    for (const model_row& model : models)
        for (unsigned seed = 1; seed <= 4; ++seed) {
            std::mt19937 random(seed);
            const std::vector<double> corners = model.make(random);
            std::uniform_real_distribution<double> place(-0.5, 8.9);
            std::vector<std::array<double, 2>> points(150);
            for (auto& p : points) p = {place(random), place(random)};
            for (const cutter_row& cutter : kCutters) {
                const exact_drop_reference giving_up(cutter.profile), searching(cutter.profile, false);
                for (const auto& p : points) {
                    const double full = searching.drop(corners, p[0], p[1]);
                    ASSERT_EQ(giving_up.drop(corners, p[0], p[1]), full)
                        << cutter.name << " over a " << model.name << " of seed " << seed << " at " << p[0] << ", "
                        << p[1];
                }
            }
        }
}
