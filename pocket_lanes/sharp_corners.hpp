// Sharp lane corners (the page's lane option, pocket_work.corner_arcs 0) on a planar pocket. The
// lane loop lays the lanes with round corners, and the corners are made sharp afterwards where
// that leaves no material: a mitre reaches beyond the arc it replaces, and where it met another
// lane or closed the end of a part (two walls' mitres meeting across a horn, an island lane's
// mitres closing the sliver between it and the outer lanes, three island lanes closing the spot
// between them) the part beyond it was lost, though the tool reaches it. offset_lanes calls
// sharpen_lane_corners once its passes end.
#pragma once

// Replaces the corner arcs of the live lanes (arcs about a vertex of a contour, tangent to the
// elements on both sides) by their mitres: one point where the tangents at the arc's ends meet,
// or, for a corner turning more than a right angle, two, the mitres of its halves, so that the
// lanes about one vertex keep a step apart along their sides as the arcs did. The arcs about one
// vertex are sharpened from the contour inwards, each only while the one before it was, stands a
// step from it at most (the first the contour's offset from the vertex) and its mitre meets no
// other lane, holds none and keeps every contour's offset; the last one sharpened must not reach
// the round one after it. `offsets` by level as offset_lanes takes them, `extra_offset` added to
// each contour's, `side_step` the pocket's step. Status 0, or the store's status. Reads the lane
// table and pocket_work.tolerance.
void sharpen_lane_corners(double extra_offset, const double* offsets, double side_step, int& status);
