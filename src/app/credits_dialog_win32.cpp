// The credits viewer and editor on real windows.
#include <windows.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "app/credits_dialog.h"
#include "core/array.h"
#include "core/file.h"
#include "draw/bmp_reader.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "ui/dialog.h"
#include "ui/dialog_parts_win32.h"
#include "ui/edit_field.h"
#include "ui/window.h"

namespace {

using dialog_parts::UsableScreen;

// The widths stand in the order of the buttons_ slots: "OK", then for the editor "Cancel",
// "Picture..." and "No Picture".
constexpr std::int32_t kViewerButtons[] = {61};
constexpr std::int32_t kEditorButtons[] = {61, 61, 80, 80};
constexpr std::uint32_t kBmpType = 0x424D5000;  // 'BMP\0'
constexpr std::uint32_t kCreator = 0x4D5A5720;  // 'MZW '

std::string TextOf(const K_Array* text) {
    // A missing or empty array reads as an empty text. The bytes carry no NUL, so the count gives
    // the length.
    if (text == nullptr || text->Count() <= 0) return {};
    return std::string(static_cast<const char*>(text->ElementAt(0)),
                       static_cast<std::size_t>(text->Count()));
}

std::int32_t WidthOf(K_Offscreen* picture) {
    IntRect bounds;
    // A width of 0 tells LayoutCredits that there is no picture; HeightOf answers in the same way.
    if (picture == nullptr) return 0;
    picture->GetBounds(&bounds);
    return SpanWidth(bounds);
}

std::int32_t HeightOf(K_Offscreen* picture) {
    IntRect bounds;
    if (picture == nullptr) return 0;
    picture->GetBounds(&bounds);
    return SpanHeight(bounds);
}

IntPoint CentreOf(const IntRect& rect) {
    return IntPoint{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A push button that acts in place and leaves the dialog open.
class K_ActionButton : public K_PushButton {
public:
    void Click() override {
        if (action) action();
    }
    std::function<void()> action;
};

// The dialog pane of both: the picture drawn at its place over the button face.
class K_CreditsDialog : public K_Dialog {
public:
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override {
        // The base class draws first, as its drawing would otherwise cover the picture.
        K_Dialog::DrawContents(reason, h, v);
        HDC port = GetCurrentPort();
        if (picture_ == nullptr || port == nullptr) return;
        IntRect bounds;
        HDC source = static_cast<HDC>(picture_->GetDC(&bounds));
        // Copies without scaling. The target rectangle has the picture's own size, because Layout
        // derives it from the same bounds, so picture_ must not change without a new Layout.
        BitBlt(port, pictureRect_.left, pictureRect_.top, SpanWidth(pictureRect_),
               SpanHeight(pictureRect_), source, 0, 0, SRCCOPY);
    }

    // Lays the dialog out for the current picture and text around `centre`; moves the window
    // when it has one.
    void Layout(const IntPoint& centre, const std::int32_t* widths, std::int32_t buttons) {
        // Measures the text as a single line; LayoutCredits divides that width into lines.
        const std::int32_t textWidth = static_cast<std::int32_t>(
            MeasureTextWidth(text_.c_str(), 0, static_cast<std::int32_t>(text_.size())));
        layout_ = LayoutCredits(UsableScreen(), centre, WidthOf(picture_), HeightOf(picture_),
                                textWidth, widths, buttons);
        pictureRect_ = layout_.picture;
        // The field, the buttons and the window may all be missing: MakeCreditsDialog calls Layout
        // before any of them exists, just to get the rectangles. Later calls move whatever is
        // there.
        if (field_ != nullptr) field_->SetBounds(layout_.text);
        for (std::int32_t i = 0; i < buttons; ++i)
            if (buttons_[i] != nullptr) buttons_[i]->SetBounds(layout_.buttons[i]);
        if (owner_ != nullptr) {
            owner_->MoveTo(layout_.client);
            Update(kUpdateFull);
        }
    }

    // The field's whole text (the field's own reading stops at 255 characters).
    std::string FieldText() const {
        HWND window = field_ != nullptr ? static_cast<HWND>(field_->Window()) : nullptr;
        // Without a window to read from, the last text stored in the dialog stands in.
        if (window == nullptr) return text_;
        // One byte more than the length, for the NUL that GetWindowTextA writes. For "abc" the
        // buffer has 4 bytes, the call returns 3, and the resize drops the NUL again.
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    K_Offscreen* picture_ = nullptr;
    IntRect pictureRect_;
    std::string text_;
    CreditsLayout layout_;
    K_EditField* field_ = nullptr;
    K_PushButton* buttons_[4] = {};
};

// A dialog titled `title`, centred on the usable screen, with the field and the buttons.
K_CreditsDialog* MakeCreditsDialog(const char* title, K_Offscreen* picture, const std::string& text,
                                   K_EditField* field, const std::int32_t* widths,
                                   std::int32_t buttons) {
    // The field is handed over to this function: it is freed when the dialog cannot be made, and
    // otherwise becomes a control of the dialog. The picture stays the caller's.
    auto* dialog = new (std::nothrow) K_CreditsDialog;
    if (dialog == nullptr) {
        field->Free();
        return nullptr;
    }
    dialog->picture_ = picture;
    dialog->text_ = text;
    // Must come before Init, which needs the client rectangle computed here. The text and the
    // picture have to be set by then, since both decide the size.
    dialog->Layout(CentreOf(UsableScreen()), widths, buttons);
    dialog->SetTitle(title);
    if (dialog->Init(dialog->layout_.client) != 0) {
        field->Free();
        return nullptr;
    }
    dialog->SetFillFlag(1);
    field->Init();
    field->SetBounds(dialog->layout_.text);
    field->SetText(text.c_str());
    dialog->AddControl(field);
    // From here on Layout moves the field and FieldText reads from it.
    dialog->field_ = field;
    return dialog;
}

K_Offscreen* ReadBmpPicture() {
    K_File* file = NewFile(kFileOpen, kBmpType, kCreator, "bitmap|*.bmp||", nullptr);
    if (file == nullptr) return nullptr;
    K_Offscreen* picture = nullptr;
    // Close is paired with a successful Open, while Destroy below runs in every case, also after a
    // cancelled choice. A cancelled choice or a failed read returns null.
    if (file->Choose() == kChooseOk && file->Open() == 0) {
        K_BmpReader reader;
        if (reader.Init(file) == 0 && reader.Read(8) == 0) {
            picture = reader.Image();
            // Takes the image out of the reader before the reader goes out of scope; the picture
            // now belongs to the caller.
            reader.SetImage(nullptr);
        }
        file->Close();
    }
    file->Destroy();
    return picture;
}

}  // namespace

std::int32_t K_CreditsViewer::Run(K_Offscreen* picture, const K_Array* text) {
    K_CreditsDialog* dialog =
        MakeCreditsDialog("Credits", picture, TextOf(text), new (std::nothrow) K_ReadOnlyTextField,
                          kViewerButtons, 1);
    if (dialog == nullptr) return 0;
    dialog->buttons_[0] =
        AddDialogButton(dialog, "OK", dialog->layout_.buttons[0], 1, 1, nullptr, true);
    // How the dialog ended does not matter, as nothing can be changed in it. The dialog works on a
    // copy of the text and merely borrows the picture.
    dialog_parts::RunAndClose(dialog);
    return 1;
}

std::int32_t K_CreditsEditor::Run(K_Offscreen** picture, K_Array** text) {
    K_CreditsDialog* dialog =
        MakeCreditsDialog("Credits...", *picture, TextOf(*text),
                          new (std::nothrow) K_MultiLineField, kEditorButtons, 4);
    if (dialog == nullptr) return 0;
    dialog->buttons_[0] =
        AddDialogButton(dialog, "OK", dialog->layout_.buttons[0], 1, 1, nullptr, true);
    dialog->buttons_[1] =
        AddDialogButton(dialog, "Cancel", dialog->layout_.buttons[1], 0, 2, nullptr, false);
    // The edits are gathered in chosen and edited, and the document's picture and text stay
    // untouched until the dialog has ended with OK. This is what lets Cancel keep them.
    K_Offscreen* chosen = *picture;
    std::string edited = dialog->text_;
    // A picture chosen here and replaced again is not the document's: it goes at once.
    const auto replace = [&](K_Offscreen* next) {
        // The document's own picture is spared here even when it is replaced, because Cancel must
        // still find it.
        if (chosen != nullptr && chosen != *picture) chosen->Dispose();
        chosen = next;
        dialog->picture_ = next;
        // Fetches what has been typed so far, since Layout measures text_ to find the number of
        // lines. The new picture must be set by then as well.
        dialog->text_ = dialog->FieldText();
        // Uses the centre of the present client rectangle, so the dialog grows or shrinks in place
        // and does not jump back to the middle of the screen.
        dialog->Layout(CentreOf(dialog->layout_.client), kEditorButtons, 4);
    };
    const char* titles[2] = {"Picture...", "No Picture"};
    for (std::int32_t i = 0; i < 2; ++i) {
        auto* button = new (std::nothrow) K_ActionButton;
        // A button that cannot be made is left out; its slot stays null, which Layout allows for.
        if (button == nullptr) continue;
        button->Init();
        button->SetText(titles[i]);
        button->SetBounds(dialog->layout_.buttons[2 + i]);
        button->SetId(5014 + i);
        if (i == 0) {
            // The actions refer to local variables of this function, so they must not be called
            // once Run has returned. The modal loop below ends before that.
            button->action = [&] {
                // A null result, from a cancelled choice or an unreadable file, leaves the current
                // picture in place.
                if (K_Offscreen* read = ReadBmpPicture()) replace(read);
            };
        } else {
            button->action = [&] { replace(nullptr); };
        }
        dialog->AddControl(button);
        dialog->buttons_[2 + i] = button;
    }
    dialog->ShowAndFocus();
    const std::int32_t result = dialog->RunModal();
    // The text has to be read before Close, while the dialog and its field still exist.
    edited = dialog->FieldText();
    dialog->Close();
    if (result != 1) {
        // Disposes a picture picked in the dialog, but not the document's, which chosen still
        // points to when nothing was replaced.
        if (chosen != nullptr && chosen != *picture) chosen->Dispose();
        return 0;
    }
    // An unchanged picture is the same pointer and must survive. After "No Picture" chosen is
    // null, so the old one is disposed and the document is left without a picture.
    if (*picture != nullptr && *picture != chosen) (*picture)->Dispose();
    *picture = chosen;
    K_Array* stored = NewArray(0, 1, 64);
    // The bytes are copied once SetCount has made room for them, without a NUL, just as TextOf
    // reads them back. An empty text skips the copy.
    if (stored != nullptr && !edited.empty() &&
        stored->SetCount(static_cast<std::int32_t>(edited.size())) == 0)
        std::memcpy(stored->ElementAt(0), edited.data(), edited.size());
    // The old array can go now, because the edited text was held in a string of its own.
    if (*text != nullptr) (*text)->Destroy();
    *text = stored;
    return 1;
}
