// The machine-parameter slots and their writer. An explicit slot (status 1) writes its machine
// sub-type as a DEFTYP 1 parameter block; a computed slot (status 2) takes its value from PRM9
// or WRMB and writes it as a DEFTYP 0 block. Either writes only when the value changed, unless
// the slot is forced.
#include "toolpath/mch_slots.hpp"

#include "host/vantu_messages.hpp"
#include "nc_services/display_services.hpp"
#include "nc_services/exec_control.hpp"
#include "nc_services/exec_disp_mode.hpp"
#include "nc_services/nc_state_blocks.hpp"
#include "pocket_arrays/status_words.hpp"
#include "toolpath/assoc_to_cur_list.hpp"
#include "toolpath/block_writers.hpp"
#include "toolpath/exec_break_menu.hpp"
#include "toolpath/machine_table.hpp"
#include "toolpath/tp_words.hpp"

#include <cmath>
#include <optional>

namespace {

// A value block (deftyp 0) carries the parameter's own value, real or integer as PRMDEF says; a
// sub-type block (deftyp 1) carries a slot's machine sub-type and always goes out as an integer.
constexpr int kDeftypValue = 0, kDeftypSubtype = 1;
// Slot numbers double as the parameter types written, so the feed slot writes parameter type 1 and
// the tool slot type 100.
constexpr int kFeedSlot = 1, kSpindleSlot = 2, kCoolantSlot = 3, kCuttingSpeedSlot = 10, kStoredFeedSlot = 59,
              kToolSlot = 100, kToolItemSlot = 55;
// Feed modes are held in the feed slot's value; besides these three, modes 2, 3, 25 and 26 are
// percentages of the base feed.
constexpr int kFeedBase = 1, kFeedRapid = 4, kFeedStored = 27;
// kPercent turns a whole percentage into a factor: a base feed of 200 with a percentage word of 50
// gives 200 * 50 * 0.01 = 100.
constexpr float kNoFeed = -2.0f, kRapidFeed = -1.0f, kPercent = 0.01f;

using P = machine_params;

// Base feed times the percentage held in PRM9 word `percent_word`.
float percent_feed(int percent_word)
{
    return PRM9().real(P::kBaseFeed) * static_cast<float>(PRM9().words[static_cast<std::size_t>(percent_word)]) *
           kPercent;
}

// Value signed by the spindle direction: 1 positive, 2 negative, any other none (0).
template <typename T> T signed_by_direction(T value)
{
    const int direction = PRM9().words[P::kDirection];
    // A speed of 1200 becomes 1200 for direction 1, -1200 for direction 2 and 0 for any other
    // direction.
    return direction == 1 ? value : direction == 2 ? -value : T{0};
}

// The feed of a feed mode; nothing for a mode without one.
std::optional<float> feed_of_mode(int mode)
{
    // Modes outside this list, 0 included, have no feed.
    switch (mode) {
    case kFeedBase: return PRM9().real(P::kBaseFeed);
    case 2: return percent_feed(P::kFeedPercent2);
    case 3: return percent_feed(P::kFeedPercent3);
    case 25: return percent_feed(P::kFeedPercent25);
    case 26: return percent_feed(P::kFeedPercent26);
    case kFeedRapid: return kRapidFeed;
    case kFeedStored: return PRM9().real(P::kStoredFeed);
    default: return std::nullopt;
    }
}

// A computed value ready to write: its word and whether it is due.
struct computed {
    word value = 0;
    bool due = false;
};

computed feed_value(int slot, bool always)
{
    mch_slot& feed = mch_slots().slots[kFeedSlot];
    // Slot 59 always writes the stored feed; slot 1 writes whatever mode its own value holds.
    int mode = slot == kStoredFeedSlot ? kFeedStored : feed.value;
    int display_mode = 1;
    get_exec_disp_mode(display_mode);
    // In display mode 0 a rapid feed on slot 1 is replaced by the stored feed, and the slot's
    // value is rewritten too, so later calls see mode 27.
    if (slot == kFeedSlot && display_mode == 0 && mode == kFeedRapid) feed.value = mode = kFeedStored;
    const std::optional<float> value = feed_of_mode(mode);
    // A mode without a feed gives a value that is not due, so PT1MCH neither writes nor clears the
    // slot's force flag.
    if (!value) return {};
    // A stored feed at or below -2, the mark RMCHTB sets before reading, is skipped unless the
    // slot is forced.
    if (mode == kFeedStored && *value <= kNoFeed && !always) return {};
    float& last = mch_slots().last_feed;
    // Slots 1 and 59 share last_feed, so when both compute the same feed only the first one is
    // due.
    const bool due = always || *value != last;
    if (due) last = *value;
    return {real_to_word(*value), due};
}

computed spindle_value(bool always)
{
    mch_slot_table& t = mch_slots();
    const int speed = PRM9().words[P::kSpindleSpeed], direction = PRM9().words[P::kDirection];
    // last_direction is shared with the cutting-speed slot; in PUTMCH's ascending order slot 2
    // records a direction change before slot 10 compares against it.
    const bool due = always || speed != t.last_spindle || direction != t.last_direction;
    t.last_spindle = speed;
    t.last_direction = direction;
    return {signed_by_direction(speed), due};
}

// The signed cutting speed is compared with its signed copy: comparing the unsigned speed with
// a signed copy would write the same negative speed again before every motion.
computed cutting_speed_value(bool always)
{
    mch_slot_table& t = mch_slots();
    const float value = signed_by_direction(PRM9().real(P::kCuttingSpeed));
    const int direction = PRM9().words[P::kDirection];
    const bool due = always || value != t.last_cutting_speed || direction != t.last_direction;
    t.last_cutting_speed = value;
    t.last_direction = direction;
    return {real_to_word(value), due};
}

// last is recorded here, before the block is written, whether or not the value is due.
computed copied_value(word value, word& last, bool always)
{
    const bool due = always || value != last;
    last = value;
    return {value, due};
}

// PRM9 words of the items of slots 51 to 58 (items 13, 12, 14, 46, 47, 48, 49, 50).
constexpr int kSlot51Words[8] = {13, 14, 15, 16, 17, 18, 19, 20};

// Value of a computed slot; nothing when the slot has nothing to compute.
std::optional<computed> compute_slot(int slot, bool always)
{
    mch_slot_table& t = mch_slots();
    if (slot == kFeedSlot || slot == kStoredFeedSlot) return feed_value(slot, always);
    if (slot == kSpindleSlot) return spindle_value(always);
    if (slot == kCuttingSpeedSlot) return cutting_speed_value(always);
    if (slot == kCoolantSlot) return copied_value(PRM9().words[P::kCoolant], t.last_coolant, always);
    if (slot == kToolSlot) return copied_value(PRM9().words[P::kToolId], t.last_tool, always);
    // Slots 51 to 58 map to PRM9 words through kSlot51Words; for example, slot 53 reads word 15,
    // which is item 14's word.
    if (slot >= 51 && slot <= 58)
        return copied_value(PRM9().words[static_cast<std::size_t>(kSlot51Words[slot - 51])],
                            t.last_prm9[static_cast<std::size_t>(slot - 51)], always);
    // Slots 11 to 16 read WRMB words 0 to 5 and slots 20 to 40 read words 6 to 26, so last_wrmb
    // uses one index for both ranges; slot 20, for example, uses index 6.
    if (slot >= 11 && slot <= 16)
        return copied_value(wrmb_word(slot - 11), t.last_wrmb[static_cast<std::size_t>(slot - 11)], always);
    if (slot >= 20 && slot <= 40)
        return copied_value(wrmb_word(slot - 14), t.last_wrmb[static_cast<std::size_t>(slot - 14)], always);
    // Slots 17 to 19, 41 to 50, 59 to 99 and above 100 compute nothing, and for them PT1MCH only
    // clears the force flag.
    return std::nullopt;
}

// Writes one parameter block (type 1) at the end of the current list, numbered from the list.
void write_param_block(int prmtyp, int deftyp, word value, int& status)
{
    tp_param_block block;
    block.prmtyp = prmtyp;
    block.deftyp = deftyp;
    // The value word holds the real's bits, as real_to_word stored them, so only a value block of
    // a real parameter type reads it back as a real.
    if (deftyp == kDeftypValue && PRMDEF(prmtyp) == kTypeReal) {
        block.is_real = 1;
        block.real_value = word_to_real(value);
    } else {
        block.int_value = value;
    }
    if (deftyp == kDeftypValue)
        put_param_block(kWhereListNumbered, block, status);
    else
        put_param_sub_block(kWhereListNumbered, block, status);
}

// Tool slots attach the tool (or item 47's entity) to the tool path.
void attach_tool(int slot, int& status)
{
    // Slot 55 attaches the entity held in PRM9 word 17, which is item 47's word.
    const word id = slot == kToolSlot ? PRM9().words[P::kToolId] : PRM9().words[17];
    // An id of zero or below fails; wmchtb with type -1, for example, sets the tool id to -1.
    if (id <= 0) {
        eroutc("PT1MCH, ERRORS IN WRITTING ASSOCIATION", 0);
        status = kFailed;
        return;
    }
    assoc_to_cur_list(id, status);
}

void display_written(int display, int& status)
{
    // Only display mode 0 shows the block just written; PUTMCH always passes 0.
    if (display != 0) return;
    int break_flag = 0;
    display_service_table().DISPLB(1, break_flag, status);
    // A break asked for during the display opens the break menu.
    if (status >= 0 && break_flag != 0) exec_break_menu();
}

}  // namespace

