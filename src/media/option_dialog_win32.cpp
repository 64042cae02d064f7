/*
 * Runs the modal option dialog of one export kind and moves values between its controls and the
 * export settings. RunOptionSet finds the table row and the settings, then K_OptionDialog::Run
 * creates the window, builds the controls, loads them, waits in the modal loop and stores them
 * after a non-zero result. A row is handled either by a K_OptionSet object, which builds, loads
 * and stores its own controls, or by the row's flag word. Control pointers stay null when their
 * flag is absent, so loading and storing test each one. The popups and edit fields call back into
 * the dialog while it runs, to keep sizes, compressors and texts in step.
 */
#include "media/option_dialog.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/scene_host.h"
#include "app/settings.h"
#include "core/alert.h"
#include "core/array.h"
#include "draw/draw_state.h"
#include "media/option_popups.h"
#include "media/option_set.h"
#include "media/option_set_base.h"
#include "media/video_compressors_win32.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/dialog_parts_win32.h"
#include "ui/edit_field.h"
#include "walk/observer.h"

namespace {

class K_OptionDialog;
// Not an owning pointer. Run sets it after the first Load and clears it before Close, so a field
// that finds it null has no loaded dialog to apply.
K_OptionDialog* gRunningDialog = nullptr;

// An edit field that applies the dialog's values when it is left.
class K_ApplyingEditField : public K_EditField {
public:
    std::int32_t HandleKey(std::int32_t key, std::int32_t modifiers) override;
};

// Choosing a size rewrites the two edit fields and re-checks the compressors. ChoiceChanged is
// defined further down because it calls K_CompressorPopup, which is still incomplete here.
class K_SizePopup : public K_ComboBox {
public:
    void FillList() override {
        for (std::int32_t item = 1; item <= kSizeItemCount; ++item)
            AddString(SizeItemText(item));
    }
    void ChoiceChanged() override;

