// PROCTL and proctl_ent (see the header).
#include "listing/proctl.hpp"

#include "host/vantu.hpp"
#include "host/vantu_listfile_lines.hpp"
#include "listing/block_printers.hpp"
#include "listing/list_lines.hpp"
#include "listing/lst_state.hpp"
#include "listing/nclist.hpp"
#include "listing/proc_common_services.hpp"
#include "listing/prtblk.hpp"
#include "listing/tp_entity_open.hpp"
#include "nc_services/nc_state_blocks.hpp"
#include "nc_services/nc_state_texts.hpp"
#include "nc_services/proc_type_tests.hpp"
#include "nc_services/tool_position.hpp"
#include "pocket_arrays/status_words.hpp"
#include "toolpath/motion_end_points.hpp"
#include "toolpath/tp_list_access.hpp"
#include "toolpath/tp_words.hpp"

#include <algorithm>

namespace {

// kFromEntity and kCurrentList are the two mode values that PROCTL and list_path take. mode_of
// chooses between them for each nested tool path.
constexpr int kFromEntity = 1, kCurrentList = 2;
constexpr int kMarker = 1;
constexpr int kWriteMode = 2;
constexpr int kHeaderType = 0, kProcedureType = 12;
constexpr int kToolPathType = 3, kProcedureEntityType = 4;
constexpr int kProcedureEntry = 1, kToolPathEntry = 2;
constexpr int kToHost = 2, kToModule = 1;  // ofmod
constexpr int kListFromToolPath = 2;       // updtcm's listing use

// Titles and labelled lines start after 13 blanks.
constexpr int kIndent = 13;

void title(int unit, const std::string& text) { fltx7c(unit, kIndent, text, lst_state().line); }

// One procedure's parameters, written by its NC function while the host holds the file.
bool list_parameters(int unit, int procedure, int nc_function)
{
    int status = 0;
    // The updtcm call is made for this procedure before the NC function runs.
    proc_common_service_table().updtcm(0, -1, procedure, kListFromToolPath, 1, 0, 1, status);
    lst_blank(unit);
    // The file is handed to the host so that segrun's NC function can write the parameters into
    // it. If the hand-over fails, the function stops before anything runs.
    ofmod(kToHost, status);
    if (status != 0) {
        eroutc("PROCTL, CANNOT CLOSE THE FILE", 0);
        return false;
    }
    // segrun's status is overwritten by the following ofmod. Only the hand-back decides whether
    // the listing goes on.
    segrun(nc_function, status);
    proc_common_service_table().save_state_eda2(1);
    ofmod(kToModule, status);
    if (status != 0) {
        eroutc("PROCTL, CANNOT OPEN THE FILE", 0);
        return false;
    }
    return true;
}

// Procedure n of the list: its entry, then its parameters unless the driver's group.
bool procedure_entry(int unit, int n)
{
    proc_summary_table& t = proc_table();
    // n must not exceed kProcedures, because entries is indexed by n and the scratch entry sits at
    // kScratch.
    if (n > proc_summary_table::kProcedures) return false;
    // The entry that was just filled in the scratch slot is copied into slot n. Its nc_function
    // then decides what follows.
    t.entries[static_cast<std::size_t>(n)] = t.entries[proc_summary_table::kScratch];
    const int nc = t.entries[static_cast<std::size_t>(n)].nc_function;
    // The check short-circuits. A procedure whose NC function is in group A counts as listed with
    // no parameter pass. Any other procedure answers list_parameters' result.
    return proc_type_group_a(nc) != 0 || list_parameters(unit, n, nc);
}

// The current list: the header block, then every procedure block. False after "PROCTL, ERRORS
// IN LIST" or a failed parameter listing.
bool list_current(int unit, int tool_path)
{
    int status = 0, type = 0;
    // Each step runs only while status stays non-negative, so the first failure skips the rest and
    // reaches the single error report below.
    lacces(2, status);
    if (status >= 0) tp_find_block_type(kHeaderType, status);
    if (status >= 0) lacces(0, status);
    if (status >= 0) PRTBLK(kHeaderForm, unit, kWhereList, tool_path, 1.0f, type, status);
    if (status < 0) {
        eroutc("PROCTL, ERRORS IN LIST", 0);
        return false;
    }
    for (int n = 1;; ++n) {
        // Each pass searches for the next procedure block. A negative status here means the list
        // holds no more procedures, which is a normal end, not an error.
        tp_find_block_type(kProcedureType, status);
        if (status < 0) return true;  // no procedure left
        lacces(0, status);
        if (status >= 0) PRTBLK(kHeaderForm, unit, kWhereList, tool_path, 1.0f, type, status);
        // A procedure numbered past kProcedures is reported like a print failure, because
        // procedure_entry could not store it.
        if (status < 0 || n > proc_summary_table::kProcedures) {
            eroutc("PROCTL, ERRORS IN LIST", 0);
            return false;
        }
        if (!procedure_entry(unit, n)) return false;
        // If the list cannot move on after a procedure, the listing ends as complete.
        lacces(1, status);
        if (status < 0) return true;
    }
}

// The run of one tool path on the open unit; the tool path is marked as being listed meanwhile.
bool list_path(int tool_path, int mode, int unit)
{
    // paths holds the keys of the tool paths being listed right now. Finding the key already there
    // means this tool path contains itself through nested entries. That call returns true without
    // printing, which ends the cycle.
    std::vector<int>& paths = lst_state().proc_list_paths;
    // Every current-list call shares key 0. Only one current-list listing can be active in a nest,
    // whatever tool_path number it was called with.
    const int key = mode == kCurrentList ? 0 : tool_path;
    if (std::find(paths.begin(), paths.end(), key) != paths.end()) return true;
    paths.push_back(key);
    bool done = true;
    if (mode == kFromEntity) {
        int status = 0;
        proctl_ent(tool_path, unit, status);
        if (status < 0) {
            eroutc("PROCTL, ERRORS  IN OPENNING ENTITY", 0);
            close_entity();
            done = false;
        }
    } else {
        done = list_current(unit, tool_path);
    }
    // Because of the check above, the key appears only once, so this find removes exactly the
    // entry pushed here.
    paths.erase(std::find(paths.begin(), paths.end(), key));
    return done;
}

int mode_of(int tool_path)
{
    // A number below 1, or the one stored in CLP1 under kToolPath, lists the current list. Any
    // other number opens its entity. For example, 0 gives kCurrentList, and 7 gives kFromEntity
    // unless CLP1 holds 7.
    return tool_path < 1 || tool_path == CLP1().at(proc_colour_pen::kToolPath) ? kCurrentList : kFromEntity;
}

}  // namespace

