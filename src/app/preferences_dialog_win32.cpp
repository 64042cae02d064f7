// The Preferences dialog: the working copy, the page switch on drawing, and the result codes.
#include "app/preferences_dialog.h"

#include <new>

#include "app/preferences_pages.h"
#include "app/preferences_tabs.h"
#include "app/scene_host.h"
#include "app/settings.h"
#include "core/array.h"
#include "ui/control.h"

namespace {

// The host's notice that its settings changed.
constexpr std::int32_t kSettingsChangedKind = kNoticeEdit;
constexpr std::int32_t kSettingsChangedCode = kCodePreferences;
// A refresh (no change to the document) of the ruler guides.
constexpr std::int32_t kGuidesReloadedKind = kNoticeRefresh;
constexpr std::int32_t kGuidesReloadedCode = kCodeHorizontalMarks;

// Set at the very end of a successful Open and cleared by Destroy, so a dialog that failed to open
// never appears here.
K_PreferencesDialog* gActivePreferencesDialog = nullptr;

struct ButtonPlace {
    const char* title;
    IntRect rect;
    std::int32_t result;
    std::int32_t id;
};
// The order matters: index 0 is OK, which is created as the special first button and receives the
// focus in Run and SwitchPage.
constexpr ButtonPlace kButtons[4] = {
    {"OK", {11, 224, 72, 252}, kPreferencesOk, 1},
    {"Cancel", {81, 224, 142, 252}, kPreferencesCancel, 2},
    {"&Revert", {165, 224, 226, 252}, kPreferencesRevert, kRevertButtonId},
    {"&Default", {235, 224, 296, 252}, kPreferencesDefault, kDefaultButtonId},
};

// Pages 1 to 5 pass unchanged; others, such as 0 or 7, become the editor page.
std::int32_t ValidPage(std::int32_t page) {
    return page >= kPreferencesEditorPage && page <= kPreferencesUnitsPage ? page
                                                                           : kPreferencesEditorPage;
}

}  // namespace

// The registry flag is read into the host's settings before they are copied, so the working copy
// starts with it. On -1 the dialog has already been closed, and the caller must not use it again.
std::int32_t K_PreferencesDialog::Open(K_SceneHost* host, std::int32_t page) {
    K_Settings* hostSettings = host->SceneSettings();
    hostSettings->ReadRegistryFlag();
    SetTitle("Preferences");
    IntRect rect{0, 0, kPreferencesWidth, kPreferencesHeight};
    FitDialogRect(&rect, kPreferencesWidth, kPreferencesHeight, 0);
    if (Init(rect) != 0) return -1;
    host_ = host;
    working_ = NewSettings();
    if (!working_ || working_->CopyFrom(hostSettings) != 0) {
        Close();
        return -1;
    }
    SetFillFlag(1);
    tabs_ = NewPreferencesTabs(this);
    if (tabs_) AddControl(tabs_);
    K_Array* group = NewArray(0, kPointerSize, 4);
    for (std::int32_t i = 0; i < 4; ++i)
        buttons_[i] = AddDialogButton(this, kButtons[i].title, kButtons[i].rect, kButtons[i].result,
                                      kButtons[i].id, group, i == 0);
    // In a new dialog current_ is 0, so SetPage leaves drawnLast_ at 0 and the two numbers differ,
    // which makes Run build the first page. Tab indexes count from 0: page 3 is tab 2.
    SetPage(page != 0 ? ValidPage(page) : ValidPage(hostSettings->lastPreferencesPage));
    if (tabs_) tabs_->ShowIndex(current_ - 1);
    gActivePreferencesDialog = this;
    return 0;
}

// Revert, Default and Reload make HandleResult return 0, and the modal loop starts again on the
// same window; other codes leave the loop. Setting busy_ before Close stops page switches and
// reloads while the window goes down. The code is a local, so nothing of the dialog is read after
// Close.
std::int32_t K_PreferencesDialog::Run() {
    // The first page comes in before the dialog is shown, so its controls exist from the start.
    if (current_ != drawnLast_) {
        SwitchPage();
        drawnLast_ = current_;
    }
    ShowAndFocus();
    // OK keeps the focus, even on a page whose fields have a tab order.
    if (buttons_[0]) buttons_[0]->SetFocus();
    std::int32_t code = kPreferencesCancel;
    do {
        // A loop ended by anything but a button counts as Cancel.
        SetResult(kPreferencesCancel);
        code = RunModal();
    } while (HandleResult(code) == 0);
    busy_ = 1;
    Close();
    return code;
}

void K_PreferencesDialog::Destroy() {
    busy_ = 1;
    // The pointer is cleared only if it is this dialog, so destroying one that never became active
    // leaves another's entry alone.
    if (gActivePreferencesDialog == this) gActivePreferencesDialog = nullptr;
    if (page_) page_->Free();
    page_ = nullptr;
    if (working_) working_->Free();
    working_ = nullptr;
    K_Dialog::Destroy();
}

