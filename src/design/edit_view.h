// K_EditView: the 2-D pane in which the user edits objects with the mouse, the common base of
// the design, tumble and surface-editor views.  Over the view pane it keeps its own view record
// (in step with the pane before every drawing), draws the grid, guide and origin lines and the
// polygon being drawn, dispatches presses, moves and releases to the current tool's tracking with
// exclusive-or feedback, and turns keys and edit commands into its editing operations, which are
// empty here and filled in by each kind of view.  It belongs to one editor window, which gives it
// the current tool, colour, zoom, rulers and settings and takes its window commands.  Win32
// (edit_view_win32.cpp).
#pragma once

#include <cstdint>

#include "design/edit_view_drags.h"
#include "design/edit_view_tracking.h"
#include "design/view_pane.h"
#include "design/view_ruler_marks.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Array;
class K_EditorWindow;
class K_Layer;
class K_Stream;
class ViewRecord;

// The view's drag states: none, and kDragPressed, kDragRubberBand, kDragTracking of
// design/edit_view_drags.h.
inline constexpr std::int16_t kDragNone = kDragIdle;

// View flags (the preferences set them).
inline constexpr std::uint8_t kViewGridLines = 0x01;
inline constexpr std::uint8_t kViewGuideLines = 0x02;
inline constexpr std::uint8_t kViewOriginLines = 0x04;
inline constexpr std::uint8_t kViewStatusStrips = 0x08;
inline constexpr std::uint8_t kViewLabelStrip = 0x10;

// The angle DefaultAnchor gives when the anchor has none.
inline constexpr Fixed kNoAnchorAngle = static_cast<Fixed>(0x80000000u);

// The pane kind under which the view asks its window for its frame.
inline constexpr std::int32_t kEditViewPaneKind = 5;

// The count of a prompt ("Sides", "Levels" …) under `title`, starting from `*count`, unless Ctrl
// is held: the number typed replaces it (text that is no number keeps it).  False after Cancel.
bool PromptForCount(const char* label, const char* title, std::int32_t modifiers,
                    std::int32_t* count);

