// The levels package: levels and region slots that grow five at a time, the current level and
// region, putting a region record into a slot, the release of everything, and the questions
// about the current region, which the region package answers.
#include "pocket/n0_lvls.hpp"

#include "host/vantu.hpp"
#include "pocket_arrays/status_words.hpp"

#include <string>

// The package's one state block. Every routine below works on it through lv, so there is a single
// set of levels, one current level and one initialised flag.
n0_lvls_state n0_lvls_block;

namespace {

constexpr int kNoArray = -1;
constexpr int kStep = 5;

n0_lvls_state& lv = n0_lvls_block;

// Every failure goes through here. The text is reported and status becomes kFailed, so callers
// test status != 0 after each step.
void fail(const std::string& text, int& status)
{
    eroutc(text, 0);
    status = kFailed;
}

// The guard of every entry point: refuses while the package is not initialised.
bool not_ready(const char* routine, int& status)
{
    // Status is set to kGoOn before the check, so a ready call starts from a clean status whatever
    // the caller passed in.
    status = kGoOn;
    if (lv.initialised == 1) return false;
    fail(std::string(routine) + ", USING BEFORE INIT", status);
    return true;
}

// There is no bounds check, so the index must stay below level_capacity. A null comes back only
// when the handle yields no memory.
n0_level* level_at(int index)
{
    auto* base = static_cast<n0_level*>(mmcptr(lv.levels));
    return base == nullptr ? nullptr : base + index;
}

reg_region* slot_at(const n0_level& level, int index)
{
    auto* base = static_cast<reg_region*>(mmcptr(level.regions));
    return base == nullptr ? nullptr : base + index;
}

// A level counts as current only in 0..level_count-1. The -1 set by n0_lvls_reset fails this until
// n0_lvls_next_level has run.
bool current_level_valid() { return lv.current_level >= 0 && lv.current_level < lv.level_count; }

// Five more level records, each cleared fully.
void grow_levels(int& status)
{
    void* base = nullptr;
    // The first growth opens the array and later ones resize it. Only a failed open forgets the
    // handle; a failed resize keeps the records and capacity already there.
    if (lv.level_capacity == 0) {
        MM_OPEN_ARRAY(sizeof(n0_level), kStep, lv.levels, base, status);
        if (status != 0) {
            lv.levels = kNoArray;
            return fail("n0_lvls_next_level, MEMORY ALLOCATION ERROR", status);
        }
    } else {
        MM_RESIZE_ARRAY(lv.levels, kStep, base, status);
        if (status < 0) return fail("n0_lvls_next_level, MEMORY RESIZE ERROR", status);
    }
    // A resize status that is not negative does not count as a failure here, so status is set back
    // to go-on before the new records are cleared.
    status = kGoOn;
    // The new records follow the old ones: with capacity 5, records 5..9 are cleared and capacity
    // becomes 10. A full clear sets each regions handle to kNoArray, which grow_slots tests to
    // decide between opening and resizing.
    for (int k = 0; k < kStep; ++k) n0_lvls_level_clear(1, *level_at(lv.level_capacity + k));
    lv.level_capacity += kStep;
}

// Five more region slots in the level, each holding an empty region of the level's mode. A
// failure leaves the level's capacity as it was.
void grow_slots(n0_level& level, int& status)
{
    void* base = nullptr;
    if (level.regions == kNoArray) {
        MM_OPEN_ARRAY(sizeof(reg_region), kStep, level.regions, base, status);
        if (status != 0) {
            level.regions = kNoArray;
            return fail("n0_lvls_next_region, MEMORY ALLOCATION ERROR", status);
        }
    } else {
        MM_RESIZE_ARRAY(level.regions, kStep, base, status);
        if (status < 0) return fail("n0_lvls_next_region, MEMORY RESIZE ERROR", status);
    }
    n0_lvls_adjust_fs(kStep, &level, status);
    if (status != 0) return;
    for (int k = 0; k < kStep; ++k) {
        // Each new slot is initialised in the level's mode. As a result, every slot below
        // region_capacity holds an initialised region, and n0_lvls_level_rels releases them all.
        reg_init(level.mode, slot_at(level, level.region_capacity + k), status);
        if (status == 0) continue;
        // On a failed init, only the slots set up in this call are released, and their status is
        // ignored. region_capacity is not advanced, so the caller sees the failing init's status.
        for (int done = 0, ignored = 0; done < k; ++done)
            reg_release(slot_at(level, level.region_capacity + done), ignored);
        return;
    }
    level.region_capacity += kStep;
}

}  // namespace

void n0_lvls_reset(int mode)
{
    // Any mode other than kLevelsUsable leaves every guarded routine refusing. Nothing is freed
    // here; n0_lvls_release frees the memory before it calls this.
    lv.initialised = mode == kLevelsUsable ? 1 : 0;
    lv.level_capacity = 0;
    lv.level_count = 0;
    lv.levels = kNoArray;
    lv.current_level = -1;
}

