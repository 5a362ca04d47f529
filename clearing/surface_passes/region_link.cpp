// Region test of a straight link against the polygons of the current polygon buffer.
#include "clearing/surface_passes/region_link.hpp"

#include "host/vantu.hpp"
#include "pocket/polbuf.hpp"
#include "pocket_arrays/status_words.hpp"

#include <cmath>

namespace {

// The polygons are read from the first one on, starting at its count word.
constexpr int kCountWordMode = 1;

}  // namespace

// Wraps ZCLRLN with a zero offset; the three outputs are zeroed first, so an early return leaves
// no stale counts.
void zclrln_srf(const word* polygons, int polygon_count, int words, const float* a, const float* b,
                int& crossing_count_out, line_crossings& crossings_out, int& span_a_out, int& span_b_out)
{
    crossing_count_out = span_a_out = span_b_out = 0;
    // A link of zero length has no direction, so it is reported as failed through span_a without a
    // crossing search.
    if (a[0] == b[0] && a[1] == b[1]) {
        span_a_out = kFailed;
        return;
    }
    ZCLRLN(polygons, polygon_count, words, 0.0f, a, b, crossing_count_out, crossings_out, span_a_out, span_b_out);
}

// Returns 1 when the link a-b is judged inside the buffer's region, and 0 when it is not or when
// any buffer read fails.
int link_inside_region(const float* a, const float* b)
{
    int status = 0, count = 0, words = 0;
    float origin[2] = {0.0f, 0.0f}, direction[2] = {0.0f, 0.0f};
    polbuf_get_dval(origin[0], origin[1], status);
    if (status != 0) return 0;
    polbuf_get_pair(direction[0], direction[1], status);
    if (status != 0) return 0;
    const word* polygons = polbuf_get_ptr(kCountWordMode, 1, status);
    if (status != 0 || polygons == nullptr) return 0;
    polbuf_get_npol(count, status);
    if (status != 0) return 0;
    polbuf_get_size(words, status);
    if (status != 0) return 0;
    // Both ends are shifted to the buffer's origin and turned by the angle of its direction pair
    // before the crossing test.
    const float angle = std::atan2(direction[1], direction[0]);
    const float a0[2] = {a[0] - origin[0], a[1] - origin[1]}, b0[2] = {b[0] - origin[0], b[1] - origin[1]};
    float pa[2], pb[2];
    hatchx(angle, a0, pa);
    hatchx(angle, b0, pb);
    line_crossings crossings{};
    int crossing_count = 0, span_a = 0, span_b = 0;
    zclrln_srf(polygons, count, words, pa, pb, crossing_count, crossings, span_a, span_b);
    if (span_a < 0) return 0;
    // A link with no crossings is taken as inside.
    if (crossing_count == 0) return 1;
    // A span counts as inside when it is odd and within 1..crossing_count. For example, with 4
    // crossings, spans 1 and 3 pass, while spans 0, 2 and 4 fail.
    const auto inside = [&](int span) { return span >= 1 && span <= crossing_count && span % 2 == 1; };
    // Both ends must be inside and at most one span apart.
    return inside(span_a) && inside(span_b) && std::abs(span_a - span_b) <= 1 ? 1 : 0;
}
