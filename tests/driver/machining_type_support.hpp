// What the machining-type tests share: the type they set before a run, so that a run that leaves
// it shows, and the tool classes the tool tables allow afterwards.
#pragma once

#include "tools/current_tool.hpp"

#include <cstddef>
#include <vector>

namespace machining_test {

inline constexpr int kSentinelType = 999;

// The tool classes (1 to kToolClasses) the tool tables allow now.
inline std::vector<int> allowed_classes()
{
    std::vector<int> out;
    for (int c = 1; c <= kToolClasses; ++c)
        if (tool_table_ids().allowed[static_cast<std::size_t>(c - 1)] != 0) out.push_back(c);
    return out;
}

}  // namespace machining_test
