// K_DesignWindow: the editor window of kind 75, which shows the whole level of its document in
// one of the six axis directions through a design view.  Besides what every editor window has it
// keeps a copy of the design box (the "From" and "To" corners of the default preferences'
// "Depth:" setting), shares the document's depth ruler (pane kind 36, in a window of its own),
// shows the design palettes (the design tools, transparency, profiles, shading, resize and skew,
// with the shared lock/hide and shape palettes and the layers palette) in the shared palette
// panes whenever it becomes active, turns the window commands of its view, palettes and rulers
// into redraws and into commands for the document, and answers the document's notices.
// InstallDesignEditorMaker hands the document the maker of these windows.
//
// The controller is portable; what it asks of its panes and of its design view goes through the
// protected hooks, which design_window_win32.cpp implements and design_window_headless.cpp
// leaves empty.
#pragma once

#include <cstdint>

#include "design/design_view.h"
#include "design/editor_window.h"
#include "math/fixed_vector.h"

class K_ProfilePalette;
class K_SurfaceToEdit;
class K_RadioPalette;

// The pane kinds of the design window's parts.
inline constexpr std::int32_t kDepthRulerKind = 36;
inline constexpr std::int32_t kRulerCornerKind = 37;
inline constexpr std::int32_t kDesignViewPaneKind = 5;
// The reason under which RedrawPane relayouts a pane instead of drawing it.
inline constexpr std::int32_t kRelayoutPane = 0x7FFF;

class K_DesignWindow : public K_EditorWindow, public DesignViewSite {
public:
    // The view number, the editor window's set-up, then the parts asked of the document: 101,
    // 102, 15, 17, 67, 12, 65, 10, 36 and 37 (whose answer is not kept); the rulers' ranges from
    // the design box (SyncRulers (7)); the box copy then counts as not loaded.
    std::int32_t Init(K_Object* owner) override;
    // Every event but 2 and 12 first shows the design palettes in the shared palette panes (2
    // the tools, 97 transparency, 98 profiles, 4 shading) bound to this window and gives the
    // depth ruler this window; then the editor window's reaction; 3 then puts the depth ruler
    // into its window, titles the window and shows the document's Textures bar when it is
    // hidden.  Every event ends with the command (0, 7, 1025, 0): the box copy is stale.
    void WindowEvent(std::int32_t code) override;
    // The profiles palette and the depth ruler, when aimed at this window, let go of it; then
    // the editor window's release.
    void Free() override;
    // 15 the design tools, 17 shading, 65 resize and skew, 101 transparency, 102 profiles, each
    // built; 16 nothing; 36 the depth ruler (axis 3, vertical); 37 the ruler corner; other kinds
    // as every editor window makes them.
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    // The text is not used: "<view> View" by the view kind (1 Top ... 6 Left).
    void SetTitle(const char* text) override;
    // A design view (none without windows).
    K_EditView* CreateView() override;
    // Codes 10, 11, 67 and 400 are recorded as they are; a double click on a profile button
    // applies its profile to the selection; the rest as every editor window.  Afterwards a drag
    // of the polygon (53) or resize (140) tool is cancelled; else a zoom override ends unless the
    // code is 91.
    void ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) override;
    // Records the command (and lets the editor window act on kind 1012), then the design
    // window's table: redraws, and commands forwarded to the document as (this, kind, code,
    // value).
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    // The document's notices: redraws and relayouts of the panes, the observer, the design box,
    // the rulers and the notice (6, 1019) that selects and centres an object.
    void Notice(K_Object* sender, std::int32_t kind, std::int32_t code,
                std::int32_t value) override;
    // The preferences (a K_Settings): the sections modified since the last application, or all
    // of them with `forced`: the design box corners and the home point of the defaults.
    void ApplySettings(K_Object* settings, std::int32_t forced) override;

    // ---- DesignViewSite ----
    // The same kind does nothing.  Otherwise the selection's centre (or the point under the
    // view's centre) stays on its pixel while the view turns to the kind; the window is retitled.
    void ChangeViewKind(std::int32_t kind) override;
    std::int32_t CheckNewObjectLayer() override;
    // The profile palette's first pressed button (ProfileForCode); (1, 3) without one.
    void ProfileFromPalette(std::int32_t* kind, std::int32_t* mode) override;
    // The document's profile palette while the window holds it; null before.
    K_ProfilePalette* ProfilePalette() const { return profiles_; }
    void RulerSteps(Fixed* h, Fixed* v) override;
    // The design box along an axis, ordered.
    void DesignRange(std::int32_t axis, Fixed* maximum, Fixed* minimum) override;
    // The view's selected prisms along the axis take the design box's range there (a double
    // click on a ruler's range mark).
    void ApplyDepthRange(std::int32_t axis);
    // The colour bar shows the colour and the view takes it for new objects.
    void TakePickedColour(const RgbColor& colour) override;
    // Every design view of the document draws the marks of the object and of the list; false
    // (the view draws them itself) when the window has no document.
    bool RedrawSelection(K_ObjectNode* object, const K_Array* list) override;
    // This window's design view draws the marks of the object and of the list.
    void DrawSelectionHandles(K_Object* object, const K_Array* list) override;

    // ---- the design box ----
    // The "To" and "From" components along an axis (1 x, 2 y, 3 z), the box loaded first when its
    // copy is stale; not ordered.
    void DesignRange(Fixed* to, Fixed* from, std::int32_t axis);
    // The middle of the design box along an axis, where the depth ruler centres: half the way
    // from "From" to "To", rounded toward "From".
    Fixed DesignRangeCentre(std::int32_t axis);
    // Copies both corners from the default preferences and ORs the flag into the box flags.
    void LoadDesignBox(std::uint8_t flag);
    // The depth ruler's content bounds: left and right 0, top the larger and bottom the smaller
    // depth of the box's corners in whole units (a fraction of a half or more rounds up).
    void DepthExtent(IntRect* rect);
    std::uint8_t BoxFlags() const { return boxFlags_; }
    // Brings the rulers in line with the design box and the preferences: bit 4 reads the ranges
    // (bit 1 for the horizontal and vertical rulers, bit 2 for the depth ruler), bit 8 offers the
    // origin, bit 16 the guides (ShowSharedGuides).
    void SyncRulers(std::int32_t flags);
    // The window takes the guide list of the document's defaults and its rulers show it.
    void ShowSharedGuides();
    // The range (to, from) the rulers were last given: 0 horizontal, 1 vertical, 2 depth.
    struct RulerRange {
        Fixed to = 0;
        Fixed from = 0;
    };
    const RulerRange& RulerRangeOf(std::int32_t ruler) const { return rulerRanges_[ruler]; }
    // The shared depth ruler (null once the document announced that it is gone).
    K_Object* DepthRuler() const { return depthRuler_; }
    // The view kind of the window's view record (0 without one).
    std::int32_t CurrentViewKind() const;

