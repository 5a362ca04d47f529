// The association records of procedures and their tree (host/vantu_assoc_records.hpp). The steps
// and the edited and changed entities come from the tests; the tree lasts for the session.
#include "host/vantu_assoc_records.hpp"

#include "host/control/assoc_records.hpp"
#include "host/core/component.hpp"
#include "host/core/entity_store.hpp"
#include "host/core/faults.hpp"
#include "host/core/flags.hpp"
#include "host/core/trace.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// kWholeTree lets asseqa accept any step whose procedure has a node of kind kProcedureNode in the
// tree; eucs answers 1 for entities of class kUcsClass.
constexpr int kUcsClass = 8, kWholeTree = -1, kProcedureNode = 1;

// Session state: steps, edited, changed and block_of come from the vantu::control setters, the
// tree from ncn_assoc_create_tree and ncn_assoc_add_node, and walk_at is asseqa's cursor between
// calls.
struct assoc_state {
    std::vector<assoc_step> steps;
    std::set<int> edited, changed;
    std::map<int, int> block_of;
    std::vector<vantu::control::assoc_node> tree;
    // Ids start at 1 and, as ncn_assoc_create_tree keeps counting, are not reused until a reset.
    int next_node = 1;
    std::size_t walk_at = 0;
};

assoc_state& current_assoc_state()
{
    static auto* s = new assoc_state;
    return *s;
}

// A reset also sets next_node back to 1 and walk_at back to 0.
void reset_assoc_records() { current_assoc_state() = assoc_state{}; }

// Only a reset hook is given; association state is not saved with the part.
const bool assoc_records_registered =
    vantu::register_component({"assoc_records", reset_assoc_records, nullptr, nullptr, nullptr});

bool in_tree(int procedure)
{
    const auto& tree = current_assoc_state().tree;
    return std::any_of(tree.begin(), tree.end(),
                       [&](const auto& n) { return n.kind == kProcedureNode && n.value == procedure; });
}

bool node_exists(int node)
{
    const auto& tree = current_assoc_state().tree;
    return std::any_of(tree.begin(), tree.end(), [&](const auto& n) { return n.id == node; });
}

}  // namespace

// Returns matching steps one per call in stored order with status 0, or status 1 once none remain;
// with steps of procedures 3, 5, 3, asking for 3 gives the first, then the third, then status 1.
void asseqa(int first, int procedure, assoc_step& step, int& status)
{
    assoc_state& s = current_assoc_state();
    // Any other first value resumes after the last step examined; one cursor serves every
    // procedure asked about.
    if (first == 1) s.walk_at = 0;
    status = 1;
    while (s.walk_at < s.steps.size()) {
        // The cursor passes each candidate, matched or not, so no step is returned twice in one
        // walk.
        const assoc_step& candidate = s.steps[s.walk_at++];
        if (procedure == kWholeTree ? in_tree(candidate.procedure) : candidate.procedure == procedure) {
            step = candidate;
            status = 0;
            break;
        }
    }
    vantu::trace_count("asseqa");
}

int asedit(int entity) { return current_assoc_state().edited.count(entity) != 0 ? 1 : 0; }
int aschge(int entity) { return current_assoc_state().changed.count(entity) != 0 ? 1 : 0; }

int eucs(int entity)
{
    const vantu::entity* e = vantu::find_entity(entity);
    return e && e->entity_class == kUcsClass ? 1 : 0;
}

void ncn_assoc_find_geom_proc(int procedure, std::vector<int>& blocks, int& status)
{
    blocks.clear();
    // A procedure is its own block: with no tree any procedure qualifies, otherwise only one the
    // tree holds.
    if (current_assoc_state().tree.empty() || in_tree(procedure)) blocks.push_back(procedure);
    status = blocks.empty() ? -1 : 0;
    vantu::trace_count("ncn_assoc_find_geom_proc");
}

void ncn_assoc_create_tree(int view, int& root, int& status)
{
    assoc_state& s = current_assoc_state();
    status = 0;
    // An injected fault leaves the tree and root untouched.
    if (auto fault = vantu::fault_hit("ncn_assoc_create_tree")) {
        status = *fault;
    } else {
        s.tree.clear();
        root = s.next_node++;
        s.tree.push_back({root, 0, 0, view});
    }
    vantu::trace_call("ncn_assoc_create_tree", std::to_string(view), status);
}

void ncn_assoc_add_node(int parent, int kind, int id, int& node, int& status)
{
    assoc_state& s = current_assoc_state();
    status = node_exists(parent) ? 0 : -1;
    if (status == 0) {
        node = s.next_node++;
        // The parent already exists, so appending keeps every parent ahead of its children, which
        // ncn_assoc_delete_node relies on.
        s.tree.push_back({node, parent, kind, id});
    }
    vantu::trace_call("ncn_assoc_add_node", std::to_string(kind) + "," + std::to_string(id), status);
}

void ncn_assoc_delete_node(int node, int& status)
{
    assoc_state& s = current_assoc_state();
    status = node_exists(node) ? 0 : -1;
    std::set<int> gone{node};
    // Parents come before their children, so one pass in order collects the whole subtree.
    for (const auto& n : s.tree)
        if (gone.count(n.parent) != 0) gone.insert(n.id);
    std::erase_if(s.tree, [&](const auto& n) { return gone.count(n.id) != 0; });
    vantu::trace_call("ncn_assoc_delete_node", std::to_string(node), status);
}

void get_set_blknum(int mode, int procedure_id, int& block_number)
{
    // Only mode 1 reads; -1 means no block was recorded for the procedure.
    if (mode != 1) return;
    auto it = current_assoc_state().block_of.find(procedure_id);
    block_number = it == current_assoc_state().block_of.end() ? -1 : it->second;
}

int last_geom_temp_id(int id) { return id; }

void gs_check_movmnt(int mode, int& value)
{
    // Any other mode leaves value untouched.
    if (mode == 1) value = vantu::flag_get("check_movmnt");
}

namespace vantu::control {

// asseqa with first=1 starts from the new list's beginning.
void set_assoc_steps(const std::vector<assoc_step>& steps) { current_assoc_state().steps = steps; }
void set_entity_edited(int entity, bool edited)
{
    if (edited)
        current_assoc_state().edited.insert(entity);
    else
        current_assoc_state().edited.erase(entity);
}
void set_entity_changed(int entity, bool changed)
{
    if (changed)
        current_assoc_state().changed.insert(entity);
    else
        current_assoc_state().changed.erase(entity);
}
void set_procedure_block(int procedure_id, int block_number)
{
    current_assoc_state().block_of[procedure_id] = block_number;
}
const std::vector<assoc_node>& assoc_tree() { return current_assoc_state().tree; }

}  // namespace vantu::control
