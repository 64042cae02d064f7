// The Texture Options dialog on the program-built dialog: its buttons, its value controls and
// the modal run that ends with OK or Cancel.
#include "app/texture_options_dialog.h"

#include <new>

#include "app/document.h"
#include "core/alert.h"
#include "draw/port_win32.h"
#include "textures/texture_item.h"
#include "textures/texture_record.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/window_host.h"

namespace {

// Lets the user change the name and tiling of the document's selected texture in a modal dialog.
// Run opens an edit on that texture, builds the buttons and then the value controls, and repeats
// the modal run until ApplyResult accepts its result. Buttons and radio buttons keep a pointer to
// the dialog and pass their clicks to its methods, which work on edit_ and never write to the
// texture record themselves. The labels show texts from edit_ and the record; of these only the
// name goes back into edit_, when Apply or OK is pressed.
constexpr std::int32_t kButtonFace = 15;  // COLOR_BTNFACE

// Set only while Run is in its modal loop and null otherwise. It is assigned after Init has
// succeeded, so a dialog destroyed by a failed Init is never left here.
K_TextureOptionsDialog* gActiveDialog = nullptr;

// Apply, "&Revert" and OK: push buttons that know their dialog.
class K_TextureOptionsButton : public K_PushButton {
public:
    enum class Action { kApply, kRevert, kOk };
    // Must be called before the button can be pressed to any effect: until then dialog_ is null
    // and Click returns at once.
    void SetAction(K_TextureOptionsDialog* dialog, Action action) {
        dialog_ = dialog;
        action_ = action;
    }
    void Click() override {
        if (!dialog_) return;
        switch (action_) {
            case Action::kApply:
                dialog_->ApplyPressed();
                break;
            case Action::kRevert:
                dialog_->RevertPressed();
                break;
            case Action::kOk:
                dialog_->OkPressed();
                break;
        }
    }

private:
    K_TextureOptionsDialog* dialog_ = nullptr;
    Action action_ = Action::kApply;
};

// "Tile this texture." and "Fit this texture to each side.": after its own check, the working
// settings follow.
class K_TextureTileButton : public K_RadioButton {
public:
    void SetChoice(K_TextureOptionsDialog* dialog, bool tile) {
        dialog_ = dialog;
        tile_ = tile;
    }
    void Click() override {
        K_RadioButton::Click();
        if (dialog_) dialog_->TileChosen(tile_);
    }

private:
    K_TextureOptionsDialog* dialog_ = nullptr;
    bool tile_ = true;
};

struct Place {
    const char* title;
    IntRect rect;
};
// The four buttons form one row, each 64 wide and 25 high with gaps of 6: Apply ends at 122 and
// Revert starts at 128.
constexpr Place kApply{"Apply", {58, 140, 122, 165}};
constexpr Place kRevert{"&Revert", {128, 140, 192, 165}};
constexpr Place kCancel{"Cancel", {198, 140, 262, 165}};
constexpr Place kOk{"OK", {268, 140, 332, 165}};
// The name and use labels share a row and meet at 277, so widening one means moving the edge of
// the other.
constexpr IntRect kNameRect{68, 5, 277, 20};
constexpr IntRect kUseRect{277, 5, 360, 20};
constexpr IntRect kSourceRect{68, 26, 360, 40};
constexpr IntRect kKindRect{68, 70, 277, 85};
constexpr IntRect kSizeRect{86, 86, 277, 100};
constexpr IntRect kNameCaptionRect{26, 5, 68, 20};
constexpr IntRect kSourceCaptionRect{26, 26, 68, 40};
constexpr IntRect kFormatCaptionRect{26, 70, 69, 85};
constexpr IntRect kDimensionsCaptionRect{26, 86, 85, 100};
constexpr Place kTile{"Tile this texture.", {26, 105, 360, 115}};
constexpr Place kFit{"Fit this texture to each side.", {26, 120, 360, 130}};

// Makes a button but does not add it to the dialog; BuildButtons does that later, because the
// default flag has to be set first. Returns null when memory runs out.
K_TextureOptionsButton* AddOptionsButton(K_TextureOptionsDialog* dialog, const Place& place,
                                         std::int32_t id, K_TextureOptionsButton::Action action,
                                         K_Array* group) {
    auto* button = new (std::nothrow) K_TextureOptionsButton;
    if (!button) return nullptr;
    button->Init();
    button->SetText(place.title);
    button->SetBounds(place.rect);
    button->SetId(id);
    button->SetAction(dialog, action);
    if (group) button->SetGroup(group);
    return button;
}

// A missing label and a label without text both give an empty string, so the text accessors below
// never return null.
const char* TextOf(const K_TextLabel* label) {
    return label && label->Text() ? label->Text() : "";
}

}  // namespace

