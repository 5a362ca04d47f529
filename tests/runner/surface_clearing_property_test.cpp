// The surface clearing over seeded random surfaces: ridges and cones with flanks of 10 to 75
// degrees and noisy terrain, some with a hole of a few cells, as height grids and as meshes,
// cleared through the caller module testmod_surface_pocket by the ball, the flat end or the
// bull-nose (by turns). The reference is the cutter dropped onto every triangle within its reach
// (exact_drop_reference), built apart from the module: every cutting point lies on the drop within
// the tolerance, every move (cuts, links, approaches, region changes) sampled between its ends
// stays at or above the drop less the tolerance, every move that does not cut and travels in the
// plane at or above the drop plus the approach height (the user's clearance) less the tolerance,
// and the scallop between neighbouring passes stays within 1.1 x the allowed height; a run counts
// only when it ends with status 0 and no error line. DRELAN_SURFACE_CASES raises the surfaces (102
// by default, 48 under the sanitizers, which with the surface lanes suite's 52 judge a hundred
// surfaces there), DRELAN_SURFACE_SEED moves the first seed; a failure prints the surface's seed
// and kind.
#include "cutter/exact_drop_reference.hpp"
#include "hostrun_support.hpp"
#include "surface_part_support.hpp"
#include "tests/support/build_under_test.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <limits>
#include <numeric>
#include <random>
#include <unordered_map>
#include <utility>

