// K_DesignView::MakeRecord: the records of a design view's edits.  A record that cannot be made
// (no memory) is replaced by a spare of the same class, which takes the values the commit gives
// and is never run: the commit asks K_DesignView::EndsWithoutEdit before it runs the step, and
// the step ends without the edit.
#pragma once

#include "design/design_view.h"
#include "design/design_view_rules.h"
#include "model/undo.h"

template <typename Record>
Record* K_DesignView::MakeRecord(K_UndoStep* step, std::int16_t code) {
    return RecordOrSpare<Record>(step, code, &recordMissing_);
}
