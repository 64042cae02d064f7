// The editor window's controller: its set-up and shared parts, window events, pane frames,
// tools, zoom, layer commands and the clipboard check.
#include "design/editor_window.h"

#include <new>

#include "app/button_palettes.h"
#include "app/document.h"
#include "app/settings.h"
#include "app/stand_in_editor.h"
#include "core/alert.h"
#include "core/array.h"
#include "core/stream.h"
#include "design/editor_window_rulers.h"
#include "design/tool_codes.h"
#include "design/tool_palettes.h"
#include "design/tumble_window_rules.h"
#include "design/view_ruler_marks.h"
#include "model/free_notice.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/ruler_record.h"
#include "model/view_record.h"
#include "ui/window_host.h"

namespace {

// The override palette's button that shows the zoom override.
constexpr std::int32_t kOverrideButton = 2;
// Taken from the table's own length, so the search in SharedSlot also covers a kind added to the
// table later.
constexpr std::int32_t kSharedPartCount =
    static_cast<std::int32_t>(sizeof kSharedPaneKinds / sizeof kSharedPaneKinds[0]);

// The position of a kind in kSharedPaneKinds doubles as its index in sharedParts_, so the table's
// order decides where a part is kept. A kind outside the table gives -1, which callers must test
// for before they index.
std::int32_t SharedSlot(std::int32_t kind) {
    for (std::int32_t i = 0; i < kSharedPartCount; ++i)
        if (kSharedPaneKinds[i] == kind) return i;
    return -1;
}

// The export kinds whose picture the view draws.
bool IsViewPictureKind(std::int32_t kind) {
    switch (kind) {
        case 3:
        case 8:
        case 14:
        case 20:
        case 21:
        case 23:
        case 25:
            return true;
        default:
            return false;
    }
}

// A window lives as long as the user keeps it open: of what it records, only the most recent
// entries are kept.
template <typename Entry>
void KeepRecent(std::vector<Entry>& entries, const Entry& entry) {
    // The oldest entry goes before the new one is added, so the list never grows past
    // kRecordedCommandsKept. The limit must be at least 1, since erasing from an empty vector is
    // undefined, and the entry passed in must not be an element of the same vector.
    if (entries.size() >= kRecordedCommandsKept) entries.erase(entries.begin());
    entries.push_back(entry);
}

}  // namespace

// The rectangle is both input and output. Several cases set only some edges and a kind without a
// case changes none, so the caller must pass a valid starting frame.
void EditorPaneFrame(std::int32_t kind, const EditorPaneFrames& frames, IntRect* rect) {
    const IntRect& across = frames.horizontalRuler;
    const IntRect& down = frames.verticalRuler;
    switch (kind) {
        case 5:
            // Fills the area the two rulers border. With a horizontal ruler over x 20 to 600, y 0
            // to 20 and a vertical one over x 0 to 20, y 20 to 400, the frame is 20, 20, 600, 400.
            rect->Set(down.right, across.bottom, across.right, down.bottom);
            return;
        case kColourBarKind:
            rect->left = frames.mainPalette.left;
            rect->right = frames.mainPalette.right;
            // Starts one unit above the palette's bottom edge, so the two frames overlap by that
            // unit: a palette ending at 300 puts the bar's top at 299.
            rect->top = frames.mainPalette.bottom - 1;
            rect->bottom = rect->top + kColourBarHeight;
            return;
        case kLayerListKind:
        case 11:
        case kSliceListKind:
            // Only the right edge is fixed here; the other three stay as the caller passed them.
            rect->right = 75;
            return;
        case 69:
            // The corner where the rulers meet: with the same example rulers as for kind 5 it
            // comes to 0, 0, 20, 20.
            rect->Set(down.left, across.top, across.left, down.top);
            return;
        case 96:
            // The bottom must be raised first because the top is measured from it. A bottom of 400
            // with a scroll arrow of 16 becomes 384, and the strip then reaches kStripHeight
            // upwards from there.
            rect->bottom -= frames.scrollArrow;
            rect->top = rect->bottom - kStripHeight;
            rect->left = kStripLeft;
            rect->right = kStripRight;
            return;
        default:
            return;
    }
}

