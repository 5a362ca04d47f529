// Shared set-up of the coverage tests on the surface grid: a fixture with a pocket of dimension 3
// and an empty lane table, a grid of unit cells under a height function, and rectangular lanes of
// the table laid on it.
#pragma once

#include "lane_test_support.hpp"

#include "pocket/lane_table.hpp"
#include "surfaces/surface_grid.hpp"

#include <functional>

class LaneCoverage : public LaneTest {
protected:
    void SetUp() override
    {
        LaneTest::SetUp();
        pocket_state_block.pocket_dimension = 3;
        lane_table_reset();
    }
    void TearDown() override
    {
        surface_grid_block = surface_grid{};
        LaneTest::TearDown();
    }
};

// A grid of 31 by 31 unit cells from (-5, -5) with the height of each node.
inline void grid_of(const std::function<double(double, double)>& height)
{
    surface_grid_block = surface_grid{};
    surface_grid& g = surface_grid_block;
    g.x0 = g.y0 = -5.0;
    g.h = 1.0;
    g.nx = g.ny = 31;
    for (int row = 0; row < g.ny; ++row)
        for (int col = 0; col < g.nx; ++col)
            g.heights.push_back(static_cast<float>(height(g.x0 + col * g.h, g.y0 + row * g.h)));
    ++g.generation;
}

// The rectangle's corners on the surface, counter-clockwise from (x0, y0).
inline void rectangle_of(double x0, double y0, double x1, double y1,
                         const std::function<double(double, double)>& height, pokarr& a)
{
    int status = 0;
    for (const xy& p : {xy{x0, y0}, xy{x1, y0}, xy{x1, y1}, xy{x0, y1}}) {
        const double q[3] = {p.x, p.y, height(p.x, p.y)};
        pokarr_add_pnt(q, a, status);
    }
}

// A lane of the table round the rectangle, its points on the surface, at level 1 under no parent.
inline void add_rectangle(double x0, double y0, double x1, double y1, int lane_status, int contour_type,
                          const std::function<double(double, double)>& height)
{
    pokarr a;
    pokarr_init(3, a);
    rectangle_of(x0, y0, x1, y1, height, a);
    int status = 0;
    lane_add(lane_status, 1, 0, 0, 0, 0.0, contour_type, a, status);
    ASSERT_EQ(status, 0);
    pokarr_free(a);
}
