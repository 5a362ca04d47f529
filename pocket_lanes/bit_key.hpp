// A key of eight words for the engine's caches of answers that depend on reals to the bit (a move's
// ends, an arc's ends and centre): each real enters by its bits, so that two keys are equal exactly
// when every value is the same to the bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using bit_key = std::array<std::uint64_t, 8>;

struct bit_key_hash {
    std::size_t operator()(const bit_key& key) const
    {
        std::uint64_t h = 0;
        for (const std::uint64_t word : key) h = (h ^ word) * 0x100000001b3ULL + (h >> 29);
        return static_cast<std::size_t>(h);
    }
};