// Only the tumble editor has a plan of its own, with the axis lock, the preview and the slice
// list; any other kind value falls through to the second plan, which ends in the layer list.
PalettePlan PalettePlanOf(std::int32_t editorKind) {
    // The colour bar lies under the tool palette: the opacity palette goes under the bar.
    if (editorKind == kTumbleEditorKind)
        return PalettePlan{{{kMainPalettePaneKind, 0, 5},
                            {kOpacityPalettePaneKind, kColourBarKind, 2},
                            {kShadingPalettePaneKind, kOpacityPalettePaneKind, 2},
                            {kAxisLockPaneKind, kShadingPalettePaneKind, 2}},
                           {kMainPalettePaneKind, kColourBarKind, kOpacityPalettePaneKind,
                            kShadingPalettePaneKind, kAxisLockPaneKind, kTumblePreviewKind},
                           kSliceListKind};
    // The walk window's and the other editors' palettes (the return palette among them) leave
    // the window.
    return PalettePlan{{{kMainPalettePaneKind, 0, 5},
                        {kOpacityPalettePaneKind, kColourBarKind, 2, kMainPalettePaneKind},
                        {kProfilePalettePaneKind, kColourBarKind, 8},
                        {kShadingPalettePaneKind, kOpacityPalettePaneKind, 2}},
                       {kMainPalettePaneKind, kColourBarKind, kOpacityPalettePaneKind},
                       kLayerListKind};
}

// ---- set-up and the shared parts ------------------------------------------------------------

std::int32_t K_EditorWindow::Init(K_Object* owner) {
    // The base class's result is kept and returned at the end, so a shared part that could not be
    // had does not make the set-up fail.
    const std::int32_t result = K_Controller::Init(owner);
    TakeViewIdentity();
    for (std::int32_t kind : kSharedPaneKinds)
        TakeSharedPart(kind);
    gridPatternLock_ = 0;
    sides_ = 3;
    levels_ = 1;
    // The main palette's button that PressToolButton presses; only a surface editor uses 1.
    pressIndex_ = Kind() == kSurfaceEditorKind ? 1 : 2;
    guideList_ = NewArray(0, kPointerSize, 4);
    // The list was made here, so the window must destroy it, unless UseGuideList puts a lent one
    // in its place first.
    ownsGuideList_ = true;
    MakeOwnPanes();
    // Forced, so the units are applied even when their section counts as unmodified. It comes
    // after the panes are made because it sets the ruler formats and passes the zoom on to the
    // panes.
    ApplyUnitPreferences(1);
    return result;
}

K_EditorWindow::~K_EditorWindow() {
    // After Free this is a second call. The guide list pointer is null by then, so the list is not
    // destroyed twice; FreeOwnPanes must likewise bear being called again.
    ReleaseOwnParts();
}

void K_EditorWindow::Free() {
    // Shared palettes and layers can outlive the window, so they must drop their pointers to it
    // before anything of it is taken apart.
    LetSharedPartsGo();
    // The panes go while the controller record their view registered in still exists.
    ReleaseOwnParts();
    K_DocumentEditor::Free();
}

void K_EditorWindow::ReleaseOwnParts() {
    FreeOwnPanes();
    // A lent list is only forgotten, never destroyed. Clearing both members afterwards makes a
    // repeated call harmless for the list.
    if (guideList_ && ownsGuideList_) DestroyOwnGuideList();
    guideList_ = nullptr;
    ownsGuideList_ = false;
}

void K_EditorWindow::DestroyOwnGuideList() {
    // The notice goes out while the list still exists, so holders can drop their pointers in time.
    // Should it reach this window's own LetGoOf, the ownership test there leaves guideList_ set,
    // and the destroy call below still has its pointer.
    TellFreeing(guideList_);
    guideList_->Destroy();
}

// Compares addresses only and never looks inside the object, so it can be called for something
// already being torn down.
void K_EditorWindow::LetGoOf(const void* thing) {
    if (thing == currentLayer_) currentLayer_ = nullptr;
    // The record itself stays and only its layer pointer is cleared, so the number and order of
    // recorded commands do not change.
    for (LayerCommand& command : layerCommands_)
        if (command.layer == thing) command.layer = nullptr;
    // A list lent by the settings goes with them; the window's own goes only with the
    if (thing == guideList_ && !ownsGuideList_) guideList_ = nullptr;
}

