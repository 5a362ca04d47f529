// DSPROC and display_proc_movmnt (see the header).
#include "listing/dsproc.hpp"

#include "host/vantu.hpp"
#include "listing/block_handlers.hpp"
#include "listing/dspblk.hpp"
#include "listing/dspblk_draw.hpp"
#include "listing/proc_common_services.hpp"
#include "listing/status_line.hpp"
#include "listing/tool_display.hpp"
#include "nc_services/nc_state_blocks.hpp"
#include "nc_services/nc_state_texts.hpp"
#include "nc_services/tool_position.hpp"
#include "pocket_arrays/status_words.hpp"
#include "toolpath/machine_table.hpp"
#include "toolpath/proc_flags.hpp"
#include "toolpath/tp_item_search.hpp"
#include "toolpath/tp_list_access.hpp"
#include "toolpath/tp_sublist.hpp"
#include "toolpath/tp_words.hpp"

namespace {

using T = tool_position_state;

// Status DSPBLK gives when the first block's movements are to be drawn from the stored movement
// entity rather than from the list (see replay_lists).
constexpr int kInEntity = 3;
// A dmode of 1000 or more carries a procedure number and draws in mode 1, e.g. dmode 1017 gives
// procedure 17.
constexpr int kByNumber = 1000;
constexpr int kProcedureType = 12;
constexpr int kProcFont = 4;
constexpr int kSuspended = 2;
// Modes of place_in_display_file: kPositionOnly and kKeepOld leave the display file alone, while
// kGoesOn carries on past a positioning error.
constexpr int kPositionOnly = 2, kGoesOn = 3, kKeepOld = 4;
constexpr int kAccessCurrent = 0, kAccessNext = 1, kAccessFirst = 2;
// Answers of lacces in place of a line: the end of the current list, or an error.
constexpr int kListEnd = -1, kListError = -2;
constexpr int kPlainMove = 1, kStatusWindow = 2;
constexpr int kQueryInstance = -1;
constexpr int kMovementLeadWords = 3;
constexpr int kMovementClass = 9, kMovementType = 8;
// Simulation storage is sized at seven times a line or block count, e.g. 40 lines give 280.
constexpr int kReallocationFactor = 7;

// The value gtlstn gives for code 1; replay_lists compares it with the value at its start to know
// when it is back out of every sub-list it entered.
int list_level()
{
    int level = 0, status = 0;
    gtlstn(1, level, status);
    return level;
}

// Does nothing for a list source; for a simulation source the storage is sized from the line count
// of the open list.
void size_simulation(int source)
{
    if (!is_sim_source(source)) return;
    int lines = 0;
    llines(lines);
    mrm_set_reallocation_size(kReallocationFactor * lines);
}

// The procedures displayed before procedure n in the display file: the entries of the procedure
// table before the one that holds n (at most the table's 200), less the suspended ones, those of
// NC functions 52 and 53 and those that hold no procedure.
int displayed_before(int number)
{
    int count = 0;
    for (int k = 1; k <= proc_summary_table::kProcedures; ++k) {
        const proc_summary_entry& e = *proc_table_entry(k);
        // If no entry holds the number, every counted entry of the table is counted.
        if (e.number == number) break;
        if (e.state == kSuspended || e.nc_function == 52 || e.nc_function == 53 || e.number <= 0) continue;
        ++count;
    }
    return count;
}

// The place of the procedure in the display file and the deletion of its old display.
bool place_in_display_file(int mode, int number, int& status)
{
    // These modes return true with status unchanged and delete nothing.
    if (mode == kPositionOnly || mode == kKeepOld) return true;
    const ncd_address procedure{1, number, 0};
    // With no displayed procedure before it, the file is positioned with 1 and an empty address;
    // otherwise with -1 at the procedure's own address {1, number, 0}.
    if (displayed_before(number) <= 0)
        ncd_set_block_position(kCurrentDisplayFile, 1, ncd_address{}, status);
    else
        ncd_set_block_position(kCurrentDisplayFile, -1, procedure, status);
    // In mode kGoesOn a positioning error is ignored and the old display is still deleted.
    if (status != 0 && mode != kGoesOn) {
        eroutc("DSPROC, ERRORS IN THE DISPLAY FILE", 0);
        status = kFailed;
        return false;
    }
    int deleted = 0;
    ncd_delete_block_or_proc(kCurrentDisplayFile, procedure, deleted);
    // Cleared after the deletion, so its result never ends the routine.
    status = 0;
    return true;
}

// Returns false so that callers can end with a single return list_failed(status).
bool list_failed(int& status)
{
    eroutc("DSPROC - ERROR IN LIST", 0);
    status = kFailed;
    return false;
}

// The replay of the movement entities of the procedure, copy after copy.
void replay_movements(int source, int& status)
{
    status = 0;
    display_copy& copy = display_copy_transform();
    // Each pass draws the movement entity of the procedure the record option names, then moves to
    // the next copy; mode is set again on every pass because display_proc_movmnt writes it.
    while (proc_flags().options[kOptRecord - 1] >= 1) {
        int mode = 1;
        display_proc_movmnt(source, mode, proc_flags().options[kOptRecord - 1], status);
        // A negative drawing status ends the replay with that status; cltran's nonzero status ends
        // it as well.
        if (status < 0) return;
        cltran(copy.matrix.data(), copy.translation.data(), status);
        if (status != 0) return;
    }
}

// Steps 8 to 10: the procedure block and its sub-list, each copy in turn. Returns false when the
// routine ends here (a failure, or the movement-entity road), with its status.
bool replay_lists(int block_mode, int source, int& status)
{
    // Taken before any sub-list is entered, so later comparisons tell when the walk has returned
    // to the procedure's own level.
    const int start_level = list_level();
    display_copy& copy = display_copy_transform();
    // Starts at the current line, so the procedure block itself is drawn first.
    int access = kAccessCurrent;
    // Only the first block drawn may turn the routine to the movement entity.
    bool first = true;
    for (;;) {
        int line = 0;
        lacces(access, line);
        if (line == kListError) return list_failed(status);
        // At a list end inside a sub-list, cltran's zero answer means another copy: the sub-list
        // starts again from its first line under the new transform. Otherwise the sub-list is
        // closed and the outer list goes on at its next line.
        if (line == kListEnd) {
            if (list_level() <= start_level) return true;
            int next_copy = 0;
            cltran(copy.matrix.data(), copy.translation.data(), next_copy);
            if (next_copy == 0) {
                access = kAccessFirst;
                continue;
            }
            tp_sublist_close(status);
            if (status < 0) return list_failed(status);
            if (list_level() <= start_level) return true;
            access = kAccessNext;
            continue;
        }
        shift_current_to_previous();
        int mode = block_mode, from = source, type = 0, asked = 0;
        DSPBLK(mode, from, type, asked, status);
        if (status < 0) {
            status = kFailed;
            return false;
        }
        // Returns false even when the entity replay succeeds, so DSPROC ends here without moving
        // the tool or refreshing the status window.
        if (status == kInEntity && first) {
            replay_movements(source, status);
            return false;
        }
        // Any other positive status is a list error.
        if (status > 0) return list_failed(status);
        first = false;
        // After a procedure block the next access is kAccessFirst and simulation storage is sized
        // again; any other block steps to the next line.
        if (type == kProcedureType) {
            access = kAccessFirst;
            size_simulation(source);
        } else {
            access = kAccessNext;
        }
    }
}

}  // namespace

