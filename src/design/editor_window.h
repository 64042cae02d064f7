// K_EditorWindow: the controller of an editor window: an MDI child that shows one editing view
// between a horizontal and a vertical ruler, with a blank corner pane and, for the design and
// surface editors (kinds 75, 76), the view-switch strip.  It owns those panes; the palettes,
// palette panes and layer list are the document's, made once through the first window that asks
// for them (CreatePane) and bound to whichever window is active.  It records the tool chosen in
// its palettes (the temporary zoom override, the keyboard's press of the main palette, the
// readers of the shape, opacity and shading palettes), keeps the zoom, answers the layer
// commands of its layers palette, and relays the edit menu's questions to its view.
//
// The controller is portable; its panes, their layout and the relays to the view are Win32
// (editor_window_win32.cpp).  Without windows it has no panes and no view
// (editor_window_headless.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/document_editor.h"
#include "design/editor_window_rulers.h"
#include "design/info_palette_values.h"
#include "design/ruler_scale.h"
#include "design/view_notices.h"
#include "math/int_types.h"
#include "model/free_notice.h"
#include "ui/event_utilities.h"

class K_Array;
class K_ButtonStripPane;
class K_InfoPalette;
class K_BlankPane;
class K_ButtonGroup;
class K_EditView;
class K_Layer;
class K_LayerListPane;
class K_Pane;
class K_PalettePane;
class K_RadioPalette;
class K_RulerPane;
class K_UnitSettings;
class K_Stream;
class K_ToolPalette;
struct ViewRecord;

// How many of the commands it received an editor window keeps for its readers.
inline constexpr std::size_t kRecordedCommandsKept = 256;
// The pane kinds the window asks its document for, in its order, and those it makes.
inline constexpr std::int32_t kMainPalettePaneKind = 2;
inline constexpr std::int32_t kShadingPalettePaneKind = 4;
inline constexpr std::int32_t kColourBarKind = 8;
inline constexpr std::int32_t kInfoPaletteKind = 9;
inline constexpr std::int32_t kLayerListKind = 10;
inline constexpr std::int32_t kShapePaletteKind = 12;
inline constexpr std::int32_t kOverridePaletteKind = 13;
inline constexpr std::int32_t kSliceListKind = 26;
inline constexpr std::int32_t kLockHidePaletteKind = 67;
inline constexpr std::int32_t kReturnPalettePaneKind = 86;
inline constexpr std::int32_t kOpacityPalettePaneKind = 97;
inline constexpr std::int32_t kProfilePalettePaneKind = 98;
inline constexpr std::int32_t kSharedPaneKinds[] = {86, 97, 98, 2, 8, 4, 5, 68, 13, 9};
// The framework windows a window asks its document for: the palette window, the depth-ruler
// window and the layer window.
inline constexpr std::int32_t kPaletteWindowKind = 1012;
inline constexpr std::int32_t kDepthRulerWindowKind = 1025;
inline constexpr std::int32_t kLayerWindowKind = 1041;
// The view-switch strip's height and place above the window's bottom scroll arrow; the colour
// bar's height.
inline constexpr std::int32_t kStripLeft = 21;
inline constexpr std::int32_t kStripRight = 96;
inline constexpr std::int32_t kStripHeight = 18;
inline constexpr std::int32_t kColourBarHeight = 15;
// The clipboard's marker of copied objects.
inline constexpr std::uint32_t kClipboardObjectsTag = 0x5052534D;  // 'PRSM'

// The frames a pane's place depends on: the rulers', the main palette pane's.
struct EditorPaneFrames {
    IntRect horizontalRuler;
    IntRect verticalRuler;
    IntRect mainPalette;
    // The width of the system's horizontal scroll arrow.
    std::int32_t scrollArrow = 0;
};
// The frame of a pane of `kind` in an editor window: the view (5) between the rulers, the blank
// corner (69) where they meet, the view-switch strip (96) above the bottom scroll arrow, the
// colour bar (8) under the main palette, the lists (10, 11, 26) 75 wide; other kinds keep it.
void EditorPaneFrame(std::int32_t kind, const EditorPaneFrames& frames, IntRect* rect);

