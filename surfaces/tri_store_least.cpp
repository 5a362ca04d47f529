// The triangle model of the part surfaces, least version (see the header): the arrays of the
// model in host dynamic arrays, their triangle records with plane and box, and the quadtree.
// A triangle goes into the deepest quadtree cell at least as large as its box that holds its
// box's centre; each node keeps the box and the highest corner of its whole subtree, so a
// search can skip a subtree whose box is out of reach or too low.
#include "surfaces/tri_store_least.hpp"

#include "host/vantu_memory.hpp"
#include "host/vantu_messages.hpp"
#include "pocket_arrays/status_words.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// These are the model's shared state. tri_model_module_reset zeroes both.
tri_store tri_store_block;
qt_nodes_block qt_nodes;

namespace {

// Quadtree boxes are held in integer micrometres, converted from millimetre coordinates.
constexpr float kMicrometresPerMillimetre = 1000.0f;
// A normal shorter than this (twice the area of the triangle, in square millimetres) is not
// formed: the triangle has no area and keeps (0, 0, 1).
constexpr double kNoArea = 1.0e-12;

tri_store& store = tri_store_block;

void fail(const char* text, int& status)
{
    eroutc(text, 0);
    status = kFailed;
}

// Base address of an open model array holding at least `count` elements, else null.
void* array_of(int handle, int count)
{
    // A negative handle, or an array holding fewer entries than the model claims, gives null, so
    // callers get one test for a missing model.
    if (handle < 0 || MM_CUR_N_ENTRIES(handle) < count) return nullptr;
    return mmcptr(handle);
}

// Closes only when the array still has a base address. The handle becomes -1 in every case, so a
// second close does nothing.
void close_array(int& handle)
{
    int status = 0;
    if (handle >= 0 && mmcptr(handle) != nullptr) MM_CLOSE(handle, status);
    handle = -1;
}

bool open_array(int element_size, int count, int& handle, void*& base, int& status)
{
    // On failure the handle is set to -1 and status to kFailed, so tri_model_build's release skips
    // this array.
    MM_OPEN_ARRAY(element_size, count, handle, base, status);
    if (status == 0 && base != nullptr) return true;
    handle = -1;
    fail("tri_model_build, DYNAMIC MEMORY PROBLEM", status);
    return false;
}

// The record of one triangle: its plane with the normal turned upwards, and its box.
qt_entry triangle_record(const float* nodes, const int* numbers)
{
    qt_entry e{};
    float corners[9];
    for (int k = 0; k < 3; ++k) {
        e.nodes[k] = numbers[k];
        std::memcpy(corners + 3 * k, nodes + 3 * (numbers[k] - 1), 3 * sizeof(float));
    }
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = static_cast<double>(corners[3 + k]) - corners[k];
        v[k] = static_cast<double>(corners[6 + k]) - corners[k];
    }
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > kNoArea) {
        const double sign = n[2] < 0.0 ? -1.0 : 1.0;
        for (double& c : n) c *= sign / length;
    } else {
        n[0] = n[1] = 0.0;
        n[2] = 1.0;
    }
    for (int k = 0; k < 3; ++k) e.normal[k] = static_cast<float>(n[k]);
    e.d = static_cast<float>(-(n[0] * corners[0] + n[1] * corners[1] + n[2] * corners[2]));
    qt_triangle_box(corners, e.box);
    return e;
}

// The highest z of the triangle's three corners, which feeds the top_z of the subtree.
float top_of(const float* nodes, const qt_entry& e)
{
    float top = nodes[3 * (e.nodes[0] - 1) + 2];
    for (int k = 1; k < 3; ++k) top = std::max(top, nodes[3 * (e.nodes[k] - 1) + 2]);
    return top;
}

// Cell size of a level along one axis of the root box, in micrometres.
double cell_size(int low, int high, int level) { return (static_cast<double>(high) - low) / (1 << level); }

