// Sharp lane corners (the page's lane option, pocket_work.corner_arcs 0) on a planar pocket. The
// lane loop lays the lanes with round corners, and the corners are made sharp afterwards where
// that leaves no material: a mitre reaches beyond the arc it replaces, and where it met another
// lane or closed the end of a part (two walls' mitres meeting across a horn, an island lane's
// mitres closing the sliver between it and the outer lanes, three island lanes closing the spot
// between them) the part beyond it was lost, though the tool reaches it. offset_lanes calls
// sharpen_lane_corners once its passes end.
#pragma once

// Replaces the corner arcs of the live lanes and of the collapse lanes cut with them (arcs about a
// vertex of a contour) by sharp corners: the mitre point where the corner's walls meet, or, for a
// turn of more than about 94.6 degrees, the square pair of points a radius beyond the arc's ends,
// as the raw offset makes them with the corner-arc switch off; where that would meet something, a
// chamfer cut short of it, square to the corner's bisector. An arc tangent to the elements on both
// sides is a whole corner; an arc that is a part of one (where another lane crossed its ring) is
// made sharp along the same path, the lines beside it cut short where they cross the path or run
// on to it where they ran into the arc's circle. The arcs about one vertex are made sharp from
// the contour out, those of one radius together, each only while the one before it was, stands a
// step from it at most (the first the contour's offset from the vertex) and belongs to a corner
// between the same walls; each as far as its corner meets no other lane (but where the lanes of
// one radius meet at their corners, or a line run on runs along a lane it ran along), holds none,
// keeps every contour's offset, leaves no point between it and the one before it farther than half
// a step from both but beside a mitre point, and leaves what it cut its lane short of within half
// a step of a cut. Then, from the outermost down, each is cut lower where it would come nearer to
// the arc after it than a quarter of their distance (the tolerance at least), and stays round,
// with those after it, where even its least chamfer would. `offsets` by level as offset_lanes
// takes them, `extra_offset` added to each contour's, `side_step` the pocket's step. Status 0, or
// the store's status. Reads the lane table and pocket_work.tolerance.
void sharpen_lane_corners(double extra_offset, const double* offsets, double side_step, int& status);
