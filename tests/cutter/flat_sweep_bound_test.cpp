// The flat end's height over a stretch of a move against a line through the drop at its ends (as
// a touch string's chord), judged against the exact drop sampled finely along the stretch over a
// spiky random mesh (corners high above their neighbours, where the bottom rests on a vertex
// between any two stations): it says a place stands above the margin exactly where the drop does.
#include "cutter_test_support.hpp"
#include "exact_drop_reference.hpp"

#include "cutter/flat_sweep_bound.hpp"

#include <random>

namespace {

class FlatSweepBoundTest : public CutterTest {};

}  // namespace

TEST_F(FlatSweepBoundTest, StandsAboveTheMarginExactlyWhereTheDropDoes)
{
    constexpr int kCells = 8, kStretches = 120, kSamples = 2000;
    constexpr double kRadius = 0.75, kMargin = 0.01, kSampling = 2.0e-4;
    std::mt19937 random(18517);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> corners;
    std::vector<float> heights((kCells + 1) * (kCells + 1));
    for (float& h : heights) h = unit(random) < 0.2f ? unit(random) : 0.1f * unit(random);
    const auto node = [&](int i, int j) {
        return std::array<float, 3>{static_cast<float>(i), static_cast<float>(j), heights[j * (kCells + 1) + i]};
    };
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
            for (const auto& t : {std::array{node(i, j), node(i + 1, j), node(i + 1, j + 1)},
                                  std::array{node(i, j), node(i + 1, j + 1), node(i, j + 1)}})
                for (const auto& c : t) corners.insert(corners.end(), c.begin(), c.end());
    build_model(corners);
    const std::vector<double> model = model_corners();
    const exact_drop_reference reference(cutter_profile::bull_nose(kRadius, 0.0));
    int above = 0;
    for (int k = 0; k < kStretches; ++k) {
        const double x = 1.0 + 6.0 * unit(random), y = 1.0 + 6.0 * unit(random), angle = 6.3 * unit(random);
        const double length = 0.05 + 0.6 * unit(random), ux = std::cos(angle), uy = std::sin(angle);
        const double z0 = reference.drop(model, x, y);
        const double z1 = reference.drop(model, x + length * ux, y + length * uy);
        const flat_sweep sweep{{x, y}, ux, uy, length, z0, (z1 - z0) / length};
        double highest = -1e30;
        for (int i = 0; i <= kSamples; ++i) {
            const double s = length * i / kSamples;
            highest = std::max(highest, reference.drop(model, x + s * ux, y + s * uy) - (z0 + sweep.rise * s));
        }
        const bool found = flat_sweep_above(sweep, kRadius, kMargin);
        above += found ? 1 : 0;
        const std::string where =
            "stretch " + std::to_string(k) + ": the drop stands " + std::to_string(highest) + " above the line";
        if (found)
            EXPECT_GT(highest, kMargin - std::fabs(sweep.rise) * length / kSamples - kSampling) << where;
        else
            EXPECT_LE(highest, kMargin + kSampling) << where;
    }
    EXPECT_GT(above, kStretches / 10);
    EXPECT_LT(above, kStretches - kStretches / 10);
}
