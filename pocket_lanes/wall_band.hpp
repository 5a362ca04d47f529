// The band of points within a distance of a wall (a line or an arc) between the normals at its
// ends, and whether other elements come within that distance of every point of it. The detours of
// a cut ask it before they leave one wall of a horn end to the other wall and the live lanes: the
// answer bounds the worst point of the band, not a sample of it.
#pragma once

#include "pocket_arrays/chain_elements.hpp"

#include <vector>

// A wall, with u along it (0 at its start, 1 at its end) and t across it. A line: its start, its
// run to its end and its unit normal; an arc: its centre, radius, start angle and signed sweep,
// t along the radius outwards.
struct wall_band {
    bool arc = false;
    double sx = 0.0, sy = 0.0, dx = 0.0, dy = 0.0, nx = 0.0, ny = 0.0, length = 0.0;
    double cx = 0.0, cy = 0.0, r = 0.0, start_angle = 0.0, sweep = 0.0;
};

// A line whose points within `reach` of it are reached: a line element, or a chord of an arc
// element standing within `sag` of the arc (then `reach` is the distance less the sag). Every such
// set is convex, so a polygon lies in it when its corners do.
struct band_piece {
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
    double reach = 0.0, sag = 0.0;
    double box[4] = {};  // the line's bounds widened by the reach
};

// A piece of the band: its middle (u, t) and its half sizes along and across.
struct wall_band_cell {
    double u = 0.0, t = 0.0, half_u = 0.0, half_t = 0.0;
};

wall_band wall_band_line(double sx, double sy, double ex, double ey);
wall_band wall_band_arc(double cx, double cy, double r, double start_angle, double sweep);

// The point of the band at u along the wall and t across it.
void wall_band_point(const wall_band& b, double u, double t, double& px, double& py);

// The bounds (x min, y min, x max, y max) of the band `reach` wide on either side.
void wall_band_box(const wall_band& b, double reach, double box[4]);

// Appends the pieces by which element e of the loop (x, y) reaches within `reach` and that come
// into `box`: the line itself, or the arc's chords, each within `sag` of the arc.
void band_pieces_add(const double* x, const double* y, const chain_element& e, double reach, double sag,
                     const double box[4], std::vector<band_piece>& pieces);

// Whether the pieces reach every point of the band `reach` wide on either side of the wall: a
// cell of it passes when one piece reaches every corner of a polygon round the cell, or a pair of
// pieces reaches every point of it by a bound read at the corners; else it is
// split in four, no further than a cell whose points stand within `smallest` of its middle (then
// the answer is no, as it is at once where no piece can reach a cell's middle). The points beyond
// the wall's ends within the reach of them are not asked about. `cells` is room for the search.
bool wall_band_reached(const wall_band& b, double reach, double smallest, const std::vector<band_piece>& pieces,
                       std::vector<wall_band_cell>& cells);