namespace {

using namespace runner_test;
using triangle = std::array<p3, 3>;

// What the surface function of the caller module sets: the machining tolerance, the allowed
// scallop height and its mills (diameter 2), by their answers to its menu.
constexpr double kClearingTolerance = 0.01;
constexpr double kAllowedScallop = 0.05;
struct mill_row {
    const char* answer;
    double radius, corner;
};
constexpr mill_row kMills[] = {{"BALL", 1.0, 1.0}, {"FLAT END", 1.0, 0.0}, {"BULL-NOSE", 1.0, 0.5}};
// The height of the Z-up approaches the surface function asks for: the user's clearance, which
// every move that does not cut keeps over the part.
constexpr double kSurfaceClearance = 2.0;
// The heights the module writes are single-precision drops: a point lies on the drop within the
// tolerance, a move above it less the tolerance, both widened by the rounding of a float.
constexpr double kOnDrop = kClearingTolerance + 1e-4;
// The scallop accepted between neighbouring passes, with the reference's own sampling error on
// top (the passes' envelope from positions kPassSample apart).
constexpr double kScallopMost = 1.1 * kAllowedScallop + 0.002;
// A cutting chord between two points on the drop is held to the tolerance like every other move,
// sampled kMoveSample apart and at least at its middle however short (at a hole's rim or over a
// fold the touch strings lay short chords). The drop bends sharply within a few hundredths where
// a flat end's rim crosses an edge or meets a hole's rim, and bumps of 0.03 to 0.06 wide stood
// 0.011 to 0.032 over chords 0.125 to 0.5 long, where samples 0.2 apart passed over them: samples
// 0.05 apart find such a bump.
// Moves are sampled this far apart in the plane; sections across the passes this far apart, each
// pass's tool positions about a section this far apart. Between two positions the envelope takes the tip
// linearly: where the tips bend upwards along the line (a pass leaving a floor up a flank) that
// stands above the drop by up to an eighth of the bend times the spacing squared, and positions
// 0.2 apart measured up to 0.009 too much scallop beside a cone's foot.
constexpr double kMoveSample = 0.05, kSectionSpacing = 5.0, kPassSample = 0.05;
// The first section (the region's outer contour's near side, offset by the radius, plus a
// diameter), and the points across a section this far apart.
constexpr double kSectionStart = 9.0, kAcrossSample = 0.02;

// A part surface and the contours of its region: the outer rectangle and an island (empty box
// for none), each offset by the radius into the region the module clears.
struct clearing_surface {
    std::string what;  // kind, parameters and seed, for the failure message
    grid_surface grid;
    bool mesh = false;
    std::vector<p3> nodes;                  // the mesh's vertices
    std::vector<std::array<int, 3>> faces;  // counter-clockwise from above
    std::array<double, 4> outer{}, island{};
};

std::vector<triangle> case_triangles(const clearing_surface& s)
{
    if (!s.mesh) return runner_test::triangles_of(s.grid);
    std::vector<triangle> out;
    for (const auto& f : s.faces) out.push_back({s.nodes[f[0]], s.nodes[f[1]], s.nodes[f[2]]});
    return out;
}

// ---- the random surfaces ----------------------------------------------------------------------

// A grid of 1 mm cells from (2, 2): (0, 0), where the tool stands before the first move, lies
// out of its reach. The region's outer contour (6, 6) to (28, 22).
constexpr int kNodesX = 33, kNodesY = 25;
constexpr double kOrigin = 2.0;

clearing_surface random_surface_case(unsigned seed)
{
    std::mt19937 random(seed);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    clearing_surface s;
    s.grid = {kOrigin, kOrigin, 1.0, kNodesX, kNodesY, {}};
    s.outer = {6.0, 6.0, 28.0, 22.0};
    std::ostringstream what;
    std::function<double(double, double)> height;
    int kind = static_cast<int>(random() % 3);
    const double flank = uniform(10.0, 75.0), slope = std::tan(flank * M_PI / 180.0);
    const double cx = uniform(10.0, 24.0), cy = uniform(9.0, 19.0);
    if (kind == 0) {
        const double angle = uniform(0.0, M_PI), top = uniform(3.0, 12.0);
        what << "ridge of flank " << flank << " degrees at (" << cx << ", " << cy << ") along " << angle;
        height = [=](double x, double y) {
            const double d = std::fabs(-(x - cx) * std::sin(angle) + (y - cy) * std::cos(angle));
            return 1.0 + std::max(0.0, top - slope * d);
        };
    } else if (kind == 1) {
        const double base = uniform(4.0, 9.0);
        what << "cone of flank " << flank << " degrees, base radius " << base << " at (" << cx << ", " << cy << ")";
        height = [=](double x, double y) { return 1.0 + slope * std::max(0.0, base - std::hypot(x - cx, y - cy)); };
    } else {
        struct bump {
            double x, y, h, w;
        };
        std::vector<bump> bumps;
        for (int k = 0; k < 6; ++k) bumps.push_back({uniform(4, 30), uniform(4, 22), uniform(-3, 4), uniform(2.5, 7)});
        const double tilt_x = uniform(-0.4, 0.4), tilt_y = uniform(-0.4, 0.4), noise = uniform(0.0, kClearingTolerance);
        what << "noisy terrain, tilt " << tilt_x << ", " << tilt_y << ", noise " << noise;
        height = [=, &random](double x, double y) {
            double z = 5.0 + tilt_x * x + tilt_y * y + noise * std::uniform_real_distribution<double>(-1, 1)(random);
            for (const bump& b : bumps)
                z += b.h * std::exp(-((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.w * b.w));
            return z;
        };
    }
    if (random() % 2 == 0) {
        const double w = uniform(4.0, 8.0), h = uniform(3.0, 6.0), x = uniform(9.0, 25.0 - w),
                     y = uniform(9.0, 19.0 - h);
        s.island = {x, y, x + w, y + h};
        what << ", island " << x << ", " << y << " to " << x + w << ", " << y + h;
    }
    // A hole of 1 x 1 to 3 x 2 cells without surface somewhere over the region.
    std::array<int, 4> hole{-1, -1, -2, -2};
    if (random() % 3 == 0) {
        const int c = 6 + static_cast<int>(random() % 20), r = 6 + static_cast<int>(random() % 14);
        hole = {c, r, c + static_cast<int>(random() % 3), r + static_cast<int>(random() % 2)};
        what << ", hole at nodes " << c << ", " << r;
    }
    s.mesh = random() % 2 == 0;
    const auto in_hole = [&](int c, int r) { return c >= hole[0] && c <= hole[2] && r >= hole[1] && r <= hole[3]; };
    for (int r = 0; r < kNodesY; ++r)
        for (int c = 0; c < kNodesX; ++c) {
            // Inner nodes of a mesh stand up to a quarter cell off the grid: triangles of every shape.
            const bool inner = s.mesh && c > 0 && r > 0 && c + 1 < kNodesX && r + 1 < kNodesY;
            // Every coordinate a float, the module's own: where the drop rises steeply (a flat end's
            // rim meeting a hole's edge near its tangent) nodes apart by 3e-5 part it by 0.013.
            const double x = static_cast<float>(kOrigin + c + (inner ? uniform(-0.25, 0.25) : 0.0));
            const double y = static_cast<float>(kOrigin + r + (inner ? uniform(-0.25, 0.25) : 0.0));
            const double z = static_cast<float>(height(x, y));
            s.grid.z.push_back(in_hole(c, r) ? 1e7 : z);
            s.nodes.push_back({x, y, z});
        }
    if (s.mesh) {
        what << ", as a mesh";
        for (int r = 0; r + 1 < kNodesY; ++r)
            for (int c = 0; c + 1 < kNodesX; ++c) {
                if (in_hole(c, r) || in_hole(c + 1, r) || in_hole(c, r + 1) || in_hole(c + 1, r + 1)) continue;
                const int a = r * kNodesX + c, b = a + 1, d = a + kNodesX, e = d + 1;
                if (random() % 2 == 0)
                    s.faces.insert(s.faces.end(), {{a, b, e}, {a, e, d}});
                else
                    s.faces.insert(s.faces.end(), {{a, b, d}, {b, e, d}});
            }
    }
    what << " (seed " << seed << ")";
    s.what = what.str();
    return s;
}

// ---- the part and the script the module runs -------------------------------------------------

nlohmann::json json_line(int id, double x0, double y0, double x1, double y1)
{
    return {{"id", id}, {"kind", "line"}, {"start", {x0, y0, 0.0}}, {"end", {x1, y1, 0.0}}};
}

// The shipped surface part with the case's contours and surface (entity 9); a mesh's OFF file
// is written beside the part.
fs::path write_surface_part(const clearing_surface& s, const fs::path& folder)
{
    nlohmann::json part = nlohmann::json::parse(read_file(kSource + "/examples/surface_pocket_part.json"));
    nlohmann::json entities = nlohmann::json::array();
    const auto& o = s.outer;
    for (const auto& e : {json_line(1, o[0], o[1], o[2], o[1]), json_line(2, o[2], o[1], o[2], o[3]),
                          json_line(3, o[2], o[3], o[0], o[3]), json_line(4, o[0], o[3], o[0], o[1])})
        entities.push_back(e);
    const auto& i = s.island;
    if (i[2] > i[0])
        for (const auto& e : {json_line(5, i[0], i[1], i[0], i[3]), json_line(6, i[0], i[3], i[2], i[3]),
                              json_line(7, i[2], i[3], i[2], i[1]), json_line(8, i[2], i[1], i[0], i[1])})
            entities.push_back(e);
    if (s.mesh) {
        std::ofstream off(folder / "surface.off");
        // Enough digits that the module reads the very floats the reference drops onto.
        off << std::setprecision(std::numeric_limits<float>::max_digits10);
        off << "OFF\n" << s.nodes.size() << " " << s.faces.size() << " 0\n";
        for (const p3& n : s.nodes) off << n[0] << " " << n[1] << " " << n[2] << "\n";
        for (const auto& f : s.faces) off << "3 " << f[0] << " " << f[1] << " " << f[2] << "\n";
        entities.push_back({{"id", 9}, {"kind", "mesh"}, {"file", "surface.off"}});
    } else {
        nlohmann::json heights = nlohmann::json::array();
        for (const double z : s.grid.z) heights.push_back(std::fabs(z) >= 1e7 ? nlohmann::json() : nlohmann::json(z));
        entities.push_back({{"id", 9},
                            {"kind", "height_grid"},
                            {"origin", {s.grid.x0, s.grid.y0}},
                            {"cell_size", s.grid.h},
                            {"nodes", {s.grid.nx, s.grid.ny}},
                            {"heights", heights}});
    }
    for (const auto& e : part["entities"])
        if (e["id"].get<int>() > 9) entities.push_back(e);
    part["entities"] = entities;
    std::ofstream(folder / "part.json") << part.dump();
    return folder / "part.json";
}

// Picks the contours and the surface and asks for hatch passes by the mill.
fs::path write_script(bool island, const char* mill, const fs::path& folder)
{
    nlohmann::json steps = nlohmann::json::array();
    for (int id = 1; id <= 4; ++id) steps.push_back({{"pick", id}});
    steps.push_back({{"pick", "exit"}});
    for (int id = 5; island && id <= 8; ++id) steps.push_back({{"pick", id}});
    if (island) steps.push_back({{"pick", "exit"}});
    steps.push_back({{"pick", "exit"}});
    steps.push_back({{"pick", 9}});
    steps.push_back({{"menu", "HATCH PASSES OVER THE PART SURFACE"}});
    steps.push_back({{"menu", mill}});
    steps.push_back({{"menu", "YES"}, {"expect", "OK TO EXECUTE?"}});
    std::ofstream(folder / "script.json") << nlohmann::json{{"steps", steps}}.dump();
    return folder / "script.json";
}

// ---- the reference ----------------------------------------------------------------------------

// The cutter dropped onto every triangle within its reach, and the surface under a point. The
// triangles are kept in square buckets (those reaching into each, and those lying over it); a
// drop takes the triangles of its bucket by the drop onto their whole plane, highest first, and
// stops at the first whose plane lies no higher than the tip found (a triangle holds no point its
// plane does not).
class surface_reference {
public:
    surface_reference(const std::vector<triangle>& triangles, const mill_row& mill)
        : profile_(cutter_profile::bull_nose(mill.radius, mill.corner)), drop_(profile_), mill_(mill)
    {
        for (const triangle& t : triangles) {
            face f;
            for (int c = 0; c < 3; ++c) f.corners.insert(f.corners.end(), t[c].begin(), t[c].end());
            const p3 u = minus(t[1], t[0]), v = minus(t[2], t[0]);
            f.normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double length = std::sqrt(dot(f.normal, f.normal)) * (f.normal[2] < 0.0 ? -1.0 : 1.0);
            if (length != 0.0)
                for (double& e : f.normal) e /= length;
            f.low = {std::min({t[0][0], t[1][0], t[2][0]}), std::min({t[0][1], t[1][1], t[2][1]})};
            f.high = {std::max({t[0][0], t[1][0], t[2][0]}), std::max({t[0][1], t[1][1], t[2][1]})};
            f.top = std::max({t[0][2], t[1][2], t[2][2]});
            if (f.normal[2] >= 1e-6) {
                f.tube_rise = (mill.radius - mill.corner) * (std::hypot(f.normal[0], f.normal[1]) / f.normal[2]);
                f.corner_rise = mill.corner * (1.0 / f.normal[2] - 1.0);
            }
            faces_.push_back(f);
            for (int a = 0; a < 2; ++a) {
                low_[a] = std::min({low_[a], t[0][a], t[1][a], t[2][a]});
                high_[a] = std::max({high_[a], t[0][a], t[1][a], t[2][a]});
            }
        }
        for (int a = 0; a < 2; ++a) low_[a] -= mill.radius, high_[a] += mill.radius;
        columns_ = cell(high_[0] - low_[0]) + 1, rows_ = cell(high_[1] - low_[1]) + 1;
        reach_.resize(static_cast<std::size_t>(columns_ * rows_));
        under_.resize(reach_.size());
        for (std::size_t k = 0; k < triangles.size(); ++k) {
            const triangle& t = triangles[k];
            const auto file = [&](std::vector<std::vector<std::size_t>>& buckets, double margin) {
                const auto lo = [&](int a) {
                    return std::max(0, cell(std::min({t[0][a], t[1][a], t[2][a]}) - margin - low_[a]));
                };
                const auto hi = [&](int a) { return cell(std::max({t[0][a], t[1][a], t[2][a]}) + margin - low_[a]); };
                for (int c = lo(0); c <= std::min(hi(0), columns_ - 1); ++c)
                    for (int r = lo(1); r <= std::min(hi(1), rows_ - 1); ++r)
                        buckets[static_cast<std::size_t>(r * columns_ + c)].push_back(k);
            };
            file(reach_, mill.radius);
            file(under_, 0.0);
        }
    }

    static constexpr double kNothing = exact_drop_reference::kNothing;
    // A triangle whose plane lies less than this over the tip found could raise it by no more.
    static constexpr double kDropSlack = 1e-6;

    // The tip height of the cutter over (x, y); kNothing when no triangle lies under it. A drop
    // is kept by its point: the judges ask again at a third of their points (a move's end, the
    // points about it, the tips of a pass at a section beside the pass before and after it).
    double drop(double x, double y) const
    {
        const auto [kept, fresh] = drops_.try_emplace({x, y}, kNothing);
        if (fresh) kept->second = drop_searched(x, y);
        return kept->second;
    }

    // The tip height of the cutter over (x, y), searched over the triangles within its reach.
    double drop_searched(double x, double y) const
    {
        const std::vector<std::size_t>* list = bucket(reach_, x, y);
        if (list == nullptr) return kNothing;
        std::vector<std::pair<double, std::size_t>>& order = order_;
        order.clear();
        for (const std::size_t k : *list) {
            const double bound = drop_bound(faces_[k], x, y);
            if (bound > kNothing) order.emplace_back(bound, k);
        }
        std::sort(order.begin(), order.end(), std::greater<>());
        double best = kNothing;
        for (const auto& [bound, k] : order) {
            if (bound <= best + kDropSlack) break;
            best = drop_.drop(faces_[k].corners, x, y, best);
        }
        return best;
    }

    // The height of the cutter's lower surface at distance rho from its axis (-1 beyond it).
    double lift(double rho) const { return profile_.height_at(rho); }

    // The highest triangle over (x, y): its height and upward normal; false where none lies.
    bool surface_at(double x, double y, double& z, p3& normal) const
    {
        const std::vector<std::size_t>* list = bucket(under_, x, y);
        bool found = false;
        for (std::size_t k = 0; list != nullptr && k < list->size(); ++k) {
            const face& f = faces_[(*list)[k]];
            const double* c = f.corners.data();
            const double ux = c[3] - c[0], uy = c[4] - c[1], vx = c[6] - c[0], vy = c[7] - c[1];
            const double det = ux * vy - uy * vx;
            if (det == 0.0) continue;
            const double a = ((x - c[0]) * vy - (y - c[1]) * vx) / det, b = (ux * (y - c[1]) - uy * (x - c[0])) / det;
            if (a < -1e-12 || b < -1e-12 || a + b > 1.0 + 1e-12) continue;
            const double h = c[2] + a * (c[5] - c[2]) + b * (c[8] - c[2]);
            if (found && h <= z) continue;
            z = h, normal = f.normal, found = true;
        }
        return found;
    }

    // The lowest the cutter's lower surface comes over (x, y) from any place of its axis within
    // its radius, the surface there at height z with normal n: the cutter dropped where it touches
    // the surface there, which it does unless the point lies in a fold narrower than the cutter;
    // from there, in a fold, the place sought by steps of a quarter radius down to 0.005 in eight
    // directions (a bound from above: the lowest found), and where the axis stands for it.
    double lowest_reach(double x, double y, double z, const p3& n, std::array<double, 2>& axis) const
    {
        const auto over = [&](double ax, double ay) {
            // The rim's own point within the rounding of the distance (a flat end touches there).
            const double rho = std::hypot(ax - x, ay - y);
            const double tip = rho <= mill_.radius * (1.0 + 1e-9) ? drop(ax, ay) : kNothing;
            return tip == kNothing ? std::numeric_limits<double>::infinity()
                                   : tip + profile_.height_at(std::min(rho, mill_.radius));
        };
        const double across = std::hypot(n[0], n[1]), disc = mill_.radius - mill_.corner;
        axis = {x, y};
        if (across > 1e-12)
            axis[0] += mill_.corner * n[0] + disc * n[0] / across,
                axis[1] += mill_.corner * n[1] + disc * n[1] / across;
        double lowest = over(axis[0], axis[1]);
        if (lowest <= z + 1e-3) return lowest;
        constexpr double kWays[8][2] = {{1, 0},
                                        {-1, 0},
                                        {0, 1},
                                        {0, -1},
                                        {0.7071, 0.7071},
                                        {-0.7071, 0.7071},
                                        {0.7071, -0.7071},
                                        {-0.7071, -0.7071}};
        for (double step = 0.25 * mill_.radius; step >= 0.005;) {
            bool moved = false;
            for (const auto& w : kWays) {
                const double h = over(axis[0] + step * w[0], axis[1] + step * w[1]);
                if (h >= lowest) continue;
                lowest = h, axis = {axis[0] + step * w[0], axis[1] + step * w[1]}, moved = true;
                break;
            }
            if (!moved) step /= 2;
        }
        return lowest;
    }

    // The distance from q to the nearest triangle, searched over those lying over the buckets
    // within `reach` of q in the plane (the distance sought is known to be no greater).
    double distance_to_surface(const p3& q, double reach) const
    {
        double best = std::numeric_limits<double>::infinity();
        const int c0 = std::max(0, cell(q[0] - reach - low_[0])), r0 = std::max(0, cell(q[1] - reach - low_[1]));
        const int c1 = std::min(columns_ - 1, cell(q[0] + reach - low_[0]));
        const int r1 = std::min(rows_ - 1, cell(q[1] + reach - low_[1]));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (const std::size_t k : under_[static_cast<std::size_t>(r * columns_ + c)])
                    best = std::min(best, point_triangle_distance(q, faces_[k].corners.data()));
        return best;
    }

private:
    struct face {
        std::vector<double> corners;      // 9: three corners
        p3 normal;                        // upward unit normal
        std::array<double, 2> low, high;  // the box in the plane
        double top;                       // the highest corner
        // What a drop onto the plane rises over the plane's height at the axis: by the disc's
        // rim and by the corner (0 for a plane too steep to bound the drop)
        double tube_rise = 0.0, corner_rise = 0.0;
    };
    static constexpr double kBucket = 1.0;
    static int cell(double v) { return static_cast<int>(std::floor(v / kBucket)); }
    const std::vector<std::size_t>* bucket(const std::vector<std::vector<std::size_t>>& buckets, double x,
                                           double y) const
    {
        const int c = cell(x - low_[0]), r = cell(y - low_[1]);
        if (c < 0 || r < 0 || c >= columns_ || r >= rows_) return nullptr;
        return &buckets[static_cast<std::size_t>(r * columns_ + c)];
    }
    // A bound above the tip of the cutter dropped at (x, y) onto the face (kNothing when the face
    // lies out of its reach): the lower of the drop onto the face's whole plane (its lowest point
    // towards the plane is the tube's, or the disc's rim, on the uphill side) and the face's
    // highest corner less the cutter's lift at the face's nearest point.
    // A face whose box lies beyond the radius from the point (by a margin over the rounding of the
    // squares) is out of reach without its distance.
    double drop_bound(const face& f, double x, double y) const
    {
        const double off_x = std::max({0.0, f.low[0] - x, x - f.high[0]});
        const double off_y = std::max({0.0, f.low[1] - y, y - f.high[1]});
        if (off_x * off_x + off_y * off_y > mill_.radius * mill_.radius * (1.0 + 1e-9)) return kNothing;
        const double* c = f.corners.data();
        const double nearest = plane_distance_to_face(c, x, y);
        if (nearest > mill_.radius) return kNothing;
        const double top = f.top - profile_.height_at(nearest);
        const p3& n = f.normal;
        if (n[2] < 1e-6) return top;
        const double height = c[2] - (n[0] * (x - c[0]) + n[1] * (y - c[1])) / n[2];
        return std::min(top, height + f.tube_rise + f.corner_rise);
    }
    // The distance in the plane from (x, y) to the triangle (0 over it): the nearest side by its
    // square, then its length.
    static double plane_distance_to_face(const double* c, double x, double y)
    {
        const double ux = c[3] - c[0], uy = c[4] - c[1], vx = c[6] - c[0], vy = c[7] - c[1];
        const double det = ux * vy - uy * vx;
        if (det != 0.0) {
            const double a = ((x - c[0]) * vy - (y - c[1]) * vx) / det, b = (ux * (y - c[1]) - uy * (x - c[0])) / det;
            if (a >= 0.0 && b >= 0.0 && a + b <= 1.0) return 0.0;
        }
        double best = std::numeric_limits<double>::infinity(), best_x = 0.0, best_y = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double* a = c + 3 * k;
            const double* b = c + 3 * ((k + 1) % 3);
            const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
            const double t = l2 > 0.0 ? std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / l2, 0.0, 1.0) : 0.0;
            const double ex = a[0] + t * dx - x, ey = a[1] + t * dy - y;
            if (ex * ex + ey * ey < best) best = ex * ex + ey * ey, best_x = ex, best_y = ey;
        }
        return std::hypot(best_x, best_y);
    }
    // The distance in space from q to the triangle (9 doubles): to the nearest point of its face,
    // or of its sides where q's foot on the plane lies outside it.
    static double point_triangle_distance(const p3& q, const double* c)
    {
        const p3 a{c[0], c[1], c[2]}, b{c[3], c[4], c[5]}, e{c[6], c[7], c[8]};
        const p3 u = minus(b, a), v = minus(e, a), w = minus(q, a);
        const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), wu = dot(w, u), wv = dot(w, v);
        const double det = uu * vv - uv * uv;
        if (det > 0.0) {
            const double s = (vv * wu - uv * wv) / det, t = (uu * wv - uv * wu) / det;
            if (s >= 0.0 && t >= 0.0 && s + t <= 1.0) {
                const p3 foot{a[0] + s * u[0] + t * v[0], a[1] + s * u[1] + t * v[1], a[2] + s * u[2] + t * v[2]};
                const p3 d = minus(q, foot);
                return std::sqrt(dot(d, d));
            }
        }
        double best = std::numeric_limits<double>::infinity();
        for (const auto& [from, to] : {std::pair(a, b), std::pair(b, e), std::pair(e, a)}) {
            const p3 side = minus(to, from), off = minus(q, from);
            const double l2 = dot(side, side), t = l2 > 0.0 ? std::clamp(dot(off, side) / l2, 0.0, 1.0) : 0.0;
            const p3 d{off[0] - t * side[0], off[1] - t * side[1], off[2] - t * side[2]};
            best = std::min(best, std::sqrt(dot(d, d)));
        }
        return best;
    }

    cutter_profile profile_;
    exact_drop_reference drop_;
    mill_row mill_;
    std::vector<face> faces_;
    double low_[2] = {1e300, 1e300}, high_[2] = {-1e300, -1e300};
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<std::size_t>> reach_, under_;
    // The triangles of a drop by their bounds, kept from one drop to the next: the judge drops
    // the cutter a few hundred thousand times a run, and an allocation each time cost as much as
    // the drops under the sanitizers' allocator.
    mutable std::vector<std::pair<double, std::size_t>> order_;
    // The drops found, by their point (x, y) to the last bit.
    struct point_hash {
        std::size_t operator()(const std::pair<double, double>& p) const
        {
            return std::hash<double>()(p.first) * 31u + std::hash<double>()(p.second);
        }
    };
    mutable std::unordered_map<std::pair<double, double>, double, point_hash> drops_;
};

