// The Quake dialogs on their program-built dialog: a page object by number builds its controls
// into the dialog, loads them, and stores them after OK.
#include <cstdio>
#include <new>

#include "app/scene_host.h"
#include "app/settings.h"
#include "core/choose_file.h"
#include "core/file_system.h"
#include "draw/port_win32.h"
#include "quake/game_folder.h"
#include "quake/quake_dialog.h"
#include "quake/quake_dialog_pages.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/dialog_parts_win32.h"
#include "ui/edit_field.h"

using dialog_parts::AddLabel;
using dialog_parts::Rect;

// The base of the pages: the common controls, nothing to load or store.
class K_QuakeDialogPage {
public:
    virtual ~K_QuakeDialogPage() = default;
    virtual void Init() {}
    // Frees the page itself, so a page must come from `new`, as in NewPage, and must not be
    // touched after this call.
    virtual void Delete() { delete this; }
    virtual IntRect GetRect() const { return Rect(0, 0, 270, 207); }
    virtual const char* GetTitle() const { return ""; }
    // The empty label, then OK and Cancel side by side, centred 13 pixels above the bottom.
    virtual void BuildControls(K_Dialog* dialog) {
        AddLabel(dialog, Rect(11, 13, 193, 26), "");
        const IntRect page = GetRect();
        const std::int32_t width = page.right - page.left, height = page.bottom - page.top;
        // The two 61-wide buttons and the 20-pixel gap are centred as one block. For the 270-wide
        // pages, left is (270 - 20 - 122) / 2 = 64, so OK spans 64 to 125 and Cancel 145 to 206.
        const std::int32_t left = (width - 20 - 2 * 61) / 2;
        const std::int32_t bottom = height - 13;
        K_Array* group = NewArray(0, kPointerSize, 4);
        // OK ends the modal loop with result 1 and Cancel with 0; RunQuakeDialog checks and stores
        // the values for a nonzero result.
        AddDialogButton(dialog, "OK", Rect(left, bottom - 28, left + 61, bottom), 1, 1, group,
                        true);
        AddDialogButton(dialog, "Cancel", Rect(left + 81, bottom - 28, left + 142, bottom), 0, 2,
                        group, false);
    }
    // Load and Store may get a null settings pointer, when the host has no scene settings or no
    // export section.
    virtual void Load(K_ExportSettings*) {}
    virtual void Store(K_ExportSettings*) {}
    // Whether the controls hold values the page can store; a page that refuses has told the
    // user why and put the focus where the fault is, and its dialog stays open.
    virtual bool CheckValues() { return true; }

    void SetHost(K_SceneHost* host) { host_ = host; }

protected:
    // Borrowed from RunQuakeDialog, which sets it before the controls are built and loaded; Load
    // and Store in the derived pages use it without a null check.
    K_SceneHost* host_ = nullptr;
};

