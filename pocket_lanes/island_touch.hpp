// Island lanes that lie on each other without crossing: the lanes round two holes of a surface
// grid exactly two offsets apart meet along a stretch, where the merge of crossing lanes
// (ilscom) finds no crossing and each island would keep its lane, the tool running the stretch
// twice. ilscom merges such lanes as it merges crossing ones, with one lane pushed a little into
// the other along the stretch, so that they cross at its ends. Island lanes that meet at one
// point only (offsets of two islands exactly two offsets apart, or within the crossing search's
// touch) are merged so too, with a notch of the one lane pushed into the other at the point.
#pragma once

#include "pocket_arrays/pokarr.hpp"

// Whether b runs within `reach` of a in plan over more than `least_length` of its length, counted
// from vertex to vertex (b's, and a's corners that lie on b's segments): lanes that only meet at
// a point, however shallow the angle between them there, do not lie on each other. Lanes of
// straight segments only: an array holding an arc answers false.
bool lanes_lie_on_each_other(const pokarr& a, const pokarr& b, double reach, double least_length);

// A copy of closed loop b in `out` (an initialised array of b's dimension) with the corners of a
// that lie within `reach` of b's segments added to it, and every point of it within `reach` of a
// moved by `push` in plan out of the region b encloses: where b touches a from outside, into a.
// Status 0, or the code of a failed append.
void lane_pushed_into(const pokarr& a, const pokarr& b, double reach, double push, pokarr& out, int& status);

// A point where two loops meet in plan without crossing: b's element there (as the crossing
// search numbers it), the point and b's height at it.
struct lane_touch {
    int element = 0;
    double x = 0.0, y = 0.0, z = 0.0;
};
// Whether loops a and b meet in plan without crossing anywhere, at a point the crossing search
// marks as a touch where their heights lie within `reach` of each other: the first such point in
// `touch`. False where they cross in plan, meet nowhere, or the search fails.
bool lanes_touch_at_point(pokarr& a, const pokarr& b, double reach, lane_touch& touch);
// A copy of closed loop b in `out` (an initialised array of b's dimension) whose path from `span`
// before the touch to `span` after it (along b, lines and arcs) is replaced by two segments
// through the touch point moved by `push` in plan out of the region b encloses: where b touches
// another loop from outside, the notch crosses it twice. Status 0, 11 for a touch on no element
// of b or a loop no longer than four spans, or the code of a failed append.
void lane_notched_at(const pokarr& b, const lane_touch& touch, double push, double span, pokarr& out, int& status);
