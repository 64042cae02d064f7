// K_RowItemMenu: the base of the pop-up menus of one list row (the layer and viewpoint rows).
// Each subclass's AttachItem stores the row's item, sets the title and appends its items, then
// calls the base one.  Portable.
#pragma once

#include <cstdint>

#include "ui/menu.h"

class K_RowItemMenu : public K_Menu {
public:
    // Nothing in the base.
    virtual void AttachItem(K_Object* item, std::int32_t argument);
    // Releases the menu once its pop-up has returned and the choice was handled.
    void FreeMemory();
};