namespace {

class K_ExportOptionsPage;

// A check box of the Export Options page: after its own toggle, the linked boxes follow.
class K_ExportOptionCheckBox : public K_CheckBox {
public:
    // Copies the page's six pointers, this box's own among them, so the array must be filled
    // before the call. Click goes through all the links without a null check.
    void SetLinks(K_ExportOptionCheckBox* const* boxes) {
        for (std::int32_t i = 0; i < kExportOptionBoxCount; ++i)
            links_[i] = boxes[i];
    }
    void Click() override {
        // The base class toggles this box first, so the states gathered below already include the
        // new check mark.
        K_CheckBox::Click();
        ExportOptionStates states;
        for (std::int32_t i = 0; i < kExportOptionBoxCount; ++i)
            states.checked[i] = links_[i]->GetCheck() != 0;
        LinkExportOptions(&states);
        // Writes the linked result back to the whole row, since one click can change the check
        // marks and greying of other boxes.
        Show(links_, states);
    }
    // Puts the states into the boxes.
    static void Show(K_ExportOptionCheckBox* const* boxes, const ExportOptionStates& states) {
        for (std::int32_t i = 0; i < kExportOptionBoxCount; ++i) {
            boxes[i]->SetCheck(states.checked[i]);
            boxes[i]->SetEnabled(states.enabled[i]);
        }
    }

private:
    // Borrowed pointers to the boxes of the same page, in ExportOptionBox order.
    K_ExportOptionCheckBox* links_[kExportOptionBoxCount] = {};
};

class K_ExportOptionsPage : public K_QuakeDialogPage {
public:
    // Taller than the base page to make room for the folder field, which ends at 195. With a
    // height of 250 the buttons sit at 209 to 237; the base height of 207 would put them at 166 to
    // 194, across that field.
    IntRect GetRect() const override { return Rect(0, 0, 270, 250); }
    const char* GetTitle() const override { return "Export Quake World"; }
    void BuildControls(K_Dialog* dialog) override {
        K_QuakeDialogPage::BuildControls(dialog);
        AddLabel(dialog, Rect(5, 5, 80, 20), "Export Options");
        AddLabel(dialog, Rect(5, 90, 80, 107), "Launch Options");
        // The page's order, top to bottom, is the order of the boxes.
        constexpr std::int32_t kTops[kExportOptionBoxCount] = {30, 50, 70, 110, 130, 150};
        // The index ties together the box's position, its text and its place in
        // ExportOptionStates, so the three must stay in the enum's order.
        for (std::int32_t i = 0; i < kExportOptionBoxCount; ++i) {
            boxes_[i] = new K_ExportOptionCheckBox;
            boxes_[i]->Init();
            boxes_[i]->SetBounds(Rect(25, kTops[i], 190, kTops[i] + 17));
            boxes_[i]->SetText(kExportOptionBoxTexts[i]);
            dialog->AddControl(boxes_[i]);
        }
        // A second pass, because SetLinks copies the pointers: called inside the loop above, the
        // first box would receive null for the five boxes not yet made.
        for (K_ExportOptionCheckBox* box : boxes_)
            box->SetLinks(boxes_);
        // Where the map is copied and the game started: kept in the program's profile.  A folder's
        // path is often wider than the field, so the field scrolls rather than stop the typing.
        AddLabel(dialog, Rect(5, 177, 80, 194), kQuakeFolderLabel);
        gameFolder_ = new K_LongLineField;
        gameFolder_->Init();
        gameFolder_->SetBounds(Rect(85, 175, 262, 195));
        // 259 characters and the terminating zero fill the 260-byte buffer that Store reads the
        // field into.
        gameFolder_->SetTextLimit(259);
        dialog->AddControl(gameFolder_);
    }
    void Load(K_ExportSettings*) override {
        // The remembered switches matter for a world without a record; one that has a record shows
        // its own.
        K_ExportOptionCheckBox::Show(boxes_,
                                     LoadExportOptions(host_->World(), StoredExportSwitches()));
        gameFolder_->SetText(StoredQuakePath().c_str());
    }
    void Store(K_ExportSettings* settings) override {
        ExportOptionStates states;
        // Only the check marks are read back; the `enabled` half of the states keeps its zeros.
        for (std::int32_t i = 0; i < kExportOptionBoxCount; ++i)
            states.checked[i] = boxes_[i]->GetCheck() != 0;
        // Without export settings the options pointer is null, and the switches go into the
        // world's record alone.
        StoreExportOptions(states, host_->World(), settings ? &settings->quake : nullptr);
        // The profile gets the switches as well, so that the next world without a record opens
        // with them.
        StoreExportSwitches(ExportSwitchFlags(states));
        char folder[260] = {};
        gameFolder_->GetText(folder, sizeof folder);
        // An emptied field leaves the stored path as it was, and an unchanged path is not written
        // again.
        if (folder[0] && StoredQuakePath() != folder) StoreQuakePath(folder);
    }

private:
    K_ExportOptionCheckBox* boxes_[kExportOptionBoxCount] = {};
    K_EditField* gameFolder_ = nullptr;
};

class K_WorldInfoPage : public K_QuakeDialogPage {
public:
    IntRect GetRect() const override { return Rect(0, 0, 270, 250); }
    const char* GetTitle() const override { return "World Info"; }
    void BuildControls(K_Dialog* dialog) override {
        K_QuakeDialogPage::BuildControls(dialog);
        AddLabel(dialog, Rect(5, 5, 160, 20), "World Type");
        // The three radio buttons share a group of their own, apart from the one that holds OK and
        // Cancel.
        K_Array* group = NewArray(0, kPointerSize, 4);
        // In the order of WorldType: Load compares the loop index with the stored type.
        const char* types[3] = {"Medieval", "Runic", "Present"};
        for (std::int32_t i = 0; i < 3; ++i) {
            types_[i] = new K_RadioButton;
            types_[i]->Init();
            types_[i]->SetBounds(Rect(25, 25 + 20 * i, 160, 40 + 20 * i));
            types_[i]->SetText(types[i]);
            types_[i]->SetGroup(group);
            dialog->AddControl(types_[i]);
        }
        AddLabel(dialog, Rect(5, 90, 80, 108), "Level Title");
        title_ = new K_EditField;
        title_->Init();
        title_->SetBounds(Rect(85, 90, 200, 108));
        dialog->AddControl(title_);
        AddLabel(dialog, Rect(5, 113, 80, 131), "CD Track");
        track_ = NumberField(dialog, Rect(85, 113, 150, 131), 20, "CD Track");
        AddLabel(dialog, Rect(5, 136, 80, 151), "World Light Level");
        light_ = NumberField(dialog, Rect(85, 136, 150, 154), 1000, "Light");
    }
    void Load(K_ExportSettings*) override {
        WorldInfoValues values;
        // For a world without an attachment list the controls stay as they were built.
        if (!LoadWorldInfo(host_->World(), &values)) return;
        // Checks the one button whose index equals the type: for kWorldRunic (1) the three calls
        // pass 0, 1, 0.
        for (std::int32_t i = 0; i < 3; ++i)
            types_[i]->SetCheck(values.worldType == i);
        title_->SetText(values.title);
        track_->SetInteger(values.cdTrack);
        light_->SetInteger(values.light);
    }
    // The game misreads a track or a light level out of its range, and reads text as 0: the
    // field's own check names the range, and the focus goes back to the field.
    bool CheckValues() override {
        // The track is checked before the light level, so when both are wrong the focus goes to
        // the track, and the light level is reported on a later OK.
        for (K_NumberField* field : {track_, light_}) {
            if (field->CheckIntegerRange()) continue;
            field->TakeFocus();
            return false;
        }
        return true;
    }
    void Store(K_ExportSettings*) override {
        WorldInfoValues values;
        // Medieval is the fallback: its button is not asked, so it is also the answer when no
        // button is checked.
        values.worldType = types_[kWorldRunic]->GetCheck()     ? kWorldRunic
                           : types_[kWorldPresent]->GetCheck() ? kWorldPresent
                                                               : kWorldMedieval;
        title_->GetText(values.title, sizeof values.title);
        values.cdTrack = track_->GetInteger();
        values.light = light_->GetInteger();
        // The world's settings are the document's: World Info marks it as changed.
        host_->SetModified(1);
        StoreWorldInfo(values, host_->World());
    }

private:
    // Makes a field that accepts 0 to `maximum` and adds it to the dialog; the returned pointer
    // lets the page load, check and read it.
    static K_NumberField* NumberField(K_Dialog* dialog, const IntRect& rect, std::int32_t maximum,
                                      const char* name) {
        auto* field = new K_NumberField;
        field->Init();
        field->SetBounds(rect);
        field->SetRange(0, maximum, name);
        dialog->AddControl(field);
        return field;
    }

