// K_PopupMenuControl: a label that shows its current choice in a framed box and pops its menu up
// beside the box when pressed; the box follows the text's width and keeps its left edge.
// Win32 (popup_menu_control_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "ui/control.h"

class K_Menu;

class K_PopupMenuControl : public K_TextLabel {
public:
    // The label's defaults, current item 0, the current item checked while the menu is open;
    // a new empty menu owned by the front frame, then BuildMenu.
    void Init() override;
    // Disposes the menu, then frees the label.
    void Free() override;
    // A shadowed box around the text, then the text.
    void Draw() override;
    // Pops the menu up when the point lies in the box; 1 then, else 0.
    std::int32_t MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // With a text, the right edge becomes left + the text's width + 1; the box is the bounds
    // widened by 16 on both sides and by 1 at the top and bottom.
    void SetBounds(const IntRect& rect) override;
    // Stores the text and sets the bounds again, so the box follows its width.
    bool SetText(const char* text) override;

    // A choice was made: the owner pane redraws in full; subclasses act on it.
    virtual void ChoiceMade();
    // Shows the item's text.
    virtual void SetCurrent(std::int32_t item);
    virtual std::int32_t GetCurrent() const;
    // Fills the menu; nothing in the base.
    virtual void BuildMenu();

    void AppendItem(const char* text);
    void AppendSeparator();
    void InsertItem(std::int32_t position, const char* text);
    void SetCheckCurrent(std::int32_t flag) { checkCurrent_ = flag; }
    // A new empty menu, current item 1, then BuildMenu.
    void ResetMenu();
    const IntRect& BoxRect() const { return frame_; }
    K_Menu* Menu() const { return menu_; }

private:
    void MakeMenu();

    K_Menu* menu_ = nullptr;
    IntRect frame_;
    std::int32_t current_ = 0;
    std::int32_t checkCurrent_ = 0;
};
