// The Object Properties dialog: its tab strip, buttons and result codes, and its five pages.
#include "editors/object_properties_dialog.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/choose_file.h"
#include "editors/object_property_values.h"
#include "math/length_text.h"
#include "model/edit_target.h"
#include "model/sound_list.h"
#include "ui/button.h"
#include "ui/color_palette_pane.h"
#include "ui/colour_swatch.h"
#include "ui/control.h"
#include "ui/edit_field.h"

namespace {

// Shows one modal dialog on an edit target and moves values between that target and the page whose
// tab is chosen. ShowObjectProperties opens the dialog, builds the first page and runs it until
// HandleResult ends the loop. A tab click does not swap pages at once: it records the new id
// through SelectPage and invalidates, and the next DrawContents calls BuildPage, which stores the
// old page before the new one is built and loaded. Build therefore has to come before Load, and
// Store has to run while the old controls still exist. The counter busy_ holds off page changes
// during a build and while the dialog closes. This pointer is set once Open has succeeded and
// cleared in Destroy.
K_ObjectPropertiesDialog* gActiveObjectPropertiesDialog = nullptr;

// A display text that stands for no sound. CurrentName turns it into an empty name, so it does not
// reach the attachment as if it were a sound's name.
constexpr char kNoSound[] = "<no sound>";
// Room for a field's text and its terminating zero.
constexpr std::size_t kFieldBuffer = kPropertyTextLimit + 1;

// Takes edges, not a width and a height: Box(10, 203, 40, 220) is 30 wide and 17 high.
IntRect Box(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return IntRect{left, top, right, bottom};
}

// Makes one control, sets its bounds and optional text, and hands it to the dialog. The result is
// null without memory, so callers test it before use. Pages keep the pointer merely to reach the
// control: they do not delete it, and it must not be used after BuildPage has renewed the control
// list.
template <class Control>
Control* Add(K_Dialog* dialog, const IntRect& rect, const char* text) {
    auto* control = new (std::nothrow) Control;
    if (!control) return nullptr;
    control->Init();
    control->SetBounds(rect);
    if (text) control->SetText(text);
    dialog->AddControl(control);
    return control;
}

// Returns the field alone; the label's pointer is dropped, so a caller that needs the label later
// has to add the two controls itself, as the Geometry page does for "Radius:".
K_EditField* AddLabelledField(K_Dialog* dialog, const char* label, const IntRect& labelRect,
                              const IntRect& fieldRect) {
    Add<K_TextLabel>(dialog, labelRect, label);
    return Add<K_EditField>(dialog, fieldRect, nullptr);
}

// The buffer must hold kFieldBuffer characters, since its size is not passed. It is emptied first,
// so a field that could not be made reads as an empty text instead of leaving the caller with
// uninitialised characters.
void ReadField(K_EditField* field, char* buffer) {
    buffer[0] = '\0';
    if (field) field->GetText(buffer, kFieldBuffer);
}

// Caps typing at kPropertyTextLimit characters, one less than kFieldBuffer, so that a full field
// and its terminating zero still fit the buffers that Store reads into.
void LimitField(K_EditField* field) {
    if (field) field->SetTextLimit(static_cast<std::int32_t>(kPropertyTextLimit));
}

// The "Side:" text and the "Outside", "Inside" and "Both" radio buttons that end four pages.
// They show the target's side; no page stores it.
class SideRow {
public:
    // The three buttons share one array as their group. If none of them joined it, nothing else
    // holds the array, so it is destroyed here.
    void Build(K_Dialog* dialog) {
        label_ = Add<K_StaticControl>(dialog, Box(10, 203, 40, 220), "Side:");
        K_Array* group = NewArray(0, kPointerSize, 4);
        const char* titles[3] = {"Outside", "Inside", "Both"};
        const IntRect rects[3] = {Box(50, 200, 110, 220), Box(120, 200, 180, 220),
                                  Box(190, 200, 250, 220)};
        for (int i = 0; i < 3; ++i) {
            radios_[i] = Add<K_RadioButton>(dialog, rects[i], titles[i]);
            if (radios_[i] && group) radios_[i]->SetGroup(group);
        }
        if (group && group->Count() == 0) group->Destroy();
    }
    // Side 0 checks "Inside", 2 checks "Outside" and any other value checks "Both"; the target's
    // numbers do not follow the order of the buttons on screen. A side of 1, for example, ends at
    // radios_[2]. The buttons that do not match are unchecked explicitly.
    void Load(K_EditTarget* target) {
        if (target && target->HasSide()) {
            const std::int32_t side = target->GetSide();
            K_RadioButton* checked = side == 0 ? radios_[1] : side == 2 ? radios_[0] : radios_[2];
            for (K_RadioButton* radio : radios_)
                if (radio) radio->SetCheck(radio == checked ? 1 : 0);
            return;
        }
        // Without a target, or with one that has no side, the row is greyed instead of showing a
        // choice that means nothing. Nothing in this class enables it again; a newly built page
        // brings new controls.
        for (K_RadioButton* radio : radios_)
            if (radio) radio->SetEnabled(0);
        if (label_) label_->SetEnabled(0);
    }

private:
    K_StaticControl* label_ = nullptr;
    // In screen order: Outside, Inside, Both. Load depends on these positions.
    K_RadioButton* radios_[3] = {};
};

// ---- Geometry ----------------------------------------------------------------------------------

class K_GeometryPage : public K_PropertyPage {
public:
    void Build(K_ObjectPropertiesDialog* dialog) override {
        K_PropertyPage::Build(dialog);
        Add<K_GroupBox>(dialog, Box(10, 30, 110, 125), "Origin");
        origin_[0] = AddLabelledField(dialog, "x", Box(45, 60, 55, 75), Box(60, 59, 100, 76));
        origin_[1] = AddLabelledField(dialog, "y", Box(45, 80, 55, 95), Box(60, 79, 100, 96));
        origin_[2] = AddLabelledField(dialog, "z", Box(45, 100, 55, 115), Box(60, 99, 100, 116));
        Add<K_GroupBox>(dialog, Box(130, 30, 280, 125), "Bounds");
        Add<K_TextLabel>(dialog, Box(190, 40, 220, 55), "min");
        Add<K_TextLabel>(dialog, Box(230, 40, 260, 55), "max");
        const char* axes[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i)
            Add<K_TextLabel>(dialog, Box(150, 60 + 20 * i, 180, 75 + 20 * i), axes[i]);
        // Minimums take slots 0 to 2 and maximums 3 to 5, both in the order x, y, z. For i = 1 the
        // y row starts at 60 + 20 = 80, with its minimum in bounds_[1] and its maximum in
        // bounds_[4].
        for (int i = 0; i < 3; ++i) {
            bounds_[i] = Add<K_TextLabel>(dialog, Box(190, 60 + 20 * i, 220, 75 + 20 * i), nullptr);
            bounds_[3 + i] =
                Add<K_TextLabel>(dialog, Box(230, 60 + 20 * i, 270, 75 + 20 * i), nullptr);
        }
        rotation_ =
            AddLabelledField(dialog, "Rotation:", Box(10, 140, 55, 155), Box(60, 139, 100, 156));
        scale_ = AddLabelledField(dialog, "Scale:", Box(10, 160, 55, 175), Box(60, 159, 100, 176));
        skew_ = AddLabelledField(dialog, "Skew:", Box(10, 180, 55, 195), Box(60, 179, 100, 196));
        levels_ =
            AddLabelledField(dialog, "Levels:", Box(130, 140, 185, 155), Box(190, 139, 230, 156));
        sides_ =
            AddLabelledField(dialog, "Sides:", Box(130, 160, 185, 175), Box(190, 159, 230, 176));
        radiusLabel_ = Add<K_TextLabel>(dialog, Box(130, 180, 185, 195), "Radius:");
        radius_ = Add<K_EditField>(dialog, Box(190, 179, 230, 196), nullptr);
    }
    // Writes the target's position into the origin fields as feet and inches. When the target
    // reports no position the fields stay as they were built.
    void Load(K_EditTarget* target) override {
        EditTargetTriple position;
        if (!target || target->GetPosition(&position) == 0) return;
        const Fixed values[3] = {position.x, position.y, position.z};
        for (int i = 0; i < 3; ++i) {
            char text[kLengthTextSize];
            FormatLength(text, values[i], kLengthFeetInches);
            if (origin_[i]) origin_[i]->SetText(text);
        }
    }
    // Reads the present position first and lets the fields overwrite it one coordinate at a time,
    // then sets all three together. The first read is what gives an unreadable coordinate a value
    // to keep: if x and z parse and y does not, the target gets the new x and z with its old y.
    void Store(K_EditTarget* target) override {
        EditTargetTriple position;
        if (!target || target->GetPosition(&position) == 0) return;
        // Pointers into `position`, so that the loop's parsing changes the triple that SetPosition
        // receives.
        Fixed* values[3] = {&position.x, &position.y, &position.z};
        for (int i = 0; i < 3; ++i) {
            char text[kFieldBuffer];
            ReadField(origin_[i], text);
            // A coordinate that does not read as a length keeps its value.
            ParseLength(text, values[i], kParseFeetInches);
        }
        target->SetPosition(&position);
    }

private:
    K_EditField* origin_[3] = {};
    K_EditField* rotation_ = nullptr;
    K_EditField* scale_ = nullptr;
    K_EditField* skew_ = nullptr;
    K_EditField* levels_ = nullptr;
    K_EditField* sides_ = nullptr;
    K_EditField* radius_ = nullptr;
    K_TextLabel* radiusLabel_ = nullptr;
    K_TextLabel* bounds_[6] = {};
};

// ---- Appearance --------------------------------------------------------------------------------

// The colour swatch of the Appearance page: its box stands right of its text.
class K_AppearanceSwatch : public K_ColourSwatch {
public:
    // Derives the colour box from the text's rectangle, so a single SetBounds call places both.
    // For the page's rectangle 10, 35, 55, 50 the box runs from 59 to 103 across and from 35 to 47
    // down: 44 wide, 12 high, with a gap of 4 after the text.
    void SetBounds(const IntRect& rect) override {
        K_ColourSwatch::SetBounds(rect);
        SetBox(IntRect{rect.right + 4, rect.top, rect.right + 48, rect.top + 12});
    }
};

class K_AppearancePage : public K_PropertyPage {
public:
    // The palette pane belongs to the page and not to the dialog's control list, so it is
    // destroyed here. This has to happen before the base call, which deletes the page; no member
    // may be touched after that.
    void Free() override {
        if (picker_) picker_->Destroy();
        picker_ = nullptr;
        K_PropertyPage::Free();
    }
    // The palette pane is made before the swatch because the swatch is handed its pointer. If the
    // pane cannot be made or initialised, the swatch gets null and the rest of the page is still
    // built.
    void Build(K_ObjectPropertiesDialog* dialog) override {
        K_PropertyPage::Build(dialog);
        picker_ = new (std::nothrow) K_ColorPalettePane;
        if (picker_ && picker_->Init(0) != 0) picker_ = nullptr;
        swatch_ = Add<K_AppearanceSwatch>(dialog, Box(10, 35, 55, 50), "Color:");
        if (swatch_) swatch_->SetColourPicker(picker_);
        Add<K_GroupBox>(dialog, Box(10, 55, 140, 120), "Shading");
        // Shading and opacity get an array each, which keeps them two separate choices: Flat and
        // Smooth form one group, the three opacity buttons the other.
        K_Array* shading = NewArray(0, kPointerSize, 2);
        flat_ = Radio(dialog, Box(45, 75, 130, 90), "Flat", shading);
        smooth_ = Radio(dialog, Box(45, 95, 130, 110), "Smooth", shading);
        Add<K_GroupBox>(dialog, Box(160, 35, 300, 120), "Opacity");
        K_Array* opacity = NewArray(0, kPointerSize, 3);
        opaque_ = Radio(dialog, Box(195, 55, 290, 70), "Opaque", opacity);
        translucent_ = Radio(dialog, Box(195, 75, 290, 90), "Translucent", opacity);
        transparent_ = Radio(dialog, Box(195, 95, 290, 110), "Transparent", opacity);
        Add<K_TextLabel>(dialog, Box(10, 130, 55, 145), "Texture:");
        textureName_ = Add<K_TextLabel>(dialog, Box(60, 130, 300, 145), nullptr);
        side_.Build(dialog);
    }
    void Load(K_EditTarget* target) override { side_.Load(target); }

private:
    // Adds a radio button and joins it to the group when both exist; without memory for the array
    // the button stands ungrouped.
    static K_RadioButton* Radio(K_Dialog* dialog, const IntRect& rect, const char* text,
                                K_Array* group) {
        auto* radio = Add<K_RadioButton>(dialog, rect, text);
        if (radio && group) radio->SetGroup(group);
        return radio;
    }