// ---- the judge --------------------------------------------------------------------------------

// A cutting move along a hatch line (constant y in the hatch frame of angle 0) is part of a pass;
// the spans of every line, merged.
struct hatch_line {
    double y;
    std::vector<std::pair<double, double>> spans;
};

std::vector<hatch_line> hatch_lines_of(const std::vector<move>& moves)
{
    std::vector<hatch_line> lines;
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const p3 &a = moves[i - 1].to, &b = moves[i].to;
        if (!moves[i].cutting || std::fabs(a[1] - b[1]) > 1e-4 || std::fabs(a[0] - b[0]) < 1e-6) continue;
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const hatch_line& l) { return std::fabs(l.y - b[1]) <= 1e-4; });
        if (it == lines.end()) it = lines.insert(lines.end(), {b[1], {}});
        it->spans.emplace_back(std::min(a[0], b[0]), std::max(a[0], b[0]));
    }
    for (hatch_line& l : lines) {
        std::sort(l.spans.begin(), l.spans.end());
        std::vector<std::pair<double, double>> merged;
        for (const auto& s : l.spans) {
            if (!merged.empty() && s.first <= merged.back().second + 1e-3)
                merged.back().second = std::max(merged.back().second, s.second);
            else
                merged.push_back(s);
        }
        l.spans = merged;
    }
    std::sort(lines.begin(), lines.end(), [](const hatch_line& a, const hatch_line& b) { return a.y < b.y; });
    return lines;
}

