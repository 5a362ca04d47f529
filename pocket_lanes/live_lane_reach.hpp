// Whether a point lies within a distance of one of the engine's live lanes (the lanes below the
// first output lane with a status above 0, every one of which the cutting order cuts whole). The
// detours of a cut ask it before they leave a wall of a horn end to the lanes about it: each lane
// is read once with its box the first time a detour asks, and a grid of its elements is made the
// first time a point near its box is asked about.
#pragma once

#include "pocket_arrays/pokarr_work.hpp"
#include "pocket_lanes/loop_reach.hpp"
#include "pocket_lanes/wall_band.hpp"

#include <array>
#include <deque>
#include <vector>

struct live_lane_reach {
    std::deque<pokarr_work> lanes;
    std::deque<loop_reach> grids;
    std::vector<char> built;                   // whether each lane's grid is made
    std::vector<std::array<double, 4>> boxes;  // x min, y min, x max, y max of each lane's entries
    bool read = false;
};

// Reads the live lanes unless they are read already; a lane that cannot be read is left out, so
// that it reaches nothing.
void live_lanes_read(live_lane_reach& live);

// The lanes whose boxes (their arcs' bulges held by the margin) come within `distance` of the box
// (x min, y min, x max, y max), into `near`.
void live_lanes_near_box(const live_lane_reach& live, const double* box, double distance, std::vector<int>& near);

// Whether one of the lanes `near` comes nearer (px, py) than the distance; the lane that does is
// moved to the front of `near`, and a lane's grid is made the first time it is asked.
bool live_lanes_nearer(live_lane_reach& live, std::vector<int>& near, double px, double py, double distance);

// Forgets the lanes read, so that the next question reads them again.
void live_lanes_clear(live_lane_reach& live);

// Appends the pieces (wall_band.hpp) by which the elements of the lanes `near` reach within `reach`
// of `box`, arcs by chords within `sag` of them; a lane's grid is made the first
// time it is asked.
void live_lanes_pieces(live_lane_reach& live, const std::vector<int>& near, const double* box, double reach, double sag,
                       std::vector<band_piece>& pieces);
