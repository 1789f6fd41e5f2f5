#pragma once
// Internal to the model operations that look up nodes by grid cell (merge): a table
// from a cell (three 64-bit keys) to a small value, in one array with open addressing, so that
// no cell allocates anything. Most cells looked at around a point are empty; a bit per hash
// value, small enough to stay in cache, answers those without touching the table.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace celltable {

inline uint64_t Mix(uint64_t v)
{
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}

template <class Value>
class CellTable {
public:
    // Room for `cells` cells at most.
    explicit CellTable(std::size_t cells)
    {
        std::size_t size = 16;
        while (size < 2 * cells)
            size *= 2;
        m_slots.resize(size);
        m_occupied.assign(size * 8 / 64, 0);
    }

    const Value* Find(uint64_t x, uint64_t y, uint64_t z) const
    {
        const uint64_t hash = Hash(x, y, z);
        if (!(m_occupied[Bit(hash) / 64] >> (Bit(hash) % 64) & 1))
            return nullptr;
        const Slot& s = m_slots[SlotOf(x, y, z, hash)];
        return s.Used ? &s.Data : nullptr;
    }

    // The cell's value, made with `made` when the cell is new.
    Value& Insert(uint64_t x, uint64_t y, uint64_t z, const Value& made)
    {
        const uint64_t hash = Hash(x, y, z);
        Slot& s = m_slots[SlotOf(x, y, z, hash)];
        if (!s.Used) {
            s = Slot {x, y, z, made, true};
            m_occupied[Bit(hash) / 64] |= uint64_t(1) << (Bit(hash) % 64);
        }
        return s.Data;
    }

private:
    struct Slot {
        uint64_t X = 0, Y = 0, Z = 0;
        Value Data {};
        bool Used = false;
    };

    static uint64_t Hash(uint64_t x, uint64_t y, uint64_t z) { return Mix(x ^ Mix(y ^ Mix(z))); }
    std::size_t Bit(uint64_t hash) const { return (hash >> 20 ^ hash) & (m_occupied.size() * 64 - 1); }

    // The cell's slot, or the empty slot where it would go.
    std::size_t SlotOf(uint64_t x, uint64_t y, uint64_t z, uint64_t hash) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (!s.Used || (s.X == x && s.Y == y && s.Z == z))
                return i;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<uint64_t> m_occupied;
};

}  // namespace celltable