void n0_lvls_level_clear(int full, n0_level& level)
{
    level.region_count = 0;
    level.current_region = -1;
    // A partial clear keeps the slot array and its capacity, so the regions already initialised
    // are reused. A full clear also forgets the handle, so it must follow a release, as in
    // n0_lvls_level_rels.
    if (full == 0) return;
    level.region_capacity = 0;
    level.regions = kNoArray;
    level.mode = 0;
    level.side_tables[0] = level.side_tables[1] = kNoArray;
    level.words[0] = level.words[1] = 0;
}

void n0_lvls_adjust_fs(int /*count*/, n0_level* level, int& status)
{
    status = kGoOn;
    if (level == nullptr) fail("n0_lvls_adjust_fs, DYNAMIC MEMORY ERROR", status);
}

void n0_lvls_level_rels(n0_level& level, int& status)
{
    if (not_ready("n0_lvls_level_rels", status)) return;
    // All region_capacity slots are released, not just region_count of them, because grow_slots
    // initialised each one. A failed release stops the loop and leaves the level uncleared.
    if (level.region_capacity > 0 && level.regions != kNoArray) {
        for (int k = 0; k < level.region_capacity; ++k) {
            reg_release(slot_at(level, k), status);
            if (status != 0) return;
        }
        MM_CLOSE(level.regions, status);
        if (status != 0) return fail("n0_lvls_level_rels, MEMORY RELEASE ERROR", status);
    }
    n0_lvls_level_clear(1, level);
}

void n0_lvls_release(int& status)
{
    if (not_ready("n0_lvls_release", status)) return;
    if (lv.level_capacity != 0 && lv.levels != kNoArray) {
        // Every record up to level_capacity is visited. Records never used were fully cleared by
        // grow_levels, so they are only cleared again.
        for (int k = 0; k < lv.level_capacity && status == 0; ++k) n0_lvls_level_rels(*level_at(k), status);
        if (status == 0) MM_CLOSE(lv.levels, status);
        if (status != 0) return fail("n0_lvls_release, MEMORY RELEASE ERROR", status);
    }
    n0_lvls_reset(kLevelsUsable);
}

void n0_lvls_get_cur_level(int& level, int& status)
{
    if (not_ready("n0_lvls_get_cur_level", status)) return;
    level = lv.current_level;
}

void n0_lvls_next_level(int mode, int& status)
{
    if (not_ready("n0_lvls_next_level", status)) return;
    if (lv.current_level >= lv.level_count) return fail("n0_lvls_next_level, CURRENT LEVEL IS WRONG", status);
    // The array grows when the next index would reach capacity. From capacity 0 at level -1 this
    // opens five records; at level 4 with capacity 5 it grows to 10.
    if (lv.current_level + 1 >= lv.level_capacity) {
        grow_levels(status);
        if (status != 0) return;
    }
    if (lv.levels == kNoArray || level_at(0) == nullptr)
        return fail("n0_lvls_next_level, DYNAMIC MEMORY ERROR", status);
    // Stepping one past the last used level adds it to level_count. The level then takes the given
    // mode, which n0_lvls_next_region and n0_lvls_add_region require.
    lv.current_level += 1;
    if (lv.current_level == lv.level_count) lv.level_count += 1;
    level_at(lv.current_level)->mode = mode;
}

void n0_lvls_reset_level(int& status)
{
    if (not_ready("n0_lvls_reset_level", status)) return;
    // With no current level or no array there is nothing to reset, and the call returns with go-on
    // status.
    if (lv.current_level < 0 || lv.levels == kNoArray) return;
    if (lv.current_level >= lv.level_count) return fail("n0_lvls_reset_level, CURRENT LEVEL IS WRONG", status);
    // Only the region count and the cursor are cleared. The slots keep their regions, and
    // n0_lvls_add_region releases each one before overwriting it.
    n0_lvls_level_clear(0, *level_at(lv.current_level));
}

void n0_lvls_next_region(int mode, int& status)
{
    if (not_ready("n0_lvls_next_region", status)) return;
    if (!current_level_valid()) return fail("n0_lvls_next_region, CURRENT LEVEL IS WRONG", status);
    n0_level* level = level_at(lv.current_level);
    if (level == nullptr) return fail("n0_lvls_next_region, DYNAMIC MEMORY ERROR", status);
    // A current_region of -1 passes this check, so the first call moves it to slot 0.
    if (level->current_region >= level->region_count)
        return fail("n0_lvls_next_region, CURRENT REGION IS WRONG", status);
    if (mode != level->mode) return fail("n0_lvls_next_region, WRONG MODE VALUE", status);
    if (level->current_region + 1 >= level->region_capacity) {
        grow_slots(*level, status);
        if (status != 0) return;
    }
    level->current_region += 1;
    if (level->current_region == level->region_count) level->region_count += 1;
}

