// The host's selection list (sllen, sldelr, slpsh3, pickm_push), the box and point inputs
// (draw_box, get_box_coor, ncs_get_point), point patterns (drppts) and the associativity table
// of picked entities (ncs_table_insert, ncs_table_delete). Session state, reset with the host.
#include "host/vantu_selection.hpp"

#include "host/control/selection.hpp"
#include "host/core/component.hpp"
#include "host/core/entity_store.hpp"
#include "host/core/faults.hpp"
#include "host/core/script_engine.hpp"
#include "host/core/selection_runs.hpp"
#include "host/core/trace.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace vantu {

namespace {

// The only kind pickm_push accepts; any other kind is refused with status -1.
constexpr int kEdgeKind = 4;

// Holds the picked entries, kept in runs by selection_runs, and the last box from draw_box as min
// x, min y, max x, max y. It also holds the (type, entity) pairs from ncs_table_insert, in
// insertion order and with duplicates allowed.
struct selection_state {
    selection_runs list;
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::pair<int, int>> associations;
};

// A single function-local instance per process, made on first use.
selection_state& current_selection_state()
{
    static selection_state s;
    return s;
}

// Assigning a fresh default state empties the list and the associations and zeroes the box in one
// step.
void reset_selection() { current_selection_state() = selection_state{}; }

// Runs during static initialisation; the bool exists only so the registration call has an
// initializer to sit in.
const bool selection_registered = register_component({"selection", reset_selection, nullptr, nullptr, nullptr});

// One point event of the script: 0 with the point, or the exit code.
int ask_point(std::string_view call, const std::string& text, float* point)
{
    // Looks up the scripted answer for this prompt; when no answer is found, the status becomes
    // script::kCancel.
    const script::event e{script::event_kind::point, call, text};
    const script::step* given = script::find_answer(e);
    const int status = given ? given->code : script::kCancel;
    // The point is written only on success, so on cancel or any other code the caller's buffer
    // keeps its earlier contents.
    if (status == 0) {
        for (int i = 0; i < 3; ++i) point[i] = static_cast<float>(given->point[i]);
        script::answered(e, given,
                         "(" + script::real_text(point[0]) + ", " + script::real_text(point[1]) + ", " +
                             script::real_text(point[2]) + ")");
    } else {
        script::answered(e, given, std::to_string(status));
    }
    return status;
}

}  // namespace

namespace control {
// The entries in order, made on asking (the list keeps them in runs) and kept until asked again.
const std::vector<selection_entry>& selection_list()
{
    // Rebuilt from the runs on every call, so a reference taken earlier sees the newest contents
    // once this is called again.
    static std::vector<selection_entry> entries;
    entries = current_selection_state().list.entries();
    return entries;
}
// Returns the live vector, so later inserts and deletes show through the reference.
const std::vector<std::pair<int, int>>& associations() { return current_selection_state().associations; }
}  // namespace control

}  // namespace vantu

int sllen() { return static_cast<int>(vantu::current_selection_state().list.size()); }

void sldelr(int first, int last, int& status)
{
    auto& list = vantu::current_selection_state().list;
    status = -1;
    // Accepts a 1-based inclusive range inside the list and passes a zero-based start with last as
    // the end: first 2 and last 3 on a list of 4 give erase(1, 3). Any other range leaves the list
    // unchanged with status -1.
    if (first >= 1 && first <= last && last <= static_cast<int>(list.size())) {
        list.erase(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last));
        status = 0;
    }
    vantu::trace_call("sldelr", std::to_string(first) + "," + std::to_string(last), status);
}

void slrjct(int& status)
{
    auto& list = vantu::current_selection_state().list;
    status = -1;
    // Drops only the most recent entry; an empty list gives -1. The trace records the size after
    // the drop.
    if (list.size() > 0) {
        list.pop_back();
        status = 0;
    }
    vantu::trace_call("slrjct", std::to_string(list.size()), status);
}

namespace vantu {

// The checks run in order: an injected fault, then a missing entity (-5). Only when both pass is
// an entry of kind 0 built, so an empty optional always comes with a nonzero status.
std::optional<control::selection_entry> checked_curve_entry(int entity, const float* point, int& status)
{
    std::optional<control::selection_entry> e;
    status = 0;
    if (auto fault = fault_hit("slpsh3")) {
        status = *fault;
    } else if (find_entity(entity) == nullptr) {
        status = -5;
    } else {
        e = control::selection_entry{entity, 0, {}};
        // Without a point, the entry keeps the point its default construction gave it.
        if (point) std::copy(point, point + 3, e->point.begin());
    }
    trace_call("slpsh3", std::to_string(entity), status);
    return e;
}

void push_selection_loop(std::vector<control::selection_entry> entries)
{
    // Takes the entries by value and moves them into the list as one loop.
    current_selection_state().list.push_loop(std::move(entries));
}

}  // namespace vantu

