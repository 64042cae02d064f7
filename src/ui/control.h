// Controls placed on a pane: K_Control (a root of its own with nineteen virtual operations),
// K_TextLabel (a control that draws a text; the base of most drawn controls), K_ControlList (a
// pane's controls in drawing order with an optional tab order; it owns them).  The window-backed
// controls are in button.h and edit_field.h.  Commands from child windows reach controls by
// window handle, never by id.  Portable; drawing goes through the current port (control_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "core/array.h"
#include "draw/drawable.h"
#include "math/int_types.h"

class K_Pane;

struct ControlTextStyle {
    std::int32_t colour = 0;  // kept, not applied by the controls of the window layer
    std::int32_t font = 0;    // font number of the drawing layer
    std::int32_t style = 0;   // bit 0 bold, bit 1 italic, bit 2 underline
    std::int32_t size = 0;    // character height in pixels
    std::int32_t flags = 0;   // bit value 2: leave the port's text background mode alone
};

inline constexpr std::int32_t kDefaultControlFont = 7;
inline constexpr std::int32_t kDefaultControlSize = 8;
inline constexpr std::int32_t kDefaultControlFlags = 3;
inline constexpr std::int32_t kKeepTextMode = 2;

class K_Control {
public:
    K_Control() = default;
    K_Control(const K_Control&) = delete;
    K_Control& operator=(const K_Control&) = delete;
    virtual ~K_Control() = default;

    // Zero-filled like every object of the program.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    // No owner, empty bounds, font 7 at size 8, flag word 3, enabled.
    virtual void Init();
    // Releases the control; subclasses free what they own first.
    virtual void Free();
    // Attach and detach: window-backed controls make and destroy their child window here.
    virtual void SetOwner(K_Pane* pane);
    virtual void ClearOwner();
    virtual void Draw();
    virtual void Idle();
    // Whether the control takes the press; 0.
    virtual std::int32_t MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    // Told of movement over it; a non-zero answer ends the offer; 1.
    virtual std::int32_t MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    virtual void SetBounds(const IntRect& rect);
    virtual void GetBounds(IntRect* out) const;
    virtual void TakeFocus();
    virtual void DrawingBegins(std::int32_t value);
    virtual void SetEnabled(std::int32_t flag);
    virtual std::int32_t IsEnabled() const;
    virtual void SetTextStyle(const ControlTextStyle& style);
    // The flag word comes back sign-extended from its stored 16 bits.
    virtual void GetTextStyle(ControlTextStyle* out) const;
    // The system style bits of a window-backed control; 0.
    virtual std::uint32_t WindowStyle() const;
    // Non-zero (the control's window) when the command was this control's; 0.
    virtual std::intptr_t HandleCommand(NativeWindow control, std::int32_t code);
    virtual void SetFocus();

    // Selects the control's font into the current port and, unless flag 2 is set, transparent
    // text; Restore puts font 7 at size 8 and opaque text back (Win32).
    void ApplyTextStyle() const;
    void RestoreTextStyle() const;
    K_Pane* Owner() const { return owner_; }

protected:
    K_Pane* owner_ = nullptr;
    IntRect bounds_;
    std::int32_t colour_ = 0;
    std::int32_t font_ = 0;
    std::int32_t style_ = 0;
    std::int32_t size_ = 0;
    std::int16_t flags_ = 0;
    std::int32_t enabled_ = 0;
};

// Device colours a disabled label draws with, and leaves the port's text colour at.
inline constexpr std::uint32_t kDisabledLabelColour = 0x6E6E6E;
inline constexpr std::uint32_t kTextColourAfterDisabledLabel = 1;

class K_TextLabel : public K_Control {
public:
    // The control's defaults, no text.
    void Init() override;
    // Frees the text, then the label.
    void Free() override;
    // Draws the text word-wrapped into the bounds while the owner's window is visible (Win32).
    void Draw() override;

    // A copy of the text; false (the old text kept) when memory runs out.
    virtual bool SetText(const char* text);
    // Copies at most capacity - 1 characters and a NUL; an empty text without one.
    virtual void GetText(char* buffer, std::size_t capacity) const;
    virtual std::int32_t GetTextLength() const;
    const char* Text() const { return text_; }

protected:
    char* text_ = nullptr;
};

// PtInRect: the right and bottom edges lie outside.
bool PointInRect(std::int32_t h, std::int32_t v, const IntRect& rect);

class K_ControlList : public K_Array {
public:
    using K_Array::Init;
    std::int32_t Init();
    // Disposes the tab order, frees every control, then the list.
    void Dispose();
    // Empties the tab order and frees every control; the list stays.
    void FreeAll();
    void AttachAll(K_Pane* pane);
    void DetachAll();
    // Appends a control not in the list yet; with an owner, attaches it (again) either way.
    std::int32_t Add(K_Control* control);
    // Detaches and takes out a listed control; the negative find result otherwise.
    std::int32_t Remove(K_Control* control);
    std::int32_t AddToTabOrder(K_Control* control);
    void RemoveFromTabOrder(K_Control* control);
    // Focuses the control after `control` in the tab order (wrapping), the first for null, or
    // `control` itself when it is not in the tab order.
    void FocusNext(K_Control* control);
    void DrawAll();
    // The 1-based position of the first control that takes the press, or 0.
    std::int32_t MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    // Offered to the controls under the point; the first non-zero answer, or 0.
    std::int32_t MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    std::intptr_t HandleCommand(NativeWindow control, std::int32_t code);
    K_Control* FindByStyle(std::uint32_t mask);
    void DrawingBegins(std::int32_t value);

    K_Control* ControlAt(std::int32_t index) const {
        return static_cast<K_Control*>(PointerAt(index));
    }
    K_Pane* Owner() const { return owner_; }
    const K_Array* TabOrder() const { return tabOrder_; }

private:
    K_Pane* owner_ = nullptr;
    K_Array* tabOrder_ = nullptr;
};

K_ControlList* NewControlList();