// The lowest the cutter's lower surface comes over the point (x, y) as it moves along a line
// `across` from y, its tips known at xs + (j - half) spacing: the lowest position found
// among them, then sought between its neighbours with the tip taken linearly between positions
// (on a slope along the line the cutter cuts deepest between two of them).
double pass_envelope(const surface_reference& ref, const std::vector<double>& tips, double xs, double across, double x,
                     double spacing)
{
    const int half = static_cast<int>(tips.size() / 2);
    const auto at = [&](double place) {
        const int j = std::clamp(static_cast<int>(std::floor(place)), 0, 2 * half - 1);
        const double lift = ref.lift(std::hypot(xs + (place - half) * spacing - x, across));
        if (lift < 0.0) return std::numeric_limits<double>::infinity();
        return tips[j] + (place - j) * (tips[j + 1] - tips[j]) + lift;
    };
    int best = 0;
    double lowest = at(0);
    for (int j = 1; j <= 2 * half; ++j)
        if (const double h = at(j); h < lowest) best = j, lowest = h;
    if (lowest == std::numeric_limits<double>::infinity()) return lowest;
    double lo = std::max(0, best - 1), hi = std::min(2 * half, best + 1);
    constexpr double kGolden = 0.6180339887498949;
    for (int k = 0; k < 40; ++k) {
        const double a = hi - kGolden * (hi - lo), b = lo + kGolden * (hi - lo);
        if (at(a) < at(b))
            hi = b;
        else
            lo = a;
    }
    return std::min({lowest, at(lo), at(hi)});
}

