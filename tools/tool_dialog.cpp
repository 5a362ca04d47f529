// The tool dialog: the mode's preparation of the current tool, the form (name, comment, internal
// or library header, symbol, the class page, the buttons of the further pages, a mill's holder
// block), what each changed item does, the rules that must hold before the form is accepted, and
// what every way out gives back. Reads and writes current_tool, tool_shape_records and
// holder_set; reads the tool and holder entities' colours and the NC state text field.
#include "tools/tool_dialog.hpp"
#include "tools/current_tool.hpp"
#include "tools/dd_state.hpp"
#include "tools/default_symbol.hpp"
#include "tools/tool_data_pages.hpp"
#include "tools/tool_form.hpp"
#include "tools/tool_library.hpp"
#include "tools/tool_pages.hpp"
#include "tools/tool_records.hpp"
#include "tools/tool_validation.hpp"

#include "host/vantu.hpp"
#include "nc_services/interaction_modes.hpp"
#include "nc_services/nc_state_texts.hpp"
#include "tools/tool_utilities.hpp"

#include <cstdio>

namespace {

// The results run() gives back: 0 accepted, -5 error, -1 left; an answer of -2 is passed through
// unchanged.
constexpr int kAccepted = 0, kToolError = -5, kLeft = -1;
constexpr int kTall = 1000;  // screen height in pixels above which the form sits one row lower
constexpr int kGet = 1, kSet = 2;
// The int_lib_ values: kLibrary whenever ISLIBR is 0 or more, kInternal otherwise.
constexpr int kInternal = 1, kLibrary = 2;
// The values of page_choices().holder_choice; only kHolders brings in the holder page and the
// holder checks.
constexpr int kNoHolders = 1, kHolders = 2;
constexpr int kTextSet = 2;
// Changes of the form before the dialog gives up: far beyond a user's, so a script that changes
// items for ever ends.
constexpr int kMaxRounds = 2000;

// What the dialog does next after an answer.
enum class next { again, rebuild, end };

// The items of one build of the form.
struct form_items {
    // Item numbers returned by the form_builder on the last build. A field left at 0 never
    // matches, because changed_item only sees answers above 0.
    int name = 0, comment = 0, header = 0, symbol = 0, tech = 0, part_material = 0, more_data = 0, user = 0;
    int tool_colour = 0, holder_colour = 0;
    // holder_item is reached only when holder_first is above 0 and the answer falls inside this
    // range.
    int holder_first = 0, holder_last = 0;  // the holder block
};

// The holder set as it stood at the last build, so that holder_item can tell which values the user
// changed.
struct holder_snapshot {
    std::array<float, kHolderSlots> bottom{}, top{}, cone{}, total{};
    int count = 0, shank = 0, spindle = 0;
};

// One dialog from open to finish: run() builds the form, waits for an answer, hands it to
// changed_item or accept, and rebuilds when they ask for it.
class dialog_run {
public:
    dialog_run(int tool_class, int mode, int used) : class_(tool_class), mode_(mode), used_(used) {}
    int run();

private:
    int class_, mode_, used_;
    // listing_ writes the form without interaction (kDialogListing); host_run_ builds the form
    // once and accepts it.
    bool listing_ = false, host_run_ = false;
    bool labels_opened_ = false;
    // The form word passed to modifa and to the data pages, set for each mode in mode_setup.
    int form_word_ = 0;
    // armed_ holds for an internal tool in use under mode 4: the first watched change is compared
    // against the shadow and warned about once (warned_).
    bool armed_ = false, watch_all_ = false, warned_ = false;
    bool name_watched_ = false, header_hidden_ = false;
    int int_lib_ = kInternal;
    // Name and holder number as they were at open, before mode_setup could change them; accept
    // compares against these.
    int entry_holder_ = 0;
    std::string entry_name_;
    // Colours at open, put back by restore_colours when the user leaves.
    int tool_colour_entry_ = 1, holder_colour_entry_ = 1;
    int holder_entity_ = -1;
    symbol_choice symbol_;
    int symbol_choice_ = 1;
    std::string name_field_, comment_field_;
    form_cells cells_;
    item_list watch_, follow_;
    form_items items_;
    holder_snapshot holders_;

