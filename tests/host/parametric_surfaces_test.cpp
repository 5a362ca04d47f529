// Parametric part surfaces (plane, sphere, bicubic patch): refused when malformed, saved so that
// they load back the same, evaluated with derivatives that match the surface's differences; and
// the distances of points and lines in space.
#include "host/control.hpp"
#include "host/vantu_surface_eval.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// Three surfaces in part-file JSON. Id 1 is a plane given by an origin and two axes, with only a u
// range. Id 2 is a sphere with both ranges and a range_check pair. Id 3 is a bicubic patch of 16
// control points with u range [2, 4] and a v range [1, 0] that runs backwards.
const char* const kPart = R"({"entities": [
 {"id": 1, "kind": "plane", "origin": [1, 2, 3], "u_axis": [1, 0, 0.5], "v_axis": [0, 2, 0], "u_range": [-5, 5]},
 {"id": 2, "kind": "sphere", "centre": [0, 0, 1], "radius": 3, "u_range": [0, 6.28], "v_range": [-1.5, 1.5],
  "range_check": [2, 0]},
 {"id": 3, "kind": "bicubic", "u_range": [2, 4], "v_range": [1, 0], "points": [
  [0, 0, 0], [1, 0, 1], [2, 0, 1], [3, 0, 0], [0, 1, 1], [1, 1, 3], [2, 1, 2], [3, 1, 1],
  [0, 2, 1], [1, 2, 2], [2, 2, 3], [3, 2, 1], [0, 3, 0], [1, 3, 1], [2, 3, 1], [3, 3, 2]]}]})";

// The nine floats from evsrf, as the checks below use them: the point at w[0..2], the u derivative
// at w[3..5] and the v derivative at w[6..8].
struct block_t {
    float w[9];
};

block_t surface_at(const word* buffer, float u, float v)
{
    block_t b{};
    evsrf(1, buffer, u, v, b.w);
    return b;
}

}  // namespace

// Over random parameters of each surface the derivatives match central differences, the normal
// is unit and perpendicular to both; the bicubic passes through its corner points.
TEST(ParametricSurfaces, DerivativesAndNormalsMatchTheSurface)
{
    // Reset first, because the loaded part lives in shared host state.
    vantu::control::reset();
    vantu::control::load_part_text(kPart, "part");
    const unsigned seed = 4611;
    std::mt19937 random(seed);
    for (int id : {1, 2, 3}) {
        word buffer[kSurfaceBufferWords] = {};
        // Status starts at 9, so a load that never writes it fails the assert.
        int status = 9;
        surface_buffer_load(id, buffer, status);
        ASSERT_EQ(status, 0);
        std::uniform_real_distribution<float> u_of(0.2f, 0.8f);
        for (int k = 0; k < 20; ++k) {
            // For the bicubic, u is mapped into its range as 2 + 2·[0.2, 0.8], which is 2.4 to
            // 3.6. For every surface v stays in 0.2 to 0.8, which for id 3 lies inside its
            // reversed v range.
            const float u = id == 3 ? 2 + 2 * u_of(random) : u_of(random), v = id == 3 ? u_of(random) : u_of(random);
            // Central difference (f(x+h) − f(x−h)) / 2h in float. The 2e-2 tolerance allows for
            // float rounding at this step size.
            const float h = 1e-3f;
            const block_t b = surface_at(buffer, u, v), up = surface_at(buffer, u + h, v),
                          um = surface_at(buffer, u - h, v), vp = surface_at(buffer, u, v + h),
                          vm = surface_at(buffer, u, v - h);
            float normal[3], words[9];
            evsrfn(2, buffer, u, v, words, normal, status);
            ASSERT_EQ(status, 0);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(b.w[3 + c], (up.w[c] - um.w[c]) / (2 * h), 2e-2f) << "seed " << seed << " id " << id;
                EXPECT_NEAR(b.w[6 + c], (vp.w[c] - vm.w[c]) / (2 * h), 2e-2f) << "seed " << seed << " id " << id;
            }
            // The normal from evsrfn must have unit length and a zero dot product with both
            // derivatives.
            EXPECT_NEAR(std::hypot(normal[0], normal[1], normal[2]), 1.0f, 1e-5f);
            EXPECT_NEAR(normal[0] * b.w[3] + normal[1] * b.w[4] + normal[2] * b.w[5], 0.0f, 1e-4f);
            EXPECT_NEAR(normal[0] * b.w[6] + normal[1] * b.w[7] + normal[2] * b.w[8], 0.0f, 1e-4f);
        }
        // After all the evaluations, the buffer still holds the surface id at kSurfaceBufferId.
        EXPECT_EQ(static_cast<int>(buffer[kSurfaceBufferId]), id);
    }
    word patch[kSurfaceBufferWords];
    int status = 0;
    surface_buffer_load(3, patch, status);
    // The range entry at kSurfaceBufferRange + 4 reads −1 for the backwards v range [1, 0].
    EXPECT_EQ(word_to_real(patch[kSurfaceBufferRange + 4]), -1.0f) << "a v range that runs backwards";
    // At the corner u = 4, v = 0, the patch must pass exactly through the last control point (3,
    // 3, 2).
    const block_t corner = surface_at(patch, 4, 0);
    EXPECT_EQ(std::vector<float>(corner.w, corner.w + 3), (std::vector<float>{3, 3, 2}));
    int first = 0, second = 0;
    // The sphere's range_check [2, 0] comes back as the two flag words, so 2·10 + 0 = 20.
    surface_flag_words(2, first, second, status);
    EXPECT_EQ(first * 10 + second, 20);
    // Save, reload, save again: the text must be identical, so saving is stable across a reload.
    const std::string saved = vantu::control::save_part_text();
    vantu::control::load_part_text(saved, "saved");
    EXPECT_EQ(vantu::control::save_part_text(), saved);
    // An id that has no entity gives status −5.
    surface_buffer_load(99, patch, status);
    EXPECT_EQ(status, -5);
    vantu::control::reset();
}

