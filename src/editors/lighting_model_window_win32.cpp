// The lighting-model window: its panes, window events, layout and commands.
#include "editors/lighting_model_window.h"

#include <new>

#include "app/button_palettes.h"
#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/scene_host.h"
#include "app/subject_button_pane.h"
#include "core/alert.h"
#include "editors/light_list_pane.h"
#include "editors/lighting_model_window_rules.h"
#include "editors/lighting_preview_pane.h"
#include "model/light.h"
#include "model/model_object.h"
#include "ui/palette_pane.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kToolButtonWidth = 54;
constexpr std::int32_t kOpaque = 0xFFFF;
constexpr std::int32_t kBothSides = 1;

K_DocumentEditor* MakeLightingEditor(std::int32_t kind) {
    // Null means either another kind or no memory. The window returned has not been through Init
    // yet.
    if (kind != kLightingEditorKind) return nullptr;
    return new (std::nothrow) K_LightingModelWindow;
}

void AddOnce(K_Window* window, K_Pane* pane) {
    // Window events come repeatedly, and this test keeps a pane from being added again to the
    // window it is already in.
    if (window && pane && pane->OwnerWindow() != window) window->AddPane(pane);
}

void TakeOut(K_Pane* pane) {
    if (pane && pane->OwnerWindow()) pane->OwnerWindow()->RemovePane(pane);
}

void Redraw(K_Pane* pane) {
    // A pane without a native window has nothing to repaint yet.
    if (pane && pane->GetHwnd()) pane->Invalidate();
}

}  // namespace

void InstallLightingEditorMaker() {
    gLightingEditorMaker = MakeLightingEditor;
}

// ---- set-up and release ------------------------------------------------------------------------

std::int32_t K_LightingModelWindow::Init(K_Object* owner) {
    const std::int32_t result = K_DocumentEditor::Init(owner);
    TakeViewIdentity();
    target_ = EditedObject();
    preview_ = new (std::nothrow) K_LightingPreviewPane;
    // Without memory the preview stays null, and the methods that use it test for that.
    if (preview_) {
        preview_->Init(0);
        preview_->SetEditor(this);
    }
    previewOwned_ = true;
    K_Controller* document = Upward();
    for (std::int32_t kind : kLightingPaneKinds) {
        // The document may answer with null or with a pane of another class. The casts below turn
        // both into null, so each later use of a pane member tests it first.
        K_Object* part = document ? document->CreatePane(this, kind) : nullptr;
        switch (kind) {
            case kSubjectPaneKind:
                subject_ = dynamic_cast<K_SubjectButtonPane*>(part);
                break;
            case kPalettePaneKind:
                palettePane_ = dynamic_cast<K_PalettePane*>(part);
                break;
            case kToolPaletteKind:
                toolPalette_ = dynamic_cast<K_ToolPalette*>(part);
                break;
            case kColourBarPaneKind:
                colourBar_ = dynamic_cast<K_ColorBarPane*>(part);
                break;
            case kLightListPaneKind:
                lightList_ = dynamic_cast<K_LightListPane*>(part);
                break;
            case kLightPalettePaneKind:
                lightPalettePane_ = dynamic_cast<K_PalettePane*>(part);
                break;
            case kLightToolsKind:
                lightTools_ = dynamic_cast<K_AxisLockPalette*>(part);
                break;
            default:
                break;
        }
    }
    selectedLight_ = -1;
    modified_ = 0;
    return result;
}

void K_LightingModelWindow::Free() {
    // The question has to come before ReleasePanes, which forgets the preview whose working lights
    // would be applied. Without a preview there is nothing to apply and nothing is asked.
    if (modified_ && preview_ && ShowQuestionAlert(kApplyLightsQuestion, "Cancel", "Apply", 0) == 1)
        ReceiveCommand(this, kNoticeEdit, kApplyFromMenu, 0);
    ReleasePanes();
    K_DocumentEditor::Free();
}

void K_LightingModelWindow::Freeing(const void* thing) {
    if (!target_) return;
    // The notice is matched by address alone, against the target and against its owner. Other
    // freed things leave the window as it is.
    if (thing != target_ && thing != static_cast<const void*>(target_->Owner())) return;
    // With a null target, Load and ApplyToTarget return at once, so a late command cannot reach
    // the freed object.
    target_ = nullptr;
    SetEditedObject(nullptr);
    // The working copy has no object to go to: closing asks nothing.
    modified_ = 0;
}

