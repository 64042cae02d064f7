// The Surface Properties dialog: its one tab and page, the buttons and the result codes.
#include "quake/surface_properties_dialog.h"

#include <new>

#include "app/document_frame.h"
#include "app/scene_host.h"
#include "model/edit_target.h"
#include "ui/control.h"
#include "ui/dialog_parts_win32.h"
#include "ui/edit_field.h"
#include "ui/window_host.h"

namespace {

constexpr std::int32_t kRevertButtonId = 5012;
constexpr std::int32_t kTextureTab = 1;

// Set as the last step of a successful Open and cleared by Destroy, so it does not point to a
// dialog whose Init failed.
K_SurfacePropertiesDialog* gActiveSurfacePropertiesDialog = nullptr;

// Null when there is no front frame or when the front frame is not a K_SceneFrame: dynamic_cast
// answers null in both cases. HandleResult uses this for OK when Open was given no host.
K_SceneHost* FrontSceneHost() {
    auto* frame = dynamic_cast<K_SceneFrame*>(ShellFrontFrame());
    return frame ? frame->SceneHost() : nullptr;
}

// Answers null when the allocation fails. The page keeps that null in its member, and CheckValues,
// LoadControls and StoreControls test each field before they use it, so a missing field is passed
// over.
K_NumberField* AddField(K_Dialog* dialog, const IntRect& rect) {
    auto* field = new (std::nothrow) K_NumberField;
    if (!field) return nullptr;
    field->Init();
    field->SetBounds(rect);
    dialog->AddControl(field);
    return field;
}

// A scale divides the texture's axes: 0, an infinity or not-a-number would reach the .MAP as
// text no compiler reads ("inf", "nan").
K_NumberField* AddScaleField(K_Dialog* dialog, const IntRect& rect, const char* name) {
    K_NumberField* field = AddField(dialog, rect);
    if (!field) return nullptr;
    field->SetRange(-kLargestSurfaceScale, kLargestSurfaceScale, name);
    field->SetZeroRefused(true);
    return field;
}

}  // namespace

// ---- K_SurfaceTexturePage ----------------------------------------------------------------------

void K_SurfaceTexturePage::SetDialog(K_SurfacePropertiesDialog* dialog) {
    K_SurfacePageBase::SetDialog(dialog);
    dialog_parts::AddLabel(dialog, IntRect{5, 40, 160, 55}, "Surface Texture Settings");
    dialog_parts::AddLabel(dialog, IntRect{25, 60, 85, 75}, "Offset (X Y)");
    dialog_parts::AddLabel(dialog, IntRect{25, 80, 85, 95}, "Rotataion");
    dialog_parts::AddLabel(dialog, IntRect{25, 100, 85, 115}, "Scale (X Y)");
    offsetX_ = AddField(dialog, IntRect{90, 60, 125, 75});
    offsetY_ = AddField(dialog, IntRect{130, 60, 165, 75});
    rotation_ = AddField(dialog, IntRect{90, 80, 125, 95});
    scaleX_ = AddScaleField(dialog, IntRect{90, 100, 125, 115}, "X Scale");
    scaleY_ = AddScaleField(dialog, IntRect{130, 100, 165, 115}, "Y Scale");
}

// Only the scales are checked here. The first one that fails takes the focus and stops the check,
// and HandleResult then answers 0, which keeps the dialog open on that field. A field that was not
// created counts as valid.
bool K_SurfaceTexturePage::CheckValues() {
    for (K_NumberField* field : {scaleX_, scaleY_}) {
        if (!field || field->CheckRealRange()) continue;
        field->TakeFocus();
        return false;
    }
    return true;
}

void K_SurfaceTexturePage::LoadControls(K_EditTarget* target) {
    if (!target) return;
    const QuakeAlignment alignment = target->GetTextureAlignment();
    if (offsetX_) offsetX_->SetInteger(alignment.offsetX);
    if (offsetY_) offsetY_->SetInteger(alignment.offsetY);
    if (rotation_) rotation_->SetInteger(alignment.rotation);
    if (scaleX_) scaleX_->SetReal(alignment.scaleX);
    if (scaleY_) scaleY_->SetReal(alignment.scaleY);
}