void slpsh3(int entity, const float* point, int& status)
{
    // Pushes only when the check produced an entry; the status is already set either way.
    if (const auto e = vantu::checked_curve_entry(entity, point, status))
        vantu::current_selection_state().list.push(*e);
}

void pickm_push(int kind, int unique_id, int /*type*/, int& status)
{
    // The type argument is ignored; the entry stores unique_id as its entity and kind as its kind.
    status = kind == vantu::kEdgeKind ? 0 : -1;
    if (status == 0) vantu::current_selection_state().list.push({unique_id, kind, {}});
    vantu::trace_call("pickm_push", std::to_string(kind) + "," + std::to_string(unique_id), status);
}

void draw_box(int& status)
{
    float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    status = vantu::ask_point("draw_box", "drag a box: first corner", a);
    // The second corner is asked for only after the first succeeds, so a cancel on the first
    // prompt gives a single script event.
    if (status == 0) status = vantu::ask_point("draw_box", "drag a box: second corner", b);
    if (status == 0) {
        // Normalised so the order of the corners does not matter: a = (5, 1) and b = (2, 4) give
        // box (2, 1, 5, 4). The z values are dropped, and on failure the box keeps its earlier
        // value.
        float* box = vantu::current_selection_state().box;
        box[0] = std::min(a[0], b[0]);
        box[1] = std::min(a[1], b[1]);
        box[2] = std::max(a[0], b[0]);
        box[3] = std::max(a[1], b[1]);
    }
    vantu::trace_call("draw_box", "", status);
}

void get_box_coor(float* box)
{
    // Copies all four values; a null buffer is ignored.
    if (box) std::copy(vantu::current_selection_state().box, vantu::current_selection_state().box + 4, box);
}

void ncs_get_point(int mode, float* point, int& entity, int& status)
{
    float p[3] = {0, 0, 0};
    status = vantu::ask_point("ncs_get_point", "indicate a point (mode " + std::to_string(mode) + ")", p);
    // The point and entity are written only on success with a non-null buffer; otherwise the
    // entity keeps whatever the caller passed. The mode only appears in the prompt and the trace.
    if (status == 0 && point) {
        std::copy(p, p + 3, point);
        entity = -1;
    }
    vantu::trace_call("ncs_get_point", std::to_string(mode), status);
}

void drppts(int pattern, int room, float* points, int& count, int& status)
{
    const vantu::entity* e = vantu::find_entity(pattern);
    count = 0;
    status = -1;
    // A pattern entity stores its point count in word 0, followed by x, y, z for each point.
    if (e && e->entity_class == kPatternClass && e->type == kPatternType && !e->words.empty()) {
        const int n = e->words[0];
        // Requires all 3 n + 1 words to be present; two points need at least 7 words.
        if (n >= 0 && static_cast<std::size_t>(n) * 3 + 1 <= e->words.size()) {
            count = n;
            // The count is reported even when the points do not fit: n = 2 with room 1 gives count
            // 2 and status -2, and nothing is written.
            status = (n > room || (n > 0 && points == nullptr)) ? -2 : 0;
            for (int i = 0; status == 0 && i < 3 * n; ++i)
                points[i] = word_to_real(e->words[static_cast<std::size_t>(i) + 1]);
        }
    }
    vantu::trace_call("drppts", std::to_string(pattern), status);
}

// The entity number itself serves as the unique id.
int ncs_obj_uid(int entity) { return entity; }

// Generation 1 for an existing entity and 0 otherwise.
int ncs_get_generation_number(int entity) { return vantu::find_entity(entity) ? 1 : 0; }

void ncs_table_insert(int type, int entity, int /*unique_id*/, int /*generation*/, int& status)
{
    // Only existing entities are recorded; unique_id and generation are ignored, and a repeated
    // pair is appended again.
    status = vantu::find_entity(entity) ? 0 : -1;
    if (status == 0) vantu::current_selection_state().associations.emplace_back(type, entity);
    vantu::trace_call("ncs_table_insert", std::to_string(type) + "," + std::to_string(entity), status);
}

void ncs_table_delete(int type, int entity, int& status)
{
    auto& a = vantu::current_selection_state().associations;
    // Removes only the first matching pair, so duplicates need one delete each; a pair that is not
    // present gives status 1 rather than -1.
    const auto it = std::find(a.begin(), a.end(), std::make_pair(type, entity));
    status = it == a.end() ? 1 : 0;
    if (it != a.end()) a.erase(it);
    vantu::trace_call("ncs_table_delete", std::to_string(type) + "," + std::to_string(entity), status);
}
