// K_InfoPalette: the object info palette, the small pane under the document's palettes that shows
// live numbers while the user works: the pointer's place, a drawn shape's size, a drag's length
// and angle, a resize's scale and the design box's depth.  One per document (pane kind 9),
// bound to the active editor window; display only.  The values and texts are
// info_palette_values.h's; the pane is Win32 (info_palette_win32.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/info_palette_values.h"
#include "ui/pane.h"

class K_EditorWindow;

class K_InfoPalette : public K_Pane {
public:
    // The window whose view the fields read (not owned; null: updates are ignored).
    void SetWindow(K_EditorWindow* window) { window_ = window; }
    K_EditorWindow* Window() const { return window_; }
    // The fields shown, by index in display order (at most eight; an index above 19 is
    // skipped); the palette is redrawn.
    void SetLayout(const std::vector<std::int16_t>& fields);
    const std::vector<std::int16_t>& Layout() const { return layout_; }
    // Computes the shown fields for the record and draws those whose value changed (every one
    // when the record's force bit is set).
    void UpdateValues(const InfoRecord& record);
    // The rulers' format for the horizontal, vertical and plain fields, and their origins.
    void SetNumberFormat(const NumberFormat& format);
    void SetOrigins(Fixed h, Fixed v);

    // The last value and text of a field (by index), and how many field texts were drawn.
    Fixed FieldValue(std::int32_t index) const;
    const std::string& FieldText(std::int32_t index) const;
    std::int32_t TextsDrawn() const { return textsDrawn_; }

    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The window's frame of pane kind 9, made 83 pixels high at its bottom.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;

private:
    IntRect FieldRect(std::int32_t slot) const;
    InfoContext ContextOfWindow() const;
    std::int32_t ViewKind() const;
    void DrawFieldText(std::int32_t slot, const std::string& text);

    K_EditorWindow* window_ = nullptr;
    std::vector<std::int16_t> layout_;
    InfoFormats formats_;
    Fixed values_[kInfoFieldCount] = {};
    std::string texts_[kInfoFieldCount];
    std::int32_t textsDrawn_ = 0;
};