// One table is kept for the process, and every slot and last-written value shares it.
mch_slot_table& mch_slots()
{
    static mch_slot_table table;
    return table;
}

int PRMDEF(int prmtyp)
{
    if (prmtyp == 1 || prmtyp == 10 || (prmtyp >= 34 && prmtyp <= 40) || prmtyp == 51 || prmtyp == 54 || prmtyp == 57 ||
        prmtyp == 58 || prmtyp == 59)
        return kTypeReal;
    if ((prmtyp >= 2 && prmtyp <= 5) || prmtyp == 9 || (prmtyp >= 11 && prmtyp <= 33) || prmtyp == 52 || prmtyp == 53 ||
        prmtyp == 55 || prmtyp == 56 || prmtyp == 100)
        return kTypeInteger;
    // An unknown type is reported but still treated as an integer, so the block is written anyway.
    erou1c("PRMDEF: ERROR IN PARAMETER TYPE, PRMTYP =", prmtyp);
    return kTypeInteger;
}

void MCHVAL(int subtyp, int& is_real, int& int_value, float& real_value, int& status)
{
    status = 0;
    // Sub-types 1 to 4 and 25 to 27 are feeds; sub-type 4, for example, gives the rapid feed -1.
    if (std::optional<float> feed =
            subtyp == 1 || subtyp == 2 || subtyp == 3 || subtyp == 4 || subtyp == 25 || subtyp == 26 || subtyp == 27
                ? feed_of_mode(subtyp)
                : std::nullopt) {
        is_real = 1;
        real_value = *feed;
        return;
    }
    const auto& w = PRM9().words;
    auto integer = [&](int v) {
        is_real = 0;
        int_value = v;
    };
    auto real = [&](float v) {
        is_real = 1;
        real_value = v;
    };
    switch (subtyp) {
    case 5: return integer(signed_by_direction(w[P::kSpindleSpeed]));
    case 6: return integer(w[P::kCoolant]);
    case 7: return real(signed_by_direction(PRM9().real(P::kCuttingSpeed)));
    // PRM9 word 10 holds item 9.
    case 8: return integer(w[10]);
    case 9: return integer(-1);
    case 10: return integer(1);
    case 11: return integer(0);
    case 12: return integer(w[P::kToolId]);
    case 13:
    case 16:
    case 19: return integer(2);
    case 14:
    case 17:
    case 18: return integer(1);
    // Sub-types 20 to 24 read items 46 to 50 from PRM9 words 16 to 20, as reals or integers
    // according to NTBDEF.
    case 20: return real(PRM9().real(16));
    case 21: return integer(w[17]);
    case 22: return integer(w[18]);
    case 23: return real(PRM9().real(19));
    case 24: return real(PRM9().real(20));
    // An unknown sub-type fails and leaves all outputs unchanged.
    default: eroutc("MCHVAL, ERROR IN SUBTYP", 0); status = kFailed;
    }
}

