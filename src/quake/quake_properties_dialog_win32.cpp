// The Quake Object Properties dialog: its tabs and buttons, the page swapped at the next paint,
// and the result codes.
#include "quake/quake_properties_dialog.h"

#include <new>

#include "app/document_frame.h"
#include "app/scene_host.h"
#include "model/edit_target.h"
#include "ui/control.h"
#include "ui/window_host.h"

namespace {

constexpr std::int32_t kRevertButtonId = 5012;

K_QuakePropertiesDialog* gActiveQuakePropertiesDialog = nullptr;

std::int32_t ValidPage(std::int32_t page) {
    return page >= kQuakeObjectPage && page <= kQuakeAdvancedPage ? page : kQuakeObjectPage;
}

// The document of the frame that commands reach, or null.
K_SceneHost* FrontSceneHost() {
    auto* frame = dynamic_cast<K_SceneFrame*>(ShellFrontFrame());
    return frame ? frame->SceneHost() : nullptr;
}

}  // namespace

// ---- K_QuakePropertiesTabs ---------------------------------------------------------------------

std::int32_t K_QuakePropertiesTabs::SelectIndex(std::int32_t index) {
    if (index < 0 || index >= tabCount_) return 0;
    if (index == current_) return 1;
    current_ = index;
    if (dialog_) {
        TabItemRecord tab;
        if (GetCurrentTab(&tab)) dialog_->SetPage(tab.id);
        // The press arrives while the dialog walks its controls: the page swaps at the next
        // paint.
        dialog_->Invalidate();
    }
    return 1;
}

// ---- K_QuakePropertiesDialog -------------------------------------------------------------------

std::int32_t K_QuakePropertiesDialog::Open(K_EditTarget* target, std::int32_t page,
                                           K_SceneHost* host) {
    SetTitle("Quake Object Properties");
    IntRect rect{0, 0, kQuakePropertiesWidth, kQuakePropertiesHeight};
    FitDialogRect(&rect, kQuakePropertiesWidth, kQuakePropertiesHeight, 0);
    if (Init(rect) != 0) return -1;
    target_ = target;
    host_ = host;
    SetFillFlag(1);
    tabs_ = new (std::nothrow) K_QuakePropertiesTabs;
    if (tabs_) {
        tabs_->Init();
        tabs_->SetDialog(this);
        tabs_->SetBounds(IntRect{0, 5, kQuakePropertiesWidth, 24});
        const char* names[5] = {"Object", "Attributes", "Interaction", "Help", "Advanced"};
        for (std::int32_t i = 0; i < 5; ++i)
            tabs_->AddTab(names[i], i + 1);
        AddControl(tabs_);
    }
    K_Array* group = NewArray(0, kPointerSize, 4);
    ok_ =
        AddDialogButton(this, "OK", IntRect{11, 224, 72, 252}, kQuakePropertiesOk, 1, group, true);
    cancel_ = AddDialogButton(this, "Cancel", IntRect{81, 224, 142, 252}, kQuakePropertiesCancel, 2,
                              group, false);
    // The Revert button is made but never placed on the dialog.
    revert_ = new (std::nothrow) K_DialogButton;
    if (revert_) {
        revert_->Init();
        revert_->SetText("&Revert");
        revert_->SetResult(kQuakePropertiesRevert);
        revert_->SetId(kRevertButtonId);
    }
    previous_ = -1;
    SetPage(ValidPage(page));
    previous_ = -1;
    gActiveQuakePropertiesDialog = this;
    return 0;
}

std::int32_t K_QuakePropertiesDialog::Run() {
    // The first page comes in before the dialog is shown, so its controls exist from the start.
    if (current_ != previous_) {
        SwapPage();
        previous_ = current_;
    }
    ShowAndFocus();
    std::int32_t code = kQuakePropertiesCancel;
    do {
        // A loop ended by anything but a button counts as Cancel.
        SetResult(kQuakePropertiesCancel);
        code = RunModal();
    } while (HandleResult(code) == 0);
    busy_ = 1;
    Close();
    return code;
}

void K_QuakePropertiesDialog::Destroy() {
    busy_ = 1;
    if (gActiveQuakePropertiesDialog == this) gActiveQuakePropertiesDialog = nullptr;
    if (page_) page_->Free();
    page_ = nullptr;
    if (revert_) revert_->Free();
    revert_ = nullptr;
    K_Dialog::Destroy();
}

void K_QuakePropertiesDialog::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    // A redraw that the page asks for while it is built (its class list's choice) waits for
    // the drawing that builds it, which draws the whole dialog when the page is in.
    if (busy_) return;
    if (CanChangeControls()) {
        if (current_ != previous_) {
            FillWithButtonFace();
            SwapPage();
        } else if (page_) {
            page_->Settle();
        }
        previous_ = current_;
    } else if (current_ != previous_) {
        Invalidate();
    }
    K_Dialog::DrawContents(reason, h, v);
}

void K_QuakePropertiesDialog::SetPage(std::int32_t page) {
    previous_ = current_;
    current_ = page;
    if (tabs_) tabs_->SelectById(page);
}

void K_QuakePropertiesDialog::SwapPage() {
    ++busy_;
    if (page_) {
        page_->Store(target_);
        page_->Free();
        page_ = nullptr;
    }
    page_ = K_QuakePropertyPage::New(current_);
    if (page_) page_->Init();
    // The shared controls outlive the page's.
    K_Control* const shared[3] = {ok_, cancel_, tabs_};
    RenewControls(shared);
    if (ok_) SetDefaultButton(ok_);
    if (page_) {
        page_->Build(this);
        page_->Load(target_);
    }
    --busy_;
}

std::int32_t K_QuakePropertiesDialog::HandleResult(std::int32_t code) {
    switch (code) {
        case kQuakePropertiesCancel:
            if (target_) target_->Revert();
            return 1;
        case kQuakePropertiesOk: {
            if (page_) page_->Store(target_);
            if (target_) target_->Apply();
            K_SceneHost* host = host_ ? host_ : FrontSceneHost();
            if (host) host->SetModified(1);
            return 1;
        }
        case kQuakePropertiesRevert:
            if (target_ && target_->Revert() && page_) page_->Load(target_);
            Update(kUpdateFull);
            return 0;
        default:
            return 0;
    }
}

K_QuakePropertiesDialog* ActiveQuakePropertiesDialog() {
    return gActiveQuakePropertiesDialog;
}

std::int32_t RunQuakeObjectProperties(K_ObjectEditTarget* target, std::int32_t page,
                                      K_SceneHost* host) {
    auto* dialog = new (std::nothrow) K_QuakePropertiesDialog;
    if (!dialog) return -1;
    if (dialog->Open(target, page, host) != 0) return -1;
    return dialog->Run();
}
