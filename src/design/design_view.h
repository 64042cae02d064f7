// K_DesignView: the editing view of a design window, the 2-D view of a document's world along one
// of the six axis directions.  It binds to the document's world root, trace root, shared
// selection list and observer through its window's controller record, draws the trace root, the
// world, the selection marks and the observer, hit-tests and drags the objects, commits every
// edit as one undo step of kind 1, makes new prisms from the shape tools' drawings and answers the
// view, home and edit commands (with the internal clipboard).  Win32 (design_view_win32.cpp,
// design_view_drags_win32.cpp, design_view_edits_win32.cpp).
#pragma once

#include <cstdint>

#include "design/duplicate_repeat.h"
#include "design/edit_view.h"
#include "design/info_strips.h"
#include "design/tool_codes.h"
#include "math/fixed_vector.h"
#include "model/kept_object.h"

class K_DesignPopupMenu;
class K_Document;
class K_ModelObject;
class K_ObjectNode;
class K_Observer;
class K_Stream;
class K_UndoStep;

// What a design view asks of its design window beyond the editor window's services.  The design
// window implements it; a view whose window does not falls back on the defaults told below.
class DesignViewSite {
public:
    virtual ~DesignViewSite() = default;
    // Shows the view kind (1 Top ... 6 Left) in the window; the same kind does nothing.
    virtual void ChangeViewKind(std::int32_t kind) = 0;
    // 1 when a new object may go into the window's current layer (the window alerts otherwise).
    virtual std::int32_t CheckNewObjectLayer() = 0;
    // The shape palette's profile kind (1 extrusion ...) and mode (1, 2 or 3).
    virtual void ProfileFromPalette(std::int32_t* kind, std::int32_t* mode) = 0;
    // The minor ruler steps across and up the view, in view-plane world units.
    virtual void RulerSteps(Fixed* h, Fixed* v) = 0;
    // The design range along a world axis (1 x, 2 y, 3 z): its larger and smaller end.
    virtual void DesignRange(std::int32_t axis, Fixed* maximum, Fixed* minimum) = 0;
    // The pick-colour tool's colour becomes the colour bar's.  Nothing by default.
    virtual void TakePickedColour(const RgbColor& /*colour*/) {}
    // Every design view of the window's document draws the marks of the object and of the list;
    // false when the window leaves them to the view alone (by default).
    virtual bool RedrawSelection(K_ObjectNode* /*object*/, const K_Array* /*list*/) {
        return false;
    }
};

// The hit code of the observer glyph and of a refused press.
inline constexpr std::int32_t kHitObserver = 8;
inline constexpr std::int32_t kHitRefused = 128;

// A pane (or its window) whose drags carry gallery items: its walk window's edit commands, of
// which a drop on a design view asks 'COPY' (the current item to the internal clipboard), and a
// selection dragged onto the gallery 'PAST' (the clipboard stored as a new item, then selected).
class GalleryDropSource {
public:
    virtual ~GalleryDropSource() = default;
    virtual std::int32_t DoEditCommand(std::int32_t code, std::int32_t modifiers) = 0;
    // The selected item (the one 'PAST' stored) takes `name`, in its cell and in the library
    // file; the grid and the name line are redrawn.  Nothing by default.
    virtual void NameSelectedItem(const char* /*name*/) {}
};

