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
    void IndexCorners();
    // Whether `plane` separates this shape's corners; then `sum` is the sum over the corners of
    // how far out each lies (as the test counts it) times its uses.
    bool IsSeparatedBy(const Plane& plane, std::int64_t* sum) const;

private:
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

    std::int32_t AddBox(std::int32_t begin, std::int32_t end);
    bool WalkIsSeparatedBy(const Plane& plane, std::int64_t* sum) const;
    std::int64_t UsesAt(std::int32_t axis, std::int64_t at) const;

    std::vector<Box> boxes_;  // the root first; empty while the shape is walked corner by corner
    std::vector<Tally> tallies_[3];  // by coordinate
    std::int64_t totalUses_ = 0;
    std::int64_t usesTimesPoint_[3] = {};
};

// The boxes and corners the contact tests have weighed a plane against so far, so that a test
// can count their steps.
std::int64_t WalkContactSteps();
