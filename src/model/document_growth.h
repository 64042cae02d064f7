// DocumentGrowth: how far a command may grow a document, so that Save never writes what File >
// Open refuses.
//
// Every edit runs as an undo step, and K_UndoStep::Run holds each step to the bound (see
// model/undo.h): a step that would take the document past what one read of it may take is taken
// back, emptied, and answers kResultPastReadBound after the alert that names the bound.  A
// command that reads or builds many new objects first (Paste, Duplicate, a drop from the
// gallery, Quake Import) also makes one DocumentGrowth over the document's world: it charges a
// budget of one read (DocumentGrowthLimits) with what the world holds, and the command then
// reads its new objects against Budget() (under a ReadBudgetScope) or charges each object it
// builds (Charge), so that it stops at the bound instead of building all it was given.  Once
// Holds() is false the command changes nothing and answers Refuse().  An edit
// made outside a step (a property dialog's Apply) holds itself with a GrowthCheck.  Save judges
// by the same measure (MeasureReadTake): only a document that comes near the bound has its file
// read back with File > Open's own reader (app/document_read_back.h).  Portable.
#pragma once

#include <cstdint>

#include "core/read_budget.h"

class K_ModelObject;

// The result of a command refused because the document would then take more than one read of
// it may, so that File > Open would refuse it: nothing was changed, and the alert said so.
inline constexpr std::int32_t kResultPastReadBound = -5;

// Whether a command's result is a failure still to be sounded: a refusal at the bound was
// already told in its alert.
inline bool FailureSounds(std::int32_t result) {
    return result < 0 && result != kResultPastReadBound;
}

// What one read of a tree takes, share by share (see ReadLimits).
struct ReadTake {
    std::int64_t objects = 0;
    std::int64_t costBytes = 0;
    std::int64_t attachmentBytes = 0;
    std::int64_t blockBytes = 0;
};
ReadTake operator-(const ReadTake& a, const ReadTake& b);
ReadTake operator+(const ReadTake& a, const ReadTake& b);
// Whether any share of `later` is larger than in `earlier`.
bool ReadTakeGrew(const ReadTake& earlier, const ReadTake& later);

// What reading `tree` (an object and its children, or a whole world with what its document reads
// beside it) takes, unbounded: the measure edits and saves are judged by.
ReadTake MeasureReadTake(const K_ModelObject* tree);
// Whether `take` keeps within every share of DocumentGrowthLimits().
bool ReadTakeFits(const ReadTake& take);

// The alert of a command refused at the bound:
// "Not done: the document would take more than 320 MB of memory once read, the most that
// File > Open reads."  %s: the bound (DescribeReadBound).
inline constexpr char kPastReadBoundAlert[] =
    "Not done: the document would take more than %s once read, the most that File > Open reads.";
// The alert of a save refused because the document is past the bound: the document's name, what
// it takes and the bound.
inline constexpr char kSavePastReadBoundAlert[] =
    "\"%s\" was not saved: it takes %s once read, more than the %s that File > Open reads.  Take "
    "objects out of it and save again.";
// The bound of the share `take` passes (for the counts of a spent budget, which stop short of
// it, the share nearest its bound; the memory share without a take), as the alerts name it:
// "320 MB of memory", "128 MB of keys and lists", "3 objects"; and what `take` holds of that
// share, as "338.4 MB of memory".
void DescribeReadBound(const ReadTake* take, char* bound, std::int32_t size);
void DescribeReadTake(const ReadTake& take, char* text, std::int32_t size);
// Shows kPastReadBoundAlert (naming the share `take` passes, when given) and answers
// kResultPastReadBound: what a command refused at the bound returns.
std::int32_t RefusePastReadBound(const ReadTake* take = nullptr);

class DocumentGrowth {
public:
    explicit DocumentGrowth(const K_ModelObject* world);
    DocumentGrowth(const DocumentGrowth&) = delete;
    DocumentGrowth& operator=(const DocumentGrowth&) = delete;

    ReadBudget* Budget() { return &budget_; }
    // Charges what reading `tree` (a new object and its children) takes; false once passed.
    bool Charge(const K_ModelObject* tree);
    // The document with what was charged so far still reads back whole.
    bool Holds() const { return !budget_.IsSpent(); }
    // What was charged so far.
    ReadTake Taken() const;
    // For a command that stops because !Holds(): the alert naming the bound it met, and the
    // answer kResultPastReadBound, which the command returns with nothing changed.
    std::int32_t Refuse() const;

private:
    ReadBudget budget_;
};

// Holds a change made outside an undo step (an edit target's Apply) to the bound: made before
// the change with the object it touches, Holds() answers after it whether the document still
// reads back whole, charging the whole world only when the object grew.
class GrowthCheck {
public:
    explicit GrowthCheck(const K_ModelObject* object);
    // True while the document fits; false after the change passed the bound (no alert shown).
    bool Holds() const;

private:
    const K_ModelObject* object_;
    ReadTake before_;
};

// The world root of the document that holds `object`, or null when it stands in none (an object
// not yet placed, or taken out).
const K_ModelObject* WorldHolding(const K_ModelObject* object);

// What one read of a document takes at most (K_ModelObject::ReadLimitsOfOneRead), or the
// limits a ScopedDocumentGrowthLimits gives while it lasts.
ReadLimits DocumentGrowthLimits();

// Narrows the growth's limits while it lasts, so that a test meets the bound with a few objects
// (the read it checks against must then be given the same limits).
class ScopedDocumentGrowthLimits {
public:
    explicit ScopedDocumentGrowthLimits(const ReadLimits& limits);
    ~ScopedDocumentGrowthLimits();
    ScopedDocumentGrowthLimits(const ScopedDocumentGrowthLimits&) = delete;
    ScopedDocumentGrowthLimits& operator=(const ScopedDocumentGrowthLimits&) = delete;

private:
    const ReadLimits* saved_;
    ReadLimits limits_;
};
