// K_TumbleView: the editing view of the tumble editor.  It shows the one edited object through a
// view projector under a free rotation, which the tumble tool turns like a trackball (with the
// window's axis locks and, under Shift, a lock to one direction); a double click turns a face
// toward the viewer in four steps.  Its selection is a list of face numbers of the edited object
// (its own list, not the editing view's object list); colour, shading and opacity go to the
// selected faces' surfaces or, with none selected, to the whole object, each one undo step.
// With the slice tool a drawn line becomes a slice of the object; the current slice shows as a
// line with end boxes that the select tool drags; the edit commands cut, copy, paste, clear and
// undo slices (tumble_view_slicing_win32.cpp).  Win32 (tumble_view_win32.cpp).
#pragma once

#include <cstdint>
#include <functional>

#include "app/notice_codes.h"
#include "design/edit_view.h"
#include "design/info_strips.h"
#include "design/tumble_popup_menu.h"
#include "design/tumble_view_rules.h"
#include "math/fixed_vector.h"
#include "math/rotation.h"
#include "model/free_notice.h"

class K_ModelObject;
class K_ObjectNode;
class K_Slice;
class K_Surface;
class K_TumbleWindow;
class K_ViewProjector;
class SliceMapper;

// What a hit in the tumble view found.
enum TumbleHit : std::int32_t {
    kTumbleHitNothing = 0,
    kTumbleHitFirstEnd = 1,   // the slice line's first end
    kTumbleHitSecondEnd = 2,  // its second end
    kTumbleHitLine = 3,       // the line between them
    kTumbleHitFace = 16,
};