void K_EditorWindow::UseGuideList(K_Array* list) {
    // Taking the list already in use must do nothing: if it were the window's own and empty, the
    // code below would destroy it and then keep the dangling pointer.
    if (!list || list == guideList_) return;
    // Only a window's own list is destroyed, and only while no guide was put into it: its
    // records belong to the undo steps that listed them.
    if (guideList_ && ownsGuideList_ && guideList_->Count() == 0) DestroyOwnGuideList();
    guideList_ = list;
    ownsGuideList_ = false;
}

K_Object* K_EditorWindow::RequestSharedPane(std::int32_t kind) {
    K_Controller* document = NextHandler();
    // If the window were its own next handler, the request would come back to its own CreatePane
    // instead of reaching the document.
    if (!document || document == this) return nullptr;
    return document->CreatePane(this, kind);
}

K_Object* K_EditorWindow::TakeSharedPart(std::int32_t kind) {
    K_Object* part = RequestSharedPane(kind);
    // A null answer is stored as well, which clears the slot and any typed pointer for that kind.
    KeepSharedPart(kind, part);
    return part;
}

void K_EditorWindow::KeepSharedPart(std::int32_t kind, K_Object* part) {
    // A part is held twice: in the slot table for SharedPart, and for four kinds also in a typed
    // member, which spares later code the cast. The dynamic casts turn a part of another class
    // into null, so users of these members must test them.
    if (const std::int32_t slot = SharedSlot(kind); slot >= 0) sharedParts_[slot] = part;
    switch (kind) {
        case kOverridePaletteKind:
            overridePalette_ = dynamic_cast<K_ToolPalette*>(part);
            return;
        case kLayerListKind:
            layerList_ = LayerListOf(part);
            return;
        case kShapePaletteKind:
            shapePalette_ = dynamic_cast<K_ToolPalette*>(part);
            return;
        case kLockHidePaletteKind:
            lockHidePalette_ = dynamic_cast<K_ToolPalette*>(part);
            return;
        default:
            return;
    }
}

K_Object* K_EditorWindow::SharedPart(std::int32_t kind) const {
    const std::int32_t slot = SharedSlot(kind);
    // Null means either that the kind is not shared or that its slot is empty; the caller cannot
    // tell which.
    return slot >= 0 ? sharedParts_[slot] : nullptr;
}

// Builds the shape and lock-hide palettes itself and leaves other kinds to MakeSharedPane. The
// first argument, the requester, is not used.
K_Object* K_EditorWindow::CreatePane(K_Object*, std::int32_t kind) {
    K_Object* part = nullptr;
    switch (kind) {
        case kShapePaletteKind:
        case kLockHidePaletteKind: {
            K_ToolPalette* palette =
                kind == kShapePaletteKind
                    ? static_cast<K_ToolPalette*>(new (std::nothrow) K_ShapePalette)
                    : new (std::nothrow) K_LockHidePalette;
            // The non-throwing new gives null when memory runs out; that null is passed on to the
            // caller as the result.
            if (palette) palette->Build(0);
            part = palette;
            break;
        }
        default:
            part = MakeSharedPane(kind);
            break;
    }
    // Unlike TakeSharedPart, a failed creation is not stored, so a part kept earlier for this kind
    // stays in place.
    if (part) KeepSharedPart(kind, part);
    return part;
}

void K_EditorWindow::LetSharedPartsGo() {
    // Another window may have bound a palette to itself since. Only palettes that still point here
    // are released; clearing the others would cut off the window now using them.
    for (K_ToolPalette* palette : {mainPalette_, shapePalette_, returnPalette_, overridePalette_,
                                   resizeSkewPalette_, lockHidePalette_})
        if (palette && palette->Target() == this) palette->SetTarget(nullptr);
    for (K_RadioPalette* palette : {opacityPalette_, shadingPalette_})
        if (palette && palette->Target() == this) palette->BindToWindow(nullptr);
    // A layer tells its host of its edits; the document's list holds every layer, listed or not.
    auto* document = dynamic_cast<K_Document*>(NextHandler());
    // When the next handler is not a document there is no list, and the loop condition then skips
    // the layers altogether.
    K_Array* layers = document ? document->Layers() : nullptr;
    for (std::int32_t i = 0; layers && i < layers->Count(); ++i) {
        auto* layer = static_cast<K_Layer*>(layers->PointerAt(i));
        if (layer && layer->Host() == static_cast<K_Controller*>(this)) layer->SetHost(nullptr);
    }
    LetBoundPanesGo();
}

