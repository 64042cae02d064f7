#include "model/document_growth.h"

#include "model/model_object.h"
#include "model/read_cost.h"

namespace {

// The limits a test narrowed the growth to; null for those of one read.
const ReadLimits* gNarrowedLimits = nullptr;

}  // namespace

ReadLimits DocumentGrowthLimits() {
    if (gNarrowedLimits) return *gNarrowedLimits;
    // A read is held to its bound by what it really takes; a document that grows, by the
    // estimate of what its read will take, which never says less (model/read_cost.h).
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.costBytes = K_ModelObject::kMostReadCost;
    return limits;
}

ScopedDocumentGrowthLimits::ScopedDocumentGrowthLimits(const ReadLimits& limits)
    : saved_(gNarrowedLimits), limits_(limits) {
    gNarrowedLimits = &limits_;
}

ScopedDocumentGrowthLimits::~ScopedDocumentGrowthLimits() {
    gNarrowedLimits = saved_;
}

DocumentGrowth::DocumentGrowth(const K_ModelObject* world) : budget_(DocumentGrowthLimits()) {
    if (world) ChargeReadCost(world, &budget_);
}

bool DocumentGrowth::Charge(const K_ModelObject* tree) {
    return ChargeReadCost(tree, &budget_);
}