class K_EditView : public K_ViewPane,
                   private DragFeedbackView,
                   private TrackingRoutineView,
                   private PointerMoveView {
public:
    // ---- the pane's operations it replaces ----
    // The view pane's set-up (flags as given), the owned lists, the view record, tool 56, view
    // flags 1 (grid lines), black grid, scales 1.0.
    void Init(std::int32_t creationFlags) override;
    // Frees the lists and the view record, then the pane.
    void Destroy() override;
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // Hands the frame and the small flag to the window's pane layout (kind 5).
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    std::int32_t KeyDown(std::int32_t key, std::int32_t modifiers) override;
    // The four-character edit and window commands; all refused (0) while a drag runs.
    std::int32_t HandleCommand(std::int32_t code, std::int32_t modifiers) override;
    // The pane's zoom, then its scale copied into the view record.
    void SetZoom(double zoom) override;

    // ---- the editing view's operations, in slot order ----
    // The view flags, the grid colour and the root object's transfer; the first error.
    virtual std::int32_t Transfer(K_Stream* stream);
    // Stores the window and registers the view's record in the window's controller record
    // (taking over the kind and number of one already there).
    virtual void AttachWindow(K_EditorWindow* window);
    virtual void DrawRulerGuides(std::int32_t reason);
    void ConstrainDragPoint(IntPoint* pixel, std::int32_t modifiers, FixedPoint2* world) override;
    void UpdateDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                    std::int32_t mode) override;
    virtual void SetShading(std::int32_t mode);
    virtual void SpareOperation(std::int32_t value);
    virtual void SetTexture(K_Object* texture);
    virtual void EditAnchorUrl();
    virtual std::int32_t CanEditAnchorUrl();
    virtual void EditTextLabel();
    virtual std::int32_t CanEditTextLabel();
    virtual void ShowObjectProperties();
    // Records (h, v) as the previous point; 0 (nothing hit).
    std::int32_t HitTest(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // 1 (drawn).
    virtual std::int32_t DrawDragOutline(std::int32_t modifiers);
    void ApplyDrag(std::int32_t modifiers) override;
    virtual std::int32_t EditOperation(std::int32_t code, std::int32_t modifiers);
    virtual std::int32_t SelectItem(K_Object* item, K_Object* owner, std::int32_t modifiers);
    virtual void TrackDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    virtual void Group(std::int32_t group);
    virtual void SelectAll(std::int32_t select);
    virtual void SelectInRect(const IntRect& rect, std::int32_t modifiers);
    virtual void SetColour(const RgbColor& colour);
    virtual void SetOpacity(std::int32_t opacity);
    virtual void SetSidesOrLevels(std::int32_t count, std::int32_t sides);
    void TrackHandScroll(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                         std::int32_t phase) override;
    void EndDrag() override;
    virtual std::int32_t TransferClipboard(K_Stream* stream);
    virtual void Nudge(std::int32_t key, std::int32_t modifiers);
    // 73 rotation, 139 skew, 140 scale.
    virtual void ResetTransform(std::int32_t tool);
    // 1 lock / 2 hide, modifiers, on flag.
    virtual void SetLockOrHide(std::int32_t which, std::int32_t modifiers, std::int32_t on);
    // 4 delete, 5 move the selection into it, 6 changed; 0 here.
    virtual std::int32_t LayerCommand(K_Layer* layer, std::int32_t command);
    // The world point under the pane's centre and the no-angle constant.
    virtual void DefaultAnchor(FixedVector3* point, Fixed* angle);
    void ShowAnchorStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    void ShowLabelStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) override;
    void ShowStatus(std::int32_t h, std::int32_t v, std::int32_t refresh) override;

    // ---- services the window uses ----
    // Ends a running drag, erasing what it shows.
    void CancelDrag();
    // Forgets the anchor a Ctrl click left (drag flag 1), erasing its mark: the next scale drag
    // takes the default anchor.
    void ForgetShownMark();
    // The info palette's fields for the current tool (reset 1: the default fields).
    void ShowInfoFields(std::int32_t reset);
    // The info palette's values for the pointer at the pixel (the drag's anchor while dragging).
    void ShowPointerInfo(IntPoint pixel) override;
    void SetTickLists(K_Array* horizontal, K_Array* vertical);
    void SetGuideMarks(K_Array* horizontalGuides, K_Object* horizontalOrigin,
                       K_Array* verticalGuides, K_Object* verticalOrigin);
    void SetViewFlags(std::uint8_t flags) { viewFlags_ = flags; }
    std::uint8_t ViewFlags() const { return viewFlags_; }
    void SetCoordinateMode(std::uint8_t mode) { coordinateMode_ = mode; }
    std::uint8_t CoordinateMode() const { return coordinateMode_; }
    void SetGridColour(const RgbColor& colour) { gridColour_ = colour; }
    const RgbColor& GridColour() const { return gridColour_; }
    // A line across the view while a ruler mark is dragged (axis 1 vertical, else horizontal).
    void DrawTrackLine(std::int32_t position, std::int32_t axis, std::int32_t mode);
    // 1 when the selection list exists and is not empty.
    std::int32_t HasSelection() const;
    // The flag word of the window's menu check marks; 0 without a selection.
    std::int32_t SelectionFlags() const;
    // Draws the view into a picture writer of the export kind (3, 14, 20, 25); the result.
    std::int32_t ExportPicture(K_Stream* stream, std::int32_t exportKind);

    ViewRecord* Record() const { return record_; }
    K_EditorWindow* Window() const { return window_; }
    std::int16_t DragState() const override { return dragState_; }
    std::int32_t Tool() const override { return tool_; }
    void SetSelectionList(K_Array* selection) { selection_ = selection; }
    K_Array* SelectionList() const { return selection_; }

    // ---- the drag's state, for the subclasses and tests ----
    IntPoint StartPoint() const override { return Mapping().tracked[kTrackedStart]; }
    IntPoint CurrentPoint() const override { return Mapping().tracked[kTrackedCurrent]; }
    IntPoint PreviousPoint() const override { return Mapping().tracked[kTrackedPrevious]; }
    IntPoint HandlePoint() const { return Mapping().tracked[kTrackedHandle]; }
    IntPoint RawPoint() const { return Mapping().tracked[kTrackedMouse]; }
    Fixed CurrentAngle() const { return constraint_.angle; }
    std::int32_t ConstraintDirection() const { return constraint_.direction; }
    const Fixed* CurrentScale() const { return currentScale_; }
    // The tracked points: pixels (IntPoint, the scroll position added) and world points
    // (FixedPoint2, view plane).
    const K_Array* TrackedPixels() const { return trackPixels_; }
    const K_Array* TrackedWorldPoints() const { return trackWorld_; }
    const K_Array* DragObjects() const { return dragObjects_; }
    std::int32_t DragFlags() const { return dragFlags_; }
    std::int32_t DropZone() const { return pointer_.dropZone; }
    // The content rectangle of the last drawing pass.
    const IntRect& DrawnContent() const { return drawnContent_; }

