// K_SurfaceView: the editing view of the surface editor.  It shows one surface of one object flat,
// from its inner side (view kind 7, mirrored) or its outer side (view kind 8), with the features
// of the shown side and of both sides; it hit-tests, selects and drags them, turns every drag,
// nudge and command that changes features into one undo step of kind 2 on the shown side, keeps
// the internal clipboard's feature form, takes gallery and texture drops, and opens the anchor,
// text and Surface Properties dialogs.  Win32 (surface_view_win32.cpp: drawing, hits, selection
// and drops; surface_view_drags_win32.cpp; surface_view_commands_win32.cpp;
// surface_view_dialogs_win32.cpp).
//
// The selection list is the window's: K_EditableFeature pointers, the front first.  "Surface
// selected" and a non-empty selection exclude each other.
#pragma once

#include <cstdint>

#include "design/edit_view.h"
#include "math/fixed_vector.h"

class K_SceneHost;
class K_EditableFeature;
class K_EditableSurface;
class K_ModelObject;
class K_SurfaceEditorWindow;
class K_Transform;
class K_UndoStep;

inline constexpr const char* kSurfaceViewHelp =
    "The Surface Editor allows you to edit features on the object surface. ";
inline constexpr const char* kNoSmoothFeatures = "Surface features cannot be smooth shaded.";
// The command a press of the light tools on the surface posts to open the tumble editor.
inline constexpr std::uint32_t kOpenTumbleCommand = 0x544D424C;  // 'TMBL'

// What the strips last showed and drew, for the tests.
struct SurfaceStripState {
    const void* anchorItem = nullptr;
    const void* labelItem = nullptr;
    const void* objectItem = nullptr;
    std::int32_t itemKind = 0;  // 0 a feature, 1 the surface
    std::int32_t drawCount = 0;
    // The texts the anchor and label strips drew last (the strip shows what fits).
    char anchorText[1024] = {};
    char labelText[1024] = {};
};

