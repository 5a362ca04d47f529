// Host services of an interrupted execution (host/vantu_exec.hpp). The prompt is read back from
// the message log; the block key is the list cursor's; painted progress texts are recorded on the
// message log under "dntxtc" so that the transcript shows them.
#include "host/vantu_exec.hpp"

#include "host/control/messages.hpp"
#include "host/control/proc_run.hpp"
#include "host/core/component.hpp"
#include "host/core/flags.hpp"
#include "host/core/message_log.hpp"
#include "host/core/trace.hpp"
#include "host/vantu_list.hpp"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// gtlstn takes mode 1 as a read of the current level, and gsblkn takes level 0 as the current
// level, so these two values make ncd_get_last_block_key read the level where the cursor stands.
constexpr int kCurrentLevel = 1, kCurrentLevelCounter = 0;
constexpr int kFirstColumn = 1;

// Keeps every interrupt answer and painted text given since the last reset, in call order, for
// interrupt_answers and progress_paints.
struct exec_host {
    std::vector<int> interrupt_answers;
    std::vector<std::string> paints;
};

exec_host& current_exec_host()
{
    static auto* s = new exec_host;
    return *s;
}

void reset_exec_calls() { current_exec_host() = exec_host{}; }

const bool exec_calls_registered =
    vantu::register_component({"execution", reset_exec_calls, nullptr, nullptr, nullptr});

// prmpxc logs its text under "prmpxc", so rdprmc also reads back what prmpxc wrote.
bool is_prompt(const vantu::control::message& m)
{
    return m.channel == "prmptc" || m.channel == "msg_prompt" || m.channel == "prmpxc";
}

}  // namespace

int nc_host_operation()
{
    const int operation = vantu::flag_get("host_operation");
    vantu::trace_call("nc_host_operation", "", operation);
    return operation;
}

int nc_selected_procs()
{
    const int count = vantu::flag_get("selected_procedures");
    vantu::trace_call("nc_selected_procs", "", count);
    return count;
}

void gs_interpt(int mode, int answer)
{
    current_exec_host().interrupt_answers.push_back(answer);
    vantu::trace_call("gs_interpt", std::to_string(mode) + "," + std::to_string(answer), 0);
}

// Walks the log newest first, so the latest prompt wins; with no prompt on the log the text stays
// empty.
void rdprmc(std::string& text)
{
    text.clear();
    const auto& log = vantu::control::messages();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (is_prompt(*it)) {
            text = it->line;
            break;
        }
    vantu::trace_call("rdprmc", text, 0);
}

void prmpxc(std::string_view text)
{
    vantu::record_message("prmpxc", text, text);
    vantu::trace_call("prmpxc", text, 0);
}

void ncd_get_last_block_key(int mode, block_key& key)
{
    int status = 0;
    // ljump(0) does not move the cursor and answers its signed one-based position, which is
    // negative on the last line; for example, index 4 of 5 lines answers -5, and that answer
    // becomes key.line.
    gtlstn(kCurrentLevel, key.level, status);
    ljump(0, key.line);
    gsblkn(1, kCurrentLevelCounter, key.counter, status);
    vantu::trace_call("ncd_get_last_block_key", std::to_string(mode), key.line);
}

// Jumps by the difference of the absolute positions. For key.line -5 with the cursor at 2, it
// jumps 3 to index 4, and with 5 lines the answer is -5, so the status is 0. If only 3 lines are
// left, the jump clamps to index 2 and answers -3, so the status is -1. The level check overwrites
// gtlstn's status.
void ncd_set_block_position(const block_key& key, int& status)
{
    int level = 0, now = 0;
    gtlstn(kCurrentLevel, level, status);
    status = level == key.level ? 0 : -1;
    if (status == 0) {
        ljump(0, now);
        int reached = 0;
        ljump(std::abs(key.line) - std::abs(now), reached);
        if (std::abs(reached) != std::abs(key.line)) status = -1;
    }
    vantu::trace_call("ncd_set_block_position", std::to_string(key.line), status);
}

void gs_fast_display(int mode, int& value)
{
    // Mode 1 reads the flag into value and mode 2 stores value; any other mode leaves both alone
    // and is only traced.
    if (mode == 1)
        value = vantu::flag_get("fast_display");
    else if (mode == 2)
        vantu::flag_set("fast_display", value);
    vantu::trace_call("gs_fast_display", std::to_string(mode), value);
}

void col1st(int& column)
{
    column = kFirstColumn;
    vantu::trace_count("col1st");
}

void dblnk(int column, int width)
{
    vantu::trace_call("dblnk", std::to_string(column) + "," + std::to_string(width), 0);
}

void dntxtc(int column, std::string_view text)
{
    // Stored as "column:text", so the column survives in progress_paints, while the message log
    // gets the text alone.
    current_exec_host().paints.push_back(std::to_string(column) + ":" + std::string(text));
    vantu::record_message("dntxtc", text, text);
    vantu::trace_call("dntxtc", text, column);
}

namespace vantu::control {
const std::vector<int>& interrupt_answers() { return current_exec_host().interrupt_answers; }
const std::vector<std::string>& progress_paints() { return current_exec_host().paints; }
}  // namespace vantu::control
