// Geometry entities of a procedure and their temporary chains.
#include "toolpath/proc_geom_entities.hpp"

#include "host/vantu.hpp"
#include "pocket_arrays/status_words.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The mode word of get_set_idtmp: kRead fetches an entity's temporary into the out argument and
// kWrite stores the given value as that temporary.
constexpr int kRead = 1, kWrite = 2;
// update_proc_geoms does its work only when its mode equals kSettle; any other mode returns at
// once with status 0.
constexpr int kSettle = 1;
constexpr int kSetId = 1;
// The header written by create_geom_ent: a -1 word, the name's padded characters from the second
// word on, the version number, the kind and a closing zero.
constexpr int kHeadWords = 6;
constexpr int kNameChars = 8;

// The pair table holds kPairs couples of words, the flag at index 2k and the entity id at 2k + 1;
// for k = 3 the flag is word 6 and the id is word 7.
int pair_id(const geom_pair_words& pairs, int k) { return pairs[static_cast<std::size_t>(2 * k + 1)]; }
word& pair_flag(geom_pair_words& pairs, int k) { return pairs[static_cast<std::size_t>(2 * k)]; }

// Packs the three prgrel values and the prgpsn and prgsrn values into one integer, two decimal
// places each for the last two: 5, 1, 2 with 3 and 7 gives ((512 * 100) + 3) * 100 + 7 = 5120307.
int program_version_number()
{
    int r1 = 0, r2 = 0, r3 = 0;
    prgrel(r1, r2, r3);
    return ((100 * r1 + 10 * r2 + r3) * 100 + prgpsn()) * 100 + prgsrn();
}

// The temporary of an entity (-1 none); false when the host call fails.
bool temporary_of(int id, int& tmp)
{
    int status = 0;
    // tmp starts at kNoEntity, so callers never read a leftover value when the host leaves it
    // untouched.
    tmp = kNoEntity;
    get_set_idtmp(kRead, id, tmp, status);
    return status >= 0;
}

// The entity that stands for pair id: its temporary's temporary, else its temporary, unless that
// is of host type 10012 (nothing then); false on a host failure.
bool entity_in_use(int id, int& in_use)
{
    int tmp = 0;
    if (!temporary_of(id, tmp)) return false;
    if (tmp <= 0) {
        in_use = id;
        return true;
    }
    int second = 0;
    if (!temporary_of(tmp, second)) return false;
    // At most two links are followed: the temporary's own temporary wins over the first temporary,
    // and the pair id itself is never returned once a temporary exists.
    const int candidate = second > 0 ? second : tmp;
    int type = 0, status = 0;
    get_geom_type(candidate, type, status);
    if (status < 0) return false;
    in_use = type == kKindWithoutPair ? kNoEntity : candidate;
    return true;
}

// Replaces the pair's entity by its temporary (or drops it when the temporary is no procedure
// geometry); false on a host failure. kept answers whether the pair's entity stays.
bool settle_temporary(int id, int tmp, bool& kept)
{
    int status = 0, type = 0;
    get_geom_type(tmp, type, status);
    if (status < 0) return false;
    kept = type != kKindWithoutPair;
    // The dropped case deletes the temporary, runs asdeta on it, clears the pair's link and
    // removes the pair id from the NC entities, each step only after the previous one succeeded,
    // so the first failing status is what is returned.
    if (!kept) {
        int none = kNoEntity;
        edelet(tmp, status);
        if (status >= 0) asdeta(tmp, status);
        if (status >= 0) get_set_idtmp(kWrite, id, none, status);
        if (status >= 0) delete_nc_entity(id, kNcEntityGeometry, status);
        return status >= 0;
    }
    // The temporary's geometry is copied onto id first, so id keeps its number with the new
    // content; only after that is the temporary removed from the NC entities and id's link
    // cleared.
    cpy_geom(tmp, id, status);
    if (status >= 0) asdeta(id, status);
    if (status >= 0) ascopa(tmp, id, status);
    if (status >= 0) asdeta(tmp, status);
    if (status >= 0) delete_nc_entity(tmp, kNcEntityGeometry, status);
    int none = kNoEntity;
    if (status >= 0) get_set_idtmp(kWrite, id, none, status);
    return status >= 0;
}

}  // namespace