// The node of the deepest cell at least as large as the box that holds the box's centre.
int node_for_box(const int* box)
{
    // The level rises while the next level's cells are still at least as wide and as tall as the
    // box, stopping at kQtLevels - 1. The centre's cell is clamped into the grid. Nodes are
    // numbered by level, with the children of node i at 4i+1 to 4i+4, and each level's bits pick a
    // child as 1 + xbit + 2·ybit. For example, level 2 with ix=3 and iy=1 gives node 2, then 4·2 +
    // 1 + 1 + 2 = 12, the last child of node 2.
    const int* root = qt_nodes.root_box;
    const double width = static_cast<double>(box[2]) - box[0], height = static_cast<double>(box[3]) - box[1];
    int level = 0;
    while (level + 1 < kQtLevels && cell_size(root[0], root[2], level + 1) >= width &&
           cell_size(root[1], root[3], level + 1) >= height)
        ++level;
    const double cx = 0.5 * (static_cast<double>(box[0]) + box[2]), cy = 0.5 * (static_cast<double>(box[1]) + box[3]);
    const int cells = 1 << level;
    auto cell_of = [cells](double centre, int low, double size) {
        // A root box with no extent along an axis puts every centre in cell 0 instead of dividing
        // by zero.
        if (!(size > 0.0)) return 0;
        return std::clamp(static_cast<int>(std::floor((centre - low) / size)), 0, cells - 1);
    };
    const int ix = cell_of(cx, root[0], cell_size(root[0], root[2], level));
    const int iy = cell_of(cy, root[1], cell_size(root[1], root[3], level));
    int node = 0;
    for (int l = level - 1; l >= 0; --l) node = 4 * node + 1 + ((ix >> l) & 1) + 2 * ((iy >> l) & 1);
    return node;
}

// A counting sort: the triangles are counted per home node, running sums give each node's first
// slot, and the list is then filled so that each node's triangles lie together in list[first,
// first + count).
void build_quadtree(const float* nodes, const qt_entry* entries, int count, int* list)
{
    std::memset(&qt_nodes, 0, sizeof qt_nodes);
    int* root = qt_nodes.root_box;
    // These sentinels are always overwritten, because tri_model_build passes at least one
    // triangle.
    root[0] = root[1] = INT_MAX;
    root[2] = root[3] = INT_MIN;
    for (int t = 0; t < count; ++t) {
        root[0] = std::min(root[0], entries[t].box[0]);
        root[1] = std::min(root[1], entries[t].box[1]);
        root[2] = std::max(root[2], entries[t].box[2]);
        root[3] = std::max(root[3], entries[t].box[3]);
    }
    // Each level starts at index 4·previous + 1, so level 1 is nodes 1 to 4, level 2 is nodes 5 to
    // 20, and so on.
    for (int i = 0, level = 0, next_level = 1; i < kQtNodes; ++i) {
        if (i == next_level) next_level = 4 * next_level + 1, ++level;
        qt_nodes.nodes[i].level = level;
    }
    std::vector<int> home(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t) {
        home[t] = node_for_box(entries[t].box);
        ++qt_nodes.nodes[home[t]].count;
    }
    for (int i = 0, first = 0; i < kQtNodes; ++i) {
        qt_nodes.nodes[i].first = first;
        first += qt_nodes.nodes[i].count;
    }
    std::vector<int> filled(kQtNodes, 0);
    for (int t = 0; t < count; ++t) list[qt_nodes.nodes[home[t]].first + filled[home[t]]++] = t;

    // Subtree boxes, tops and counts, children before parents.
    for (int i = kQtNodes - 1; i >= 0; --i) {
        // Every node starts as an empty box with top -inf and counts only its own triangles, then
        // grows.
        qt_node& node = qt_nodes.nodes[i];
        node.box[0] = node.box[1] = INT_MAX;
        node.box[2] = node.box[3] = INT_MIN;
        node.top_z = -HUGE_VALF;
        node.subtree = node.count;
        auto widen = [&node](const int* box, float top) {
            node.box[0] = std::min(node.box[0], box[0]);
            node.box[1] = std::min(node.box[1], box[1]);
            node.box[2] = std::max(node.box[2], box[2]);
            node.box[3] = std::max(node.box[3], box[3]);
            node.top_z = std::max(node.top_z, top);
        };
        for (int k = 0; k < node.count; ++k) {
            const qt_entry& e = entries[list[node.first + k]];
            widen(e.box, top_of(nodes, e));
        }
        // Children have higher indices than their parent, so the backward walk has finished them
        // before the parent. Empty subtrees are skipped, so their sentinel boxes never widen the
        // parent.
        for (int c = 4 * i + 1; c <= 4 * i + 4 && c < kQtNodes; ++c) {
            const qt_node& child = qt_nodes.nodes[c];
            if (child.subtree == 0) continue;
            node.subtree += child.subtree;
            widen(child.box, child.top_z);
        }
    }
}

}  // namespace

