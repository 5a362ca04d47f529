// The status words that module routines of every folder share (the status word last: 0 success,
// negative failure). A routine's own outcomes, and a failure it reports with another value, keep
// names of their own in its file.
#pragma once

inline constexpr int kGoOn = 0;     // the routine succeeded; go on
inline constexpr int kFailed = -1;  // the routine failed