// Points the shared panes at this window, so that what the user does in them arrives here. It runs
// again on most window events and so must be repeatable.
void K_EditorWindow::BindSharedParts() {
    // The slice list is the tumble window's own (it shows the one object that window edits).
    BindColourBar();
    if (Kind() != kTumbleEditorKind && layerList_) BindLayerList();
    for (K_ToolPalette* palette :
         {lockHidePalette_, shapePalette_, resizeSkewPalette_, returnPalette_, mainPalette_})
        if (palette) palette->SetTarget(this);
    if (auto* document = dynamic_cast<K_Document*>(NextHandler())) {
        // The target is set before the bar is enabled, so the bar does not become usable while it
        // still points at another window.
        document->SetTexturesBarTarget(kTexturesBarKind, this);
        document->EnableTexturesBar(kTexturesBarKind, 1);
    }
}

// ---- window events and the panes' places ----------------------------------------------------

void K_EditorWindow::WindowEvent(std::int32_t code) {
    K_Controller::WindowEvent(code);
    // Binding on deactivation would pull the shared panes back to the window that is just losing
    // them. Reactivation leaves the bindings as they are too.
    if (code != kWindowDeactivated && code != kWindowReactivated) BindSharedParts();
    switch (code) {
        case kWindowActivated:
            // A zoom override still pressed is dropped on activation, so the window starts with
            // its recorded tool; TakeShownTool then brings that tool into line with the palette.
            if (overridePalette_ && overridePalette_->FirstDown() >= 0) SelectTool(0);
            TakeShownTool();
            return;
        case kWindowDeactivated:
            CancelDragInView();
            return;
        case kWindowCreated:
            AddOwnPanesToWindow();
            return;
        case kWindowActivatedAfterOtherKind:
            PlacePanes();
            Notice(nullptr, kNoticeRefresh, kCodeZoomAndTools, 0);
            ShowDefaultInfoFields();
            return;
        default:
            return;
    }
}

void K_EditorWindow::AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) {
    // The info palette's frame is left to the controller above; without one the rectangle stays
    // unchanged.
    if (paneKind == kInfoPaletteKind) {
        if (K_Controller* document = Upward()) document->AdjustPaneFrame(rect, small, paneKind);
        return;
    }
    EditorPaneFrame(paneKind, CurrentPaneFrames(), static_cast<IntRect*>(rect));
}

K_Window* K_EditorWindow::WindowOfKind(std::int32_t kind) {
    K_Controller* document = Upward();
    // Palette, depth ruler and layer windows come from the document even when this window exists.
    // Other kinds use the window itself and fall back to the document while there is none; with
    // neither, the result is null.
    if (kind != kPaletteWindowKind && kind != kDepthRulerWindowKind && kind != kLayerWindowKind) {
        if (K_Window* own = Window()) return own;
    }
    return document ? document->MakeWindow(kind) : nullptr;
}

// ---- window commands ------------------------------------------------------------------------

void K_EditorWindow::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                    std::int32_t value) {
    // Recorded before the kind is tested, so commands this method goes on to ignore are in the
    // record too.
    KeepRecent(commands_, Command{sender, kind, code, value});
    if (kind != kCommandKindPalette) return;
    switch (code) {
        case kToolZoomRectangle:
        case kToolZoomIn:
            // The button's state becomes the override word: 1 makes CurrentTool answer with the
            // zoom rectangle, 0 gives the recorded tool back.
            if (overridePalette_) SelectTool(overridePalette_->GetButtonState(kOverrideButton));
            return;
        case kToolZoomOutStep:
        case kToolZoomInStep:
            // Doubles or halves the factor: from 1.0 to 2.0 or 0.5. The two notices follow the
            // change, so whoever handles them reads the new factor.
            SetZoom(code == kToolZoomInStep ? ZoomFactor() * 2.0 : ZoomFactor() / 2.0, 1);
            ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
            ReceiveCommand(nullptr, kNoticeRefresh, kCodeDesignBox, 0);
            return;
        default:
            return;
    }
}