// A palette pane's place in the palette window: `placement` (the palette panes' placement
// codes) against the pane of kind `anchor` (0: against the window itself), or against that of
// `fallback` when the window has no pane of `anchor`.
struct PaletteSlot {
    std::int32_t kind = 0;
    std::int32_t anchor = 0;
    std::int32_t placement = 0;
    std::int32_t fallback = 0;
};
// How an editor window of `editorKind` lays out its palettes: the panes it places, in order;
// those the palette window keeps (every other leaves it, so that none lies over this window's
// buttons); the list pane the layer window shows.
struct PalettePlan {
    std::vector<PaletteSlot> slots;
    std::vector<std::int32_t> shown;
    std::int32_t list = 0;
};
PalettePlan PalettePlanOf(std::int32_t editorKind);

class K_EditorWindow : public K_DocumentEditor {
public:
    struct Command {
        K_Object* sender;
        std::int32_t kind;
        std::int32_t code;
        std::int32_t value;
    };
    struct LayerCommand {
        K_Layer* layer;
        std::int32_t command;
        std::int32_t code;
    };

    // The controller's set-up; the shared panes asked of the document (kSharedPaneKinds, in
    // order); sides 3, levels 1 and the press index (1 for the surface editor, kind 76, else 2);
    // the guide list; then the window's own panes and its view.  The kind, the next handler and
    // the controller record are set before.
    std::int32_t Init(K_Object* owner) override;
    ~K_EditorWindow() override;
    // Every shared part bound to the window lets go of it (the palettes' targets, the colour
    // bar, the info palette, the layers palette and its layers), then the owned panes (those
    // another window holds for the document are left), then the controller.
    void Free() override;
    // Records the event; every event but 2 and 12 binds the shared palettes and the document's
    // Textures bar to this window; 1 takes the tool the main palette shows (TakeShownTool), 2
    // cancels the view's drag, 3 puts the panes into the window, 7 places the shared palette
    // panes.
    void WindowEvent(std::int32_t code) override;
    // The shared parts the window family makes: palette panes (2, 4, 86, 97, 98), the layer list
    // (10), the shape (12) and lock/hide (67) palettes; null for the others.  Kept in the
    // window's field of the kind as well.
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    // The frame of the window's panes by kind (EditorPaneFrame); the object info palette's (9)
    // is the document's.
    void AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) override;
    // The palette, depth-ruler and layer windows are the document's; any other kind the view's
    // own window, or the document's answer without one.
    K_Window* WindowOfKind(std::int32_t kind);
    // Shows the shared palette panes in the document's palette window and the layer list in
    // its layer window.
    virtual void PlacePanes();
    // The pane of `kind` the palette plan places or shows: the shared parts, the layer list.
    virtual K_Pane* PlacedPane(std::int32_t kind) const;
    // The view that the window makes: a plain editing view.  Null without windows.
    virtual K_EditView* CreateView();

    // ---- window commands ----
    // Records every command; kind 1012 acts as well: 91 and 180 set the zoom override from the
    // override palette's button 2, 92 and 93 halve and double the zoom and tell the window
    // (5, 1012) and (7, 1004).
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    // Records the command, then: 4 asks before the view deletes the layer and the layers
    // palette drops its row (the answer: 1 deleted, 0 cancelled); 5 asks before the view moves
    // the selection into the layer (the view's answer, 0 when cancelled); 6 with code 1015 marks
    // the edited objects of the layer rendered or not, with another code tells the view when the
    // layer is locked or hidden (1); any other command 1.
    virtual std::int32_t HandleLayerCommand(K_Layer* layer, std::int32_t command,
                                            std::int32_t code);

    // ---- tools ----
    // A palette's choice (click 1 single, 2 double): drawing and editing tools are recorded, the
    // others act at once or post a command; codes without an action do nothing.
    void ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) override;
    // 91 (zoom to a dragged rectangle) while the override is 1, else the recorded tool.
    std::int32_t CurrentTool() const;
    std::int32_t RecordedTool() const { return tool_; }
    // Sets the zoom override; 0 also sets button 2 of the override palette up.
    void SelectTool(std::int32_t word);
    std::int32_t ToolOverride() const { return toolOverride_; }
    // The tool of the main palette's button that is down becomes the window's, chosen as a
    // single click chooses it; nothing when no button, or the blank one, is down, or when the
    // window has that tool already.
    void TakeShownTool();
    // Presses the main palette's button at the press index (mode 2 with Ctrl becomes 3).
    void PressToolButton(std::int32_t modifiers, std::int32_t mode);
    std::int32_t PressIndex() const { return pressIndex_; }
    void SetPressIndex(std::int32_t index) { pressIndex_ = index; }

    // ---- the palettes' pressed buttons ----
    // The shape palette's corners; 35 or nothing pressed gives the sides setting.
    std::int32_t SidesFromPalette() const;
    // 0, 0x8000 or 0xFFFF by the transparency palette; opaque without one.
    std::int32_t OpacityFromPalette() const;
    // 0 flat or 1 smooth by the shading palette; flat without one.
    std::int32_t ShadingFromPalette() const;
    std::int32_t Sides() const { return sides_; }
    void SetSides(std::int32_t sides) { sides_ = sides; }
    std::int32_t Levels() const { return levels_; }

    // The palettes the document shares with the window (not owned; null for none).
    void SetMainToolPalette(K_ToolPalette* palette) { mainPalette_ = palette; }
    void SetShapePalette(K_ToolPalette* palette) { shapePalette_ = palette; }
    void SetReturnPalette(K_ToolPalette* palette) { returnPalette_ = palette; }
    void SetOverridePalette(K_ToolPalette* palette) { overridePalette_ = palette; }
    void SetOpacityPalette(K_RadioPalette* palette) { opacityPalette_ = palette; }
    void SetShadingPalette(K_RadioPalette* palette) { shadingPalette_ = palette; }
    void SetResizeSkewPalette(K_ToolPalette* palette) { resizeSkewPalette_ = palette; }
    K_ToolPalette* MainToolPalette() const { return mainPalette_; }

    // ---- zoom ----
    // Snaps the zoom factor to the rulers' tick table (so that a major tick step is a whole
    // number of pixels from 50 to 130; beyond the table the spacing stays and the alert sounds)
    // and hands it to the rulers and the view; one that is not above 0 leaves it.
    // `keepVisible` keeps the view's visible centre in place.
    void SetZoom(double zoom, std::int32_t keepVisible) override;
    // The view looks along another direction (kind 1 Top ... 6 Left): the rulers take their
    // axes, the window its title again, the zoom is applied anew, the window hears (5, 1012) and
    // the view shows its end-of-drag info fields.
    void ChangeViewKind(std::int32_t kind);
    // Each ruler takes its axis by the view's depth axis and its mirroring by the view's kind
    // (the horizontal one mirrored in kinds 2, 4, 6 and 7), and shows the guides of the guide
    // list along its axis.  Nothing without rulers.
    virtual void ConfigureRulers();
    // A ruler mark's record changed by a drag or an undo (kind 1 guide, 2 origin, 3 range):
    // the rulers show the guide list again and redraw with the view; then the window hears
    // (6, 1036), (6, 1027) or (6, 1004).
    virtual void RulerMarkMoved(std::int32_t kind, struct RulerRecord* record);
    // A mark drag left `ruler` at its pixel (h, v): the view scrolls one step toward that
    // place along the ruler, and the rulers follow when it is drawn.
    void ScrollView(class K_RulerPane* ruler, std::int32_t h, std::int32_t v);
    // The view's line across itself at a ruler pixel while a mark is dragged.
    void ShowRulerDrag(std::int32_t pixel, std::int32_t orientation, std::int32_t mode);
    // The rulers scroll to (h, v), aligned to their ticks, and hand the view their ticks, guides
    // and origins; the aligned values are written back.
    void SyncViewToRulers(Fixed* h, Fixed* v);
    // The rulers' lengths and scroll brought to the view as it is now, so that a press before
    // their first drawing snaps as the grid shows.
    void FitRulersToView();
    // The units preferences of the window's settings (when modified since they were last
    // applied, or forced) give the rulers' label format; the zoom is applied again on the new
    // unit's tick rows.  Nothing without settings.
    void ApplyUnitPreferences(std::int32_t force);
    // The same from a units section as it stands.
    void ApplyUnitSettings(const K_UnitSettings& units);
    // The scale state the zoom was snapped to, in the rulers' units.
    const RulerScale& ZoomTicks() const { return zoomTicks_; }
    // The preferences of `settings` (each section when modified since it was last applied, or
    // forced) brought to the view, the rulers and the info palette: editor colours, aids and
    // tracking (ApplyEditorPreferences), the defaults' sides, levels and object colour, the
    // units' format.  Then the view and the rulers redraw as the answer says (a redraw mark:
    // 1 the view, 2 the rulers, 4 the zoom re-applied and the panes laid out again).
    std::int32_t ApplyPreferences(K_Object* settings, std::int32_t force);
    // ApplyPreferences: forced when the window is made, else the sections changed since.
    void ApplySettings(K_Object* settings, std::int32_t forced) override;

    // ---- the rulers' services to the view and the info palette ----
    // A drag's view-plane point as both rulers snap it to their ticks and guides, their
    // pointer indicators shown there (a ruler that does not snap leaves its coordinate); with
    // the rotate tool (73) and the horizontal ruler snapping, *angle's whole degrees go to
    // fives (SnapRotationAngle).  Without rulers the point is returned as it is.
    FixedPoint2 SnapDragPoint(const FixedPoint2& point, Fixed* angle);
    // The record's current point and anchor, given in view-plane coordinates, shown in the
    // info palette as world points.
    void ShowInfoForViewPoints(InfoRecord record);
    // The pointer left the rulers: their indicators go and the palette shows an all-zero
    // record, every field drawn.
    void ShowRulerPointerInfo();
    void SetInfoLayout(const std::vector<std::int16_t>& layout);
    // The info palette counts its horizontal and vertical fields from the rulers' origins.
    void ShowRulerOrigins();
    // The rulers' minor tick steps (16.16 world units): the design view's nudge and duplicate
    // offsets.  One unit each without rulers.
    void RulerSteps(Fixed* h, Fixed* v) const;

    // ---- the edit menu's questions and the view's operations ----
    // The view's (0, or nothing, without one).
    std::int32_t HasSelection() override;
    std::int32_t SelectionFlags() override;
    void EditAnchorUrl() override;
    std::int32_t CanEditAnchorUrl() override;
    void ShowObjectProperties() override;
    // The view's text label editing.
    void ViewCommand() override;
    std::int32_t CanViewCommand() override;
    // 1 when the clipboard stream starts with 'PRSM'; the stream's position and direction stay.
    // 0 for an empty stream (position 0).
    std::int32_t CanPaste(K_Stream* stream) override { return ClipboardHasData(stream); }
    std::int32_t ClipboardHasData(K_Stream* stream);
    // For export kinds 3, 8, 14, 20, 21, 23 and 25 the view's picture into the writer (its
    // result); -1 for other kinds or without a view.
    virtual std::int32_t ExportPicture(K_Stream* writer, std::int32_t exportKind);
    // The view's shading of the selection: 0 flat, 1 smooth.  Nothing without a view.
    virtual void SetShading(std::int32_t mode);
    // The view groups the selection (1) or ungroups it (0).  Nothing without a view.
    virtual void GroupInView(std::int32_t group);

    // ---- the window's parts ----
    K_EditView* View() const { return view_; }
    ViewRecord* ViewRecordOfView() const { return viewRecord_; }
    // The document's object info palette (pane kind 9), or null.  Win32.
    K_InfoPalette* InfoPalette() const;
    K_RulerPane* HorizontalRuler() const { return horizontalRuler_; }
    K_RulerPane* VerticalRuler() const { return verticalRuler_; }
    K_BlankPane* BlankPane() const { return blankPane_; }
    K_ButtonStripPane* ViewStrip() const { return strip_; }
    K_Array* GuideList() const { return guideList_; }
    // The window shows (and its rulers edit) this guide list from now on, kept by its owner
    // (the design windows share the one of the document's defaults).  The window's own empty
    // list goes.
    void UseGuideList(K_Array* list);
    // The shared parts the window was handed, by pane kind (kSharedPaneKinds and those it
    // makes); null for none.
    K_Object* SharedPart(std::int32_t kind) const;
    K_PalettePane* PalettePane(std::int32_t kind) const;
    K_LayerListPane* LayerList() const { return layerList_; }
    K_ToolPalette* LockHidePalette() const { return lockHidePalette_; }
    K_ToolPalette* ShapePalette() const { return shapePalette_; }
    K_ToolPalette* ResizeSkewPalette() const { return resizeSkewPalette_; }

    // The layer selected in the layers palette; without a palette (or a selection there), the
    // layer set last.
    K_Layer* CurrentLayer() const;
    void SetCurrentLayer(K_Layer* layer) { currentLayer_ = layer; }
    const std::vector<Command>& Commands() const { return commands_; }
    const std::vector<LayerCommand>& LayerCommands() const { return layerCommands_; }
    void ClearCommands();

    // ---- for the editing view ----
    // The tool the view tracks, read at every press and move: CurrentTool.
    virtual std::int32_t ViewTool() const { return CurrentTool(); }
    // The colour bar's current colour (black without one).
    virtual RgbColor CurrentColour() const;
    // Snaps a drag's world point (view plane) through the rulers (SnapDragPoint).
    virtual void SnapViewPoint(struct FixedPoint2* world, std::int32_t tool);
    // Before a screen drawing of the view: the rulers align its world origin and hand it their
    // tick lists and guide marks.
    virtual void PrepareViewDrawing(class K_EditView* view);
    // After it: both rulers and the view-switch strip redraw, so that they measure what the
    // view now shows (its zoom, its scroll).
    virtual void ViewDrawn(class K_EditView* view);
    // The pointer left (0) or entered (1) the view while no drag ran.  Nothing here.
    virtual void PointerInView(std::int32_t /*inside*/) {}
    // The object info palette's fields at a drag's start or end (field numbers); kept.
    virtual void SetInfoFields(const std::vector<std::int16_t>& fields) {
        viewInfoFields_ = fields;
    }
    const std::vector<std::int16_t>& InfoFields() const { return viewInfoFields_; }
    std::vector<std::int16_t> viewInfoFields_;

