// The procedure template file stand-in: one open file of typed words, a read position and a
// mode. The words are not persisted in the part file (templates live in their own files); reset
// closes the file.
#include "host/vantu_template.hpp"

#include "host/control/template.hpp"
#include "host/core/component.hpp"
#include "host/core/faults.hpp"
#include "host/core/message_log.hpp"
#include "host/core/trace.hpp"

#include <cmath>
#include <limits>

namespace {

// Status codes: no valid file, not enough words, and the wrong read or write mode.
constexpr int kNoFile = -1, kShort = -2, kWrongMode = -3;
constexpr int kIntegerType = 0, kRealType = 1;
// Most words one file holds: a wrong count fails instead of exhausting memory.
constexpr std::size_t kMaxTemplateWords = 1 << 20;

// Only one file is open at a time. Handles come from next_handle, which keeps growing, so a handle
// from an earlier open stops matching after a reopen.
struct template_state {
    int handle = 0;  // 0: no file open
    int next_handle = 1;
    bool for_writing = false;
    std::string name;
    std::vector<vantu::control::template_word> words;
    std::size_t read_at = 0;
};

template_state& current_template_state()
{
    static template_state* s = new template_state;
    return *s;
}

// Only the current, nonzero handle is accepted.
bool valid(int file) { return file != 0 && file == current_template_state().handle; }

// The stored word as a value of the asked type: integers and reals convert by value, any other
// pair moves the bits as they stand.
word converted(const vantu::control::template_word& stored, int type)
{
    if (stored.type == kIntegerType && type == kRealType) return real_to_word(static_cast<float>(stored.value));
    if (stored.type == kRealType && type == kIntegerType) {
        float value = word_to_real(stored.value);
        // Non-finite reals, and reals beyond half the largest word, convert to 0; other values
        // round to the nearest integer, with halves away from zero, so 2.5 gives 3.
        if (!std::isfinite(value) || std::fabs(value) > static_cast<float>(std::numeric_limits<word>::max() / 2))
            return 0;
        return static_cast<word>(std::lround(value));
    }
    return stored.value;
}

void reset_template() { current_template_state() = template_state{}; }

const bool template_file_registered =
    vantu::register_component({"template_file", reset_template, nullptr, nullptr, nullptr});

}  // namespace

void get_template_file_ptr(int& file)
{
    file = current_template_state().handle;
    vantu::trace_count("get_template_file_ptr");
}

void template_read_one_record(int file, word* values, int n, int type, int& status)
{
    // Every exit passes through here, so the status is set and traced exactly once.
    auto finish = [&](int result) {
        status = result;
        vantu::trace_call("template_read_one_record", std::to_string(n) + "," + std::to_string(type), result);
    };
    if (auto fault = vantu::fault_hit("template_read_one_record")) return finish(*fault);
    template_state& s = current_template_state();
    // A null buffer is accepted only when n is 0.
    if (!valid(file) || n < 0 || (n > 0 && !values)) return finish(kNoFile);
    if (s.for_writing) return finish(kWrongMode);
    // Written as a subtraction of read_at from the size, which is safe because read_at only
    // advances by counts that passed this check. A short read consumes nothing.
    if (static_cast<std::size_t>(n) > s.words.size() - s.read_at) return finish(kShort);
    // Each word is converted to the type the caller asks for, whatever type it was stored as.
    for (int i = 0; i < n; ++i) values[i] = converted(s.words[s.read_at + i], type);
    s.read_at += static_cast<std::size_t>(n);
    finish(0);
}

void template_write_one_record(int file, const word* values, int n, int type, int& status)
{
    auto finish = [&](int result) {
        status = result;
        vantu::trace_call("template_write_one_record", std::to_string(n) + "," + std::to_string(type), result);
    };
    if (auto fault = vantu::fault_hit("template_write_one_record")) return finish(*fault);
    template_state& s = current_template_state();
    if (!valid(file) || n < 0 || (n > 0 && !values)) return finish(kNoFile);
    if (!s.for_writing) return finish(kWrongMode);
    // A write that would pass the limit is refused whole and logged, leaving the earlier words
    // intact.
    if (static_cast<std::size_t>(n) > kMaxTemplateWords - s.words.size()) {
        vantu::record_host_error("template_write_one_record: the template file is full");
        return finish(kShort);
    }
    // Each word is tagged with the type it was written as, which the read later converts from.
    for (int i = 0; i < n; ++i) s.words.push_back({type, values[i]});
    finish(0);
}

// Copies the stored bits without conversion and does not advance the read position; it has no
// fault check and is only counted in the trace.
void template_read_rw(int file, word* values, int n, int& status)
{
    vantu::trace_count("template_read_rw");
    template_state& s = current_template_state();
    status = 0;
    if (!valid(file) || n < 0 || (n > 0 && !values))
        status = kNoFile;
    else if (s.for_writing)
        status = kWrongMode;
    else if (static_cast<std::size_t>(n) > s.words.size() - s.read_at)
        status = kShort;
    else
        for (int i = 0; i < n; ++i) values[i] = s.words[s.read_at + i].value;
}

void template_at_end(int file, int& answer)
{
    // Gives 1 only for the open read file once every word has been read; a file open for writing
    // always gives 0.
    answer = valid(file) && !current_template_state().for_writing &&
                     current_template_state().read_at >= current_template_state().words.size()
                 ? 1
                 : 0;
}

void template_file_name(int file, std::string& name)
{
    // The name is empty for any handle that is not the current one.
    name = valid(file) ? current_template_state().name : std::string();
}

namespace vantu::control {

int template_open(std::string_view name, bool for_writing, std::vector<template_word> contents)
{
    template_state& s = current_template_state();
    // Replaces any file already open; its handle stops being valid.
    s.handle = s.next_handle++;
    s.for_writing = for_writing;
    s.name = std::string(name);
    s.words = std::move(contents);
    s.read_at = 0;
    return s.handle;
}

void template_close()
{
    template_state& s = current_template_state();
    // The name and mode stay behind, but a zero handle makes every query treat the file as closed.
    s.handle = 0;
    s.words.clear();
    s.read_at = 0;
}

std::vector<template_word> template_contents()
{
    // Empty while no file is open.
    return current_template_state().handle ? current_template_state().words : std::vector<template_word>{};
}

int template_read_position() { return static_cast<int>(current_template_state().read_at); }

}  // namespace vantu::control