    // Build fills in these links once the other controls exist. They are borrowed, and each may be
    // null.
    K_EditField* widthField = nullptr;
    K_EditField* heightField = nullptr;
    IntRect window;
    class K_CompressorPopup* compressors = nullptr;
};

class K_DepthPopup : public K_ComboBox {
public:
    void FillList() override {
        // On a display of depth 0 the count is 1, so "B & W" is then the whole list.
        const std::int32_t count = DepthItemCount(reduced, GetScreenDepth());
        for (std::int32_t item = 1; item <= count; ++item)
            AddString(DepthItemText(reduced, item));
    }
    // Has to agree with the test in option_set.cpp that translates items into bits. Item 3 means 4
    // bits in the full list but 8 bits in the reduced one.
    bool reduced = false;
};

// "No compression", then the installed compressors that can take the frames.
class K_CompressorPopup : public K_ComboBox {
public:
    void Init() override {
        K_ComboBox::Init();
        // The list may be null without memory; the methods that walk it then behave as if no
        // compressor were installed.
        list_ = NewCompressorList();
        if (list_) EnumerateCompressors(list_, mmioFOURCC('v', 'i', 'd', 'c'));
    }
    void Free() override {
        // The list is cleared after its destruction so that a later Choices or Refresh sees no
        // list instead of a dangling pointer.
        if (list_) list_->Destroy();
        list_ = nullptr;
        K_ComboBox::Free();
    }
    void FillList() override {
        // This must be item 1, because the numbering functions in option_popups.cpp count usable
        // compressors from item 2.
        AddString("No compression");
        if (list_) {
            for (std::int32_t i = 0; i < list_->Count(); ++i) {
                auto* entry = static_cast<CompressorEntry*>(list_->ElementAt(i));
                char text[257] = {};
                if (entry->usable && CompressorDescription(entry, text, sizeof text) == 0)
                    AddString(text);
            }
        }
        // The same rectangle as Build gives this popup, so the two must be changed together.
        SetBounds(IntRect{92, 68, 270, 150});
        // Refilling drops the earlier choice, so a caller that wants to keep it has to select it
        // again, as Refresh does.
        SetCurrent(1);
    }
    std::vector<CompressorChoice> Choices() const {
        std::vector<CompressorChoice> choices;
        // Unusable entries are included, so an index into the result is also an index into list_.
        // AnnounceRefused depends on that.
        for (std::int32_t i = 0; list_ && i < list_->Count(); ++i) {
            auto* entry = static_cast<CompressorEntry*>(list_->ElementAt(i));
            choices.push_back(CompressorChoice{entry->info.fccHandler, entry->usable != 0,
                                               CompressorDefaultQuality(entry)});
        }
        return choices;
    }
    // Chooses the handler's item; a compressor that cannot take the frames is announced.
    std::int32_t SelectCompressor(std::uint32_t handler) {
        // Receives a list index when the handler is found but cannot take the frames. The returned
        // item is then 1, so the popup falls back to "No compression" after the alert.
        std::int32_t refused = -1;
        const std::int32_t item = CompressorItemOf(Choices(), handler, &refused);
        if (refused >= 0) AnnounceRefused(refused);
        SetCurrent(item);
        return item;
    }
    void AnnounceRefused(std::int32_t index) {
        // The index must come from Choices(). A non-negative one proves that list_ exists, so
        // there is no null test here.
        auto* entry = static_cast<CompressorEntry*>(list_->ElementAt(index));
        char description[257] = {};
        CompressorDescription(entry, description, sizeof description);
        // Room for a description of up to 256 characters and the sentence around it.
        char text[512];
        std::snprintf(text, sizeof text,
                      "The %s driver does not support this size.  Try a different size, or a "
                      "different compression.",
                      description);
        ShowAlert(text);
    }
    // Re-checks the compressors for the frames; refills the list when a flag changed.
    std::int32_t Refresh(const IntRect& frame, std::int32_t depth) {
        if (!list_) return 0;
        // The choice is remembered as a handler, not as an item, because item numbers shift when
        // usable flags change. If the compressor at item 2 becomes unusable, the one at item 3
        // moves to item 2. The handler has to be read before CheckCompressors changes the flags.
        const std::uint32_t handler = CompressorHandlerOfItem(Choices(), GetCurrent());
        const RECT rect{frame.left, frame.top, frame.right, frame.bottom};
        // With no flag changed, the list and its selection still hold, and 0 is returned instead
        // of an item number.
        if (CheckCompressors(list_, rect, depth) == 0) return 0;
        // FillList appends, so the old strings have to go first or they would appear twice.
        if (window_) SendMessageA(static_cast<HWND>(window_), CB_RESETCONTENT, 0, 0);
        FillList();
        // If the remembered compressor has just become unusable, this shows the alert and selects
        // item 1.
        return SelectCompressor(handler);
    }

private:
    K_Array* list_ = nullptr;
};

void K_SizePopup::ChoiceChanged() {
    IntPoint size;
    char width[32] = {}, height[32] = {};
    // The texts are read before anything is overwritten, since "Custom" takes its size from them.
    // The other items ignore them.
    if (widthField) widthField->GetText(width, sizeof width);
    if (heightField) heightField->GetText(height, sizeof height);
    SizeOfItem(GetCurrent(), width, height, window, &size);
    // Frames are checked at 24 bits here and in Load; both calls need the same depth to give the
    // same list.
    if (compressors) compressors->Refresh(IntRect{0, 0, size.h, size.v}, 24);
    // Written back for "Custom" too, so the fields show the size as it was understood: a typed
    // 70000 becomes 4464 after the cut to 16 bits.
    if (widthField) widthField->SetText(std::to_string(size.h).c_str());
    if (heightField) heightField->SetText(std::to_string(size.v).c_str());
    K_ComboBox::ChoiceChanged();
}

// Lives on the heap and is destroyed by Close, so Run must not touch a member after that call. The
// host, settings and row are borrowed for the length of the run.
class K_OptionDialog : public K_Dialog {
public:
    // Runs the row's dialog on the settings; the set (null for a snapshot or movie row) is the
    // dialog's until the run ends, when it is freed and the dialog destroyed.
    std::int32_t Run(K_SceneHost* host, K_ExportSettings* settings, const OptionSetRow& row,
                     K_OptionSet* set);
    // Stores every control into the export settings and loads them back.
    void ApplyEdits();

private:
    template <typename Control>
    Control* Add(const IntRect& rect, const char* text = nullptr) {
        // A null result means no memory. Build therefore tests a control before it uses it, and
        // Load and Store treat it like a control whose flag is absent.
        auto* control = new (std::nothrow) Control;
        if (!control) return nullptr;
        control->Init();
        control->SetBounds(rect);
        if (text) control->SetText(text);
        AddControl(control);
        return control;
    }
    K_TextLabel* Label(const IntRect& rect, const char* text) {
        return Add<K_TextLabel>(rect, text);
    }
    // The buttons of one row share the group passed in; Build makes a new group for each row of
    // radios.
    K_RadioButton* Radio(const IntRect& rect, const char* text, K_Array* group) {
        K_RadioButton* button = Add<K_RadioButton>(rect, text);
        if (button) button->SetGroup(group);
        return button;
    }
    static K_Array* NewGroup() { return NewArray(0, kPointerSize, 4); }
    void Build();
    void Load();
    void Store();

