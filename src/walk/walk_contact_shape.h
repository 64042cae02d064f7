// WalkContactShape: what the walk scene's contact test reads of a node, in world whole units:
// each face's plane (its world normal and first vertex) and each vertex of the faces with the
// number of faces that hold it.  A plane separates another shape when every corner of it lies
// on the plane's outer side, each axis within 2 units of the plane's point counting as on it.
//
// Coincident meshes of many faces weigh every plane of one against the other's corners, so a
// shape of many corners is indexed once: its corners ordered into a tree of boxes, where how far
// out a corner lies grows with each coordinate in the normal's direction, so a box's nearest and
// farthest corners bound every corner inside it; and the uses of the corners at each coordinate,
// axis by axis, from which a separating plane's sum follows without a walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct WalkContactShape {
    struct Plane {
        std::int16_t normal[3];
        std::int32_t point[3];
    };
    struct Corner {
        std::int32_t point[3];
        std::int32_t uses;
    };
    std::vector<Plane> planes;    // in face order, faces without a readable first vertex left out
    std::vector<Corner> corners;  // vertices that cannot be read left out; any order
    bool ready = false;

    // Forgets the planes, the corners and their index.
    void Clear();
    // Indexes the corners once they are all in (a shape of few corners is left to be walked).
    void IndexCorners() {
        if (corners.size() > kCornersPerBox) IndexManyCorners();
    }
    // Whether `plane` separates this shape's corners; then `sum` is the sum over the corners of
    // how far out each lies (as the test counts it) times its uses.  Most shapes are a few
    // corners, walked here in line: the contact test weighs every pair of touching nodes.
    bool IsSeparatedBy(const Plane& plane, std::int64_t* sum) const {
        if (!boxes_.empty()) return BoxesAreSeparatedBy(plane, sum);
        std::int64_t total = 0;
        for (const Corner& corner : corners) {
            const std::int64_t along = Along(plane, corner.point);
            if (along < 0) return false;
            total += along * corner.uses;
        }
        *sum = total;
        return true;
    }

private:
    // A box of no more corners is walked corner by corner, as is a shape of no more.
    static constexpr std::size_t kCornersPerBox = 16;

    struct Box {
        std::int32_t low[3];
        std::int32_t high[3];
        std::int32_t begin;  // the corners [begin, end) lie in the box
        std::int32_t end;
        std::int32_t halves[2];  // the boxes of its two halves; -1 at a leaf
    };
    // The uses of the corners at one coordinate along an axis.
    struct Tally {
        std::int32_t at;
        std::int32_t uses;
    };

    // How far `point` lies out along the plane's normal; an axis within 2 units of the plane's
    // point counts as on it.  Each axis's part grows with that coordinate in the normal's
    // direction.
    static std::int64_t Along(const Plane& plane, const std::int32_t point[3]) {
        std::int64_t along = 0;
        for (std::int32_t k = 0; k < 3; ++k) {
            const std::int32_t d = point[k] - plane.point[k];
            if (d > -2 && d < 2) continue;
            along += std::int64_t{plane.normal[k]} * d;
        }
        return along;
    }

    void IndexManyCorners();
    std::int32_t AddBox(std::int32_t begin, std::int32_t end);
    bool BoxesAreSeparatedBy(const Plane& plane, std::int64_t* sum) const;
    std::int64_t UsesAt(std::int32_t axis, std::int64_t at) const;

    std::vector<Box> boxes_;  // the root first; empty while the shape is walked corner by corner
    std::vector<Tally> tallies_[3];  // by coordinate
    std::int64_t totalUses_ = 0;
    std::int64_t usesTimesPoint_[3] = {};
};

// The boxes and corners of indexed shapes the contact tests have weighed a plane against so far,
// so that a test can count their steps.  Counted only in the tests' executables
// (mw_step_counts), never in the program.
std::int64_t WalkContactSteps();