// The tips of the pass along the line about x = xs, at positions `spacing` apart within a radius
// of xs; false where the pass has a gap there (no span of the line, or nothing under the tool).
bool pass_tips(const surface_reference& ref, const hatch_line& line, double xs, double spacing,
               std::vector<double>& tips)
{
    const int half = static_cast<int>(std::ceil(kMills[0].radius / spacing));
    tips.clear();
    for (int j = -half; j <= half; ++j) {
        const double x = xs + j * spacing;
        const bool cut = std::any_of(line.spans.begin(), line.spans.end(),
                                     [&](const auto& s) { return x >= s.first - 1e-6 && x <= s.second + 1e-6; });
        tips.push_back(cut ? ref.drop(x, line.y) : surface_reference::kNothing);
        if (tips.back() == surface_reference::kNothing) return false;
    }
    return true;
}

// The scallop the passes at the lines k and k + 1 leave between them at x = xs: the highest the
// material left stands over the part surface at the points of the section that the cutter touches,
// or reaches lowest, with its axis between the two lines (on a slope across the lines it touches
// uphill of its axis, beside the lines; beyond them lies the material of other pairs, or of a
// contour's edge, which no pass may reach). The material is what the lower envelope of every pass
// within the cutter's reach leaves (each the cutter at positions `spacing` apart along its line: a
// flat end's passes across a slope overlap), and its height is its distance from the nearest point
// of the surface, less what of it no place of the cutter reaches (in a fold narrower than the
// cutter): at a concave crease the height over the facet under a point is not its distance from the
// surface, and a flat end beside a flank's foot left 0.053 from the surface where it stood 0.063
// over the facet under it. The section is sampled kAcrossSample apart, each peak found between the
// samples beside it. -1 when either pass has a gap there (a hole).
double section_scallop(const surface_reference& ref, const mill_row& mill, const std::vector<hatch_line>& lines,
                       std::size_t k, double xs, double spacing = kPassSample)
{
    const double radius = mill.radius, low = lines[k].y, high = lines[k + 1].y;
    struct pass {
        double y;
        std::vector<double> tips;
    };
    std::vector<pass> passes;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (lines[j].y < low - 2.0 * radius || lines[j].y > high + 2.0 * radius) continue;
        pass p{lines[j].y, {}};
        if (pass_tips(ref, lines[j], xs, spacing, p.tips))
            passes.push_back(std::move(p));
        else if (j == k || j == k + 1)
            return -1.0;
    }
    // The vertical height of the envelope over the surface at (xs, y), and the surface there;
    // -infinity where there is none, or where the cutter touching the surface there stands
    // beyond the two lines (material of other passes, or beyond the last pass of the region).
    const double disc = mill.radius - mill.corner;
    const auto over = [&](double y, double& z, p3& n) {
        if (!ref.surface_at(xs, y, z, n)) return -std::numeric_limits<double>::infinity();
        const double tilt = std::hypot(n[0], n[1]);
        const double axis = y + mill.corner * n[1] + (tilt > 1e-12 ? disc * n[1] / tilt : 0.0);
        if (axis < low || axis > high) return -std::numeric_limits<double>::infinity();
        double envelope = std::numeric_limits<double>::infinity();
        for (const pass& p : passes)  // a pass farther across than the cutter's radius reaches nothing here
            if (ref.lift(std::fabs(p.y - y)) >= 0.0)
                envelope = std::min(envelope, pass_envelope(ref, p.tips, xs, p.y - y, xs, spacing));
        return envelope - z;
    };
    const double first = low - radius, last = high + radius;
    const int count = static_cast<int>(std::ceil((last - first) / kAcrossSample));
    const double step = (last - first) / count;
    std::vector<double> heights(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        double z = 0.0;
        p3 n{};
        heights[static_cast<std::size_t>(i)] = over(first + i * step, z, n);
    }
    double worst = 0.0;
    constexpr double kGolden = 0.6180339887498949;
    for (int i = 0; i <= count; ++i) {
        const double h = heights[static_cast<std::size_t>(i)];
        if (h <= 0.0) continue;
        if ((i > 0 && heights[static_cast<std::size_t>(i - 1)] > h) ||
            (i < count && heights[static_cast<std::size_t>(i + 1)] > h))
            continue;
        double lo = first + std::max(0, i - 1) * step, hi = first + std::min(count, i + 1) * step, z = 0.0;
        p3 n{};
        const auto height = [&](double y) { return over(y, z, n); };
        for (int r = 0; r < 24; ++r) {
            const double a = hi - kGolden * (hi - lo), b = lo + kGolden * (hi - lo);
            const double at_a = height(a), at_b = height(b);
            if (at_a > at_b)
                hi = b;
            else
                lo = a;
        }
        const double peak_y = height(lo) > h ? lo : first + i * step, vertical = height(peak_y);
        if (vertical <= worst) continue;
        // Material that the cutter reaches lowest from beyond the two lines (a fold or a
        // contour's edge beside them) is not theirs.
        std::array<double, 2> axis{};
        const double unreached = std::max(0.0, ref.lowest_reach(xs, peak_y, z, n, axis) - z);
        if (axis[1] < low || axis[1] > high) continue;
        const double distance = ref.distance_to_surface({xs, peak_y, z + vertical}, vertical);
        worst = std::max(worst, distance - unreached * n[2]);
    }
    return worst;
}

