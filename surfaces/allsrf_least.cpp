// allsrf, least version (see the header).
#include "surfaces/allsrf_least.hpp"

#include "host/vantu_messages.hpp"
#include "pocket_arrays/status_words.hpp"
#include "surfaces/part_surface_sources_least.hpp"
#include "surfaces/tri_model_sources_least.hpp"
#include "surfaces/tri_store_least.hpp"

namespace {

// Reports the text through eroutc and sets status to kFailed; it returns false so that a caller
// can report and stop in one expression.
bool fail(const char* text, int& status)
{
    eroutc(text, 0);
    status = kFailed;
    return false;
}

// Appends the part surface of each id, in order, to the one shared mesh, and treats a null list as
// empty. The first id that fails is reported by number and ends the run with kFailed, while the
// surfaces appended before it stay in the mesh.
bool append_list(int count, const int* ids, tri_mesh& mesh, int& status)
{
    for (int k = 0; k < count && ids != nullptr; ++k) {
        part_surface_mesh_append(ids[k], mesh, status);
        if (status != 0) {
            erou1c("allsrf, NO PART SURFACE", ids[k]);
            status = kFailed;
            return false;
        }
    }
    return true;
}

}  // namespace

void allsrf(int /*reset*/, int count1, const int* ids1, const int* /*aux1*/, int count2, const int* ids2,
            const int* /*aux2*/, int mode, float tolerance, float longest_edge, int /*zero*/, const int (&/*kinds*/)[2],
            int& status)
{
    status = 0;
    if (mode < kApproxFirst || mode > kApproxLast) {
        fail("[allsrf] WRONG APPROXIMATION MODE", status);
        return;
    }
    // The comparisons are negated so that a NaN tolerance or edge length, which fails every
    // comparison, is also rejected.
    if (!(tolerance > 0.0f) || !(longest_edge > 0.0f)) {
        fail("[allsrf] WRONG APPROXIMATION LENGTH", status);
        return;
    }
    tri_mesh mesh;
    // Both lists go into one mesh, so one model is built from all the surfaces. A failure in the
    // first list skips the second list.
    if (!append_list(count1, ids1, mesh, status) || !append_list(count2, ids2, mesh, status)) return;
    tri_model_from_mesh(mesh, status);
    // tri_model_build sets the lane tolerance back to 0, so it is set only here, after a build
    // that succeeded.
    if (status == 0) tri_model_lane_tolerance_set(kDataSurfaceLaneTolerance);
}

void reset_allsrf_handles() { tri_model_module_reset(); }