protected:
    // The drag's angle in degrees (16.16), for views that constrain their drags themselves.
    void SetCurrentAngle(Fixed degrees) { constraint_.angle = degrees; }
    // ---- tracking (edit_view_tracking_win32.cpp) ----
    // Flag 1 appends the pixel point (plus the scroll position) and the world point; any other
    // flag empties both lists (the zoom tools tell the window (5, 1011)).
    void RecordTrackPoint(const FixedPoint2& world, IntPoint pixel, std::int32_t flag) override;
    // 1 ends a drag, 2 starts one.
    void ClearDragState(std::int32_t how) override;
    // The tool's rubber figure between the start and the previous point (FeedbackMode).
    void DrawToolFeedback(std::int32_t mode);
    void TrackSelectDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                         std::int32_t phase) override;
    void TrackShapeDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                        std::int32_t phase) override;
    void TrackTransformDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                            std::int32_t phase) override;
    void TrackObjectDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers, std::int32_t mode);
    // The anchor mark, drawn with SRCINVERT: a second drawing erases it.
    void DrawAnchorMark();
    void DrawPolygonInProgress() override;
    // Pane pixels to whole world units (left, top, right, bottom; v up).
    IntRect RectToWorldUnits(std::int32_t top, std::int32_t left, std::int32_t bottom,
                             std::int32_t right);
    void DrawGridLines();
    IntPoint& Tracked(std::int32_t which) { return Mapping().tracked[which]; }
    // The drag object list and the tracked world points, which a subclass's hit test fills.
    K_Array* DragObjectList() { return dragObjects_; }
    K_Array* TrackedWorldList() { return trackWorld_; }

    ViewRecord* record_ = nullptr;
    K_Array* selection_ = nullptr;
    K_EditorWindow* window_ = nullptr;
    std::int32_t tool_ = 0;
    std::int16_t dragState_ = kDragNone;
    std::int16_t dragPart_ = 0;
    RgbColor gridColour_{};
    std::uint8_t viewFlags_ = 0;
    std::uint8_t coordinateMode_ = 0;