// The kinds of fault a run may show, each noted once with its first instance.
enum clearing_fault { kPointOff = 1, kCutBelow = 2, kMoveBelow = 4, kScallop = 8, kRun = 16, kSkim = 32 };
struct clearing_faults {
    int kinds = 0;
    std::string lines;
    void add(clearing_fault kind, const std::string& json_line)
    {
        if ((kinds & kind) != 0) return;
        kinds |= kind;
        lines += json_line + "\n";
    }
};

// Where the tool's equator meets the far rim of a hole at exactly its radius, the drop jumps: the
// reference takes the touch, a drop that stops short of it does not, and both heights keep the
// tool out of the part. A point is on the drop when it lies within the tolerance of the drop's
// heights within kJumpReach of it. A sample of a move within kJumpReach of a jump (the heights
// there spread by more than kJumpRise, a rise of over 10 in 1, steeper than any flank of the
// surfaces) is held to the lowest of them: where the module's drop and the reference's part less
// than kJumpReach apart, a chord between points on either side dips under the higher height
// however the module places them.
constexpr double kJumpRise = 2.0 * kClearingTolerance;

// The lowest and highest drop at p and kJumpReach from it (low above high when nothing is under
// the tool there).
std::pair<double, double> drop_around(const p3& p, const surface_reference& ref)
{
    constexpr double kAround[][2] = {
        {0.0, 0.0}, {kJumpReach, 0.0}, {-kJumpReach, 0.0}, {0.0, kJumpReach}, {0.0, -kJumpReach}};
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const auto& d : kAround) {
        const double tip = ref.drop(p[0] + d[0], p[1] + d[1]);
        if (tip == surface_reference::kNothing) continue;
        low = std::min(low, tip);
        high = std::max(high, tip);
    }
    return {low, high};
}

bool on_drop(const p3& p, const surface_reference& ref)
{
    const auto [low, high] = drop_around(p, ref);
    return low > high || (p[2] >= low - kOnDrop && p[2] <= high + kOnDrop);
}

// How far a sample of a move lies under the drop, or under its lowest height at a jump.
double depth_under_drop(const p3& q, const surface_reference& ref)
{
    const double below = ref.drop(q[0], q[1]) - q[2];
    if (below <= kOnDrop) return below;
    const auto [low, high] = drop_around(q, ref);
    return high - low > kJumpRise ? low - q[2] : below;
}

// Every cutting point on the drop; every move sampled between its ends no deeper under it than
// the tolerance.
void judge_clearing_moves(const std::vector<move>& moves, const surface_reference& ref, clearing_faults& faults)
{
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const p3& p = moves[i].to;
        const double tip = ref.drop(p[0], p[1]);
        std::ostringstream json_line;
        if (moves[i].cutting && tip != surface_reference::kNothing && std::fabs(p[2] - tip) > kOnDrop &&
            !on_drop(p, ref)) {
            json_line << "cutting point " << i << " at " << p[0] << ", " << p[1] << ", " << p[2] << " off the drop "
                      << tip;
            faults.add(kPointOff, json_line.str());
        }
        const p3& from = i > 0 ? moves[i - 1].to : p;
        const int samples = std::max(moves[i].cutting ? 2 : 1,
                                     1 + static_cast<int>(std::hypot(p[0] - from[0], p[1] - from[1]) / kMoveSample));
        const clearing_fault kind = moves[i].cutting ? kCutBelow : kMoveBelow;
        for (int k = 1; k < samples && (faults.kinds & kind) == 0; ++k) {
            const double t = static_cast<double>(k) / samples;
            const p3 q{from[0] + t * (p[0] - from[0]), from[1] + t * (p[1] - from[1]), from[2] + t * (p[2] - from[2])};
            const double below = depth_under_drop(q, ref);
            if (below <= kOnDrop) continue;
            std::ostringstream move;
            move << (moves[i].cutting ? "cut " : "move ") << i << " from " << from[0] << ", " << from[1] << ", "
                 << from[2] << " to " << p[0] << ", " << p[1] << ", " << p[2] << " runs " << below
                 << " into the part at " << q[0] << ", " << q[1];
            faults.add(kind, move.str());
        }
    }
}

// Every move that does not cut at or above the drop plus the clearance, less the tolerance.
void judge_clearance(const std::vector<move>& moves, const surface_reference& ref, clearing_faults& faults)
{
    const auto drop = [&](double x, double y) -> std::optional<double> {
        const double tip = ref.drop(x, y);
        return tip == surface_reference::kNothing ? std::nullopt : std::optional<double>(tip);
    };
    const std::optional<skimming_move> skim =
        lowest_skim(moves, drop, kSurfaceClearance, kOnDrop, kOrigin, kOrigin, 1.0);
    if (!skim) return;
    const p3 &from = moves[skim->move - 1].to, &to = moves[skim->move].to;
    std::ostringstream json_line;
    json_line << "move " << skim->move << " from " << from[0] << ", " << from[1] << ", " << from[2] << " to " << to[0]
              << ", " << to[1] << ", " << to[2] << " passes " << skim->short_by
              << " below the clearance over the part at " << skim->at[0] << ", " << skim->at[1];
    faults.add(kSkim, json_line.str());
}

// The scallop between neighbouring passes within the accepted height at sections across them:
// at kSectionSpacing apart from kSectionStart where both passes run a diameter beyond, else at
// the middle of their common stretch (sections shared by the pairs of passes share their drops).
void judge_scallops(const std::vector<move>& moves, const surface_reference& ref, const mill_row& mill,
                    clearing_faults& faults)
{
    const std::vector<hatch_line> lines = hatch_lines_of(moves);
    const double inset = 2.0 * kMills[0].radius;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
        for (const auto& a : lines[k].spans)
            for (const auto& b : lines[k + 1].spans) {
                const double from = std::max(a.first, b.first) + inset, to = std::min(a.second, b.second) - inset;
                if (from > to) continue;
                std::vector<double> sections;
                for (double xs = kSectionStart + kSectionSpacing * std::ceil((from - kSectionStart) / kSectionSpacing);
                     xs <= to; xs += kSectionSpacing)
                    sections.push_back(xs);
                if (sections.empty()) sections.push_back(0.5 * (from + to));
                for (const double xs : sections) {
                    const double scallop = section_scallop(ref, mill, lines, k, xs);
                    if (scallop <= kScallopMost) continue;
                    std::ostringstream json_line;
                    json_line << "a scallop of " << scallop / kAllowedScallop << " x the allowed height at x " << xs
                              << " between the passes at y " << lines[k].y << " and " << lines[k + 1].y;
                    faults.add(kScallop, json_line.str());
                    return;
                }
            }
}