K_TextureOptionsDialog* ActiveTextureOptionsDialog() {
    return gActiveDialog;
}

// The dialog is not touched after Run, which has closed it on its way out or, when Init failed,
// seen it destroyed. The answer is also 0 when no dialog could be made.
std::int32_t RunTextureOptionsDialog(K_Document* document) {
    auto* dialog = new (std::nothrow) K_TextureOptionsDialog;
    return dialog ? dialog->Run(document) : 0;
}

std::int32_t K_TextureOptionsDialog::Run(K_Document* document) {
    TextureRecord* texture = document ? document->SelectedTextureRecord() : nullptr;
    if (!texture) {
        Close();
        return 0;
    }
    document_ = document;
    // Begun before any control exists, because BuildValueControls reads the name, source, use and
    // captions from the edit.
    edit_.Begin(texture, document);
    SetTitle("Texture Options");
    IntRect rect{0, 0, kTextureOptionsWidth, kTextureOptionsHeight};
    FitDialogRect(&rect, kTextureOptionsWidth, kTextureOptionsHeight, 0);
    // A window that cannot be made destroys the dialog, and with it the edit.
    if (Init(rect) != 0) return 0;
    SetFillFlag(1);
    BuildButtons();
    BuildValueControls();
    gActiveDialog = this;
    ShowAndFocus();
    std::int32_t result = kTextureOptionsCancel;
    // While ApplyResult returns 0 the same dialog is run again, so a result that it does not
    // accept keeps the dialog open.
    do {
        // A loop ended by anything but OK or Cancel counts as Cancel.
        SetResult(kTextureOptionsCancel);
        result = RunModal();
    } while (ApplyResult(result) == 0);
    // The notices go out while the edit is still open. The active pointer is cleared before Close
    // so that nobody can fetch a dialog that is going away, and the local result outlives it.
    edit_.SendClosingNotices();
    edit_.End();
    gActiveDialog = nullptr;
    Close();
    return result;
}

void K_TextureOptionsDialog::BuildButtons() {
    using Action = K_TextureOptionsButton::Action;
    // One group array serves all four buttons. If it cannot be made, the buttons added through
    // AddOptionsButton are still built, just without a group.
    K_Array* group = NewArray(0, kPointerSize, 4);
    K_TextureOptionsButton* apply =
        AddOptionsButton(this, kApply, kTextureOptionsApplyId, Action::kApply, group);
    K_TextureOptionsButton* revert =
        AddOptionsButton(this, kRevert, kTextureOptionsRevertId, Action::kRevert, group);
    K_TextureOptionsButton* ok = AddOptionsButton(this, kOk, 1, Action::kOk, group);
    // The default flag before the window is made: it becomes BS_DEFPUSHBUTTON.
    if (ok) SetDefaultButton(ok);
    if (apply) AddControl(apply);
    if (ok) AddControl(ok);
    AddDialogButton(this, kCancel.title, kCancel.rect, kTextureOptionsCancel, 2, group, false);
    if (revert) AddControl(revert);
}

// Makes the label on the first call and only changes its text on later ones, so the rectangle
// counts once. The caller stores the returned pointer; a null from lack of memory means the next
// call tries again.
K_TextLabel* K_TextureOptionsDialog::AddValueLabel(K_TextLabel* label, const IntRect& rect,
                                                   const char* text) {
    if (!label) {
        label = new (std::nothrow) K_TextLabel;
        if (!label) return nullptr;
        label->Init();
        label->SetBounds(rect);
        AddControl(label);
    }
    label->SetText(text);
    return label;
}