    int open();
    int mode_setup();
    void read_colours();
    void build(int& status);
    void declare_items(form_builder& form);
    void list_pages();
    next changed_item(int item, int& status);
    next holder_item();
    next accept(int& status);
    void restore_colours();
    void finish();
    bool is_mill() const { return class_ == kMill; }
};

// The text is cut to kToolText - 1 characters before dd_trimmed.
std::string trimmed(std::string_view text)
{
    return dd_trimmed(text.substr(0, std::min<std::size_t>(text.size(), kToolText - 1)));
}

// When the id is below 1 or the attribute read fails, the host's current default colour from
// gtmdla is used instead.
int entity_colour(int id)
{
    int colour = 1, font = 1, status = 0;
    if (id >= 1) {
        eattc(id, kGet, "CO", colour, status);
        if (status == 0) return colour;
    }
    gtmdla(colour, font);
    return colour;
}

// Ids below 1 are ignored, as with holder_entity_ -1 when the tool has no holder entity.
void set_colour(int id, int colour)
{
    int status = 0;
    if (id >= 1) eattc(id, kSet, "CO", colour, status);
}

// The braced values follow the field order of holder_snapshot: bottom, top, cone, total, count,
// shank, spindle.
holder_snapshot snapshot()
{
    const holder_set& h = tool_holders();
    return {h.bottom_diameter, h.top_diameter, h.cone_height, h.total_height, h.count, h.shank_mode, h.second_mode};
}

// The header texts: internal or library, "used" when the tool is in tool paths.
std::string header_text(int tool_class, int used, bool library)
{
    std::string name;
    class_name_text(tool_class, name);
    const char* prefix =
        used == 0 ? (library ? "LIB.TOOL:" : "INT.TOOL:") : (library ? "LIB.USED TOOL:" : "INT.USED TOOL:");
    // The class name is cut to fit the prefix: "INT.TOOL:" (9) plus 11 characters gives 20, and
    // "INT.USED TOOL:" (14) plus 7 gives 21.
    return prefix + name.substr(0, used == 0 ? 11 : 7);
}

int dialog_run::open()
{
    listing_ = mode_ == kDialogListing;
    host_run_ = nu_mod_get_flag() != 0;
    int did = 0, status = 0;
    nu_modl_get_did_init(kToolLabelTable, did);
    // The label table is initialised only when it is not yet set up; labels_opened_ lets finish
    // release only what this dialog opened.
    if (did == 0) {
        nu_modl_init(kToolLabelTable, tool_labels(), status);
        if (status < 0) return kToolError;
        labels_opened_ = true;
    }
    // Mode 8 skips the colours, so holder_entity_ stays -1; restore_colours skips mode 8 as well.
    if (mode_ != 8) read_colours();
    // These entry values are taken before mode_setup, which may blank the name or renumber the
    // holder.
    entry_name_ = trimmed(tool_block().TLNAME);
    entry_holder_ = tool_block().HOLDER;
    if (mode_setup() != 0) return kToolError;
    current_tool& t = tool_block();
    t.TLNAME = tool_text(dd_upper(trimmed(t.TLNAME)));
    name_field_ = trimmed(t.TLNAME);
    comment_field_ = trimmed(t.TOLTXT);
    page_choices_reset();
    tool_page_choices& c = page_choices();
    if (is_mill()) {
        c.previous_holder = t.HOLDER;
        c.previous_clear_length = tool_shapes().mill.CLRLNG;
        c.holder_choice = t.holder_mode == 2 ? kHolders : kNoHolders;
        // holder_params 2 (modes 2, 13 and new tool) makes build size the form as holder count + 7
        // rows.
        c.holder_params = mode_ == 2 || mode_ == 13 || mode_ == kDialogNewTool ? 2 : 1;
        mill_shape_sync(0);
        if (c.holder_choice == kHolders) tool_shapes().mill.GUGLNG = mill_gauge_length();
    }
    int unused = 0;
    // The shape records are shadowed here (operation 1) so that changed_item can compare against
    // them (operation 2).
    if (armed_) tool_shape_shadow(1, class_, unused);
    int master = t.MSTRID, kind = 9;
    std::string name, path;
    master_info(master, kind, name, path, status);
    symbol_.kind = kind;
    symbol_.name = name;
    symbol_.path = path;
    return 0;
}

void dialog_run::read_colours()
{
    current_tool& t = tool_block();
    // A tool id below 1 leaves status at -1, which in turn makes holder_entity_ -1.
    const int tool_id = t.IDTOOL >= 1 ? t.IDTOOL : -1;
    int found_class = -1, status = -1;
    tool_header header;
    if (tool_id >= 1) read_tool_entity_header(tool_id, found_class, header, status);
    holder_entity_ = status == 0 ? header.holder_id : -1;
    tool_colours().tool = tool_colour_entry_ = entity_colour(tool_id);
    tool_colours().holder = holder_colour_entry_ = entity_colour(holder_entity_);
}

// The mode's preparation of the current tool. Non-zero when a lookup failed.
int dialog_run::mode_setup()
{
    current_tool& t = tool_block();
    int status = 0, found = 1;
    // A free holder number is taken only when the tool already has one.
    auto renumber = [&] {
        if (t.HOLDER > 0) holder_number_free(class_, t.HOLDER, status);
    };
    switch (mode_) {
    case 2:
    case kDialogNewTool:
        form_word_ = 1;
        t.TLNAME = tool_text("");
        renumber();
        if (status == 0 && class_ == kAgie) agie_register_free(status);
        t.MSTRID = -1;
        t.TOLTXT = tool_text("No Text");
        t.ISLIBR = -1;
        break;
    case 4:
        // Mode 4: internal tools get form word 2; library tools get 0 and have all items watched.
        form_word_ = t.ISLIBR < 1 ? 2 : 0;
        armed_ = t.ISLIBR < 1 && used_ != 0;
        watch_all_ = t.ISLIBR >= 1;
        break;
    case 7:
        form_word_ = 1;
        t.TLNAME = tool_text("");
        renumber();
        t.ISLIBR = -1;
        break;
    case 8:
    case 12: {
        tool_name_in_use(t.TLNAME, class_, found);
        // Like the check in accept, 0 means the name is taken and a negative value means the
        // lookup failed; either way the name is cleared and the tool made internal.
        if (found <= 0) {
            t.ISLIBR = -1;
            t.TLNAME = tool_text("");
        }
        const int old = t.HOLDER;
        int used_number = 1;
        if (old > 0 && mode_ == 8) holder_number_in_use(class_, old, used_number);
        if (used_number < 0) return kToolError;
        // Mode 12 always renumbers the holder; mode 8 renumbers only when the old number is in use
        // (0) and tells the user.
        if (old > 0 && (mode_ == 12 || used_number == 0)) {
            renumber();
            if (mode_ == 8 && status == 0)
                userrc("NOTE: HOLDER NUMBER CHANGED FROM " + std::to_string(old) + " TO " + std::to_string(t.HOLDER));
        }
        if (mode_ == 12) t.MSTRID = -1;
        form_word_ = t.ISLIBR < 1 ? 1 : 0;
        watch_all_ = t.ISLIBR >= 1;
        break;
    }
    case 9:
        form_word_ = 0;
        if (t.ISLIBR < 1) {
            t.TLNAME = tool_text("");
            name_watched_ = true;
        }
        break;
    case kDialogShow:
    case kDialogListing:
        form_word_ = 0;
        watch_all_ = true;
        break;
    case 13:
    case 14: {
        form_word_ = 1;
        // Mode 13 makes a library tool with holder 0; mode 14 sets holder -1 and watches the name.
        t.HOLDER = mode_ == 13 ? 0 : -1;
        if (mode_ == 13) t.ISLIBR = 0;
        std::string material;
        material_name(mode_ == 13 ? 1 : 2, material);
        t.PMTRAL = tool_text(material);
        if (mode_ == 13) t.MSTRID = -1;
        header_hidden_ = true;
        name_watched_ = mode_ == 14;
        break;
    }
    default: break;
    }
    // Derived after the per-mode changes; for example mode 13 sets ISLIBR 0, which gives kLibrary.
    int_lib_ = t.ISLIBR >= 0 ? kLibrary : kInternal;
    // status can only come from renumbering or agie_register_free; a negative value fails the
    // setup.
    return status < 0 ? kToolError : 0;
}

void dialog_run::declare_items(form_builder& form)
{
    current_tool& t = tool_block();
    // The items are reset on every build so that numbers from an earlier layout cannot match an
    // answer.
    items_ = form_items{};
    form.label_page = kDialogLabels;
    items_.name = form.text20(1, name_field_, name_watched_ ? kWatch : 0);
    // The name is added to the watch list by hand only when the form is not already watching it.
    if (name_watched_ && items_.name > 0 && !form.armed && !form.watch_all) watch_.add(items_.name);
    // A host run gets the comment as a text field and no header or symbol lines, and it stops
    // after the class page.
    if (host_run_) {
        items_.comment = form.text20(2, comment_field_);
    } else {
        const std::string comment = trimmed(t.TOLTXT);
        items_.comment = form.line(comment.empty() ? "COMMENT" : comment);
        if (header_hidden_) {
            form.blank();
        } else if (int_lib_ == kLibrary) {
            // A library tool shows both header texts joined by "@" with int_lib_ as the choice; an
            // internal tool shows only its internal text.
            items_.header =
                form.line(header_text(class_, used_, false) + "@" + header_text(class_, used_, true), int_lib_);
        } else {
            items_.header = form.line(header_text(class_, used_, false));
        }
        std::string text;
        symbol_menu_text(symbol_, mode_, text, symbol_choice_);
        items_.symbol = form.line(text, symbol_choice_);
    }
    tool_class_page(class_, form);
    if (host_run_) return;
    const bool conditions = tool_table_ids().conditions_of(class_) > 0;
    if (conditions)
        items_.tech = form.line("TECH. PARAMS ...");
    else
        form.blank();
    if (conditions && (mode_ == 13 || mode_ == 14)) {
        char text[40];
        // At most 10 characters of the part material are shown.
        std::snprintf(text, sizeof text, "PART MAT.=%.*s", 10, tool_text(t.PMTRAL).c_str());
        items_.part_material = form.line(text);
    } else {
        form.blank();
    }
    items_.more_data = form.line("MORE TOOL DATA ...");
    if (tool_table_ids().table_of(class_ + kUserTypeOffset) >= 1)
        items_.user = form.line("USER DEFINITIONS");
    else
        form.blank();
    if (is_mill() && mill_shows_holders() && !listing_) {
        int status = 0;
        // The holder items are those added by holder_page; the snapshot taken right after becomes
        // holder_item's reference.
        items_.holder_first = form.items + 1;
        holder_page(form, status);
        items_.holder_last = form.items;
        holders_ = snapshot();
    }
}

void dialog_run::build(int& status)
{
    const tool_page_choices& c = page_choices();
    // Rows: mill, charmille and groove 5, makino 3, others 4; a mill with holders and
    // holder_params 2 uses count + 7, so 3 holders give 10.
    int layout = class_ == kMill || class_ == kCharmille || class_ == kGroove ? 5 : class_ == kMakino ? 3 : 4;
    if (is_mill() && c.holder_choice == kHolders && c.holder_params == 2) layout = tool_holders().count + 7;
    // A listing sits at row 22, column 4; otherwise the form is at column 28, row 4 on screens
    // taller than kTall and row 3 on others.
    const int row = listing_ ? 22 : modhix() > kTall ? 4 : 3;
    const int column = listing_ ? 4 : 28;
    modint(-1, row, column, layout, status);
    if (status < 0) return;
    if (listing_) {
        // A listing opens the output and writes an empty line before the form.
        ofmod(1, status);
        if (status == 0) ofwric("", status);
        if (status < 0) return;
    }
    // Cells and both item lists are emptied before each build; declare_items fills them again.
    cells_.clear();
    watch_.clear();
    follow_.clear();
    form_builder form{cells_, watch_, follow_, kDialogLabels};
    form.armed = armed_;
    form.watch_all = watch_all_;
    form.listing = listing_;
    form.host_run = host_run_;
    declare_items(form);
    // In a host run the data page is processed right after the build, and its status is not used.
    if (host_run_) {
        int page_status = 0;
        tool_data_page(class_, mode_, form_word_, page_status);
    }
}

// The listing: the pages behind the buttons are written without interaction.
void dialog_run::list_pages()
{
    int status = 0;
    // The holder page is written only for a mill with holders; the data page always follows, and
    // the conditions and user pages follow when the class has them.
    if (is_mill() && page_choices().holder_choice == kHolders) {
        modint(-1, 18, 5, tool_holders().count + 2, status);
        if (status == 0) ofmod(1, status);
        cells_.clear();
        form_builder form{cells_, watch_, follow_, kHolderLabels};
        form.listing = true;
        if (status == 0) holder_page(form, status);
    }
    tool_data_page(class_, mode_, form_word_, status);
    if (tool_table_ids().conditions_of(class_) > 0) cutting_conditions_page(class_, mode_, form_word_, status);
    if (toolrec_slot_filled(kUserSlot)) user_definitions_page(kUserSlot, mode_, form_word_, status);
}

next dialog_run::holder_item()
{
    tool_page_choices& c = page_choices();
    holder_set& h = tool_holders();
    mill_fields& m = tool_shapes().mill;
    // The first holder whose action is not 1 becomes the pending action and forces a rebuild;
    // later ones wait.
    for (int i = 1; i <= h.count; ++i) {
        const int action = c.holder_actions[static_cast<std::size_t>(i)];
        if (action != 1) {
            c.pending_action = action;
            c.pending_holder = i;
            return next::rebuild;
        }
    }
    // A change of shank or spindle mode recomputes the gauge length from scratch.
    if (h.shank_mode != holders_.shank || h.second_mode != holders_.spindle) {
        m.GUGLNG = mill_gauge_length();
        return next::rebuild;
    }
    for (int i = 0; i <= std::min(h.count + 1, kHolderSlots - 1); ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A total-height change moves the gauge length by the difference (40 to 45 adds 5); a
        // diameter or cone change forces a rebuild, which takes a fresh snapshot.
        if (neval(h.total_height[k], holders_.total[k])) m.GUGLNG += h.total_height[k] - holders_.total[k];
        if (neval(h.bottom_diameter[k], holders_.bottom[k]) || neval(h.top_diameter[k], holders_.top[k]) ||
            neval(h.cone_height[k], holders_.cone[k]))
            return next::rebuild;
    }
    holders_ = snapshot();
    return next::again;
}

next dialog_run::changed_item(int item, int& status)
{
    current_tool& t = tool_block();
    // The warning comes at most once per dialog, only for watched items, and only when the shadow
    // comparison reports a change.
    if (armed_ && !warned_ && watch_.holds(item)) {
        int changed = 0;
        tool_shape_shadow(2, class_, changed);
        if (changed != 0) {
            userrc("WARNING: TOOL IS IN USE. CHANGE WILL AFFECT TOOLPATHS");
            warned_ = true;
        }
    }
    if (item == items_.name) {
        std::string text = name_field_;
        state_text20_field(kTextSet, text);
        const std::string upper = dd_upper(trimmed(text));
        t.TLNAME = tool_text(upper);
        // A rebuild is needed only when upper-casing changed the text, e.g. "drill" becomes
        // "DRILL"; a name already in capitals keeps the form as it is.
        const bool folded = upper != trimmed(text);
        name_field_ = upper;
        return folded ? next::rebuild : next::again;
    }
    if (item == items_.comment) {
        std::string text = host_run_ ? comment_field_ : t.TOLTXT;
        state_text20_field(kTextSet, text);
        int result = 0;
        // Outside a host run the comment goes through the text editor, and the result is read back
        // from the state text field.
        if (!host_run_) edit_txt2_text(result);
        state_text20_field(kGet, text);
        t.TOLTXT = tool_text(text);
        comment_field_ = trimmed(t.TOLTXT);
        return next::rebuild;
    }
    if (item == items_.header) {
        const int was = t.ISLIBR >= 0 ? kLibrary : kInternal;
        // Nothing happens when the choice matches the tool's present kind; switching to internal
        // clears ISLIBR before mode_setup runs again.
        if (int_lib_ == was) return next::again;
        if (int_lib_ == kInternal) t.ISLIBR = -1;
        if (mode_setup() != 0) {
            status = kToolError;
            return next::end;
        }
        return next::rebuild;
    }
    if (item == items_.part_material) {
        material_choose(2);
        std::string material;
        material_name(2, material);
        t.PMTRAL = tool_text(material);
        return next::rebuild;
    }
    if (follow_.holds(item)) {
        // A mill with holders chosen switches holder_mode to 2 and recomputes the gauge length
        // once; the shapes are then synced.
        if (is_mill()) {
            if (page_choices().holder_choice == kHolders && t.holder_mode != 2) {
                t.holder_mode = 2;
                tool_shapes().mill.GUGLNG = mill_gauge_length();
            }
            mill_shape_sync(0);
        } else {
            class_choice_sync(class_);
        }
        return next::rebuild;
    }
    if (item == items_.symbol) {
        int changed = 0;
        symbol_menu_action(class_, mode_, symbol_choice_, symbol_, changed);
        return changed != 0 ? next::rebuild : next::again;
    }
    int page_status = 0;
    if (item == items_.more_data)
        tool_data_page(class_, mode_, form_word_, page_status);
    else if (item == items_.tech)
        cutting_conditions_page(class_, mode_, form_word_, page_status);
    else if (item == items_.user)
        user_definitions_page(kUserSlot, mode_, form_word_, page_status);
    if (item == items_.more_data || item == items_.tech || item == items_.user) {
        // A page error ends the dialog; any other page result rebuilds the form.
        if (page_status == kToolError) {
            status = kToolError;
            return next::end;
        }
        return next::rebuild;
    }
    const tool_page_choices& c = page_choices();
    if (is_mill() && (item == c.tool_colour_item || item == c.holder_colour_item)) {
        // The entities show the new colour at once (a new tool has none yet).
        if (mode_ != 2 && mode_ != 8) {
            set_colour(t.IDTOOL, tool_colours().tool);
            set_colour(holder_entity_, tool_colours().holder);
        }
        return next::again;
    }
    if (is_mill() && item >= items_.holder_first && item <= items_.holder_last && items_.holder_first > 0)
        return holder_item();
    return next::again;
}

next dialog_run::accept(int& status)
{
    current_tool& t = tool_block();
    // The show mode accepts without any checks.
    if (mode_ == kDialogShow) {
        status = kAccepted;
        return next::end;
    }
    const std::string name = trimmed(t.TLNAME);
    if (name.empty()) {
        userrc("PLEASE ENTER TOOL'S NAME");
        return next::rebuild;
    }
    t.TLNAME = tool_text(name);
    // Modes that create a tool need an unused name, modes 4 and 9 check only a changed name, and
    // mode 13 counts a name as taken when a tool of that name is found; other modes skip the
    // check.
    const bool must_be_new = mode_ == 2 || mode_ == kDialogNewTool || mode_ == 7 || mode_ == 8 || mode_ == 12;
    const bool checked_when_changed = (mode_ == 4 || mode_ == 9) && name != entry_name_;
    int found = 1;
    if (must_be_new || checked_when_changed) {
        tool_name_in_use(name, class_, found);
    } else if (mode_ == 13) {
        int id = -1, result = -1;
        tool_find_by_name(name, class_, id, result);
        found = result >= 0 ? 0 : 1;
    }
    if (found < 0) {
        status = kToolError;
        return next::end;
    }
    if (found == 0) {
        userrc("TOOL NAME IS ALREADY IN USE");
        return next::rebuild;
    }
    const bool holder_asked = (mode_ == 2 || mode_ == kDialogNewTool || mode_ == 7 || mode_ == 8 || mode_ == 12) ||
                              (mode_ == 4 && t.HOLDER != entry_holder_);
    // The holder check runs only when the tool entered with a holder number and still has one.
    if (holder_asked && entry_holder_ > 0 && t.HOLDER > 0) {
        int in_use = 1;
        holder_number_in_use(class_, t.HOLDER, in_use);
        if (in_use < 0) {
            status = kToolError;
            return next::end;
        }
        if (in_use == 0) {
            user1c("WARNING: HOLDER", 'I', t.HOLDER, "IS IN USE");
            int answer = 0;
            irepyc("OK TO CONTINUE?", answer);
            // -1 leaves the dialog and 1 continues; any other answer returns to the form.
            if (answer == -1) {
                status = kLeft;
                return next::end;
            }
            if (answer != 1) return next::rebuild;
        }
    }
    int valid = 0;
    tool_validate(class_, valid);
    // The holder set is validated only when the class rules passed; any non-zero result sends the
    // user back to the form.
    if (valid == 0 && is_mill() && page_choices().holder_choice == kHolders) holder_set_validate(valid);
    if (valid != 0) return next::rebuild;
    status = kAccepted;
    return next::end;
}

void dialog_run::restore_colours()
{
    // Only mill colours are put back, and not in modes 2 or 8, where no entity colours were
    // applied.
    if (!is_mill() || mode_ == 2 || mode_ == 8) return;
    set_colour(tool_block().IDTOOL, tool_colour_entry_);
    set_colour(holder_entity_, holder_colour_entry_);
    tool_colours().tool = tool_colour_entry_;
    tool_colours().holder = holder_colour_entry_;
}

void dialog_run::finish()
{
    // Runs on every way out, after open failures too; the interaction mode is not reset for a
    // listing.
    symbol_view_remove(symbol_);
    if (is_mill()) mill_shape_sync(1);
    int status = 0;
    if (labels_opened_) nu_modl_rels(kToolLabelTable, status);
    if (!listing_) reset_interaction_mode();
}

int dialog_run::run()
{
    int status = open();
    if (status != 0) {
        finish();
        return status;
    }
    bool rebuild = true;
    // The first round always builds. After kMaxRounds the dialog ends with whatever status the
    // last round left.
    for (int round = 0; round < kMaxRounds; ++round) {
        if (rebuild) {
            build(status);
            if (status < 0) break;
            if (host_run_) {
                status = kAccepted;
                break;
            }
            if (listing_) {
                list_pages();
                status = kAccepted;
                break;
            }
        }
        int answer = 0;
        macro_redisplay();
        modifa(0, form_word_, std::span<const int>(watch_.items.data(), static_cast<std::size_t>(watch_.count)),
               answer);
        // Cells are stored back before the answer is handled so that the handlers see the user's
        // values.
        cells_.store_back();
        symbol_view_remove(symbol_);
        next step = next::again;
        if (answer > 0) {
            step = changed_item(answer, status);
        } else if (answer == 0) {
            step = accept(status);
        } else if (answer == -1 || answer == -2) {
            restore_colours();
            status = answer;
            step = next::end;
        }
        if (step == next::end) break;
        rebuild = step == next::rebuild;
    }
    finish();
    return status;
}

}  // namespace

void tool_dialog(int tool_class, int mode, int used_flag, int& status)
{
    // A class outside 1..kToolClasses returns -5 without opening anything.
    status = kToolError;
    if (tool_class < 1 || tool_class > kToolClasses) return;
    dialog_run run(tool_class, mode, used_flag);
    status = run.run();
}
