#pragma once
// A cell of a level's shape: x is the column (from the left), y the row (from the top). The
// board keeps a few small tables keyed by cell whose order of insertion matters (the nearest
// parking cell breaks ties by it), so they are kept in GridMap rather than a hash map.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

using GridPosition = engine::Vec2i;

struct GridPositionHash {
    size_t operator()(const GridPosition& g) const noexcept {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(static_cast<uint32_t>(g.x)) << 32) |
                                     static_cast<uint32_t>(g.y));
    }
};

// "(x, y)", for messages that name a cell.
inline std::string CellText(const GridPosition& g) {
    std::string s;
    s.reserve(16);
    s += '(';
    s += std::to_string(g.x);
    s += ", ";
    s += std::to_string(g.y);
    s += ')';
    return s;
}

// A map from cell to value that enumerates in insertion order. Entries are never removed.
template <class V>
class GridMap {
public:
    using Entry = std::pair<GridPosition, V>;

    // Adds the entry; false (and nothing changes) when the cell is already there.
    bool TryAdd(const GridPosition& key, V value) {
        auto [it, added] = index_.try_emplace(key, entries_.size());
        if (!added) return false;
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    bool Contains(const GridPosition& key) const { return index_.count(key) != 0; }
    V* Find(const GridPosition& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(const GridPosition& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    void Reserve(size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }

    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<GridPosition, size_t, GridPositionHash> index_;
};