void K_LightingModelWindow::ReleasePanes() {
    // The shared panes outlive the window: none of them may call it any more, and the palette
    // column shows them no longer.
    if (lightList_) {
        // The rows go first, since they point at lights of the preview's working list, which this
        // window is about to let go of.
        lightList_->ClearLights();
        lightList_->SetEditor(nullptr);
    }
    if (subject_) subject_->SetOwnerController(nullptr);
    // The bar is shared, so it is detached only while it still belongs to this window; another
    // owner set since then is kept.
    if (colourBar_ && colourBar_->Owner() == this) colourBar_->SetOwner(nullptr);
    if (lightTools_) lightTools_->SetTarget(nullptr);
    if (toolPalette_) toolPalette_->SetTarget(nullptr);
    for (K_Pane* pane : {static_cast<K_Pane*>(palettePane_), static_cast<K_Pane*>(subject_),
                         static_cast<K_Pane*>(lightList_)})
        TakeOut(pane);
    if (auto* document = dynamic_cast<K_Document*>(NextHandler()))
        document->ReleaseTexturesBarTarget(this);
    if (preview_) {
        // The preview may live on in its window after this object is gone, so it must not keep the
        // pointer back. It is destroyed here only if no window ever took it.
        preview_->SetEditor(nullptr);
        // A preview in the window goes with the window.
        if (previewOwned_ && !preview_->OwnerWindow()) preview_->Destroy();
    }
    // Forgetting the pointer makes later calls that need the preview do nothing.
    preview_ = nullptr;
}

// Makes a new pane on each call, null without memory, and keeps no pointer to it. The kinds
// handled are the same seven that Init asks the document for.
K_Object* K_LightingModelWindow::CreatePane(K_Object*, std::int32_t kind) {
    switch (kind) {
        case kLightPalettePaneKind:
        // Both palette panes are of one class and differ by the button group they get later: the
        // tool palette in BindPanes, the light tools in PlacePaletteColumn.
        case kPalettePaneKind: {
            auto* pane = new (std::nothrow) K_PalettePane;
            if (pane) pane->Init(0);
            return pane;
        }
        case kColourBarPaneKind: {
            auto* bar = new (std::nothrow) K_ColorBarPane;
            if (bar) bar->Init(0);
            return bar;
        }
        case kLightToolsKind: {
            auto* palette = new (std::nothrow) K_AxisLockPalette;
            if (palette) palette->Build(0);
            return palette;
        }
        case kLightListPaneKind: {
            auto* list = new (std::nothrow) K_LightListPane;
            if (list) list->Init(0);
            return list;
        }
        case kSubjectPaneKind: {
            auto* subject = new (std::nothrow) K_SubjectButtonPane;
            if (subject) subject->Init(0);
            return subject;
        }
        case kToolPaletteKind: {
            auto* palette = new (std::nothrow) K_ToolPalette;
            if (palette) palette->Build(0);
            return palette;
        }
        default:
            return nullptr;
    }
}

// ---- window events and places ------------------------------------------------------------------

void K_LightingModelWindow::WindowEvent(std::int32_t code) {
    K_DocumentEditor::WindowEvent(code);
    const LightingEventActions actions = LightingWindowEventActions(code);
    // Binding comes before loading, so that the panes already report to this window when the
    // lights arrive.
    if (actions.bindPanes) BindPanes();
    if (actions.openAndLoad) {
        K_Window* window = MakeWindow(Kind());
        // Loading before the window is shown lets it appear with its lights in place.
        ReceiveCommand(this, kLoadKind, kCodeSelection, 0);
        SetTitle("Light");
        if (window) ShowDocumentWindow(window, 1);
        // Opening is not an edit: cleared last, so that closing an untouched window asks nothing.
        modified_ = 0;
    }
    if (actions.placeColumn) PlacePaletteColumn();
}

