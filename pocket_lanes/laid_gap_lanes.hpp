// Lanes of their own where the engine's lanes, as the tool lays them on the part surfaces, leave
// surface uncut. The offsets walk over the surface grid and their cover is measured there, but the
// cutting stage lays every lane where the tool touches the part (lane_project): a ball pushed along
// the surface's normal stands with its tip down the flank by its radius times the sine of the
// slope, so the two innermost lanes either side of a sharp crest move apart, and the crest between
// them may stand farther than a step from both. When the passes end the lane loop lays the live
// lanes so, measures the pocket against them in plan (lane_coverage.hpp), and puts a small lane
// on each spot they leave, which the tool, laying it, brings onto the spot.
#pragma once

#include "pocket_arrays/pokarr.hpp"

// Lays every live lane after the contours onto the part surfaces as the cutting stage does (a lane
// that cannot be laid is measured as it is) and, while they leave a point of the pocket's lattice
// (pocket_gaps_in_plane) farther than reach from every one in plan, adds a gap lane at the first
// such point: a square of a twentieth of the reach round it on the surface grid, on a branch of
// its own (level ++branch_count) whose parent is the innermost live lane holding the point (the
// outer contour when none does), its pass one beyond the parent's, with its closing lane; only
// when the square as laid reaches the point. True when no point is left farther than reach, and
// also when no lane can be laid at all (no part surface: the grid's cover is the cover); false
// when a point stays (its gap lane, laid, does not reach it: the tool cannot stand there), or with
// status 10 when the lane table is full. Reads and extends lane_table_block; reads
// surface_grid_block through the seams.
bool fill_laid_gaps(double reach, int& branch_count, int& status);

// The gap lane round the point: the corners of the square of half-diagonal `half` about it, turned
// 45 degrees (the first corner to +x, counter-clockwise), on the surface grid, closed onto the
// first corner; false (the lane left empty) where a corner has no surface under it.
bool gap_lane_round(const double* point, double half, pokarr& lane);
