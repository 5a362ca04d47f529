// How high a cutter's height stands above a straight line over a stretch of a straight move, from
// the triangle model itself: the touch strings hold their chords to the tolerance with it where
// checked stations cannot tell what the height does between them (a flat bottom resting on a
// vertex, a ball's side meeting a spike, a rim meeting the surface across a hole).
#pragma once

// The stretch of a move: from `from` (x, y) along the unit direction (ux, uy) over `length`, and
// the line z = z0 + rise * s over it (s the distance from `from`).
struct flat_sweep {
    double from[2];
    double ux, uy;
    double length;
    double z0, rise;
};

// Whether a flat end of the radius, its axis moved along the stretch, stands anywhere higher than
// `margin` above the line (exactly: over one triangle its height less the line is concave along
// the move, and its highest lies at a stretch's end, where a corner enters or leaves the bottom,
// or where the rim sweeps over an edge). Reads tri_store and qt_nodes; false with no model held.
bool flat_sweep_above(const flat_sweep& sweep, double radius, double margin);

// A line over a stretch: its height at s is g + slope (s - s0).
struct bound_line {
    double s0, g, slope;
    double at(double s) const { return g + slope * (s - s0); }
};

// The highest over [from, to] of the lowest of the lines (any few): at an end or where two of them
// cross. Where it is highest goes to `at`; HUGE_VAL at `from` with no line.
double lowest_lines_peak(const bound_line* lines, int count, double from, double to, double& at);

// Whether the current cutter of linnet_params (any kind, tapered or tilted), grown by the stock,
// its tip's height as stock_drop gives it with the stretch's points dropped from height `level`,
// stands anywhere higher than `margin` above the line. Never false where it does: over one
// triangle the height less the line is concave along the move (a convex cutter's drop on a
// plane piece), so secants through exact drops on the triangle bound it between them; a
// triangle whose bounds cannot be brought under the margin within a few dozen drops counts as
// above. Reads linnet_params, tri_store, qt_nodes, cutter_frame; false with no model held or a
// cutter that cannot be read (said on the error channel).
bool cutter_sweep_above(const flat_sweep& sweep, float level, float stock, double margin);
