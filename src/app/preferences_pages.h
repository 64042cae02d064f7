// The pages of the Preferences dialog and their controls.  A page builds its controls into the
// dialog, loads them from the working settings and stores them back; a control a page keeps
// hidden is made, loaded and stored like the others but never added to the dialog (it has no
// window, so storing writes back the value loaded into it).  The fields' rules are in
// preferences_fields.h, what the pages show in preferences_page_values.h.  Win32
// (preferences_pages_win32.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "app/preferences_page_values.h"
#include "core/object.h"
#include "math/int_types.h"
#include "ui/button.h"
#include "ui/colour_swatch.h"
#include "ui/edit_field.h"

class K_Array;
class K_PreferencesDialog;
class K_Settings;

// A field of a page: when the focus leaves it, the dialog stores the page and loads it back
// (result code 4), so a refused value shows the old one again.
class K_PrefsEditField : public K_EditField {
public:
    std::int32_t HandleKey(std::int32_t key, std::int32_t modifiers) override;
    void SetDialog(K_PreferencesDialog* dialog) { dialog_ = dialog; }

private:
    K_PreferencesDialog* dialog_ = nullptr;
};

// A pop-up with a fixed list of texts.
class K_FixedPopup : public K_ComboBox {
public:
    void FillList() override;
    void SetItems(const char* const* items, std::int32_t count) {
        items_ = items;
        count_ = count;
    }

private:
    const char* const* items_ = nullptr;
    std::int32_t count_ = 0;
};

class K_ShadingPopup : public K_FixedPopup {};
class K_DrawingPopup : public K_FixedPopup {};

// The film formats; a new choice writes its aspect into the H and V fields.  It draws the aspect
// preview (170, 63, 250, 143) in the preview colour.
class K_FilmFormatPopup : public K_FixedPopup {
public:
    void ChoiceChanged() override;
    void Draw() override;
    void SetLinks(K_EditField* horizontal, K_EditField* vertical, K_CheckBox* aspect) {
        horizontal_ = horizontal;
        vertical_ = vertical;
        aspect_ = aspect;
    }
    void SetPreviewColour(const RgbColor& colour) { previewColour_ = colour; }

private:
    K_EditField* horizontal_ = nullptr;
    K_EditField* vertical_ = nullptr;
    K_CheckBox* aspect_ = nullptr;
    RgbColor previewColour_;
};

// The units; a new choice stores the page and loads it back (result code 4), with or without
// the custom unit's fields.
class K_UnitPopup : public K_FixedPopup {
public:
    void ChoiceChanged() override;
    void SetDialog(K_PreferencesDialog* dialog) { dialog_ = dialog; }

private:
    K_PreferencesDialog* dialog_ = nullptr;
};

class K_PreferencesPage : public K_Object {
public:
    virtual void Init() {}
    // Frees the hidden controls, then the page (the shown ones go with the dialog's list).
    virtual void Free();
    // Adds the page's controls to the dialog.
    virtual void Build(K_PreferencesDialog* dialog);
    virtual void LoadValues(K_Settings* settings);
    // Writes the controls into the settings and sets the sections' stamps.
    virtual void StoreValues(K_Settings* settings);
    // Makes the control changes that had to wait until the dialog's controls were not walked.
    virtual void Settle();

protected:
    // Adds the control to the dialog when shown, else keeps it to be freed with the page.
    void Place(K_Control* control, bool shown);
    K_TextLabel* Label(const IntRect& rect, const char* text, bool shown = true);
    K_CheckBox* Check(const IntRect& rect, const char* text, K_Array* group, bool shown = true);
    K_RadioButton* Radio(const IntRect& rect, const char* text, K_Array* group, bool shown);
    K_PrefsEditField* Field(const IntRect& rect, bool shown = true);
    void AddToTabOrder(K_Control* control);

    K_PreferencesDialog* dialog_ = nullptr;
    std::vector<K_Control*> hidden_;
};

class K_EditorPage : public K_PreferencesPage {
public:
    void Build(K_PreferencesDialog* dialog) override;
    void LoadValues(K_Settings* settings) override;
    void StoreValues(K_Settings* settings) override;

    static constexpr std::int32_t kAidCount = 7;
    static constexpr std::int32_t kColourCount = 6;
    K_CheckBox* Aid(std::int32_t index) const { return aids_[index]; }
    K_ColourSwatch* Swatch(std::int32_t index) const { return swatches_[index]; }

private:
    K_CheckBox* aids_[kAidCount] = {};
    K_ColourSwatch* swatches_[kColourCount] = {};
    K_RadioButton* world_ = nullptr;
    K_RadioButton* view_ = nullptr;
};