    K_ColorPalettePane* picker_ = nullptr;  // owned
    K_AppearanceSwatch* swatch_ = nullptr;
    K_RadioButton* flat_ = nullptr;
    K_RadioButton* smooth_ = nullptr;
    K_RadioButton* opaque_ = nullptr;
    K_RadioButton* translucent_ = nullptr;
    K_RadioButton* transparent_ = nullptr;
    K_TextLabel* textureName_ = nullptr;
    SideRow side_;
};

// ---- Text and URL ------------------------------------------------------------------------------

class K_TextPage : public K_PropertyPage {
public:
    void Build(K_ObjectPropertiesDialog* dialog) override {
        K_PropertyPage::Build(dialog);
        Add<K_TextLabel>(dialog, Box(25, 43, 75, 57), "Label:");
        label_ = Add<K_LongLineField>(dialog, Box(80, 40, 250, 60), nullptr);
        Add<K_TextLabel>(dialog, Box(25, 83, 75, 97), "Text:");
        text_ = Add<K_MultiLineScrollField>(dialog, Box(80, 80, 250, 150), nullptr);
        // The limits are set before Load fills the fields, and match the buffers that Load and
        // Store use.
        LimitField(label_);
        LimitField(text_);
        side_.Build(dialog);
    }
    // An empty label leaves its field untouched, while the text is set even when empty. The
    // buffers are read only after LoadLabelAttachment has succeeded, as they hold nothing defined
    // before that. The side row is loaded in either case, since it also has to grey itself when
    // there is no target.
    void Load(K_EditTarget* target) override {
        if (target) {
            char label[kFieldBuffer];
            char text[kFieldBuffer];
            if (LoadLabelAttachment(target->Attachments(), label, sizeof label, text,
                                    sizeof text)) {
                if (label_ && label[0]) label_->SetText(label);
                if (text_) text_->SetText(text);
            }
        }
        side_.Load(target);
    }
    // Both strings are handed over together, changed or not, because label and text share one
    // attachment call. A field that could not be made counts as empty.
    void Store(K_EditTarget* target) override {
        if (!target) return;
        char label[kFieldBuffer];
        char text[kFieldBuffer];
        ReadField(label_, label);
        ReadField(text_, text);
        StoreLabelAttachment(target->Attachments(), label, text);
    }

private:
    K_EditField* label_ = nullptr;
    K_EditField* text_ = nullptr;
    SideRow side_;
};

// Works like the Text page with a single field: the URL is copied into the field when the target
// has one, and the field's whole text is handed back on Store.
class K_UrlPage : public K_PropertyPage {
public:
    void Build(K_ObjectPropertiesDialog* dialog) override {
        K_PropertyPage::Build(dialog);
        Add<K_TextLabel>(dialog, Box(25, 43, 75, 57), "URL:");
        url_ = Add<K_MultiLineScrollField>(dialog, Box(80, 40, 250, 110), nullptr);
        LimitField(url_);
        side_.Build(dialog);
    }
    void Load(K_EditTarget* target) override {
        if (target) {
            char url[kFieldBuffer];
            // The attachment is asked first and the field tested last, so `url` is used only once
            // it has been filled.
            if (LoadUrlAttachment(target->Attachments(), url, sizeof url) && url_)
                url_->SetText(url);
        }
        side_.Load(target);
    }
    void Store(K_EditTarget* target) override {
        if (!target) return;
        char url[kFieldBuffer];
        ReadField(url_, url);
        StoreUrlAttachment(target->Attachments(), url);
    }

private:
    K_EditField* url_ = nullptr;
    SideRow side_;
};

// ---- Sound -------------------------------------------------------------------------------------

// The sound choice: "<no sound>" (item 1), the sounds of gSoundList in their order, then the
// names the page added (a stored sound the list lacks, a file chosen with "Browse").
class K_SoundChoiceBox : public K_ComboBox {
public:
    // Rebuilds the names and the box's strings in the same order, which keeps item n of the box at
    // items_[n - 1]; the other methods rely on that. A sound that GetAt does not deliver is left
    // out of both, so the numbering stays in step. Names from added_ go in again at the end and
    // thus survive a refill.
    void FillList() override {
        items_.clear();
        items_.emplace_back(kNoSound);
        std::int32_t count = 0;
        if (gSoundList && gSoundList->Count(&count)) {
            for (std::int32_t i = 0; i < count; ++i) {
                const char* name = nullptr;
                const char* path = nullptr;
                if (gSoundList->GetAt(i, &name, &path)) items_.emplace_back(name);
            }
        }
        items_.insert(items_.end(), added_.begin(), added_.end());
        for (const std::string& item : items_)
            AddString(item.c_str());
    }
    // Makes the item named exactly `name` current, listing the name first when it is missing.
    void ChooseName(const char* name) {
        // The search begins at index 1 to pass over "<no sound>", so a sound that happened to have
        // that very name would get an item of its own. Box items count from 1: a match at index 2
        // makes item 3 current.
        for (std::size_t i = 1; i < items_.size(); ++i) {
            if (items_[i] == name) {
                SetCurrent(static_cast<std::int32_t>(i) + 1);
                return;
            }
        }
        // The name goes into added_ for later refills, into items_ for lookups and into the box
        // for display; leaving one out would put them out of step. With "<no sound>" and two
        // sounds listed, a new name becomes the fourth entry, and SetCurrent receives 4.
        added_.emplace_back(name);
        items_.emplace_back(name);
        AddString(name);
        SetCurrent(static_cast<std::int32_t>(items_.size()));
    }
    // The current item's name; "" for "<no sound>" or no choice.
    std::string CurrentName() {
        const std::int32_t item = GetCurrent();
        // One test covers both no choice and "<no sound>", which is item 1. The upper bound guards
        // the lookup below: with four names, item 4 reads items_[3] and item 5 gives an empty
        // name.
        if (item <= 1 || item > static_cast<std::int32_t>(items_.size())) return {};
        return items_[static_cast<std::size_t>(item) - 1];
    }

private:
    // Mirrors the box's strings, entry for entry.
    std::vector<std::string> items_;
    // Names that did not come from gSoundList when they were chosen; they last as long as this
    // box, that is, until its page is replaced.
    std::vector<std::string> added_;
};

class K_SoundBrowseButton : public K_PushButton {
public:
    void SetChoiceBox(K_SoundChoiceBox* box) { box_ = box; }
    // Lets the user pick a .wav file, derives a sound name from its title, registers the pair and
    // makes the name current. Cancelling the file dialog, or a title that yields no name, leaves
    // the choice as it was. The target is not touched here; that waits for the page's Store.
    void Click() override {
        K_PushButton::Click();
        // Windows reads the filter as pairs of strings closed by an empty one. The written \0 ends
        // the pattern, and the zero the compiler adds to the literal supplies the closing empty
        // string.
        static constexpr char kFilter[] = "Sounds (*.wav)\0*.wav\0";
        FileDialogRequest request{};
        request.kind = FileDialogKind::kOpen;
        // Read-only box hidden; path and file must exist; the centring hook.
        request.flags = 0x4 | kOpenDialogFlags;
        request.hook = FileDialogHook::kCenter;
        request.filter = kFilter;
        request.title = "Choose Sound File";
        request.defaultExtension = "wav";
        FileDialogAnswer answer{};
        if (RunFileDialog(request, answer) != kFileDialogChosen) return;
        const char* title = request.fileTitle;
        // The dialog may answer without a separate title; the name part of the full path then
        // takes its place.
        if (title[0] == '\0') title = FileNamePart(request.fileName);
        char name[kFieldBuffer];
        SoundNameFromFileTitle(title, name, sizeof name);
        if (name[0] == '\0') return;
        // Registration makes the file known under this name, which Store needs: it passes
        // gSoundList along to find the file behind the chosen name.
        if (gSoundList) gSoundList->Register(name, request.fileName);
        if (box_) box_->ChooseName(name);
    }

private:
    K_SoundChoiceBox* box_ = nullptr;
};

class K_SoundTestButton : public K_PushButton {
public:
    void SetChoiceBox(K_SoundChoiceBox* box) { box_ = box; }
    // Plays the sound now chosen in the box, which need not be stored in the target yet. With "<no
    // sound>" the name is empty and nothing is played.
    void Click() override {
        K_PushButton::Click();
        if (!box_ || !gSoundList) return;
        const std::string name = box_->CurrentName();
        if (!name.empty()) gSoundList->Play(name.c_str(), 0, 127, 0, 1);
    }

private:
    K_SoundChoiceBox* box_ = nullptr;
};

class K_SoundPage : public K_PropertyPage {
public:
    void Build(K_ObjectPropertiesDialog* dialog) override {
        K_PropertyPage::Build(dialog);
        Add<K_TextLabel>(dialog, Box(20, 35, 200, 49), "Available Sounds");
        choice_ = Add<K_SoundChoiceBox>(dialog, Box(20, 55, 200, 200), nullptr);
        browse_ = Add<K_SoundBrowseButton>(dialog, Box(210, 35, 270, 57), "Browse");
        test_ = Add<K_SoundTestButton>(dialog, Box(210, 63, 270, 85), "Test");
        // Both buttons work on the choice box directly, so it has to be added before them. The
        // pointer may be null, and each button tests it when clicked.
        if (browse_) browse_->SetChoiceBox(choice_);
        if (test_) test_->SetChoiceBox(choice_);
        Add<K_GroupBox>(dialog, Box(20, 95, 270, 200), "Sound Options");
        loop_ = Add<K_CheckBox>(dialog, Box(30, 120, 130, 140), "Loop Sound");
        entry_ = Add<K_CheckBox>(dialog, Box(150, 120, 285, 140), "Play On Entry");
        collision_ = Add<K_CheckBox>(dialog, Box(30, 150, 132, 170), "Play On Collision");
        activation_ = Add<K_CheckBox>(dialog, Box(150, 150, 260, 170), "Play On Activation");
        side_.Build(dialog);
    }
    // A stored sound that the list lacks is added by ChooseName, so it is still shown and can be
    // stored again. With no attachment, or one without a name, item 1 is chosen.
    void Load(K_EditTarget* target) override {
        char name[kFieldBuffer];
        SoundChoice choice;
        const bool found =
            target && LoadSoundAttachment(target->Attachments(), name, sizeof name, &choice);
        if (choice_) {
            // `name` is looked at only when `found` is true; until then the buffer is
            // uninitialised.
            if (found && name[0])
                choice_->ChooseName(name);
            else
                choice_->SetCurrent(1);
        }
        SetCheck(loop_, choice.loop);
        SetCheck(entry_, choice.playOnEntry);
        SetCheck(collision_, choice.playOnCollision);
        SetCheck(activation_, choice.playOnActivation);
        side_.Load(target);
    }
    void Store(K_EditTarget* target) override {
        // Without the choice box there is no way to tell which sound is meant, so the attachment
        // is left alone instead of being given an empty name.
        if (!target || !choice_) return;
        SoundChoice choice;
        choice.loop = Check(loop_);
        choice.playOnEntry = Check(entry_);
        choice.playOnCollision = Check(collision_);
        choice.playOnActivation = Check(activation_);
        const std::string name = choice_->CurrentName();
        // A name without a known file stores nothing: the attachment stays as it was.
        StoreSoundAttachment(target->Attachments(), name.c_str(), choice, gSoundList);
    }

private:
    static void SetCheck(K_CheckBox* box, std::int32_t state) {
        if (box) box->SetCheck(state ? 1 : 0);
    }
    // Only a check state of 1 counts as set; another state, or a box that could not be made, reads
    // as 0.
    static std::int32_t Check(K_CheckBox* box) { return box && box->GetCheck() == 1 ? 1 : 0; }