void DSPROC(int& dmode, int& status)
{
    // Set first so that every early return reports failure.
    status = kFailed;
    const bool by_number = dmode >= kByNumber;
    int number = by_number ? dmode - kByNumber : 0;
    if (by_number) dmode = 1;
    // A dmode at or above kFirstSimSource names a simulation source, and its mode is dmode less
    // kSimShift; only modes 0 to 4 are accepted.
    const int source = dmode < kFirstSimSource ? kSourceList : dmode;
    const int mode = dmode < kFirstSimSource ? dmode : dmode - kSimShift;
    if (mode < 0 || mode > 4) {
        erou1c("DSPROC,INVALID DMODE TYPE. DMODE = ", mode);
        return;
    }
    // Modes 1, 3 and 4 all draw blocks with kDisplayDraw; modes 0 and 2 are passed on as they are.
    const int block_mode = mode == 1 || mode == 3 || mode == 4 ? kDisplayDraw : mode;
    tool_position_state& d = DSP8();
    // When drawing, the procedure's colour and pen become the current display attributes and the
    // tool state, with line font 4, before the block state is set up for the list.
    if (block_mode == kDisplayDraw) {
        const int colour = CLP1().at(proc_colour_pen::kColour), pen = CLP1().at(proc_colour_pen::kPen);
        ncd_update_current_attrs(-1, colour, pen);
        d.at(T::kLineFont) = kProcFont;
        d.at(T::kColour) = colour;
        d.at(T::kPen) = pen;
        dspblk_init_state(kSourceList);
    }
    int size = 0, type = 0, block_class = 0;
    tp_block_head_read(kWhereList, size, type, block_class, status);
    if (status < 0) {
        list_failed(status);
        return;
    }
    if (type != kProcedureType) {
        eroutc("DSPROC,THE CURRENT BLOCK IS NOT A PROCEDURE", 0);
        status = kFailed;
        return;
    }
    // CURCOM and then GETPOS give the positions around the procedure; the position and axis before
    // it seed the tool state, the axis serving as the normal too.
    proc_common_service_table().CURCOM(1, 1, 0, 1, 1, 1, status);
    std::array<float, 3> previous{}, previous_axis{}, next{}, next_axis{};
    int no_previous = 0, no_next = 0;
    if (status >= 0)
        proc_common_service_table().GETPOS(previous, previous_axis, no_previous, next, next_axis, no_next, status);
    if (status < 0) {
        status = kFailed;
        return;
    }
    d.set_vec(T::kPosition, previous);
    d.set_vec(T::kAxis, previous_axis);
    d.set_vec(T::kNormal, previous_axis);
    // Found from the list, the tool instance is shown at the starting position and the number is
    // read from the procedure block's head.
    if (!by_number) {
        int tool = PRM9().words[machine_params::kToolId];
        proc_common_service_table().tool_inst_show(tool, previous, previous_axis, status);
        word read = 0;
        int count = 0, value_type = 0;
        if (status >= 0) TPGETN(kWhereList, kGroupHead, kHeadBlockNumber, count, value_type, &read, 1, status);
        if (status < 0) {
            list_failed(status);
            return;
        }
        number = read;
    }
    if (!place_in_display_file(mode, number, status)) return;
    // Reset before the replay so that copies of an earlier procedure do not carry over.
    display_copy_transform() = display_copy{};
    if (!replay_lists(block_mode, source, status)) return;
    const int instance = tm_inst_id(kQueryInstance);
    // After drawing, the tool moves to the last position, only when the procedure came from the
    // list and a tool instance exists.
    if (!by_number && instance > 0) TOLMOV(instance, d.vec(T::kPosition), d.vec(T::kAxis), kPlainMove);
    status_refresh_all(kStatusWindow);
    status = 0;
}

