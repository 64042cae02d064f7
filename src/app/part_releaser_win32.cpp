/*
 * Destroys panes and disposes button groups for callers that hold them as untyped pointers. The
 * casts are unchecked, so each pointer must have been stored as exactly the class its method
 * names.
 */
#include "app/part_releaser.h"

#include "app/controller.h"
#include "ui/button_group.h"
#include "ui/palette_pane.h"
#include "ui/pane.h"

namespace {

class K_WindowPartReleaser : public K_PartReleaser {
public:
    void DestroyPane(void* pane) override { static_cast<K_Pane*>(pane)->Destroy(); }
    void DisposeButtonGroup(void* group) override { static_cast<K_ButtonGroup*>(group)->Dispose(); }
    void DetachGroupAndDestroyPane(void* palettePane) override {
        auto* pane = static_cast<K_PalettePane*>(palettePane);
        pane->SetButtonGroup(nullptr);
        pane->Destroy();
    }
};

}  // namespace

// The static object lasts until the program ends, so the stored pointer stays valid, and a
// repeated call installs the same object.
void InstallPartReleaser() {
    static K_WindowPartReleaser releaser;
    gPartReleaser = &releaser;
}
