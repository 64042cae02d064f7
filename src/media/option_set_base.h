// K_OptionSet: the root of the option sets that build their own part of an option dialog (the
// 2-D drawing, DXF and publish sets of media/view_option_set.h, media/dxf_options.h and
// media/publish_options.h).  A set knows its dialog's size and title from its factory row
// (media/option_set.h), builds its controls into the dialog after the common part (heading
// label, "OK", "Cancel"), sets them from the export settings and stores them back after "OK".
// The controls belong to the dialog's control list; the set keeps references to them only while
// the dialog runs.  Declared portably; the controls are Win32, so the bodies are too
// (option_set_base_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>
#include <new>

#include "core/array.h"
#include "math/int_types.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/dialog.h"

class K_ExportSettings;
struct OptionSetRow;

class K_OptionSet {
public:
    K_OptionSet() = default;
    K_OptionSet(const K_OptionSet&) = delete;
    K_OptionSet& operator=(const K_OptionSet&) = delete;
    virtual ~K_OptionSet() = default;

    // Records the factory row (not owned; the rows are static).
    virtual void Init(const OptionSetRow& row);
    // Releases the set object; its controls go with the dialog.
    virtual void Free();
    // (0, 0, width, height) of the row.
    virtual IntRect DialogRect() const;
    virtual const char* Title() const;
    // The common part: the heading label (empty), "OK" (the default) and "Cancel".  Every set
    // calls it first.
    virtual void BuildDialog(K_Dialog* dialog);
    // Sets the controls from the settings; the root does nothing.
    virtual void LoadControls(const K_ExportSettings& settings);
    // Stores the controls into the settings; the root does nothing.
    virtual void StoreControls(K_ExportSettings* settings);

    // The control that takes the keyboard focus once the dialog is shown, or null.
    K_Control* FocusControl() const { return focus_; }
    K_TextLabel* Heading() const { return label_; }

protected:
    // A new control of the class, initialised, at the rectangle with the title (when given),
    // added to the dialog; null when memory runs out.
    template <typename Control>
    static Control* Add(K_Dialog* dialog, const IntRect& rect, const char* text = nullptr) {
        auto* control = new (std::nothrow) Control;
        if (!control) return nullptr;
        control->Init();
        control->SetBounds(rect);
        if (text) control->SetText(text);
        dialog->AddControl(control);
        return control;
    }
    static K_TextLabel* AddLabel(K_Dialog* dialog, const IntRect& rect, const char* text);
    // A radio button that joins `group` (null: a radio alone).
    template <typename Radio = K_RadioButton>
    static Radio* AddRadio(K_Dialog* dialog, const IntRect& rect, const char* text,
                           K_Array* group) {
        Radio* button = Add<Radio>(dialog, rect, text);
        if (button) button->SetGroup(group);
        return button;
    }
    // A new, empty button group list (its last member disposes of it).
    static K_Array* NewGroup();
    // The row's heading, "%s: %s", into the heading label.
    void WriteHeading();
    static void Check(K_Button* button, bool on) {
        if (button) button->SetCheck(on ? 1 : 0);
    }
    static bool Checked(K_Button* button) { return button && button->GetCheck() != 0; }
    static std::int32_t OneOrZero(K_Button* button) { return Checked(button) ? 1 : 0; }

    const OptionSetRow* row_ = nullptr;
    K_TextLabel* label_ = nullptr;
    K_Control* focus_ = nullptr;
};

// The common part of every option dialog of `width` by `height`: the heading label (returned,
// empty) and the "OK" and "Cancel" buttons of OptionButtonRects, "OK" the default.
K_TextLabel* BuildOptionCommonPart(K_Dialog* dialog, std::int32_t width, std::int32_t height);

// A new set of the row's class, initialised; null for a row of the snapshot and movie flag
// word (kFlagOptionSet) and when memory runs out.  The caller frees it with Free().
K_OptionSet* NewOptionSet(const OptionSetRow& row);