std::int32_t K_EditorWindow::HandleLayerCommand(K_Layer* layer, std::int32_t command,
                                                std::int32_t code) {
    // Recorded before any question is asked, so a deletion the user cancels also appears in the
    // record.
    KeepRecent(layerCommands_, LayerCommand{layer, command, code});
    switch (command) {
        case kLayerCommandDelete: {
            // Cancel is the default button.
            const std::int32_t answer =
                ShowQuestionAlert("Are you sure you want to delete this layer?", "Cancel", "OK", 1);
            // Only an answer of 1 goes on to delete; any other is handed back as it is, whereas a
            // declined move below returns 0.
            if (answer != 1) return answer;
            // The row frees the layer: it may go only with the layer's objects.
            if (LayerCommandInView(layer, kLayerCommandDelete) == 0) return 0;
            DeleteSelectedLayerRow();
            return 1;
        }
        case kLayerCommandMoveSelection:
            if (ShowQuestionAlert("Move selected objects to this layer?", "Cancel", "OK", 0) != 1)
                return 0;
            return LayerCommandInView(layer, kLayerCommandMoveSelection);
        case kLayerCommandFlags:
            // A change of the render setting is applied from the edited object's root. Any other
            // flag change reaches the view only if the layer is now locked or hidden; with both
            // bits clear the view is not called.
            if (code == kLayerCodeRender) {
                if (auto* root = dynamic_cast<K_ObjectNode*>(EditedObject()); root && layer)
                    root->ApplyLayerVisibility(layer);
            } else if (layer && (layer->GetFlags() & (kLayerLock | kLayerHide)) != 0) {
                LayerCommandInView(layer, kLayerCommandFlags);
            }
            return 1;
        default:
            return 1;
    }
}

std::int32_t K_EditorWindow::ClipboardHasData(K_Stream* stream) {
    // The position serves as the measure of content: a stream standing at 0 counts as empty and is
    // not read.
    if (!stream || stream->Position() <= 0) return 0;
    const std::int32_t position = stream->Position();
    const std::int32_t direction = stream->IsWriting();
    // ReadWriteCheckValue follows the stream's direction, so a stream left in writing mode has to
    // be switched to reading before its tag can be checked.
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    const std::int32_t found = ReadWriteCheckValue(stream, kClipboardObjectsTag);
    // The check leaves no trace: a stream that was writing at position 120 is writing at 120 again
    // afterwards.
    stream->SetDirection(direction);
    stream->SetPosition(position);
    return found;
}

void K_EditorWindow::ClearCommands() {
    commands_.clear();
    layerCommands_.clear();
}

// ---- tools ----------------------------------------------------------------------------------

void K_EditorWindow::StepZoom(double factor) {
    // The factor multiplies the current zoom, so 0.5 takes 3.0 to 1.5. The notice comes second so
    // that its handlers see the new value.
    SetZoom(ZoomFactor() * factor, 1);
    ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
}