void n0_lvls_get_cur(reg_region*& region, int& status)
{
    region = nullptr;
    if (not_ready("n0_lvls_get_cur", status)) return;
    if (!current_level_valid()) return fail("n0_lvls_get_cur, CURRENT LEVEL IS WRONG", status);
    const n0_level* level = level_at(lv.current_level);
    if (level == nullptr) return fail("n0_lvls_get_cur, DYNAMIC MEMORY ERROR", status);
    // The current region must be one already reached by n0_lvls_next_region. Until then, every
    // question about the current region fails here.
    if (level->current_region < 0 || level->current_region >= level->region_count)
        return fail("n0_lvls_get_cur, CURRENT REGION IS WRONG", status);
    region = slot_at(*level, level->current_region);
    if (region == nullptr) fail("n0_lvls_get_cur, DYNAMIC MEMORY ERROR", status);
}

void n0_lvls_add_region(int mode, const reg_region& region, int& status)
{
    if (not_ready("n0_lvls_add_region", status)) return;
    if (lv.levels == kNoArray) return fail("n0_lvls_add_region, DYNAMIC MEMORY ERROR", status);
    // The mode is compared only when a level is current. Otherwise n0_lvls_get_cur reports the
    // wrong level.
    if (current_level_valid() && mode != level_at(lv.current_level)->mode)
        return fail("n0_lvls_add_region, WRONG MODE VALUE", status);
    reg_region* slot = nullptr;
    n0_lvls_get_cur(slot, status);
    // The region held by the slot is released before the given record is assigned over it.
    if (status == 0) reg_release(slot, status);
    if (status == 0) *slot = region;
}

// ---- questions about the current region ----------------------------------------------------

namespace {

// The current region behind the guard of the asking routine.
reg_region* current(const char* routine, int& status)
{
    if (not_ready(routine, status)) return nullptr;
    reg_region* region = nullptr;
    n0_lvls_get_cur(region, status);
    return status == 0 ? region : nullptr;
}

bool plane_or_space(int mode) { return mode == kRegionPlane || mode == kRegionSpace; }

}  // namespace

void n0_lvls_get_mode(int& mode, int& status)
{
    const reg_region* region = current("n0_lvls_get_mode", status);
    // With no current region the mode reads as kRegionPlane, while status carries the failure.
    mode = region != nullptr ? region->mode : kRegionPlane;
}

void n0_lvls_get_ng(int& count, int& status)
{
    if (const reg_region* region = current("n0_lvls_get_ng", status)) count = region->polygon_count;
}

void n0_lvls_get_np(int& count, int& status)
{
    if (const reg_region* region = current("n0_lvls_get_np", status)) count = region->point_count;
}

void n0_lvls_get_npbuf(int index, int& count, int& status)
{
    if (const reg_region* region = current("n0_lvls_get_npbuf", status)) reg_get_npbuf(*region, index, count, status);
}

void n0_lvls_get_locs(int index, int& location, int& status)
{
    reg_region* region = current("n0_lvls_get_locs", status);
    // A region without polygons answers nothing: status stays go-on and location is left
    // unchanged.
    if (region == nullptr || region->polygon_count == 0) return;
    if (index < 0 || index >= region->polygon_count) return fail("n0_lvls_get_locs, WRONG INDEX", status);
    reg_get_locs(index, region, location, status);
}

void n0_lvls_get_poly(int mode, int index, float* points, int& status)
{
    reg_region* region = current("n0_lvls_get_poly", status);
    if (region == nullptr) return;
    // Only plane or space is accepted as the mode. The index is passed on without a check.
    if (!plane_or_space(mode)) return fail("n0_lvls_get_poly, WRONG MODE VALUE", status);
    reg_get_poly(mode, index, region, points, status);
}

void n0_lvls_get_all_pts(int mode, float* points, int& status)
{
    const reg_region* region = current("n0_lvls_get_np", status);
    if (region == nullptr) return;
    if (!plane_or_space(mode)) return fail("region_get_all_pts, WRONG MODE VALUE", status);
    reg_get_all_pts(*region, mode, points, status);
}

void n0_lvls_get_tmp_sons(int row, int column, int& value, int& status)
{
    if (reg_region* region = current("n0_lvls_set_tmp_sons", status))
        reg_get_tmp_sons(row, column, region, value, status);
}

void n0_lvls_set_tmp_sons(int row, int column, int value, int& status)
{
    if (const reg_region* region = current("n0_lvls_set_tmp_sons", status))
        reg_set_tmp_sons(*region, row, column, value, status);
}

void n0_lvls_get_cdir(int index, int& direction, int& status)
{
    if (reg_region* region = current("n0_lvls_get_cdir", status)) reg_get_cdir(index, region, direction, status);
}
