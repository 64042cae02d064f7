/*
 * Holds a growing document to the bounds that reading it back would have to meet. DocumentGrowth
 * charges the present world to a budget and then each tree to be added, while GrowthCheck measures
 * an object before and after an edit and looks at the whole world only if the object grew. Both
 * take their bounds from DocumentGrowthLimits, which a ScopedDocumentGrowthLimits can replace for
 * a while. Refusals end in RefusePastReadBound, which names the share at fault in an alert and
 * returns kResultPastReadBound.
 */
#include "model/document_growth.h"

#include <cstdio>
#include <utility>

#include "core/alert.h"
#include "model/model_object.h"
#include "model/read_cost.h"
#include "walk/model_holder.h"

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
    // The global points into this object, so it must stay in place while it is in force. Nested
    // scopes have to end in reverse order, since each puts back the pointer it found.
    gNarrowedLimits = &limits_;
}

ScopedDocumentGrowthLimits::~ScopedDocumentGrowthLimits() {
    gNarrowedLimits = saved_;
}

DocumentGrowth::DocumentGrowth(const K_ModelObject* world) : budget_(DocumentGrowthLimits()) {
    // Without a world the budget starts unspent.
    if (world) ChargeDocumentReadCost(world, &budget_);
}

bool DocumentGrowth::Charge(const K_ModelObject* tree) {
    // Charges add up over the calls on one DocumentGrowth, so several trees are judged together
    // with the world.
    return ChargeReadCost(tree, &budget_);
}

ReadTake DocumentGrowth::Taken() const {
    return {budget_.Objects(), budget_.CostBytes(), budget_.AttachmentBytes(),
            budget_.BlockBytes()};
}

std::int32_t DocumentGrowth::Refuse() const {
    const ReadTake taken = Taken();
    return RefusePastReadBound(&taken);
}

ReadTake operator-(const ReadTake& a, const ReadTake& b) {
    return {a.objects - b.objects, a.costBytes - b.costBytes, a.attachmentBytes - b.attachmentBytes,
            a.blockBytes - b.blockBytes};
}

ReadTake operator+(const ReadTake& a, const ReadTake& b) {
    return {a.objects + b.objects, a.costBytes + b.costBytes, a.attachmentBytes + b.attachmentBytes,
            a.blockBytes + b.blockBytes};
}

bool ReadTakeGrew(const ReadTake& earlier, const ReadTake& later) {
    // One larger share is enough, even when the others shrank.
    return later.objects > earlier.objects || later.costBytes > earlier.costBytes ||
           later.attachmentBytes > earlier.attachmentBytes || later.blockBytes > earlier.blockBytes;
}

ReadTake MeasureReadTake(const K_ModelObject* tree) {
    // The budget here has the default limits, not the narrowed ones; ReadTakeFits applies those
    // afterwards.
    ReadBudget budget{ReadLimits{}};
    if (tree) ChargeDocumentReadCost(tree, &budget);
    return {budget.Objects(), budget.CostBytes(), budget.AttachmentBytes(), budget.BlockBytes()};
}

bool ReadTakeFits(const ReadTake& take) {
    const ReadLimits limits = DocumentGrowthLimits();
    // A take exactly at a bound still fits, in step with SharePassed, where only a ratio above 1.0
    // counts as passed.
    return take.objects <= limits.objects && take.costBytes <= limits.costBytes &&
           take.attachmentBytes <= limits.attachmentBytes && take.blockBytes <= limits.blockBytes;
}

