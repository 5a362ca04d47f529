// The words of one block of the host's lists (its type, its number, then its values), as the
// tests write and read blocks: one alias for every test file, at namespace scope, so that the
// files of a unity batch share it instead of each declaring its own.
#pragma once

#include "host/words.hpp"

#include <vector>

using words = std::vector<word>;
