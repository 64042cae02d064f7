// The Preferences pages: their controls by the page tables, and the values they move between
// the controls and the working settings.
#include "app/preferences_pages.h"

#include <cstdio>
#include <new>
#include <string>
#include <tuple>

#include "app/preferences_dialog.h"
#include "app/preferences_fields.h"
#include "app/preferences_page_layouts.h"
#include "app/preferences_page_values.h"
#include "app/settings.h"
#include "core/array.h"
#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "math/fixed.h"

namespace {

// A key press counts as Alt when either of the two bits in this mask is set; HandleKey tests them
// together.
constexpr std::int32_t kAltBits = 0x12;
constexpr std::int32_t kApplyKey = '+';
constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kPreviewGrey{0xBAE1, 0xBAE1, 0xBAE1};
// The preview is 80 by 80 and lies just above the film format popup, which starts at top 148 on
// the Navigation page. K_FilmFormatPopup::Draw derives the rest of the preview from this
// rectangle, so moving it moves both frames and the sample.
constexpr IntRect kPreviewRect{170, 63, 250, 143};

constexpr const char* kShadingItems[] = {"Shaded", "Unshaded", "White"};
constexpr const char* kFilmFormatItems[] = {
    "35mm Horz", "35mm Vert",        "2.25 Square",    "4 x 5 Horz", "4 x 5 Vert", "Television",
    "Academy",   "Euro Wide Screen", "US Wide Screen", "Anamorphic", "Custom"};

IntRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return IntRect{left, top, right, bottom};
}

K_Array* NewGroup() {
    return NewArray(0, kPointerSize, 4);
}

void SetNumber(K_EditField* field, std::int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
    field->SetText(text);
}

// The buffer has one character more than the field's limit, for the terminating zero. The text
// comes back as a string of its own, so a caller may keep it after the field changes.
std::string TextOf(const K_EditField* field) {
    char text[kEditFieldTextLimit + 1];
    field->GetText(text, sizeof text);
    return text;
}

bool Checked(K_Button* box) {
    return box->GetCheck() != 0;
}

}  // namespace

// ---- the pages' controls -----------------------------------------------------------------------

std::int32_t K_PrefsEditField::HandleKey(std::int32_t key, std::int32_t modifiers) {
    // Only the low byte of the key is compared, so a plus is recognised whatever the higher bits
    // hold. With an Alt bit set, or before SetDialog has run, the key goes to the ordinary edit
    // field. Answering 1 without calling the base keeps the plus out of the text.
    if ((key & 0xFF) == kApplyKey && !(modifiers & kAltBits) && dialog_) {
        dialog_->ReloadPage();
        return 1;
    }
    return K_EditField::HandleKey(key, modifiers);
}

void K_FixedPopup::FillList() {
    for (std::int32_t i = 0; i < count_; ++i)
        AddString(items_[i]);
}

void K_FilmFormatPopup::ChoiceChanged() {
    const std::int32_t item = GetCurrent();
    // Items count from 1, and 0 means that nothing is chosen. Neither 0 nor the custom item has an
    // aspect to fill in, so the numbers already in the two fields stay. The fields are tested
    // because the popup exists before SetLinks gives it any.
    if (item >= 1 && item < kCustomFilmItem && horizontal_ && vertical_) {
        IntPoint aspect;
        FilmFormatAspect(item, &aspect);
        SetNumber(horizontal_, aspect.h);
        SetNumber(vertical_, aspect.v);
    }
    K_FixedPopup::ChoiceChanged();
}