namespace {

// The shares a take is held to, in the order the alerts look at them.
enum class Share { kCost, kAttachments, kBlocks, kObjects };

// The share `take` passes; for the counts of a spent budget, which stop at the share they could
// not take, the share nearest its bound.
Share SharePassed(const ReadTake* take) {
    // Without a take there is nothing to compare, so the alert speaks of memory.
    if (!take) return Share::kCost;
    const ReadLimits limits = DocumentGrowthLimits();
    const std::pair<Share, double> shares[] = {
        {Share::kCost, static_cast<double>(take->costBytes) / limits.costBytes},
        {Share::kAttachments, static_cast<double>(take->attachmentBytes) / limits.attachmentBytes},
        {Share::kBlocks, static_cast<double>(take->blockBytes) / limits.blockBytes},
        {Share::kObjects, static_cast<double>(take->objects) / limits.objects}};
    std::pair<Share, double> nearest = shares[0];
    for (const auto& share : shares) {
        // The first share past its bound wins, in the order of the table, even if a later one is
        // further past. With none past, ratios of 0.5 for cost and 0.9 for blocks give kBlocks; a
        // tie keeps the earlier share.
        if (share.second > 1.0) return share.first;
        if (share.second > nearest.second) nearest = share;
    }
    return nearest.first;
}

// "320 MB", "338.4 MB": whole megabytes without a fraction, others to a tenth, rounded up so
// that a take just past the bound never reads as the bound.
void FormatMegabytes(std::int64_t bytes, char* text, std::int32_t size) {
    constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;
    if (bytes % kMegabyte == 0) {
        std::snprintf(text, static_cast<std::size_t>(size), "%lld MB",
                      static_cast<long long>(bytes / kMegabyte));
        return;
    }
    // Adding kMegabyte - 1 rounds the tenths up: one byte over 320 MB gives 3201 tenths, shown as
    // "320.1 MB".
    const std::int64_t tenths = (bytes * 10 + kMegabyte - 1) / kMegabyte;
    std::snprintf(text, static_cast<std::size_t>(size), "%lld.%lld MB",
                  static_cast<long long>(tenths / 10), static_cast<long long>(tenths % 10));
}

void DescribeShare(Share share, const ReadTake& amounts, char* text, std::int32_t size) {
    char megabytes[32];
    switch (share) {
        case Share::kObjects:
            std::snprintf(text, static_cast<std::size_t>(size), "%lld objects",
                          static_cast<long long>(amounts.objects));
            return;
        case Share::kAttachments:
            FormatMegabytes(amounts.attachmentBytes, megabytes, sizeof megabytes);
            std::snprintf(text, static_cast<std::size_t>(size), "%s of keys and lists", megabytes);
            return;
        case Share::kBlocks:
            FormatMegabytes(amounts.blockBytes, megabytes, sizeof megabytes);
            std::snprintf(text, static_cast<std::size_t>(size), "%s of names and data", megabytes);
            return;
        case Share::kCost:
            FormatMegabytes(amounts.costBytes, megabytes, sizeof megabytes);
            std::snprintf(text, static_cast<std::size_t>(size), "%s of memory", megabytes);
            return;
    }
}

ReadTake LimitsAsTake() {
    const ReadLimits limits = DocumentGrowthLimits();
    // The values are matched by position, so they must follow the field order of ReadTake.
    return {limits.objects, limits.costBytes, limits.attachmentBytes, limits.blockBytes};
}

}  // namespace

void DescribeReadBound(const ReadTake* take, char* bound, std::int32_t size) {
    // The take only chooses the share; the amount printed is the limit. DescribeReadTake chooses
    // the same way but prints the amount taken, so both texts speak of the same share.
    DescribeShare(SharePassed(take), LimitsAsTake(), bound, size);
}

void DescribeReadTake(const ReadTake& take, char* text, std::int32_t size) {
    DescribeShare(SharePassed(&take), take, text, size);
}

std::int32_t RefusePastReadBound(const ReadTake* take) {
    char bound[96];
    DescribeReadBound(take, bound, sizeof bound);
    char text[256];
    std::snprintf(text, sizeof text, kPastReadBoundAlert, bound);
    ShowAlert(text);
    return kResultPastReadBound;
}

const K_ModelObject* WorldHolding(const K_ModelObject* object) {
    if (!object || !object->Owner()) return nullptr;
    const K_ModelObject* top = object;
    while (top->Parent())
        top = top->Parent();
    // An object with an owner can still sit in a tree apart from the owner's model; such a tree
    // belongs to no world and gives null.
    return top == object->Owner()->Model() ? top : nullptr;
}

// Measuring is skipped outside a world. If the object joins one before Holds is called, the zero
// take makes its full size count as growth.
GrowthCheck::GrowthCheck(const K_ModelObject* object)
    : object_(object), before_(WorldHolding(object) ? MeasureReadTake(object) : ReadTake{}) {}

bool GrowthCheck::Holds() const {
    const K_ModelObject* world = WorldHolding(object_);
    // An edit that adds to no share passes even when the world is already beyond its limits, so
    // such a document can still be reduced.
    if (!world || !ReadTakeGrew(before_, MeasureReadTake(object_))) return true;
    return ReadTakeFits(MeasureReadTake(world));
}