void K_SurfaceTexturePage::StoreControls(K_EditTarget* target) {
    if (!target) return;
    // Starts from the target's present alignment, not from an empty one, so a value whose field is
    // missing is written back unchanged.
    QuakeAlignment alignment = target->GetTextureAlignment();
    if (offsetX_) alignment.offsetX = offsetX_->GetInteger();
    if (offsetY_) alignment.offsetY = offsetY_->GetInteger();
    if (rotation_) alignment.rotation = rotation_->GetInteger();
    if (scaleX_) alignment.scaleX = scaleX_->GetReal();
    if (scaleY_) alignment.scaleY = scaleY_->GetReal();
    target->SetTextureAlignment(alignment);
}

// ---- K_SurfacePropertiesTabs -------------------------------------------------------------------

std::int32_t K_SurfacePropertiesTabs::SelectIndex(std::int32_t index) {
    if (index < 0 || index >= tabCount_) return 0;
    // Selecting the current tab again does nothing. As current_ is set before the dialog is told,
    // a call that comes back here through the dialog's SelectTab also ends at this test.
    if (index == current_) return 1;
    current_ = index;
    TabItemRecord tab;
    if (dialog_ && GetCurrentTab(&tab)) {
        // SelectTab only records the new id. The page itself is swapped in DrawContents, so
        // without the Invalidate that follows nothing would prompt the change.
        dialog_->SelectTab(tab.id);
        dialog_->Invalidate();
    }
    return 1;
}

// ---- K_SurfacePropertiesDialog -----------------------------------------------------------------

std::int32_t K_SurfacePropertiesDialog::Open(K_EditTarget* target, std::int32_t tabId,
                                             K_SceneHost* host) {
    SetTitle("Surface Properties");
    IntRect rect{0, 0, kSurfacePropertiesWidth, kSurfacePropertiesHeight};
    FitDialogRect(&rect, kSurfacePropertiesWidth, kSurfacePropertiesHeight, 0);
    // Nothing has been stored or added yet when Init fails, and Run passes the -1 on to its
    // caller.
    if (Init(rect) != 0) return -1;
    target_ = target;
    host_ = host;
    SetFillFlag(1);
    tabs_ = new (std::nothrow) K_SurfacePropertiesTabs;
    if (tabs_) {
        tabs_->Init();
        // The tabs need the dialog before a tab is selected, because SelectIndex tells a dialog
        // only if it has one.
        tabs_->SetDialog(this);
        tabs_->SetBounds(IntRect{0, 0, kSurfacePropertiesWidth, 24});
        tabs_->AddTab("Surface Properties", kTextureTab);
        AddControl(tabs_);
    }
    // One array is handed to all three buttons, which makes them a single group.
    K_Array* group = NewArray(0, kPointerSize, 4);
    ok_ = AddDialogButton(this, "OK", IntRect{11, 224, 72, 252}, kSurfacePropertiesOk, 1, group,
                          true);
    cancel_ = AddDialogButton(this, "Cancel", IntRect{81, 224, 142, 252}, kSurfacePropertiesCancel,
                              2, group, false);
    revert_ = AddDialogButton(this, "&Revert", IntRect{165, 224, 226, 252},
                              kSurfacePropertiesRevert, kRevertButtonId, group, false);
    // SelectTab copies this into previousTab_ before it stores the new id: for tab 1 it first
    // records -1 and 1. A difference between the two is what makes DrawContents build a page.
    currentTab_ = -1;
    SelectTab(tabId);
    gActiveSurfacePropertiesDialog = this;
    return 0;
}

// Answers -1 when the dialog cannot be made or opened, else the code that ended the loop.
// HandleResult answers non-zero only for OK and Cancel, so the caller never gets Revert or Apply
// from here.
std::int32_t K_SurfacePropertiesDialog::Run(K_EditTarget* target, std::int32_t tabId,
                                            K_SceneHost* host) {
    auto* dialog = new (std::nothrow) K_SurfacePropertiesDialog;
    if (!dialog) return -1;
    if (dialog->Open(target, tabId, host) != 0) return -1;
    // The page comes in before the dialog is shown, so its fields exist from the start.
    dialog->BuildPage();
    // Marks the page as already built; otherwise the first DrawContents could find two different
    // ids and build it a second time.
    dialog->previousTab_ = dialog->currentTab_;
    dialog->ShowAndFocus();
    std::int32_t code = kSurfacePropertiesCancel;
    do {
        // Set again on each turn, so that a code from an earlier Revert or Apply is not still in
        // place when the modal loop starts over.
        dialog->SetResult(kSurfacePropertiesCancel);
        code = dialog->RunModal();
    } while (dialog->HandleResult(code) == 0);
    // Keeps DrawContents from building a new page while the dialog closes.
    dialog->busy_ = 1;
    dialog->Close();
    return code;
}

