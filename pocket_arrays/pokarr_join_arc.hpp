// Re-fit of an arc whose start or end point moved: when the clean-up of an offset loop deletes a
// short element next to an arc, the arc's centre moves (radius kept) so that the arc runs through
// its new end points, and the junctions with neighbouring arcs follow onto the new circle where
// the shift is small. A line that meets an arc where such a deletion moved the end of either is
// kept off the arc's disc.
#pragma once

#include "pocket_arrays/pokarr.hpp"

// The loop is a closed 2-D array; the arc whose start point is entry a has its marker at a + 1,
// radius and direction at a + 2, centre at a + 3 and end point at a + 4. Mode 0: the arc is
// re-fitted to run from entry a to entry b (b after the arc). Mode 1: from entry b (before the
// arc) to its end point; an a equal to count - 1 is read as 0. The count does not change; the
// caller deletes the entries between the old and the new end point. Degenerate input (an
// incomplete record, nearly opposite radial vectors, a gap of about two radii or more, circles
// that do not meet) changes nothing. Junctions move only within twice pocket_work.tolerance (read
// at every call), or to where the new circle crosses the neighbouring arc before the junction.
void pokarr_join_arc(int a, int b, int mode, pokarr& array);
// The element from entry a now runs to entry b (b after it, or round the end of a closed loop;
// the caller deletes the entries between): a line to where the arc with its marker at b + 1 starts
// (at the last entry of a closed loop, the arc at index 1), or an arc (its marker at a + 1,
// re-fitted by pokarr_join_arc) to where a line starts. A line that ran just clear of the arc's
// disc may so graze it, parting from the arc at a few degrees: where it crosses the arc's circle
// again inside both, no deeper than twice pocket_work.tolerance (read at every call) and farther
// than that from either of its ends, the loop would run round the lens between the two crossings
// and cross itself. The junction then moves to that crossing, the line and the arc both ending
// there. Anything else changes nothing.
void pokarr_join_line(int a, int b, pokarr& array);
// Where the circles of two arcs of the loop (markers at m and n, each with its start point before
// it) touch or nearly touch, their gap or overlap no wider than `reach`, at a point both arcs pass
// (the crossing the first arc meets first, or midway between the circles where they come
// nearest), less than a quarter turn before the first arc's end and after the second's start and
// farther than `reach` from the first's start and from the second's end. The two arcs then run
// on past that point, side by side, to whatever joins them there: a sliver that stands no wider
// than the join. False when they do not.
bool pokarr_arcs_touch(const pokarr& array, int m, int n, double reach, double* point);