// Page switches happen here, not in SetPage, because the controls can be replaced only while
// nothing is walking them. If busy_ is set or the controls may not change, a pending switch asks
// for another paint instead. The old page is painted over before its controls are replaced.
void K_PreferencesDialog::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    if (!busy_ && CanChangeControls()) {
        if (current_ != drawnLast_) {
            FillWithButtonFace();
            SwitchPage();
            drawnLast_ = current_;
        } else if (page_) {
            page_->Settle();
        }
    } else if (current_ != drawnLast_) {
        // A tab pressed while the controls are walked: the page switches at the next paint.
        Invalidate();
    }
    K_Dialog::DrawContents(reason, h, v);
}

// Writes to the host's settings directly, not to the working copy. Cancel does not come here, so
// it leaves the remembered page as it was.
void K_PreferencesDialog::RecordPage() {
    host_->SceneSettings()->lastPreferencesPage = current_;
}

// The round trip makes the controls show what the working copy holds after the store, instead of
// the text as typed.
void K_PreferencesDialog::StoreAndReload() {
    if (!page_) return;
    page_->StoreValues(working_);
    page_->LoadValues(working_);
}

std::int32_t K_PreferencesDialog::HandleResult(std::int32_t code) {
    K_Settings* hostSettings = host_->SceneSettings();
    switch (code) {
        case kPreferencesOk:
            RecordPage();
            if (page_) page_->StoreValues(working_);
            // ApplySettings and the change notice both run before this function overwrites the
            // host's settings with the working copy; keep that order, as code they call can read
            // the host's settings.
            host_->ApplySettings(working_, 0);
            host_->ReceiveCommand(nullptr, kSettingsChangedKind, kSettingsChangedCode, 0);
            hostSettings->CopyFrom(working_);
            // The guide list was read again: the windows show it anew.
            host_->ReceiveCommand(nullptr, kGuidesReloadedKind, kGuidesReloadedCode, 0);
            hostSettings->WriteRegistryFlag();
            return 1;
        case kPreferencesRevert: {
            RecordPage();
            // The file is loaded into a separate object and then copied. If that object cannot be
            // made, the working copy stays as it is. The page is loaded without being stored
            // first, which drops what was typed on it.
            if (K_Settings* stored = NewSettings()) {
                stored->LoadOrSave(kSettingsLoad);
                working_->CopyFrom(stored);
                stored->Free();
            }
            if (page_) page_->LoadValues(working_);
            Update(kUpdateFull);
            return 0;
        }
        // This changes the host's settings and the file at once, so a later Cancel does not take
        // it back. Unlike OK it neither calls ApplySettings nor sends the notices, and the dialog
        // stays open.
        case kPreferencesDefault:
            RecordPage();
            if (page_) page_->StoreValues(working_);
            host_->PrepareSettingsForWrite(working_);
            hostSettings->CopyFrom(working_);
            hostSettings->LoadOrSave(kSettingsSave);
            Update(kUpdateFull);
            return 0;
        case kPreferencesReload:
            StoreAndReload();
            Update(kUpdateFull);
            return 0;
        // Cancel lands here, as does an unknown code: the dialog ends and the working copy is not
        // applied.
        default:
            return 1;
    }
}

// Only the numbers change here. Going from page 1 to 3 leaves drawnLast_ at 1 and current_ at 3,
// and that difference makes the next DrawContents switch the page.
void K_PreferencesDialog::SetPage(std::int32_t page) {
    drawnLast_ = current_;
    current_ = page;
}

// The old page is stored before it is freed, so its edits survive in the working copy when the
// user changes tabs. busy_ is a counter, so nested uses do not clear it early, and while it is
// raised ReloadPage calls set off by building or loading do nothing.
void K_PreferencesDialog::SwitchPage() {
    ++busy_;
    if (page_) {
        page_->StoreValues(working_);
        page_->Free();
        page_ = nullptr;
    }
    page_ = NewPreferencesPage(current_);
    // The shared controls outlive the page's.
    K_Control* const shared[5] = {tabs_, buttons_[0], buttons_[1], buttons_[2], buttons_[3]};
    RenewControls(shared);
    // The focus moves to a control that stays, since the one that had it may have belonged to the
    // old page.
    if (buttons_[0]) buttons_[0]->SetFocus();
    if (page_) {
        page_->Build(this);
        page_->LoadValues(working_);
    }
    --busy_;
}

void K_PreferencesDialog::ReloadPage() {
    if (busy_ || !page_) return;
    ++busy_;
    StoreAndReload();
    Update(kUpdateFull);
    --busy_;
}

std::int32_t ShowPreferencesDialog(K_SceneHost* host, std::int32_t page) {
    if (!host || !host->SceneSettings()) return -1;
    auto* dialog = new (std::nothrow) K_PreferencesDialog;
    if (!dialog) return -1;
    // There is no delete after a failed Open, because Open has already disposed of the dialog; Run
    // likewise closes it before returning.
    if (dialog->Open(host, page) != 0) return -1;
    return dialog->Run();
}

K_PreferencesDialog* ActivePreferencesDialog() {
    return gActivePreferencesDialog;
}