// Codes passed to RecordTool become the current tool. Zoom steps, opacity, shading, view and
// return buttons act without replacing it, and a double click adds a further action for some
// codes.
void K_EditorWindow::ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) {
    const bool twice = click == kDoubleClickKind;
    switch (code) {
        case kToolRegularPolygon:
        case kToolTriangle:
        case kToolSquare:
        case kToolHexagon:
        case kToolOctagon:
            // All five shapes are recorded as one tool; which one is meant is read later from the
            // shape palette, through SidesFromPalette.
            RecordTool(kToolRegularPolygon);
            if (twice) PostShellCommand(kCommandDefaults);
            return;
        case kToolRectangle:
        case kToolPolygon:
        case kToolEditSurface:
        case kToolHandle:
        case kToolUnshownDrawing:
        case kToolPickColour:
        case kToolUnbuttoned:
        case kToolLightingModel:
            RecordTool(code);
            return;
        case kToolSelect:
            RecordTool(code);
            if (twice) SelectAllInView(1);
            PostShellCommand(kCommandArrow);
            return;
        case kToolHide:
        case kToolLock:
            RecordTool(code);
            if (twice) LockOrHideInView(code == kToolHide ? 2 : 1, modifiers, 0);
            return;
        case kToolTumble:
            RecordTool(code);
            if (twice) PostShellCommand(kCommandDefaults);
            return;
        case kToolRotate:
        case kToolSkew:
            RecordTool(code);
            if (twice) ResetTransformInView(code);
            return;
        case kToolResize:
            RecordTool(code);
            ClearHandleShownFlag();
            if (twice) ResetTransformInView(code);
            return;
        case kToolLight:
            if (twice) PostShellCommand(kCommandEditLighting);
            RecordTool(code);
            return;
        case kToolZoomOutStep:
            StepZoom(0.5);
            return;
        case kToolZoomInStep:
            StepZoom(2.0);
            return;
        case kToolTransparent:
        case kToolTranslucent:
        case kToolOpaque:
            // A single click changes nothing here, since the pressed button can be read later
            // through OpacityFromPalette. Only a double click acts on the view at once.
            if (twice) SetOpacityInView(0, OpacityForCode(code));
            return;
        case kToolFlat:
        case kToolSmooth:
            if (twice) SetShading(ShadingForCode(code));
            return;
        case kToolViewTop:
            PostShellCommand(kCommandViewTop);
            return;
        case kToolViewFront:
            PostShellCommand(kCommandViewFront);
            return;
        case kToolViewRight:
            PostShellCommand(kCommandViewRight);
            return;
        case kToolOuterSide:
            PostShellCommand(kCommandViewOuter);
            return;
        case kToolInnerSide:
            PostShellCommand(kCommandViewInner);
            return;
        case kToolBothSides:
            PostShellCommand(kCommandViewBoth);
            return;
        case kToolZoomOut:
        case kToolZoomIn:
            RecordTool(code);
            // The zoom tool stays chosen and the double click also zooms: 1.5 becomes 3.0 or 0.75.
            if (twice) StepZoom(code == kToolZoomIn ? 2.0 : 0.5);
            return;
        case kToolReturnToEditor:
            PostShellCommand(kRestorePanesCommand);
            // The button stands for a single action, so it is let up again rather than left
            // pressed like a tool.
            if (returnPalette_) returnPalette_->ReleaseFirst();
            return;
        default:
            K_Controller::ToolChosen(code, modifiers, click);
            return;
    }
}

std::int32_t K_EditorWindow::CurrentTool() const {
    // The override does not overwrite tool_, so clearing it is enough to bring the former tool
    // back. Words other than 1 leave the recorded tool in force.
    return toolOverride_ == 1 ? std::int32_t{kToolZoomRectangle} : std::int32_t{tool_};
}

void K_EditorWindow::SelectTool(std::int32_t word) {
    toolOverride_ = static_cast<std::int16_t>(word);
    // Clearing the override must also lift the button, or the palette would go on showing an
    // override that no longer applies. A nonzero word leaves the button alone.
    if (word == 0 && overridePalette_) {
        overridePalette_->SetButtonState(kOverrideButton, kButtonUp);
        UpdateButtonOwner(overridePalette_->Owner());
    }
}

void K_EditorWindow::TakeShownTool() {
    // The windows of a kind share one palette: another window may have chosen what it shows.
    const std::int32_t down = mainPalette_ ? mainPalette_->FirstDown() : -1;
    // A missing palette gives -1 above, so the pointer is not used here and the code becomes
    // kToolNone.
    const std::int32_t code = down >= 0 ? mainPalette_->GetButtonKind(down) : kToolNone;
    // Sent as a single click so that no double-click action runs, and skipped when the tool is
    // already current.
    if (code != kToolNone && code != tool_) ToolChosen(code, 0, kSingleClick);
}

void K_EditorWindow::PressToolButton(std::int32_t modifiers, std::int32_t mode) {
    // Ctrl turns a swap into a cycle; in other modes it has no effect here.
    if (mode == kPressSwap && (modifiers & kModifierCtrl) != 0) mode = kPressCycle;
    if (mainPalette_) mainPalette_->PressButton(pressIndex_, mode);
}

// ---- the palettes' pressed buttons ----------------------------------------------------------