TEST(ParametricSurfaces, MalformedSurfacesAreRefused)
{
    // Each part breaks one rule: a plane without v_axis, a sphere of radius 0, a bicubic with one
    // point, and a sphere whose u range [1, 1] is empty. Every one of them must throw on load.
    const char* const bad[] = {
        R"({"entities": [{"id": 1, "kind": "plane", "origin": [0, 0, 0], "u_axis": [1, 0, 0]}]})",
        R"({"entities": [{"id": 1, "kind": "sphere", "centre": [0, 0, 0], "radius": 0}]})",
        R"({"entities": [{"id": 1, "kind": "bicubic", "points": [[0, 0, 0]]}]})",
        R"({"entities": [{"id": 1, "kind": "sphere", "centre": [0, 0, 0], "radius": 1, "u_range": [1, 1]}]})",
    };
    for (const char* part : bad) {
        vantu::control::reset();
        EXPECT_THROW(vantu::control::load_part_text(part, "part"), std::exception) << part;
    }
    vantu::control::reset();
}

// Point to segment and line to line, against worked cases.
TEST(ParametricSurfaces, DistancesInSpace)
{
    // Worked cases against the segment (0,0,0)–(4,0,0). The point (2,3,4) projects inside at t =
    // 0.5 with status 0. The point (−3,4,0) falls before the start, so t = 0 with status 1. The
    // point (7,0,4) falls past the end, so t = 1 with status 2. Each distance is √(9 + 16) = 5.
    struct row {
        double p[3];
        double distance, t;
        int status;
    };
    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0};
    const row rows[] = {{{2, 3, 4}, 5, 0.5, 0}, {{-3, 4, 0}, 5, 0, 1}, {{7, 0, 4}, 5, 1, 2}};
    for (const row& r : rows) {
        double distance = 0, t = 0;
        int status = 9;
        dislps(r.p, a, b, distance, t, status);
        EXPECT_NEAR(distance, r.distance, 1e-12);
        EXPECT_NEAR(t, r.t, 1e-12);
        EXPECT_EQ(status, r.status);
    }
    // Line A runs along x, and line B runs parallel to y at x = 1, z = 3. The closest points are
    // (1,0,0) and (1,0,3), at s = t = 0.5.
    const float a1[3] = {0, 0, 0}, a2[3] = {2, 0, 0}, b1[3] = {1, -1, 3}, b2[3] = {1, 1, 3};
    float on_a[3], on_b[3], s = 0, t = 0;
    int status = 9;
    dminll(a1, a2, b1, b2, on_a, on_b, s, t, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::vector<float>({on_a[0], on_a[1], on_a[2], on_b[0], on_b[1], on_b[2], s, t}),
              std::vector<float>({1, 0, 0, 1, 0, 3, 0.5f, 0.5f}));
    // Passing b1 twice gives a second line of zero length, which returns status −1.
    dminll(a1, a2, b1, b1, on_a, on_b, s, t, status);
    EXPECT_EQ(status, -1);
}
