// The machine status line and the host's copies of the NC state blocks
// (host/vantu_statusline.hpp). Display state of the session, not saved in the part.
#include "host/vantu_statusline.hpp"

#include "host/control/status_line.hpp"
#include "host/core/component.hpp"
#include "host/core/trace.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace {

struct field_text {
    // A field starts as kStatusFieldChars spaces.
    std::string text = std::string(kStatusFieldChars, ' ');
    bool flag = false;
};

struct status_state {
    // Windows are created on their first field write. The array has one extra slot so the 1-based
    // field number indexes it directly; slot 0 is never written.
    std::map<int, std::array<field_text, kStatusFields + 1>> windows;
    // paints counts every start; open counts starts not yet matched by an end.
    int paints = 0, open = 0;
    std::map<std::string, std::vector<word>> blocks;
    int name_length = 0;
};

status_state& current_status_state()
{
    static auto* s = new status_state;
    return *s;
}

void reset_status_line() { current_status_state() = status_state{}; }

const bool status_line_registered =
    vantu::register_component({"status_line", reset_status_line, nullptr, nullptr, nullptr});

void hand_block(const char* call, const char* name, int mode, word* words, int count)
{
    vantu::trace_count(call);
    // A null or empty buffer returns before the block is looked up, so it creates no entry.
    if (!words || count <= 0) return;
    // operator[] creates an empty block on first use, so a read before any store copies nothing.
    std::vector<word>& kept = current_status_state().blocks[name];
    // Mode 2 stores a copy of the words. Mode 1 copies back at most the stored size, leaving the
    // rest of the caller's buffer untouched. Any other mode does nothing.
    if (mode == 2)
        kept.assign(words, words + count);
    else if (mode == 1)
        std::copy_n(kept.begin(), std::min(count, static_cast<int>(kept.size())), words);
}

}  // namespace

void bmshow(int window, int group, int field, std::string_view text, int flag, int length)
{
    vantu::trace_count("bmshow");
    (void)group;
    // The group is ignored, and a field number outside 1 to kStatusFields is dropped silently.
    if (field < 1 || field > kStatusFields) return;
    // The text is cut to the clamped length and then padded to the field width: length 3 with
    // "ABCDE" shows "ABC" followed by spaces. The flag is set only when it is exactly 1.
    std::string shown(text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, kStatusFieldChars))));
    shown.resize(kStatusFieldChars, ' ');
    field_text& f = current_status_state().windows[window][static_cast<std::size_t>(field)];
    f.text = shown;
    f.flag = flag == 1;
}

void win_start_paint_on_main_wnd()
{
    ++current_status_state().paints;
    ++current_status_state().open;
    vantu::trace_count("win_start_paint_on_main_wnd");
}

void win_end_paint_on_main_wnd()
{
    // Never goes below zero, so an end without a start changes nothing.
    if (current_status_state().open > 0) --current_status_state().open;
    vantu::trace_count("win_end_paint_on_main_wnd");
}

// Only counted in the trace; a nonzero mode is counted under a separate name.
void grpupd(int mode) { vantu::trace_count(mode == 0 ? "grpupd" : "grpupd later"); }

void gsncpt(int mode, word* words, int count) { hand_block("gsncpt", "NPT1", mode, words, count); }
void gsdisp(int mode, word* words, int count) { hand_block("gsdisp", "DSP8", mode, words, count); }
void gsdism(int mode, word* words, int count) { hand_block("gsdism", "DSM4", mode, words, count); }
void gsmach(int mode, word* words, int count) { hand_block("gsmach", "PRM9", mode, words, count); }
void gstlpr(int mode, word* words, int count) { hand_block("gstlpr", "TOOL", mode, words, count); }
void gsrtxs(int mode, word* words, int count) { hand_block("gsrtxs", "RAXN", mode, words, count); }

void gstlgn2(int mode, int& length)
{
    // Mode 2 stores the length, mode 1 hands it back, and any other mode leaves both unchanged.
    if (mode == 2)
        current_status_state().name_length = length;
    else if (mode == 1)
        length = current_status_state().name_length;
    vantu::trace_count("gstlgn2");
}

namespace vantu::control {

std::string status_field(int window, int field)
{
    auto it = current_status_state().windows.find(window);
    // An unknown window or field reads as a blank field.
    if (it == current_status_state().windows.end() || field < 1 || field > kStatusFields)
        return std::string(kStatusFieldChars, ' ');
    return it->second[static_cast<std::size_t>(field)].text;
}

bool status_field_flag(int window, int field)
{
    auto it = current_status_state().windows.find(window);
    return it != current_status_state().windows.end() && field >= 1 && field <= kStatusFields &&
           it->second[static_cast<std::size_t>(field)].flag;
}

std::vector<int> status_windows()
{
    std::vector<int> windows;
    for (const auto& [window, fields] : current_status_state().windows) windows.push_back(window);
    return windows;
}

std::string status_line_text()
{
    std::string text;
    // One line per window in ascending window number, each field framed by bars.
    for (const auto& [window, fields] : current_status_state().windows) {
        text += "status line " + std::to_string(window) + ": |";
        for (int f = 1; f <= kStatusFields; ++f) text += fields[static_cast<std::size_t>(f)].text + "|";
        text += '\n';
    }
    return text;
}

int status_paints() { return current_status_state().paints; }
int status_paints_open() { return current_status_state().open; }

std::vector<word> nc_block_copy(const std::string& name)
{
    auto it = current_status_state().blocks.find(name);
    // Returns a copy; a block never stored gives an empty vector.
    return it == current_status_state().blocks.end() ? std::vector<word>{} : it->second;
}

}  // namespace vantu::control