    K_SoundChoiceBox* choice_ = nullptr;
    K_SoundBrowseButton* browse_ = nullptr;
    K_SoundTestButton* test_ = nullptr;
    K_CheckBox* loop_ = nullptr;
    K_CheckBox* entry_ = nullptr;
    K_CheckBox* collision_ = nullptr;
    K_CheckBox* activation_ = nullptr;
    SideRow side_;
};

// Ids other than the four listed, kGeometryPage among them, give the Geometry page, so an odd
// first page still opens something. The result is null without memory, and BuildPage then leaves
// the dialog with just its shared controls.
K_PropertyPage* NewPage(std::int32_t id) {
    switch (id) {
        case kAppearancePage:
            return new (std::nothrow) K_AppearancePage;
        case kTextPage:
            return new (std::nothrow) K_TextPage;
        case kSoundPage:
            return new (std::nothrow) K_SoundPage;
        case kUrlPage:
            return new (std::nothrow) K_UrlPage;
        default:
            return new (std::nothrow) K_GeometryPage;
    }
}

}  // namespace

// ---- K_ObjectPropertiesTabs --------------------------------------------------------------------

std::int32_t K_ObjectPropertiesTabs::SelectIndex(std::int32_t index) {
    if (index < 0 || index >= tabCount_) return 0;
    if (index == current_) return 1;
    // The index is made current before the dialog is told. SelectPage calls back into the tab
    // strip through SelectById; should that arrive here again, the test above ends it. A second
    // SelectPage would copy the new id into shownPage_, and the redraw would then see no change.
    current_ = index;
    TabItemRecord tab;
    if (dialog_ && owner_ && GetCurrentTab(&tab)) {
        dialog_->SelectPage(tab.id);
        dialog_->Invalidate();
    }
    return 1;
}

