// K_NamedRowListPane: the base of the editor windows' lists of named records (the layers
// palette and the other row lists): its rows belong to a controller, which places the list and
// receives its 'NLAY' and 'DLAY' commands; a press held longer than 15 ticks without dragging
// is a long press (the layers palette pops up its row menu).  Win32.
#pragma once

#include <cstdint>

#include "ui/item_list_pane.h"

class K_Controller;

class K_NamedRowListPane : public K_DragListPane {
public:
    // No controller, the item list, steps, draggable.
    void Init(std::int32_t creationFlags) override;
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The controller places the list (pane kind 10); without one the frame stays.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // 'NLAY' and 'DLAY' go to the controller as (3, 1003) and (4, 1003): 1; others 0.
    std::int32_t HandleCommand(std::int32_t code, std::int32_t argument) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;

    virtual void SetContext(K_Controller* controller);
    // Makes a row; none in the base (0).
    virtual std::int32_t NewRow();
    // Deletes and frees the selected row, selects the row now at its place; 0 without rows.
    virtual std::int32_t DeleteSelectedRow();
    // Takes the array of rows; 0 for an empty one, else 1 with the first row selected.
    std::int32_t SetRows(K_Array* rows, bool owned = true);
    K_Controller* Context() const { return controller_; }

protected:
    K_Controller* controller_ = nullptr;
};
