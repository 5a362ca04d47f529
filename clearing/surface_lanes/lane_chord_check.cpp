// Moves of a projected lane checked against a push and drops of the tool where they may cut in
// (see the header).
#include "clearing/surface_lanes/lane_chord_check.hpp"

#include "clearing/surface_lanes/lane_on_srf.hpp"
#include "cutter/drop_front.hpp"
#include "cutter/tool_push.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// A move is halved at most this many times: its pieces stay longer than a sixty-fourth of it.
constexpr int kMostHalvings = 6;
// Where the tool stands higher than a move by more than this share of the tolerance, a point goes
// in: the move cuts no deeper than the tolerance. The tool pushed along the move raised by the
// share tells whether it does anywhere (vertically), and where; between the first and the last
// touch it is dropped at even stations (drop_station_spacing), and the one that stands highest
// above the move, measured along its contact normal (as deep as the tool would cut), goes in.
constexpr float kCheckedShare = 0.5f;
// Moves shorter than this in XY (grid units, mm) are left as they are: the tool dropped at
// their middle stands where it stands at their ends.
constexpr float kShortestChecked = 1.0e-3f;

// The points put into a move (with their normals), by the move's ends.
using move_key = std::pair<lane_pnt, lane_pnt>;
struct move_points {
    std::vector<lane_pnt> points, normals;
};

struct checked_string {
    std::vector<lane_pnt> points;
    std::vector<lane_pnt> normals;
    float tolerance = 0.0f;
    float spacing = 0.0f;                   // of the stations along a move
    std::map<move_key, move_points> moves;  // the points each move checked so far took
};

// The tool pushed along the move from `from` to `to` (either way) raised by the checked share of
// the tolerance: kPushContact with the touch in `stop` where it first stands that much higher
// than the move, kPushFree where it nowhere does; kPushFailed where it touches at the raised start
// already (the end lies that much under the surfaces), and the push's other statuses (no model).
int raised_push(const lane_pnt& from, const lane_pnt& to, const checked_string& out, push_stop& stop)
{
    const float raise = kCheckedShare * out.tolerance;
    const lane_pnt start{from[0], from[1], from[2] + raise}, end{to[0], to[1], to[2] + raise};
    int status = 0;
    tool_push("lane_chords_clear", start.data(), end.data(), stop, status);
    return status == kPushContact && !(stop.travel > 0.0f) ? kPushFailed : status;
}

// The stretch of the move from a to b (shares of it) where the tool may stand higher than the
// move by more than the checked share: between the first and the last touch of the raised push,
// from an end that lies that much under the surfaces, the whole move where the push tells
// nothing. False where the push passes free; `first` takes the first touch (travel 0 for none).
bool stretch_above(const lane_pnt& a, const lane_pnt& b, const checked_string& out, float& from, float& to,
                   push_stop& first)
{
    first = {};
    from = 0.0f, to = 1.0f;
    const int forward = raised_push(a, b, out, first);
    if (forward == kPushFree) return false;
    if (forward != kPushContact && forward != kPushFailed) return true;
    const float length = lane_dist(a, b);
    if (forward == kPushContact) from = first.travel / length;
    push_stop last{};
    if (raised_push(b, a, out, last) == kPushContact) to = 1.0f - last.travel / length;
    return true;
}

// The station of the move from a to b where the dropped tool stands highest above the move (its
// drop and contact normal), among even stations over the stretch the raised push leaves, or its
// first touch where none stands higher than the checked share (a touch narrower than their
// spacing); false when the push passes free, or tells nothing and no station stands that high.
bool deepest_station(const lane_pnt& a, const lane_pnt& b, const checked_string& out, lane_pnt& dropped,
                     lane_pnt& normal)
{
    float from = 0.0f, to = 1.0f;
    push_stop first{};
    if (!stretch_above(a, b, out, from, to, first)) return false;
    const float length = (to - from) * lane_dist(a, b);
    const int parts = std::max(2, static_cast<int>(std::ceil(length / std::max(out.spacing, kShortestChecked))));
    float deepest = kCheckedShare * out.tolerance;
    bool found = false;
    for (int k = 1; k < parts; ++k) {
        const lane_pnt place = a + (from + (to - from) * static_cast<float>(k) / static_cast<float>(parts)) * (b - a);
        lane_pnt z{}, n{};
        int status = 0;
        // The tool matters only where it stands higher than the move by the deepest depth so far.
        tool_drop_z_above(place.data(), place[2] + deepest, z.data(), n.data(), status);
        if (status != 0) continue;
        const float depth = (z[2] - place[2]) * n[2];
        if (depth > deepest) deepest = depth, dropped = z, normal = n, found = true;
    }
    if (found || !(first.travel > 0.0f)) return found;
    dropped = lane_pnt_of(first.tip), normal = lane_pnt_of(first.normal);
    return true;
}

// Puts the dropped points the move from a to b needs into the string, before b.
void clear_between(const lane_pnt& a, const lane_pnt& b, int depth, checked_string& out)
{
    if (depth >= kMostHalvings || lane_dist_xy(a, b) < kShortestChecked) return;
    lane_pnt dropped{}, normal{};
    if (!deepest_station(a, b, out, dropped, normal)) return;
    clear_between(a, dropped, depth + 1, out);
    out.points.push_back(dropped);
    out.normals.push_back(normal);
    clear_between(dropped, b, depth + 1, out);
}

// Puts the points the move from a to b needs into the string, before b. A move that runs back
// over one checked before (a lane collapsed to a stretch the tool cuts out and back) takes that
// move's points in reverse order: the stations of a move depend on the way it is checked, and two
// sets of drops along one line, each a rounding to its own side of it, would make the string
// cross itself where it only turns back.
void clear_move(const lane_pnt& a, const lane_pnt& b, checked_string& out)
{
    const auto back = out.moves.find({b, a});
    if (back != out.moves.end()) {
        const move_points& taken = back->second;
        out.points.insert(out.points.end(), taken.points.rbegin(), taken.points.rend());
        out.normals.insert(out.normals.end(), taken.normals.rbegin(), taken.normals.rend());
        return;
    }
    const std::size_t before = out.points.size();
    clear_between(a, b, 0, out);
    const auto from = static_cast<std::ptrdiff_t>(before);
    out.moves[{a, b}] = {{out.points.begin() + from, out.points.end()},
                         {out.normals.begin() + from, out.normals.end()}};
}

}  // namespace

void lane_chords_clear(lane_point_array& points, lane_point_array* normals, int& count, int& status)
{
    status = 0;
    if (count < 2) return;
    const lane_pnt* p = points.base();
    const lane_pnt* n = normals != nullptr ? normals->base() : nullptr;
    const lane_pnt none{0.0f, 0.0f, 0.0f};
    checked_string out;
    out.tolerance = lane_tolerance();
    out.spacing = drop_station_spacing(out.tolerance, 0.0f);
    for (int i = 0; i < count; ++i) {
        if (i > 0) clear_move(p[i - 1], p[i], out);
        out.points.push_back(p[i]);
        out.normals.push_back(n != nullptr ? n[i] : none);
    }
    const int added = static_cast<int>(out.points.size()) - count;
    if (added == 0) return;
    points.reserve(count, added, added, status);
    if (status == 0 && normals != nullptr) normals->reserve(count, added, added, status);
    if (status != 0) return;
    std::copy(out.points.begin(), out.points.end(), points.base());
    if (normals != nullptr) std::copy(out.normals.begin(), out.normals.end(), normals->base());
    count = static_cast<int>(out.points.size());
}
