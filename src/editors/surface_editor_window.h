// K_SurfaceEditorWindow: the editor window (controller kind 76) in which one surface of one
// object is shown flat from one of its sides and its surface features are drawn, selected and
// edited.  It owns one K_SurfaceView, keeps the selection list that the view edits and the edit
// mode (the side code that new and pasted features get: 0 inner, 1 both, 2 outer), makes the
// surface editor's palettes for its document and answers the window commands of its panes.
// It opens on the side the document asks for (view kind 7 inner, 8 outer).  Portable
// (surface_editor_window.cpp); its view, panes and colour bar are Win32
// (surface_editor_window_win32.cpp; without windows it has none).  MZW.exe installs its maker
// (InstallSurfaceEditorMaker).
//
// The editor never outlives what it shows: when its surface, its object or the object's whole
// tree is freed (from any window or undo step), the selection empties, the view forgets them and
// the document closes the editor once the message that freed them is over; a freed feature
// leaves the selection.
#pragma once

#include <cstdint>

#include "design/editor_window.h"
#include "editors/surface_edit_rules.h"

class K_EditableSurface;
class K_RadioPalette;
class K_SurfaceView;
class K_ToolPalette;

// The pane kinds the surface editor asks its document for and those it makes.
inline constexpr std::int32_t kSurfaceToolsKind = 18;
inline constexpr std::int32_t kSurfaceShadingKind = 20;
inline constexpr std::int32_t kSurfaceTransformKind = 66;
inline constexpr std::int32_t kSurfaceReturnKind = 87;
inline constexpr std::int32_t kSurfaceOpacityKind = 103;

class K_SurfaceEditorWindow : public K_EditorWindow {
public:
    // The editor window's set-up, then the palettes (87, 103, 18, 67, 12, 20, 10), the surface
    // given to the view on the side asked for, the selection list, the colour bar on the
    // surface's outer colour and edit mode 1.
    std::int32_t Init(K_Object* owner) override;
    ~K_SurfaceEditorWindow() override;
    void Free() override;
    // The edited object; once the surface is gone, only the editor itself.
    std::int32_t ShowsObject(K_Object* object) override;
    // Binds the return, opacity and main palettes first (not for 2 and 12), then the base;
    // activation (1) picks the main palette's chosen tool, 3 retitles.
    void WindowEvent(std::int32_t code) override;
    // 18 tools, 20 shading, 66 transform, 87 return, 103 opacity; 19 and 85 none; others the
    // base's.
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    // 97, 98, 99 move the selection to side 2, 1, 0 on a double click only; the others the base's;
    // the polygon tool cancels a drag.
    void ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) override;
    // The palette area shows the return (86), main (2), opacity (97) and shading (4) palette
    // panes one below the other; no profile palette and no layer list.
    void PlacePanes() override;
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    void Notice(K_Object* window, std::int32_t type, std::int32_t code,
                std::int32_t extra) override;
    // "Surface:Inside" in view kind 7, "Surface:Outside" in kind 8, else the text.
    void SetTitle(const char* text) override;
    std::int32_t HasSelection() override;
    // 1 when the clipboard holds features ('FEAT'); its position and direction stay.
    std::int32_t CanPaste(K_Stream* stream) override;
    std::int32_t SelectionFlags() override;
    K_EditView* CreateView() override;
    // The select tool while a right press is turned into its click, else the current tool.
    std::int32_t ViewTool() const override;
    void ForceSelectTool(bool force) { forceSelect_ = force; }

    // ---- the surface editor's own ----
    K_EditableSurface* EditedSurface() const;
    std::int32_t EditMode() const { return editMode_; }
    void SetEditMode(std::int32_t mode) { editMode_ = mode; }
    K_Array* Selection() const { return selection_; }
    K_SurfaceView* SurfaceView() const;
    // Shows view kind 7 or 8: relayout, retitle, redraw.
    void ChangeViewKind(std::int32_t kind);
    // The rulers' minor steps across and up (1.0 without rulers).
    void GridSteps(Fixed* h, Fixed* v) const;
    // Has the design views draw the new features (K_EditableFeature pointers).
    void DrawItemsInDesignViews(K_Array* features);
    // The document's chosen texture (null without one).
    K_Object* CurrentTexture();
    // Tells the document the object changed (its design views redraw).
    void TellObjectChanged(std::int32_t code);
    K_RadioPalette* OpacityPalette() const { return opacity_; }
    // A picked colour becomes the colour bar's (its palette's swatch too), redrawn.
    void SetCurrentColour(const RgbColor& colour);
    // Once its surface is gone: the document closes the editor as it closes the editors of a
    // deleted object (the window it took over goes back); the editor is freed on the way.
    void CloseForLostSurface();

protected:
    // ---- what the window asks of its view and colour bar (nothing without windows) ----
    // The view takes the selection list and the edited surface, shown in the view kind.
    virtual void ViewShowsSurface(std::int32_t viewKind);
    // The colour bar shows the colour (its palette's swatch stays).
    virtual void ColourBarShows(const RgbColor& colour);
    // Once the view has a window: its scroll limits, then the surface at its centre.
    virtual void CentreViewOnSurface();
    virtual void ViewMovesSelectionToSide(std::int32_t side);
    virtual void CancelViewDrag();
    // The view takes the colour bar's colour, or the document's chosen texture.
    virtual void ViewTakesColour();
    virtual void ViewTakesTexture();
    virtual void ViewTakesZoom(double zoom);
    virtual void RedrawView();
    // The view forgets `thing` wherever it keeps it (a feature it hovers or duplicates).
    virtual void ViewLetsGoOf(const void* thing);
    // The surface is gone: the view forgets it and all it showed, and the editor is closed
    // (CloseForLostSurface) once the running message is over.
    virtual void ViewLosesSurface();

private:
    // A free notice: see the class comment.
    void FreeingElsewhere(const void* thing) override;
    // A pending close (CloseForLostSurface) is cancelled when the editor goes first.
    void CancelPendingClose();
    void BindPalettes();
    // Passes a command on to the document with this window as sender.
    void PassOn(std::int32_t kind, std::int32_t code, std::int32_t value);

    K_Array* selection_ = nullptr;  // owned
    std::int32_t editMode_ = 1;
    K_ToolPalette* return_ = nullptr;
    K_RadioPalette* opacity_ = nullptr;
    K_RadioPalette* shading_ = nullptr;
    bool forceSelect_ = false;
    bool closing_ = false;
    bool surfaceLost_ = false;
};

// Installs the document's maker of surface editors (window kind 76).
void InstallSurfaceEditorMaker();