protected:
    void RecordTool(std::int32_t code) { tool_ = static_cast<std::int16_t>(code); }
    // The point as both rulers snap it (SnapDragPoint); as it is without rulers.
    virtual FixedPoint2 SnapToRulers(const FixedPoint2& point);
    // Whether the horizontal ruler snaps (no ruler does not).
    virtual bool RulersSnap() const;
    // The info palette shows the record (world points).
    virtual void ShowInfoValues(const InfoRecord& record);
    // Asks the document for a shared part of the kind (null without one).
    K_Object* RequestSharedPane(std::int32_t kind);
    // The same, kept in the window's field of the kind.
    K_Object* TakeSharedPart(std::int32_t kind);
    // The palette pane of the kind shows the group from now on (a group it showed before is
    // left to its owner).  Nothing without either.
    void ShowInPalettePane(std::int32_t kind, K_ButtonGroup* group);
    // What the layer commands ask of the view (its answer; 0 without a view).
    virtual std::int32_t LayerCommandInView(K_Layer* layer, std::int32_t command);
    // What the tools' double clicks ask of the view; nothing without a view.
    // Selects every object (mode 1).
    virtual void SelectAllInView(std::int32_t mode);
    // Locks (1) or hides (2) the selection.
    virtual void LockOrHideInView(std::int32_t which, std::int32_t modifiers, std::int32_t flag);
    // Takes the rotation (73), skew (139) or size (140) off the selection.
    virtual void ResetTransformInView(std::int32_t tool);
    // The selection's opacity (0 transparent, 0x8000 translucent, 0xFFFF opaque).
    virtual void SetOpacityInView(std::int32_t flag, std::int32_t opacity);
    // Choosing the resize tool forgets the anchor a Ctrl click left in the view.
    virtual void ClearHandleShownFlag();