// Each bound is widened by 1 µm before the cast truncates toward zero. For example, a low x of
// 2.0005 mm gives 2000.5 - 1 = 1999.5, stored as 1999.
void qt_triangle_box(const float* corners, int* box)
{
    for (int axis = 0; axis < 2; ++axis) {
        const float low = std::min({corners[axis], corners[3 + axis], corners[6 + axis]});
        const float high = std::max({corners[axis], corners[3 + axis], corners[6 + axis]});
        box[axis] = static_cast<int>(kMicrometresPerMillimetre * low - 1.0f);
        box[2 + axis] = static_cast<int>(kMicrometresPerMillimetre * high + 1.0f);
    }
}

// Every node number is checked before the old model is released, so bad input leaves the previous
// model in place. The nodes are copied, the xyz box is taken over all nodes, and then the triangle
// records and the quadtree are built.
void tri_model_build(const float* nodes, int node_count, const int* triangles, int triangle_count, int& status)
{
    status = kGoOn;
    if (nodes == nullptr || triangles == nullptr || node_count < 1 || triangle_count < 1) {
        fail("tri_model_build, NO TRIANGLES", status);
        return;
    }
    for (long k = 0; k < 3L * triangle_count; ++k) {
        if (triangles[k] < 1 || triangles[k] > node_count) {
            fail("tri_model_build, WRONG NODE NUMBER", status);
            return;
        }
    }
    // The release also resets the whole store, which clears the handles and counts before the new
    // arrays open.
    tri_model_release(status);
    void* node_base = nullptr;
    void* entry_base = nullptr;
    void* list_base = nullptr;
    if (!open_array(3 * sizeof(float), node_count, store.node_handle, node_base, status) ||
        !open_array(sizeof(qt_entry), triangle_count, store.entry_handle, entry_base, status) ||
        !open_array(sizeof(int), triangle_count, store.list_handle, list_base, status)) {
        // The open failure keeps its kFailed status, and the release discards its own status, so
        // arrays opened earlier in this call are closed.
        int ignored = 0;
        tri_model_release(ignored);
        return;
    }
    float* stored_nodes = static_cast<float*>(node_base);
    std::memcpy(stored_nodes, nodes, sizeof(float) * 3 * static_cast<std::size_t>(node_count));
    store.node_count = node_count;
    store.lane_tolerance = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        store.box[axis] = store.box[3 + axis] = nodes[axis];
        for (int k = 1; k < node_count; ++k) {
            store.box[axis] = std::min(store.box[axis], nodes[3 * k + axis]);
            store.box[3 + axis] = std::max(store.box[3 + axis], nodes[3 * k + axis]);
        }
    }
    qt_entry* entries = static_cast<qt_entry*>(entry_base);
    for (int t = 0; t < triangle_count; ++t) entries[t] = triangle_record(stored_nodes, triangles + 3 * t);
    store.entry_count = triangle_count;
    build_quadtree(stored_nodes, entries, triangle_count, static_cast<int*>(list_base));
}

void tri_model_release(int& status)
{
    // Closes all three arrays and then zeroes the store, including the lane tolerance and the grid
    // switch, and the quadtree.
    status = kGoOn;
    close_array(store.node_handle);
    close_array(store.entry_handle);
    close_array(store.list_handle);
    tri_model_module_reset();
}

bool tri_model_held()
{
    // A model counts as held only when it has triangles and all three arrays are reachable at
    // their recorded sizes.
    return store.entry_count > 0 && tri_model_nodes() != nullptr && tri_model_entries() != nullptr &&
           tri_model_list() != nullptr;
}

float tri_model_lane_tolerance() { return store.lane_tolerance; }

void tri_model_lane_tolerance_set(float tolerance) { store.lane_tolerance = tolerance; }

int tri_model_grid_switch() { return store.grid_switch; }

void tri_model_module_reset()
{
    // Only tri_model_release closes the arrays before this reset.
    store = tri_store{};
    std::memset(&qt_nodes, 0, sizeof qt_nodes);
}

const float* tri_model_nodes() { return static_cast<const float*>(array_of(store.node_handle, store.node_count)); }
const qt_entry* tri_model_entries()
{
    return static_cast<const qt_entry*>(array_of(store.entry_handle, store.entry_count));
}
const int* tri_model_list() { return static_cast<const int*>(array_of(store.list_handle, store.entry_count)); }

bool tri_model_arrays_get(std::string_view caller, tri_model_arrays& arrays)
{
    // Returns all three pointers even on failure. If any is null, the message names the caller and
    // the result is false.
    arrays = {tri_model_nodes(), tri_model_entries(), tri_model_list()};
    if (arrays.nodes != nullptr && arrays.entries != nullptr && arrays.list != nullptr) return true;
    eroutc(std::string(caller) + ", NO TRIANGLE MODEL", 0);
    return false;
}