// ---- K_ObjectPropertiesDialog ------------------------------------------------------------------

std::int32_t K_ObjectPropertiesDialog::Open(K_EditTarget* target, std::int32_t firstPage) {
    SetTitle("Object Properties");
    IntRect rect{0, 0, kObjectPropertiesWidth, kObjectPropertiesHeight};
    FitDialogRect(&rect, kObjectPropertiesWidth, kObjectPropertiesHeight, 0);
    if (Init(rect) != 0) return -1;
    target_ = target;
    SetFillFlag(1);
    tabs_ = new (std::nothrow) K_ObjectPropertiesTabs;
    if (tabs_) {
        tabs_->Init();
        tabs_->SetDialog(this);
        tabs_->SetBounds(IntRect{0, 5, kObjectPropertiesWidth, 24});
        const char* names[5] = {"Geometry", "Appearance", "Text", "Sound", "URL"};
        // Tab ids are the page ids: index 0 becomes 1 (kGeometryPage) and index 4 becomes 5
        // (kUrlPage). The names must therefore stay in the order of ObjectPropertiesPageId.
        for (std::int32_t i = 0; i < 5; ++i)
            tabs_->AddTab(names[i], i + 1);
        AddControl(tabs_);
    }
    K_Array* group = NewArray(0, kPointerSize, 4);
    ok_ =
        AddDialogButton(this, "OK", IntRect{11, 224, 72, 252}, kObjectPropertiesOk, 1, group, true);
    cancel_ = AddDialogButton(this, "Cancel", IntRect{81, 224, 142, 252}, kObjectPropertiesCancel,
                              2, group, false);
    revert_ = AddDialogButton(this, "&Revert", IntRect{165, 224, 226, 252}, kObjectPropertiesRevert,
                              kRevertButtonId, group, false);
    currentPage_ = -1;
    SelectPage(firstPage);
    gActiveObjectPropertiesDialog = this;
    return 0;
}