void K_LightingModelWindow::BindPanes() {
    if (toolPalette_) {
        // Binding is repeated on later events because the panes are shared: another editor may
        // have bound them to itself in the meantime.
        toolPalette_->SetTarget(this);
        toolPalette_->SetButtonWidth(kToolButtonWidth);
        // The group is set only when it differs, so repeated events do not set it again.
        if (palettePane_ && palettePane_->ButtonGroup() != toolPalette_)
            palettePane_->SetButtonGroup(toolPalette_);
    }
    if (subject_) SetEditorOfPane(subject_, this);
    if (colourBar_) colourBar_->AttachSceneHostDefaults(this, dynamic_cast<K_SceneHost*>(Upward()));
    if (lightList_) {
        lightList_->SetEditor(this);
        // Gives the held press in the list the colour bar's palette. Without a colour bar the list
        // falls back on one it makes for each pick.
        if (colourBar_) lightList_->SetPalette(colourBar_->Palette());
    }
    if (lightTools_) lightTools_->SetTarget(this);
    if (auto* document = dynamic_cast<K_Document*>(Upward())) {
        document->SetTexturesBarTarget(kTexturesBarKind, this);
        document->EnableTexturesBar(kTexturesBarKind, 0);
    }
}

void K_LightingModelWindow::PlacePaletteColumn() {
    if (lightPalettePane_ && lightTools_ && lightPalettePane_->ButtonGroup() != lightTools_)
        lightPalettePane_->SetButtonGroup(lightTools_);
    if (palettePane_) palettePane_->SetPlacement(nullptr, 5);
    K_Window* column = WindowOfKind(kPaletteColumnKind);
    // Without a column window none of the panes is placed.
    if (!column) return;
    // Added from the top down: AdjustPaneFrame takes each place from the frame of the pane above,
    // so that pane should stand first.
    AddOnce(column, palettePane_);
    AddOnce(column, subject_);
    AddOnce(column, colourBar_);
    AddOnce(column, lightList_);
    if (!column->IsVisible()) column->Show();
}

void K_LightingModelWindow::AttachToWindow(K_Window* window) {
    if (!preview_ || !window) return;
    AddOnce(window, preview_);
    // From here on the preview goes with the window, and ReleasePanes must not destroy it as well.
    previewOwned_ = false;
}

K_Window* K_LightingModelWindow::WindowOfKind(std::int32_t kind) {
    K_Controller* document = Upward();
    if (kind == kLightingEditorKind) {
        // The window that already holds the preview is preferred; the document is asked only while
        // there is none.
        if (preview_ && preview_->OwnerWindow()) return preview_->OwnerWindow();
        return document ? document->MakeWindow(kind) : nullptr;
    }
    if (kind == kPaletteColumnKind) return document ? document->MakeWindow(kind) : nullptr;
    return nullptr;
}

void K_LightingModelWindow::AdjustPaneFrame(void* rectangle, std::int32_t, std::int32_t kind) {
    auto* rect = static_cast<IntRect*>(rectangle);
    if (!rect) return;
    const LightingPaneStack stack = LightingPaneStackOf(kind);
    // Each pane takes its place from the frame above it: with the palette ending at 200, the
    // subject pane spans 200 to 220, the colour bar 220 to 235, and the light list starts at 235.
    // A missing pane above leaves the rectangle as it came.
    if (const K_Pane* above = StackedPane(stack.anchorKind))
        *rect = StackedBelow(above->Frame(), *rect, stack.height);
}

const K_Pane* K_LightingModelWindow::StackedPane(std::int32_t kind) const {
    switch (kind) {
        case kPalettePaneKind:
            return palettePane_;
        case kSubjectPaneKind:
            return subject_;
        case kColourBarPaneKind:
            return colourBar_;
        default:
            return nullptr;
    }
}

std::int32_t K_LightingModelWindow::ShowsObject(K_Object* object) {
    return object && target_ && object == static_cast<K_Object*>(target_) ? 1 : 0;
}

void K_LightingModelWindow::SetAxisLocks(std::int32_t mask) {
    // Only the low eight bits reach the preview: a mask of 0x105 arrives as 5.
    if (preview_) preview_->SetAxisLocks(static_cast<std::uint8_t>(mask));
}

// ---- commands ----------------------------------------------------------------------------------

void K_LightingModelWindow::SwitchSubject(bool on) {
    if (subject_) subject_->SetSelected(on ? 1 : 0);
}