void display_proc_movmnt(int source, int& mode, int procedure, int& status)
{
    status = 0;
    // Simulation sources read the entity through kFirstSimSource, all others through
    // kSourceEntity.
    const int reader = source >= kFirstSimSource ? kFirstSimSource : kSourceEntity;
    mode = kDisplayDraw;
    // Counted on every call, including those that find no movement entity.
    ++dspblk().sub_procedure;
    int motion = -1;
    get_set_movmnt_id(1, procedure, motion);
    // No movement entity for the procedure: status stays 0 and nothing is drawn.
    if (motion <= 0) return;
    int entity_class = 0, entity_type = 0;
    eopen(motion, entity_class, entity_type, status);
    // A movement entity must be class 9, type 8; any other is treated as an open failure and
    // closed.
    if (status == 0 && (entity_class != kMovementClass || entity_type != kMovementType)) status = kFailed;
    if (status != 0) {
        eroutc(" PROBLEMS IN OPENNING ENTITY", 0);
        int closed = 0;
        eclose(closed);
        return;
    }
    int count = 0;
    // Layout read here: three lead words, the block count, one more word, then the blocks.
    TPSKIP(kWhereEntity, kMovementLeadWords, status);
    if (status >= 0) tp_get_int(kWhereEntity, count, status);
    if (status >= 0) TPSKIP(kWhereEntity, 1, status);
    if (status >= 0 && is_sim_source(reader)) mrm_set_reallocation_size(kReallocationFactor * count);
    // Every block takes at least two words or fails, so a wrong count ends at the entity's end.
    for (int i = 0; i < count && status >= 0; ++i) {
        int block_mode = mode, from = reader, type = 0, asked = 0;
        DSPBLK(block_mode, from, type, asked, status);
    }
    // Positive DSPBLK statuses are not failures here and are cleared; a negative one is kept. The
    // entity is closed on both roads.
    if (status > 0) status = 0;
    int closed = 0;
    eclose(closed);
}