std::int32_t ShowObjectProperties(K_EditTarget* target, std::int32_t firstPage) {
    auto* dialog = new (std::nothrow) K_ObjectPropertiesDialog;
    if (!dialog) return -1;
    if (dialog->Open(target, firstPage) != 0) return -1;
    // The first page comes in before the dialog is shown, so its controls exist from the start.
    dialog->BuildPage();
    // Marks the page just built as shown. If the two ids still differed, the first draw would
    // store this page and build it again.
    dialog->shownPage_ = dialog->currentPage_;
    dialog->ShowAndFocus();
    std::int32_t code = kObjectPropertiesCancel;
    // Revert makes HandleResult return 0, so the same dialog runs again with its page intact. The
    // result is reset to Cancel before each run, so a run that ends without setting one counts as
    // Cancel. The loop ends for OK and Cancel alone, so the code returned is 1 or 0.
    do {
        dialog->SetResult(kObjectPropertiesCancel);
        code = dialog->RunModal();
    } while (dialog->HandleResult(code) == 0);
    // Raised so that a draw arriving while the dialog closes does not build another page. `code`
    // is a local copy, so the dialog is not read after Close.
    dialog->busy_ = 1;
    dialog->Close();
    return code;
}

// Only records the change; DrawContents carries it out when it finds the two ids apart. Going from
// page 1 to page 4 leaves shownPage_ at 1 and currentPage_ at 4. Calling it with the id that is
// already current makes both equal, and no page is built.
void K_ObjectPropertiesDialog::SelectPage(std::int32_t id) {
    shownPage_ = currentPage_;
    currentPage_ = id;
    if (tabs_) tabs_->SelectById(id);
}