// Serves both the first building and the refresh after Revert. Without a selected texture it
// returns early and leaves the controls as they are.
void K_TextureOptionsDialog::BuildValueControls() {
    TextureRecord* texture = document_ ? document_->SelectedTextureRecord() : nullptr;
    if (!texture) return;
    const TextureOptionsBlock& working = edit_.Working();
    char kind[kKindNameSize] = {};
    texture->GetKindName(kind);
    char size[kSizeTextSize] = {};
    texture->GetSizeText(size);
    char source[kSourceTextSize] = {};
    edit_.SourceText(source);
    name_ = AddValueLabel(name_, kNameRect, working.name);
    use_ = AddValueLabel(use_, kUseRect, edit_.UseText());
    source_ = AddValueLabel(source_, kSourceRect, source);
    kind_ = AddValueLabel(kind_, kKindRect, kind);
    size_ = AddValueLabel(size_, kSizeRect, size);
    nameCaption_ = AddValueLabel(nameCaption_, kNameCaptionRect, "Name:");
    sourceCaption_ = AddValueLabel(sourceCaption_, kSourceCaptionRect, "Source:");
    formatCaption_ = AddValueLabel(formatCaption_, kFormatCaptionRect, edit_.FormatCaption());
    dimensionsCaption_ =
        AddValueLabel(dimensionsCaption_, kDimensionsCaptionRect, edit_.DimensionsCaption());

    if (!tile_ || !fit_) {
        K_Array* group = NewArray(0, kPointerSize, 4);
        // The one flag picks the place, the choice and the member: true gives kTile and tile_,
        // false gives kFit and fit_.
        for (const bool tile : {true, false}) {
            auto* button = new (std::nothrow) K_TextureTileButton;
            if (!button) continue;
            const Place& place = tile ? kTile : kFit;
            button->Init();
            button->SetText(place.title);
            button->SetBounds(place.rect);
            button->SetChoice(this, tile);
            if (group) button->SetGroup(group);
            AddControl(button);
            (tile ? tile_ : fit_) = button;
        }
    }
    // Set on every call, not just when the buttons are made, so that Revert also moves the check.
    // A fitted texture gives tile 0 and fit 1.
    const bool fitted = edit_.Fitted();
    if (tile_) tile_->SetCheck(fitted ? 0 : 1);
    if (fit_) fit_->SetCheck(fitted ? 1 : 0);
}

void K_TextureOptionsDialog::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    // The background goes down before K_Pane::DrawContents, as filling afterwards would cover what
    // that draws. The rectangle is the frame moved to (0, 0), the pane's own coordinates.
    FillSystemColourRect(IntRect{0, 0, frame_.right - frame_.left, frame_.bottom - frame_.top},
                         kButtonFace);
    SetTextMode(kTextModeTransparent);
    K_Pane::DrawContents(reason, h, v);
}

void K_TextureOptionsDialog::Redraw() {
    Invalidate();
    Update(kUpdateFull);
}

void K_TextureOptionsDialog::ApplyPressed() {
    // The name in the label is taken first; otherwise Apply would work with the name from before
    // the user's change.
    edit_.TakeName(NameText());
    // The modal dialog keeps the selection: the document's selected texture is the dialog's.
    if (document_ && document_->SelectedTextureRecord()) edit_.Apply();
    Redraw();
}

void K_TextureOptionsDialog::RevertPressed() {
    // The edit goes back first and the controls are then filled from it; the other order would
    // show the discarded values again.
    edit_.Revert();
    BuildValueControls();
    Redraw();
}

void K_TextureOptionsDialog::OkPressed() {
    edit_.TakeName(NameText());
    // A taken name shows the alert and returns with neither result nor close command set, so the
    // dialog stays open for another name.
    if (edit_.NameTaken()) {
        ShowAlert(kTextureNameTakenAlert);
        return;
    }
    // Replaces the Cancel that Run stored before the modal run, and is set before the close
    // command is posted. Nothing is applied here: Run hands the result to ApplyResult.
    SetResult(kTextureOptionsOk);
    PostShellCommand(kCommandClose);
}

void K_TextureOptionsDialog::TileChosen(bool tile) {
    if (tile)
        edit_.ChooseTile();
    else
        edit_.ChooseFit();
}

const char* K_TextureOptionsDialog::NameText() const {
    return TextOf(name_);
}

const char* K_TextureOptionsDialog::UseText() const {
    return TextOf(use_);
}

const char* K_TextureOptionsDialog::SourceText() const {
    return TextOf(source_);
}

const char* K_TextureOptionsDialog::FormatCaptionText() const {
    return TextOf(formatCaption_);
}

const char* K_TextureOptionsDialog::DimensionsCaptionText() const {
    return TextOf(dimensionsCaption_);
}

const char* K_TextureOptionsDialog::KindText() const {
    return TextOf(kind_);
}

const char* K_TextureOptionsDialog::SizeText() const {
    return TextOf(size_);
}

std::int32_t K_TextureOptionsDialog::TileChecked() {
    return tile_ ? tile_->GetCheck() : 0;
}

std::int32_t K_TextureOptionsDialog::FitChecked() {
    return fit_ ? fit_->GetCheck() : 0;
}

// Changes the label only; the edit learns the new name when Apply or OK is pressed.
void K_TextureOptionsDialog::SetNameText(const char* text) {
    if (name_) name_->SetText(text);
}