private:
    // Halves or doubles the zoom and tells the window (0, 5, 1012, 0).
    void StepZoom(double factor);
    // The owned panes and the guide list.
    void ReleaseOwnParts();
    // Destroys the window's own guide list, after an undo step that names it.
    void DestroyOwnGuideList();
    // Keeps a shared part under its kind.
    void KeepSharedPart(std::int32_t kind, K_Object* part);
    // Binds the shared palettes, the layers palette and the Textures bar to this window.
    void BindSharedParts();
    // The document keeps the shared parts after the window goes: each bound to this window
    // serves none until another window binds it.
    void LetSharedPartsGo();
    // The same for the colour bar, the info palette and the layers palette (Win32; none
    // without windows).
    void LetBoundPanesGo();
    // The parts of the window's platform (editor_window_win32.cpp; none without windows).
    // The blank pane, the view-switch strip, the rulers and the view.
    void MakeOwnPanes();
    void FreeOwnPanes();
    // Puts the rulers, the blank pane, the strip and the view into the window of the window's
    // kind; the rulers take the zoom.
    void AddOwnPanesToWindow();
    K_Object* MakeSharedPane(std::int32_t kind);
    static K_LayerListPane* LayerListOf(K_Object* part);
    void BindLayerList();
    // The colour bar takes this window as its owner and the document's new-object defaults.
    void BindColourBar();
    void DeleteSelectedLayerRow();
    std::int32_t ViewExportPicture(K_Stream* writer, std::int32_t exportKind);
    void CancelDragInView();
    void ShowDefaultInfoFields();
    void ApplyZoomToPanes(std::int32_t keepVisible);
    // The alert of a zoom beyond the tick table (silent without windows).
    void AlertZoomBeyondTable();
    // Both rulers take copies of the label format (nothing without windows).
    void SetRulerFormats(const NumberFormat& format);
    // What the view and the rulers show that the editor preferences decide (false without
    // them), and bringing them to it.  Win32.
    bool ReadPreferenceState(EditorPreferenceState* state) const;
    void ShowPreferenceState(const EditorPreferenceState& state, bool designWindow);
    // The colour bar's colour, set without selecting it.
    void TakeDefaultObjectColour(const RgbColor& colour);
    // The redraws and the relayout a preference mark asks for.
    void RedrawForPreferences(std::int32_t mark);
    // The system's horizontal scroll arrow width and the frames the layout reads.
    EditorPaneFrames CurrentPaneFrames() const;

    K_Layer* currentLayer_ = nullptr;
    std::vector<Command> commands_;
    std::vector<LayerCommand> layerCommands_;
    // Lets go of the layers and the guide list the window keeps when another window, or the
    // document, frees one of them.
    void LetGoOf(const void* thing);
    K_FreeRelay<K_EditorWindow, &K_EditorWindow::LetGoOf> keeper_{this};
    K_ToolPalette* mainPalette_ = nullptr;
    K_ToolPalette* shapePalette_ = nullptr;
    K_ToolPalette* returnPalette_ = nullptr;
    K_ToolPalette* overridePalette_ = nullptr;
    K_RadioPalette* opacityPalette_ = nullptr;
    K_RadioPalette* shadingPalette_ = nullptr;
    K_ToolPalette* resizeSkewPalette_ = nullptr;
    K_ToolPalette* lockHidePalette_ = nullptr;
    K_LayerListPane* layerList_ = nullptr;
    // The shared parts by kind (kSharedPaneKinds): palette panes 86, 97, 98, 2, 4, the colour bar
    // (8), the info palette (9), and the panes 5 and 68 that no window makes.
    K_Object* sharedParts_[10] = {};
    // Owned.
    K_EditView* view_ = nullptr;
    ViewRecord* viewRecord_ = nullptr;  // the view's
    K_BlankPane* blankPane_ = nullptr;
    K_ButtonStripPane* strip_ = nullptr;
    K_RulerPane* horizontalRuler_ = nullptr;
    K_RulerPane* verticalRuler_ = nullptr;
    K_Array* guideList_ = nullptr;
    bool ownsGuideList_ = false;
    // The ruler ticks, guides and origins the view draws from (Win32; freed with the panes).
    struct ViewRulerMarks* viewMarks_ = nullptr;
    void FreeViewRulerMarks();
    RulerScale zoomTicks_;
    // Whether the panes went into the window (they may be set aside there later).
    bool panesPlaced_ = false;
    std::int32_t gridPatternLock_ = 0;
    std::int16_t toolOverride_ = 0;
    std::int16_t tool_ = 0;
    std::int16_t pressIndex_ = 2;
    std::int32_t sides_ = 3;
    std::int32_t levels_ = 1;
};
