// The system-backed edit fields: K_EditField (a single line) and the variants that differ only
// in the edit style of their window (K_MultiLineField, K_MultiLineScrollField,
// K_ReadOnlyTextField, K_LongLineField), and K_NumberField with its range and the alert of a
// value out of it.  A field keeps its text in the label's text field and makes its "EDIT" window
// when attached to a pane that lives in a window; detaching reads the window's text (at most 255
// characters) back, so the text survives.  The field sends HandleKey('+') when its window loses
// the focus and HandleKey(-1) just before it is disabled, so that a dialog that replaces
// HandleKey sees every moment to apply the value.  Win32 (edit_field_win32.cpp); the header keeps
// <windows.h> out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/control.h"

// The longest text read back from a field's window.
inline constexpr std::size_t kEditFieldTextLimit = 255;

class K_EditField : public K_TextLabel {
public:
    // The label's defaults; no window.
    void Init() override;
    // Destroys the window, then frees the text and the object.
    void Free() override;
    void SetOwner(K_Pane* pane) override;
    void ClearOwner() override;
    void Draw() override;
    void Idle() override;
    void SetBounds(const IntRect& rect) override;
    // Selects the whole text and takes the keyboard focus.
    void TakeFocus() override;
    // With a window only; the control's enabled flag is left alone.
    void SetEnabled(std::int32_t flag) override;
    std::int32_t IsEnabled() const override;
    // EN_KILLFOCUS of its own window sends '+'; answers its window for its own window.
    std::intptr_t HandleCommand(NativeWindow control, std::int32_t code) override;
    void SetFocus() override;
    // Stores the text and, with a window, shows it.
    bool SetText(const char* text) override;
    // With a window, reads its text (at most 255 characters) into the field first; then copies
    // at most capacity - 1 characters and a NUL.
    void GetText(char* buffer, std::size_t capacity) const override;
    std::int32_t GetTextLength() const override;

    // Tab moves the focus to the next control of the owner's tab order; Return and '+' are taken
    // without more; other keys and any key with Alt are not.  Only the low 8 bits count.
    virtual std::int32_t HandleKey(std::int32_t key, std::int32_t modifiers);
    // The edit style bits of the window (none: single line).
    virtual std::uint32_t EditStyle() const;

    void SelectText(std::int32_t start, std::int32_t end);
    std::int32_t SetTextLimit(std::int32_t limit);
    NativeWindow Window() const { return window_; }

protected:
    // Reads the window's text into the field.
    void ReadWindowText();

    NativeWindow window_ = nullptr;
};

class K_MultiLineField : public K_EditField {
public:
    std::uint32_t EditStyle() const override;
};

class K_MultiLineScrollField : public K_EditField {
public:
    std::uint32_t EditStyle() const override;
};

class K_ReadOnlyTextField : public K_EditField {
public:
    std::uint32_t EditStyle() const override;
};

class K_LongLineField : public K_EditField {
public:
    std::uint32_t EditStyle() const override;
};

// A field for a number within a range; the name (at most 255 characters) names it in the alert
// "%s out of range. (%d to %d)".
class K_NumberField : public K_EditField {
public:
    // Stores the range and, when given, a copy of the name.
    void SetRange(std::int32_t minimum, std::int32_t maximum, const char* name);
    // The text as a whole number (atoi) or a real (atof).
    std::int32_t GetInteger() const;
    void SetInteger(std::int32_t value);
    double GetReal() const;
    void SetReal(double value);
    // The limits truncated to whole numbers.
    void SetRealRange(double minimum, double maximum, const char* name);
    // 1 when the text is a whole number within the range (WholeNumberWithin); otherwise the
    // alert naming the range, and 0.
    std::int32_t CheckIntegerRange() const;
    // 1 when the real value lies within the range (RealWithin), and is not 0 when 0 is refused;
    // otherwise the alert, and 0.
    std::int32_t CheckRealRange() const;
    // Whether CheckRealRange refuses 0 (a scale, a divisor); not at first.
    void SetZeroRefused(bool refused) { zeroRefused_ = refused; }
    const char* Name() const { return name_; }

private:
    std::int32_t maximum_ = 0;
    std::int32_t minimum_ = 0;
    bool zeroRefused_ = false;
    char name_[256] = {};
};