    K_RadioButton* types_[3] = {};
    K_EditField* title_ = nullptr;
    K_NumberField* track_ = nullptr;
    K_NumberField* light_ = nullptr;
};

// Shows a label and the two buttons; Load, Store and CheckValues are the base's, so OK closes the
// dialog without storing anything.
class K_CreditsPage : public K_QuakeDialogPage {
public:
    IntRect GetRect() const override { return Rect(0, 0, 270, 250); }
    const char* GetTitle() const override { return "Export Quake World"; }
    void BuildControls(K_Dialog* dialog) override {
        K_QuakeDialogPage::BuildControls(dialog);
        AddLabel(dialog, Rect(5, 5, 180, 20), "Torvex Mazewright, by the Torvex team");
    }
};

class K_CompileInfoPage : public K_QuakeDialogPage {
public:
    IntRect GetRect() const override { return Rect(0, 0, 270, 250); }
    const char* GetTitle() const override { return "Export Quake World"; }
    void BuildControls(K_Dialog* dialog) override {
        K_QuakeDialogPage::BuildControls(dialog);
        // No member keeps this pointer, so text typed into the field is not read back.
        auto* field = new K_MultiLineField;
        field->Init();
        field->SetBounds(Rect(5, 20, 200, 300));
        field->SetText("Compile Info");
        dialog->AddControl(field);
    }
};

// Returns null both for an unknown number and when memory runs out; RunQuakeDialog answers 0 to
// either. The caller owns the page and ends it with Delete.
K_QuakeDialogPage* NewPage(std::int32_t number) {
    switch (number) {
        case kQuakeExportOptionsPage:
            return new (std::nothrow) K_ExportOptionsPage;
        case kQuakeWorldInfoPage:
            return new (std::nothrow) K_WorldInfoPage;
        case kQuakeCreditsPage:
            return new (std::nothrow) K_CreditsPage;
        case kQuakeCompileInfoPage:
            return new (std::nothrow) K_CompileInfoPage;
        default:
            return nullptr;
    }
}

}  // namespace

