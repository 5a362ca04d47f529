// File names from the part's name and plain text files in the output folder
// (host/vantu_textfiles.hpp). Open files are session state, not saved in the part; the marker is
// the part's.
#include "host/vantu_textfiles.hpp"

#include "host/control/textfiles.hpp"
#include "host/core/component.hpp"
#include "host/core/faults.hpp"
#include "host/core/files.hpp"
#include "host/core/trace.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

// Longest name makfln produces; longer results fail.
constexpr std::size_t kMostNameChars = 255;
// gtpfmx hands back exactly this many characters.
constexpr std::size_t kMarkerChars = 4;

struct text_files_state {
    std::string marker;
    int next_handle = 1;
    // Each handle owns its stream, so erasing an entry closes that file.
    std::map<int, std::unique_ptr<std::ofstream>> open;
};

text_files_state& current_text_files_state()
{
    static auto* s = new text_files_state;
    return *s;
}

// Replacing the state destroys the open streams, which closes them, and also clears the part
// marker.
void reset_textfiles() { current_text_files_state() = text_files_state{}; }

void report(std::vector<std::string>& lines)
{
    // Reports only the number of files left open, not their names.
    if (!current_text_files_state().open.empty())
        lines.push_back("text files left open: " + std::to_string(current_text_files_state().open.size()));
}

const bool textfiles_registered = vantu::register_component({"text_files", reset_textfiles, nullptr, nullptr, report});

std::string_view trimmed(std::string_view text)
{
    // Leading spaces are skipped, while trailing spaces and NULs are both cut: "  ab \0" gives
    // "ab". A leading NUL is kept.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(std::string_view(" \0", 2));
    return text.substr(first, last - first + 1);
}

std::ofstream* open_file(int handle)
{
    const auto it = current_text_files_state().open.find(handle);
    return it == current_text_files_state().open.end() ? nullptr : it->second.get();
}

}  // namespace

namespace vantu::control {

void set_part_marker(std::string marker) { current_text_files_state().marker = std::move(marker); }
int text_files_open() { return static_cast<int>(current_text_files_state().open.size()); }

std::string text_file_path(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path path(name);
    // Names that carry any folder stay as given, and so does every name when no output folder is
    // set.
    if (path.has_parent_path() || output_directory().empty()) return name;
    return (fs::path(output_directory()) / path).string();
}

}  // namespace vantu::control

void nopath(std::string_view path, std::string& name)
{
    // Both slash kinds separate folders: "a/b\c.txt" gives "c.txt".
    const auto slash = path.find_last_of("/\\");
    name = slash == std::string_view::npos ? std::string(path) : std::string(path.substr(slash + 1));
    vantu::trace_count("nopath");
}

void gtpfmx(std::string& marker)
{
    // Cut or padded with spaces to exactly four characters.
    marker = current_text_files_state().marker.substr(0, kMarkerChars);
    marker.resize(kMarkerChars, ' ');
    vantu::trace_count("gtpfmx");
}

void makfln(std::string_view part, std::string_view text, std::string_view suffix, std::string& name, int& status)
{
    status = 0;
    name.clear();
    // An injected fault takes precedence; a blank part name fails with -1 and an empty name.
    if (const auto fault = vantu::fault_hit("makfln"))
        status = *fault;
    else if (trimmed(part).empty())
        status = -1;
    else {
        name = std::string(trimmed(part));
        // Each non-empty trimmed piece is joined with an underscore: part "P1 ", text "" and
        // suffix "nc" give "P1_nc".
        for (const std::string_view piece : {trimmed(text), trimmed(suffix)})
            if (!piece.empty()) name += "_" + std::string(piece);
        // An overlong result is cleared rather than cut short.
        if (name.size() > kMostNameChars) {
            name.clear();
            status = -1;
        }
    }
    vantu::trace_call("makfln", name, status);
}

int lastnb(std::string_view text)
{
    // Length up to the last character that is neither a space nor a NUL: "ab  " gives 2, and an
    // all-blank text gives 0.
    const auto last = text.find_last_not_of(std::string_view(" \0", 2));
    return last == std::string_view::npos ? 0 : static_cast<int>(last) + 1;
}

void convcs(std::string& text)
{
    // Passing each character as unsigned char keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

int sexist(std::string_view name)
{
    std::error_code error;
    // The error_code overload makes a filesystem error read as "does not exist" instead of
    // throwing.
    const int exists = std::filesystem::exists(vantu::control::text_file_path(std::string(name)), error) ? 1 : 0;
    vantu::trace_call("sexist", name, exists);
    return exists;
}

void fileopen(std::string_view name, std::string_view mode, int& handle, int& status)
{
    handle = 0;
    status = 0;
    if (const auto fault = vantu::fault_hit("fileopen"))
        status = *fault;
    else if (name.empty() || (mode != "w" && mode != "a"))
        status = -1;
    else {
        // The output folder is made on first use, as aclose does for the listings.
        const std::filesystem::path path = vantu::control::text_file_path(std::string(name));
        std::error_code ignored;  // a folder that cannot be made shows as the failed open below
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
        auto file = std::make_unique<std::ofstream>(path, mode == "a" ? std::ios::app : std::ios::trunc);
        if (!*file)
            status = -1;
        else {
            // A handle is issued only after the stream opens; handles keep growing and are never
            // reused.
            handle = current_text_files_state().next_handle++;
            current_text_files_state().open[handle] = std::move(file);
        }
    }
    vantu::trace_call("fileopen", std::string(name) + "," + std::string(mode), status);
}

void fileputs(int handle, std::string_view text, int& status)
{
    std::ofstream* file = open_file(handle);
    // The status reflects only whether the handle is open; the text is written as given, with no
    // newline added.
    status = file ? 0 : -1;
    if (file) *file << text;
    vantu::trace_count("fileputs");
}

void fileclose(int handle, int& status)
{
    std::ofstream* file = open_file(handle);
    status = file ? 0 : -1;
    // Erasing destroys the stream, which closes the file; an unknown handle gives -1.
    if (file) current_text_files_state().open.erase(handle);
    vantu::trace_call("fileclose", std::to_string(handle), status);
}