std::int32_t K_EditorWindow::SidesFromPalette() const {
    const std::int32_t code = shapePalette_ ? shapePalette_->FirstChosenCode(0) : 0;
    const std::int32_t sides = SidesForCode(code);
    // A code that stands for no shape gives 0 sides; the window's own count is used then, 3 at
    // first and later the one from the default settings.
    return sides != 0 ? sides : sides_;
}

std::int32_t K_EditorWindow::OpacityFromPalette() const {
    const std::int32_t code = opacityPalette_ ? opacityPalette_->FirstChosenCode(0) : 0;
    const std::int32_t opacity = OpacityForCode(code);
    // Zero is a valid opacity, so only a negative result counts as nothing chosen and is reported
    // as 0xFFFF.
    return opacity >= 0 ? opacity : 0xFFFF;
}

std::int32_t K_EditorWindow::ShadingFromPalette() const {
    const std::int32_t code = shadingPalette_ ? shadingPalette_->FirstChosenCode(0) : 0;
    const std::int32_t shading = ShadingForCode(code);
    // The fallback equals a valid shading value, so a caller cannot tell a missing choice from
    // shading 0.
    return shading >= 0 ? shading : 0;
}

// ---- zoom and the view's operations ---------------------------------------------------------

void K_EditorWindow::ApplyUnitPreferences(std::int32_t force) {
    auto* settings = dynamic_cast<K_Settings*>(Settings());
    auto* units =
        settings ? dynamic_cast<K_UnitSettings*>(settings->Section(kSettingsUnits)) : nullptr;
    // A Modified() value of -1 marks a section to be left out unless forced; ApplyPreferences
    // follows the same rule.
    if (!units || (!force && units->Modified() == -1)) return;
    ApplyUnitSettings(*units);
}

// Takes the editor, default and unit sections in turn, each on its own terms, and returns the mark
// telling what must be redrawn. An object that is not a settings object gives 0 and changes
// nothing.
std::int32_t K_EditorWindow::ApplyPreferences(K_Object* object, std::int32_t force) {
    auto* settings = dynamic_cast<K_Settings*>(object);
    if (!settings) return 0;
    const auto used = [force](K_SettingsSection* section) {
        return section && (force || section->Modified() != -1);
    };
    std::int32_t mark = 0;
    auto* editor = dynamic_cast<K_EditorSettings*>(settings->Section(kSettingsEditor));
    EditorPreferenceState state;
    // The state is read, changed by the preferences and then shown. If it cannot be read, the
    // editor section is passed over and the mark stays 0.
    if (used(editor) && ReadPreferenceState(&state)) {
        const bool design = Kind() == kDesignEditorKind;
        mark = ApplyEditorPreferences(*editor, design, &state);
        ShowPreferenceState(state, design);
    }
    auto* defaults = dynamic_cast<K_DefaultSettings*>(settings->Section(kSettingsDefaults));
    if (used(defaults)) {
        sides_ = defaults->sides;
        levels_ = defaults->levels;
        // The colour is taken only when it differs, so applying unchanged preferences does not set
        // it again.
        if (!(defaults->newObjectColour == CurrentColour()))
            TakeDefaultObjectColour(defaults->newObjectColour);
    }
    auto* units = dynamic_cast<K_UnitSettings*>(settings->Section(kSettingsUnits));
    if (used(units)) {
        const NumberFormat format = RulerFormatForUnit(
            units->unitCode, units->customSymbol, units->promotable != 0, units->modelUnitSize);
        zoomTicks_.SetNumberFormat(format);
        SetRulerFormats(format);
        ShowRulerOrigins();
        // This replaces the mark from the editor section rather than adding to it: once units are
        // applied, a relayout is what gets asked for.
        mark = kPreferRelayout;
    }
    RedrawForPreferences(mark);
    return mark;
}

void K_EditorWindow::ApplySettings(K_Object* settings, std::int32_t forced) {
    K_DocumentEditor::ApplySettings(settings, forced);
    ApplyPreferences(settings, forced);
}