class K_RenderingPage : public K_PreferencesPage {
public:
    void Build(K_PreferencesDialog* dialog) override;
    void LoadValues(K_Settings* settings) override;
    void StoreValues(K_Settings* settings) override;

    K_CheckBox* FlashGraphics() const { return flash_; }
    K_ShadingPopup* Shading() const { return shading_; }
    K_DrawingPopup* Drawing() const { return drawing_; }

private:
    K_ShadingPopup* shading_ = nullptr;
    K_DrawingPopup* drawing_ = nullptr;
    K_CheckBox* flash_ = nullptr;
    K_CheckBox* dithering_ = nullptr;
    K_CheckBox* blackAndWhite_ = nullptr;
    K_CheckBox* printFill_ = nullptr;
    K_CheckBox* blended_ = nullptr;
    K_CheckBox* openings_[3] = {};
};

class K_NavigationPage : public K_PreferencesPage {
public:
    void Build(K_PreferencesDialog* dialog) override;
    void LoadValues(K_Settings* settings) override;
    void StoreValues(K_Settings* settings) override;

    K_CheckBox* Aid(std::int32_t index) const { return aids_[index]; }
    K_PrefsEditField* FilmWidth() const { return film_; }
    K_PrefsEditField* Lens() const { return lens_; }
    K_FilmFormatPopup* FilmFormat() const { return format_; }
    K_PrefsEditField* AspectH() const { return aspectH_; }
    K_PrefsEditField* AspectV() const { return aspectV_; }
    K_AspectCheckBox* UseAspect() const { return useAspect_; }

private:
    K_CheckBox* aids_[4] = {};
    K_PrefsEditField* film_ = nullptr;
    K_PrefsEditField* lens_ = nullptr;
    K_AspectCheckBox* useAspect_ = nullptr;
    K_FilmFormatPopup* format_ = nullptr;
    K_PrefsEditField* aspectH_ = nullptr;
    K_PrefsEditField* aspectV_ = nullptr;
};

class K_DefaultsPage : public K_PreferencesPage {
public:
    void Build(K_PreferencesDialog* dialog) override;
    void LoadValues(K_Settings* settings) override;
    void StoreValues(K_Settings* settings) override;

    // Fields 0 to 2 the depth-from point, 3 to 5 the depth-to point, 6 to 8 the home point (x,
    // y, z each), 9 sides, 10 levels.
    static constexpr std::int32_t kFieldCount = 11;
    K_PrefsEditField* FieldAt(std::int32_t index) const { return fields_[index]; }

private:
    K_PrefsEditField* fields_[kFieldCount] = {};
};

class K_UnitsPage : public K_PreferencesPage {
public:
    void Free() override;
    void Build(K_PreferencesDialog* dialog) override;
    void LoadValues(K_Settings* settings) override;
    void StoreValues(K_Settings* settings) override;
    void Settle() override;

    K_UnitPopup* Unit() const { return unit_; }
    K_PrefsEditField* Size() const { return size_; }
    K_PrefsEditField* World() const { return world_; }
    bool ShowsCustom() const { return customShown_; }
    K_PrefsEditField* CustomSize() const { return customSize_; }

private:
    // Adds the custom unit's fields and labels to the dialog or takes them out, now or, while
    // the dialog's controls are walked, when it is painted next.
    void ShowCustom(bool shown);

    K_UnitPopup* unit_ = nullptr;
    K_CheckBox* promotable_ = nullptr;
    K_PrefsEditField* size_ = nullptr;
    K_PrefsEditField* world_ = nullptr;
    K_TextLabel* sizeSymbol_ = nullptr;
    K_TextLabel* worldSymbol_ = nullptr;
    // The custom unit's labels and fields: "Custom:", "Sym:", "Size:", "m", name, symbol, size.
    K_Control* custom_[7] = {};
    K_PrefsEditField* customName_ = nullptr;
    K_PrefsEditField* customSymbol_ = nullptr;
    K_PrefsEditField* customSize_ = nullptr;
    bool customShown_ = false;
    bool customWanted_ = false;
    UnitsPageShown shown_;
};

// The page object of a number (1 to 5), initialised; null for another number or without memory.
K_PreferencesPage* NewPreferencesPage(std::int32_t number);
