// K_TextureOptionsDialog: the "Texture Options" dialog of the Texture menu, run modally on the
// texture selected in a document's Textures bar.  It shows the texture's name, whether it is in
// use, where its image comes from and the image's kind and size, and offers "Tile this texture."
// or "Fit this texture to each side.": Apply tries the choice on the texture, "&Revert" goes back
// to the texture's state when the dialog opened, OK keeps the choice (the document modified) and
// Cancel throws it away.  The document is told after each Apply and once the dialog has closed.
// The edit itself is TextureOptionsEdit (texture_options.h).  Win32
// (texture_options_dialog_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "app/texture_options.h"
#include "ui/dialog.h"

class K_Document;
class K_TextLabel;

// The dialog's client size and its buttons' control ids.  Apply has an id of its own, so that
// Return, which the system gives to the button of id 1, presses OK.
inline constexpr std::int32_t kTextureOptionsWidth = 378;
inline constexpr std::int32_t kTextureOptionsHeight = 170;
inline constexpr std::int32_t kTextureOptionsApplyId = 5011;
inline constexpr std::int32_t kTextureOptionsRevertId = 5012;

class K_TextureOptionsDialog : public K_Dialog {
public:
    using K_Dialog::Init;
    // Runs the dialog on the document's selected texture until OK or Cancel ends it; then the
    // texture's users are refreshed and the document told (after Cancel too).  1 after OK, 0
    // after Cancel, 0 at once (nothing shown) without a selected texture.  The dialog is closed
    // and freed before it answers.
    std::int32_t Run(K_Document* document);
    // The dialog's window filled with the button face, transparent text, the controls.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // Invalidates the window and draws the contents at once.
    void Redraw();
    // The captions, labels and radio buttons from the working settings: made the first time,
    // given the working settings' texts and states afterwards.
    void BuildValueControls();
    // The end of one modal run (see TextureOptionsEdit::Finish): 1 when the dialog may close.
    std::int32_t ApplyResult(std::int32_t result) { return edit_.Finish(result); }

    // The buttons' actions.
    void ApplyPressed();
    void RevertPressed();
    // Refuses a name another texture of the list has with an alert; else ends the run with 1.
    void OkPressed();
    void TileChosen(bool tile);

    const TextureOptionsEdit& Edit() const { return edit_; }
    // The texts shown now (tests): name, use, source, the two captions, kind and size.
    const char* NameText() const;
    const char* UseText() const;
    const char* SourceText() const;
    const char* FormatCaptionText() const;
    const char* DimensionsCaptionText() const;
    const char* KindText() const;
    const char* SizeText() const;
    // The check states of the tile and fit buttons.
    std::int32_t TileChecked();
    std::int32_t FitChecked();
    // Puts a text into the name label (the dialog itself shows the name and never edits it).
    void SetNameText(const char* text);

private:
    K_TextLabel* AddValueLabel(K_TextLabel* label, const IntRect& rect, const char* text);
    void BuildButtons();

    K_Document* document_ = nullptr;
    TextureOptionsEdit edit_;
    K_TextLabel* name_ = nullptr;
    K_TextLabel* use_ = nullptr;
    K_TextLabel* source_ = nullptr;
    K_TextLabel* kind_ = nullptr;
    K_TextLabel* size_ = nullptr;
    K_TextLabel* nameCaption_ = nullptr;
    K_TextLabel* sourceCaption_ = nullptr;
    K_TextLabel* formatCaption_ = nullptr;
    K_TextLabel* dimensionsCaption_ = nullptr;
    K_RadioButton* tile_ = nullptr;
    K_RadioButton* fit_ = nullptr;
};

// The dialog while it runs, else null (tests reach it from inside its modal loop).
K_TextureOptionsDialog* ActiveTextureOptionsDialog();
// A new dialog run on the document (the Texture menu's "Texture Options..."): its result.
std::int32_t RunTextureOptionsDialog(K_Document* document);
