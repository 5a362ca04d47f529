// Moves of a projected lane checked against a drop of the tool where they may cut in (see the
// header).
#include "clearing/surface_lanes/lane_chord_check.hpp"

#include "clearing/surface_lanes/lane_on_srf.hpp"
#include "cutter/drop_front.hpp"
#include "nc_services/linnet_params_least.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A move is halved at most this many times: its pieces stay longer than a sixty-fourth of it.
constexpr int kMostHalvings = 6;
// The tool is dropped at even stations along a move (drop_station_spacing: its height between
// two of them rises at most half the tolerance above theirs), and where one stands higher than the
// move by more than this share of the tolerance, measured along its contact normal (as deep as
// the tool would cut), the deepest station goes in: wherever the surfaces bulge between the ends,
// over a crest or a bump of noisy terrain, the move cuts no deeper than the tolerance.
constexpr float kCheckedShare = 0.5f;
// Moves shorter than this in XY (grid units, mm) are left as they are: the tool dropped at
// their middle stands where it stands at their ends.
constexpr float kShortestChecked = 1.0e-3f;
// Between two stations the tool is dropped again, where their tangents may bulge above the move,
// at most this many times deep.
constexpr int kMostBulgeDrops = 6;
// A contact normal whose z is at most this in size stands upright: it tells no slope of the
// tool's height (a unit vector's component).
constexpr float kUprightNormal = 1.0e-3f;
// Where a slope is needed, the tool is dropped wherever it stands under the move (this far below
// at most); where only a cut matters, no lower than the move less the tolerance.
constexpr float kAnyHeight = -1.0e6f;
// What the tangents of two stations tell where they tell nothing of the height between them.
constexpr float kUntold = 3.0e38f;

struct checked_string {
    std::vector<lane_pnt> points;
    std::vector<lane_pnt> normals;
    float tolerance = 0.0f;
    float spacing = 0.0f;  // of the stations along a move
    float bend = 0.0f;     // the corner radius its contacts bend over; 0 for a flat end's rim
};

// The move from a to b: its length in XY and its direction there (unit).
struct checked_move {
    const lane_pnt& a;
    const lane_pnt& b;
    float length;
    float dx, dy;

    checked_move(const lane_pnt& from, const lane_pnt& to)
        : a(from), b(to), length(std::max(lane_dist_xy(from, to), kShortestChecked)), dx((to[0] - from[0]) / length),
          dy((to[1] - from[1]) / length)
    {}
    // The point of the move at distance x along it (in XY).
    lane_pnt at(float x) const { return a + (x / length) * (b - a); }
};

// A place on the move where the tool stands: its distance along the move, the tool's tip and
// contact normal there, how deep it would cut below the move (along the normal) and the slope of
// its height along the move (whether known: the normal does not stand upright).
struct station {
    float x = 0.0f;
    lane_pnt tip{}, normal{};
    float depth = 0.0f;
    float slope = 0.0f;
    bool sloped = false;
};

// The station at distance x along the move of the tool standing at tip with the contact normal.
station station_of(const checked_move& m, float x, const lane_pnt& tip, const lane_pnt& normal)
{
    station s{x, tip, normal};
    s.depth = (tip[2] - m.at(x)[2]) * std::max(normal[2], 0.0f);
    s.sloped = std::fabs(normal[2]) > kUprightNormal;
    if (s.sloped) s.slope = -(normal[0] * m.dx + normal[1] * m.dy) / normal[2];
    return s;
}

// The tool dropped at distance x along the move, where it stands higher than the move by `above`
// (vertically) at least; false where it stands lower or nothing lies under it.
bool drop_at(const checked_move& m, float x, float above, station& s)
{
    const lane_pnt place = m.at(x);
    lane_pnt z{}, n{};
    int status = 0;
    tool_drop_z_above(place.data(), place[2] + above, z.data(), n.data(), status);
    if (status != 0) return false;
    s = station_of(m, x, z, n);
    return true;
}

// Where the tangents of the tool's height at the stations p and q meet (distance along the move;
// their slopes part there, p's above q's).
float tangents_meet(const station& p, const station& q)
{
    return p.x + (q.tip[2] - p.tip[2] - q.slope * (q.x - p.x)) / (p.slope - q.slope);
}

// An end of the move as a station: the lane point with its normal, or where the normal is unknown
// (or upright) the tool dropped there.
station end_station(const checked_move& m, float x, const lane_pnt& point, const lane_pnt& normal)
{
    station s = station_of(m, x, point, normal);
    s.depth = 0.0f;
    station dropped;
    if (!s.sloped && drop_at(m, x, kAnyHeight, dropped)) s.sloped = dropped.sloped, s.slope = dropped.slope;
    return s;
}