private:
    // Drag flags.
    static constexpr std::uint8_t kFlagMarkShown = 1;
    static constexpr std::uint8_t kFlagMoved = 2;

    // A pointer move's part of the view: its points and keys, the window told of it, the tool
    // taken from the window, the cursor.
    void TakePointer(IntPoint pointer, std::int32_t modifiers) override {
        Tracked(kTrackedMouse) = Tracked(kTrackedCurrent) = pointer;
        eventModifiers_ = modifiers;
    }
    void SetCurrentPoint(IntPoint point) override { Tracked(kTrackedCurrent) = point; }
    void PointerInView(std::int32_t inside) override;
    std::int32_t RefreshTool() override;
    // The zoom tools zoom about the release's world point.
    void SetZoomCentre(const FixedPoint2& world) override;
    void UseCursor(std::int32_t cursor) override;
    // The routine of the table for one phase.
    void RunTracking(std::int32_t routine, std::int32_t h, std::int32_t v, std::int32_t modifiers,
                     std::int32_t phase) override;
    void ZoomAtRelease(std::int32_t modifiers) override;
    void FinishZoomRectangle();
    // The window's zoom (about its centre with 1), told to the window; the view's own alone.
    void ApplyZoom(double zoom, std::int32_t aboutCentre);
    // A drawing tool's release, as ShapeReleaseFor decides.
    void ReleaseShape(std::int32_t modifiers, bool moved);
    // The moved drag flag.
    void SetMovedFlag(bool moved) override {
        dragFlags_ =
            static_cast<std::uint8_t>(moved ? dragFlags_ | kFlagMoved : dragFlags_ & ~kFlagMoved);
    }
    // What the drag shows on the screen: its point, angle and scale.
    void SetShownPoint(IntPoint point) override { Tracked(kTrackedPrevious) = point; }
    void KeepShownAngle() override { previousAngle_ = constraint_.angle; }
    void KeepShownScale() override {
        previousScale_[0] = currentScale_[0];
        previousScale_[1] = currentScale_[1];
    }
    std::int32_t SelectionPhase() override;
    void PrepareSelectionPen() override;
    void ForgetTrackPoints() override { RecordTrackPoint(FixedPoint2{}, IntPoint{}, 0); }
    // A further press of the polygon tool: closes the polygon, refuses the corner or adds it.
    void TrackPolygonCorner(std::int32_t modifiers);
    // The recorded pixel points less the scroll position (a new list the caller destroys).
    K_Array* RecordedPanePixels() const;
    // One drawing of the tool's figure: dotted (exclusive-or) or animated (phase flipped, the
    // figure inverted).
    void DrawRubberFigure(bool animate) override;
    void DrawCirclePolygon();
    // One drawing of the object outline (with the anchor mark unless animated): 0 when nothing
    // could be drawn.
    std::int32_t DrawOutlineAndMark(std::int32_t modifiers, bool animate) override;
    // The anchor mark's rectangle for the tool, and one inverting copy of its picture.
    IntRect MarkRectFor(std::int32_t tool) const;
    void BlitMark(const IntRect& rect, bool pivot);
    // The anchor a Ctrl click left (drag flag 1), the pivot picture at the handle point: shown
    // or hidden (an inverting copy), or moved to a point.
    void ToggleShownMark() override;
    void MoveShownMark(IntPoint raw);
    // The side bar under a drag of tool 56: whether it takes a drop, and the box drawn over it.
    bool SideBarTakesDrops() override;
    bool OverSideBar(IntPoint pane) override;
    void TrackSideBarDrop(IntPoint pane, std::int32_t modifiers) override;
    void FinishSideBarDrop(std::int32_t modifiers);
    // The view's world point of a pane pixel, snapped by the window.
    FixedPoint2 DragPointToWorld(IntPoint pixel);
    // 'SIDS': the default number of sides, asked for unless Ctrl is held; 0 after Cancel.
    std::int32_t PromptForSides(std::int32_t modifiers);
    void ShowDefaultsPage();

    K_Array* dragObjects_ = nullptr;
    K_Array* trackPixels_ = nullptr;
    K_Array* trackWorld_ = nullptr;
    K_Array* horizontalTicks_ = nullptr;
    K_Array* verticalTicks_ = nullptr;
    K_Array* horizontalGuides_ = nullptr;
    K_Array* verticalGuides_ = nullptr;
    K_Object* horizontalOrigin_ = nullptr;
    K_Object* verticalOrigin_ = nullptr;
    DragConstraint constraint_;
    Fixed previousAngle_ = 0;
    Fixed startAngle_ = 0;
    std::int32_t eventModifiers_ = 0;
    std::uint8_t dragFlags_ = 0;
    std::int32_t windowKind_ = 0;
    std::int32_t droppedOnSideBar_ = 0;
    PointerTracking pointer_;
    Fixed currentScale_[2] = {kFixedOne, kFixedOne};
    Fixed previousScale_[2] = {kFixedOne, kFixedOne};
    FixedVector3 anchor_;
    FixedVector3 secondAnchor_;
    IntRect drawnContent_;
    DragShown shown_;
    // Whether the anchor of drag flag 1 is on the screen now.
    bool markVisible_ = false;
};