std::int32_t K_SurfacePropertiesDialog::SelectTab(std::int32_t id) {
    previousTab_ = currentTab_;
    currentTab_ = id;
    if (tabs_) tabs_->SelectById(id);
    return 1;
}

// Carries out a tab change that SelectTab recorded. The swap waits for a draw in which no page is
// being built and the controls may change; until then the two ids stay different and another draw
// is requested.
void K_SurfacePropertiesDialog::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    if (currentTab_ != previousTab_) {
        if (!busy_ && CanChangeControls()) {
            FillWithButtonFace();
            BuildPage();
            previousTab_ = currentTab_;
        } else {
            Invalidate();
        }
    }
    K_Dialog::DrawContents(reason, h, v);
}

// busy_ is a count here, raised for the whole rebuild, so a draw that arrives halfway does not
// start another one.
void K_SurfacePropertiesDialog::BuildPage() {
    ++busy_;
    if (page_) {
        // Typed values go into the target before the old page is freed, and LoadControls below
        // reads them back into the new page.
        page_->StoreControls(target_);
        page_->Free();
        page_ = nullptr;
    }
    page_ = new (std::nothrow) K_SurfaceTexturePage;
    if (page_) page_->Init();
    // The shared controls outlive the page's.
    K_Control* const shared[4] = {ok_, cancel_, revert_, tabs_};
    // This has to come before SetDialog, which adds the new page's labels and fields to the
    // dialog; only the four controls in the list are carried over.
    RenewControls(shared);
    if (ok_) SetDefaultButton(ok_);
    if (page_) {
        page_->SetDialog(this);
        page_->LoadControls(target_);
    }
    --busy_;
}

// The answer steers the loop in Run: 1 ends the dialog, 0 shows it again. A refused OK therefore
// returns to the fields with nothing stored, and an unknown code changes nothing.
std::int32_t K_SurfacePropertiesDialog::HandleResult(std::int32_t code) {
    switch (code) {
        case kSurfacePropertiesCancel:
            if (target_) target_->Revert();
            return 1;
        case kSurfacePropertiesOk: {
            if (page_ && !page_->CheckValues()) return 0;
            if (page_) page_->StoreControls(target_);
            if (target_) target_->Apply();
            // The host given to Open wins; the front scene is asked only when there was none. With
            // neither, the change is applied but no scene is marked modified.
            K_SceneHost* host = host_ ? host_ : FrontSceneHost();
            if (host) host->SetModified(1);
            return 1;
        }
        case kSurfacePropertiesRevert:
            // The fields are not loaded again: they show what was typed.
            if (target_) target_->Revert();
            return 0;
        case kSurfacePropertiesApply:
            if (page_ && !page_->CheckValues()) return 0;
            if (page_) {
                // Storing and then loading makes the fields show the values as the target holds
                // them, which may differ from what was typed.
                page_->StoreControls(target_);
                page_->LoadControls(target_);
            }
            if (target_) {
                target_->SaveState();
                target_->Apply();
            }
            Update(kUpdateFull);
            return 0;
        default:
            return 0;
    }
}

void K_SurfacePropertiesDialog::Destroy() {
    busy_ = 1;
    // Compared first, so that destroying one dialog does not clear the pointer to another that was
    // opened later.
    if (gActiveSurfacePropertiesDialog == this) gActiveSurfacePropertiesDialog = nullptr;
    // The page goes before the base class tears down the dialog, and the null keeps it from being
    // freed twice.
    if (page_) page_->Free();
    page_ = nullptr;
    K_Dialog::Destroy();
}

// Null before the first successful Open and after the active dialog is destroyed, so callers have
// to test it.
K_SurfacePropertiesDialog* ActiveSurfacePropertiesDialog() {
    return gActiveSurfacePropertiesDialog;
}
