// A cutter's height over a stretch of a move against a line through the drop at its ends (as a
// touch string's chord), judged for every kind of cutter against the drop sampled finely along the
// stretch over a spiky random mesh (corners high above their neighbours, where a flat bottom rests
// on a vertex or a ball's side meets a spike between any two stations): it says a place stands
// above the margin exactly where the drop does (the flat end's closed form and the secants of any
// cutter alike). The slopes at the ends of such a stretch tell nothing of a spike met between them.
#include "cutter_test_support.hpp"

#include "cutter/flat_sweep_bound.hpp"
#include "cutter/stock_cutter.hpp"

namespace {

class FlatSweepBoundTest : public CutterTest {};

// One cutter of the table: the closed form of the flat end or the secants, and a tilted axis
// (x, y; z makes it a unit vector) or none.
struct sweep_row {
    test_cutter cutter;
    bool closed_form;
    float tilt[2];
};

const float kTenDegrees = static_cast<float>(M_PI / 18);

const sweep_row kRows[] = {
    {{"flat end, closed form", kCutterFlat, 1.5f, 0.0f, 0.0f, 0.0f}, true, {0.0f, 0.0f}},
    {{"flat end", kCutterFlat, 1.5f, 0.0f, 0.0f, 0.0f}, false, {0.0f, 0.0f}},
    {{"flat end with stock", kCutterFlat, 1.5f, 0.0f, 0.0f, 0.0f, 0.1f}, false, {0.0f, 0.0f}},
    {{"ball", kCutterBall, 1.5f, 0.75f, 0.0f, 0.0f}, false, {0.0f, 0.0f}},
    {{"ball with stock", kCutterBall, 1.0f, 0.5f, 0.0f, 0.0f, 0.2f}, false, {0.0f, 0.0f}},
    {{"bull-nose", kCutterBullNose, 1.5f, 0.3f, 0.0f, 0.0f}, false, {0.0f, 0.0f}},
    {{"tapered flat end", kCutterFlat + kCutterTapered, 1.0f, 0.0f, kTenDegrees, 0.6f}, false, {0.0f, 0.0f}},
    {{"tapered bull-nose with stock", kCutterBullNose + kCutterTapered, 1.0f, 0.2f, kTenDegrees, 0.6f, 0.1f},
     false,
     {0.0f, 0.0f}},
    {{"tilted ball", kCutterBall, 1.5f, 0.75f, 0.0f, 0.0f}, false, {0.3f, -0.2f}},
    {{"tilted flat end", kCutterFlat, 1.5f, 0.0f, 0.0f, 0.0f}, false, {-0.2f, 0.25f}},
};

}  // namespace

TEST_F(FlatSweepBoundTest, StandsAboveTheMarginExactlyWhereTheDropDoes)
{
    constexpr int kCells = 8, kStretches = 80, kSamples = 2000;
    constexpr double kMargin = 0.01, kSampling = 2.0e-4;
    std::mt19937 random(18517);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    build_spiky_grid(kCells, random);
    for (const sweep_row& row : kRows) {
        row.cutter.make_current();
        const bool tilted = row.tilt[0] != 0.0f || row.tilt[1] != 0.0f;
        if (tilted) {
            linnet_params_block.tilted_axis = 1;
            const float x = row.tilt[0], y = row.tilt[1];
            const float axis[3] = {x, y, std::sqrt(1.0f - x * x - y * y)};
            std::copy(axis, axis + 3, linnet_params_block.tool_axis);
        }
        const float stock = row.cutter.stock;
        // The tip's height where the axis runs through (x, y, 0).
        const auto drop = [&](double x, double y) {
            const float at[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
            float tip[3], normal[3], contact[3];
            int status = 0;
            stock_drop("sweep test", at, stock, tip, normal, contact, nullptr, status);
            return status == kStockFound ? static_cast<double>(tip[2]) : -1e30;
        };
        int above = 0;
        for (int k = 0; k < kStretches; ++k) {
            const double x = 1.0 + 6.0 * unit(random), y = 1.0 + 6.0 * unit(random), angle = 6.3 * unit(random);
            const double length = 0.05 + 0.6 * unit(random), ux = std::cos(angle), uy = std::sin(angle);
            const double z0 = drop(x, y);
            const double z1 = drop(x + length * ux, y + length * uy);
            const flat_sweep sweep{{x, y}, ux, uy, length, z0, (z1 - z0) / length};
            double highest = -1e30;
            for (int i = 0; i <= kSamples; ++i) {
                const double s = length * i / kSamples;
                highest = std::max(highest, drop(x + s * ux, y + s * uy) - (z0 + sweep.rise * s));
            }
            const bool found = row.closed_form ? flat_sweep_above(sweep, 0.5 * row.cutter.diameter, kMargin)
                                               : cutter_sweep_above(sweep, 0.0f, stock, kMargin);
            above += found ? 1 : 0;
            const std::string where = std::string(row.cutter.name) + ", stretch " + std::to_string(k) +
                                      ": the drop stands " + std::to_string(highest) + " above the line";
            if (found)
                EXPECT_GT(highest, kMargin - std::fabs(sweep.rise) * length / kSamples - kSampling) << where;
            else
                EXPECT_LE(highest, kMargin + kSampling) << where;
        }
        EXPECT_GT(above, kStretches / 10) << row.cutter.name;
        EXPECT_LT(above, kStretches - kStretches / 10) << row.cutter.name;
    }
    EXPECT_TRUE(errors().empty());
}
