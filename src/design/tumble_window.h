// K_TumbleWindow: the editor window of kind 77, "Tumble Editor", in which one object is turned
// freely, recoloured and sliced.  Besides the editor window's rulers and view (a K_TumbleView)
// it keeps a walk preview that shows the object at the view's rotation, the object's slice list
// and the axis-lock palette; it is the hub between them: a slice clicked in the list is shown in
// the view, the view's rotation goes to the preview and back, the lock buttons become the view's
// axis locks.  Its tool, shading, opacity and return palettes are the document's, shown in the
// shared palette panes while the window is active.  InstallTumbleEditorMaker hands the document
// the maker of these windows.  The controller is portable (tumble_window.cpp); its parts, the
// relays to them and to the view are Win32 (tumble_window_win32.cpp), and without windows it has
// none (tumble_window_headless.cpp).
#pragma once

#include <cstdint>

#include "design/editor_window.h"
#include "design/slice_cell.h"
#include "design/tumble_popup_menu.h"
#include "design/tumble_window_rules.h"
#include "math/fixed_vector.h"

class K_AxisLockPalette;
class K_PalettePane;
class K_RadioPalette;
class K_SliceListPane;
class K_TumbleToolPalette;
class K_TumbleView;
class K_WalkPreviewPane;

class K_TumbleWindow : public K_EditorWindow, public SliceListOwner, public TumbleMenuActions {
public:
    // The editor window's set-up (which makes the view), the view and slice list take the
    // edited object, press index 4, the document's palettes (88, 104, 21, 23) and the window's
    // own parts (the axis-lock palette and its pane, the preview, the slice list); the colour
    // bar takes the object's outer colour; the view record becomes the outer side (kind 8).
    std::int32_t Init(K_Object* owner) override;
    // The window's own parts, then the editor window.
    void Free() override;
    // Every event but 2 and 12 shows the tumble palettes, bound to this window, and hands the
    // view the axis locks; 3 titles the window; 1 and 7 choose the main palette's tool again.
    void WindowEvent(std::int32_t code) override;
    // 21 the tumble tools, 23 shading, 88 the return button, 104 opacity; others as every
    // editor window.
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    // The preview (27) is a square standing on the axis-lock pane, as wide as it; others as
    // every editor window.
    void AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) override;
    std::int32_t ShowsObject(K_Object* object) override;
    // 75 is recorded and nothing else happens; others as every editor window.  A palette pick
    // ends unless the code is 91.
    void ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) override;
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    void Notice(K_Object* sender, std::int32_t kind, std::int32_t code,
                std::int32_t value) override;
    // "Tumble Editor", whatever the text.
    void SetTitle(const char* text) override;
    // 1 with a current slice.
    std::int32_t HasSelection() override;
    std::int32_t SelectionFlags() override { return 0; }
    // 1 when the clipboard starts with 'SLIC'; its position and direction stay.
    std::int32_t CanPaste(K_Stream* stream) override;
    K_EditView* CreateView() override;
    // Besides the shared parts, the axis-lock pane, the preview and the slice list, which the
    // palette plan places with the shared palette panes and in the layer window.
    K_Pane* PlacedPane(std::int32_t kind) const override;

    // ---- SliceListOwner ----
    // Selects the slice's row (row 0 for null or an unlisted slice), shows the slice, redraws
    // and turns the preview with the view.
    void SelectSlice(K_Slice* slice) override;
    // ---- TumbleMenuActions ----
    std::int32_t HasCurrentSlice() override { return HasSelection(); }
    // The current slice reversed in place (not an undo step); nothing without one.
    void ReverseSlice() override;
    void EditObjectAnchor() override;

    K_Slice* CurrentSlice() const;
    std::int32_t EditedSide() const { return 1; }
    // The colour a pick took: the colour bar shows it.
    void TakePickedColour(const RgbColor& colour);
    // The view's and the rulers' redraws.
    void UpdateRulers();

    // ---- programmatic operations ----
    void SetZoomFixed(Fixed zoom);
    void SetAxisLocks(std::int32_t mask);
    void SetRotationAngles(const FixedVector3& angles);
    FixedVector3 GetRotationAngles() const;
    std::int32_t SpinMode() const;
    void SetSpinMode(std::int32_t flags);

    // ---- the parts ----
    K_TumbleView* TumbleView() const;
    K_SliceListPane* SliceList() const { return sliceList_; }
    K_WalkPreviewPane* Preview() const { return preview_; }
    K_AxisLockPalette* AxisLockPalette() const { return axisLocks_; }
    K_PalettePane* AxisLockPane() const { return axisPane_; }
    K_TumbleToolPalette* ToolPalette() const { return tools_; }

private:
    void MakeOwnParts();
    void FreeOwnParts();
    // The view, the preview and the slice list take the edited object, the colour bar its outer
    // colour.
    void ShowObjectInParts();
    void DeselectSlices();
    // The slice list lists the edited object's slices again and lays itself out.
    void AttachSlicesToObject();
    void RedrawRulers(std::int32_t reason);
    void ShowPalettes();
    void GiveViewTheLocks();
    // The view takes the colour bar's colour.
    void GiveViewTheColour();
    void RedrawView(std::int32_t reason);
    void SlicesChanged();
    void TurnPreviewWithView();
    void TurnViewWithPreview();
    // The preview shows the edited object itself (its faces without the box's letters).
    void ShowEditedObjectInPreview();
    // The preview projects the edited object anew and redraws, after the object changed.
    void ReprojectPreview();
    // The tumble tool chosen and its button shown pressed, the preview turned with the view.
    void ChooseTumbleTool();

    K_TumbleToolPalette* tools_ = nullptr;
    K_RadioPalette* shading_ = nullptr;
    K_RadioPalette* opacity_ = nullptr;
    K_ToolPalette* return_ = nullptr;
    // Owned.
    K_AxisLockPalette* axisLocks_ = nullptr;  // held by the axis-lock pane once it exists
    K_PalettePane* axisPane_ = nullptr;
    // While the editor window reacts to a window event (its notices are its own, not the
    // document's).
    bool inWindowEvent_ = false;
    K_WalkPreviewPane* preview_ = nullptr;
    K_SliceListPane* sliceList_ = nullptr;
};

// The document makes its tumble editors (kind 77) as tumble windows from now on.
void InstallTumbleEditorMaker();
