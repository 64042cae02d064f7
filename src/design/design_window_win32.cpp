// The design window's view: a design view of the document's world.
#include <new>

#include "design/design_view.h"
#include "design/design_window.h"

K_EditView* K_DesignWindow::CreateView() {
    return new (std::nothrow) K_DesignView;
}