void K_LightingModelWindow::Load() {
    if (!target_ || !preview_) return;
    selectedLight_ = -1;
    preview_->Unload();
    preview_->LoadLightsFrom(target_);
    if (lightList_) {
        // SetLights ignores a new list while one is shown, so the old one has to be cleared first.
        // The pane then works on the preview's own list, and its edits need no copying back.
        lightList_->ClearLights();
        lightList_->SetLights(preview_->WorkingLights(), this);
    }
    // No light is selected after a load, so the subject button is on, matching selectedLight_ at
    // -1.
    SwitchSubject(true);
    if (K_ModelObject* sample = preview_->SampleObject()) {
        sample->UpdateSurfaces();
        if (colourBar_) colourBar_->SetColor(sample->GetColour(2));
    }
    Redraw(lightList_);
    Redraw(subject_);
    preview_->Invalidate();
}

void K_LightingModelWindow::ApplyToTarget() {
    if (!target_ || !preview_) return;
    // The target gets a copy, so later edits of the working lights do not show on it until the
    // next apply. If the copy fails, the target keeps its lights and its surfaces are not updated.
    if (CopyLightsInto(target_, preview_->WorkingLights())) target_->UpdateSurfaces();
}

void K_LightingModelWindow::ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code,
                                           std::int32_t value) {
    K_Controller* owner = Upward();
    // The light list reports into this same method, so some cases below cause a nested call before
    // they finish.
    switch (LightingCommandOf(kind, code)) {
        case LightingCommand::kLoad:
            Load();
            return;
        case LightingCommand::kNewLight:
            if (!lightList_) return;
            lightList_->NewLight();
            // NewLight has already sent a selection notice with code 0; this one carries the row's
            // real index.
            lightList_->ReportSelection();
            modified_ = 1;
            return;
        case LightingCommand::kDeleteLight:
            if (!lightList_) return;
            // DeleteLight sends its own selection notice, so the preview has moved on to the
            // remaining selection before the layout is redone.
            lightList_->DeleteLight();
            lightList_->Relayout();
            modified_ = 1;
            return;
        case LightingCommand::kApplyAndReport:
            // Unlike the edit case further down, this one leaves modified_ as it was.
            ApplyToTarget();
            if (owner) owner->ReceiveCommand(this, kNoticeChange, code, value);
            return;
        case LightingCommand::kTakeSampleColour:
            SwitchSubject(true);
            // Choosing the sample cube's colour and selecting a light exclude each other: the
            // list's selection is cleared, and the preview is given no light below.
            if (lightList_) lightList_->ClearSelection();
            if (preview_ && preview_->SampleObject() && colourBar_)
                preview_->SampleObject()->SetColour(colourBar_->GetColor(), kOpaque, kBothSides);
            if (preview_) preview_->SelectLight(nullptr);
            return;
        case LightingCommand::kToggleAxisLocks:
            if (lightTools_) SetAxisLocks(lightTools_->ToggleMask());
            return;
        case LightingCommand::kApplyAndEdit:
            ApplyToTarget();
            // Applying does not clear the mark, so closing still asks after an edit that has
            // already reached the target.
            modified_ = 1;
            if (owner) owner->ReceiveCommand(this, kNoticeEdit, code, value);
            return;
        case LightingCommand::kSelectLight:
            // Code -1 stands for the subject. Any other code, a row index or the toggle's -2,
            // means whatever the list has selected now.
            ShowSelectedLight(code == -1);
            return;
        case LightingCommand::kNone:
            return;
    }
}

void K_LightingModelWindow::ShowSelectedLight(bool subject) {
    SwitchSubject(subject);
    // Cleared before the index is read below, so that choosing the subject gives index -1 and no
    // light.
    if (subject && lightList_) lightList_->ClearSelection();
    Redraw(lightList_);
    K_Light* light = nullptr;
    if (lightList_) {
        selectedLight_ = static_cast<std::int16_t>(lightList_->SelectedIndex());
        // RowAt answers null for -1, which leaves the light null and takes the preview's selection
        // away.
        if (K_LightListRow* row = lightList_->RowAt(lightList_->SelectedIndex()))
            light = row->Light();
    }
    if (preview_) preview_->SelectLight(light);
}