// Runs the module on the case with the mill and judges what it wrote (its moves handed back; the
// scallops left out on request).
clearing_faults clear_and_judge(const clearing_surface& s, const mill_row& mill, const std::string& name,
                                std::vector<move>* written = nullptr, bool scallops = true)
{
    clearing_faults faults;
    const fs::path folder = fresh_folder("surface_property_" + name);
    const fs::path part = write_surface_part(s, folder);
    const fs::path script = write_script(s.island[2] > s.island[0], mill.answer, folder);
    const run_result run = run_surface_module(part, script, folder / "out");
    const std::string transcript = read_file(folder / "out" / "transcript.txt");
    const dumped_path path = path_of(read_file(folder / "out" / "toolpath.txt"));
    if (run.exit_code != 0 || transcript.find("[eroutc]") != std::string::npos || path.cutting < 10) {
        faults.add(kRun, "the run ends with " + std::to_string(run.exit_code) + ", its transcript:\n" + transcript);
        return faults;
    }
    if (written != nullptr) *written = path.moves;
    const surface_reference reference(case_triangles(s), mill);
    judge_clearing_moves(path.moves, reference, faults);
    judge_clearance(path.moves, reference, faults);
    if (scallops) judge_scallops(path.moves, reference, mill, faults);
    return faults;
}

