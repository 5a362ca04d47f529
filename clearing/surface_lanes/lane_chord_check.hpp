// The moves of a lane laid on the part surfaces kept out of them: lane_on_srf hands its string
// here last. Its points are places where the tool touches the surfaces, but the straight move
// between two of them may cut in where the surfaces rise between (over a crest, across a fold
// that the projection's halving or the refinement's thinning passed over).
#pragma once

#include "clearing/surface_lanes/lane_points.hpp"

// Checks every move of the string (`count` points in the host array behind `points`, their
// surface normals in `normals`: a normal of (0, 0, 0) is unknown, and the tool is dropped at the
// point for it). The tool is dropped at even stations along each move, spaced by the tolerance and
// the cutter's corner radius (its radius for a flat end) so that a contact bending no sharper than
// that cannot rise between two of them by more than half the lane tolerance above what they show.
// Between two stations (or a station and an end) whose tangents may meet higher than the move by
// more than half the tolerance, where the height passes from one contact to another (a crease, or
// a flat end's rim crossing an edge, which bends at once), or whose slopes tell nothing, the tool
// is dropped where they meet (or halfway), and so on six deep. Where the tool stands higher than
// the move by more than half the lane tolerance, measured along its contact normal (as deep as the
// tool would cut), the highest station goes in between and both halves are checked again, down
// to a sixty-fourth of the move. The arrays grow as needed and count follows. Status 0, or the
// host's when an array cannot grow (the string is left as it was). Reads the lane tolerance of
// the triangle model, the corner radius of linnet_params and, through the drop, linnet_params
// and the triangle model.
void lane_chords_clear(lane_point_array& points, lane_point_array* normals, int& count, int& status);