// Runs one page from creation to deletion. Returns 1 once OK was accepted and the page's Store was
// called; 0 after Cancel, without a host or a page, or when the dialog could not be made.
std::int32_t RunQuakeDialog(K_SceneHost* host, std::int32_t number, std::int32_t) {
    if (!host) return 0;
    K_QuakeDialogPage* page = NewPage(number);
    if (!page) return 0;
    page->Init();
    page->SetHost(host);
    K_ExportSettings* settings =
        host->SceneSettings() ? host->SceneSettings()->SectionAs<K_ExportSettings>(kSettingsExport)
                              : nullptr;
    auto* dialog = new (std::nothrow) K_QuakeDialog;
    if (!dialog) {
        page->Delete();
        return 0;
    }
    dialog->SetTitle(page->GetTitle());
    // Centred on the usable screen.
    IntRect screen;
    GetScreenRect(&screen);
    const IntRect own = page->GetRect();
    const std::int32_t width = own.right - own.left, height = own.bottom - own.top;
    // Half the page is taken from the middle of the screen area: on one spanning 0 to 800, a
    // 270-wide page starts at 400 - 135 = 265 and ends at 535. Adding screen.left keeps this right
    // for an area that does not start at 0.
    const std::int32_t left = screen.left + (screen.right - screen.left) / 2 - width / 2;
    const std::int32_t top = screen.top + (screen.bottom - screen.top) / 2 - height / 2;
    // A nonzero result means the dialog cannot be used; the page still belongs to this function
    // and is freed here.
    if (dialog->Init(Rect(left, top, left + width, top + height)) != 0) {
        page->Delete();
        return 0;
    }
    dialog->SetFillFlag(1);
    dialog->SetPage(page, settings);
    // The controls must exist before Load, which writes through the pointers that BuildControls
    // sets.
    page->BuildControls(dialog);
    page->Load(settings);
    dialog->ShowAndFocus();
    std::int32_t result = 0;
    do {
        // A loop ended by anything but a button counts as Cancel.
        dialog->SetResult(0);
        // Cancel's 0 ends the loop before CheckValues is asked, so a bad value cannot hold the
        // user in the dialog. OK with CD track 25 gives 1, the check fails against the limit of
        // 20, and the loop runs again.
        result = dialog->RunModal();
    } while (result != 0 && !page->CheckValues());
    // Must come before Close, as Store reads the values out of the dialog's controls.
    if (result != 0) page->Store(settings);
    // Detaches the page before it is deleted, so that ApplyQuakePage finds null rather than a
    // freed page.
    dialog->SetPage(nullptr, nullptr);
    page->Delete();
    dialog->Close();
    return result != 0 ? 1 : 0;
}

// ---- K_QuakeDialog -----------------------------------------------------------------------------

void K_QuakeDialog::SetPage(K_QuakeDialogPage* page, K_ExportSettings* settings) {
    // Both pointers are borrowed: RunQuakeDialog frees the page, and passes nulls here first.
    page_ = page;
    settings_ = settings;
}

void K_QuakeDialog::ApplyQuakePage() {
    // Does nothing when no page is attached or when the page refuses its values; in the second
    // case the page has already moved the focus to the faulty field.
    if (!page_ || !page_->CheckValues()) return;
    page_->Store(settings_);
    // Loading again after the store makes the controls show what the records now hold, and the
    // dialog stays open.
    page_->Load(settings_);
    Update(kUpdateFull);
}

// ---- K_WadChooserButton ------------------------------------------------------------------------

void K_WadChooserButton::Init() {
    K_PushButton::Init();
    // Clears the target, so a field has to be attached after Init, not before.
    target_ = nullptr;
}

void K_WadChooserButton::Click() {
    // Hide read-only, path and file must exist, the hook that centres the dialog.
    constexpr std::uint32_t kWadDialogFlags = 0x4 | kOpenDialogFlags;
    // A description and its pattern, each ended by a zero; the literal's own terminator adds the
    // second zero that closes a Windows filter list.
    static constexpr char kFilter[] = "Quake Textures (*.WAD)\0*.WAD\0";
    FileDialogRequest request{};
    request.kind = FileDialogKind::kOpen;
    request.flags = kWadDialogFlags | (gExplorerDialogs ? kExplorerDialogFlag : 0);
    request.hook = FileDialogHook::kCenter;
    request.filter = kFilter;
    request.title = "Choose Quake Texture File";
    request.defaultExtension = "WAD";
    FileDialogAnswer answer{};
    // If no file was chosen, the target keeps its text.
    if (RunFileDialog(request, answer) != kFileDialogChosen) return;
    if (target_) target_->SetText(request.fileName);
}