int environment_number(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// The default run: its surfaces (each cleared by the mill its seed picks in turn) and its first
// seed, in shards that CTest may run side by side. Under the sanitizers the run takes the first 48
// (six a shard): with the surface lanes suite's 52 a hundred surfaces in that run too. A shard
// takes every eighth surface: a count prime to the three mills, so that each shard clears with
// every mill in turn (with six shards two of them took every flat end, the dearest mill to judge,
// and ran two to three times as long as the others).
const int kDefaultCases = test_support::sanitized_run() ? 48 : 102;
constexpr int kDefaultSeed = 6300, kClearingShards = 8;
static_assert(std::gcd(kClearingShards, static_cast<int>(std::size(kMills))) == 1);

class SurfaceClearingProperty : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(SurfaceClearingProperty, MovesStayOnOrAboveThePartAndScallopsWithinTheAllowedHeight)
{
    const int cases = environment_number("DRELAN_SURFACE_CASES", kDefaultCases);
    const int base = environment_number("DRELAN_SURFACE_SEED", kDefaultSeed);
    for (int k = GetParam(); k < cases; k += kClearingShards) {
        const unsigned seed = static_cast<unsigned>(base + k);
        const int mill = static_cast<int>(seed % std::size(kMills));
        const clearing_surface s = random_surface_case(seed);
        const clearing_faults faults = clear_and_judge(s, kMills[mill], std::to_string(seed));
        EXPECT_EQ(faults.kinds, 0) << kMills[mill].answer << " over a " << s.what << ":\n" << faults.lines;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SurfaceClearingProperty, testing::Range(0, kClearingShards));

namespace {

// Surfaces of the wider run that once failed a judge, each cleared by the mill its seed picks, as
// in the default run: each its own test, so that CTest runs them side by side.
struct named_surface {
    unsigned seed;
    const char* fault;
};
void PrintTo(const named_surface& r, std::ostream* os) { *os << "surface " << r.seed; }
const named_surface kNamedSurfaces[] = {
    {6494, "1.21 x by a segment's start, where the pass beside it climbs a cone's foot"},
    {6653, "1.22 x where the tool's contact reaches a crest along the line between two samples"},
    {9338, "1.17 x measured from pass positions 0.2 apart beside a cone's foot, where they stand 1.002 x"},
    {9413, "1.15 x between passes down a cone's flank over a mesh, the bull-nose touching facets uphill of its axis "
           "that tilt across the lines from the plane of its tips"},
    {11567, "1.16 x beside a ridge's crest over a mesh, the bull-nose's step measured under the gentler rise of its "
            "tips where they bend from level to the flank"},
    {11866, "1.26 x by the height over the facet under the point, where a flat end's passes met at the concave crease "
            "of a flank's foot and left 1.05 x from the surface"},
    {348, "1.35 x beside a ridge's crest over a mesh, the ball's ridge between the passes standing between the places "
          "the step compared it at"},
    {444, "1.18 x on tilted terrain over a mesh, where the ball's contacts crossed facets between samples half a "
          "triangle's side apart"},
    {223,
     "1.20 x on tilted terrain, a flat end's saw-tooth steeper between samples half a triangle's side apart, where "
     "the next pass's tips bend at a hollow along its line"},
    {9366, "0.10 under the clearance at an approach's end, where the tool's equator meets a hole's far rim"},
    {6769, "a chord 0.2 long 0.18 under the drop at a hole's rim, laid in the touch-point mode's coarse steps"},
    {6740, "a chord 0.2 long 0.039 under the drop over the grid, laid in the touch-point mode's coarse steps"},
    {6618, "a chord 0.008 long 0.042 under the drop across the jump where the ball's equator meets a hole's rim"},
    {6470, "an upright chord 0.23 under the drop where the pass met a hole's rim at the jump"},
    {6679, "an upright chord 1.5 under the drop where the pass runs within 0.001 of a jump beside a hole"},
    {9409, "a cutting point 1.9 under the drop at a hole's rim, the triangle the flat end's rim just touched there "
           "skipped by the drop's height bound"},
    {6501, "a chord 0.011 under the drop over a mesh, between the stations the touch strings tested"},
    {6319, "a chord 0.25 long 0.016 under the drop where the flat end's rim crossed edges of a steep flank"},
    {6388, "a chord 0.125 long 0.032 under the drop where the flat end's rim met a hole's far rim"},
    {6694, "a chord 0.25 long 0.023 under the drop on a ridge's flank, the flat end's level normal telling no slope"},
    {6505, "a chord 0.25 long 0.012 under the drop on a ridge's flank, the flat end's level normal telling no slope"},
    {6523, "a chord 0.25 long 0.013 under the drop over a grid, the flat end's level normal telling no slope"},
    {6550, "a chord 0.125 long 0.014 under the drop over a grid, the flat end's level normal telling no slope"},
    {6589, "a chord 0.25 long 0.013 under the drop over a mesh, the flat end's level normal telling no slope"},
    {6598, "a chord 0.5 long 0.011 under the drop on a cone's flank, the flat end's level normal telling no slope"},
    {6613, "a chord 0.25 long 0.014 under the drop on a ridge's flank, the flat end's level normal telling no slope"},
    {6622, "a chord 0.25 long 0.011 under the drop on a ridge's flank, the flat end's level normal telling no slope"},
    {6567, "a chord 0.5 long 0.0106 under the drop where the ball passed a cone's crease above its facet's tangent"},
    {6349, "a chord 0.25 long 0.013 under the drop where the flat end passed a crease above its face's tangent"},
    {6391, "a chord 0.5 long 0.014 under the drop where the flat end passed a crease above its face's tangent"},
    {6895, "a chord 0.25 long 0.019 under the drop where the flat end's rim reached a corner, its tangents meeting "
           "at the end"},
    {6574, "a chord 0.5 long 0.011 under the drop where the flat end's rim fell from a face onto a lower one and met "
           "the next at a crease, the slopes at the stations parting by less than one bend"},
    {10591, "a chord 0.5 long 0.036 under the drop where the flat end's rim met the surface across a hole between "
            "two stations, neither station's slope telling it"},
    {10687, "a chord 0.25 long 0.011 under the drop on a ridge where the flat bottom rested on a vertex between two "
            "stations, neither station's slope telling it"},
    {106, "a chord 0.0009 long 0.011 under the drop where the flat end's rim met a hole's edge near its tangent, "
          "the mesh handed to the module with its nodes rounded to six digits"},
};

// Every row in the plain run; every third under the sanitizers (named_row_stride).
std::vector<named_surface> named_surfaces_of_the_run()
{
    std::vector<named_surface> rows;
    for (std::size_t k = 0; k < std::size(kNamedSurfaces); k += test_support::named_row_stride())
        rows.push_back(kNamedSurfaces[k]);
    return rows;
}

class NamedSurfaceClearing : public testing::TestWithParam<named_surface> {};

}  // namespace

TEST_P(NamedSurfaceClearing, PassesEveryJudge)
{
    const named_surface& r = GetParam();
    const mill_row& mill = kMills[r.seed % std::size(kMills)];
    const clearing_surface s = random_surface_case(r.seed);
    const clearing_faults faults = clear_and_judge(s, mill, std::to_string(r.seed));
    EXPECT_EQ(faults.kinds, 0) << mill.answer << " over a " << s.what << " (once " << r.fault << "):\n" << faults.lines;
}

INSTANTIATE_TEST_SUITE_P(WiderRun, NamedSurfaceClearing, testing::ValuesIn(named_surfaces_of_the_run()),
                         [](const testing::TestParamInfo<named_surface>& info) {
                             return "Seed" + std::to_string(info.param.seed);
                         });

// The scallop judge from positions kPassSample apart against the same from positions 0.005 apart,
// within its allowance, where it once measured too much: a bull-nose touching a cone's flank with
// its corner, its tips climbing from the floor along the passes (surface 9338, the passes of its
// run; from positions 0.2 apart it measured 0.0587 where they leave 0.0501).
TEST(SurfaceClearing, TheScallopJudgeSamplesThePassesFinelyEnough)
{
    struct row {
        unsigned seed;
        double first, second, section;
    };
    const row rows[] = {{9338, 18.0413, 18.6965, 9.0}, {9338, 18.0413, 18.6965, 9.5}, {9338, 17.4, 18.0413, 9.2}};
    for (const row& r : rows) {
        const clearing_surface s = random_surface_case(r.seed);
        const mill_row& mill = kMills[r.seed % std::size(kMills)];
        const surface_reference reference(case_triangles(s), mill);
        const std::vector<hatch_line> lines = {{r.first, {{7.0, 27.0}}}, {r.second, {{7.0, 27.0}}}};
        const double fine = section_scallop(reference, mill, lines, 0, r.section, 0.005);
        EXPECT_NEAR(section_scallop(reference, mill, lines, 0, r.section), fine, kScallopMost - 1.1 * kAllowedScallop)
            << "surface " << r.seed << ", passes at y " << r.first << " and " << r.second << ", the section at x "
            << r.section;
    }
}

// The scallop judge against the material the two passes leave, measured by brute force (their
// envelope over a grid 0.01 x 0.004 about the section, each point's distance from the nearest
// triangle): beside a flank's foot, where a flat end's passes meet at the concave crease between
// the foot's facet and the flank's, it once took the height over the facet under the point (1.26
// x, where 1.05 x is left); beside a crest of a mesh, where two ball passes leave 1.3 to 1.4 x
// over what the ball reaches, it once looked only between the points the two cutters touch at
// the section and found 0.36 x.
TEST(SurfaceClearing, TheScallopJudgeMeasuresTheMaterialLeftFromTheSurface)
{
    struct row {
        unsigned seed;
        double first, second, section, least, most;
    };
    const row rows[] = {{11866, 8.40875, 9.14399, 9.99, 0.95, 1.1}, {348, 9.7779, 10.3705, 14.0, 1.25, 1.5}};
    for (const row& r : rows) {
        const clearing_surface s = random_surface_case(r.seed);
        const mill_row& mill = kMills[r.seed % std::size(kMills)];
        const surface_reference reference(case_triangles(s), mill);
        const std::vector<hatch_line> lines = {{r.first, {{7.0, 27.0}}}, {r.second, {{7.0, 27.0}}}};
        const double scallop = section_scallop(reference, mill, lines, 0, r.section) / kAllowedScallop;
        EXPECT_GE(scallop, r.least) << "surface " << r.seed << " at x " << r.section;
        EXPECT_LE(scallop, r.most) << "surface " << r.seed << " at x " << r.section;
    }
}

// A move's end where the drop jumps (the tool's equator on the far rim of a hole at exactly its
// radius) is judged by the drop just inside the move; a move that goes on past the jump is not.
TEST(SurfaceClearing, TheClearanceJudgeTakesTheDropInsideAMoveAtAJumpByItsEnd)
{
    constexpr double kRim = 18.0, kLow = 14.97, kHigh = 15.1;
    const auto drop = [&](double x, double) -> std::optional<double> { return x >= kRim ? kHigh : kLow; };
    struct row {
        double end;
        bool skims;
    };
    const row rows[] = {{kRim, false}, {kRim + 0.01, true}};
    for (const row& r : rows) {
        const std::vector<move> moves = {{{15.95, 8.3, kLow + kSurfaceClearance + 0.02}, false},
                                         {{r.end, 8.3, kLow + kSurfaceClearance + 0.02}, false}};
        const std::optional<skimming_move> skim =
            lowest_skim(moves, drop, kSurfaceClearance, kOnDrop, kOrigin, kOrigin, 1.0);
        EXPECT_EQ(skim.has_value(), r.skims) << "a move ending at " << r.end;
    }
}

// The shipped ridge (along y = 20, 4 high over a floor at 6, a node missing) under the shipped
// outer contour, with islands that put the regions of the hatch on both sides of the crest, so
// that the moves from one region to the next cross it: no move below the part, and at least one
// move that does not cut crosses the crest.
TEST(SurfaceClearing, RegionChangesAcrossTheShippedRidgeGoOverIt)
{
    const nlohmann::json shipped = nlohmann::json::parse(read_file(kSource + "/examples/surface_pocket_part.json"));
    constexpr double kCrest = 20.0;
    // Without the lift over the part, the crossings of the second and third ran 0.06 into the crest.
    const std::array<double, 4> islands[] = {{20, 15, 35, 25}, {20, 8, 35, 18}, {24, 10, 30, 30}};
    for (const auto& island : islands) {
        clearing_surface s;
        s.grid = grid_of(shipped);
        s.outer = {5, 5, 50, 35};
        s.island = island;
        s.what = "island " + std::to_string(island[0]) + ", " + std::to_string(island[1]);
        std::vector<move> moves;
        const clearing_faults faults = clear_and_judge(s, kMills[0], "ridge", &moves, false);
        int crossings = 0;
        for (std::size_t i = 1; i < moves.size(); ++i)
            if (!moves[i].cutting && (moves[i - 1].to[1] - kCrest) * (moves[i].to[1] - kCrest) < 0.0) ++crossings;
        EXPECT_EQ(faults.kinds, 0) << s.what << ":\n" << faults.lines;
        EXPECT_GE(crossings, 1) << s.what;
    }
}