class K_DesignView : public K_EditView {
public:
    // ---- the editing view's operations it replaces ----
    void Init(std::int32_t creationFlags) override;
    // Removes this view's outlines from both roots, then the editing view's Destroy.
    void Destroy() override;
    // The editing view's binding, then the world root, trace root, selection list and observer
    // of the window's controller record; outlines for this view on both roots.
    void AttachWindow(K_EditorWindow* window) override;
    // The view, observer and home commands; everything else through the editing view.
    std::int32_t HandleCommand(std::int32_t code, std::int32_t modifiers) override;
    // The trace root, the world, the selection marks and the observer, then the overlays.
    void DrawRulerGuides(std::int32_t reason) override;
    // A rigid selected object refuses the presses of the tools that would reshape it.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // An observer click released where it was pressed gives the window its tool back.
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    std::int32_t HitTest(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    std::int32_t DrawDragOutline(std::int32_t modifiers) override;
    void UpdateDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                    std::int32_t mode) override;
    void ApplyDrag(std::int32_t modifiers) override;
    void TrackDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void SelectAll(std::int32_t select) override;
    // Group (1): two or more selected objects become one selected group on the window's layer;
    // ungroup (0): each selected group's children take its place, selected.  Neither is an
    // undo step (the current one is cleared).
    void Group(std::int32_t group) override;
    void SelectInRect(const IntRect& rect, std::int32_t modifiers) override;
    void Nudge(std::int32_t key, std::int32_t modifiers) override;
    std::int32_t EditOperation(std::int32_t code, std::int32_t modifiers) override;
    // Another pane's drag over the view: the object under the point becomes the drop target and
    // shows its handles (the whole selection's with `coversSelection` when it is selected).
    void DragOver(std::int32_t h, std::int32_t v, std::int32_t coversSelection) override;
    // A gallery item is pasted at the point; a texture from the texture list goes to the object
    // under it, or to the whole selection when that object is selected (one undo step).
    void Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t argument) override;
    // Side 1 of every selected object takes the texture, as one step; no step without a
    // selection.
    void SetTexture(K_Object* texture) override;
    // Both sides of every selected object take the colour with the first selected object's
    // opacity, as one step; no step without a selection.
    void SetColour(const RgbColor& colour) override;
    // Both sides of every selected object take the opacity (0, 0x8000, 0xffff) with the first
    // selected object's outer colour, as one step.
    void SetOpacity(std::int32_t opacity) override;
    // Smooth (1) or flat (0) shading of both sides of every selected object, as one step.
    void SetShading(std::int32_t mode) override;
    // On: the selected objects are locked (1), hidden (2) or made rigid (4), as one step, and
    // leave the selection; with Ctrl (the layer option) they are left out of the walk view's
    // drawing instead.  Off: every object of the world and the trace world loses the flags (with
    // the layer option: is drawn by the walk view again where its layer renders); no step.
    void SetLockOrHide(std::int32_t which, std::int32_t modifiers, std::int32_t on) override;
    // The design box's corners in view axes: the extent the scroll bars cover.
    void GetContentBounds(IntRect* rect) override;
    // After a zoom, scroll or turn: every outline is projected again at the new scale.
    void ViewChanged() override;
    // The help text of the tool under the pointer (or of the observer's picture).
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // A click of tool 61, 74 or 106 that grabbed a face opens the surface editor, the lighting
    // model or the tumble editor on the object (and surface).
    void EndDrag() override;
    std::int32_t TransferClipboard(K_Stream* stream) override;
    // 73 the rotation, 139 the shear, 140 the scale of every selected object, as one step;
    // nothing (and no step) without a selection.
    void ResetTransform(std::int32_t tool) override;
    // The number of sides (sides 1; of the regular polygons, at least 3) or of levels (0; of the
    // ellipsoid prisms) of the selected objects, as one step; no step without targets.
    void SetSidesOrLevels(std::int32_t count, std::int32_t sides) override;
    // 4: the layer's objects are deleted (no undo); 5: the selection moves onto the layer; 6: the
    // layer became locked or hidden.  After 5 and 6 the objects on a locked or hidden layer are
    // no longer selected.  1, or 0 for another command.
    std::int32_t LayerCommand(K_Layer* layer, std::int32_t command) override;
    // The centre of the dragged objects' joint box (view plane) and its depth as the angle
    // word; the editing view's anchor when no object is dragged.
    void DefaultAnchor(FixedVector3* point, Fixed* angle) override;

    // ---- the strips and annotations (design_view_annotations_win32.cpp) ----
    // The strips name the object under the pane point (the world root over empty space): its
    // anchor, its label, its Quake entity kind.  Each is drawn only when that object changes,
    // or with `refresh` for the object it describes now, in the one strip rectangle.
    void ShowAnchorStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    void ShowLabelStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    void ShowStatus(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    // Asks for the anchor URL of the selection ("Anchor URL") and gives it to every selected
    // object, a group passing it on to its descendants; no undo step, the document marked
    // changed for each anchor that changed.
    void EditAnchorUrl() override;
    // 1 with exactly one object selected.
    std::int32_t CanEditAnchorUrl() override;
    // The Quake Object Properties dialog on the one selected object; nothing for any other
    // number of selected objects.
    void ShowObjectProperties() override;

    // ---- the design view's own operations ----
    // The document whose design box, settings and design word the view uses (none: defaults).
    void SetDocument(K_Document* document) { document_ = document; }
    // (object, clear first): 1 when the object was refused (another room), else 0.  (null, 1)
    // deselects everything; (object, 0) toggles one object.
    std::int32_t SelectObject(K_ObjectNode* object, std::int32_t clearFirst);
    // SelectObject (object, 0) for each object of the list in turn, with the marks of all the
    // objects it selects drawn together once and the room rule's alert shown at most once.
    void SelectEachInTurn(const K_Array* objects);
    // The anchor of the selection in view coordinates: the centre of the selected objects' boxes,
    // or the point under the view's centre when nothing is selected.
    FixedVector3 SelectionAnchor();
    // Scrolls the view so that the centre of the object's box lies at the view's centre.
    void CentreOnObject(K_ModelObject* object);
    // 1, 2 or 3.
    std::int32_t DepthAxis() const;
    void SetHomePoint(const FixedVector3& point) { homePoint_ = point; }
    // Scrolls the home point to the middle of the view's frame (Home Editor).
    void CentreOnHome();
    // Draws the selection marks of the object and of the list's objects in this view
    // (exclusive-or, so twice erases).
    void RedrawSelectionMarks(K_ObjectNode* object, const K_Array* list);
    // Takes the observer's picture off where it was drawn and draws it where the observer is now
    // (the observer notice), without redrawing the rest of the view.
    void RedrawObserver();
    const FixedVector3& HomePoint() const { return homePoint_; }
    // The view's kind: the record's kind set, the outlines rebuilt and the view redrawn.
    void SetViewKind(std::int32_t kind);
    // The object under another pane's drag; the world root when there is none.
    K_ObjectNode* DropTarget() const { return dropTarget_; }
    // Where drop targets go back to the world root: at every full redraw and whenever objects
    // leave the world.
    void ForgetDropTarget();
    // Takes the trace world's objects out of the selection list (their states left as they are).
    void DropTraceObjects();
    // The profile (kind 1, 2, 4 or -1) and form (-1; 3 double, 4 single) or palette mode (1, 2, 3)
    // of the selected prisms, with the default number of levels, as one step; the palette's
    // (kind, mode) also turns the prisms end for end as the mode asks.  No step without prisms.
    void SetProfile(std::int32_t kind, std::int32_t form);
    // Exchanges the two ends of every selected prism (index -1), as one step.
    void FlipPrisms(std::int32_t index);
    // The selected prisms extruded along the axis (1 x, 2 y, 3 z), outside the trace world, take
    // the design box's range along it as their two ends (the higher end first), as one step.
    void ApplyDepthRange(std::int32_t axis);
    // The drop feedback of one object (exclusive-or: twice takes it off); none on the roots.
    void HighlightDropTarget(K_ObjectNode* object, std::int32_t on);

    K_DesignPopupMenu* PopupMenu() const { return popupMenu_; }
    // What a strip describes now (null when none, or forgotten).
    const void* StripSubject(InfoStripKind strip) const { return strips_.Subject(strip); }

    K_ObjectNode* WorldRoot() const { return world_; }
    K_ObjectNode* TraceRoot() const { return traceRoot_; }
    K_Observer* Observer() const { return observer_; }
    K_ObjectNode* HitObject() const { return hitObject_; }
    std::int32_t DragPart() const { return dragPart_; }
    std::int32_t ReservedTool() const { return reservedTool_; }

private:
    DesignViewSite* Site() const;
    // One strip: the object it describes and its text, drawn when either changed.
    void ShowStrip(InfoStripKind strip, std::int32_t h, std::int32_t v, std::int32_t refresh);
    bool IsRoot(const K_ObjectNode* object) const;
    // The object under a pane point (the world's, else the trace world's), without marking it.
    K_ObjectNode* ObjectAtPane(std::int32_t h, std::int32_t v);
    void DropGalleryItem(K_Pane* source);
    void DropTexture(std::int32_t h, std::int32_t v);
    // The press in world pixels (pane pixels plus the scroll position).
    IntPoint ToWorldPixels(std::int32_t h, std::int32_t v) const;
    // Every design view's marks of the object or the list (exclusive-or, so twice erases).
    void RedrawMarks(K_ObjectNode* object, const K_Array* list);
    // Layer commands 5 and 6 on the selection (ApplyLayerCommandToSelection), then the redraw
    // and the window's notice.
    std::int32_t SelectionTakesLayerCommand(K_Layer* layer, std::int32_t command);
    // One step over every selected object with one record of `code`, which `fill` sets up;
    // false (no step) without a selection or when the record could not be made.  The objects
    // are told of the change (1001) and the view redrawn.
    template <typename Record, typename Fill>
    bool EditSelection(std::int16_t code, const Fill& fill);
    // The step that a commit makes its records in: begun only here, so that a commit that makes
    // no record leaves the previous step (and its UNDO) alone.
    K_UndoStep* BeginStep();
    // A record of `code` in `step` (design/design_view_records.h); when none can be made, a spare
    // that is never run, and the commit ends without the edit.
    template <typename Record>
    Record* MakeRecord(K_UndoStep* step, std::int16_t code);
    // After a record could not be made: the step begun is replaced by an empty one and the drag
    // objects are let go.  True then; false when every record was made.
    bool EndsWithoutEdit();
    // Tells the window that the drag objects changed (object notices) and what changed.
    void FinishCommit(K_UndoStep* step, bool leaveSelection, std::int32_t noticeKind,
                      bool redrawNotices, bool refiled);
    void CommitSelectDrag(std::int32_t modifiers);
    void CommitObserverDrag(std::int32_t modifiers);
    void CommitResize(std::int32_t modifiers);
    void CommitLockOrHide(std::int32_t modifiers);
    void CommitSkew();
    // Joins the dragged object's face to the target's: moved onto it, turned to meet it, and
    // connected (records 1, 2 and 12 as needed), as one step.
    void CommitConnect(std::int32_t modifiers);
    // Tells on the info bar the depth range (world units) a new object took.
    void TellNewObjectDepth(Fixed from, Fixed to);
    // A right press: selects what lies under it and asks for its Quake Object Properties.
    void SelectForProperties(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    // The connect tool's press: its hit test, then a first target and the drag under way.
    void StartConnectDrag(std::int32_t modifiers);
    // The face under the point that the dragged object would join: the target, or the world
    // root for none; each change of target beeps.
    void UpdateConnectTarget(std::int32_t h, std::int32_t v);
    void CommitHandle(std::int32_t modifiers);
    void PickColour(std::int32_t modifiers);
    // The grabbed point and the release as world points (depth 0).
    void DragEnds(FixedVector3* a, FixedVector3* b) const;
    // The observer's position in view axes; and its pane pixel.
    FixedVector3 ObserverInView() const;
    IntPoint ObserverPixel() const;
    // The observer's picture (exclusive-or, at its pixel less 7) and its heading line, where it is
    // now; the place is remembered so that a redraw can take it off there.
    void DrawObserver();
    void DrawObserverAt(IntPoint p, IntPoint heading);
    // An observer move shows an octagon around the point, a turn a line from the observer to it.
    void DrawObserverDragFeedback(IntPoint p) const;
    // Gives the window its tool back after an observer drag and clears the drag part.
    void EndObserverDrag(std::int32_t modifiers);
    // The design range along an axis: (max, min) of the design box.
    void DesignRange(std::int32_t axis, Fixed* maximum, Fixed* minimum) const;
    // Offsets of the view plane as world offsets (depth 0).
    FixedVector3 PlaneToWorld(Fixed h, Fixed v) const;
    std::int32_t Undo();
    // The default number of levels of the new-object defaults (5 without settings).
    std::int32_t DefaultLevels() const;
    // Runs the records that `make` puts in a new step on the selected prisms that `takes`
    // accepts (all by default); no step without such prisms.  Object notices for every selected
    // object, then the window notice (6, 1002).
    template <typename Make>
    void EditSelectedPrisms(const Make& make);
    template <typename Make, typename Takes>
    void EditSelectedPrisms(const Make& make, const Takes& takes);
    // 'LEVL': the default number of levels, asked for unless Ctrl (8) is held, 1 to 16.
    std::int32_t PromptForLevels(std::int32_t modifiers);
    // Whether new objects may go into the window's current layer: the design window's layer
    // check (a trace layer is refused with an alert, a locked or hidden one asks first).
    bool AllowsNewObjects();
    std::int32_t Copy();
    std::int32_t Paste(std::int32_t modifiers);
    std::int32_t Clear(std::int32_t modifiers);
    std::int32_t Duplicate();
    // Reads the clipboard into new objects appended to `objects`: 0, 1 when it holds none, -1
    // when it could not be read or when the objects with the world's would be more than File >
    // Open reads back (DocumentGrowth); nothing is kept then.
    std::int32_t ReadClipboard(K_Array* objects);
    // Inserts the objects into the world, moved by the offset, as one step; they become the
    // selection.
    std::int32_t InsertObjects(K_Array* objects, const FixedVector3& offset);
    // The object's outline in this view and in every other design view of the document, so
    // that each draws it and finds it under a click.
    void EnsureOutlineInEveryView(K_ObjectNode* object);
    // Where pasted objects go: their first object's position to the last click, in whole ruler
    // steps, and their smallest depth to the smaller default depth (a world offset).
    FixedVector3 PasteOffset(const K_Array* objects);

    K_Document* document_ = nullptr;
    K_Observer* observer_ = nullptr;
    K_ObjectNode* world_ = nullptr;
    K_ObjectNode* traceRoot_ = nullptr;
    // Kept across messages: each reads null once its object is freed, by any window.
    K_KeptObject<K_ObjectNode> hitObject_;
    K_KeptObject<K_ObjectNode> dropTarget_;
    std::int32_t dropCoversSelection_ = 0;
    FixedVector3 homePoint_{};
    // Where the observer's picture was last drawn: its pixel and heading line's offset.
    bool observerShown_ = false;
    IntPoint shownObserver_{};
    IntPoint shownHeading_{};
    std::int32_t reservedTool_ = 0;
    // The last duplication, which the next DUPL repeats while its copy is still selected.
    DuplicateRepeat duplicates_;
    IntPoint lastClick_{};
    bool clicked_ = false;
    K_DesignPopupMenu* popupMenu_ = nullptr;
    InfoStripSubjects strips_;
    bool recordMissing_ = false;  // a record of the step begun could not be made
};