void K_EditorWindow::ApplyUnitSettings(const K_UnitSettings& units) {
    const NumberFormat format = RulerFormatForUnit(units.unitCode, units.customSymbol,
                                                   units.promotable != 0, units.modelUnitSize);
    zoomTicks_.SetNumberFormat(format);
    SetRulerFormats(format);
    // Setting the same factor again looks idle, but it runs ApplyZoomToPanes, which carries the
    // zoom to the panes after the number format has changed.
    SetZoom(ZoomFactor(), 1);
}

void K_EditorWindow::SetZoom(double zoom, std::int32_t keepVisible) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // a plain test for zoom <= 0.0 would let NaN through.
    if (!(zoom > 0.0)) return;
    if (zoomTicks_.SetScale(zoom)) AlertZoomBeyondTable();
    // The scale is read back from the ticks instead of using the argument, so the window and its
    // rulers agree even if the ticks settled on another value.
    K_DocumentEditor::SetZoom(zoomTicks_.Scale(), keepVisible);
    ApplyZoomToPanes(keepVisible);
}

std::int32_t K_EditorWindow::ExportPicture(K_Stream* writer, std::int32_t exportKind) {
    // Kinds the view does not draw return -1 without touching the writer.
    return IsViewPictureKind(exportKind) ? ViewExportPicture(writer, exportKind) : -1;
}

// ---- the rulers and the view's kind ----------------------------------------------------------

void K_EditorWindow::ChangeViewKind(std::int32_t kind) {
    char title[kControllerTitleSize] = {};
    // The title is saved before the kind changes and put back once the rulers are configured, so
    // the window keeps its name whatever those steps do to it.
    GetTitle(title);
    if (viewRecord_) viewRecord_->SetKind(static_cast<std::int16_t>(kind));
    ConfigureRulers();
    SetTitle(title);
    // The factor stays the same, but the panes must take it up for the new kind. This call passes
    // 0 for keepVisible, where the other zoom changes here pass 1.
    SetZoom(ZoomFactor(), 0);
    ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
    ShowDefaultInfoFields();
}

void K_EditorWindow::RulerMarkMoved(std::int32_t kind, RulerRecord* record) {
    if (!record) return;
    if (RulerMarkKeptInDefaults(kind, Kind() == kDesignEditorKind)) {
        auto* settings = dynamic_cast<K_Settings*>(Settings());
        // Without settings a null is passed for the defaults, so the called function must accept
        // one.
        RecordRulerMarkInDefaults(settings ? settings->Defaults() : nullptr, kind, *record);
    }
    // The rulers are configured before the redraw and the notice, so both work with the mark's new
    // place.
    if (RulerMarkShowsOnRulers(kind)) ConfigureRulers();
    RedrawForPreferences(kPreferRedrawView | kPreferRedrawRulers);
    ReceiveCommand(nullptr, kNoticeEdit, RulerMarkNotice(kind), 0);
}

// Replaces the point in place, and the pointer must not be null. No angle is passed on, so
// rotation snapping is left out.
void K_EditorWindow::SnapViewPoint(FixedPoint2* world, std::int32_t) {
    *world = SnapDragPoint(*world, nullptr);
}

void K_EditorWindow::FreeViewRulerMarks() {
    DeleteViewRulerMarks(viewMarks_);
    // Cleared at once so that later code does not reach the deleted marks.
    viewMarks_ = nullptr;
}

FixedPoint2 K_EditorWindow::SnapDragPoint(const FixedPoint2& point, Fixed* angle) {
    // The rulers must match the view before the point is snapped, since SnapToRulers works from
    // them.
    FitRulersToView();
    const FixedPoint2 snapped = SnapToRulers(point);
    // The angle is snapped only while rotate is the tool in force: during a zoom override
    // CurrentTool answers with the zoom rectangle, and the angle stays as it was.
    if (angle && CurrentTool() == kToolRotate && RulersSnap()) *angle = SnapRotationAngle(*angle);
    return snapped;
}

// The record is taken by value, so projecting its two points leaves the caller's copy alone.
// Without a view record the points are shown unprojected.
void K_EditorWindow::ShowInfoForViewPoints(InfoRecord record) {
    if (viewRecord_) {
        record.current = viewRecord_->ProjectPoint(1, record.current);
        record.anchor = viewRecord_->ProjectPoint(1, record.anchor);
    }
    ShowInfoValues(record);
}
