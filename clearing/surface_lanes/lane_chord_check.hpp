// The moves of a lane laid on the part surfaces kept out of them: lane_on_srf hands its string
// here last. Its points are places where the tool touches the surfaces, but the straight move
// between two of them may cut in where the surfaces rise between (over a crest, across a fold
// that the projection's halving or the refinement's thinning passed over).
#pragma once

#include "clearing/surface_lanes/lane_points.hpp"

// Checks every move of the string (`count` points in the host array behind `points`, their
// surface normals in `normals`). The tool is pushed along each move raised by half the lane
// tolerance: where it passes free, the tool nowhere stands higher than the move by more than that
// (over every triangle within its reach, whatever its shape: a flat end's rim crossing an edge
// between two places the tool was dropped at bends at once, and a rim may reach a peak beside the
// move over a stretch shorter than any spacing of such places). Where it touches, the tool is
// dropped at even stations between the first and the last touch, spaced by the tolerance and the
// cutter's corner radius (its radius for a flat end); the one that stands highest above the move
// by more than half the tolerance, measured along its contact normal (as deep as the tool would
// cut), goes in between, or where none does the first touch, and both halves are checked again,
// down to a sixty-fourth of the move. Where the push tells nothing (an end lies that much under
// the surfaces already) the stations span the move. A move that runs back over one checked before
// (a stretch cut out and back) takes that move's points in reverse, so the way back passes the
// same places. The arrays grow as needed and count follows.
// Status 0, or the host's when an array cannot grow (the string is left as it was). Reads the
// lane tolerance of the triangle model and, through the push and the drop, linnet_params and the
// triangle model.
void lane_chords_clear(lane_point_array& points, lane_point_array* normals, int& count, int& status);