class K_SurfaceView : public K_EditView {
public:
    // ---- the editing view's operations it replaces ----
    void Init(std::int32_t creationFlags) override;
    void Destroy() override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    std::int32_t HandleCommand(std::int32_t code, std::int32_t modifiers) override;
    void GetContentBounds(IntRect* rect) override;
    void DragOver(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t argument) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void ViewChanged() override;
    // The surface and its features with the selection's handles, then the base's guides.
    void DrawRulerGuides(std::int32_t reason) override;
    void SetShading(std::int32_t mode) override;
    void SetTexture(K_Object* texture) override;
    void EditAnchorUrl() override;
    std::int32_t CanEditAnchorUrl() override;
    void EditTextLabel() override;
    std::int32_t CanEditTextLabel() override;
    // The Surface Properties dialog on the selected surface or single feature.
    void ShowObjectProperties() override;
    std::int32_t HitTest(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    std::int32_t DrawDragOutline(std::int32_t modifiers) override;
    void ApplyDrag(std::int32_t modifiers) override;
    std::int32_t EditOperation(std::int32_t code, std::int32_t modifiers) override;
    std::int32_t SelectItem(K_Object* item, K_Object* owner, std::int32_t modifiers) override;
    // A finished shape drag: a new feature from the tracked points.
    void TrackDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void SelectAll(std::int32_t select) override;
    void SelectInRect(const IntRect& rect, std::int32_t modifiers) override;
    void SetColour(const RgbColor& colour) override;
    void SetOpacity(std::int32_t opacity) override;
    void SetSidesOrLevels(std::int32_t count, std::int32_t sides) override;
    std::int32_t TransferClipboard(K_Stream* stream) override;
    void Nudge(std::int32_t key, std::int32_t modifiers) override;
    void ResetTransform(std::int32_t tool) override;
    void SetLockOrHide(std::int32_t which, std::int32_t modifiers, std::int32_t on) override;
    // The dragged features' centre (view coordinates) as the anchor of rotation and resizing.
    void DefaultAnchor(FixedVector3* point, Fixed* angle) override;
    void ShowAnchorStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    void ShowLabelStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    void ShowStatus(std::int32_t h, std::int32_t v, std::int32_t refresh) override;

    // ---- the surface view's own ----
    // Stores the surface and its object, prepares the surface's drawing and shows the outer side.
    void SetSurface(K_EditableSurface* surface);
    // Forgets a feature that is being freed wherever the view keeps it (the duplicate source,
    // the hovered feature, the strips' items).
    void LetGoOf(const void* thing);
    // Forgets the surface, its object and every feature kept, as they are being freed: the view
    // draws and edits nothing from now on.
    void LoseSurface();
    K_EditableSurface* Surface() const { return surface_; }
    K_ModelObject* Object() const { return object_; }
    K_SurfaceEditorWindow* EditorWindow() const;
    std::int32_t ViewKind() const;
    // Sets the view record's kind (7 or 8) and rebuilds the drawings.
    void SetViewKind(std::int32_t kind);
    // Pans so that the surface's centre lies at the pane's centre; it becomes the placement
    // point.
    void CentreOnSurface();
    std::int32_t SurfaceSelected() const { return surfaceSelected_; }
    const FixedPoint2& PlacementPoint() const { return placement_; }
    void SetPlacementPoint(const FixedPoint2& point) { placement_ = point; }
    // Moves the selection to another side (0, 1, 2; 0 and 2 exchanged in view kind 7).
    void MoveSelectionToSide(std::int32_t side);
    // Moves the selection within its lists by a step (+32000 front, -32000 back).
    void MoveInStack(std::int32_t step);
    // Opens the tumble editor on the edited object and surface at this view's zoom.  The
    // document gives it this editor's window, so the view is gone when it returns: it runs only
    // from a posted command, never inside the view's own mouse handling.
    void OpenTumbleEditor();
    void SetSides(std::int32_t count);
    // The dialogs.
    void EditText();
    // The Object Properties dialog at a page on the selected surface or single feature.
    void EditAttachmentsAt(std::int32_t page);
    // An edit of the dialogs changed the surface: the document is marked changed.
    void MarkDocumentChanged();
    // The document the view's window belongs to; null without one.
    K_SceneHost* Document() const;
    // A new "Surface" pop-up menu on this view (the caller disposes it); null without memory.
    class K_SurfacePopupMenu* BuildPopupMenu();
    void EditTextureMapping();
    // The handles of one feature, or of every selected feature and the selected surface (null),
    // inverted.
    void PaintSelectionHandles(K_EditableFeature* feature);
    // The centre of the dragged features' points (view coordinates).
    FixedPoint2 DraggedCentre() const;
    // Pane points drawn on the screen (direction 1) to the unscaled plane, or back.
    void MapDrawnPoints(std::int32_t direction, K_Array* points) const;
    const SurfaceStripState& Strips() const { return strips_; }
    // The strip's rectangle in the pane.
    IntRect StripRect() const;
    K_EditableFeature* HoveredFeature() const { return hovered_; }

private:
    // ---- selection and drawing (surface_view_win32.cpp) ----
    IntPoint ToWorldPixels(std::int32_t h, std::int32_t v) const;
    void SetSurfaceSelected(std::int32_t selected);
    // After a click changed the selection: no duplicate source, the view redrawn.
    void SelectionClicked();
    void ToggleSurfaceHandles();
    void DrawHandlesOf(K_EditableFeature* feature, std::int32_t size, bool framed);
    void DrawSurfaceHandles(std::int32_t size, bool framed);
    void ToggleHoverMark(K_EditableFeature* feature);
    void ToggleSurfaceHover();
    void ClearSelection();
    void RestoreSelection(K_Array* saved, std::int32_t surfaceWasSelected);
    void DropGalleryItem(K_Pane* source);
    void DropTexture(std::int32_t h, std::int32_t v);
    // ---- drags (surface_view_drags_win32.cpp) ----
    void CompleteDrag(std::int32_t modifiers);
    std::int32_t FeedbackFor(K_EditableFeature* feature, std::int32_t modifiers);
    // ---- commands (surface_view_commands_win32.cpp) ----
    std::int32_t SideCommand(std::uint32_t code);
    std::int32_t Copy();
    std::int32_t Clear();
    std::int32_t Paste(bool duplicate);
    std::int32_t Undo();
    K_Array* TakeFeatures(K_Array* features);
    void InsertTakenFeatures(K_UndoStep* step, K_Array* list, K_Array* features);
    void PlacePasted(K_Array* features);
    void PlaceDuplicates(K_Array* features, const K_Transform* relative, K_EditableFeature* source);
    // Attaches the surface and each selected feature to the step's records, draw mode 8.
    void AttachSelection(K_UndoStep* step);
    void Notify(std::int32_t kind, std::int32_t code);
    // ---- strips (surface_view_dialogs_win32.cpp) ----
    void DrawStrip(const char* text);
    // The item under a pane point: a feature (kind 0) or the surface (kind 1); null for none.
    const void* ProbeItem(std::int32_t h, std::int32_t v, std::int32_t* kind);

    K_ModelObject* object_ = nullptr;
    K_EditableSurface* surface_ = nullptr;
    K_EditableFeature* duplicateSource_ = nullptr;
    std::int32_t surfaceSelected_ = 0;
    K_EditableFeature* hovered_ = nullptr;
    std::int32_t hoverModifiers_ = 0;
    std::int32_t hoveringSurface_ = 0;
    FixedPoint2 placement_;
    SurfaceStripState strips_;
};
