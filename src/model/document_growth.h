// DocumentGrowth: how far a command may grow a document, so that Save never writes what File >
// Open refuses.
//
// A command that adds objects (Paste, Duplicate, a drop from the gallery, Quake Import) makes
// one over the document's world: it charges a budget of one read (DocumentGrowthLimits) with
// what the world holds, and the command then reads its new objects against Budget() (under a
// ReadBudgetScope) or charges each object it builds (Charge).  Once Holds() is false the
// command fails as a command that runs out of memory fails, and changes nothing.  Portable.
#pragma once

#include "core/read_budget.h"

class K_ModelObject;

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

private:
    ReadBudget budget_;
};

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
