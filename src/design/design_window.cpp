/*
 * Runs a window that shows the design along one axis: it gathers the palettes and the depth ruler,
 * passes commands between its panes and the document, and keeps the rulers in step with the design
 * box. ReceiveCommand redraws the window's own panes or sends commands up to the document, while
 * Notice answers news by refreshing panes. The box is cached in boxFrom_ and boxTo_, and clearing
 * boxFlags_ makes the next use read it from the settings again. The rulers hold copies of their
 * ranges, so a changed box reaches them through SyncRulers.
 */
#include "design/design_window.h"

#include <algorithm>
#include <new>

#include "app/document.h"
#include "app/settings.h"
#include "design/document_observer.h"
#include "design/layer_row_menu.h"
#include "design/ruler_pane.h"
#include "design/tool_codes.h"
#include "design/tool_palettes.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/surface.h"
#include "model/view_record.h"

namespace {

// These numbers are used twice: Init asks for a shared part by its kind, and CreatePane builds the
// part for the same kind.
constexpr std::int32_t kDesignToolsKind = 15;
// CreatePane answers null for this kind itself, without asking the base class.
constexpr std::int32_t kNoPaneKind = 16;
constexpr std::int32_t kShadingKind = 17;
constexpr std::int32_t kResizeSkewKind = 65;
constexpr std::int32_t kTransparencyKind = 101;
constexpr std::int32_t kProfilesKind = 102;
// The design palettes and shared parts a design window asks for, in order; then the ruler
// corner, whose answer is not kept.
constexpr std::int32_t kDesignPartKinds[] = {
    kTransparencyKind, kProfilesKind,   kDesignToolsKind, kShadingKind,   kLockHidePaletteKind,
    kShapePaletteKind, kResizeSkewKind, kLayerListKind,   kDepthRulerKind};
// The box flag of a loaded copy.
constexpr std::uint8_t kBoxLoaded = 1;
// Ruler synchronisation bits.
constexpr std::int32_t kSyncPlaneRulers = 1;
constexpr std::int32_t kSyncDepthRuler = 2;
// Bits 1 and 2 say which rulers take new ranges and have an effect in SyncRulers only together
// with this bit.
constexpr std::int32_t kSyncRanges = 4;
// Works independently of the other bits: the guides can be refreshed with the ranges left alone.
constexpr std::int32_t kSyncGuides = 16;

// Answers null when there is no memory, so callers must accept a missing palette.
template <typename Palette>
Palette* BuiltPalette() {
    auto* palette = new (std::nothrow) Palette;
    if (palette) palette->Build(0);
    return palette;
}

// Has the form gDocumentEditorMaker needs. Null means that the kind is not the design editor's or
// that memory ran out.
K_DocumentEditor* MakeDesignEditor(std::int32_t kind) {
    if (kind != kDesignEditorKind) return nullptr;
    return new (std::nothrow) K_DesignWindow;
}

// An axis other than 1 or 2 reads z, so a wrong number goes unnoticed here.
Fixed Component(const FixedVector3& point, std::int32_t axis) {
    return axis == 1 ? point.x : axis == 2 ? point.y : point.z;
}

// The world axis (1 x, 2 y, 3 z) along a view direction; `fallback` without a record.
std::int32_t WorldAxisOf(const ViewRecord* record, const FixedVector3& inView,
                         std::int32_t fallback) {
    // Turns the view direction back into the world and takes the first component that is not zero;
    // the sign does not matter. A result of (-1, 0, 0) gives 1 and (0, 0, 1) gives 3. This relies
    // on views that look straight along an axis.
    if (!record) return fallback;
    const FixedVector3 world = record->ProjectPoint(1, inView);
    return world.x != 0 ? 1 : world.y != 0 ? 2 : 3;
}

// Codes for which ToolChosen looks up a profile. The numbers have gaps: 106, 108 and 109 do not
// count as profile buttons.
bool IsProfileButton(std::int32_t code) {
    switch (code) {
        case 102:
        case 103:
        case 104:
        case 105:
        case 107:
        case 110:
        case 111:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Kinds count from 1 and the table from 0: kind 3 reads entry 2, "Front View". Kinds outside 1 to
// 6 get the plain "View".
const char* DesignViewCaption(std::int32_t viewKind) {
    static const char* const kCaptions[] = {"Top View",  "Bottom View", "Front View",
                                            "Back View", "Right View",  "Left View"};
    return viewKind >= 1 && viewKind <= 6 ? kCaptions[viewKind - 1] : "View";
}

// Has to run before a document asks for a design editor, since the document side reaches this
// class through the installed pointer.
void InstallDesignEditorMaker() {
    gDocumentEditorMaker = MakeDesignEditor;
    InstallDocumentObserverMaker();
}

// ---- set-up and the pane factory ------------------------------------------------------------

std::int32_t K_DesignWindow::Init(K_Object* owner) {
    // The base class's result is kept and returned at the end; the parts are requested whatever it
    // is.
    const std::int32_t result = K_EditorWindow::Init(owner);
    for (std::int32_t kind : kDesignPartKinds) {
        K_Object* part = TakeSharedPart(kind);
        // A part that is missing or of another type turns into null in these casts, so code using
        // the kept pointers has to test them.
        switch (kind) {
            case kTransparencyKind:
                transparency_ = dynamic_cast<K_RadioPalette*>(part);
                SetOpacityPalette(transparency_);
                break;
            case kProfilesKind:
                profiles_ = dynamic_cast<K_ProfilePalette*>(part);
                break;
            case kDesignToolsKind:
                SetMainToolPalette(dynamic_cast<K_ToolPalette*>(part));
                break;
            case kShadingKind:
                shading_ = dynamic_cast<K_RadioPalette*>(part);
                SetShadingPalette(shading_);
                break;
            case kResizeSkewKind:
                SetResizeSkewPalette(dynamic_cast<K_ToolPalette*>(part));
                break;
            case kDepthRulerKind:
                depthRuler_ = part;
                break;
            // The other kinds in the list are asked for so that they exist; this class keeps no
            // pointer to them here.
            default:
                break;
        }
    }
    RequestSharedPane(kRulerCornerKind);
    // The loop above has taken the depth ruler, so it can now be aimed at this window and the
    // three rulers given their first ranges.
    AimDepthRuler();
    SyncRulers(kSyncPlaneRulers | kSyncDepthRuler | kSyncRanges);
    // SyncRulers has just loaded the box and set its flag. Clearing the flag makes the next use
    // read the settings afresh.
    boxFlags_ = 0;
    return result;
}

void K_DesignWindow::Free() {
    // The palette is shared between windows, so it is released only if it still points at this
    // one. Another window's binding must stay, but a pointer to a freed window must not.
    if (profiles_ && profiles_->Target() == this) profiles_->BindToWindow(nullptr);
    UnaimDepthRuler();
    K_EditorWindow::Free();
}

// Builds the parts special to design windows and leaves other kinds to the base class. The answer
// may be null when memory runs out.
K_Object* K_DesignWindow::CreatePane(K_Object* requester, std::int32_t kind) {
    switch (kind) {
        case kDesignToolsKind:
            return BuiltPalette<K_DesignToolPalette>();
        case kNoPaneKind:
            return nullptr;
        case kShadingKind:
            return BuiltPalette<K_ShadingPalette>();
        case kResizeSkewKind:
            return BuiltPalette<K_ResizeSkewPalette>();
        case kTransparencyKind:
            return BuiltPalette<K_TransparencyPalette>();
        case kProfilesKind:
            return BuiltPalette<K_ProfilePalette>();
        case kDepthRulerKind:
            return MakeDepthRuler();
        case kRulerCornerKind:
            return MakeRulerCorner();
        default:
            return K_EditorWindow::CreatePane(requester, kind);
    }
}

// ---- window events, title, tools --------------------------------------------------------------

void K_DesignWindow::WindowEvent(std::int32_t code) {
    // The palettes are shared, so on events other than these two the window takes them over: it
    // shows them in their panes, binds them to itself and aims the depth ruler.
    if (code != kWindowDeactivated && code != kWindowReactivated) {
        ShowInPalettePane(kMainPalettePaneKind, MainToolPalette());
        // The cast gives the list a single element type; the profile palette's own type differs
        // from that of the other two.
        for (K_RadioPalette* palette :
             {transparency_, static_cast<K_RadioPalette*>(profiles_), shading_})
            if (palette) palette->BindToWindow(this);
        ShowInPalettePane(kOpacityPalettePaneKind, transparency_);
        ShowInPalettePane(kProfilePalettePaneKind, profiles_);
        ShowInPalettePane(kShadingPalettePaneKind, shading_);
        AimDepthRuler();
        // The bit for the plane rulers is absent, so the depth ruler alone gets a new range.
        SyncRulers(kSyncDepthRuler | kSyncRanges | 8);
    }
    K_EditorWindow::WindowEvent(code);
    if (code == kWindowCreated) {
        // A new window shows its home point at the middle of its view, whatever its size.
        CentreViewOnHome();
        PlaceDepthRuler();
        // The argument is ignored: SetTitle takes the caption from the view kind.
        SetTitle(nullptr);
        // The Textures bar serves the design windows: a new one shows it in the side bar.
        if (auto* document = dynamic_cast<K_Document*>(NextHandler());
            document && !(document->VisibleBarsMask() & kVisibleTexturesBar))
            document->ShowOrHideBar(kTexturesBarKind, 3);
    }
    // Ends up in this class's ReceiveCommand, which drops the cached box, so after a window event
    // the box is read from the settings again.
    ReceiveCommand(nullptr, kNoticeRefresh, kCodeDepthRuler, 0);
}

// Whatever text is passed in, the title is the caption of the direction shown.
void K_DesignWindow::SetTitle(const char*) {
    K_Controller::SetTitle(DesignViewCaption(CurrentViewKind()));
}

// The view's record knows the direction best; the stored kind serves while there is no record.
std::int32_t K_DesignWindow::CurrentViewKind() const {
    const ViewRecord* record = Mapping();
    return record ? record->Kind() : ViewKind();
}

// Prefers the view's own record, then the one in the window's controller record. It may be null,
// which callers have to allow for.
const ViewRecord* K_DesignWindow::Mapping() const {
    if (const ViewRecord* own = ViewRecordOfView()) return own;
    return Record() ? Record()->view : nullptr;
}

void K_DesignWindow::ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) {
    // Read before anything below records the new tool, because the last step depends on the tool
    // being left.
    const std::int32_t before = RecordedTool();
    // These tools are recorded here and do not reach the base class.
    if (code == kToolObserverMove || code == kToolObserverTurn || code == kToolConnect ||
        code == kToolDesignUnbuttoned) {
        RecordTool(code);
    } else if (IsProfileButton(code)) {
        // A double click applies the profile in the view. A single click needs nothing more from
        // the window, as ProfileFromPalette reads the choice from the palette later.
        if (click == kDoubleClickKind) {
            const ProfileChoice choice = ProfileForCode(code);
            ApplyProfileInView(choice.kind, choice.mode);
        }
    } else {
        K_EditorWindow::ToolChosen(code, modifiers, click);
    }
    // Leaving the polygon or resize tool abandons a drag that may be unfinished. Otherwise a tool
    // override of 1 is ended, unless the new tool is the zoom rectangle.
    if (before == kToolPolygon || before == kToolResize)
        CancelViewDrag();
    else if (code != kToolZoomRectangle && ToolOverride() == 1)
        SelectTool(0);
}

// ---- commands and notices -------------------------------------------------------------------

void K_DesignWindow::Forward(std::int32_t kind, std::int32_t code, std::int32_t value) {
    // Names this window as the sender, which lets Notice recognise its own news. Without a
    // document above, the command is dropped.
    if (K_Controller* document = Upward()) document->ReceiveCommand(this, kind, code, value);
}

// Sends without a sender, so no window can take the news for its own and skip it.
void K_DesignWindow::ToDocument(std::int32_t kind, std::int32_t code, std::int32_t value) {
    if (K_Controller* document = Upward()) document->ReceiveCommand(nullptr, kind, code, value);
}

void K_DesignWindow::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                    std::int32_t value) {
    // The base class sees each command first. A case below that returns without forwarding keeps
    // the command from the document.
    K_EditorWindow::ReceiveCommand(sender, kind, code, value);
    switch (kind) {
        case kNoticeComing:
            // If no layer could be added to the list, the document hears nothing of it.
            if (code == kCodeLayers && !NewLayerInList()) return;
            Forward(kind, code, value);
            return;
        case kNoticeRemoval:
            switch (code) {
                case kCodeLayers:
                    // Deleting a layer affects the objects on it, so after a successful deletion
                    // the document is told of a removed selection, not of a layer.
                    if (HandleLayerCommand(CurrentLayer(), kLayerCommandDelete, kCodeLayers) == 1)
                        Forward(kNoticeRemoval, kCodeSelection, value);
                    return;
                case kCodeDepthRuler:
                    // The ruler is going away; the pointer is dropped so that it is not used
                    // afterwards.
                    depthRuler_ = nullptr;
                    return;
                case kCodeHorizontalMarks:
                case kCodeVerticalMarks:
                    return;
                default:
                    Forward(kind, code, value);
                    return;
            }
        case kNoticeChange:
            switch (code) {
                case kCodeLayers:
                    RedrawPane(kLayerListKind, 3);
                    return;
                case kCodeDesignBox:
                    // The cached box is stale from here on. It is dropped before the document is
                    // told, because the document's answer may already ask for the range.
                    boxFlags_ = 0;
                    Forward(kind, code, value);
                    return;
                case kCodeInfoValues:
                    // New values in the info palette reach the document as a change of the design
                    // box.
                    ToDocument(kNoticeChange, kCodeDesignBox, 0);
                    return;
                case kCodeColour:
                    ViewTakesColour();
                    return;
                case kCodeSelectedTexture:
                    ViewTakesTexture();
                    return;
                case kCodeEditStep:
                    return;
                case kCodeZoomAndTools:
                    RedrawPane(kDesignViewPaneKind, 1);
                    RedrawPane(kDepthRulerKind, 1);
                    return;
                default:
                    Forward(kind, code, value);
                    return;
            }
        case kNoticeEdit:
            switch (code) {
                case kCodeLayers:
                    RedrawPane(kLayerListKind, 1);
                    Forward(kind, code, value);
                    return;
                case kCodeDesignBox:
                    // Differs from a change of the box in that the document gets no sender and the
                    // depth ruler is redrawn at once.
                    boxFlags_ = 0;
                    ToDocument(kNoticeEdit, kCodeDesignBox, 0);
                    RedrawPane(kDepthRulerKind, 1);
                    return;
                case kCodeColour:
                    RedrawPane(kColourBarKind, 1);
                    ViewTakesColour();
                    return;
                case kCodeSelectedTexture:
                    ViewTakesTexture();
                    return;
                case kCodeEditStep:
                    return;
                case kCodeLayerContents:
                    // For the document, edited layer contents become a changed selection.
                    ToDocument(kNoticeChange, kCodeSelection, 0);
                    return;
                case kCodeRulerOrigin:
                    ToDocument(kNoticeEdit, kCodeRulerOrigin, 0);
                    return;
                default:
                    Forward(kind, code, value);
                    return;
            }
        case kNoticeRefresh:
            switch (code) {
                case kCodeDesignBox:
                case kCodeDepthRuler:
                    // Nothing is redrawn or forwarded; the next request for a range reads the box
                    // again. WindowEvent ends with the depth ruler's code.
                    boxFlags_ = 0;
                    return;
                case kCodeZoomAndTools:
                    PressToolButton(0, 2);
                    return;
                default:
                    Forward(kind, code, value);
                    return;
            }
        default:
            return;
    }
}

void K_DesignWindow::Notice(K_Object* sender, std::int32_t kind, std::int32_t code,
                            std::int32_t value) {
    // A depthReason of 0 leaves the depth ruler alone, which suits changes to the horizontal and
    // vertical marks.
    const auto rulersAndView = [this](std::int32_t depthReason) {
        RedrawPane(kHorizontalRulerKind, -1);
        RedrawPane(kVerticalRulerKind, -1);
        if (depthReason != 0) RedrawPane(kDepthRulerKind, depthReason);
        RedrawPane(kDesignViewPaneKind, 1);
    };
    switch (kind) {
        case kNoticeEvent:
            switch (code) {
                case kCodeSelection:
                    RedrawPane(kDesignViewPaneKind, kRelayoutPane);
                    return;
                case kCodeObserver:
                    RedrawObserverInView();
                    return;
                case kNoticeDocumentRead:
                case kNoticeResetScene:
                    // A document just read and a reset scene share the steps that follow; taking
                    // over the document is needed for the first alone.
                    if (code == kNoticeDocumentRead) TakeReadDocument();
                    LayerListTakesDocumentRows();
                    SyncRulers(kSyncGuides);
                    // Applies the zoom the window already has, so the factor stays while whatever
                    // depends on it is set up for the new contents.
                    SetZoom(ZoomFactor(), 1);
                    // Handled by this class's own ReceiveCommand, which redraws the view and the
                    // depth ruler.
                    ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
                    return;
                default:
                    return;
            }
        case kNoticeComing:
            // The window that sent the news does not redraw for its own new object. Forward
            // supplies the sender that makes this test work.
            if ((code == kCodeObject || code == kCodeSelection) && sender != this)
                RedrawPane(kDesignViewPaneKind, 3);
            return;
        case kNoticeRemoval:
            if (code == kCodeObject || code == kCodeSelection)
                RedrawPane(kDesignViewPaneKind, 3);
            else if (code == kCodeLayers)
                RedrawPane(kDesignViewPaneKind, kRelayoutPane);
            return;
        case kNoticeChange:
            switch (code) {
                case kCodeSelection:
                case kCodeLayerContents:
                    RedrawPane(kDesignViewPaneKind, 3);
                    return;
                case kCodeLayers:
                    RedrawPane(kDesignViewPaneKind, 1);
                    return;
                case kCodeDesignBox:
                    // Drops the cache but leaves the rulers as they are; they follow when the edit
                    // notice arrives.
                    boxFlags_ = 0;
                    return;
                case kCodeInfoValues:
                    RedrawPane(kInfoPaletteKind, 3);
                    return;
                case kCodeColour:
                    RedrawPane(kColourBarKind, 1);
                    return;
                case kCodeObserver:
                    RedrawObserverInView();
                    return;
                default:
                    return;
            }
        case kNoticeEdit:
            switch (code) {
                case kCodeObject:
                case kCodeSelection:
                case kCodeLayerContents:
                    RedrawPane(kDesignViewPaneKind, 3);
                    return;
                case kCodeDesignBox:
                    // The flag must be cleared before SyncRulers, which would otherwise hand the
                    // rulers the old cached box.
                    boxFlags_ = 0;
                    SyncRulers(kSyncPlaneRulers | kSyncDepthRuler | kSyncRanges);
                    RedrawPane(kHorizontalRulerKind, -1);
                    RedrawPane(kVerticalRulerKind, -1);
                    RedrawPane(kDepthRulerKind, -1);
                    return;
                case kCodeInfoValues:
                    RedrawPane(kInfoPaletteKind, 3);
                    return;
                case kCodeColour:
                    RedrawPane(kColourBarKind, 3);
                    return;
                case kCodeObserver:
                    RedrawObserverInView();
                    return;
                case kCodeSelectObject:
                    // Restoring the panes comes first, so the object is centred in whatever layout
                    // that leaves.
                    if (auto* document = dynamic_cast<K_Document*>(Upward()))
                        document->RestoreSavedPanes(nullptr);
                    if (sender) SelectAndCentreInView(sender, value);
                    return;
                case kCodeSurfaceToEdit:
                    // A sender of another type turns into null here, and OpenSurfaceEditor ignores
                    // null.
                    OpenSurfaceEditor(dynamic_cast<K_SurfaceToEdit*>(sender));
                    return;
                case kCodeRulerOrigin:
                    SyncRulers(kSyncPlaneRulers | kSyncDepthRuler | 8);
                    rulersAndView(1);
                    return;
                case kCodePreferences:
                    // Not forced, so ApplySettings may leave the box and home point alone when the
                    // defaults' Modified answers -1.
                    ApplySettings(Settings(), 0);
                    return;
                case kCodeHorizontalMarks:
                case kCodeVerticalMarks:
                    SyncRulers(kSyncPlaneRulers | kSyncGuides);
                    rulersAndView(0);
                    return;
                default:
                    return;
            }
        case kNoticeRefresh:
            switch (code) {
                case kCodeSelection:
                case kCodeSlices:
                    RedrawPane(kDesignViewPaneKind, kRelayoutPane);
                    return;
                case kCodeLayers:
                    RedrawPane(kLayerListKind, kRelayoutPane);
                    return;
                case kCodeHorizontalMarks:
                    // The guide list was read again (the preferences were taken).
                    SyncRulers(kSyncGuides);
                    rulersAndView(0);
                    return;
                case kCodeDesignBox:
                    boxFlags_ = 0;
                    return;
                case kCodeZoomAndTools:
                    RecordTool(kToolSelect);
                    PressToolButton(0, 1);
                    return;
                case kCodeObserver:
                    RedrawObserverInView();
                    return;
                case kCodeDepthRuler:
                    ViewMenuTakesWindow();
                    return;
                case kCodeObjectsPlaced:
                    RedrawPane(kDesignViewPaneKind, kRelayoutPane);
                    return;
                default:
                    return;
            }
        default:
            return;
    }
}

// ---- the design box and the rulers ----------------------------------------------------------

void K_DesignWindow::LoadDesignBox(std::uint8_t flag) {
    // Without settings the box keeps its earlier values, yet the flag is still set, so the lookup
    // is not repeated until something clears boxFlags_.
    if (auto* settings = dynamic_cast<K_Settings*>(Settings()); settings && settings->Defaults()) {
        boxFrom_ = settings->Defaults()->depthFrom;
        boxTo_ = settings->Defaults()->depthTo;
    }
    boxFlags_ |= flag;
}

// Loads the box on first use. The two ends come as stored, so from may be greater than to; the
// overload that takes the axis first puts them in order.
void K_DesignWindow::DesignRange(Fixed* to, Fixed* from, std::int32_t axis) {
    if (!(boxFlags_ & kBoxLoaded)) LoadDesignBox(kBoxLoaded);
    *to = Component(boxTo_, axis);
    *from = Component(boxFrom_, axis);
}

Fixed K_DesignWindow::DesignRangeCentre(std::int32_t axis) {
    Fixed to = 0;
    Fixed from = 0;
    DesignRange(&to, &from, axis);
    // The difference is taken in 64 bits because it can exceed what the ends themselves need: raw
    // values from -2000000000 to 2000000000 lie 4000000000 apart, and half of that added to the
    // lower end gives 0. An odd difference is cut towards from: 3 to 10 gives 6, while 10 to 3
    // gives 7.
    return static_cast<Fixed>(from + (static_cast<std::int64_t>(to) - from) / 2);
}

void K_DesignWindow::RulersTakeRanges(std::int32_t flags) {
    // Uses the same bits as SyncRulers: 1 for the horizontal and vertical rulers, 2 for the depth
    // ruler. Entries 0, 1 and 2 of rulerRanges_ follow that order.
    if (flags & 1) {
        GiveRulerRange(0, rulerRanges_[0]);
        GiveRulerRange(1, rulerRanges_[1]);
    }
    if (flags & 2) GiveRulerRange(2, rulerRanges_[2]);
}

void K_DesignWindow::RulerSteps(Fixed* h, Fixed* v) {
    K_EditorWindow::RulerSteps(h, v);
}

// True for a valid kind that differs from the present one, so asking for the direction already
// shown counts as no turn.
bool DesignViewTurnsTo(std::int32_t currentKind, std::int32_t kind) {
    return kind != currentKind && kind >= 1 && kind <= 6;
}

// The form the design view asks for through its site. It sorts the ends: a box from 5 to 2 gives a
// maximum of 5 and a minimum of 2.
void K_DesignWindow::DesignRange(std::int32_t axis, Fixed* maximum, Fixed* minimum) {
    Fixed to = 0;
    Fixed from = 0;
    DesignRange(&to, &from, axis);
    *maximum = std::max(to, from);
    *minimum = std::min(to, from);
}

void K_DesignWindow::DepthExtent(IntRect* rect) {
    if (!(boxFlags_ & kBoxLoaded)) LoadDesignBox(kBoxLoaded);
    const ViewRecord* record = Mapping();
    Fixed a = boxFrom_.z;
    Fixed b = boxTo_.z;
    if (record) {
        // Both corners are projected because the direction of view may turn the depth axis round,
        // and then the corner called from is no longer the lower one.
        a = record->ProjectPoint(0, boxFrom_).z;
        b = record->ProjectPoint(0, boxTo_).z;
    }
    rect->left = rect->right = 0;
    // The top holds the greater depth, unlike a screen rectangle, where it holds the smaller
    // number. Corners projected to depths 0 and -96 give top 0 and bottom -96.
    rect->top = FixedRoundHalfUp(std::max(a, b));
    rect->bottom = FixedRoundHalfUp(std::min(a, b));
}

void K_DesignWindow::SyncRulers(std::int32_t flags) {
    if (flags & kSyncRanges) {
        // Indexed by axis number, 1 to 3, so entry 0 stays unused by the lookups below.
        RulerRange byAxis[4];
        for (std::int32_t axis : {3, 1, 2})
            DesignRange(&byAxis[axis].to, &byAxis[axis].from, axis);
        const ViewRecord* record = Mapping();
        if (flags & kSyncPlaneRulers) {
            // The rulers follow the view, not fixed axes. If the view's vertical direction runs
            // along world z, the vertical ruler takes byAxis[3].
            rulerRanges_[0] = byAxis[WorldAxisOf(record, FixedVector3{kFixedOne, 0, 0}, 1)];
            rulerRanges_[1] = byAxis[WorldAxisOf(record, FixedVector3{0, kFixedOne, 0}, 2)];
        }
        if (flags & kSyncDepthRuler) rulerRanges_[2] = byAxis[record ? record->DepthAxis() : 3];
        // The flags pass straight through, so only the rulers whose ranges were just set are given
        // them.
        RulersTakeRanges(flags);
    }
    // The origin offered under bit 8 is kept by no ruler.
    if (flags & kSyncGuides) ShowSharedGuides();
}

void K_DesignWindow::ShowSharedGuides() {
    // The design windows of a document show and edit one guide list: the defaults', which the
    // document saves with its preferences.
    auto* settings = dynamic_cast<K_Settings*>(Settings());
    if (K_DefaultSettings* defaults = settings ? settings->Defaults() : nullptr)
        UseGuideList(defaults->rulers);
    // Runs even without settings; the rulers then keep the guide list they had.
    ConfigureRulers();
}

// ---- the preferences ------------------------------------------------------------------------

void K_DesignWindow::ApplySettings(K_Object* object, std::int32_t forced) {
    // The base class gets the object whatever its type; the rest needs settings that hold
    // defaults. Unless forced, nothing more happens when Modified answers -1.
    K_EditorWindow::ApplySettings(object, forced);
    auto* settings = dynamic_cast<K_Settings*>(object);
    K_DefaultSettings* defaults = settings ? settings->Defaults() : nullptr;
    if (!defaults || (!forced && defaults->Modified() == -1)) return;
    if (!(defaults->depthFrom == boxFrom_) || !(defaults->depthTo == boxTo_)) {
        boxFrom_ = defaults->depthFrom;
        boxTo_ = defaults->depthTo;
        // The box was just copied from the settings passed in. Marking it loaded keeps SyncRulers
        // from reading it again through Settings(), which need not be the same object.
        boxFlags_ |= kBoxLoaded;
        SyncRulers(kSyncPlaneRulers | kSyncDepthRuler | kSyncRanges);
        RedrawPane(kHorizontalRulerKind, 1);
        RedrawPane(kVerticalRulerKind, 1);
        RedrawPane(kDepthRulerKind, 1);
    }
    // Done even when the box has not changed, since the home point can change by itself.
    ViewTakesHomePoint(defaults->home);
    SyncRulers(kSyncPlaneRulers | 8);
}

// ---- for the design view --------------------------------------------------------------------

bool K_DesignWindow::RedrawSelection(K_ObjectNode* object, const K_Array* list) {
    // Lets the document redraw the marks in its design views together. Answering false makes the
    // calling view draw them itself.
    auto* document = dynamic_cast<K_Document*>(Upward());
    if (!document) return false;
    document->RedrawSelectionInDesignViews(object, list);
    return true;
}

void K_DesignWindow::OpenSurfaceEditor(const K_SurfaceToEdit* target) {
    auto* document = dynamic_cast<K_Document*>(Upward());
    if (!document || !target || !target->object) return;
    // The target names an object and one of its surfaces; if the object has no such surface, no
    // editor opens.
    K_Surface* surface = target->object->GetSurface(target->surface);
    if (surface)
        document->ShowEditor(target->object, DoubleToFixed(ZoomFactor()), surface,
                             kSurfaceEditorKind);
}

std::int32_t K_DesignWindow::CheckNewObjectLayer() {
    // A new object goes on the current layer, so that is the layer whose flags are checked.
    return CheckLayerFlagsForNewObject(CurrentLayer());
}

void K_DesignWindow::ProfileFromPalette(std::int32_t* kind, std::int32_t* mode) {
    // Without a palette the lookup gets code 0, so the default profile is whatever ProfileForCode
    // answers for 0. Both pointers must be valid.
    const ProfileChoice choice = ProfileForCode(profiles_ ? profiles_->FirstChosenCode(0) : 0);
    *kind = choice.kind;
    *mode = choice.mode;
}
