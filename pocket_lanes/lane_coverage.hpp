// Whether the lanes of a pocket on the surface grid leave surface uncut: the lane loop asks it
// after each branch offset, so that an offset that leaves surface uncut inside its source is made
// again nearer, and when its passes end, so that offsets that failed or were refused while
// material remains are told to the user rather than passed over as a full pocket.
#pragma once

#include "pocket_arrays/pokarr.hpp"

#include <array>
#include <vector>

// A point in plan (pocket coordinates).
using plan_point = std::array<double, 2>;

// Whether a point of the surface grid inside the outer contour (the lane table's first row) and
// outside every island contour, beyond the band beside each contour that its first lane leaves
// (the contour's offset and the extra offset), stands farther than reach, in space, from every
// live lane after the contours laid on the grid. Points are sampled at the centres of the grid's
// cells split into squares no wider than a quarter of the reach; a pocket without a grid, or whose
// contours cannot be read or hold arc records, answers false.
// Reads surface_grid_block and lane_table_block.
bool pocket_leaves_uncovered(double reach);

// The points of the same lattice over the pocket that stand farther than reach in plan from every
// segment of the lanes given (closed strings in pocket coordinates): where the lanes as the tool
// lays them on the part surfaces, each tip standing where the tool touches, leave surface uncut
// (the tool cuts round its tip in plan). Empty when a contour cannot be read, or a lane is empty
// or holds arc records.
std::vector<plan_point> pocket_gaps_in_plane(const std::vector<const pokarr*>& lanes, double reach);

// The same test inside one lane of the table (read as a loop of grid dimension) after an offset of
// it: the points inside the lane and outside every live lane from inner_first on that is no
// collapse lane (what those hold is left to their own offsets) that stand farther than reach from
// every live lane. False when the lane cannot be read.
bool lane_leaves_uncovered(int lane, int inner_first, double reach);
