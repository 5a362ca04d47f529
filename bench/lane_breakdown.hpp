// Where the length of a pocket's lanes goes: the engine's lanes (before the cutting order) by kind,
// and how much of each kind clears nothing that another lane does not clear as well. Each lane is
// flattened into chords; the points of a grid over the region the tool may reach count the lanes
// within reach (half a step and the tolerance) of them. A stretch of a lane (pieces of at most
// a grid spacing) is redundant when every region point within reach of it is reached by another
// lane too: a bound on what leaving stretches out one at a time could save, not a sum that could
// all go at once.
#pragma once

#include "pocket/lane_table.hpp"
#include "pocket_arrays/pocket_prepare.hpp"
#include "pocket_arrays/pokarr_resample.hpp"
#include "pocket_lanes/collapse_detours.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

// The kinds of lanes: island lanes (the islands' first offsets and the lanes of their levels),
// branch lanes (the holes round islands among them), collapse lanes (half-step lanes, gap lanes and
// collapse parts among them) and detour lanes.
enum lane_kind { kKindIsland, kKindBranch, kKindCollapse, kKindDetour, kKindCount };
inline constexpr const char* kKindNames[kKindCount] = {"island", "branch", "collapse", "detour"};

struct lane_breakdown {
    std::array<double, kKindCount> length{};     // every lane of the kind
    std::array<double, kKindCount> redundant{};  // of it, stretches that reach no point alone
    double left = 0.0;                           // mm2 of the region no lane reaches
};

namespace detail {

inline lane_kind kind_of(int n)
{
    const lane_table& lt = lane_table_block;
    if (collapse_detour_lane(n)) return kKindDetour;
    if (lt.contour_type[n] == kContourCollapse) return kKindCollapse;
    if (lt.level[n] > kLevelIsland) return kKindIsland;
    return kKindBranch;
}

struct chord {
    double x0, y0, x1, y1;
    int lane;
};

inline double segment_distance(const chord& c, double px, double py)
{
    const double dx = c.x1 - c.x0, dy = c.y1 - c.y0, l2 = dx * dx + dy * dy;
    const double t = l2 > 0.0 ? std::clamp(((px - c.x0) * dx + (py - c.y0) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(px - c.x0 - t * dx, py - c.y0 - t * dy);
}

}  // namespace detail

// The breakdown over the box (0, 0) to (width, height) with grid spacing `spacing`; `inside` tells
// the region's points.
inline lane_breakdown lane_breakdown_of(double width, double height, double spacing, double reach,
                                        const std::function<bool(double, double)>& inside)
{
    using detail::chord;
    const lane_table& lt = lane_table_block;
    std::vector<chord> chords;
    std::vector<lane_kind> kinds;
    lane_breakdown out;
    pokarr lane, flat;
    pokarr_init(2, lane);
    pokarr_init(2, flat);
    const int last = std::min(pocket_box_block.first_output_lane - 1, lt.count);
    for (int n = 1; n <= last; ++n) {
        if (lt.status[n] <= 0 && !collapse_detour_lane(n)) continue;
        int status = 0;
        lane_to_pokarr(n, lane, status);
        if (status != 0) continue;
        int count = 0;
        pokarr_resample(lane, 0.001, 2, nullptr, 0, &count, &flat, status);
        if (status != 0) continue;
        const lane_kind k = detail::kind_of(n);
        for (int i = 1; i < flat.count; ++i) {
            const chord c{flat.x[i - 1], flat.y[i - 1], flat.x[i], flat.y[i], n};
            out.length[k] += std::hypot(c.x1 - c.x0, c.y1 - c.y0);
            chords.push_back(c);
        }
        kinds.resize(static_cast<std::size_t>(n) + 1, kKindBranch);
        kinds[static_cast<std::size_t>(n)] = k;
    }
    pokarr_free(lane);
    pokarr_free(flat);

    const int columns = static_cast<int>(std::floor(width / spacing)) + 1;
    const int rows = static_cast<int>(std::floor(height / spacing)) + 1;
    const auto at = [columns](int i, int j) {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(i);
    };
    std::vector<std::uint8_t> region(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) region[at(i, j)] = inside(i * spacing, j * spacing) ? 1 : 0;
    std::vector<std::uint16_t> reached(region.size(), 0);
    std::vector<int> stamp(region.size(), 0);
    // Calls f(grid index) for every region point within reach of the chord.
    const auto near = [&](const chord& c, auto&& f) {
        const auto lo = [&](double v) { return std::max(0, static_cast<int>(std::ceil((v - reach) / spacing))); };
        const int i0 = lo(std::min(c.x0, c.x1)), j0 = lo(std::min(c.y0, c.y1));
        const int i1 = std::min(columns - 1, static_cast<int>(std::floor((std::max(c.x0, c.x1) + reach) / spacing)));
        const int j1 = std::min(rows - 1, static_cast<int>(std::floor((std::max(c.y0, c.y1) + reach) / spacing)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                if (region[at(i, j)] != 0 && detail::segment_distance(c, i * spacing, j * spacing) <= reach)
                    f(at(i, j));
    };
    for (const chord& c : chords)
        near(c, [&](std::size_t g) {
            if (stamp[g] == c.lane) return;
            stamp[g] = c.lane;
            if (reached[g] < 0xffff) ++reached[g];
        });
    for (std::size_t g = 0; g < region.size(); ++g) {
        if (region[g] != 0 && reached[g] == 0) out.left += spacing * spacing;
    }
    for (const chord& c : chords) {
        const double length = std::hypot(c.x1 - c.x0, c.y1 - c.y0);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / spacing)));
        for (int p = 0; p < pieces; ++p) {
            const double a = static_cast<double>(p) / pieces, b = static_cast<double>(p + 1) / pieces;
            const chord piece{c.x0 + a * (c.x1 - c.x0), c.y0 + a * (c.y1 - c.y0), c.x0 + b * (c.x1 - c.x0),
                              c.y0 + b * (c.y1 - c.y0), c.lane};
            bool alone = false;
            near(piece, [&](std::size_t g) { alone = alone || reached[g] == 1; });
            if (!alone) out.redundant[kinds[static_cast<std::size_t>(c.lane)]] += length / pieces;
        }
    }
    return out;
}

}  // namespace bench
