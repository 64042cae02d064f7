// Merging the faces of one plane into as few convex faces as possible.  A face merges with the
// first face of the list (in list order) that shares an edge with it and keeps the union convex;
// the merged face then starts again against the whole list.  The order of the list decides which
// pairs merge, so the output depends on it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "compilers/qbsp/compile_records.h"

// The face made of two faces of one plane that share an edge, or null when they differ in side,
// mapping or contents, share no edge, would not be convex, or would have too many points.
CompileFace* MergeTwoFaces(const CompileFace* f1, const CompileFace* f2);
// Merges `face` into `list` as far as it goes; faces merged away stay in the list with
// numpoints -1.  Returns the new list; `face` is consumed.  Reads the whole list for every try:
// the plain form of what FaceMergeList does.
CompileFace* MergeIntoFaceList(CompileFace* face, CompileFace* list);
// Frees the merged-away faces and returns the others in reverse order.
CompileFace* DropMergedScraps(CompileFace* list);
// Merges the faces of one surface.
void MergeFacesOfPlane(CompileSurface* surface);
// Merges the faces of every surface; reports on standard output.
void MergeAll(CompileSurface* surfaces);

// One plane's list of faces, merged into as MergeIntoFaceList and DropMergedScraps would, with the
// same faces in the same order; each face's bounds are taken once, when it joins, and a merge
// tries only the faces whose bounds meet its own, found through grids over the bounds.
class FaceMergeList {
public:
    FaceMergeList() = default;
    FaceMergeList(const FaceMergeList&) = delete;
    FaceMergeList& operator=(const FaceMergeList&) = delete;
    ~FaceMergeList();

    // MergeIntoFaceList: `face` (consumed) merges as far as it goes and the result is put at the
    // front of the list; the faces it merged away are freed.
    void MergeIn(CompileFace* face);
    // The reversal that DropMergedScraps makes.
    void Reverse() { reversed_ = !reversed_; }
    // Hands over the faces, linked in list order, and empties the list.
    CompileFace* TakeFaces();

private:
    struct Entry {
        CompileFace* face;  // null once merged away (and freed)
        float mins[3];
        float maxs[3];
        std::int64_t order;  // the place in the list: ascending front to back, unless reversed
        std::int32_t grid;   // kUnsorted, or the grid that holds it
    };
    // The cells of one grid: each entry sits in the cell of its low corner, and is no wider than
    // a cell, so a search reads the cells from one cell before its own low corner.
    struct Grid {
        std::int32_t live = 0;
        std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cells;
    };
    // Faces whose bounds are too wide or not numbers go to no grid and are read by every search.
    static constexpr std::int32_t kUnsorted = -1;

    void ChooseAxes(const CompileFace* face);
    std::int32_t AddEntry(CompileFace* face, std::int64_t order);
    void Index(std::int32_t index);
    void Kill(std::int32_t index);
    // The live entries whose bounds meet `probe`'s, in list order.
    void FindMeeting(const Entry& probe, std::vector<std::int32_t>* found);
    // Drops the dead entries of a cell and adds the ones that meet `probe` to `found`.
    void Collect(std::vector<std::int32_t>& cell, const Entry& probe,
                 std::vector<std::int32_t>* found) const;
    std::int64_t CellOf(float low, std::int32_t level) const;
    void Rebuild();

    std::vector<Entry> entries_;
    std::unordered_map<std::int32_t, Grid> grids_;
    std::vector<std::int32_t> unsorted_;
    std::vector<std::int32_t> meeting_;  // the search's answer, kept for its room
    std::int32_t live_ = 0;
    std::int32_t axes_[2] = {0, 1};  // the two axes the grids cut (the plane's own is left out)
    bool axesChosen_ = false;
    std::int64_t front_ = 0;
    std::int64_t back_ = 0;
    bool reversed_ = false;
};
