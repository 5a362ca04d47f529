// Geometry entities of the procedures (host/vantu_geom.hpp): kinds read from the entity words,
// the temporary links and the recorded lengths, which persist in the part file's
// "geom_entities" section as {"temporaries": [[id, tmp], ...], "lengths": [[id, length], ...]}.
#include "host/vantu_geom.hpp"

#include "host/control.hpp"
#include "host/control/geom_entities.hpp"
#include "host/core/component.hpp"
#include "host/core/entity_store.hpp"
#include "host/core/faults.hpp"
#include "host/core/trace.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Modes of get_set_idtmp; kNone is the read answer when no temporary is linked; kMissing means no
// entity has the id, and kRefused means the entity or mode does not fit the call.
constexpr int kRead = 1, kWrite = 2;
constexpr int kNone = -1;
constexpr int kRefused = -1, kMissing = -5;

// Both maps are keyed by entity id; being ordered, they save in ascending id order.
struct geom_state {
    std::map<int, int> temporaries;
    std::map<int, int> lengths;
};

geom_state& current_geom_state()
{
    static auto* s = new geom_state;
    return *s;
}

// When a fault is armed for the call, its value becomes the status, and the caller skips its work
// but still traces.
bool faulted(const char* call, int& status)
{
    if (auto fault = vantu::fault_hit(call)) {
        status = *fault;
        return true;
    }
    return false;
}

std::string args(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

// Used by get_geom_info and get_geom_type alike, so both answer the same word. The entity must
// exist and be of the geometry class and type with enough words; otherwise the status is kMissing
// or kRefused, and kind is left as it was.
void geometry_kind(const char* call, int id, int& kind, int& status)
{
    status = 0;
    if (!faulted(call, status)) {
        const vantu::entity* e = vantu::find_entity(id);
        if (!e)
            status = kMissing;
        else if (e->entity_class != kGeometryClass || e->type != kGeometryType ||
                 e->words.size() <= static_cast<std::size_t>(kGeometryKindWord))
            status = kRefused;
        else
            kind = e->words[kGeometryKindWord];
    }
    vantu::trace_call(call, std::to_string(id), status);
}

void reset_geom_entities() { current_geom_state() = geom_state{}; }

void save_geom_entities(nlohmann::json& section)
{
    section["temporaries"] = nlohmann::json::array();
    // Each entry is written as a two-element array [id, value], the shape load_geom_entities reads
    // back with at(0) and at(1).
    for (const auto& [id, tmp] : current_geom_state().temporaries) section["temporaries"].push_back({id, tmp});
    section["lengths"] = nlohmann::json::array();
    for (const auto& [id, length] : current_geom_state().lengths) section["lengths"].push_back({id, length});
}

void load_geom_entities(const nlohmann::json& section)
{
    // An absent key reads as an empty array. A pair that is too short or not integer throws a json
    // exception, which becomes a part_error naming the section. Entries go into the maps as they
    // stand, and an id listed twice keeps its last value.
    try {
        for (const auto& pair : section.value("temporaries", nlohmann::json::array()))
            current_geom_state().temporaries[pair.at(0).get<int>()] = pair.at(1).get<int>();
        for (const auto& pair : section.value("lengths", nlohmann::json::array()))
            current_geom_state().lengths[pair.at(0).get<int>()] = pair.at(1).get<int>();
    } catch (const nlohmann::json::exception& e) {
        throw vantu::control::part_error(std::string("geom_entities: ") + e.what());
    }
}

const bool geom_entities_registered =
    vantu::register_component({"geom_entities", reset_geom_entities, save_geom_entities, load_geom_entities, nullptr});

}  // namespace

void get_geom_info(int id, int& kind, int& status) { geometry_kind("get_geom_info", id, kind, status); }
void get_geom_type(int id, int& type, int& status) { geometry_kind("get_geom_type", id, type, status); }

// The entity must exist for either mode. A write of a positive tmp links it, while zero or below
// removes the link; tmp is only changed on a read, where it gets kNone when nothing is linked.
void get_set_idtmp(int mode, int id, int& tmp, int& status)
{
    status = 0;
    if (faulted("get_set_idtmp", status)) {
    } else if (!vantu::find_entity(id)) {
        status = kMissing;
    } else if (mode == kRead) {
        auto it = current_geom_state().temporaries.find(id);
        tmp = it == current_geom_state().temporaries.end() ? kNone : it->second;
    } else if (mode == kWrite) {
        if (tmp > 0)
            current_geom_state().temporaries[id] = tmp;
        else
            current_geom_state().temporaries.erase(id);
    } else {
        status = kRefused;
    }
    vantu::trace_call("get_set_idtmp", args(mode, id), status);
}

void cpy_geom(int from, int to, int& status)
{
    status = 0;
    if (!faulted("cpy_geom", status)) {
        const vantu::entity* source = vantu::find_entity(from);
        vantu::entity* target = vantu::find_entity(to);
        // Only the word vector is copied; the recorded temporary and length of the target stay as
        // they were.
        if (!source || !target)
            status = kMissing;
        else
            target->words = source->words;
    }
    vantu::trace_call("cpy_geom", args(from, to), status);
}

void update_geom_length(int id, int length, int& status)
{
    status = 0;
    // The length is kept only in the map; the entity's words are not touched.
    if (!faulted("update_geom_length", status)) {
        if (vantu::find_entity(id))
            current_geom_state().lengths[id] = length;
        else
            status = kMissing;
    }
    vantu::trace_call("update_geom_length", args(id, length), status);
}

void egsize(int id, int& size, int& status)
{
    status = 0;
    if (!faulted("egsize", status)) {
        const vantu::entity* e = vantu::find_entity(id);
        if (e)
            size = static_cast<int>(e->words.size());
        else
            status = kMissing;
    }
    // Only a call count is traced, without arguments or status.
    vantu::trace_count("egsize");
}

int entsta(int id)
{
    const int exists = vantu::find_entity(id) ? 1 : 0;
    vantu::trace_call("entsta", std::to_string(id), exists);
    return exists;
}

namespace vantu::control {

// Answers -1 when nothing is linked, the same value get_set_idtmp reads as kNone.
int geometry_temporary(int id)
{
    auto it = current_geom_state().temporaries.find(id);
    return it == current_geom_state().temporaries.end() ? -1 : it->second;
}

int geometry_length(int id)
{
    auto it = current_geom_state().lengths.find(id);
    return it == current_geom_state().lengths.end() ? -1 : it->second;
}

}  // namespace vantu::control
