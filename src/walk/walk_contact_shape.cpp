#include "walk/walk_contact_shape.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

#if defined(MW_COUNT_STEPS)
std::int64_t gContactSteps = 0;
#endif

void CountStep() {
#if defined(MW_COUNT_STEPS)
    ++gContactSteps;
#endif
}

// The box corner that lies least far out along the plane's normal, or (`farthest`) most.
void ExtremeCorner(const WalkContactShape::Plane& plane, const std::int32_t low[3],
                   const std::int32_t high[3], bool farthest, std::int32_t corner[3]) {
    for (std::int32_t k = 0; k < 3; ++k)
        corner[k] = (plane.normal[k] >= 0) == farthest ? high[k] : low[k];
}

}  // namespace

#if defined(MW_COUNT_STEPS)
std::int64_t WalkContactSteps() {
    return gContactSteps;
}
#endif

void WalkContactShape::Clear() {
    planes.clear();
    corners.clear();
    boxes_.clear();
    for (std::vector<Tally>& tallies : tallies_)
        tallies.clear();
    totalUses_ = 0;
    for (std::int64_t& sum : usesTimesPoint_)
        sum = 0;
}

void WalkContactShape::IndexManyCorners() {
    boxes_.reserve(4 * corners.size() / kCornersPerBox + 1);
    AddBox(0, static_cast<std::int32_t>(corners.size()));
    for (std::int32_t k = 0; k < 3; ++k) {
        std::vector<Tally>& tallies = tallies_[k];
        tallies.reserve(corners.size());
        for (const Corner& corner : corners)
            tallies.push_back({corner.point[k], corner.uses});
        std::sort(tallies.begin(), tallies.end(),
                  [](const Tally& a, const Tally& b) { return a.at < b.at; });
        std::size_t kept = 0;
        for (const Tally& tally : tallies) {
            if (kept > 0 && tallies[kept - 1].at == tally.at)
                tallies[kept - 1].uses += tally.uses;
            else
                tallies[kept++] = tally;
        }
        tallies.resize(kept);
        tallies.shrink_to_fit();
    }
    for (const Corner& corner : corners) {
        totalUses_ += corner.uses;
        for (std::int32_t k = 0; k < 3; ++k)
            usesTimesPoint_[k] += std::int64_t{corner.uses} * corner.point[k];
    }
}

std::int32_t WalkContactShape::AddBox(std::int32_t begin, std::int32_t end) {
    Box box{};
    box.begin = begin;
    box.end = end;
    box.halves[0] = -1;
    box.halves[1] = -1;
    for (std::int32_t k = 0; k < 3; ++k) {
        box.low[k] = corners[begin].point[k];
        box.high[k] = corners[begin].point[k];
    }
    for (std::int32_t i = begin + 1; i < end; ++i) {
        for (std::int32_t k = 0; k < 3; ++k) {
            box.low[k] = std::min(box.low[k], corners[i].point[k]);
            box.high[k] = std::max(box.high[k], corners[i].point[k]);
        }
    }
    const auto at = static_cast<std::int32_t>(boxes_.size());
    boxes_.push_back(box);
    if (static_cast<std::size_t>(end - begin) <= kCornersPerBox) return at;
    // Halved across its longest side at the middle corner: both halves hold corners, and the
    // tree is no deeper than the halvings of the corners' count.
    std::int32_t axis = 0;
    for (std::int32_t k = 1; k < 3; ++k) {
        if (std::int64_t{box.high[k]} - box.low[k] > std::int64_t{box.high[axis]} - box.low[axis])
            axis = k;
    }
    const std::int32_t middle = begin + (end - begin) / 2;
    std::nth_element(
        corners.begin() + begin, corners.begin() + middle, corners.begin() + end,
        [axis](const Corner& a, const Corner& b) { return a.point[axis] < b.point[axis]; });
    const std::int32_t first = AddBox(begin, middle);
    const std::int32_t second = AddBox(middle, end);
    boxes_[at].halves[0] = first;
    boxes_[at].halves[1] = second;
    return at;
}

std::int64_t WalkContactShape::UsesAt(std::int32_t axis, std::int64_t at) const {
    const std::vector<Tally>& tallies = tallies_[axis];
    const auto found = std::lower_bound(tallies.begin(), tallies.end(), at,
                                        [](const Tally& a, std::int64_t b) { return a.at < b; });
    return found != tallies.end() && found->at == at ? found->uses : 0;
}

bool WalkContactShape::BoxesAreSeparatedBy(const Plane& plane, std::int64_t* sum) const {
    // Depth first, the half that reaches least far out first: a box wholly out holds no corner
    // that keeps the plane from separating, a box wholly in holds one at least.  The tree halves
    // at most 32,768 corners (the vertices a node's faces can name) some 12 times, so each
    // level leaves one box waiting at most.
    std::array<std::int32_t, 64> waiting{};
    std::size_t count = 0;
    waiting[count++] = 0;
    std::int32_t corner[3];
    while (count > 0) {
        const Box& box = boxes_[waiting[--count]];
        CountStep();
        ExtremeCorner(plane, box.low, box.high, false, corner);
        if (Along(plane, corner) >= 0) continue;
        ExtremeCorner(plane, box.low, box.high, true, corner);
        if (Along(plane, corner) < 0) return false;
        if (box.halves[0] < 0) {
            for (std::int32_t i = box.begin; i < box.end; ++i) {
                CountStep();
                if (Along(plane, corners[i].point) < 0) return false;
            }
            continue;
        }
        const auto nearest = [&](std::int32_t half) {
            const Box& part = boxes_[half];
            ExtremeCorner(plane, part.low, part.high, false, corner);
            return Along(plane, corner);
        };
        const bool firstIsNearer = nearest(box.halves[0]) <= nearest(box.halves[1]);
        waiting[count++] = box.halves[firstIsNearer ? 1 : 0];
        waiting[count++] = box.halves[firstIsNearer ? 0 : 1];
    }
    // Every corner is out: the sum axis by axis, each axis's total less the corners within a
    // unit of the plane's point (those at it add nothing).
    std::int64_t total = 0;
    for (std::int32_t k = 0; k < 3; ++k) {
        if (plane.normal[k] == 0) continue;
        const std::int64_t q = plane.point[k];
        const std::int64_t out =
            usesTimesPoint_[k] - q * totalUses_ - UsesAt(k, q + 1) + UsesAt(k, q - 1);
        total += plane.normal[k] * out;
    }
    *sum = total;
    return true;
}