    OptionContext Context() const;
    static std::string TextOf(K_TextLabel* field) {
        // A missing field gives an empty text, which ParseOptionNumber does not parse, so the
        // stored number stays as it is.
        if (!field) return {};
        char text[kEditFieldTextLimit + 1] = {};
        field->GetText(text, sizeof text);
        return text;
    }
    static void Check(K_Button* button, bool on) {
        if (button) button->SetCheck(on ? 1 : 0);
    }
    static bool Checked(K_Button* button) { return button && button->GetCheck() != 0; }

    K_SceneHost* host_ = nullptr;
    K_ExportSettings* settings_ = nullptr;
    // Also marks a run in progress: ApplyEdits does nothing while this is null, and Run clears it
    // before closing.
    const OptionSetRow* row_ = nullptr;
    // The set that builds the dialog of a drawing, DXF or publish row; null for the snapshot
    // and movie rows, whose controls the dialog builds from the flag word.
    K_OptionSet* set_ = nullptr;
    // Taken once at the start of Run, since the dialog itself becomes the active window later.
    IntRect documentWindow_;
    K_TextLabel* heading_ = nullptr;
    K_SizePopup* size_ = nullptr;
    K_EditField* width_ = nullptr;
    K_EditField* height_ = nullptr;
    K_DepthPopup* depth_ = nullptr;
    K_CheckBox* grayscaleBox_ = nullptr;
    // The index must equal the value of the matching radio constant, because Load compares it with
    // colourRadio. The third button exists just for rows with kOptionBlackWhite. The same index
    // rule holds for tiff_.
    K_RadioButton* colour_[3] = {};
    K_RadioButton* onOff_[2] = {};
    K_RadioButton* tiff_[3] = {};
    K_CheckBox* preview_ = nullptr;
    K_RadioButton* format_[2] = {};
    K_EditField* first_ = nullptr;
    K_EditField* last_ = nullptr;
    K_CheckBox* smooth_ = nullptr;
    K_EditField* rate_ = nullptr;
    K_TextLabel* runningTime_ = nullptr;
    K_CompressorPopup* compressor_ = nullptr;
};

std::int32_t K_ApplyingEditField::HandleKey(std::int32_t key, std::int32_t modifiers) {
    // This key code is not passed on to the base field. It stores and reloads the whole dialog,
    // and counts as handled even when no dialog is running.
    if (key == '+') {
        if (gRunningDialog) gRunningDialog->ApplyEdits();
        return 1;
    }
    return K_EditField::HandleKey(key, modifiers);
}

OptionContext K_OptionDialog::Context() const {
    OptionContext context;
    context.screenDepth = GetScreenDepth();
    context.window = documentWindow_;
    const K_Observer* observer = host_ ? host_->Observer() : nullptr;
    // Without an observer the count is 0, which makes the clamping of the frame range end at 0 for
    // both ends.
    context.viewpointCount = observer ? observer->ViewpointCount() : 0;
    // Built anew on each call, so the copy carries the usable flags of the last check, the same
    // flags that number the popup's items.
    if (compressor_) context.compressors = compressor_->Choices();
    return context;
}

void K_OptionDialog::Build() {
    // A set takes over the whole construction, and row_->flags is not read.
    if (set_) {
        set_->BuildDialog(this);
        return;
    }
    const std::uint32_t flags = row_->flags;
    heading_ = BuildOptionCommonPart(this, row_->width, row_->height);

    if (flags & kOptionSize) {
        Label(IntRect{11, 44, 43, 57}, "Size:");
        size_ = Add<K_SizePopup>(IntRect{46, 41, 135, 123});
        width_ = Add<K_ApplyingEditField>(IntRect{147, 41, 191, 61});
        Label(IntRect{194, 44, 203, 57}, "x");
        height_ = Add<K_ApplyingEditField>(IntRect{205, 41, 249, 61});
        // The links are made here because both fields have to exist first; the popup's own link to
        // the compressors follows below.
        if (size_) {
            size_->widthField = width_;
            size_->heightField = height_;
            size_->window = documentWindow_;
        }
    }
    if (flags & (kOptionColourRadios | kOptionBlackWhite | kOptionDepth | kOptionReducedDepth)) {
        Label(IntRect{11, 72, 53, 85}, "Colors:");
        // A depth list takes the place of the radio buttons, and LoadColour and StoreColour test
        // the flags in the same order.
        if (flags & (kOptionDepth | kOptionReducedDepth)) {
            depth_ = Add<K_DepthPopup>(IntRect{58, 68, 147, 150});
            if (depth_) depth_->reduced = (flags & kOptionDepth) == 0;
            if (flags & kOptionGrayscaleBox)
                grayscaleBox_ = Add<K_CheckBox>(IntRect{159, 70, 238, 86}, "Grayscale");
        } else {
            K_Array* group = NewGroup();
            colour_[0] = Radio(IntRect{58, 70, 111, 86}, "Color", group);
            colour_[1] = Radio(IntRect{112, 70, 191, 86}, "Grayscale", group);
            // The doubled ampersand shows as a single one on a button, where one alone would mark
            // a shortcut letter.
            if (flags & kOptionBlackWhite)
                colour_[2] = Radio(IntRect{193, 70, 251, 86}, "B && W", group);
        }
    }
    // Compression, TIFF compression, preview, format and frames all use the line near y = 98. A
    // flag word should pick one of them, or the controls would lie on top of each other.
    if (flags & kOptionCompressionOnOff) {
        Label(IntRect{11, 99, 88, 112}, "Compression:");
        K_Array* group = NewGroup();
        onOff_[0] = Radio(IntRect{93, 98, 132, 114}, "On", group);
        onOff_[1] = Radio(IntRect{133, 98, 173, 114}, "Off", group);
    }
    if (flags & kOptionTiffCompression) {
        Label(IntRect{11, 99, 88, 112}, "Compression:");
        K_Array* group = NewGroup();
        tiff_[0] = Radio(IntRect{93, 98, 145, 114}, "LZW", group);
        tiff_[1] = Radio(IntRect{146, 98, 221, 114}, "PackBits", group);
        tiff_[2] = Radio(IntRect{222, 98, 278, 114}, "None", group);
    }
    if (flags & kOptionIncludePreview)
        preview_ = Add<K_CheckBox>(IntRect{12, 98, 126, 114}, "Include Preview");
    if (flags & kOptionBitmapFormat) {
        Label(IntRect{11, 99, 57, 112}, "Format:");
        K_Array* group = NewGroup();
        format_[0] = Radio(IntRect{60, 98, 121, 114}, "Bitmap", group);
        format_[1] = Radio(IntRect{123, 98, 183, 114}, "Object", group);
    }
    // Shares its line at y = 72 with "Colors:", so a row should not ask for both.
    if (flags & kOptionCompressor) {
        Label(IntRect{11, 72, 85, 85}, "Compression:");
        compressor_ = Add<K_CompressorPopup>(IntRect{92, 68, 270, 150});
        // Relies on the size part having been built above. From here on a new size re-checks the
        // compressors.
        if (size_) size_->compressors = compressor_;
    }
    if (flags & kOptionFrames) {
        Label(IntRect{11, 99, 58, 112}, "Frames:");
        first_ = Add<K_ApplyingEditField>(IntRect{61, 96, 105, 116});
        Label(IntRect{109, 99, 123, 112}, "to");
        last_ = Add<K_ApplyingEditField>(IntRect{126, 96, 170, 116});
        smooth_ = Add<K_CheckBox>(IntRect{182, 98, 277, 114}, "Smooth Path");
    }
    if (flags & kOptionRate) {
        Label(IntRect{11, 127, 46, 140}, "Rate:");
        rate_ = Add<K_ApplyingEditField>(IntRect{49, 124, 93, 144});
        // "/sec" is a placeholder text; Load replaces it with the rate unit and the running time.
        runningTime_ = Label(IntRect{96, 127, 227, 140}, "/sec");
    }
    if (heading_ && row_->heading) heading_->SetText(OptionHeadingText(*row_).c_str());
}

void K_OptionDialog::Load() {
    if (set_) {
        set_->LoadControls(*settings_);
        return;
    }
    K_OptionControls controls;
    // The current items go in first because a stored preset or depth that has no item leaves them
    // unchanged.
    if (size_) controls.sizeItem = size_->GetCurrent();
    if (depth_) controls.depthItem = depth_->GetCurrent();
    const OptionContext context = Context();
    LoadOptionControls(row_->flags, *settings_, context, &controls);
    if (size_) size_->SetCurrent(controls.sizeItem);
    if (width_) width_->SetText(controls.widthText.c_str());
    if (height_) height_->SetText(controls.heightText.c_str());
    if (depth_) depth_->SetCurrent(controls.depthItem);
    Check(grayscaleBox_, controls.grayscaleBox);
    for (std::int32_t i = 0; i < 3; ++i)
        Check(colour_[i], controls.colourRadio == i);
    Check(onOff_[0], controls.compressionOn);
    Check(onOff_[1], !controls.compressionOn);
    for (std::int32_t i = 0; i < 3; ++i)
        Check(tiff_[i], controls.tiffCompression == i);
    Check(preview_, controls.includePreview);
    Check(format_[0], controls.bitmap);
    Check(format_[1], !controls.bitmap);
    if (first_) first_->SetText(controls.firstText.c_str());
    if (last_) last_->SetText(controls.lastText.c_str());
    Check(smooth_, controls.smoothPath);
    if (rate_) rate_->SetText(controls.rateText.c_str());
    if (runningTime_) runningTime_->SetText(controls.runningTime.c_str());
    if (compressor_) {
        // The stored handler is selected before the check, because Refresh carries over whatever
        // is selected when it starts. Either call can show the alert and fall back to "No
        // compression".
        compressor_->SelectCompressor(settings_->videoCompressor);
        IntPoint size;
        SizeOfItem(controls.sizeItem, controls.widthText.c_str(), controls.heightText.c_str(),
                   documentWindow_, &size);
        compressor_->Refresh(IntRect{0, 0, size.h, size.v}, 24);
    }
}

void K_OptionDialog::Store() {
    if (set_) {
        set_->StoreControls(settings_);
        return;
    }
    // Controls that were not built leave defaults here. That does no harm, since
    // StoreOptionControls writes just the settings whose flag is set.
    K_OptionControls controls;
    if (size_) controls.sizeItem = size_->GetCurrent();
    controls.widthText = TextOf(width_);
    controls.heightText = TextOf(height_);
    if (depth_) controls.depthItem = depth_->GetCurrent();
    controls.grayscaleBox = Checked(grayscaleBox_);
    // With neither of the first two buttons checked, the last value is taken; the TIFF choice
    // below works the same way.
    controls.colourRadio = Checked(colour_[0])   ? kColourRadio
                           : Checked(colour_[1]) ? kGrayscaleRadio
                                                 : kBlackWhiteRadio;
    controls.compressionOn = Checked(onOff_[0]);
    controls.tiffCompression = Checked(tiff_[0])   ? kLzwRadio
                               : Checked(tiff_[1]) ? kPackBitsRadio
                                                   : kNoneRadio;
    controls.includePreview = Checked(preview_);
    controls.bitmap = Checked(format_[0]);
    controls.firstText = TextOf(first_);
    controls.lastText = TextOf(last_);
    controls.smoothPath = Checked(smooth_);
    controls.rateText = TextOf(rate_);
    // The item counts usable compressors, so no Refresh may come between reading it and the
    // Context() call below.
    if (compressor_) controls.compressorItem = compressor_->GetCurrent();
    StoreOptionControls(row_->flags, controls, Context(), settings_);
}

void K_OptionDialog::ApplyEdits() {
    if (!row_ || !settings_) return;
    // Storing clamps the values and loading shows the result. With 10 viewpoints, frames "3" to
    // "99" come back as "3" to "10", and the running time follows.
    Store();
    Load();
    Update(kUpdateFull);
}

std::int32_t K_OptionDialog::Run(K_SceneHost* host, K_ExportSettings* settings,
                                 const OptionSetRow& row, K_OptionSet* set) {
    host_ = host;
    row_ = &row;
    settings_ = settings;
    // The document window: the one active when the dialog is asked for.
    RECT client{};
    // Without an active window the rectangle stays zero, and so does the extent used for "Window".
    if (HWND active = GetActiveWindow()) GetClientRect(active, &client);
    documentWindow_ = IntRect{0, 0, client.right, client.bottom};
    // The set outlives the dialog object, which Close (or a failed Init) destroys.
    set_ = set;
    SetTitle(set ? set->Title() : row.title);
    const IntRect size = set ? set->DialogRect() : IntRect{0, 0, row.width, row.height};
    // After a failed Init the dialog object is gone, so this branch works with the parameter, not
    // with set_.
    if (Init(PlaceOptionDialog(dialog_parts::UsableScreen(), size.right - size.left,
                               size.bottom - size.top)) != 0) {
        if (set) set->Free();
        return 0;
    }
    SetFillFlag(1);
    Build();
    Load();
    gRunningDialog = this;
    ShowAndFocus();
    // Comes after ShowAndFocus so that the set's own choice of focus wins.
    if (K_Control* focus = set ? set->FocusControl() : nullptr) focus->SetFocus();
    // 0 is the result that RunOptionSet reports for "Cancel", so it stands unless the modal loop
    // sets another.
    SetResult(0);
    const std::int32_t result = RunModal();
    // Must run while the controls still exist, which means before Close.
    if (result != 0) Store();
    // Both marks are cleared before Close, so a field that handles a key during teardown cannot
    // start ApplyEdits.
    gRunningDialog = nullptr;
    row_ = nullptr;
    Close();
    // Freed last, since its controls belong to the dialog that Close has just taken down. Only
    // locals are used from here on.
    if (set) set->Free();
    return result;
}

}  // namespace

std::int32_t RunOptionSet(K_SceneHost* host, std::int32_t kind, std::int32_t mode) {
    const OptionSetRow* row = FindOptionSetRow(kind, mode);
    K_Settings* all = host ? host->SceneSettings() : nullptr;
    auto* settings = all ? all->SectionAs<K_ExportSettings>(kSettingsExport) : nullptr;
    // A kind without a row and a host without export settings both end like "Cancel", with no
    // dialog shown.
    if (!row || !settings) return 0;
    K_OptionSet* set = nullptr;
    // Rows of any other kind cannot be built from flags, so without their set there is nothing to
    // run.
    if (row->kind != kFlagOptionSet && !(set = NewOptionSet(*row))) return 0;
    auto* dialog = new (std::nothrow) K_OptionDialog;
    if (!dialog) {
        if (set) set->Free();
        return 0;
    }
    // The dialog is not deleted here because it is destroyed inside Run. The row lies in a static
    // table, so the reference outlasts the run.
    return dialog->Run(host, settings, *row, set);
}

K_Dialog* RunningOptionDialog() {
    return gRunningDialog;
}