void proctl_ent(int tool_path, int unit, int& status)
{
    // status stays kFailed through every early return and becomes 0 only after every entry has
    // been handled.
    status = kFailed;
    int type = 0, count = 0;
    if (!open_tool_path_entity(tool_path, kToolPathType)) return close_entity();
    int printed = 0;
    // The entity's header block is printed from kWhereEntity. The entity is closed before the
    // entries are read.
    PRTBLK(kHeaderForm, unit, kWhereEntity, tool_path, 1.0f, type, printed);
    close_entity();
    if (printed < 0) return;
    std::vector<int> entries;
    int read = 0;
    get_tp_info(tool_path, count, read);
    // dbd_tp is asked for the entries only when get_tp_info succeeded. Either failure leaves
    // status at kFailed.
    if (read == 0) dbd_tp(tool_path, entries, read);
    if (read != 0) return;
    int n = 0;
    // entries is read as (kind, id) pairs, and an unpaired last value is ignored. For example,
    // {1,7,2,9,1,8} lists procedure 7 as n=1, then nests tool path 9, then lists procedure 8 as
    // n=2.
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
        const int kind = entries[i], id = entries[i + 1];
        if (kind == kToolPathEntry) {
            // A nested tool path goes through PROCTL. While a listing is open, proc_list_unit is
            // set, so PROCTL continues on the same unit and list_path's guard stops
            // self-reference.
            PROCTL(id, mode_of(id));
            continue;
        }
        if (kind != kProcedureEntry) continue;
        // n counts only procedure entries, so the numbering matches list_current's numbering for
        // the same procedures.
        ++n;
        if (!open_tool_path_entity(id, kProcedureEntityType)) return close_entity();
        int current = id;
        gs_proc_id(2, current);
        PRTBLK(kHeaderForm, unit, kWhereEntity, id, 1.0f, type, printed);
        close_entity();
        // The block must be a procedure block. Any other type, a print failure or a failed
        // parameter listing stops with kFailed.
        if (printed < 0 || type != kProcedureType || !procedure_entry(unit, n)) return;
    }
    status = 0;
}

void PROCTL(int tool_path, int mode)
{
    listing_state& s = lst_state();
    // A nested call, made while a listing file is open, writes into that file and returns. It
    // skips the file setup and the position restore, which the outer call performs.
    if (s.proc_list_unit >= 0) {
        list_path(tool_path, mode, s.proc_list_unit);
        return;
    }
    int cleared = -1, status = 0;
    gs_proc_id(2, cleared);
    // The tool position and axis are copied here and written back at the end. This happens on
    // every path, including when no file name is given or the file fails to open.
    const tool_position_state kept = DSP8();
    if (mode == kCurrentList) lmark(1, kMarker, status);
    std::string name;
    int unit = 0;
    ofgunt(unit);
    if (listing_file_name("PROC_LIST", name)) {
        // The unit from ofgunt is opened for writing under the name listing_file_name gave. If no
        // name is given, nothing is written, but the mark and position are still restored.
        aopen(unit, name, kWriteMode, status);
        if (status != 0) {
            eroutc("PROCLT, CANNOT OPEN THE FILE", 0);
        } else {
            // Setting proc_list_unit is what routes nested PROCTL calls into this file. It is
            // reset to -1, and the guard keys cleared, before the file is closed.
            s.proc_list_unit = unit;
            prmptc("W R I T I N G");
            title(unit, "P R O C E D U R E  L I S T");
            title(unit, std::string(26, '='));
            lst_blank(unit);
            filtx8(unit, kIndent, "PART FILE NAME: ", "\"" + name + "\"", lst_state().line);
            for (int i = 0; i < 3; ++i) lst_blank(unit);
            // The closing "END OF TOOL PATH" lines are written only when the whole listing
            // succeeded.
            if (list_path(tool_path, mode, unit)) {
                lst_blank(unit);
                lst_blank(unit);
                lst_line(unit, {li_text("END OF TOOL PATH")});
                lst_blank(unit);
            }
            s.proc_list_unit = -1;
            s.proc_list_paths.clear();
            ofloff();
            aclose(unit, status);
            if (status != 0)
                eroutc("PROCTL, CANNOT CLOSE THE FILE", 0);
            else
                listing_announce(name);
        }
    }
    // For the current list, the list is brought back to the mark that lmark set before listing.
    if (mode == kCurrentList) tp_list_top_mark(kMarker, status);
    DSP8().set_vec(tool_position_state::kPosition, kept.position());
    DSP8().set_vec(tool_position_state::kAxis, kept.axis());
}