class K_TumbleView : public K_EditView {
public:
    // ---- the editing view's operations it replaces ----
    // The editing view, the projector on the view record, the identity rotation with every turn
    // free, the face lists, the pop-up menu; spin off.
    void Init(std::int32_t creationFlags) override;
    void Destroy() override;
    // World point (0, 0) comes to the pane's centre whenever the frame changes.
    void FrameChanged() override;
    // -R..R on both axes, R the object's farthest bound in whole units.
    void GetContentBounds(IntRect* rect) override;
    void ViewChanged() override;
    void AttachWindow(K_EditorWindow* window) override;
    // The object through the rotation, the slice line when shown, the selected faces
    // highlighted.  Reason 3 empties the face selection, -3 also reprojects.
    void DrawRulerGuides(std::int32_t reason) override;
    // Tool 65: the Shift lock to one direction; others as every editing view.
    void ConstrainDragPoint(IntPoint* pixel, std::int32_t modifiers, FixedPoint2* world) override;
    void SetShading(std::int32_t mode) override;
    std::int32_t HitTest(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    std::int32_t DrawDragOutline(std::int32_t modifiers) override;
    void ApplyDrag(std::int32_t modifiers) override;
    std::int32_t EditOperation(std::int32_t code, std::int32_t modifiers) override;
    // The slice tool's release: a new slice from the drawn line.
    void TrackDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void SelectAll(std::int32_t select) override;
    void SetColour(const RgbColor& colour) override;
    void SetOpacity(std::int32_t opacity) override;
    // The tumble tool's press, moves and release: the trackball.
    void TrackHandScroll(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                         std::int32_t phase) override;
    // The edit-surface tool's release on a face: the surface editor opens on that face.
    void EndDrag() override;
    std::int32_t TransferClipboard(K_Stream* stream) override;
    // The cursor strips: the anchor and label of the face's surface under the pointer, or of
    // the edited object; the object's entity kind.
    void ShowAnchorStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    void ShowLabelStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    void ShowStatus(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    // "Anchor URL..." edits the edited object's anchor (a face number is never an object).
    void EditAnchorUrl() override;
    std::int32_t CanEditAnchorUrl() override;

    // ---- the tumble view's own ----
    void SetEditedObject(K_ModelObject* object);
    K_ModelObject* EditedObject() const { return object_; }
    // 1 x, 2 y, 4 z free.
    void SetAxisLocks(std::int32_t mask) {
        rotation_.SetAxisLocks(static_cast<std::uint8_t>(mask));
    }
    std::int32_t AxisLocks() const { return rotation_.AxisLocks(); }
    void GetRotationMatrix(FixedRotation* out) const { rotation_.CopyTo(out); }
    void SetRotationMatrix(const FixedRotation& matrix);
    const FixedRotation& Rotation() const { return rotation_; }
    // The rotation's three angles in radians, and the rotation from them.
    FixedVector3 RotationAngles() const;
    void SetRotationAngles(const FixedVector3& angles);
    void Orthonormalize() { rotation_.Orthonormalize(); }
    // The face's surface, made on first use; null for a negative number.
    K_Surface* FaceSurface(std::int32_t face);
    // Face -1 only empties the selection (with replace).  A plain selection replaces, else the
    // face toggles.  Hides the slice line.
    void SelectFace(std::int32_t face, std::int32_t replace);
    // The selected face numbers, newest first (32-bit entries).
    const K_Array* SelectedFaces() const { return faces_; }
    // Four redrawn steps toward the rotation that shows the face to the viewer, then a redraw.
    void TurnToFace(std::int32_t face);
    std::int32_t TrackballRadius() const { return radius_; }
    std::int32_t SpinMode() const { return spin_.flags; }
    void SetSpinMode(std::int32_t flags) { spin_.flags = flags; }
    K_ViewProjector* Projector() const { return projector_; }
    K_TumblePopupMenu* PopupMenu() const { return menu_; }
    // What each info strip describes now (a surface or the edited object; null for nothing).
    const InfoStripSubjects& StripSubjects() const { return strips_; }
    // A pane point as the projector's world pixel (the scroll position added).
    IntPoint WorldPixel(std::int32_t h, std::int32_t v) const;

    // ---- slicing (tumble_view_slicing_win32.cpp) ----
    // Null hides the slice; a slice is shown at the rotation it was drawn at.  No redraw.
    void ShowSlice(K_Slice* slice);
    // Draws (1) or erases (0) the current slice's line; 0 also tells the window (7, 1028).
    void DrawSliceLine(std::int32_t shown);
    void SwapSliceEnds();
    void SetSliceShown(std::int32_t shown) { sliceShown_ = shown; }
    std::int32_t SliceShown() const { return sliceShown_; }
    // The shown line's ends in world pixels of the view.
    void GetSliceEnds(IntPoint* first, IntPoint* second) const {
        *first = sliceEnds_[0];
        *second = sliceEnds_[1];
    }
    // 'UNDO' for the tumble view.
    std::int32_t UndoStep();
    // Removes the current slice as one undo step.
    void RemoveCurrentSlice();

private:
    K_TumbleWindow* Tumble() const;
    void ShowStrip(InfoStripKind strip, std::int32_t h, std::int32_t v, std::int32_t refresh);
    K_ObjectNode* EditedNode() const;
    K_Slice* CurrentSlice() const;
    void Redraw(std::int32_t reason);
    // Turns the matrix and redraws at once; the window's locks stay as they were.
    void TurnByDrag(IntPoint position, IntPoint movement, std::int32_t locks);
    void RecomputeTrackballRadius();
    void ProjectAndDraw();
    void DrawFaceMark(std::int32_t face, std::int32_t highlight);
    void EmptyFaceSelection(bool redraw);
    // The slice line's ends from the current slice (scale and shear applied, in world pixels).
    void ComputeSliceEnds();
    void StrokeSliceLine(IntPoint first, IntPoint second);
    std::int32_t HitSliceLine(IntPoint world) const;
    // A colour, shading or opacity change as one undo step; false when nothing changed.
    bool RunAppearanceStep(const TumbleAppearance& change);
    // Every face edit and object edit ends alike.
    void FinishEdit(std::int32_t changed);
    // The tracked world point of the press (0) or of the release (-1); (0, 0) without one.
    FixedPoint2 TrackedWorldPoint(std::int32_t index) const;
    // The mapper of slice points at the view's present rotation and the object's shape.
    SliceMapper MakeSliceMapper() const;
    std::int32_t Copy();
    std::int32_t Paste();

    FixedRotation rotation_;
    K_TumblePopupMenu* menu_ = nullptr;
    K_ViewProjector* projector_ = nullptr;
    K_ModelObject* object_ = nullptr;
    // The surface or object a strip describes, forgotten when it is freed: a refresh reads it.
    InfoStripSubjects strips_;
    K_FreeWatch<std::function<void(const void*)>> stripWatch_{[this](const void* thing) {
        for (InfoStripKind strip : {kAnchorStrip, kLabelStrip, kStatusStrip})
            if (thing && strips_.Subject(strip) == thing) strips_.SetSubject(strip, nullptr);
    }};
    TumbleSpin spin_;
    std::int32_t radius_ = 0;
    IntPoint sliceEnds_[2];
    std::int32_t sliceShown_ = 0;
    // Face numbers (32-bit), newest first; and the copy taken at each face hit.
    K_Array* faces_ = nullptr;
    K_Array* pressFaces_ = nullptr;
    // The direction of the Shift lock of the running tumble drag.
    std::int32_t direction_ = 0;
    // The slice line's part the select tool's press hit (TumbleHit), 0 for none.
    std::int32_t slicePart_ = 0;
    IntPoint constrained_;
};
