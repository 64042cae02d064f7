#include "walk/walk_node_index.h"

#include <algorithm>

#include "walk/walk_node.h"

namespace {

// Coordinates are moved by this much, so that every cube corner (±65535) is positive.
constexpr std::int32_t kOrigin = 65536;
constexpr std::int32_t kLimit = 2 * kOrigin - 1;
constexpr std::int32_t kFinestShift = 4;  // the finest cells are 16 units wide
constexpr std::int32_t kKeyBits = 20;

std::int32_t Shifted(std::int32_t value) {
    return std::clamp(value + kOrigin, 0, kLimit);
}

std::uint64_t CellKey(const std::int32_t cell[3]) {
    return (std::uint64_t(cell[0]) << (2 * kKeyBits)) | (std::uint64_t(cell[1]) << kKeyBits) |
           std::uint64_t(cell[2]);
}

void KeyCell(std::uint64_t key, std::int32_t cell[3]) {
    const std::uint64_t mask = (std::uint64_t{1} << kKeyBits) - 1;
    cell[0] = static_cast<std::int32_t>(key >> (2 * kKeyBits));
    cell[1] = static_cast<std::int32_t>((key >> kKeyBits) & mask);
    cell[2] = static_cast<std::int32_t>(key & mask);
}

bool BoxesMeet(const WalkSearchBox& a, const WalkSearchBox& b) {
    for (std::int32_t k = 0; k < 3; ++k) {
        if (a.maximum[k] < b.minimum[k] || b.maximum[k] < a.minimum[k]) return false;
    }
    return true;
}

// The coarsest level needed: its cells are at least as wide as the cube.
std::int32_t LevelOf(const WalkSearchBox& cube, std::int32_t levels) {
    std::int32_t extent = 0;
    for (std::int32_t k = 0; k < 3; ++k)
        extent = std::max(extent, cube.maximum[k] - cube.minimum[k]);
    std::int32_t level = 0;
    while (level < levels - 1 && (std::int32_t{1} << (kFinestShift + level)) < extent)
        ++level;
    return level;
}

}  // namespace

WalkNodeIndex::~WalkNodeIndex() {
    for (Cells* levels : {levels_, fullLevels_}) {
        for (std::int32_t level = 0; level < kLevels; ++level) {
            for (auto& [key, nodes] : levels[level]) {
                for (WalkNode* node : nodes)
                    node->filedIn = nullptr;
            }
        }
    }
}

WalkSearchBox WalkNodeIndex::SphereCube(const WalkNode* node) {
    WalkSearchBox cube;
    for (std::int32_t k = 0; k < 3; ++k) {
        cube.minimum[k] = std::int32_t{node->worldCentre[k]} - node->radius;
        cube.maximum[k] = std::int32_t{node->worldCentre[k]} + node->radius;
    }
    return cube;
}

void WalkNodeIndex::Insert(WalkNode* node) {
    if (!node) return;
    if (node->filedIn == this) {
        Refile(node);
        return;
    }
    if (node->filedIn) node->filedIn->Remove(node);
    Take(node);
}

void WalkNodeIndex::Refile(WalkNode* node) {
    if (!node || node->filedIn != this) return;
    Remove(node);
    Take(node);
}

void WalkNodeIndex::Take(WalkNode* node) {
    const WalkSearchBox cube = SphereCube(node);
    const std::int32_t level = LevelOf(cube, kLevels);
    std::int32_t cell[3];
    for (std::int32_t k = 0; k < 3; ++k)
        cell[k] = Shifted(cube.minimum[k]) >> (kFinestShift + level);
    const bool full = node->ContactsFull();
    std::vector<WalkNode*>& nodes = (full ? fullLevels_ : levels_)[level][CellKey(cell)];
    // Filed only once the cell holds it: without memory the node stays in no index.
    nodes.push_back(node);
    node->filedIn = this;
    node->filedFull = full;
    node->filedLevel = level;
    node->filedCell = CellKey(cell);
    node->filedSlot = static_cast<std::int32_t>(nodes.size()) - 1;
    ++count_;
}

void WalkNodeIndex::Remove(WalkNode* node) {
    if (!node || node->filedIn != this) return;
    Cells& cells = (node->filedFull ? fullLevels_ : levels_)[node->filedLevel];
    const auto found = cells.find(node->filedCell);
    node->filedIn = nullptr;
    if (found == cells.end()) return;
    std::vector<WalkNode*>& nodes = found->second;
    const auto slot = static_cast<std::size_t>(node->filedSlot);
    if (slot >= nodes.size() || nodes[slot] != node) return;
    // The last node of the cell takes the freed slot.
    nodes[slot] = nodes.back();
    nodes[slot]->filedSlot = static_cast<std::int32_t>(slot);
    nodes.pop_back();
    if (nodes.empty()) cells.erase(found);
    --count_;
}

void WalkNodeIndex::Collect(const WalkSearchBox& box, std::vector<WalkNode*>* found,
                            bool withFull) const {
    for (std::int32_t level = 0; level < kLevels; ++level) {
        if (!levels_[level].empty()) CollectInLevel(levels_[level], level, box, found);
        if (withFull && !fullLevels_[level].empty())
            CollectInLevel(fullLevels_[level], level, box, found);
    }
}

void WalkNodeIndex::CollectInLevel(const Cells& cells, std::int32_t level, const WalkSearchBox& box,
                                   std::vector<WalkNode*>* found) {
    const std::int32_t shift = kFinestShift + level;
    // A node filed in cell c reaches into cell c + 1 at most: the cells one below the box count.
    std::int32_t low[3];
    std::int32_t high[3];
    for (std::int32_t k = 0; k < 3; ++k) {
        low[k] = std::max(0, (Shifted(box.minimum[k]) >> shift) - 1);
        high[k] = Shifted(box.maximum[k]) >> shift;
    }
    // Cells run by x, then y, then z: from a filled cell outside the box, seek the first cell
    // past it that may be inside (the box's next row or plane), so that the empty cells and the
    // filled ones far from the box are passed over together.
    auto at = cells.lower_bound(CellKey(low));
    while (at != cells.end()) {
        std::int32_t cell[3];
        KeyCell(at->first, cell);
        if (cell[0] > high[0]) break;
        std::int32_t next[3] = {cell[0], cell[1], low[2]};
        if (cell[1] < low[1]) {
            next[1] = low[1];
        } else if (cell[1] > high[1] || (cell[2] > high[2] && cell[1] == high[1])) {
            if (cell[0] == high[0]) break;
            next[0] = cell[0] + 1;
            next[1] = low[1];
        } else if (cell[2] > high[2]) {
            next[1] = cell[1] + 1;
        } else if (cell[2] >= low[2]) {
            for (WalkNode* node : at->second) {
                if (BoxesMeet(SphereCube(node), box)) found->push_back(node);
            }
            ++at;
            continue;
        }
        at = cells.lower_bound(CellKey(next));
    }
}
