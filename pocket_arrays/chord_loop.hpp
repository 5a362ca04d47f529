// Loops as closed polylines, their arcs sampled into chords by the kernel's arc sampling, and the
// least distance of two such loops, crossings included: the hole test of the lane engine asks
// whether an island comes nearer a hole lane than its offset.
#pragma once

#include "pocket_arrays/pokarr.hpp"

#include <array>
#include <cstddef>
#include <vector>

// Chords a block of a sampled loop holds.
inline constexpr std::size_t kChordBlock = 32;

// A loop's vertices, each arc between them sampled into chords that keep within the chord
// tolerance of it; box holds every point (x min, y min, x max, y max), blocks the box of each run
// of kChordBlock chords in turn, so that a search passes by a run at once; every point lies in
// `disc`, about the box's centre (a chord of the other loop farther than the limit from the disc
// meets none of this loop's: a round island passes by the chords of a hole beside it).
struct chord_disc {
    double centre[2] = {0.0, 0.0};
    double radius = 0.0;
};
struct chord_loop {
    std::vector<double> x, y;
    double box[4] = {1e300, 1e300, -1e300, -1e300};
    std::vector<std::array<double, 4>> blocks;
    chord_disc disc;
};

// A disc that holds every point chord_loop_make can give of the loop, at any chord tolerance: its
// vertices, and each arc's circle (grown far beyond the rounding of the points worked out along
// it). Found without the sampling.
chord_disc chord_disc_of(const pokarr& loop);

// Whether every chord of the loop lies farther than `limit` from the disc: chord_loops_nearer(limit,
// loop, other) is then false for any loop `other` within the disc.
bool chord_loop_apart_from_disc(const chord_loop& loop, const chord_disc& disc, double limit);

// The loop sampled at the chord tolerance: each arc by arc_points (loop_inside.hpp), in parts
// where it needs more chords than one sampling gives, so that no chord leaves the tolerance.
void chord_loop_make(const pokarr& loop, double chord, chord_loop& out);

// Whether two boxes (x min, y min, x max, y max) lie farther apart than margin along x or y.
bool chord_boxes_apart(const double* a, const double* b, double margin);

// The least distance of two sampled loops within reach: 0 where a chord of one crosses a chord of
// the other, else the nearest approach of a point of one to a chord of the other; kNoDistance
// (nearest_points.hpp) when nothing comes within reach. True of the loops themselves within the
// two chord tolerances.
double chord_loop_distance(double reach, const chord_loop& a, const chord_loop& b);

// Whether chord_loop_distance(limit, a, b) is below limit, answered at the first pair of chords
// that comes nearer, and without measuring pairs that cannot.
bool chord_loops_nearer(double limit, const chord_loop& a, const chord_loop& b);
