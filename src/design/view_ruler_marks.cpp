/*
 * Turns a ruler's ticks, guide records and origin record into pane pixels and keeps them per ruler
 * in a ViewRulerMarks. Collecting replaces a ruler's earlier ticks and guides, so it can be
 * repeated on the same object. The guide lists own their marks, which are deleted before a list is
 * emptied or destroyed.
 */
#include "design/view_ruler_marks.h"

#include <new>

#include "core/array.h"
#include "design/ruler_scale.h"
#include "design/tick_list.h"
#include "model/ruler_record.h"

namespace {

// The ruler's 8-byte tick entries as the view's (position, kind) pairs.
void CopyTicksForView(const K_TickList* from, K_Array* to) {
    // Emptied first, so a missing source list leaves no stale ticks.
    to->SetCount(0);
    for (std::int32_t i = 0; from && i < from->Count(); ++i) {
        const TickEntry& entry = from->EntryAt(i);
        const ViewTick tick{entry.pixel, entry.kind};
        to->Append(&tick);
    }
}

void FreeGuideMarks(K_Array* guides) {
    for (std::int32_t i = 0; guides && i < guides->Count(); ++i)
        delete static_cast<ViewGuideMark*>(guides->PointerAt(i));
    if (guides) guides->SetCount(0);
}

}  // namespace

ViewRulerMarks* NewViewRulerMarks() {
    auto* marks = new (std::nothrow) ViewRulerMarks;
    if (!marks) return nullptr;
    // A list may be null; the functions below test for that before using one.
    for (std::int32_t i = 0; i < 2; ++i) {
        marks->ticks[i] = NewArray(0, sizeof(ViewTick), 32);
        marks->guides[i] = NewArray(0, kPointerSize, 4);
    }
    return marks;
}

void DeleteViewRulerMarks(ViewRulerMarks* marks) {
    if (!marks) return;
    for (std::int32_t i = 0; i < 2; ++i) {
        FreeGuideMarks(marks->guides[i]);
        if (marks->guides[i]) marks->guides[i]->Destroy();
        if (marks->ticks[i]) marks->ticks[i]->Destroy();
    }
    delete marks;
}

std::int32_t RulerMarkPixel(const RulerScale& scale, Fixed position) {
    // On a negated ruler a position of 3 is looked up as -3.
    const Fixed value = scale.FlipMode() == kRulerFlipNegated ? -position : position;
    return scale.ValueToPixel(value, kRulerAbsolute);
}

void CollectRulerMarks(const RulerScale& scale, std::int32_t axis, const K_Array* guideList,
                       const RulerRecord* origin, std::int32_t index, ViewRulerMarks* marks) {
    if (marks->ticks[index]) CopyTicksForView(scale.Ticks(), marks->ticks[index]);
    K_Array* guides = marks->guides[index];
    FreeGuideMarks(guides);
    for (std::int32_t g = 0; guides && guideList && g < guideList->Count(); ++g) {
        const auto* record = static_cast<const RulerRecord*>(guideList->PointerAt(g));
        // The guide list mixes both axes; only this ruler's records become marks.
        if (!record || record->Axis() != axis) continue;
        auto* mark = new (std::nothrow) ViewGuideMark;
        // Out of memory keeps the guides gathered so far and still goes on to the origin.
        if (!mark) break;
        mark->position = RulerMarkPixel(scale, record->OriginH());
        mark->colour = record->Colour();
        guides->AppendPointer(mark);
    }
    if (origin) {
        marks->origins[index].position = RulerMarkPixel(scale, origin->OriginH());
        marks->origins[index].colour = origin->Colour();
    }
}