void K_ObjectPropertiesDialog::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    if (currentPage_ != shownPage_) {
        // Controls are replaced only when no build is under way and the dialog allows it.
        // Otherwise the ids stay apart and Invalidate asks for another draw, which tries again;
        // the old page is drawn meanwhile.
        if (!busy_ && CanChangeControls()) {
            FillWithButtonFace();
            BuildPage();
            shownPage_ = currentPage_;
        } else {
            Invalidate();
        }
    }
    K_Dialog::DrawContents(reason, h, v);
}

void K_ObjectPropertiesDialog::BuildPage() {
    // A draw that comes in while controls are being replaced finds busy_ raised and puts its page
    // change off; a nested build would free the page being worked on here.
    ++busy_;
    if (page_) {
        // The old page has to store before RenewControls below, because Store reads the text and
        // checks out of its controls. This is how edits on one page reach the target when the user
        // moves to another.
        page_->Store(target_);
        page_->Free();
        page_ = nullptr;
    }
    page_ = NewPage(currentPage_);
    if (page_) page_->Init();
    // The buttons and the tab strip outlive the page's controls.
    K_Control* const shared[4] = {ok_, cancel_, revert_, tabs_};
    RenewControls(shared);
    // Set again after the control list has been renewed, so that OK remains the default button on
    // the new page.
    if (ok_) SetDefaultButton(ok_);
    if (page_) {
        // Build makes the controls that Load fills, so the order matters; Load skips controls that
        // could not be made.
        page_->Build(this);
        page_->Load(target_);
    }
    --busy_;
}