void PT1MCH(int display, int slot, int& status)
{
    status = 0;
    // Slots are indexed directly by number, and numbers outside 1 to kSlots are ignored with
    // status 0.
    if (slot < 1 || slot > mch_slot_table::kSlots) return;
    mch_slot& s = mch_slots().slots[static_cast<std::size_t>(slot)];
    if (s.status == kSlotUnused) return;
    if (s.status != kSlotExplicit && s.status != kSlotComputed) {
        eroutc("PUTMCH, ERROR IN PARAMETER STATUS", 0);
        // A slot with an unknown status is reported but still leaves status 0.
        return;
    }
    const bool always = s.force == kForceWrite;
    if (s.status == kSlotExplicit) {
        // An explicit slot compares its sub-type with the last one written, and last changes only
        // after a successful write.
        if (!always && s.last == s.value) return;
        write_param_block(slot, kDeftypSubtype, s.value, status);
        if (status >= 0) s.last = s.value;
    } else {
        std::optional<computed> value = compute_slot(slot, always);
        // When nothing is computed the force flag is cleared; when a value is computed but not
        // due, the flag stays.
        if (!value || !value->due) {
            if (!value) s.force = kForceDone;
            return;
        }
        write_param_block(slot, kDeftypValue, value->value, status);
    }
    // Any list failure becomes kFailed, the force flag stays set and nothing is displayed.
    if (status < 0) {
        eroutc("PT1MCH, ERRORS IN LIST", 0);
        status = kFailed;
        return;
    }
    s.force = kForceDone;
    if (slot == kToolSlot || slot == kToolItemSlot) {
        attach_tool(slot, status);
        // A computed slot 55 attaches its entity but is never displayed; every other written slot
        // goes on to the display.
        if (status < 0 || (slot == kToolItemSlot && s.status == kSlotComputed)) return;
    }
    display_written(display, status);
}

void PUTMCH(int& status)
{
    status = 0;
    // Writing stops at the first slot that fails.
    for (int slot = 1; slot <= mch_slot_table::kSlots && status >= 0; ++slot) PT1MCH(0, slot, status);
}