// Draws the popup and then, outside its own bounds, the aspect preview: a grey square with two
// frames, and inside it a sample in the preview colour with the proportions typed in the linked
// fields. The sample is worked out afresh at each draw, so it follows the texts and not the chosen
// item.
void K_FilmFormatPopup::Draw() {
    K_FixedPopup::Draw();
    SetForeColor(kPreviewGrey);
    PaintRect(kPreviewRect);
    SetForeColor(kBlack);
    FrameRect(kPreviewRect);
    // Two units in from each side, the inner frame is (172, 65, 248, 141), 76 by 76. The sample is
    // fitted into this rectangle.
    const IntRect inset{kPreviewRect.left + 2, kPreviewRect.top + 2, kPreviewRect.right - 2,
                        kPreviewRect.bottom - 2};
    FrameRect(inset);
    // Without a checked aspect box the preview stays an empty grey square. The foreground is
    // already black here, as it is at the end of the full path.
    if (!aspect_ || !Checked(aspect_) || !horizontal_ || !vertical_) return;
    IntPoint aspect;
    // The aspect is filled for item 0 first, so it holds values before ResolveFilmFormat is given
    // the typed texts. The temporary strings live until that call returns, which is long enough
    // for their character pointers.
    FilmFormatAspect(0, &aspect);
    ResolveFilmFormat(0, TextOf(horizontal_).c_str(), TextOf(vertical_).c_str(), &aspect);
    IntRect inner = AspectPreviewRect(inset, aspect.h, aspect.v);
    // One unit less on each side keeps the fill off the frame. A sample as large as the whole
    // inset would be painted at (173, 66, 247, 140).
    inner = IntRect{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    SetForeColor(previewColour_);
    PaintRect(inner);
    // The foreground colour outlasts this call, so black is put back for whatever is drawn next.
    SetForeColor(kBlack);
}

// A new unit changes other controls of the page as well, such as the unit symbols and the custom
// unit's fields. The popup leaves that to the dialog's reload and does not touch them itself.
void K_UnitPopup::ChoiceChanged() {
    GetCurrent();
    if (dialog_) dialog_->ReloadPage();
}

// ---- the page base -----------------------------------------------------------------------------

void K_PreferencesPage::Free() {
    // The controls in hidden_ were never handed to the dialog, so no one else frees them. Those
    // that Place gave to the dialog are not touched here.
    for (K_Control* control : hidden_)
        control->Free();
    hidden_.clear();
    // The page is gone after this line. An override must do its own clean-up first and call this
    // version last.
    delete this;
}

// A derived Build calls this first, because Place, Field and AddToTabOrder all work through
// dialog_. Build must also come before LoadValues and StoreValues, which use the control pointers
// it fills without testing them.
void K_PreferencesPage::Build(K_PreferencesDialog* dialog) {
    dialog_ = dialog;
}

void K_PreferencesPage::LoadValues(K_Settings*) {}

void K_PreferencesPage::StoreValues(K_Settings*) {}

// A hook for changes to the controls that had to wait. Of the pages here only K_UnitsPage gives it
// a body.
void K_PreferencesPage::Settle() {}

// Decides who owns a new control: the dialog when it is shown, this page when it is not. A hidden
// control is still complete, so LoadValues and StoreValues use it like any other, and a setting
// without a visible control, such as the Editor page's tracking, passes through the page instead
// of being lost.
void K_PreferencesPage::Place(K_Control* control, bool shown) {
    if (shown) {
        dialog_->AddControl(control);
    } else {
        hidden_.push_back(control);
    }
}

K_TextLabel* K_PreferencesPage::Label(const IntRect& rect, const char* text, bool shown) {
    auto* label = new K_TextLabel;
    label->Init();
    label->SetBounds(rect);
    label->SetText(text);
    Place(label, shown);
    return label;
}

// A null group leaves the box on its own, as with "Flash Graphics" and "Promotable".
K_CheckBox* K_PreferencesPage::Check(const IntRect& rect, const char* text, K_Array* group,
                                     bool shown) {
    auto* box = new K_CheckBox;
    box->Init();
    box->SetBounds(rect);
    box->SetText(text);
    if (group) box->SetGroup(group);
    Place(box, shown);
    return box;
}

K_RadioButton* K_PreferencesPage::Radio(const IntRect& rect, const char* text, K_Array* group,
                                        bool shown) {
    auto* button = new K_RadioButton;
    button->Init();
    button->SetBounds(rect);
    button->SetText(text);
    button->SetGroup(group);
    Place(button, shown);
    return button;
}

// Unlike a plain edit field, this one gets the dialog, without which HandleKey would treat the
// plus key as ordinary text. That is another reason for the base Build to run first.
K_PrefsEditField* K_PreferencesPage::Field(const IntRect& rect, bool shown) {
    auto* field = new K_PrefsEditField;
    field->Init();
    field->SetBounds(rect);
    field->SetDialog(dialog_);
    Place(field, shown);
    return field;
}

void K_PreferencesPage::AddToTabOrder(K_Control* control) {
    // Without a control list in the dialog, the control simply gets no place in the tab order.
    if (dialog_->Controls()) dialog_->Controls()->AddToTabOrder(control);
}

// ---- page 1, "Editor" --------------------------------------------------------------------------

static_assert(K_EditorPage::kAidCount == EditorPageValues::kAidCount &&
              K_EditorPage::kColourCount == EditorPageValues::kColourCount);

// The order of the boxes and swatches is that of the layout tables, and the same index is used for
// the arrays in EditorPageValues. Reordering a table therefore changes which setting a box stands
// for. The assertion above keeps the counts equal, but not the order.
void K_EditorPage::Build(K_PreferencesDialog* dialog) {
    K_PreferencesPage::Build(dialog);
    Label(Rect(11, 44, 60, 57), "Aids:");
    K_Array* aids = NewGroup();
    for (std::int32_t i = 0; i < kAidCount; ++i)
        aids_[i] = Check(Rect(18, kEditorAidBoxes[i].top, 150, kEditorAidBoxes[i].top + 16),
                         kEditorAidBoxes[i].text, aids);
    Label(Rect(163, 44, 250, 60), "Color:");
    for (std::int32_t i = 0; i < kColourCount; ++i) {
        auto* swatch = new K_ColourSwatch;
        swatch->Init();
        swatch->SetBounds(kEditorSwatches[i].rect);
        swatch->SetText(kEditorSwatches[i].text);
        Place(swatch, true);
        swatches_[i] = swatch;
    }
    // The tracking label and its two buttons are made hidden. The buttons carry the tracking
    // setting from LoadValues to StoreValues although the user can't see them.
    Label(Rect(11, 195, 80, 213), "Tracking:", false);
    K_Array* tracking = NewGroup();
    world_ = Radio(Rect(86, 195, 148, 213), "World", tracking, false);
    view_ = Radio(Rect(154, 195, 250, 213), "View", tracking, false);
}

void K_EditorPage::LoadValues(K_Settings* settings) {
    EditorPageValues values;
    ReadEditorPage(*settings->Editor(), &values);
    for (std::int32_t i = 0; i < kAidCount; ++i)
        aids_[i]->SetCheck(values.aids[i]);
    world_->SetCheck(values.world);
    view_->SetCheck(values.view);
    for (std::int32_t i = 0; i < kColourCount; ++i) {
        // The swatches show the editor's colours, but the custom colours for their picker come
        // from the defaults settings.
        swatches_[i]->SetColourPicker(settings->Defaults()->customColours);
        swatches_[i]->SetColour(values.colours[i]);
    }
}

void K_EditorPage::StoreValues(K_Settings* settings) {
    EditorPageValues values;
    for (std::int32_t i = 0; i < kAidCount; ++i)
        values.aids[i] = Checked(aids_[i]);
    // Only the World button is read back. The view member is not filled, so the tracking choice
    // reaches WriteEditorPage through world alone.
    values.world = Checked(world_);
    for (std::int32_t i = 0; i < kColourCount; ++i)
        swatches_[i]->GetColour(&values.colours[i]);
    WriteEditorPage(values, settings->Editor());
}

// ---- page 2, "Rendering" -----------------------------------------------------------------------

void K_RenderingPage::Build(K_PreferencesDialog* dialog) {
    K_PreferencesPage::Build(dialog);
    Label(Rect(11, 50, 70, 66), "Shading:");
    shading_ = new K_ShadingPopup;
    shading_->Init();
    shading_->SetBounds(Rect(74, 47, 165, 129));
    shading_->SetItems(kShadingItems, 3);
    Place(shading_, true);
    Label(Rect(11, 81, 70, 97), "Drawing:");
    // The popup is given a pointer to the item array, and FillList reads the items through it, so
    // the array and this buffer are static to outlive Build. Each Build writes the same text,
    // "Fill & Frame", which fits easily into 32 characters.
    static char fillAndFrame[32];
    std::snprintf(fillAndFrame, sizeof fillAndFrame, "%s & %s", "Fill", "Frame");
    static const char* const drawingItems[] = {fillAndFrame, "Fill", "Frame"};
    drawing_ = new K_DrawingPopup;
    drawing_->Init();
    drawing_->SetBounds(Rect(74, 75, 165, 157));
    drawing_->SetItems(drawingItems, 3);
    Place(drawing_, true);
    flash_ = Check(Rect(170, 78, 304, 94), "Flash Graphics", nullptr);
    // Without a rasterizer the box can't be changed by the user, but it still takes part in
    // LoadValues and StoreValues. Both of these pass the same availability test on, so that
    // reading and writing agree.
    flash_->SetEnabled(IsRasterizerAvailable() != 0);
    Label(Rect(11, 117, 80, 133), "Options:");
    K_Array* options = NewGroup();
    dithering_ = Check(Rect(18, 135, 150, 151), "Dithering", options);
    // This box has the same rectangle as "Dithering", which works only because it is hidden. To
    // show it, one of the two must move.
    blackAndWhite_ = Check(Rect(18, 135, 150, 151), "B&&W Print Mode", options, false);
    printFill_ = Check(Rect(18, 153, 150, 169), "Print Fill", options, false);
    blended_ = Check(Rect(18, 189, 200, 205), "Blended Translucency", options, false);
    Label(Rect(163, 117, 223, 133), "Openings:", false);
    K_Array* openings = NewGroup();
    openings_[0] = Check(Rect(170, 135, 250, 151), "See In", openings, false);
    openings_[1] = Check(Rect(170, 153, 270, 169), "See Out", openings, false);
    openings_[2] = Check(Rect(170, 171, 300, 187), "See Through", openings, false);
}

void K_RenderingPage::LoadValues(K_Settings* settings) {
    RenderingPageValues values;
    ReadRenderingPage(*settings->Render(), *settings->Config(), IsRasterizerAvailable() != 0,
                      &values);
    // Item 0 means that the settings match no item of the popup; the selection is then left as it
    // is. The drawing popup below follows the same rule.
    if (values.shadingItem) shading_->SetCurrent(values.shadingItem);
    flash_->SetCheck(values.flash);
    if (values.drawingItem) drawing_->SetCurrent(values.drawingItem);
    dithering_->SetCheck(values.dithering);
    blackAndWhite_->SetCheck(values.blackAndWhite);
    printFill_->SetCheck(values.printFill);
    blended_->SetCheck(values.blended);
    for (std::int32_t i = 0; i < 3; ++i)
        openings_[i]->SetCheck(values.openings[i]);
}

// Every box is read, the hidden ones included, so their settings are written back with the value
// LoadValues gave them.
void K_RenderingPage::StoreValues(K_Settings* settings) {
    RenderingPageValues values;
    values.shadingItem = shading_->GetCurrent();
    values.flash = Checked(flash_);
    values.dithering = Checked(dithering_);
    values.blackAndWhite = Checked(blackAndWhite_);
    values.printFill = Checked(printFill_);
    values.blended = Checked(blended_);
    values.drawingItem = drawing_->GetCurrent();
    for (std::int32_t i = 0; i < 3; ++i)
        values.openings[i] = Checked(openings_[i]);
    WriteRenderingPage(values, IsRasterizerAvailable() != 0, settings->Render(),
                       settings->Config());
}

// ---- page 3, "Navigation" ----------------------------------------------------------------------

void K_NavigationPage::Build(K_PreferencesDialog* dialog) {
    K_PreferencesPage::Build(dialog);
    Label(Rect(11, 44, 43, 57), "Aids:");
    K_Array* aids = NewGroup();
    // The index of each box is its index in NavigationPageValues::aids, which LoadValues and
    // StoreValues copy in a plain loop. "Button Down" is hidden but must keep its place at index
    // 0, or the other three would shift.
    aids_[0] = Check(Rect(18, 62, 140, 78), "Button Down", aids, false);
    aids_[1] = Check(Rect(18, 80, 140, 96), "Cross Hair", aids);
    aids_[2] = Check(Rect(18, 98, 140, 114), "Velocity Grid", aids);
    aids_[3] = Check(Rect(18, 116, 155, 132), "Collision Detect", nullptr);
    Label(Rect(11, 140, 80, 153), "Camera:", false);
    Label(Rect(16, 161, 44, 174), "Film:", false);
    film_ = Field(Rect(53, 158, 90, 178), false);
    Label(Rect(93, 161, 130, 174), "mm", false);
    Label(Rect(16, 186, 49, 199), "Lens:", false);
    lens_ = Field(Rect(53, 182, 90, 202), false);
    Label(Rect(93, 186, 130, 199), "mm", false);
    useAspect_ = new K_AspectCheckBox;
    useAspect_->Init();
    useAspect_->SetBounds(Rect(163, 42, 300, 58));
    useAspect_->SetText("Aspect Ratio");
    Place(useAspect_, false);
    format_ = new K_FilmFormatPopup;
    format_->Init();
    format_->SetBounds(Rect(170, 148, 296, 230));
    format_->SetItems(kFilmFormatItems, kFilmFormatItemCount);
    Place(format_, false);
    aspectH_ = Field(Rect(170, 174, 207, 194), false);
    Label(Rect(210, 177, 217, 190), ":", false);
    aspectV_ = Field(Rect(217, 174, 254, 194), false);
    // The links can be set only now, because the popup is made before the second aspect field.
    // Until then ChoiceChanged and Draw find null pointers and skip the parts that need them.
    format_->SetLinks(aspectH_, aspectV_, useAspect_);
}

void K_NavigationPage::LoadValues(K_Settings* settings) {
    NavigationPageValues values;
    ReadNavigationPage(*settings->Navigation(), &values);
    film_->SetText(values.filmWidth.c_str());
    lens_->SetText(values.lens.c_str());
    // The sample in the preview is painted in the background colour of the lighting settings, so
    // this page reads a second group of settings. StoreValues writes only the navigation group.
    format_->SetPreviewColour(settings->Lighting()->background);
    format_->SetCurrent(values.formatItem);
    // The aspect texts follow the choice of the format item, so the fields end up with the stored
    // numbers whatever the selection may have put there.
    aspectH_->SetText(values.aspectH.c_str());
    aspectV_->SetText(values.aspectV.c_str());
    for (std::int32_t i = 0; i < 4; ++i)
        aids_[i]->SetCheck(values.aids[i]);
    useAspect_->SetCheck(values.useAspect);
}

// The numbers travel as the typed texts. Nothing is converted or checked here; that is left to
// WriteNavigationPage.
void K_NavigationPage::StoreValues(K_Settings* settings) {
    NavigationPageValues values;
    for (std::int32_t i = 0; i < 4; ++i)
        values.aids[i] = Checked(aids_[i]);
    values.filmWidth = TextOf(film_);
    values.lens = TextOf(lens_);
    values.useAspect = Checked(useAspect_);
    values.formatItem = format_->GetCurrent();
    values.aspectH = TextOf(aspectH_);
    values.aspectV = TextOf(aspectV_);
    WriteNavigationPage(values, settings->Navigation());
}

// ---- page 4, new-object defaults ---------------------------------------------------------------

static_assert(K_DefaultsPage::kFieldCount == DefaultsPageValues::kFieldCount);

void K_DefaultsPage::Build(K_PreferencesDialog* dialog) {
    K_PreferencesPage::Build(dialog);
    for (const PrefsControlPlace& place : kDefaultsPagePlaces) {
        // A negative field number marks a label, any other is the index into fields_. The table
        // has to place each index from 0 to kFieldCount - 1, since LoadValues and StoreValues use
        // every entry without a null test.
        if (place.field < 0)
            Label(place.rect, place.text);
        else
            fields_[place.field] = Field(place.rect);
    }
    // The tab order has its own table, so it needn't follow the order of the places. It is set
    // after the loop because the fields must exist by then.
    for (std::int32_t field : kDefaultsPageTabOrder)
        AddToTabOrder(fields_[field]);
}

void K_DefaultsPage::LoadValues(K_Settings* settings) {
    DefaultsPageValues values;
    ReadDefaultsPage(*settings->Defaults(), &values);
    for (std::int32_t i = 0; i < kFieldCount; ++i)
        fields_[i]->SetText(values.fields[i].c_str());
}

void K_DefaultsPage::StoreValues(K_Settings* settings) {
    DefaultsPageValues values;
    for (std::int32_t i = 0; i < kFieldCount; ++i)
        values.fields[i] = TextOf(fields_[i]);
    WriteDefaultsPage(values, settings->Defaults());
}

// ---- page 5, units -----------------------------------------------------------------------------

void K_UnitsPage::Free() {
    // Shown, the custom unit's controls belong to the dialog's list.
    if (!customShown_)
        for (K_Control* control : custom_)
            if (control) control->Free();
    // Last, because it deletes the page. The custom unit's controls are not in hidden_, so the
    // base does not free them a second time.
    K_PreferencesPage::Free();
}

void K_UnitsPage::Build(K_PreferencesDialog* dialog) {
    K_PreferencesPage::Build(dialog);
    Label(Rect(11, 47, 74, 60), "Ruler Unit:");
    // The texts are gathered once, at the first Build, and the static array serves every later
    // page. Items count from 1, so texts[0] is UnitItemText(1).
    static const char* const* items = [] {
        static const char* texts[kUnitItemCount];
        for (std::int32_t i = 0; i < kUnitItemCount; ++i)
            texts[i] = UnitItemText(i + 1);
        return texts;
    }();
    unit_ = new K_UnitPopup;
    unit_->Init();
    unit_->SetBounds(Rect(79, 44, 168, 126));
    unit_->SetItems(items, kUnitItemCount);
    unit_->SetDialog(dialog);
    Place(unit_, true);
    promotable_ = Check(Rect(18, 78, 150, 94), "Promotable", nullptr);
    Label(Rect(11, 102, 79, 115), "Model Unit:");
    Label(Rect(25, 124, 57, 137), "Size:");
    size_ = Field(Rect(60, 120, 121, 140));
    // Both symbol labels start empty; LoadValues fills them with the unit's symbol.
    sizeSymbol_ = Label(Rect(124, 124, 136, 137), "");
    Label(Rect(16, 148, 56, 161), "World:");
    world_ = Field(Rect(60, 145, 121, 165));
    worldSymbol_ = Label(Rect(124, 148, 136, 161), "");
    AddToTabOrder(size_);
    AddToTabOrder(world_);
    // The custom unit's controls stay with the page until the custom unit is chosen.
    const struct {
        IntRect rect;
        const char* text;
    } labels[4] = {{Rect(163, 102, 210, 115), "Custom:"},
                   {Rect(170, 151, 200, 164), "Sym:"},
                   {Rect(168, 176, 200, 189), "Size:"},
                   {Rect(264, 176, 276, 189), "m"}};
    // These controls are made by hand because Label and Field would pass them to Place, which
    // gives them to the dialog or to hidden_ for good. They change owner whenever the custom unit
    // is shown or hidden, and customShown_ tells who has them.
    for (std::int32_t i = 0; i < 4; ++i) {
        auto* label = new K_TextLabel;
        label->Init();
        label->SetBounds(labels[i].rect);
        label->SetText(labels[i].text);
        custom_[i] = label;
    }
    const IntRect fieldRects[3] = {Rect(172, 120, 261, 140), Rect(205, 148, 261, 168),
                                   Rect(205, 172, 261, 192)};
    K_PrefsEditField* fields[3];
    for (std::int32_t i = 0; i < 3; ++i) {
        fields[i] = new K_PrefsEditField;
        fields[i]->Init();
        fields[i]->SetBounds(fieldRects[i]);
        fields[i]->SetDialog(dialog);
        // Entries 0 to 3 of custom_ are the labels and 4 to 6 the fields for name, symbol and
        // size. Settle relies on this split for the tab order.
        custom_[4 + i] = fields[i];
    }
    customName_ = fields[0];
    customSymbol_ = fields[1];
    customSize_ = fields[2];
}

// Only records the wish; Settle carries it out at once or, if the dialog can't change its controls
// now, at a later call.
void K_UnitsPage::ShowCustom(bool shown) {
    customWanted_ = shown;
    Settle();
}

// Brings the dialog into line with customWanted_. While the dialog refuses changes, customShown_
// keeps its old value, so it still says truthfully who owns the controls and the difference
// remains for the next Settle. The repaint is requested so that the dialog comes round again.
void K_UnitsPage::Settle() {
    if (customWanted_ == customShown_) return;
    if (!dialog_->CanChangeControls()) {
        dialog_->Invalidate();
        return;
    }
    customShown_ = customWanted_;
    for (K_Control* control : custom_) {
        if (customShown_) {
            dialog_->AddControl(control);
        } else {
            // A control leaves the tab order before it leaves the dialog, so the order never names
            // a control that the dialog no longer has.
            if (dialog_->Controls()) dialog_->Controls()->RemoveFromTabOrder(control);
            dialog_->RemoveControl(control);
        }
    }
    // Only the three fields, entries 4 to 6, get a place in the tab order, and only after all
    // seven controls have been added.
    if (customShown_)
        for (std::int32_t i = 4; i < 7; ++i)
            AddToTabOrder(custom_[i]);
}

void K_UnitsPage::LoadValues(K_Settings* settings) {
    UnitsPageValues values;
    // ReadUnitsPage also fills shown_, which StoreValues hands back to WriteUnitsPage. LoadValues
    // must therefore run before StoreValues.
    ReadUnitsPage(*settings->Units(), &values, &shown_);
    unit_->SetCurrent(values.unitItem);
    ShowCustom(values.custom);
    // The custom fields exist from Build on, so their texts can be set even when Settle had to put
    // off showing them. For any other unit they keep their earlier texts.
    if (values.custom) {
        customName_->SetText(values.customName.c_str());
        customSymbol_->SetText(values.customSymbol.c_str());
        customSize_->SetText(values.customSize.c_str());
    }
    sizeSymbol_->SetText(values.symbol.c_str());
    worldSymbol_->SetText(values.symbol.c_str());
    size_->SetText(values.size.c_str());
    world_->SetText(values.world.c_str());
    promotable_->SetCheck(values.promotable);
}

void K_UnitsPage::StoreValues(K_Settings* settings) {
    UnitsPageValues values;
    values.unitItem = unit_->GetCurrent();
    // The custom fields are read whether or not they are shown; unitItem goes along in the same
    // values.
    values.customName = TextOf(customName_);
    values.customSymbol = TextOf(customSymbol_);
    values.customSize = TextOf(customSize_);
    values.size = TextOf(size_);
    values.world = TextOf(world_);
    values.promotable = Checked(promotable_);
    WriteUnitsPage(values, shown_, settings->Units());
}

// ---- the pages by number -----------------------------------------------------------------------

K_PreferencesPage* NewPreferencesPage(std::int32_t number) {
    K_PreferencesPage* page = nullptr;
    switch (number) {
        case kPreferencesEditorPage:
            page = new (std::nothrow) K_EditorPage;
            break;
        case kPreferencesRenderingPage:
            page = new (std::nothrow) K_RenderingPage;
            break;
        case kPreferencesNavigationPage:
            page = new (std::nothrow) K_NavigationPage;
            break;
        case kPreferencesDefaultsPage:
            page = new (std::nothrow) K_DefaultsPage;
            break;
        case kPreferencesUnitsPage:
            page = new (std::nothrow) K_UnitsPage;
            break;
        default:
            return nullptr;
    }
    if (page) page->Init();
    return page;
}