// old_id is read from the pair table for the kind before the new entity is stored; if estore
// fails, new_id stays kNoEntity and no header is written.
void create_geom_ent(int kind, std::string_view name, int& new_id, int& old_id, int& status)
{
    new_id = kNoEntity;
    int flag = 0;
    geom_pair_get(kind, proc_flags().pairs, old_id, flag);
    estore(kGeometryClass, kGeometryType, new_id, status);
    if (status < 0) {
        eroutc("create_geom_ent, PROBLEMS IN CREATING ENTITY", 0);
        return;
    }
    char padded[kNameChars];
    // The name is blank-padded and cut at eight characters, so "AB" becomes "AB" followed by six
    // blanks and a longer name keeps its first eight.
    std::fill(std::begin(padded), std::end(padded), ' ');
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), kNameChars), padded);
    word head[kHeadWords] = {-1, 0, 0, program_version_number(), kind, 0};
    std::memcpy(&head[1], padded, kNameChars);
    eputn(kHeadWords, head, status);
}

// With no earlier entity (old_id < 1), the new id goes straight into the pair table; otherwise
// new_id becomes the temporary of old_id's temporary if there is one, else of old_id, building the
// chain that entity_in_use and update_proc_geoms follow.
void geom_length_update(int kind, int new_id, int old_id, int length, int& status)
{
    geom_kind_mark_recompute(kind);
    update_geom_length(new_id, length, status);
    if (status < 0) return;
    if (old_id < 1) {
        geom_flag_update(kSetId, kind, new_id, proc_flags().pairs);
        return;
    }
    int tmp = 0;
    get_set_idtmp(kRead, old_id, tmp, status);
    if (status < 0) return;
    int linked = new_id;
    get_set_idtmp(kWrite, tmp > 0 ? tmp : old_id, linked, status);
}

// ids is filled from index 0, and pairs whose entity_in_use answer is kNoEntity are left out, so
// count can be smaller than the number of set pairs; on a failure the entries already written
// stay, with status kFailed.
void find_geom_buf(geom_pair_words pairs, int& count, geom_id_list& ids, int& status)
{
    count = 0;
    status = 0;
    for (int k = 0; k < proc_geom_pairs::kPairs; ++k) {
        const int id = pair_id(pairs, k);
        if (id <= 0) continue;
        int in_use = kNoEntity;
        if (!entity_in_use(id, in_use)) {
            eroutc("find_geom_buf, ERRORS IN LIST", 0);
            status = kFailed;
            return;
        }
        if (in_use > 0) ids[static_cast<std::size_t>(count++)] = in_use;
    }
}

// For each flagged pair with a chain id → first → second, id's link is rewritten to second and
// first is deleted, shortening the chain to one step; the flag is cleared even when there is no
// second, and the loop stops at the first failure, leaving that pair's flag set.
void update_proc_geoms(int mode, int& status)
{
    status = 0;
    if (mode != kSettle) return;
    geom_pair_words& pairs = proc_flags().pairs;
    for (int k = 0; k < proc_geom_pairs::kPairs && status >= 0; ++k) {
        const int id = pair_id(pairs, k);
        if (id <= 0 || pair_flag(pairs, k) == 0) continue;
        int first = 0, second = 0;
        get_set_idtmp(kRead, id, first, status);
        if (status >= 0 && first > 0) get_set_idtmp(kRead, first, second, status);
        if (status >= 0 && second > 0) {
            get_set_idtmp(kWrite, id, second, status);
            if (status >= 0) edelet(first, status);
            if (status >= 0) asdeta(first, status);
        }
        if (status >= 0) pair_flag(pairs, k) = 0;
    }
}

// Each pair's temporary is settled into it, and only kept ids are registered with add_nc_entity
// and listed; a failure from any step, including a false return with status still 0, ends the walk
// with kFailed.
void save_geom_entities(geom_pair_words pairs, int& count, geom_id_list& ids, int& status)
{
    count = 0;
    status = 0;
    for (int k = 0; k < proc_geom_pairs::kPairs; ++k) {
        const int id = pair_id(pairs, k);
        if (id <= 0) continue;
        int tmp = 0;
        bool kept = true, ok = temporary_of(id, tmp);
        if (ok && tmp > 0) ok = settle_temporary(id, tmp, kept);
        if (ok && kept) add_nc_entity(id, kNcEntityGeometry, status);
        if (!ok || status < 0) {
            eroutc("save_geom_entities, ERRORS IN LIST", 0);
            status = kFailed;
            return;
        }
        if (kept) ids[static_cast<std::size_t>(count++)] = id;
    }
}