// How far the tool's height may stand above the move between the stations p and q, measured
// along the flatter one's normal, from their slopes: each contact's height bends downwards and
// runs below its tangent, so where the height passes from p's contact to q's (a crease, or a flat
// end's rim crossing an edge, which bends at once) it stands no higher than where their tangents
// meet. A ball's or a bull-nose's contact bends no sharper than its corner radius, which the
// stations' spacing allows for: slopes parting by less than one such bend tell no bulge. A
// negative answer where they tell none; the largest float where they tell nothing (a slope is
// unknown, or the secant of p and q strays from their slopes: the height jumps between them).
float bulge_bound(const checked_move& m, const station& p, const station& q, const checked_string& out)
{
    if (!p.sloped || !q.sloped) return kUntold;
    const float stretch = q.x - p.x;
    const float rise = (q.tip[2] - p.tip[2]) / stretch, lower = std::min(p.slope, q.slope);
    const float astray = std::max(rise - std::max(p.slope, q.slope), lower - rise) * stretch;
    if (astray > kCheckedShare * out.tolerance) return kUntold;
    const float bend = p.slope - q.slope;
    if (bend <= 0.0f || (out.bend > 0.0f && bend * out.bend <= stretch)) return -1.0f;
    const float meet = tangents_meet(p, q);
    const float height = p.tip[2] + p.slope * (meet - p.x);
    return (height - m.at(meet)[2]) * std::max(p.normal[2], q.normal[2]);
}

// Whether the tool stands deeper than the checked share below the move somewhere between the
// stations p and q; the station found goes to `found`. Where their tangents may bulge above the
// move, the tool is dropped where they meet (halfway where they tell nothing), and both sides are
// checked the same way, kMostBulgeDrops deep.
bool bulge_between(const checked_move& m, const station& p, const station& q, int depth, const checked_string& out,
                   station& found)
{
    const float limit = kCheckedShare * out.tolerance;
    const float bound = bulge_bound(m, p, q, out);
    if (depth >= kMostBulgeDrops || bound <= limit || q.x - p.x < kShortestChecked) return false;
    float x = 0.5f * (p.x + q.x);
    if (bound < kUntold) x = std::clamp(tangents_meet(p, q), p.x + 0.125f * (q.x - p.x), q.x - 0.125f * (q.x - p.x));
    station mid;
    if (!drop_at(m, x, kAnyHeight, mid)) return false;
    if (mid.depth > limit) {
        found = mid;
        return true;
    }
    return bulge_between(m, p, mid, depth + 1, out, found) || bulge_between(m, mid, q, depth + 1, out, found);
}

// The station of the move from a to b where the dropped tool stands highest above the move (its
// drop and contact normal); false when none stands higher by more than the checked share. The
// even stations first; where none does, the stretches between them (and the ends, with their
// normals) where the height may bulge between them.
bool deepest_station(const lane_pnt& a, const lane_pnt& na, const lane_pnt& b, const lane_pnt& nb,
                     const checked_string& out, lane_pnt& dropped, lane_pnt& normal)
{
    const checked_move m(a, b);
    const int parts =
        std::max(2, static_cast<int>(std::ceil(lane_dist(a, b) / std::max(out.spacing, kShortestChecked))));
    std::vector<station> row{end_station(m, 0.0f, a, na)};
    float deepest = kCheckedShare * out.tolerance;
    bool found = false;
    for (int k = 1; k < parts; ++k) {
        const float x = (static_cast<float>(k) / static_cast<float>(parts)) * m.length;
        station s;
        // The tool matters only where it stands higher than the move by the deepest depth so far,
        // and for its slope where it stands higher than the move less the tolerance.
        if (!drop_at(m, x, found ? deepest : -out.tolerance, s)) continue;
        if (s.depth > deepest) deepest = s.depth, dropped = s.tip, normal = s.normal, found = true;
        row.push_back(s);
    }
    if (found) return true;
    row.push_back(end_station(m, m.length, b, nb));
    station bulge;
    for (std::size_t k = 0; k + 1 < row.size(); ++k)
        if (bulge_between(m, row[k], row[k + 1], 0, out, bulge)) {
            dropped = bulge.tip, normal = bulge.normal;
            return true;
        }
    return false;
}

// Puts the dropped points the move from a to b needs into the string, before b.
void clear_between(const lane_pnt& a, const lane_pnt& na, const lane_pnt& b, const lane_pnt& nb, int depth,
                   checked_string& out)
{
    if (depth >= kMostHalvings || lane_dist_xy(a, b) < kShortestChecked) return;
    lane_pnt dropped{}, normal{};
    if (!deepest_station(a, na, b, nb, out, dropped, normal)) return;
    clear_between(a, na, dropped, normal, depth + 1, out);
    out.points.push_back(dropped);
    out.normals.push_back(normal);
    clear_between(dropped, normal, b, nb, depth + 1, out);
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
    out.bend = std::max(linnet_params_block.corner_radius, 0.0f);
    for (int i = 0; i < count; ++i) {
        const lane_pnt& normal = n != nullptr ? n[i] : none;
        if (i > 0) clear_between(p[i - 1], n != nullptr ? n[i - 1] : none, p[i], normal, 0, out);
        out.points.push_back(p[i]);
        out.normals.push_back(normal);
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
