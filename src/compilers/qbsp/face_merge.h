// Merging the faces of one plane into as few convex faces as possible.  A face merges with the
// first face of the list (in list order) that shares an edge with it and keeps the union convex;
// the merged face then starts again against the whole list.  The order of the list decides which
// pairs merge, so the output depends on it.
#pragma once

#include <cstdint>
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
// same faces in the same order.  Two faces merge only across an edge whose ends are points of
// both, so a merge tries only the faces with a point near one of its own, found through a table
// of the faces' points by the unit squares they lie in.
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
        std::int64_t order;   // the place in the list: ascending front to back, unless reversed
        std::uint32_t found;  // the number of the last search that found it
    };
    // Lists of entries by a key, in a table of open addressing (a lookup is a multiply and a
    // few compares); the lists are linked through one array of links, so that a plane's faces
    // take a few growing arrays, not an allocation for each square.
    class SquareTable {
    public:
        struct Link {
            std::int32_t entry;
            std::int32_t next;  // -1 ends the list
        };
        static constexpr std::int32_t kNone = -1;

        // The first link of the list of `key`, or kNone.
        std::int32_t Find(std::uint64_t key) const;
        // Adds `entry` to the list of `key` unless it was the last added there.
        void Add(std::uint64_t key, std::int32_t entry);
        std::vector<Link>& Links() { return links_; }
        // Forgets every list (keeping the room).
        void Clear();

    private:
        std::size_t SlotOf(std::uint64_t key) const;
        void Grow();

        std::vector<std::uint64_t> keys_;  // kNoKey where the slot is free
        std::vector<std::int32_t> heads_;  // each slot's first link
        std::vector<Link> links_;
        std::size_t used_ = 0;
        std::int32_t shift_ = 64;
    };

    void ChooseAxes(const CompileFace* face);
    void Index(std::int32_t index);
    void Kill(std::int32_t index);
    // The live entries whose bounds meet `probe`'s and that may share an edge with it, in list
    // order.
    void FindMeeting(const Entry& probe, std::vector<std::int32_t>* found);
    // Adds an entry not yet found that meets `probe` to `found`.
    void Offer(std::int32_t index, const Entry& probe, std::vector<std::int32_t>* found);
    void Rebuild();

    std::vector<Entry> entries_;
    SquareTable points_;                 // the entries by the squares of their points
    std::vector<std::int32_t> loose_;    // entries with a point that is not a number or too far out
    std::vector<std::int32_t> meeting_;  // the search's answer, kept for its room
    std::uint32_t search_ = 0;
    std::int32_t live_ = 0;
    std::int32_t axes_[2] = {0, 1};  // the two axes of the squares (the plane's own is left out)
    bool axesChosen_ = false;
    std::int64_t front_ = 0;
    std::int64_t back_ = 0;
    bool reversed_ = false;
};
