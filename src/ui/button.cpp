// The button family's windows as the system makes them: each kind's window class and style bits
// (button_rules.h).  Portable; the windows themselves are button_win32.cpp.
#include "ui/button.h"
#include "ui/button_rules.h"

std::uint32_t K_Button::WindowStyle() const {
    return ButtonGroupStyle(group_, this);
}

const char* K_Button::ClassName() const {
    return "BUTTON";
}

std::uint32_t K_PushButton::WindowStyle() const {
    // The qualified call fetches the base's group bits; an unqualified one would call this method
    // again without end. Any non-zero default_ counts as set.
    return PushButtonStyle(K_Button::WindowStyle(), default_ != 0);
}

const char* K_StaticControl::ClassName() const {
    return "STATIC";
}

std::uint32_t K_StaticControl::WindowStyle() const {
    // Goes past K_PushButton to K_Button, so static text gets neither the tab stop nor the
    // default-button bit.
    return K_Button::WindowStyle();
}

std::uint32_t K_CheckBox::WindowStyle() const {
    return CheckBoxStyle(K_Button::WindowStyle());
}

std::uint32_t K_RadioButton::WindowStyle() const {
    return RadioButtonStyle(K_Button::WindowStyle());
}

std::uint32_t K_GroupBox::WindowStyle() const {
    // The fixed style leaves out the base's, so the group_ field has no effect on this window's
    // style.
    return kStyleGroupBox;
}

std::uint32_t K_ComboBox::WindowStyle() const {
    return kStyleComboBox;
}

const char* K_ComboBox::ClassName() const {
    return "COMBOBOX";
}

std::uint32_t K_ListBox::WindowStyle() const {
    return kStyleListBox;
}

const char* K_ListBox::ClassName() const {
    return "LISTBOX";
}

std::uint32_t K_ExtendedListBox::WindowStyle() const {
    // Only the style differs from K_ListBox; the window class is still "LISTBOX".
    return kStyleExtendedListBox;
}

const char* K_ScrollBarButton::ClassName() const {
    return "Scrollbar";
}

std::uint32_t K_ScrollBarButton::WindowStyle() const {
    return kStyleScrollBar;
}