protected:
    // ---- what the window asks of its panes and its view (nothing without windows) ----
    // Redraws the pane of a kind (5 the view, 8 the colour bar, 9 the info palette, 10 the
    // layer list, 36 the depth ruler, 1036 and 1037 the rulers) with the reason, or relayouts it
    // (kRelayoutPane).
    virtual void RedrawPane(std::int32_t kind, std::int32_t reason);
    // The view takes the colour bar's colour, or the selected texture.
    virtual void ViewTakesColour();
    virtual void ViewTakesTexture();
    virtual void RedrawObserverInView();
    // Selects the object (unless it is locked) and centres the view on it.
    virtual void SelectAndCentreInView(K_Object* object, std::int32_t value);
    virtual void ViewTakesHomePoint(const FixedVector3& home);
    // Scrolls the view so that its home point lies at its middle (a new window's first layout).
    virtual void CentreViewOnHome();
    virtual void CancelViewDrag();
    // The profile (kind, mode) for the selected objects.
    virtual void ApplyProfileInView(std::int32_t kind, std::int32_t mode);
    // The layers palette asks for a new layer: 1 when one was made.
    virtual std::int32_t NewLayerInList();
    // A document was read: the colour bar takes its new-object defaults and is redrawn, and the
    // view binds to the window again (outlines for the objects read, targets on the world root).
    virtual void TakeReadDocument();
    // The layers palette shows the document's layers afresh, its first row selected.
    virtual void LayerListTakesDocumentRows();
    // The depth ruler goes into its framework window when that has no panes yet.
    virtual void PlaceDepthRuler();
    // The view's pop-up menu takes this window as its owner.
    virtual void ViewMenuTakesWindow();

private:
    // The notice (6, 1020): the surface editor on the sender's object and surface.
    void OpenSurfaceEditor(const K_SurfaceToEdit* target);
    // The document's command receiver gets (this, kind, code, value).
    void Forward(std::int32_t kind, std::int32_t code, std::int32_t value);
    void ToDocument(std::int32_t kind, std::int32_t code, std::int32_t value);
    // The view record the window's view maps through, or the one the document handed over.
    const ViewRecord* Mapping() const;
    // Platform parts of the pane factory: the depth ruler and the ruler corner.
    K_Object* MakeDepthRuler();
    K_Object* MakeRulerCorner();
    // The depth ruler takes the view's depth axis.
    void AimDepthRuler();
    // The depth ruler, when it serves this window, serves none (nothing without windows).
    void UnaimDepthRuler();
    // The depth ruler shows the middle of the design box along its axis.
    void CentreDepthRulerOnDesignBox();
    // The rulers show the ranges SyncRulers read (bit 1 the horizontal and vertical ruler,
    // bit 2 the depth ruler) on their range marks.
    void RulersTakeRanges(std::int32_t flags);
    // Ruler 0 (horizontal), 1 (vertical) or 2 (depth) shows the range on its range mark.
    void GiveRulerRange(std::int32_t ruler, const RulerRange& range);

    K_RadioPalette* transparency_ = nullptr;
    K_ProfilePalette* profiles_ = nullptr;
    K_RadioPalette* shading_ = nullptr;
    K_Object* depthRuler_ = nullptr;
    FixedVector3 boxFrom_{};
    FixedVector3 boxTo_{};
    std::uint8_t boxFlags_ = 0;
    RulerRange rulerRanges_[3];
};

// The caption of a design window of view kind 1 to 6 ("Top View" ... "Left View"); "View" for
// other kinds.
const char* DesignViewCaption(std::int32_t viewKind);

// Whether a design view of `currentKind` turns to `kind`: only to another of the six directions
// (1 Top ... 6 Left).
bool DesignViewTurnsTo(std::int32_t currentKind, std::int32_t kind);

// The document makes its design editors (kind 75) as design windows from now on; the other
// kinds stay stand-ins.
void InstallDesignEditorMaker();
