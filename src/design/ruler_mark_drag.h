// RulerMarkDrag: a ruler's drag of one of its marks, from the press to the release.  It holds the
// mark (a new guide's made here and owned, with its record, until the guide list takes it), the
// value and pixel the drag started from and the pixel the mark shows at; it says where the live
// line across the view goes as the pointer moves, and builds and runs the one undo step a
// release commits.  The ruler pane (K_RulerPane) feeds it pixels, draws and tells its window;
// nothing here touches a window.  Also the ruler's other undo steps: the origin sent back to 0
// and the record the last ruler step targets.
#pragma once

#include <cstdint>
#include <vector>

#include "design/ruler_pane_rules.h"
#include "math/fixed.h"
#include "math/int_types.h"

class K_Array;
class K_RulerMark;
class K_UndoStep;
class RulerScale;
struct RulerRecord;

// The modes of the editor window's live line across the view.
inline constexpr std::int32_t kLiveLineErase = 0;
inline constexpr std::int32_t kLiveLineAnimate = 1;
inline constexpr std::int32_t kLiveLineShow = 2;
inline constexpr std::int32_t kLiveLineLeave = 3;
inline constexpr std::int32_t kLiveLineEnd = 4;

// One call of the live line: drawn (or erased, by drawing it again) at a pixel in a mode.
struct LiveLineStep {
    std::int32_t pixel = 0;
    std::int32_t mode = 0;
    bool operator==(const LiveLineStep&) const = default;
};

// A ruler's guides as a release needs them: the marks it shows (the ruler's own), the list of
// records new guides join (not owned; null for none) and the colour a new guide takes.
struct RulerGuides {
    std::vector<K_RulerMark*>* marks = nullptr;
    K_Array* list = nullptr;
    RgbColor colour;
};

class RulerMarkDrag {
public:
    K_RulerMark* Mark() const { return mark_; }
    bool Dragging() const { return dragging_; }
    bool OwnsMark() const { return ownsMark_; }
    Fixed Reference() const { return reference_; }
    std::int32_t ReferencePixel() const { return referencePixel_; }
    std::int32_t Pixel() const { return pixel_; }
    // The mark of a drag that owns it (a new guide on its way out of the end box), else null.
    K_RulerMark* OwnedWhileDragging() const { return dragging_ && ownsMark_ ? mark_ : nullptr; }
    // Whether the live line follows the drag: with the ruler's live-line feature, for any part
    // of a mark but a whole range.
    bool ShowsLiveLine(std::uint8_t features) const;

    // Ends the drag; a mark it owns goes, with the record of a new guide `guideList` never took.
    void Forget(const K_Array* guideList);
    // The ruler is about to drop its guide marks: a listed one under the drag stays, the drag's
    // own until the drag ends.
    void KeepListedMark(const std::vector<K_RulerMark*>& guides);
    // The mark a press takes for a target: the origin (its first position), a new guide on `axis`
    // (owned with its record), the whole range, or `found`, the mark under the pixel with the
    // part hit.  False when there is none (or no memory for a new guide).
    bool Press(RulerPressTarget target, K_RulerMark* origin, K_RulerMark* range, K_RulerMark* found,
               std::int32_t axis);
    // Lets the pressed mark go without a drag.
    void LetGo();
    // The record of the held mark is being freed (by an undo step, another window, the
    // settings): the mark is let go, and deleted when the drag owns it; the record is left alone.
    void LetGoOfRecord(const void* record);
    // Starts the drag at a pixel: the reference value is the held part's, with Ctrl the middle
    // of a whole range, else the snapped value at the pixel; the mark shows at the snapped pixel.
    void Begin(std::int32_t pixel, bool ctrl, const RulerScale& scale, std::int32_t flipMode);
    // The reference pixel again after the ruler's start moved; false while not dragging.
    bool Rebase(const RulerScale& scale);
    // The pointer moved to the snapped pixel `snapped`: the live line's steps (animated in
    // place, or erased at the old pixel and drawn at the new one), the mark's pixel following.
    std::vector<LiveLineStep> MoveTo(std::int32_t snapped, bool liveLine);
    // Whether the mark left its reference pixel.
    bool Moved() const { return referencePixel_ != pixel_; }
    // The release at `value` (in the end box or not): one undo step of the ruler kind moves the
    // mark's record by the drag's offset (negated on a flipped ruler), listing a new guide or
    // removing a listed one dropped in the end box, and runs.  The record, or null when no step
    // could be made.  Then the ruler tells its window, and Settle follows.
    RulerRecord* Commit(Fixed value, bool inEndBox, std::int32_t axis, std::int32_t flipMode,
                        const RulerGuides& guides);
    // After a commit: a mark still held takes its pixels anew and lets its part go.
    void Settle(const RulerScale& scale);

private:
    K_RulerMark* mark_ = nullptr;
    bool ownsMark_ = false;
    bool dragging_ = false;
    Fixed reference_ = 0;
    std::int32_t referencePixel_ = 0;
    std::int32_t pixel_ = 0;
};

// One ruler step that sends an origin record back to 0 on `axis`, run; false when none could be
// made.
bool ResetRulerOrigin(RulerRecord* origin, std::int32_t axis);
// The first record a step of the ruler kind targets; null for none.
RulerRecord* RulerStepTarget(K_UndoStep* step);