std::int32_t K_ObjectPropertiesDialog::HandleResult(std::int32_t code) {
    switch (code) {
        case kObjectPropertiesCancel:
            // The current page is not stored, but pages left earlier already were, so the target
            // may hold edits that Revert has to undo.
            if (target_) target_->Revert();
            return 1;
        case kObjectPropertiesOk:
            // Storing the current page is enough, since the others were stored when their tabs
            // were left. It must come before Apply, or the last edits would miss it.
            if (page_) page_->Store(target_);
            if (target_) target_->Apply();
            return 1;
        case kObjectPropertiesRevert:
            // The page is not loaded again: the controls keep what they show.
            if (target_) target_->Revert();
            return 0;
        case kObjectPropertiesApply:
            if (page_) {
                // Loading straight after storing shows the values as the target now holds them; an
                // origin field whose text did not read as a length, for example, goes back to the
                // kept coordinate.
                page_->Store(target_);
                page_->Load(target_);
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

// Frees the page without storing it, so edits not yet handed over are dropped. busy_ is set first
// to stop draws from building a new page, and the page goes before the base dialog is torn down.
// The active pointer is cleared only if it still names this dialog, so another dialog's entry is
// left in place.
void K_ObjectPropertiesDialog::Destroy() {
    busy_ = 1;
    if (gActiveObjectPropertiesDialog == this) gActiveObjectPropertiesDialog = nullptr;
    if (page_) page_->Free();
    page_ = nullptr;
    K_Dialog::Destroy();
}

K_ObjectPropertiesDialog* ActiveObjectPropertiesDialog() {
    return gActiveObjectPropertiesDialog;
}
